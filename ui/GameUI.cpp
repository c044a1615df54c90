/*
 * Keeps the HUD's widgets in step with the purse, the stored settings and the game flow. OnCreated
 * subscribes to the purse events, which drive the counters and the icon pulses through effect
 * runners fetched once per widget. Start then applies the stored switches, shows the first values
 * and sets the upgrade buttons refreshing on a timer. The rest are small setters that skip an
 * empty reference and getters that read the widgets back.
 */
#include "ui/GameUI.h"

#include <charconv>
#include <string_view>

#include "fx/EffectProc.h"
#include "fx/FxScale.h"
#include "fx/FxScore.h"
#include "game/Bank.h"
#include "game/GameKeys.h"
#include "game/Stats.h"
#include "prefs/PrefStore.h"
#include "scene/SceneObject.h"
#include "services/SoundsMan.h"
#include "services/Vibro.h"
#include "ui/BoosterPanel.h"
#include "ui/BtnBricksX2.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NumberLabel.h"
#include "ui/Text.h"
#include "ui/Toggle.h"
#include "ui/UpgradeButton.h"

namespace vb {

namespace {

EffectProc* RunnerOf(Component* widget) {
    return widget ? &EffectProc::GetProc(widget->Object()) : nullptr;
}

void SetVisible(Component* widget, bool visible) {
    if (widget) widget->Object().SetActive(visible);
}

// The number a counter shows now; a label that is not a number counts from 0.
int ShownNumber(const Text& label) {
    // A NumberLabel's own value comes before the text.
    if (const auto* number = label.Object().GetComponent<NumberLabel>())
        return static_cast<int>(number->Value());
    const std::string& text = label.GetText();
    int value = 0;
    // Reading stops at the first character that is no digit: "12K" gives 12, while an empty text,
    // "K" or a number past the int range gives 0.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() ? value : 0;
}

}  // namespace

void GameUI::OnCreated() {
    // Taken here once: a label or icon assigned to the HUD after this has no runner, so its
    // counter does not count and its icon does not pulse.
    m_effectCoins = RunnerOf(m_txtCoins.get());
    m_effectDiamonds = RunnerOf(m_txtDiamond.get());
    m_effectCoinsImg = RunnerOf(m_imgCoins.get());
    m_effectDiamondsImg = RunnerOf(m_imgDiamond.get());
    m_bankChanged =
        Bank::EventBankChanged().Subscribe([this](int coins, int diamonds) { UpdateData(coins, diamonds); });
    m_coinsAdded = Bank::EventAddCoins().Subscribe([this](int amount) { AddCoins(amount); });
    m_diamondsAdded = Bank::EventAddDiamonds().Subscribe([this](int amount) { AddDiamond(amount); });
    UpdateLevelBar(0);
}

// The callbacks hold a bare this, so they have to be off the purse events before the component is
// gone.
void GameUI::OnDestroyed() {
    Bank::EventBankChanged().Unsubscribe(m_bankChanged);
    Bank::EventAddCoins().Unsubscribe(m_coinsAdded);
    Bank::EventAddDiamonds().Unsubscribe(m_diamondsAdded);
}

void GameUI::Start() {
    BtnBricksX2* x2 = m_btnBrickX2.get();
    // Hiding first also restores the doubled deliveries of a booster still running from the last session.
    if (x2) x2->Show(false);

    Stats& stats = Stats::Instance();
    // Set without notice, so that showing the stored state does not pass for a press by the
    // player.
    if (Toggle* t = m_sfxMute.get()) t->SetIsOnWithoutNotify(stats.muteSFX());
    if (Toggle* t = m_vibroMute.get()) t->SetIsOnWithoutNotify(stats.muteVibro());
    // The services get the stored switches directly, so muting holds even when the scene has no
    // toggles.
    Vibro::Mute(stats.muteVibro());
    SoundsMan::MuteSFX(stats.muteSFX());

    // A fresh install offers no free upgrade for the first minutes.
    if (!stats.HasTimerExist(UpgradeButton::kRewardedTimer))
        stats.SetTimer(UpgradeButton::kRewardedTimer, m_rewardBtnDelayFirst);

    // Has to follow the Show(false) above, which would otherwise hide the button just offered.
    if (x2) x2->Offer();

    UpdateUI(0);
    UpdateData(Bank::CoinsAmount(), Bank::DiamondsAmount());
    AllButtonUpdate();
    BtnRoadState();
    InvokeRepeating("AllButtonUpdate", kButtonsFirstUpdate, kButtonsUpdateRate,
                    [this] { AllButtonUpdate(); });
}

void GameUI::UpdateLevelBar(float factor) {
    if (Image* bar = m_imgProgressBar.get()) bar->SetFillAmount(factor);
}

void GameUI::UpdateLevel(int lvl) {
    if (Text* t = m_txtLevel.get()) t->SetText(kLevelPrefix + std::to_string(lvl));
}

void GameUI::UpdateUI(int scores) {
    if (Text* t = m_txtScore.get()) t->SetText(std::to_string(scores));
}

void GameUI::CountTo(EffectProc* runner, const Text* label, int value) {
    if (!runner || !label) return;
    // Starts from the number on screen, since the previous balance is not kept here: a label at
    // 120 and a purse of 150 count from 120 to 150 in 0.3 s.
    runner->Add<FxScore>(ShownNumber(*label), value, kCounterTime);
}

void GameUI::UpdateData(int coinsAmount, int diamonsAmount) {
    CountTo(m_effectCoins.get(), m_txtCoins.get(), coinsAmount);
    CountTo(m_effectDiamonds.get(), m_txtDiamond.get(), diamonsAmount);
}

void GameUI::PulseIcon(EffectProc* runner) {
    // Credits can arrive faster than a pulse of 0.1 + 0.1 s ends; queued up, they would keep the
    // icon swelling long after the last one.
    if (!runner || runner->HasEffects()) return;
    runner->Add<FxScaleTo>(Vec3(kIconPulseScale), kIconPulseTime);
    runner->Add<FxScaleTo>(Vec3(1), kIconPulseTime);
}

// The amount is not needed: the number itself changes through UpdateData, on the purse's change
// event.
void GameUI::AddCoins(int /*amount*/) {
    PulseIcon(m_effectCoinsImg.get());
}

void GameUI::AddDiamond(int /*amount*/) {
    PulseIcon(m_effectDiamondsImg.get());
}

void GameUI::UpdateNextUb(bool isHaveUb) {
    SetVisible(m_btnNextUb.get(), isHaveUb);
}

void GameUI::ShowCurrentObjBtn(bool isShow) {
    SetVisible(m_btnCurrentObj.get(), isShow);
}

void GameUI::BtnRoadState() {
    // Only the presence of the key counts, so storing 0 under it would still show the button; it
    // has to be deleted to hide it.
    SetVisible(m_btnRoad.get(), PrefStore::Instance().HasKey(kRoadButtonKey));
}

void GameUI::onBuildingComplete() {
    if (BtnBricksX2* x2 = m_btnBrickX2.get()) x2->Offer();
}

void GameUI::EnableBooster() {
    if (BoosterPanel* panel = m_boosterPanel.get()) panel->Show(true);
}

void GameUI::DisableBooster() {
    if (BoosterPanel* panel = m_boosterPanel.get()) panel->Hide();
}

void GameUI::BuildCompleteFX(SceneObject* go, float delay) {
    if (!go) return;
    EffectProc& proc = EffectProc::GetProc(*go);
    const Vec3 stretched{1, 1.2f, 1};
    // The plain Effect only fills time, so the stretch waits for it: with a delay of 0.8 s the
    // pulse ends after 0.8 + 0.2 + 0.25 = 1.25 s. Both scales are absolute, so an object that
    // rests at another scale would be left at 1.
    proc.Add<Effect>(delay);
    proc.Add<FxScale>(Vec3(1), stretched, 0.2f);
    proc.Add<FxScale>(stretched, Vec3(1), 0.25f);
}

std::string GameUI::LevelText() const {
    const Text* t = m_txtLevel.get();
    return t ? t->GetText() : std::string();
}

float GameUI::LevelBar() const {
    const Image* bar = m_imgProgressBar.get();
    return bar ? bar->FillAmount() : 0.0f;
}

bool GameUI::CurrentObjBtnVisible() const {
    // Reads the switch that SetVisible sets on the button's object.
    const Button* b = m_btnCurrentObj.get();
    return b && b->Object().ActiveSelf();
}

bool GameUI::NextUbVisible() const {
    const Button* b = m_btnNextUb.get();
    return b && b->Object().ActiveSelf();
}

bool GameUI::RoadBtnVisible() const {
    const Button* b = m_btnRoad.get();
    return b && b->Object().ActiveSelf();
}

bool GameUI::BoosterVisible() const {
    const BoosterPanel* panel = m_boosterPanel.get();
    return panel && panel->IsVisible();
}

}  // namespace vb
