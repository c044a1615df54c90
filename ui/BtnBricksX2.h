#pragma once
// The doubled-bricks booster button. It offers a rewarded video to players from a set level on who have
// watched few videos so far; a watched video doubles every delivery for five minutes, shown as a countdown,
// and the offer then rests until twenty minutes after the watch. Both timers are saved, so a booster keeps
// running across restarts.
#include <string>

#include "scene/Component.h"
#include "scene/Ref.h"

namespace vb {

class Text;

class BtnBricksX2 : public Component {
public:
    static constexpr const char* kTypeName = "BtnBricksX2";
    static constexpr const char* kPlacement = "bricks_x2";
    static constexpr const char* kCoolDownSuffix = "_off";
    static constexpr int kBoosterSeconds = 300;
    static constexpr int kCoolDownSeconds = 1200;  // counted from the watch, not from the booster's end
    static constexpr float kUpdateDelay = 0.5f;    // seconds before the first repeated update
    static constexpr float kUpdateRate = 1.0f;     // seconds between updates, and between looks for a video
    // Remote settings and their defaults: the level, the days since the first start, and the most rewarded
    // videos already watched for which the offer is still made.
    static constexpr const char* kRemoteLevel = "x2_btn_level";
    static constexpr int kDefaultLevel = 24;
    static constexpr const char* kRemoteDay = "x2_btn_day";
    static constexpr int kDefaultDay = 0;
    static constexpr const char* kRemoteRewards = "x2_btn_rewards";
    static constexpr int kDefaultRewards = 3;
    // Rewarded videos watched in total, counted by the ads facade.
    static constexpr const char* kRewardedCountParam = "ad_impr_rewarded";

    Ref<Text> m_txtTimer;
    Ref<Text> m_txtFor5Min;
    std::string m_timerName = "x2_bricks_tm";

    template <typename V>
    void Visit(V& v) {
        v.Field("m_txtTimer", m_txtTimer);
        v.Field("m_txtFor5Min", m_txtFor5Min);
        v.Field("m_timerName", m_timerName);
    }

    // The offer may be made now, or a booster is running (which keeps the button up).
    bool CanShow() const;
    // Everything but a ready video speaks for the offer.
    bool IsOfferDue() const;
    // Shows the button when CanShow(); when only the video is missing (the ad network loads its first
    // one a moment after the start, and the next after each watch), shows it once one is ready.
    void Offer();
    // Also the one place that sets Stats.bricksX2, from the booster timer.
    void Show(bool show);
    // The press handler.
    void onClickMe();
    // The countdown, or the offer, or hiding the button once neither holds.
    void InvokeUpdate();

    bool IsBoosterRunning() const;
    bool IsCoolingDown() const;
    std::string CoolDownTimerName() const { return m_timerName + kCoolDownSuffix; }

    // "mm:ss" of whole seconds, minutes within the hour.
    static std::string FormatTime(float seconds);

    // The first update runs when the button first becomes active.
    void Start() override;

private:
    void StartRepeating();
    void ShowOffer();  // shows the offer and keeps looking whether it still holds
};

}  // namespace vb
