#pragma once
// One call after a delay in real time, for code that has no scene object of its own (the ads bridge, for
// one). The scene holds one TimerCall; its pending calls live on that object and are dropped with it.
#include <functional>

#include "scene/Component.h"

namespace vb {

class TimerCall : public Component {
public:
    static constexpr const char* kTypeName = "TimerCall";

    // Calls `method` once, `waitSeconds` of real time (not affected by the time scale) from now; a wait of 0
    // calls it at the next frame, never inside RunLater. Ignored without a callback, with a negative wait,
    // or when the scene has no TimerCall.
    static void RunLater(std::function<void()> method, float waitSeconds);
    static TimerCall* Instance();

    void OnCreated() override;
    void OnDestroyed() override;
    template <typename V>
    void Visit(V&) {}
};

}  // namespace vb
