/*
 * Enters the interface components in the shared ComponentRegistry, and one message that scene
 * handlers can send by name.
 */
#include "ui/RegisterUiComponents.h"

#include "scenefile/ComponentRegistry.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/CanvasGroup.h"
#include "ui/Image.h"
#include "ui/LayoutGroup.h"
#include "ui/NumberLabel.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/Toggle.h"
#include "ui/ToggleCaption.h"

namespace vb {

void RegisterUiComponents() {
    auto& registry = ComponentRegistry::Instance();
    registry.Register<Canvas>();
    registry.Register<RectTransform>();
    registry.Register<CanvasGroup>();
    registry.Register<LayoutGroup>();
    registry.Register<Image>();
    registry.Register<Text>();
    registry.Register<Button>();
    registry.Register<Toggle>();
    registry.Register<NumberLabel>();
    registry.Register<ToggleCaption>();
    // Ties the text a scene's press handler carries to the method, so a button can reach ShowExact
    // without code that knows NumberLabel.
    registry.Message<NumberLabel, &NumberLabel::ShowExact>("ShowExact");
}

}  // namespace vb
