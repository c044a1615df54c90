/*
 * Runs callbacks later as coroutines on the TimerCall that registered itself with the current
 * world; a request made while that one is missing or inactive is dropped.
 */
#include "game/TimerCall.h"

#include "scene/World.h"

namespace vb {
namespace {

Task CallAfter(std::function<void()> method, float waitSeconds) {
    co_await WaitRealtime{waitSeconds};
    method();
}

}  // namespace

TimerCall* TimerCall::Instance() {
    World* w = World::CurrentOrNull();
    return w ? w->GetInstance<TimerCall>() : nullptr;
}

void TimerCall::OnCreated() {
    GetWorld().SetInstance<TimerCall>(this);
}
void TimerCall::OnDestroyed() {
    GetWorld().ClearInstance<TimerCall>(this);
}

void TimerCall::RunLater(std::function<void()> method, float waitSeconds) {
    // Written as a negated comparison so that a NaN wait is refused too.
    if (!method || !(waitSeconds >= 0)) return;
    TimerCall* instance = Instance();
    if (!instance || !instance->IsActiveAndEnabled()) return;
    instance->StartCoroutine(CallAfter(std::move(method), waitSeconds));
}

}  // namespace vb
