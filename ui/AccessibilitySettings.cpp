/*
 * Mirrors the stored settings into the panel's two rows and passes presses back to Accessibility,
 * which holds the values; a row whose label or switch is not set is skipped.
 */
#include "ui/AccessibilitySettings.h"

#include <string>

#include "game/Accessibility.h"

namespace vb {

void AccessibilitySettings::Start() {
    Accessibility::Apply();
    ShowTextSize(Accessibility::TextSizePercent());
    // Set without notifying, so filling in the stored value does not count as a press.
    if (Toggle* motion = m_reduceMotion.get()) motion->SetIsOnWithoutNotify(Accessibility::ReduceMotion());
}

void AccessibilitySettings::onClickTextSize() {
    ShowTextSize(Accessibility::NextTextSize());
}

void AccessibilitySettings::onClickReduceMotion() {
    if (const Toggle* motion = m_reduceMotion.get()) Accessibility::SetReduceMotion(motion->IsOn());
}

void AccessibilitySettings::ShowTextSize(int percent) {
    if (Text* label = m_txtTextSize.get()) label->SetText("Text size: " + std::to_string(percent) + "%");
}

}  // namespace vb
