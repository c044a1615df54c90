#pragma once
// The on-screen debug console: numbered channels of text, one shown at a time in a text panel, one button
// per channel used so far (labelled with its number) to switch the panel, and a show/hide toggle.
//
// Any code writes through the class-wide calls; before a console exists (or in a scene without one) they
// do nothing. The text of a channel only grows: the console is a development aid.
//
// The scene supplies the panel (m_core), the label (m_text) and the button row (m_buttons), whose last
// child is the button template; that template doubles as the button of channel 0.
#include <string>
#include <vector>

#include "scene/Component.h"
#include "scene/Ref.h"
#include "scene/SceneObject.h"
#include "ui/Text.h"

namespace vb {

class OutTo : public Component {
public:
    static constexpr const char* kTypeName = "OutTo";

    // Class-wide entry points; safe without a console.
    static void Out(const std::string& str);  // channel 0
    static void Out(int channel, const std::string& str);
    static void SelectChannel(int channel);
    static void Clear();
    // The console of the running game, or null.
    static OutTo* Instance();

    // The same on this console.
    void Write(int channel, const std::string& str);
    void ShowChannel(int channel);
    void ClearPanel();
    void onClickShow();  // flips the panel on and off

    void AddStr(int channel, const std::string& str);
    // The channel's text; empty for a channel never written.
    std::string GetStr(int channel) const;
    const std::vector<int>& GetChannels() const { return m_channels; }
    int CurrentChannel() const { return m_currChannel; }
    SceneObject* GetLastButton() const;
    void AddButton(int channel);
    void SetBtnListener(SceneObject* goBtn, int channel);

    void OnCreated() override;
    void OnDestroyed() override;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_buttons", m_buttons);
        v.Field("m_core", m_core);
        v.Field("m_text", m_text);
    }

private:
    void ShowText(const std::string& text);

    Ref<SceneObject> m_buttons;
    Ref<SceneObject> m_core;
    Ref<Text> m_text;
    int m_currChannel = 0;
    std::vector<std::string> m_listStrings;
    std::vector<int> m_channels;
};

}  // namespace vb
