/*
 * Keeps a number and writes it to the Text on the same object, in short or exact form. SetValue
 * and ShowExact refresh at once; Update counts the exact time down and refreshes when it ends.
 */
#include "ui/NumberLabel.h"

#include <charconv>

#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/NumberFormat.h"

namespace vb {

void NumberLabel::OnCreated() {
    m_label = Object().GetComponent<Text>();
    // The authored text is the starting number.
    if (const Text* label = m_label.get()) {
        const std::string& text = label->GetText();
        int64_t value = 0;
        // Reads a leading whole number; text without one, or one too large, leaves m_value
        // unchanged.
        if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc()) m_value = value;
    }
    Refresh();
}

void NumberLabel::SetValue(int64_t value) {
    m_value = value;
    Refresh();
}

void NumberLabel::ShowExact() {
    // A tap during the countdown restarts it.
    m_exactLeft = m_exactSeconds;
    Refresh();
}

void NumberLabel::Update() {
    if (m_exactLeft <= 0) return;
    m_exactLeft -= GetWorld().Time().unscaledDeltaTime();
    if (m_exactLeft <= 0) Refresh();
}

void NumberLabel::Refresh() {
    Text* label = m_label.get();
    if (!label) return;
    std::string text = m_exactLeft > 0 ? GroupedNumber(m_value) : ShortNumber(m_value);
    if (label->GetText() != text) label->SetText(std::move(text));
}

}  // namespace vb
