#pragma once
// The per-object effect runner: a queue of effects stepped once a frame while the object is active.
//
// Effects run in the order they were added. An effect whose `next` flag is false holds back everything
// queued after it until it ends; one whose flag is true lets the runner go on to the following effect in
// the same frame. When an effect ends, the one behind it starts in that same frame. While the object is
// inactive the queue stands still but the game clock does not, so a running effect jumps ahead (or to its
// end) when the object comes back.
//
// The runner owns its effects and dies with its object, taking them along.
#include <concepts>
#include <memory>
#include <utility>
#include <vector>

#include "fx/Effect.h"
#include "scene/Component.h"

namespace vb {

class SceneObject;

class EffectProc : public Component {
public:
    static constexpr const char* kTypeName = "EffectProc";

    EffectProc() { SetUpdateIdle(true); }  // an empty queue is passed by in the frame

    // The runner of `obj`, attached on first use. This is how every caller obtains a runner.
    static EffectProc& GetProc(SceneObject& obj);

    // Appends `fx` to the queue and aims it at this runner's object. The returned pointer is for use right
    // away (to tweak or read the effect); it dangles once the effect ends or is cleared, so keep a
    // Ref<T> to hold on to it. A null `fx` is logged and ignored.
    template <std::derived_from<Effect> T>
    T* AddEffect(std::unique_ptr<T> fx) {
        T* raw = fx.get();
        Append(std::move(fx));
        return raw;
    }
    // Builds the effect in place: GetProc(obj).Add<FxScale>(1.0f, 1.2f, 0.08f).
    template <std::derived_from<Effect> T, typename... Args>
    T* Add(Args&&... args) {
        return AddEffect(std::make_unique<T>(std::forward<Args>(args)...));
    }

    // The last effect of the queue, or null when it is empty.
    Effect* BackEffect() const { return listEffects.empty() ? nullptr : listEffects.back().get(); }
    // Drops every effect at once; none of them runs its end action.
    void ClearEffects();
    bool HasEffects() const { return !listEffects.empty(); }
    // The sum of every queued effect's time left (effects running side by side are summed all the same).
    float TotalTimeToEnd() const;
    const std::vector<std::unique_ptr<Effect>>& Effects() const { return listEffects; }

    // One step of the queue; allocates nothing. The runner calls it every frame.
    void UpdateEffects();
    void Update() override { UpdateEffects(); }

private:
    void Append(std::unique_ptr<Effect> fx);

    std::vector<std::unique_ptr<Effect>> listEffects;
    // While an effect's step runs, a ClearEffects from inside it parks that effect here instead of
    // deleting it under its own feet.
    bool m_stepping = false;
    size_t m_stepIndex = 0;
    unsigned m_clears = 0;
    std::unique_ptr<Effect> m_parked;
};

// Registers the effect runner with the scene-file registry.
void RegisterFxComponents();

}  // namespace vb
