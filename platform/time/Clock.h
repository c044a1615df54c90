#pragma once
// The game clock of one running game: scaled game time, unscaled time, real time, time scale.
#include <cstdint>
#include <functional>

namespace vb {

class Clock {
public:
    // Advances by one frame of `unscaledDt` seconds.
    void BeginFrame(float unscaledDt);

    float time() const { return static_cast<float>(m_time); }  // scaled game seconds since start
    double timeDouble() const { return m_time; }
    float deltaTime() const { return m_deltaTime; }  // scaled seconds of this frame
    float unscaledTime() const { return static_cast<float>(m_unscaledTime); }
    double unscaledTimeDouble() const { return m_unscaledTime; }
    float unscaledDeltaTime() const { return m_unscaledDeltaTime; }
    // Seconds of real time since the game started. Driven by the frames (so a headless run is
    // deterministic) unless the platform installs a wall-clock source.
    double realtimeSinceStartup() const;
    uint64_t frameCount() const { return m_frame; }

    float timeScale() const { return m_timeScale; }
    void setTimeScale(float scale) { m_timeScale = scale < 0 ? 0 : scale; }

    // Physics runs on fixed steps of this length (seconds of game time).
    float fixedDeltaTime() const { return m_fixedDeltaTime; }
    void setFixedDeltaTime(float dt) { m_fixedDeltaTime = dt; }
    // How many fixed steps the frame owes; consumes them from the accumulator.
    int TakeFixedSteps();

    void SetRealtimeSource(std::function<double()> source) { m_realtimeSource = std::move(source); }

private:
    double m_time = 0;
    double m_unscaledTime = 0;
    float m_deltaTime = 0;
    float m_unscaledDeltaTime = 0;
    float m_timeScale = 1;
    float m_fixedDeltaTime = 0.02f;
    double m_fixedAccumulator = 0;
    uint64_t m_frame = 0;
    std::function<double()> m_realtimeSource;
};

}  // namespace vb
