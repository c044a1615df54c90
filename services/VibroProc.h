#pragma once
// Vibration patterns. A mask is [step period in milliseconds, step, step, ...] where a step is 1 light,
// 2 medium, 3 heavy and anything else a pause; the steps run at the period, `repeats` passes over the
// mask (0: until stopped). One pattern plays at a time; it stops when its object is switched off.
#include <vector>

#include "scene/Component.h"

namespace vb {

class VibroProc : public Component {
public:
    static constexpr const char* kTypeName = "VibroProc";

    std::vector<int> m_mask;
    int m_repeat = 0;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_mask", m_mask);
        v.Field("m_repeat", m_repeat);
    }

    // The pattern player of the running game, or null.
    static VibroProc* Instance();

    // Takes the mask and count; starts them when `isNew` or when nothing plays. Otherwise the running
    // pattern goes on unchanged and the new one waits for the next start.
    void StartVibro(std::vector<int> mask, int repeats, bool isNew);
    void StopVibro();
    bool isVibrate() const { return m_isVibrate; }

    void OnCreated() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    // The pattern sequence: one step of the mask per period, checked once a frame.
    Task Vibrate();
    void Step(int step);

    SequenceHandle m_sequence;
    bool m_isVibrate = false;
};

}  // namespace vb
