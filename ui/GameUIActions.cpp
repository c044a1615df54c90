// The HUD's press handlers: the crew upgrades (paid, or free through a rewarded video), the camera
// buttons, the road, the settings switches and the rate button.
#include "browser/Browser.h"
#include "crew/WorkersHeap.h"
#include "fx/EffectProc.h"
#include "fx/FxScale.h"
#include "game/Bank.h"
#include "game/Game.h"
#include "game/GameProc.h"
#include "game/Stats.h"
#include "scene/SceneObject.h"
#include "services/ADs.h"
#include "services/Analytics.h"
#include "services/CoreConfig.h"
#include "services/FunnelAnalytics.h"
#include "services/SoundsMan.h"
#include "services/Vibro.h"
#include "ui/CostSpeed.h"
#include "ui/GameUI.h"
#include "ui/PlayerSettings.h"
#include "ui/Toggle.h"
#include "ui/UIProc.h"
#include "ui/UpgradeButton.h"

namespace vb {

// What tells the three crew upgrades apart.
struct GameUI::CrewUpgrade {
    const char* name;       // "UPGRADE_BTN" name
    const char* placement;  // rewarded-video placement
    // Refers to one of the static formulas in Upgrade, which live as long as the table does.
    const ICalculateCost& cost;
    // The member pointers let one routine read, store and apply the level of whichever kind was
    // pressed.
    int (Stats::*level)() const;
    void (Stats::*setLevel)(int);
    void (WorkersHeap::*apply)(int);
    Ref<UpgradeButton> GameUI::*button;
};

const GameUI::CrewUpgrade& GameUI::Upgrade(Crew kind) {
    static const CostSpeed speed;
    static const CostWorkers workers;
    static const CostStrength strength;
    // Indexed by the value of Crew, so the rows must stay in the order of that enum; a new kind
    // needs its row at the matching place.
    static const CrewUpgrade kinds[] = {
        {"speed", "btn_speed", speed, &Stats::speed, &Stats::SetSpeed, &WorkersHeap::UpgradeSpeed,
         &GameUI::m_speedBtn},
        {"workers", "btn_workers", workers, &Stats::workers, &Stats::SetWorkers, &WorkersHeap::UpgradeWorkers,
         &GameUI::m_workersBtn},
        {"strength", "btn_strength", strength, &Stats::strength, &Stats::SetStrength,
         &WorkersHeap::UpgradeStrength, &GameUI::m_strengthBtn},
    };
    return kinds[static_cast<int>(kind)];
}

UpgradeButton* GameUI::ButtonOf(Crew kind) const {
    return (this->*Upgrade(kind).button).get();
}

std::string GameUI::ClosedCaption(int lvl) {
    // The top level is checked first, so a crew at its maximum says so in a finished city too.
    // Being static, this asks the running GameProc and not the HUD's own reference.
    if (lvl >= Stats::kMaxCrewLevel) return kTopLevelCaption;
    const GameProc* flow = GameProc::Instance();
    return flow && flow->CityFinished() ? kCityDoneCaption : "";
}

GameProc* GameUI::Flow() const {
    // The scene's reference comes first, the running instance stands in for an empty one, and the
    // result can still be null.
    GameProc* flow = m_gameProc.get();
    return flow ? flow : GameProc::Instance();
}

void GameUI::onClickSpeed() {
    OnClickUpgrade(Crew::Speed);
}
void GameUI::onClickWorkers() {
    OnClickUpgrade(Crew::Workers);
}
void GameUI::onClickStrength() {
    OnClickUpgrade(Crew::Strength);
}

void GameUI::OnClickUpgrade(Crew kind) {
    const CrewUpgrade& up = Upgrade(kind);
    const int grade = (Stats::Instance().*up.level)();
    // Checked before the purse is touched, because DoUpgrade refuses a level at the maximum and
    // the coins would be spent for nothing.
    if (!ClosedCaption(grade).empty()) return;
    const int price = up.cost.Cost(grade);
    UpgradeButton* btn = ButtonOf(kind);
    // An open free window wins over paying, even when the player could pay.
    const bool free = btn && btn->CanBuyForAds();
    if (!free) {
        // A refused payment ends the press here, with no level gained and no press effect.
        if (!Bank::SpendCoins(price)) return;
        DoUpgrade(kind, up.cost);
    } else {
        // The reward may come when the HUD no longer exists, which the life token tells. Only the
        // kind is captured; the level is read afresh when the reward is granted.
        ADs::ShowRewardedVideo([this, kind, alive = LifeToken()](int) {
            if (!alive.expired()) RewardUpgrade(kind);
        });
    }
    // On the video path this runs whether or not the reward has come yet.
    if (UpgradeButton* b = ButtonOf(kind)) b->PressFX();
    AllButtonUpdate();
}

void GameUI::RewardUpgrade(Crew kind) {
    const CrewUpgrade& up = Upgrade(kind);
    // The stored level counts from 0 and is reported from 1: a stored 4 goes out as 5.
    Analytics::SendEvent("REWARDED_OK", "placement", up.placement, "level", Stats::Instance().level() + 1);
    FunnelAnalytics::SendEvent("video_ads_watch", "ad_type", "rewarded", "placement", up.placement);
    // The cool-down starts before the purse notice below refreshes the buttons, for all three kinds alike,
    // so no button is left offering a second free upgrade.
    Stats::Instance().SetTimer(UpgradeButton::kRewardedTimer, m_rewardBtnDelay);
    DoUpgrade(kind, up.cost);
    Bank::SpendCoins(0);  // takes nothing; its change notice refreshes every button
}

void GameUI::UpgradeSpeed(const ICalculateCost& cost) {
    DoUpgrade(Crew::Speed, cost);
}
void GameUI::UpgradeWorkers(const ICalculateCost& cost) {
    DoUpgrade(Crew::Workers, cost);
}
void GameUI::UpgradeStrength(const ICalculateCost& cost) {
    DoUpgrade(Crew::Strength, cost);
}

// Paid and free upgrades meet here. It takes no money, so the caller must have settled the price
// first. From grade 3, which cost 40, the event reports grade 3, level 4 is stored and applied to
// the crew, and the button then shows the next price, 80.
void GameUI::DoUpgrade(Crew kind, const ICalculateCost& cost) {
    const CrewUpgrade& up = Upgrade(kind);
    Stats& stats = Stats::Instance();
    const int grade = (stats.*up.level)();
    // The stored level reads no higher than this, and the crew would outgrow its count.
    if (grade >= Stats::kMaxCrewLevel) return;
    Analytics::SendEvent("UPGRADE_BTN", "name", up.name, "grade", grade, "level", stats.level() + 1);
    const int level = grade + 1;
    (stats.*up.setLevel)(level);
    // Without a crew in the scene the level is stored all the same.
    if (WorkersHeap* crew = WorkersHeap::Instance()) (crew->*up.apply)(level);
    ResetRewWaitTimers();
    UpdateBtn(ButtonOf(kind), cost, level);
}

void GameUI::ResetRewWaitTimers() {
    for (Crew kind : {Crew::Speed, Crew::Workers, Crew::Strength})
        if (UpgradeButton* b = ButtonOf(kind)) b->ResetTimer();
}

void GameUI::AllButtonUpdate() {
    const Stats& stats = Stats::Instance();
    for (Crew kind : {Crew::Speed, Crew::Workers, Crew::Strength}) {
        const CrewUpgrade& up = Upgrade(kind);
        UpdateBtn(ButtonOf(kind), up.cost, (stats.*up.level)());
    }
}

void GameUI::UpdateBtn(UpgradeButton* btn, const ICalculateCost& cost, int lvl) {
    if (!btn) return;
    // Passed on at each refresh, empty or not, so the button does not keep an outdated caption.
    btn->SetClosed(ClosedCaption(lvl));
    btn->UpdateBtn(cost.Cost(lvl), lvl);
}

void GameUI::OnClickNextUb() {
    // The building shown before may still be waiting for its pulse or be in the middle of it. Its
    // effects are dropped and it eases back to scale 1, since clearing alone would leave it
    // stretched.
    if (SceneObject* last = m_lastUb.get()) {
        EffectProc& proc = EffectProc::GetProc(*last);
        proc.ClearEffects();
        proc.Add<FxScaleTo>(Vec3(1), kLastUbResetTime);
    }
    GameProc* flow = Flow();
    // The previous building tells the flow where to go on from; it is null on the first press.
    // Without a flow the reference is emptied, so the next press starts over.
    m_lastUb = flow ? flow->GetNextUb(m_lastUb.get()) : nullptr;
    SceneObject* next = m_lastUb.get();
    if (!next) return;
    if (Game* game = Game::Instance()) game->MoveCamTo(next);
    BuildCompleteFX(next, kNextUbPulseDelay);
}

void GameUI::OnClickToCurBuildind() {
    if (Game* game = Game::Instance()) game->MoveCamBack(true);
}

void GameUI::onClickRoad() {
    // The bar is emptied even when there is no flow to start the road.
    UpdateLevelBar(0);
    if (GameProc* flow = Flow()) flow->OnRoadBulding();
}

void GameUI::onClickSettings() {
    // The panel's own switch is the only record of whether it is open, so a press still does the
    // right thing after other code has closed it.
    if (SceneObject* panel = m_settings.get()) panel->SetActive(!panel->ActiveSelf());
}

void GameUI::onClickMute() {
    StoreSoundSwitch(m_sfxMute.get());
}

void GameUI::onClickVibro() {
    StoreVibroSwitch(m_vibroMute.get());
}

void GameUI::onClickRateUS() {
    RateUsOrStorePage();
}

}  // namespace vb
