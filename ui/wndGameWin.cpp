#include "ui/wndGameWin.h"

#include <string>

#include "browser/Browser.h"
#include "game/Bank.h"
#include "game/Game.h"
#include "game/Ledger.h"
#include "game/Stats.h"
#include "log/Log.h"
#include "render/Animator.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "services/ADs.h"
#include "services/Analytics.h"
#include "services/CoreConfig.h"
#include "services/FunnelAnalytics.h"
#include "ui/BuildingName.h"
#include "ui/CoinsFlyUI.h"
#include "ui/Text.h"
#include "ui/UIProc.h"

namespace vb {
namespace {

// The rating window after a finished building. It does not open from here until the window manager
// offers it.
bool ShowRateUsAfterWin() {
    UIProc* ui = UIProc::Instance();
    return ui && ui->ShowRateUS(false);
}

void MoveCamBack() {
    if (Game* game = Game::Instance()) game->MoveCamBack(true);
}

void SetText(const Ref<Text>& label, std::string text) {
    if (Text* t = label.get()) t->SetText(std::move(text));
}

}  // namespace

WinAdverts WinAdverts::Running() {
    return {ShowRateUsAfterWin, [] { return ADs::ShowInterstitialAuto(); },
            [](int seconds) { return ADs::ShowInterstitialInterval(seconds); }};
}

void wndGameWin::ShowWhenCan(int level) {
    wndGameWin* wnd = Instance();
    if (!wnd) {
        LogWarning("ui", "no win window in the scene: building {} is not congratulated", level);
        return;
    }
    wnd->m_level = level;
    if (UIProc* ui = UIProc::Instance()) {
        ui->ShowWndWhenCan(wnd);
    } else {
        // Without a window manager nothing else can be open: the reward is offered at once.
        LogWarning("ui", "no window manager in the scene: the win window opens at once");
        wnd->Show(true);
    }
}

wndGameWin* wndGameWin::Instance() {
    World* world = World::CurrentOrNull();
    if (!world) return nullptr;
    if (wndGameWin* registered = world->GetInstance<wndGameWin>()) return registered;
    // A window waits switched off until it is first shown, so it has not registered yet.
    if (UIProc* ui = UIProc::Instance())
        if (wndGameWin* wnd = ui->m_wndGameWin.get()) return wnd;
    const std::vector<wndGameWin*> found = world->FindObjectsOfType<wndGameWin>(/*includeInactive=*/true);
    return found.empty() ? nullptr : found.front();
}

void wndGameWin::OnCreated() {
    GetWorld().SetInstance<wndGameWin>(this);
    std::string missing;
    const std::pair<const char*, bool> refs[] = {
        {"m_coinsFly", m_coinsFly.get() != nullptr},     {"m_btnGet", m_btnGet.get() != nullptr},
        {"m_btnGetX2", m_btnGetX2.get() != nullptr},     {"m_txtComplete", m_txtComplete.get() != nullptr},
        {"m_txtCoins", m_txtCoins.get() != nullptr},     {"m_txtX2", m_txtX2.get() != nullptr},
        {"m_animatorX2", m_animatorX2.get() != nullptr}, {"m_instagram", m_instagram.get() != nullptr}};
    for (const auto& [name, present] : refs)
        if (!present) missing += (missing.empty() ? "" : ", ") + std::string(name);
    if (!missing.empty()) LogWarning("ui", "{}: not set in the scene: {}", Object().Path(), missing);
}

void wndGameWin::OnDestroyed() {
    GetWorld().ClearInstance<wndGameWin>(this);
}

void wndGameWin::OweBonus() {
    Ledger::Instance().Owe({.dueIn = Currency::diamonds, .due = kBonus, .to = kOwedTo});
}

void wndGameWin::onShowWnd() {
    SetText(m_txtComplete, kTitleHead + std::to_string(m_level) + "\n" + kTitleTail);
    SetText(m_txtName, BuildingName::OfLevel(m_level));
    m_bonus = kBonus;
    // The bonus the completion owes. None is open when it was paid already (the app was left between the
    // completion and this opening): collecting then pays nothing more.
    m_owedId = Ledger::Instance().FindOpen(Ledger::kCredit, kOwedTo);
    SetText(m_txtCoins, "+" + std::to_string(m_bonus));
    SetText(m_txtX2, "X2");
    if (SceneObject* x2 = m_btnGetX2.get()) x2->SetLocalScale(Vec3(1));
    if (Animator* anim = m_animatorX2.get()) anim->Rebind();
    if (SceneObject* social = m_instagram.get()) {
        const Stats& stats = Stats::Instance();
        social->SetActive(!stats.HasParam(kSocialPressedParam) && stats.level() > kSocialAfterLevel);
    }
    m_isBussy = false;
    m_hasRewarded = false;
    // A repeated show must not start a second check.
    CancelInvoke("Invokeupdate");
    InvokeRepeating("Invokeupdate", kCheckInterval, kCheckInterval, [this] { Invokeupdate(); });
    MoveCamBack();
}

void wndGameWin::onHideWnd() {
    CancelInvoke("Invokeupdate");
}

void wndGameWin::Invokeupdate() {
    if (m_hasRewarded || !ADs::HasRewardedVideo()) return;
    if (SceneObject* x2 = m_btnGetX2.get()) x2->SetLocalScale(Vec3(1));
    m_hasRewarded = true;
}

void wndGameWin::TryAdverts(const WinAdverts& adverts, int level, int daysFromStart) {
    if (adverts.rateUs && adverts.rateUs()) return;
    if (adverts.interstitialAuto && adverts.interstitialAuto()) return;
    if (level == kIntervalAdLevel && daysFromStart > 0 && adverts.interstitialInterval)
        adverts.interstitialInterval(kIntervalAdSeconds);
}

void wndGameWin::onClickGet() {
    if (m_isBussy) return;
    m_isBussy = true;
    const Stats& stats = Stats::Instance();
    TryAdverts(WinAdverts::Running(), stats.level(), stats.DaysFromStart());
    Pay(m_bonus, m_btnGet.get());
}

void wndGameWin::onClickGetX2() {
    if (m_isBussy) return;
    const int prize = 2 * m_bonus;
    const int bonus = m_bonus;
    const uint64_t owedId = m_owedId;
    Ref<wndGameWin> self(this);
    ADs::ShowRewardedVideo([self, prize, bonus, owedId](int) {
        Analytics::SendEvent("REWARDED_OK", "placement", "win_x2");
        FunnelAnalytics::SendEvent("video_ads_watch", "ad_type", "rewarded", "placement", "win_x2");
        wndGameWin* wnd = self.get();
        // One reward per window: a grant that arrives after the bonus was collected pays nothing more.
        if (wnd && wnd->m_isBussy) return;
        if (!wnd || wnd->m_owedId != owedId) {
            // The window went, or moved on, while the video played: what was watched for is still paid,
            // the bonus with the ledger (at once) and the doubling on top.
            Ledger& ledger = Ledger::Instance();
            ledger.Settle(owedId);
            ledger.Settle(ledger.Owe({.dueIn = Currency::diamonds, .due = prize - bonus}));
            return;
        }
        wnd->m_isBussy = true;
        wnd->Pay(prize, wnd->m_btnGetX2.get());
    });
}

void wndGameWin::Pay(int prize, const SceneObject* from) {
    Ledger& ledger = Ledger::Instance();
    uint64_t owedId = m_owedId;
    // Paid meanwhile, when the app was left: only the part of the prize beyond the bonus is still owed.
    if (!ledger.IsOpen(owedId)) {
        prize -= m_bonus;
        owedId = 0;
    }
    if (prize > 0) {
        if (CoinsFlyUI* fly = m_coinsFly.get())
            fly->FlyFx(PrizeType::diamond, from ? from->Position() : Object().Position(),
                       Bank::DiamondsAmount(), prize, owedId);
        else if (owedId != 0 && ledger.SetDue(owedId, prize))
            ledger.Settle(owedId);
        else
            ledger.Settle(ledger.Owe({.dueIn = Currency::diamonds, .due = prize}));
    }
    Invoke("Hide", kHideDelay, [this] { Hide(); });
    MoveCamBack();
}

void wndGameWin::onClickInstagram() {
    // The address comes from the remote settings: only a well-formed https address is opened.
    const std::string url = Stats::Instance().GetRemoteStr(kSocialUrlSetting, CoreConfig::SocialProfileUrl());
    if (Browser::IsHttpsAddress(url))
        Browser::OpenURL(url);
    else
        LogWarning("ui", "the social address is not a well-formed https address ({} characters): not opened",
                   url.size());
    Stats::Instance().SetParam(kSocialPressedParam, 1);
    if (SceneObject* social = m_instagram.get()) social->SetActive(false);
    Analytics::SendEvent("click_instargam");
    FunnelAnalytics::SendEvent("click_instargam");
}

}  // namespace vb
