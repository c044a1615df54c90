#pragma once
// One crew upgrade button of the HUD: the current level, the price of the next one, and whether it can be
// pressed. A button the player cannot afford opens a short free window now and then (while a rewarded
// video is ready and the shared cool-down is over): free for m_rewActiveTime seconds, then greyed for 10 to
// 20 seconds, then free again. The windows run on the game clock and are not saved: after a restart they
// start closed with their pauses over.
#include <string>

#include "game/Multicast.h"
#include "scene/Component.h"
#include "scene/Ref.h"

namespace vb {

class Button;
class CanvasGroup;
class SceneObject;
class Text;

class UpgradeButton : public Component {
public:
    static constexpr const char* kTypeName = "UpgradeButton";
    // The shared cool-down of free upgrades (a Stats timer): while it runs no button opens a free window.
    static constexpr const char* kRewardedTimer = "rewarded_video";
    static constexpr const char* kLevelPrefix = "lvl ";
    static constexpr float kDisabledAlpha = 0.7f;
    // The greyed pause after a free window lasts this many whole seconds more, both ends included.
    static constexpr int kPauseMin = 10;
    static constexpr int kPauseMax = 20;

    Ref<Text> m_lvlText;
    Ref<Text> m_costText;
    Ref<SceneObject> m_freeText;
    Ref<SceneObject> m_lockIcon;     // optional: shown beside the grey while the button cannot be bought
    Ref<CanvasGroup> m_canvasGroup;  // found on the button's own object
    Ref<Button> m_btn;               // found on the button's own object
    int m_cost = 0;
    bool m_isActive = true;
    float m_rewActiveTimer = 0;     // game clock: end of the free window
    float m_rewActiveTime = 15;     // seconds
    float m_rewNotActiveTimer = 0;  // game clock: the next free window may open from here on
    bool m_canBuyForAds = false;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_lvlText", m_lvlText);
        v.Field("m_costText", m_costText);
        v.Field("m_freeText", m_freeText);
        v.Field("m_lockIcon", m_lockIcon);
        v.Field("m_rewActiveTime", m_rewActiveTime);
    }

    // Shows the level and price, keeps the price, and recomputes the state with the purse's balances.
    void UpdateBtn(int cost, int lvl);
    // An upgrade that can bring nothing more (the top level is reached, or nothing is left to build)
    // shows `caption` in place of its price, cannot be pressed and opens no free window: a video or coins
    // for nothing would be a cheat on the player. An empty caption opens the button again.
    void SetClosed(std::string caption);
    bool IsClosed() const { return !m_closedCaption.empty(); }
    // Recomputes pressable / free from the balance (diamonds do not count); every purse change runs it.
    void ChangeBtnState(int coinsAmount, int diamondAmount);

    void PressFX();
    void ActiveFX();

    // The cool-down is over and a rewarded video is ready.
    static bool CanUseAds();
    // In a free window: a press plays a rewarded video instead of paying.
    bool CanBuyForAds() const { return m_canBuyForAds; }

    // Opens a free window now.
    void SetTimer();
    void ResetTimer() { m_rewActiveTimer = 0; }
    bool IsRewTimer() const;
    bool IsNoRewTimer() const;

    void OnCreated() override;
    void OnDestroyed() override;

private:
    float Now() const;
    void Pulse(float toScale, float halfTime);

    SubscriptionId m_bankSubscription = 0;
    std::string m_closedCaption;
};

}  // namespace vb
