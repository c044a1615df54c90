/*
 * Decides whether an upgrade button is closed, payable, free or grey, and draws the result. Purse
 * events and UpdateBtn both lead to ChangeBtnState, which compares the timers with the game clock;
 * an expired window therefore shows on the button at the next such call.
 */
#include "ui/UpgradeButton.h"

#include <string>

#include "fx/EffectProc.h"
#include "fx/FxScale.h"
#include "game/Bank.h"
#include "game/Stats.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "services/ADs.h"
#include "ui/Button.h"
#include "ui/CanvasGroup.h"
#include "ui/Text.h"

namespace vb {

void UpgradeButton::OnCreated() {
    m_canvasGroup = Object().GetComponent<CanvasGroup>();
    m_btn = Object().GetComponent<Button>();
    // The callback holds a bare this, so OnDestroyed must unsubscribe, or the next purse change
    // would run on a destroyed button.
    m_bankSubscription = Bank::EventBankChanged().Subscribe(
        [this](int coins, int diamonds) { ChangeBtnState(coins, diamonds); });
}

void UpgradeButton::OnDestroyed() {
    Bank::EventBankChanged().Unsubscribe(m_bankSubscription);
}

float UpgradeButton::Now() const {
    return GetWorld().Time().time();
}

void UpgradeButton::UpdateBtn(int cost, int lvl) {
    if (Text* t = m_lvlText.get()) t->SetText(kLevelPrefix + std::to_string(lvl));
    if (Text* t = m_costText.get()) t->SetText(IsClosed() ? m_closedCaption : std::to_string(cost));
    // The price has to be stored before the state is recomputed, which compares the coins with
    // m_cost.
    m_cost = cost;
    ChangeBtnState(Bank::CoinsAmount(), Bank::DiamondsAmount());
}

void UpgradeButton::SetClosed(std::string caption) {
    m_closedCaption = std::move(caption);
    // Only the free window ends here; its pause keeps running, so closing and reopening a button
    // does not bring a new window sooner.
    if (IsClosed()) ResetTimer();
}

void UpgradeButton::ChangeBtnState(int coinsAmount, int /*diamondAmount*/) {
    bool pressable = false;
    if (IsClosed()) {
        m_canBuyForAds = false;
    } else if (coinsAmount >= m_cost) {
        // A free window that is open stays free even once the player can pay.
        m_canBuyForAds = IsRewTimer();
        pressable = true;
    } else if (CanUseAds()) {
        // While the pause runs no new window starts. Opened at 100 s with a pause of 12, the
        // window ends at 115 and the next may open from 127.
        if (!IsNoRewTimer()) SetTimer();
        pressable = IsRewTimer();
        m_canBuyForAds = pressable && IsNoRewTimer();
    } else {
        m_canBuyForAds = false;
    }

    if (SceneObject* free = m_freeText.get()) free->SetActive(m_canBuyForAds);
    if (Text* cost = m_costText.get()) cost->Object().SetActive(!m_canBuyForAds);
    if (Button* btn = m_btn.get()) btn->SetInteractable(pressable);
    if (CanvasGroup* group = m_canvasGroup.get()) group->SetAlpha(pressable ? 1.0f : kDisabledAlpha);
    // Grey alone is lost on players who see colours poorly: a lock says it too.
    if (SceneObject* lock = m_lockIcon.get()) lock->SetActive(!pressable);

    // Pulses only on the change from grey to pressable, so the old m_isActive must be read before
    // it is overwritten.
    if (pressable && !m_isActive) ActiveFX();
    m_isActive = pressable;
}

bool UpgradeButton::CanUseAds() {
    return Stats::Instance().GetTimer(kRewardedTimer) <= 0 && ADs::HasRewardedVideo();
}

void UpgradeButton::SetTimer() {
    const float now = Now();
    // Range leaves out its upper end, so the + 1 lets 20 come up.
    const int pause = GetWorld().Rand().Range(kPauseMin, kPauseMax + 1);
    m_rewActiveTimer = now + m_rewActiveTime;
    m_rewNotActiveTimer = now + m_rewActiveTime + static_cast<float>(pause);
}

bool UpgradeButton::IsRewTimer() const {
    return m_rewActiveTimer - Now() > 0;
}

bool UpgradeButton::IsNoRewTimer() const {
    return m_rewNotActiveTimer - Now() > 0;
}

void UpgradeButton::Pulse(float toScale, float halfTime) {
    EffectProc& proc = EffectProc::GetProc(Object());
    proc.ClearEffects();
    proc.Add<FxScale>(1.0f, toScale, halfTime);
    proc.Add<FxScale>(toScale, 1.0f, halfTime);
}

void UpgradeButton::PressFX() {
    Pulse(0.9f, 0.08f);
}

void UpgradeButton::ActiveFX() {
    Pulse(1.15f, 0.12f);
}

}  // namespace vb
