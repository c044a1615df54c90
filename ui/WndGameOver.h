#pragma once
// The game-over window: the result counting up, the best result, and for a few seconds the offer to
// continue with a rewarded video (while one is ready), then the restart button. A no-thanks button
// turns up shortly after the window opens.
#include "scene/Ref.h"
#include "ui/Text.h"
#include "ui/Window.h"

namespace vb {

class SceneObject;

class WndGameOver : public Window {
public:
    static constexpr const char* kTypeName = "WndGameOver";
    static constexpr float kScoreCountTime = 0.4f;  // s for the result to count up from 0
    static constexpr float kNoThanksDelay = 1.4f;   // s after opening
    static constexpr float kContinueTime = 6.5f;    // s on the continue countdown; it reads 6 first
    static constexpr const char* kNoThanksCall = "ShowNoThanks";

    Ref<SceneObject> m_restart;
    Ref<SceneObject> m_continue;
    Ref<SceneObject> m_noThanks;
    Ref<Text> m_txtTimer;
    Ref<Text> m_txtScores;  // its object carries the effect runner that counts the result up
    Ref<Text> m_txtBest;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_restart", m_restart);
        v.Field("m_continue", m_continue);
        v.Field("m_noThanks", m_noThanks);
        v.Field("m_txtTimer", m_txtTimer);
        v.Field("m_txtScores", m_txtScores);
        v.Field("m_txtBest", m_txtBest);
    }

    // `percentComplete` is not shown.
    void Show(bool canContinue, int scores, float percentComplete);
    using Window::Show;

    void onClickContinueCancel();
    // Ends the continue offer: the restart button replaces the continue button.
    void DisableContinue();
    void CancelContinueInt() { DisableContinue(); }
    void ShowNoThanks();

    // Seconds left on the continue countdown; 0 or below: no countdown.
    float TimeShow() const { return m_timeShow; }

    void Update() override;

private:
    float m_timeShow = 0;
};

}  // namespace vb
