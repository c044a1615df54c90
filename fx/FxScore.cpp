#include "fx/FxScore.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "scene/SceneObject.h"
#include "ui/Text.h"

namespace vb {

FxScore::FxScore(int from, int to, float time) : Effect(time, true), m_from(from), m_to(to) {}

void FxScore::Update() {
    SceneObject* t = GetTargetObj();
    if (!t) return;
    Text* label = m_label.get();
    if (!label) {
        label = t->GetComponent<Text>();
        if (!label) return;  // nothing to count on
        m_label = label;
    }
    // In 64 bits and double, so a large balance lands exactly on its end value (a float product of a
    // difference above 2^24 would not) and from - to cannot overflow.
    const int64_t span = static_cast<int64_t>(m_to) - m_from;
    const int64_t value =
        m_from + static_cast<int64_t>(static_cast<double>(GetCoeff()) * static_cast<double>(span));
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    const std::string_view text(digits, static_cast<size_t>(end - digits));
    if (label->GetText() != text) label->SetText(std::string(text));
}

}  // namespace vb
