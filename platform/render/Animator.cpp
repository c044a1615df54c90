/*
 * Tracks which state plays and for how long: Play and Rebind restart the time, and Update advances
 * it by the frame's game time scaled by speed.
 */
#include "render/Animator.h"

#include "scene/World.h"

namespace vb {

void Animator::OnCreated() {
    m_state = m_defaultState;
}

void Animator::SetFloat(std::string_view name, float value) {
    auto it = m_params.find(name);
    if (it == m_params.end())
        m_params.emplace(std::string(name), value);
    else
        it->second = value;
}

float Animator::GetFloat(std::string_view name) const {
    auto it = m_params.find(name);
    return it == m_params.end() ? 0.0f : it->second;
}

void Animator::Play(std::string_view state) {
    m_state = std::string(state);
    m_stateTime = 0;
    // Raised even when the same state is replayed, which the name alone would not show.
    ++m_restarts;
}

void Animator::Rebind() {
    m_params.clear();
    m_state = m_defaultState;
    m_stateTime = 0;
    ++m_restarts;
}

void Animator::Update() {
    m_stateTime += GetWorld().Time().deltaTime() * m_speed;
}

}  // namespace vb
