#pragma once
// One running game: its scene, clock, scheduler, random source and class-wide services. Creating a World
// makes it the current one; game singletons and services reach the current World, so every new World (as
// every test makes) starts them fresh.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "random/Random.h"
#include "scene/SceneObject.h"
#include "time/Clock.h"
#include "time/Scheduler.h"

namespace vb {

// A piece of the engine that takes part in the frame (physics, navigation, input, rendering).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void OnInput() {}
    virtual void OnFixedStep(float /*dt*/) {}
    virtual void OnUpdate() {}  // after the components' Update
    virtual void OnLateUpdate() {}
    virtual void OnRender() {}
    virtual void OnEndOfFrame() {}
};

// Base of services owned by a World (created on first use, destroyed with the World in reverse order).
class WorldService {
public:
    virtual ~WorldService() = default;
};

struct WorldOptions {
    uint64_t seed = 1;
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    Clock& Time() { return m_clock; }
    const Clock& Time() const { return m_clock; }
    Scheduler& Sequences() { return m_scheduler; }
    Random& Rand() { return m_random; }

    // The invisible root whose children are the scene's top-level objects.
    SceneObject& Root() { return *m_root; }
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Objects built here stay inactive (no hooks run) until moved under an active parent.
    SceneObject& Staging() { return *m_staging; }

    // Destruction happens at the end of the frame; the object is gone from then on.
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    // Destroys everything marked so far (the end-of-frame step; also for tools and tests).
    void FlushDestroyed();

    SceneObject* Find(std::string_view path) const;  // "a/b/c" from the root
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
    template <typename T>
    T* FindObjectOfType() const {
        return m_root->GetComponentInChildren<T>();
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& c : m_root->Children()) c->GetComponentsInChildren(out, includeInactive);
        return out;
    }

    // Class-wide state of the running game, created on first use.
    template <typename T>
    T& Service() {
        if (WorldService* s = SlotOf(m_services, TypeSlot<T>())) return static_cast<T&>(*s);
        auto s = std::make_unique<T>();
        T& ref = *s;
        SlotOf(m_services, TypeSlot<T>()) = s.get();
        m_serviceOrder.push_back(std::move(s));
        return ref;
    }
    template <typename T>
    T* FindService() const {
        const size_t slot = TypeSlot<T>();
        return slot < m_services.size() ? static_cast<T*>(m_services[slot]) : nullptr;
    }
    template <typename T>
    void InstallService(std::unique_ptr<T> s) {
        SlotOf(m_services, TypeSlot<T>()) = s.get();
        m_serviceOrder.push_back(std::move(s));
    }

    // Singletons that are components register themselves here (Game.Instance and the like).
    template <typename T>
    void SetInstance(T* instance) {
        SlotOf(m_instances, TypeSlot<T>()) = instance;
    }
    template <typename T>
    T* GetInstance() const {
        const size_t slot = TypeSlot<T>();
        return slot < m_instances.size() ? static_cast<T*>(m_instances[slot]) : nullptr;
    }
    template <typename T>
    void ClearInstance(const T* instance) {
        const size_t slot = TypeSlot<T>();
        if (slot < m_instances.size() && m_instances[slot] == instance) m_instances[slot] = nullptr;
    }

    // Safe during a frame: a system added now takes part from its next step on.
    void AddSystem(WorldSystem* system) { m_systems.push_back(system); }
    void RemoveSystem(WorldSystem* system);

    // One frame of `dt` seconds of unscaled time.
    void Frame(float dt);

private:
    // Services and singletons are asked for on every step of many components: each type gets a small
    // number of its own, the same in every World, so finding one is an index, not a hash of its name.
    static size_t NextTypeSlot();
    template <typename T>
    static size_t TypeSlot() {
        static const size_t slot = NextTypeSlot();
        return slot;
    }
    template <typename P>
    static P*& SlotOf(std::vector<P*>& slots, size_t slot) {
        if (slot >= slots.size()) slots.resize(slot + 1, nullptr);
        return slots[slot];
    }

    friend class SceneObject;
    friend class Component;
    void Activated(SceneObject& o);
    void Deactivated(SceneObject& o);
    void GoLive(Component& c);
    void LeaveLive(Component& c);
    void UpdateIdleChanged(const Component& c);
    void RunStarts();
    void RunUpdates(bool late);
    void DestroyNow(SceneObject* o);
    void CallDestroyed(SceneObject& o);
    SequenceClock MakeSequenceClock() const;
    template <typename F>
    void EachSystem(F&& f);

    Clock m_clock;
    Scheduler m_scheduler;
    Random m_random;
    std::unique_ptr<SceneObject> m_root;
    std::unique_ptr<SceneObject> m_staging;
    // The components that update, in the order they went live. Whether each is idle is kept beside it, so
    // the walk passes idle ones by without touching them; a component that left leaves a hole, and the list
    // is compacted after its next walk.
    struct UpdateList {
        std::vector<Component*> items;
        std::vector<uint8_t> idle;
        bool holes = false;
    };
    UpdateList m_updaters;
    UpdateList m_lateUpdaters;
    std::vector<std::pair<Component*, std::weak_ptr<const int>>> m_pendingStart;
    std::vector<Ref<SceneObject>> m_destroyObjects;
    std::vector<Ref<Component>> m_destroyComponents;
    std::vector<WorldSystem*> m_systems;
    std::vector<WorldService*> m_services;  // by type slot
    std::vector<std::unique_ptr<WorldService>> m_serviceOrder;
    std::vector<void*> m_instances;  // by type slot
    World* m_previous = nullptr;
    bool m_tearingDown = false;
};

}  // namespace vb
