/*
 * Passes the settings switches through Stats to the sound and vibration services, and sends a
 * rating request to a window or the browser.
 */
#include "ui/PlayerSettings.h"

#include "browser/Browser.h"
#include "game/Stats.h"
#include "services/CoreConfig.h"
#include "services/SoundsMan.h"
#include "services/Vibro.h"
#include "ui/Toggle.h"
#include "ui/UIProc.h"

namespace vb {

void StoreSoundSwitch(const Toggle* mute) {
    Stats& stats = Stats::Instance();
    if (mute) stats.SetMuteSFX(mute->IsOn());
    SoundsMan::MuteSFX(stats.muteSFX());
}

void StoreVibroSwitch(const Toggle* mute) {
    Stats& stats = Stats::Instance();
    if (mute) stats.SetMuteVibro(mute->IsOn());
    Vibro::Mute(stats.muteVibro());
}

void RateUsOrStorePage() {
    UIProc* ui = UIProc::Instance();
    // A rating window queued behind another one also counts as shown, so the page does not open as
    // well.
    if (!ui || !ui->ShowRateUS(true)) Browser::OpenURL(CoreConfig::GetMyURL());
}

}  // namespace vb
