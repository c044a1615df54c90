#pragma once
// The rating window: the player taps one of the stars, then confirms. Five stars send the player to the
// store page; every rating and every close is reported. The window is offered once per installation.
#include "scene/Ref.h"
#include "ui/Button.h"
#include "ui/Window.h"

namespace vb {

class SceneObject;

class WndRateUS : public Window {
public:
    static constexpr const char* kTypeName = "WndRateUS";
    static constexpr const char* kShowedKey = "rateus_is_showed";
    // The level from which the window may open by itself, unless the remote settings say otherwise.
    static constexpr const char* kRateLevelRemote = "inapp_rate_level_android";
    static constexpr int kRateLevelDefault = 99;
    static constexpr float kDimmedStarAlpha = 0.36f;
    static constexpr int kStoreStars = 5;  // only a full rating goes on to the store page

    Ref<SceneObject> m_stars;  // one child per star, in order, each with an image
    Ref<SceneObject> m_core;
    Ref<Button> m_btnRateUs;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_stars", m_stars);
        v.Field("m_core", m_core);
        v.Field("m_btnRateUs", m_btnRateUs);
    }

    // Never after the window was shown once; forced, at any level; else from the remote level on.
    bool CanShow(bool force) const;

    // A star was tapped; `num` is its number, 1 for the first.
    void onClickRate(int num);
    void onClickRateUS();
    void onClickClose();
    // Hides the window without an event.
    void CloseMe() { Hide(); }

    int StarsRate() const { return m_starsRate; }

protected:
    void onShowWnd() override;

private:
    int m_starsRate = 0;
};

}  // namespace vb
