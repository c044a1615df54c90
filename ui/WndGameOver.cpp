/*
 * Drives the window from two clocks that Show starts: Update drains m_timeShow frame by frame, and
 * a delayed call reveals the no-thanks button. Running out and cancelling both end in
 * DisableContinue, whose -1 makes later Update calls return at once.
 */
#include "ui/WndGameOver.h"

#include <string>

#include "fx/EffectProc.h"
#include "fx/FxScore.h"
#include "game/Stats.h"
#include "log/Log.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "services/ADs.h"
#include "services/Analytics.h"
#include "ui/Text.h"

namespace vb {
namespace {

void SetActive(const Ref<SceneObject>& obj, bool active) {
    if (SceneObject* o = obj.get()) o->SetActive(active);
}

}  // namespace

void WndGameOver::Show(bool canContinue, int scores, float /*percentComplete*/) {
    Window::Show(true);
    if (Text* label = m_txtScores.get()) {
        // The scene gives the label its runner; without one the result is shown at once.
        if (EffectProc* fx = label->Object().GetComponent<EffectProc>())
            fx->Add<FxScore>(0, scores, kScoreCountTime);
        else {
            LogWarning("ui", "{}: the result label has no effect runner", Object().Path());
            label->SetText(std::to_string(scores));
        }
    }
    if (Text* best = m_txtBest.get()) best->SetText(std::to_string(Stats::Instance().bestScores()));
    // With no video ready the restart button shows at once; exactly one of the two buttons is
    // switched on.
    const bool offerContinue = canContinue && ADs::HasRewardedVideo();
    SetActive(m_restart, !offerContinue);
    SetActive(m_continue, offerContinue);
    SetActive(m_noThanks, false);
    // A window opened again counts its no-thanks delay from the new opening.
    CancelInvoke(kNoThanksCall);
    Invoke(kNoThanksCall, kNoThanksDelay, [this] { ShowNoThanks(); });
    // The countdown runs even without an offer; its end then only repeats the button states set
    // above.
    m_timeShow = kContinueTime;
}

void WndGameOver::Update() {
    if (m_timeShow <= 0) return;
    if (Text* timer = m_txtTimer.get()) timer->SetText(std::to_string(static_cast<int>(m_timeShow)));
    m_timeShow -= GetWorld().Time().deltaTime();
    // Ending below 1 keeps 0 off the label: from 6.5 it reads 6 down to 1, for about 5.5 s.
    if (m_timeShow < 1) DisableContinue();
}

void WndGameOver::DisableContinue() {
    m_timeShow = -1;
    SetActive(m_restart, true);
    SetActive(m_continue, false);
}

void WndGameOver::ShowNoThanks() {
    SetActive(m_noThanks, true);
}

void WndGameOver::onClickContinueCancel() {
    Analytics::SendEvent("click_CONTINUE_cancel", "level", Stats::Instance().level());
    DisableContinue();
}

}  // namespace vb
