/*
 * Keeps the transforms, activation and components of the scene tree consistent. Local position,
 * rotation and scale are what is stored; world values are worked out through the parents, and the
 * two matrices are cached against a pose stamp that a change pushes down the subtree. Tree changes
 * are stamped the other way, up to the root. Activation flows from parent to child and reaches the
 * component hooks through the world; hooks may change the tree, so loops around them go by index.
 */
#include "scene/SceneObject.h"

#include <algorithm>
#include <atomic>
#include <glm/gtc/matrix_transform.hpp>

#include "log/Log.h"
#include "scene/World.h"

namespace vb {

namespace {
// Stamps handed out start at 1, so a matrix cache, whose own stamp begins at 0, is filled on its
// first read.
std::atomic<uint64_t> g_poseClock{0};
std::atomic<uint64_t> g_treeClock{0};
}  // namespace

void SceneObject::PoseChanged() {
    StampPose(g_poseClock.fetch_add(1, std::memory_order_relaxed) + 1);
}

void SceneObject::StampPose(uint64_t stamp) {
    m_poseStamp = stamp;
    for (auto& c : m_children) c->StampPose(stamp);
}

void SceneObject::MarkTreeChanged() {
    const uint64_t stamp = g_treeClock.fetch_add(1, std::memory_order_relaxed) + 1;
    for (SceneObject* o = this; o; o = o->m_parent) o->m_treeSerial = stamp;
}

SceneObject::SceneObject(World& world, std::string name) : m_world(&world), m_name(std::move(name)) {
    PoseChanged();
}

SceneObject::~SceneObject() = default;

std::string SceneObject::Path() const {
    // Stops one level below the root, whose name is left out, so "streets/street_03" has no
    // leading slash.
    if (!m_parent || !m_parent->m_parent) return m_name;
    return m_parent->Path() + "/" + m_name;
}

void SceneObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    MarkTreeChanged();
    UpdateActiveInHierarchy(m_parent ? m_parent->m_activeInHierarchy : false);
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && m_activeSelf;
    // Descendants depend on this result and their own flags, so an unchanged result ends the walk:
    // switching on a child of an inactive parent runs no hooks.
    if (now == m_activeInHierarchy) return;
    m_activeInHierarchy = now;
    if (now)
        m_world->Activated(*this);
    else
        m_world->Deactivated(*this);
    // Hooks may add or remove children, so the list is re-read on every step.
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->UpdateActiveInHierarchy(m_activeInHierarchy);
}

Mat4 SceneObject::ParentToWorld() const {
    return m_parent ? m_parent->LocalToWorld() : Mat4(1.0f);
}

Mat4 SceneObject::LocalToWorld() const {
    const uint64_t stamp = PoseStamp();
    if (stamp == m_localToWorldStamp) return m_localToWorld;
    Mat4 m = glm::translate(Mat4(1.0f), m_localPosition) * glm::mat4_cast(m_localRotation);
    m = glm::scale(m, m_localScale);
    m_localToWorld = m_parent ? m_parent->LocalToWorld() * m : m;
    m_localToWorldStamp = stamp;
    return m_localToWorld;
}

Mat4 SceneObject::WorldToLocal() const {
    const uint64_t stamp = PoseStamp();
    if (stamp != m_worldToLocalStamp) {
        m_worldToLocal = glm::inverse(LocalToWorld());
        m_worldToLocalStamp = stamp;
    }
    return m_worldToLocal;
}

Vec3 SceneObject::Position() const {
    if (!m_parent) return m_localPosition;
    // With a parent at (10, 0, 0), scale 2 and no rotation, local (1, 0, 0) gives (12, 0, 0);
    // SetPosition goes back the same way, (12 - 10) / 2 = 1.
    return Vec3(m_parent->LocalToWorld() * Vec4(m_localPosition, 1.0f));
}

Quat SceneObject::Rotation() const {
    return m_parent ? m_parent->Rotation() * m_localRotation : m_localRotation;
}

Vec3 SceneObject::LossyScale() const {
    // Scales multiply per axis and rotations are left out, so under a rotated, unevenly scaled
    // parent this only approximates the stretch in LocalToWorld.
    return m_parent ? m_parent->LossyScale() * m_localScale : m_localScale;
}

void SceneObject::SetPosition(const Vec3& world) {
    SetLocalPosition(m_parent ? Vec3(m_parent->WorldToLocal() * Vec4(world, 1.0f)) : world);
}

void SceneObject::SetRotation(const Quat& world) {
    // World rotation is parent times local, so the parent's inverse goes on the left; normalizing
    // keeps rounding errors from building up.
    SetLocalRotation(m_parent ? glm::normalize(glm::inverse(m_parent->Rotation()) * world) : world);
}

Vec3 SceneObject::TransformPoint(const Vec3& local) const {
    return Vec3(LocalToWorld() * Vec4(local, 1.0f));
}

Vec3 SceneObject::InverseTransformPoint(const Vec3& world) const {
    return Vec3(WorldToLocal() * Vec4(world, 1.0f));
}

void SceneObject::LookAt(const Vec3& worldTarget, const Vec3& up) {
    SetRotation(LookRotation(worldTarget - Position(), up));
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
    if (!parent) parent = &m_world->Root();
    if (parent == m_parent) return;
    // IsChildOf starts at the parent and never counts the object itself, hence the separate test.
    if (parent == this || parent->IsChildOf(this)) {
        LogError("scene", "cannot move '{}' under its own descendant '{}'", Path(), parent->Path());
        return;
    }
    // The world pose has to be read before the parent changes. Only position and rotation are
    // kept; the local scale stays, so the world scale may differ after the move.
    const Vec3 pos = Position();
    const Quat rot = Rotation();
    if (!m_parent) {
        LogError("scene", "the scene root cannot be moved");
        return;
    }
    auto& siblings = m_parent->m_children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
    // Holding the owning pointer here keeps the object alive while it is in neither list of
    // children.
    std::unique_ptr<SceneObject> self = std::move(*it);
    siblings.erase(it);
    // The old ancestors are stamped while m_parent still leads to them; the second call below
    // stamps the new ones.
    m_parent->MarkTreeChanged();
    m_parent = parent;
    PoseChanged();
    parent->m_children.push_back(std::move(self));
    MarkTreeChanged();
    if (keepWorldPose) {
        SetPosition(pos);
        SetRotation(rot);
    }
    UpdateActiveInHierarchy(parent->m_activeInHierarchy);
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty() && cur) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const SceneObject* next = nullptr;
        // Only the first match on each level is followed: "a/b" gives null when the first "a" has
        // no "b", even if a second "a" has one. An empty path gives this object itself.
        for (auto& c : cur->m_children) {
            if (c->m_name == name && !c->m_destroyPending) {
                next = c.get();
                break;
            }
        }
        cur = next;
    }
    return const_cast<SceneObject*>(cur);
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
    for (const SceneObject* p = m_parent; p; p = p->m_parent)
        if (p == ancestor) return true;
    return false;
}

Component& SceneObject::AddComponent(const ComponentType& type) {
    auto c = type.create();
    Component& ref = *c;
    Attach(std::move(c), type);
    return ref;
}

void SceneObject::Attach(std::unique_ptr<Component> c, const ComponentType& type) {
    c->m_object = this;
    c->m_world = m_world;
    c->m_type = &type;
    Component* raw = c.get();
    m_components.push_back(std::move(c));
    MarkTreeChanged();
    // The component is already in the list, so its hooks can find it through the object. On an
    // inactive object, OnCreated waits until World::Activated.
    if (m_activeInHierarchy) {
        raw->m_created = true;
        raw->OnCreated();
        if (raw->m_enabled && m_activeInHierarchy && !raw->m_live) m_world->GoLive(*raw);
    }
}

void SceneObject::SendMessage(std::string_view name) {
    // The size is read on every step because a handler may add components; those added get the
    // message too.
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component& c = *m_components[i];
        if (!c.m_type) continue;
        auto it = c.m_type->messages.find(name);
        if (it != c.m_type->messages.end()) it->second(c);
    }
}

void SceneObject::SendMessage(std::string_view name, int arg) {
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component& c = *m_components[i];
        if (!c.m_type) continue;
        auto it = c.m_type->intMessages.find(name);
        if (it != c.m_type->intMessages.end()) it->second(c, arg);
    }
}

}  // namespace vb
