/*
 * Runs the game: it owns the object tree, lists the components to update and drives the frame in a
 * fixed order. A component passes through GoLive, which lists it for updates and for its Start,
 * and LeaveLive, which takes it out again; RunStarts and RunUpdates work through those lists.
 * Destroy only marks, and FlushDestroyed does the work at the end of the frame. Hooks can change
 * almost all of this while a loop runs, so lists are walked by index, leavers become null holes,
 * and holes are closed only after the walk.
 */
#include "scene/World.h"

#include <algorithm>
#include <atomic>

#include "log/Log.h"

namespace vb {
namespace {
// One current world per thread; a world made while another is current remembers it and puts it
// back when destroyed.
thread_local World* g_current = nullptr;
}

World::World(WorldOptions options) : m_random(options.seed) {
    m_root = std::make_unique<SceneObject>(*this, "");
    // Set directly, because the root has no parent and UpdateActiveInHierarchy would need an
    // active one. From here activity spreads to the objects below.
    m_root->m_activeInHierarchy = true;
    m_staging = std::make_unique<SceneObject>(*this, "(staging)");
    // Objects under the staging node are inactive in the hierarchy, so their components get no
    // OnCreated or OnEnabled until they are moved under an active parent.
    m_staging->m_activeSelf = false;
    m_previous = g_current;
    g_current = this;
    Scheduler::SetClock(MakeSequenceClock());
}

World::~World() {
    m_tearingDown = true;
    // Everything is switched off and destroyed while the services still exist; then the services go,
    // newest first.
    for (auto* top : {m_root.get(), m_staging.get()}) {
        // Hooks may create or remove objects while this runs, so the list is asked again on each
        // round.
        while (!top->m_children.empty()) {
            SceneObject* o = top->m_children.back().get();
            o->SetActive(false);
            DestroyNow(o);
        }
    }
    m_instances.clear();
    while (!m_serviceOrder.empty()) m_serviceOrder.pop_back();
    m_services.clear();
    // A world that is no longer the current one leaves the pointer alone.
    if (g_current == this) g_current = m_previous;
}

World& World::Current() {
    if (!g_current) {
        LogError("scene", "no running game: World::Current() called outside a game");
        std::abort();
    }
    return *g_current;
}

World* World::CurrentOrNull() {
    return g_current;
}

size_t World::NextTypeSlot() {
    // One counter for all worlds, so a slot number is handed out only once in the process.
    static std::atomic<size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    if (!parent) parent = m_root.get();
    auto o = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& ref = *o;
    o->m_parent = parent;
    parent->m_children.push_back(std::move(o));
    ref.MarkTreeChanged();
    // A new object starts as inactive in the hierarchy, so under an active parent this call is
    // what switches it on.
    ref.UpdateActiveInHierarchy(parent->m_activeInHierarchy);
    return ref;
}

void World::Destroy(SceneObject* object) {
    if (!object || object == m_root.get() || object->m_destroyPending) return;
    // The flag makes a second Destroy of the same object do nothing and hides it from FindChild at
    // once; it stays active and in the tree until the flush.
    object->m_destroyPending = true;
    object->MarkTreeChanged();
    m_destroyObjects.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (component) m_destroyComponents.emplace_back(component);
}

void World::FlushDestroyed() {
    // The list is taken over first, so a Destroy called from a hook below goes into a fresh list
    // and waits for the next component flush instead of changing the one being walked.
    auto components = std::move(m_destroyComponents);
    m_destroyComponents.clear();
    for (auto& ref : components) {
        Component* c = ref.get();
        // A component queued twice, or already gone with its object, reads as null here.
        if (!c) continue;
        SceneObject& o = c->Object();
        // Hooks and scheduler clean-up come before the erase, which frees the component; c must
        // not be used after it.
        if (c->m_live) LeaveLive(*c);
        m_scheduler.StopAll(c);
        m_scheduler.CancelInvoke(c);
        if (c->m_created) c->OnDestroyed();
        std::erase_if(o.m_components, [c](auto& p) { return p.get() == c; });
        o.MarkTreeChanged();
    }
    auto objects = std::move(m_destroyObjects);
    m_destroyObjects.clear();
    for (auto& ref : objects)
        if (SceneObject* o = ref.get()) DestroyNow(o);
}

void World::CallDestroyed(SceneObject& o) {
    // Descendants hear OnDestroyed before their parents, and the whole subtree is still allocated
    // while the hooks run.
    for (size_t i = 0; i < o.m_children.size(); ++i) CallDestroyed(*o.m_children[i]);
    for (auto& c : o.m_components) {
        m_scheduler.StopAll(c.get());
        m_scheduler.CancelInvoke(c.get());
        if (c->m_created) {
            // Cleared before the call so that OnDestroyed cannot run twice for one component.
            c->m_created = false;
            c->OnDestroyed();
        }
    }
}

void World::DestroyNow(SceneObject* o) {
    o->m_destroyPending = true;
    // Switch the subtree off first, so disabled hooks run (colliders end their contacts there).
    if (o->m_activeInHierarchy) {
        o->m_activeSelf = false;
        o->UpdateActiveInHierarchy(false);
    }
    CallDestroyed(*o);
    SceneObject* parent = o->m_parent;
    auto& siblings = parent->m_children;
    // Looked up only now, because the hooks above may have changed the parent's list.
    auto it = std::find_if(siblings.begin(), siblings.end(), [o](auto& c) { return c.get() == o; });
    if (it != siblings.end()) {
        // Taken out of the list before it is freed at the end of this block, so the parent never
        // lists a half-destroyed child.
        std::unique_ptr<SceneObject> dying = std::move(*it);
        siblings.erase(it);
        parent->MarkTreeChanged();
    }
}

SceneObject* World::Find(std::string_view path) const {
    return m_root->FindChild(path);
}

namespace {
SceneObject* FindTag(const SceneObject& o, std::string_view tag) {
    for (auto& c : o.Children()) {
        // An inactive object hides its whole subtree. A match counts before its own descendants
        // and before later siblings, and the starting object itself is not tested.
        if (!c->ActiveInHierarchy()) continue;
        if (c->CompareTag(tag)) return c.get();
        if (SceneObject* f = FindTag(*c, tag)) return f;
    }
    return nullptr;
}
void FindTags(const SceneObject& o, std::string_view tag, std::vector<SceneObject*>& out) {
    for (auto& c : o.Children()) {
        if (!c->ActiveInHierarchy()) continue;
        if (c->CompareTag(tag)) out.push_back(c.get());
        FindTags(*c, tag, out);
    }
}
}  // namespace

SceneObject* World::FindWithTag(std::string_view tag) const {
    return FindTag(*m_root, tag);
}

std::vector<SceneObject*> World::FindObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    FindTags(*m_root, tag, out);
    return out;
}

// Systems may come and go during a frame: removal leaves a hole that the end of the frame closes.
void World::RemoveSystem(WorldSystem* system) {
    std::replace(m_systems.begin(), m_systems.end(), system, static_cast<WorldSystem*>(nullptr));
}

template <typename F>
void World::EachSystem(F&& f) {
    // Holes are skipped, and a system added during the loop is still reached, since the size is
    // read on each step.
    for (size_t i = 0; i < m_systems.size(); ++i)
        if (WorldSystem* s = m_systems[i]) f(*s);
}

void World::Activated(SceneObject& o) {
    // A hook may switch the object off again; the loop then stops, and the components left over
    // are handled at the next activation.
    for (size_t i = 0; i < o.m_components.size() && o.m_activeInHierarchy; ++i) {
        Component& c = *o.m_components[i];
        if (!c.m_created) {
            c.m_created = true;
            c.OnCreated();
        }
        if (c.m_enabled && !c.m_live && o.m_activeInHierarchy) GoLive(c);
    }
}

void World::Deactivated(SceneObject& o) {
    for (size_t i = 0; i < o.m_components.size(); ++i) {
        Component& c = *o.m_components[i];
        if (c.m_live) LeaveLive(c);
        // Sequences stop for components that are not live too. Named calls are not cancelled here,
        // only on destruction.
        m_scheduler.StopAll(&c);
    }
}

void World::GoLive(Component& c) {
    // The flag, the slots and the start entry are set before OnEnabled, so a hook that disables
    // the component or calls SetUpdateIdle finds them in place.
    c.m_live = true;
    if (c.m_type && c.m_type->hasUpdate) {
        c.m_updateSlot = static_cast<int>(m_updaters.items.size());
        m_updaters.items.push_back(&c);
        m_updaters.idle.push_back(c.m_updateIdle);
    }
    if (c.m_type && c.m_type->hasLateUpdate) {
        c.m_lateUpdateSlot = static_cast<int>(m_lateUpdaters.items.size());
        m_lateUpdaters.items.push_back(&c);
        m_lateUpdaters.idle.push_back(c.m_updateIdle);
    }
    if (!c.m_started) m_pendingStart.emplace_back(&c, c.LifeToken());
    c.OnEnabled();
}

void World::LeaveLive(Component& c) {
    c.m_live = false;
    if (c.m_updateSlot >= 0) {
        // A null keeps the other slots valid while RunUpdates may be walking the list; erasing
        // here would shift them.
        m_updaters.items[c.m_updateSlot] = nullptr;
        m_updaters.holes = true;
    }
    if (c.m_lateUpdateSlot >= 0) {
        m_lateUpdaters.items[c.m_lateUpdateSlot] = nullptr;
        m_lateUpdaters.holes = true;
    }
    // Forgotten before OnDisabled, because after compaction the old number may belong to another
    // component, whose idle flag a SetUpdateIdle would then overwrite.
    c.m_updateSlot = c.m_lateUpdateSlot = -1;
    c.OnDisabled();
}

void World::RunStarts() {
    // Starts may activate more objects; those start in the same pass.
    for (size_t i = 0; i < m_pendingStart.size(); ++i) {
        // Copied, not referenced, since Start may add entries and move the vector's storage. The
        // life token is checked before the pointer is touched, and m_started stops a second Start
        // when a component is listed twice.
        auto [c, life] = m_pendingStart[i];
        if (life.expired() || c->m_started || !c->m_live) continue;
        c->m_started = true;
        c->Start();
    }
    // Components that left before starting are listed again when they next go live.
    std::erase_if(m_pendingStart,
                  [](auto& p) { return p.second.expired() || p.first->m_started || !p.first->m_live; });
}

void World::UpdateIdleChanged(const Component& c) {
    if (c.m_updateSlot >= 0) m_updaters.idle[c.m_updateSlot] = c.m_updateIdle;
    if (c.m_lateUpdateSlot >= 0) m_lateUpdaters.idle[c.m_lateUpdateSlot] = c.m_updateIdle;
}

void World::RunUpdates(bool late) {
    UpdateList& list = late ? m_lateUpdaters : m_updaters;
    // Components that go live during the loop are appended and wait for their Start (next frame).
    for (size_t i = 0; i < list.items.size(); ++i) {
        if (list.idle[i]) continue;
        Component* c = list.items[i];
        if (!c || !c->m_started) continue;
        if (late)
            c->LateUpdate();
        else
            c->Update();
    }
    // Compaction waits until the loop is over, when no hook is running. For [A, null, C], A stays
    // at 0, C moves from 2 to 1 along with its idle flag and stored slot, and the size becomes 2.
    if (!list.holes) return;
    list.holes = false;
    // Compact holes left by components that left the list.
    size_t out = 0;
    for (size_t i = 0; i < list.items.size(); ++i) {
        Component* c = list.items[i];
        if (!c) continue;
        list.items[out] = c;
        list.idle[out] = list.idle[i];
        (late ? c->m_lateUpdateSlot : c->m_updateSlot) = static_cast<int>(out);
        ++out;
    }
    list.items.resize(out);
    list.idle.resize(out);
}

SequenceClock World::MakeSequenceClock() const {
    return {m_clock.timeDouble(), m_clock.realtimeSinceStartup(), m_clock.frameCount()};
}

// The frame, in order. Everything runs on this thread.
void World::Frame(float dt) {
    m_clock.BeginFrame(dt);
    // Set again after BeginFrame, so code run in this frame does not see the last frame's time.
    Scheduler::SetClock(MakeSequenceClock());
    // 1. Input events of the platform.
    EachSystem([](WorldSystem& s) { s.OnInput(); });
    // 2. Fixed physics steps; contacts are dispatched after each step.
    for (int steps = m_clock.TakeFixedSteps(); steps > 0; --steps)
        EachSystem([this](WorldSystem& s) { s.OnFixedStep(m_clock.fixedDeltaTime()); });
    // 3. Start of components that went live, then Update, then the systems that follow it (navigation).
    RunStarts();
    RunUpdates(false);
    EachSystem([](WorldSystem& s) { s.OnUpdate(); });
    // 4. Timed sequences waiting for the next frame or for a time.
    m_scheduler.ResumeTimed(MakeSequenceClock());
    // 5. Named delayed and repeating calls.
    m_scheduler.RunInvokes(MakeSequenceClock());
    // 6. Late update.
    RunUpdates(true);
    EachSystem([](WorldSystem& s) { s.OnLateUpdate(); });
    // 7. Render.
    EachSystem([](WorldSystem& s) { s.OnRender(); });
    // 8. Sequences waiting for the end of the frame.
    m_scheduler.ResumeEndOfFrame(MakeSequenceClock());
    EachSystem([](WorldSystem& s) { s.OnEndOfFrame(); });
    // The holes left by RemoveSystem are closed here because no loop over the systems is running.
    std::erase(m_systems, nullptr);
    // 9. Destruction of what was marked during the frame.
    FlushDestroyed();
}

}  // namespace vb
