#pragma once
// The always-visible HUD: the coin and diamond counters, the building number and its progress bar, the
// three crew upgrade buttons, the road button, the buttons that move the camera to the next upgradable
// building and back to the one under construction, the settings panel with the sound and vibration
// switches, the rate button, the speed-booster panel and the doubled-bricks button.
//
// Every widget is a scene reference and may be left empty; the HUD then shows nothing there. The getters
// below read back what the widgets show.
#include <string>

#include "game/Multicast.h"
#include "scene/Component.h"
#include "scene/Ref.h"

namespace vb {

class BoosterPanel;
class BtnBricksX2;
class Button;
class EffectProc;
class GameProc;
class ICalculateCost;
class Image;
class SceneObject;
class Text;
class Toggle;
class UpgradeButton;

class GameUI : public Component {
public:
    static constexpr const char* kTypeName = "GameUI";
    static constexpr const char* kLevelPrefix = "Building ";
    static constexpr float kCounterTime = 0.3f;         // seconds a counter takes to reach a new balance
    static constexpr float kIconPulseScale = 1.2f;      // an icon swells this much when currency comes in
    static constexpr float kIconPulseTime = 0.1f;       // seconds each way
    static constexpr float kButtonsFirstUpdate = 0.2f;  // seconds after the start
    static constexpr float kButtonsUpdateRate = 1.0f;   // seconds; keeps the free windows cycling
    static constexpr float kNextUbPulseDelay = 0.8f;    // seconds, while the camera glides there
    static constexpr float kLastUbResetTime = 0.25f;    // seconds for a building left mid-pulse
    // What a crew upgrade button says in place of its price once it can bring nothing more.
    static constexpr const char* kTopLevelCaption = "MAX";
    static constexpr const char* kCityDoneCaption = "DONE";

    Ref<GameProc> m_gameProc;
    Ref<SceneObject> m_settings;
    Ref<Toggle> m_sfxMute;    // on: sound effects off
    Ref<Toggle> m_vibroMute;  // on: vibration off
    Ref<Image> m_imgProgressBar;
    Ref<Button> m_btnRoad;
    Ref<Button> m_btnNextUb;
    Ref<Button> m_btnCurrentObj;
    Ref<BtnBricksX2> m_btnBrickX2;
    Ref<BoosterPanel> m_boosterPanel;
    Ref<UpgradeButton> m_speedBtn;
    Ref<UpgradeButton> m_workersBtn;
    Ref<UpgradeButton> m_strengthBtn;
    Ref<Text> m_txtScore;
    Ref<Text> m_txtCoins;    // always decimal digits: the counter reads its own text back
    Ref<Text> m_txtDiamond;  // the same
    Ref<Text> m_txtLevel;
    Ref<Image> m_imgCoins;
    Ref<Image> m_imgDiamond;
    int m_rewardBtnDelayFirst = 120;  // seconds without free upgrades on a fresh install
    int m_rewardBtnDelay = 60;        // seconds without free upgrades after each one
    Ref<SceneObject> m_lastUb;
    Ref<EffectProc> m_effectCoins;
    Ref<EffectProc> m_effectDiamonds;
    Ref<EffectProc> m_effectCoinsImg;
    Ref<EffectProc> m_effectDiamondsImg;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_gameProc", m_gameProc);
        v.Field("m_settings", m_settings);
        v.Field("m_sfxMute", m_sfxMute);
        v.Field("m_vibroMute", m_vibroMute);
        v.Field("m_imgProgressBar", m_imgProgressBar);
        v.Field("m_btnRoad", m_btnRoad);
        v.Field("m_btnNextUb", m_btnNextUb);
        v.Field("m_btnCurrentObj", m_btnCurrentObj);
        v.Field("m_btnBrickX2", m_btnBrickX2);
        v.Field("m_boosterPanel", m_boosterPanel);
        v.Field("m_speedBtn", m_speedBtn);
        v.Field("m_workersBtn", m_workersBtn);
        v.Field("m_strengthBtn", m_strengthBtn);
        v.Field("m_txtScore", m_txtScore);
        v.Field("m_txtCoins", m_txtCoins);
        v.Field("m_txtDiamond", m_txtDiamond);
        v.Field("m_txtLevel", m_txtLevel);
        v.Field("m_imgCoins", m_imgCoins);
        v.Field("m_imgDiamond", m_imgDiamond);
        v.Field("m_rewardBtnDelayFirst", m_rewardBtnDelayFirst);
        v.Field("m_rewardBtnDelay", m_rewardBtnDelay);
    }

    // Called by the game flow.
    void UpdateLevelBar(float factor);  // fill 0 to 1
    void UpdateLevel(int lvl);          // "Building " + lvl
    void UpdateUI(int scores);
    // The counters count to the new balances; every purse change runs it.
    void UpdateData(int coinsAmount, int diamonsAmount);
    void UpdateNextUb(bool isHaveUb);
    void ShowCurrentObjBtn(bool isShow);
    // The road button is up exactly while the road flag is stored, also right after a restart.
    void BtnRoadState();
    // Offers the doubled-bricks booster when it may be offered.
    void onBuildingComplete();
    void EnableBooster();
    void DisableBooster();
    // A pulse that draws the eye to a building, after `delay` seconds.
    static void BuildCompleteFX(SceneObject* go, float delay);

    // Press handlers (also by-name messages for the scene's buttons and toggles).
    void OnClickNextUb();
    void OnClickToCurBuildind();
    void onClickRoad();
    void onClickSettings();
    void onClickMute();
    void onClickVibro();
    void onClickRateUS();
    void onClickSpeed();
    void onClickWorkers();
    void onClickStrength();

    // One crew upgrade each: the stored level goes up by one and the crew follows.
    void UpgradeSpeed(const ICalculateCost& cost);
    void UpgradeWorkers(const ICalculateCost& cost);
    void UpgradeStrength(const ICalculateCost& cost);
    // Closes the free windows of all three buttons; their pauses stay.
    void ResetRewWaitTimers();
    void AllButtonUpdate();
    static void UpdateBtn(UpgradeButton* btn, const ICalculateCost& cost, int lvl);
    // Why an upgrade from `lvl` can bring nothing (its caption), or empty while it still helps the crew.
    static std::string ClosedCaption(int lvl);

    // Currency came in: the icon pulses unless a pulse is still running.
    void AddCoins(int amount);
    void AddDiamond(int amount);

    // Read-back of what the HUD shows: "", 0 or false where it has no widget.
    std::string LevelText() const;
    float LevelBar() const;
    bool CurrentObjBtnVisible() const;
    bool NextUbVisible() const;
    bool RoadBtnVisible() const;
    bool BoosterVisible() const;

    void OnCreated() override;
    void Start() override;
    void OnDestroyed() override;

private:
    enum class Crew { Speed = 0, Workers = 1, Strength = 2 };
    struct CrewUpgrade;
    static const CrewUpgrade& Upgrade(Crew kind);
    UpgradeButton* ButtonOf(Crew kind) const;
    void OnClickUpgrade(Crew kind);
    void RewardUpgrade(Crew kind);
    void DoUpgrade(Crew kind, const ICalculateCost& cost);
    GameProc* Flow() const;
    static void CountTo(EffectProc* runner, const Text* label, int value);
    static void PulseIcon(EffectProc* runner);

    SubscriptionId m_bankChanged = 0;
    SubscriptionId m_coinsAdded = 0;
    SubscriptionId m_diamondsAdded = 0;
};

}  // namespace vb
