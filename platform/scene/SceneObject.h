#pragma once
// A node of the scene: name, tag, layer, active flag, transform, children and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "math/Math.h"
#include "scene/Component.h"
#include "scene/ComponentType.h"
#include "scene/Ref.h"

namespace vb {

class World;

class SceneObject : public Trackable {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    World& GetWorld() const { return *m_world; }
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int Layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }
    // Path from the scene root, "streets/street_03/cr_12".
    std::string Path() const;

    // Activation: the own flag, and whether this object and all its parents are active.
    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);
    bool IsDestroyed() const { return m_destroyPending; }

    // Rises whenever what lies in this object's subtree may have changed: an object made, destroyed, moved
    // to another parent or switched on or off, a component added, removed, enabled or disabled, or a
    // component's own say (MarkTreeChanged). Equal stamps mean an unchanged tree, so a walk over it (the
    // interface layout) can keep what it found. Poses are not part of it (see PoseStamp).
    uint64_t TreeStamp() const { return m_treeSerial; }
    // Raises the stamp of this object and of every parent.
    void MarkTreeChanged();

    // Transform. Local values are relative to the parent; the others are world values.
    const Vec3& LocalPosition() const { return m_localPosition; }
    const Quat& LocalRotation() const { return m_localRotation; }
    const Vec3& LocalScale() const { return m_localScale; }
    void SetLocalPosition(const Vec3& p) {
        if (p != m_localPosition) PoseChanged();
        m_localPosition = p;
    }
    void SetLocalRotation(const Quat& q) {
        if (q != m_localRotation) PoseChanged();
        m_localRotation = q;
    }
    void SetLocalScale(const Vec3& s) {
        if (s != m_localScale) PoseChanged();
        m_localScale = s;
    }
    // Rises whenever the world pose may have changed (a new local value here or on a parent, a new
    // parent); equal stamps mean the same world pose, so a cached pose can be kept.
    uint64_t PoseStamp() const { return m_poseStamp; }
    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& world);
    void SetRotation(const Quat& world);
    Vec3 Forward() const { return Rotation() * kVec3Forward; }
    Vec3 Right() const { return Rotation() * kVec3Right; }
    Vec3 Up() const { return Rotation() * kVec3Up; }
    Mat4 LocalToWorld() const;
    // The inverse of LocalToWorld, kept like it: children are placed in world values (every walker, every
    // step) under parents that stand still.
    Mat4 WorldToLocal() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
    void LookAt(const Vec3& worldTarget, const Vec3& up = kVec3Up);

    // Hierarchy. Children are in hierarchy order.
    SceneObject* Parent() const { return m_parent; }
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return m_children; }
    size_t ChildCount() const { return m_children.size(); }
    SceneObject* Child(size_t i) const { return m_children[i].get(); }
    // Moves this object under `parent` (the scene root for null), keeping the world pose when asked.
    void SetParent(SceneObject* parent, bool keepWorldPose = true);
    // A direct child by name, or a descendant by a "a/b/c" path.
    SceneObject* FindChild(std::string_view nameOrPath) const;
    bool IsChildOf(const SceneObject* ancestor) const;

    // Components.
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c), TypeOf<T>());
        return ref;
    }
    Component& AddComponent(const ComponentType& type);
    template <typename T>
    T* GetComponent() const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // This object and its descendants in hierarchy order (depth first); inactive ones only when asked.
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return;
        GetComponents(out);
        for (auto& ch : m_children) ch->GetComponentsInChildren(out, includeInactive);
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (auto& ch : m_children)
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->m_parent)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    // Calls the handler of that name on every component that has one; no receiver is required.
    void SendMessage(std::string_view name);
    // The same for the handlers that take a whole number.
    void SendMessage(std::string_view name, int arg);

private:
    friend class World;
    friend class SceneFileAccess;
    void Attach(std::unique_ptr<Component> c, const ComponentType& type);
    void UpdateActiveInHierarchy(bool parentActive);
    Mat4 ParentToWorld() const;
    void PoseChanged();
    void StampPose(uint64_t stamp);

    World* m_world;
    std::string m_name;
    std::string m_tag;
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_destroyPending = false;
    Vec3 m_localPosition{0};
    Quat m_localRotation = kQuatIdentity;
    Vec3 m_localScale{1};
    // The newest pose change of this object or a parent, from one clock for all objects (so a new
    // parent's stamp is newer too). A change stamps the whole subtree at once: stamps are read far more
    // often (every collider on every physics step) than objects move, and a read is then one field.
    uint64_t m_poseStamp;
    uint64_t m_treeSerial = 0;
    // LocalToWorld as of the pose stamp it was worked out at: most objects stand still, and asking a
    // moving one's parents again costs no more than a comparison.
    mutable Mat4 m_localToWorld{1.0f};
    mutable uint64_t m_localToWorldStamp = 0;
    mutable Mat4 m_worldToLocal{1.0f};
    mutable uint64_t m_worldToLocalStamp = 0;
    SceneObject* m_parent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace vb
