/*
 * Switches a component on and off and passes its delayed calls and coroutines to the world's
 * scheduler with the component as owner, so they can be stopped together. SetEnabled stores the
 * flag first and runs hooks only on an object that is active in the hierarchy; otherwise the world
 * catches up when the object is activated.
 */
#include "scene/Component.h"

#include "scene/SceneObject.h"
#include "scene/World.h"

namespace vb {

void Component::SetUpdateIdle(bool idle) {
    if (m_updateIdle == idle) return;
    m_updateIdle = idle;
    if (m_world) m_world->UpdateIdleChanged(*this);
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    if (m_object) m_object->MarkTreeChanged();
    if (!m_object || !m_object->ActiveInHierarchy()) return;
    World& w = GetWorld();
    if (enabled && !m_live) {
        if (!m_created) {
            m_created = true;
            OnCreated();
        }
        // OnCreated may have disabled this component, or brought it live already by toggling it,
        // so both flags are read again; going live twice would list it twice for updates.
        if (m_enabled && !m_live) w.GoLive(*this);
    } else if (!enabled && m_live) {
        w.LeaveLive(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return m_enabled && m_object && m_object->ActiveInHierarchy();
}

void Component::Invoke(std::string name, float delay, std::function<void()> fn) {
    // The -1.0 goes where InvokeRepeating passes its rate.
    GetWorld().Sequences().Invoke(this, std::move(name), delay, -1.0, std::move(fn));
}

void Component::InvokeRepeating(std::string name, float delay, float rate, std::function<void()> fn) {
    GetWorld().Sequences().Invoke(this, std::move(name), delay, rate, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) {
    GetWorld().Sequences().CancelInvoke(this, name);
}

bool Component::IsInvoking(std::string_view name) const {
    return GetWorld().Sequences().IsInvoking(this, name);
}

SequenceHandle Component::StartCoroutine(Task task) {
    // Like the engine it stands in for, an inactive object cannot start sequences.
    if (!m_object || !m_object->ActiveInHierarchy()) return {};
    return GetWorld().Sequences().Start(this, std::move(task));
}

void Component::StopCoroutine(SequenceHandle handle) {
    GetWorld().Sequences().Stop(handle);
}

void Component::StopAllCoroutines() {
    GetWorld().Sequences().StopAll(this);
}

}  // namespace vb
