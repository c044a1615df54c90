/*
 * Moves the mute flags between Stats, the toggles and the services. Start applies the stored
 * flags, onShowWnd copies them into the toggles, and the two mute handlers carry a change the
 * other way, from toggle to store.
 */
#include "ui/WndMainMenu.h"

#include "browser/Browser.h"
#include "game/Stats.h"
#include "scene/SceneObject.h"
#include "services/CoreConfig.h"
#include "services/SoundsMan.h"
#include "services/Vibro.h"
#include "ui/PlayerSettings.h"
#include "ui/Toggle.h"
#include "ui/UIProc.h"

namespace vb {

void WndMainMenu::Start() {
    const Stats& stats = Stats::Instance();
    Vibro::Mute(stats.muteVibro());
    SoundsMan::MuteSFX(stats.muteSFX());
}

void WndMainMenu::onShowWnd() {
    // Every opening starts with the panel folded, however it was left at the last close.
    if (SceneObject* settings = m_settings.get()) settings->SetActive(false);
    // Mirrors the stored flags without running the change handlers: nothing is stored or applied here.
    const Stats& stats = Stats::Instance();
    if (Toggle* sfx = m_sfxMute.get()) sfx->SetIsOnWithoutNotify(stats.muteSFX());
    if (Toggle* vibro = m_vibroMute.get()) vibro->SetIsOnWithoutNotify(stats.muteVibro());
}

void WndMainMenu::onClickSettings() {
    if (SceneObject* settings = m_settings.get()) settings->SetActive(!settings->ActiveSelf());
}

void WndMainMenu::onClickMute() {
    StoreSoundSwitch(m_sfxMute.get());
}

void WndMainMenu::onClickVibro() {
    StoreVibroSwitch(m_vibroMute.get());
}

void WndMainMenu::onClickRateUS() {
    RateUsOrStorePage();
}

}  // namespace vb
