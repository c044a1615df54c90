/*
 * Polls the toggle every LateUpdate instead of listening to it, so a change made without notifying
 * listeners still reaches the Text on this object.
 */
#include "ui/ToggleCaption.h"

#include "scene/SceneObject.h"

namespace vb {

void ToggleCaption::OnCreated() {
    m_label = Object().GetComponent<Text>();
    LateUpdate();
}

void ToggleCaption::LateUpdate() {
    const Toggle* toggle = m_toggle.get();
    Text* label = m_label.get();
    if (!toggle || !label) return;
    const std::string& text = toggle->IsOn() ? m_onText : m_offText;
    if (label->GetText() != text) label->SetText(text);
}

}  // namespace vb
