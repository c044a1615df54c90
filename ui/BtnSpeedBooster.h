#pragma once
// The speed-booster button: for a rewarded video the crew walks at double speed for a few seconds, and the
// HUD's booster panel shows the time left. The component sits on a holder that stays on and shows its
// button while a video is ready, the crew is at work and no booster runs.
#include "scene/Component.h"
#include "scene/Ref.h"

namespace vb {

class GameUI;
class SceneObject;

class BtnSpeedBooster : public Component {
public:
    static constexpr const char* kTypeName = "BtnSpeedBooster";
    static constexpr const char* kPlacement = "speed_boost";
    static constexpr float kCheckDelay = 0.5f;  // seconds after the start
    static constexpr float kCheckRate = 1.0f;   // seconds between looks at the offer

    Ref<GameUI> m_gameUI;  // its booster panel shows the booster
    Ref<SceneObject> m_button;
    float m_seconds = 3.0f;  // booster per video; the crew holds at most 3 s however much is added

    template <typename V>
    void Visit(V& v) {
        v.Field("m_gameUI", m_gameUI);
        v.Field("m_button", m_button);
        v.Field("m_seconds", m_seconds);
    }

    // A video is ready and the crew is at work with no booster running.
    bool CanShow() const;
    // The press handler (by-name message "onClickMe").
    void onClickMe();

    void Start() override;

private:
    void CheckOffer();
    void Reward();
};

}  // namespace vb
