#pragma once
// A behaviour or piece of data attached to a SceneObject, with the lifecycle hooks the world calls.
#include <functional>
#include <string>
#include <string_view>

#include "scene/Contact.h"
#include "scene/Ref.h"
#include "time/Coroutine.h"
#include "time/Scheduler.h"

namespace vb {

class SceneObject;
class World;
struct ComponentType;

class Component : public Trackable {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& Object() const { return *m_object; }
    World& GetWorld() const { return *m_world; }
    const ComponentType* Type() const { return m_type; }

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Named delayed and repeating calls in game time; cancelled by name, or all at once.
    void Invoke(std::string name, float delay, std::function<void()> fn);
    void InvokeRepeating(std::string name, float delay, float rate, std::function<void()> fn);
    void CancelInvoke(std::string_view name = {});
    bool IsInvoking(std::string_view name) const;

    // Timed sequences; they stop when this component's object is deactivated or destroyed.
    SequenceHandle StartCoroutine(Task task);
    void StopCoroutine(SequenceHandle handle);
    void StopAllCoroutines();

    // Lifecycle, in the order the world calls it.
    virtual void OnCreated() {}  // once, when the object is first active (references are resolved)
    virtual void OnEnabled() {}  // each time the component becomes active and enabled
    virtual void Start() {}      // once, before the first update after OnCreated
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnContactBegin(const Contact&) {}
    virtual void OnContactStay(const Contact&) {}
    virtual void OnContactEnd(const Contact&) {}
    virtual void OnDisabled() {}
    virtual void OnDestroyed() {}  // only for components that were created

protected:
    // A component with nothing to do in its Update and LateUpdate says so (an effect runner with an empty
    // queue), and the frame passes it by until it has work again; it keeps its place in the update order.
    void SetUpdateIdle(bool idle);

private:
    friend class SceneObject;
    friend class World;

    SceneObject* m_object = nullptr;
    World* m_world =
        nullptr;  // its object's, which never changes: asked for on every step of many components
    const ComponentType* m_type = nullptr;
    bool m_enabled = true;
    bool m_created = false;
    bool m_started = false;
    bool m_live = false;  // inside OnEnabled .. OnDisabled
    bool m_updateIdle = false;
    int m_updateSlot = -1;
    int m_lateUpdateSlot = -1;
};

}  // namespace vb
