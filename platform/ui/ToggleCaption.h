#pragma once
// A switch's caption that says the state plainly: one text while the switch is on, another while it is
// off ("Sound: off" / "Sound: on" for a mute switch). It follows the switch every frame, however the
// switch was set (a press, or a stored setting mirrored into it).
#include <string>

#include "scene/Component.h"
#include "scene/Ref.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

namespace vb {

class ToggleCaption : public Component {
public:
    static constexpr const char* kTypeName = "ToggleCaption";

    Ref<Toggle> m_toggle;
    std::string m_onText;
    std::string m_offText;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_toggle", m_toggle);
        v.Field("m_onText", m_onText);
        v.Field("m_offText", m_offText);
    }

    void OnCreated() override;
    void LateUpdate() override;

private:
    Ref<Text> m_label;
};

}  // namespace vb
