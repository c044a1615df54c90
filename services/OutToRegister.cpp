/*
 * Makes the two components known to the scene-file registry and ties their handler names to
 * methods, so that a handler can be found by its text name.
 */
#include "services/OutToRegister.h"

#include "scenefile/ComponentRegistry.h"
#include "services/DevPanel.h"
#include "services/OutTo.h"

namespace vb {

void RegisterConsoleComponents() {
    auto& registry = ComponentRegistry::Instance();
    registry.Register<OutTo>();
    registry.Message<OutTo, &OutTo::onClickShow>("onClickShow");
    registry.Register<DevPanel>();
    registry.Message<DevPanel, &DevPanel::onGetCoins>("onGetCoins");
    registry.Message<DevPanel, &DevPanel::onClickResetSave>("onClickResetSave");
}

}  // namespace vb
