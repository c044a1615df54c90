#pragma once
// A text label that shows a number: short ("12.3K") once it is large, and exact ("12,345") for a few
// seconds after the player taps it (a button sends "ShowExact"). Counters keep their number here rather
// than reading it back from the text.
#include <cstdint>

#include "scene/Component.h"
#include "scene/Ref.h"
#include "ui/Text.h"

namespace vb {

class NumberLabel : public Component {
public:
    static constexpr const char* kTypeName = "NumberLabel";

    float m_exactSeconds = 3.0f;  // how long a tap shows the exact number

    template <typename V>
    void Visit(V& v) {
        v.Field("m_exactSeconds", m_exactSeconds);
    }

    void SetValue(int64_t value);
    int64_t Value() const { return m_value; }
    void ShowExact();
    bool ShowsExact() const { return m_exactLeft > 0; }

    void OnCreated() override;
    void Update() override;

private:
    void Refresh();

    Ref<Text> m_label;
    int64_t m_value = 0;
    float m_exactLeft = 0;  // unscaled seconds
};

}  // namespace vb
