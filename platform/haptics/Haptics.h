#pragma once
// The phone's vibrator: an on/off switch and light, medium and heavy pulses, each with its own length
// and strength. A phone build swaps the backend; the desktop backend records the pulses (tests read the
// record) and writes them to the log at debug level.
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>

#include "scene/World.h"

namespace vb {

enum class HapticKind : uint8_t { Light = 0, Medium = 1, Heavy = 2 };
std::string_view HapticKindName(HapticKind kind);

struct HapticPulse {
    HapticKind kind = HapticKind::Light;
    int durationMs = 0;
    int amplitude = 0;  // 1..255, as phone vibrators take it
    double time = 0;    // game seconds when it was asked for
};

class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    virtual void Vibrate(const HapticPulse& pulse) = 0;
};

class DesktopHaptics : public HapticsBackend {
public:
    static constexpr size_t kMaxRecord = 1024;  // the newest pulses; a long run vibrates a lot

    void Vibrate(const HapticPulse& pulse) override;
    const std::deque<HapticPulse>& Record() const { return m_record; }
    void Clear() { m_record.clear(); }

private:
    std::deque<HapticPulse> m_record;
};

class Haptics : public WorldService {
public:
    // Length and strength of each kind of pulse: short and soft for taps, long and hard for rewards.
    static constexpr int kLightMs = 20, kLightAmplitude = 80;
    static constexpr int kMediumMs = 40, kMediumAmplitude = 160;
    static constexpr int kHeavyMs = 80, kHeavyAmplitude = 255;

    Haptics();  // for the current world, with the desktop backend

    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }

    // One pulse of that kind; nothing while switched off.
    void Pulse(HapticKind kind);
    void Light() { Pulse(HapticKind::Light); }
    void Medium() { Pulse(HapticKind::Medium); }
    void Heavy() { Pulse(HapticKind::Heavy); }

    void SetBackend(std::unique_ptr<HapticsBackend> backend) { m_backend = std::move(backend); }
    // The desktop backend when it is the one in use.
    DesktopHaptics* Desktop() const { return dynamic_cast<DesktopHaptics*>(m_backend.get()); }

private:
    World& m_world;
    std::unique_ptr<HapticsBackend> m_backend;
    bool m_enabled = true;
};

}  // namespace vb
