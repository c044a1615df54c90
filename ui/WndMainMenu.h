#pragma once
// The settings menu: a settings panel that folds open, the switches that mute sound effects and
// vibration (stored, and applied to the sound player and the vibrator), and a rate button.
#include "scene/Ref.h"
#include "ui/Toggle.h"
#include "ui/Window.h"

namespace vb {

class SceneObject;

class WndMainMenu : public Window {
public:
    static constexpr const char* kTypeName = "WndMainMenu";

    Ref<SceneObject> m_settings;
    Ref<Toggle> m_sfxMute;
    Ref<Toggle> m_vibroMute;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_settings", m_settings);
        v.Field("m_sfxMute", m_sfxMute);
        v.Field("m_vibroMute", m_vibroMute);
    }

    void onClickSettings();
    // The switches' change handlers: store the switch and apply it.
    void onClickMute();
    void onClickVibro();
    // The rating window while it may still open, else the store page.
    void onClickRateUS();

    // The stored mute flags reach the services the first time the menu is active.
    void Start() override;

protected:
    void onShowWnd() override;
};

}  // namespace vb
