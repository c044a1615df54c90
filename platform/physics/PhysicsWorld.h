#pragma once
// The physics of one running game, on Bullet: colliders and bodies follow their objects, dynamic bodies
// fall onto the ground plane (y = 0), contacts are reported to components, rays find the nearest collider.
//
// Contacts. A pair of colliders on different objects is in contact while their shapes touch or overlap
// (bounding boxes alone are not enough), provided at least one of the two is a trigger or has a
// Rigidbody on its object: two plain solid colliders are scenery and never report each other. After every
// fixed step the world reports, to every component of both objects (`OnContactBegin`, `OnContactStay`,
// `OnContactEnd`), first the pairs that ended, then those that began, then those that went on (a pair
// gets Begin on its first step and Stay on each later step). Within each group pairs go in order of the
// colliders' creation, and the object of the older collider hears first. A collider that leaves (disabled,
// removed, its object deactivated or destroyed) ends its contacts at once, while both objects still
// exist, so End comes exactly once to both sides. A collider with a bad size or on an object at a
// position that is not a number takes no part: its contacts end, rays miss it, and one log line says why.
//
// Rays see colliders as they stood at the frame's first physics step or first ray, whichever came first;
// colliders added since then are seen at once. Call SyncTransforms() to see moves made later in a frame.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

#include "math/Math.h"
#include "scene/World.h"

namespace vb {

class Collider;
class Rigidbody;

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr float kUnlimitedDistance = std::numeric_limits<float>::infinity();

struct RaycastFilter {
    uint32_t layerMask = kAllLayers;  // bit n lets objects on layer n be hit; kAllLayers hits every layer
    std::string_view tag;             // when not empty, only objects with this tag are hit
    bool includeTriggers = false;     // rays pass through triggers unless asked
};

struct RaycastHit {
    SceneObject* object = nullptr;  // the object of the collider hit
    Collider* collider = nullptr;
    Vec3 point{0};
    Vec3 normal{0};  // unit normal of the surface hit, facing the ray
    float distance = 0;
};

class PhysicsWorld : public WorldService, public WorldSystem {
public:
    // The physics of `world`, created on first use and stepped on the world's fixed steps from then on.
    static PhysicsWorld& Of(World& world);

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The nearest collider along the ray within maxDistance (kUnlimitedDistance: no limit) that passes the
    // filter. A ray that starts inside a collider does not hit that collider. A ray whose origin or
    // direction is not finite, or whose direction is zero, hits nothing (and logs).
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kUnlimitedDistance,
                                      const RaycastFilter& filter = {});
    // Brings every collider to where its object stands now (rays do this once per frame by themselves).
    void SyncTransforms();

    Vec3 Gravity() const;
    void SetGravity(const Vec3& gravity);  // units per second squared; (0, -9.81, 0) unless changed

    size_t ColliderCount() const;  // colliders in the world, including those that take no part
    size_t ContactCount() const;   // pairs in contact now

    void OnFixedStep(float dt) override;

private:
    friend class Collider;
    friend class Rigidbody;
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    World* m_world = nullptr;
};

// Queries on the current running game.
struct Physics {
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kUnlimitedDistance,
                                             const RaycastFilter& filter = {});
};

}  // namespace vb
