#include "fx/FxScore.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "scene/SceneObject.h"
#include "ui/NumberLabel.h"
#include "ui/Text.h"

namespace vb {

FxScore::FxScore(int from, int to, float time) : Effect(time, true), m_from(from), m_to(to) {}

int64_t FxScore::Current() const {
    // In 64 bits and double, so a large balance lands exactly on its end value (a float product of a
    // difference above 2^24 would not) and from - to cannot overflow.
    const int64_t span = static_cast<int64_t>(m_to) - m_from;
    return m_from + static_cast<int64_t>(static_cast<double>(GetCoeff()) * static_cast<double>(span));
}

void FxScore::Update() {
    SceneObject* t = GetTargetObj();
    if (!t) return;
    // A number label keeps the number and shows it short or exact; a plain label shows every digit.
    if (NumberLabel* number = t->GetComponent<NumberLabel>()) {
        number->SetValue(Current());
        return;
    }
    Text* label = m_label.get();
    if (!label) {
        label = t->GetComponent<Text>();
        if (!label) return;  // nothing to count on
        m_label = label;
    }
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, Current());
    const std::string_view text(digits, static_cast<size_t>(end - digits));
    if (label->GetText() != text) label->SetText(std::string(text));
}

}  // namespace vb
