#pragma once
// The settings panel's accessibility rows: a button that steps the text size (its label says the size)
// and the reduce-motion switch. The stored text size is applied when the HUD starts.
#include "scene/Component.h"
#include "scene/Ref.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

namespace vb {

class AccessibilitySettings : public Component {
public:
    static constexpr const char* kTypeName = "AccessibilitySettings";

    Ref<Text> m_txtTextSize;
    Ref<Toggle> m_reduceMotion;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_txtTextSize", m_txtTextSize);
        v.Field("m_reduceMotion", m_reduceMotion);
    }

    void onClickTextSize();
    void onClickReduceMotion();

    void Start() override;

private:
    void ShowTextSize(int percent);
};

}  // namespace vb
