#pragma once
// The animation player as the game sees it: named float parameters the game sets ("speed_f"), a state
// played by name, and Rebind() that starts over from the first frame. It keeps time but draws nothing;
// a drawing backend reads StateName()/StateTime() to pose the model or widget.
#include <map>
#include <string>
#include <string_view>

#include "scene/Component.h"

namespace vb {

class Animator : public Component {
public:
    static constexpr const char* kTypeName = "Animator";

    void SetFloat(std::string_view name, float value);
    // An unset parameter reads 0.
    float GetFloat(std::string_view name) const;
    // Starts the named state from its first frame.
    void Play(std::string_view state);
    // Back to the default state at its first frame, parameters cleared.
    void Rebind();

    const std::string& StateName() const { return m_state; }
    float StateTime() const { return m_stateTime; }  // seconds of game time in the state
    int RestartCount() const { return m_restarts; }  // how often Play or Rebind started over
    float Speed() const { return m_speed; }
    void SetSpeed(float s) { m_speed = s; }

    void OnCreated() override;
    void Update() override;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_defaultState", m_defaultState);
        v.Field("m_speed", m_speed);
    }

private:
    std::string m_defaultState;
    float m_speed = 1.0f;
    std::map<std::string, float, std::less<>> m_params;
    std::string m_state;
    float m_stateTime = 0;
    int m_restarts = 0;
};

}  // namespace vb
