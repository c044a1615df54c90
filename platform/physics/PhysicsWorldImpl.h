#pragma once
// Inside the physics world: one Bullet collision object per collider, kept in step with its object.
// Only the physics sources include this (and Bullet).
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "physics/Collider.h"
#include "physics/ContactTracker.h"
#include "physics/PhysicsPose.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"

namespace vb {

// What a collider is to Bullet. Static colliders have no body on their object (scenery, or moved by a
// script); kinematic ones have a kinematic body (or follow a dynamic body they do not simulate); a dynamic
// one simulates its object's dynamic body.
enum class BodyRole : uint8_t { Static, Kinematic, Dynamic };

struct BuiltShape {
    ColliderShape::Kind kind = ColliderShape::Kind::Box;
    Vec3 halfExtents{0};
    bool trigger = false;
    BodyRole role = BodyRole::Static;
    float mass = 0;  // dynamic only
    friend bool operator==(const BuiltShape&, const BuiltShape&) = default;
};

struct ColliderEntry {
    // What every step reads of every collider comes first, so a collider at rest costs few cache lines.
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
    Rigidbody* body = nullptr;  // the live body of the object, if any
    // The object's world pose as of `poseStamp`, and the centre the Bullet object was last placed with; a
    // collider whose object has not moved keeps both and its Bullet object rests (see Settle).
    uint64_t poseStamp = 0;
    BuiltShape built;
    bool inWorld = false;
    bool driver = false;  // the collider a dynamic body simulates with
    bool poseFinite = true;
    bool movedSinceStep = true;
    Vec3 placedCenter{0};
    // The collider's own size field (a box's size, or a sphere's radius on every axis), read straight so
    // that a collider at rest is recognised without asking its shape; and its value when last placed.
    const Vec3* boxSize = nullptr;
    const float* sphereRadius = nullptr;
    Vec3 placedSize{0};
    PhysicsPose pose;
    std::unique_ptr<btCollisionShape> shape;    // declared first: the Bullet object goes before its shape
    std::unique_ptr<btCollisionObject> bullet;  // a btRigidBody for a dynamic role

    uint32_t id = 0;
    size_t slot = 0;          // index in Impl::entries
    std::string problem;      // the problem last logged, so each is logged once
    std::string bodyProblem;  // the same for the body's values

    // What a dynamic body last wrote to its object and read of its motion, to see what a script changed.
    Vec3 writtenLocalPosition{0};
    Quat writtenLocalRotation = kQuatIdentity;
    Vec3 readVelocity{0};
    Vec3 readAngularVelocity{0};
    bool gravityOn = true;

    bool HasBody() const { return built.role != BodyRole::Static; }
    Vec3 Size() const { return boxSize ? *boxSize : Vec3(*sphereRadius); }
    // Whether nothing a sync reads has changed since this collider was last placed, its pose aside: the
    // size, centre and trigger flag, and what makes it static or kinematic. Dynamic bodies always sync.
    bool PlacementHolds() const {
        if (!inWorld || built.role == BodyRole::Dynamic || !(boxSize || sphereRadius)) return false;
        if ((body != nullptr) != (built.role == BodyRole::Kinematic)) return false;
        if (body && driver && body->IsDynamic()) return false;  // may have become dynamic
        return collider->m_center == placedCenter && collider->m_isTrigger == built.trigger &&
               Size() == placedSize;
    }
    btRigidBody* Dynamic() const {
        return inWorld && built.role == BodyRole::Dynamic ? static_cast<btRigidBody*>(bullet.get()) : nullptr;
    }
};

// Decides which pairs Bullet looks at: the pairs that can report a contact, and dynamic bodies against
// everything solid they can land on (including the ground).
class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    ColliderEntry* Find(const Collider& c);
    // Pose, shape and role from the object; logs problems. Asked of every collider on every step, and most
    // colliders stand still: the same pose and the same placement leave nothing to do, decided inline.
    void Sync(ColliderEntry& e) {
        if (e.object->PoseStamp() == e.poseStamp && e.PlacementHolds()) return;
        SyncChanged(e);
    }
    void SyncChanged(ColliderEntry& e);
    void Refuse(ColliderEntry& e, const ColliderShape& shape);  // a broken pose or shape: logged, taken out
    void RefuseMass(ColliderEntry& e, float mass);
    void Rebuild(ColliderEntry& e, const BuiltShape& want, const PhysicsPose& pose);
    void TakeOut(ColliderEntry& e);
    // Which body and driver the object's colliders have; `leaving` is a body on its way out.
    void RefreshObject(SceneObject& object, const Rigidbody* leaving);
    void PushBodyValues(ColliderEntry& e);  // velocities, gravity and force into a dynamic body
    void PullBodyValues(ColliderEntry& e);  // its pose and velocities back out
    void SyncAll();
    // Before a step: a collider that has not moved since the last step rests, so Bullet neither renews its
    // box nor tests it against others at rest (their contacts stay as they were found).
    void Settle(ColliderEntry& e) {
        if (!e.inWorld || e.Dynamic()) return;
        // Bullet may have woken it meanwhile, so the state is set again whenever it differs.
        const int state = e.movedSinceStep ? DISABLE_DEACTIVATION : ISLAND_SLEEPING;
        if (e.bullet->getActivationState() != state) e.bullet->forceActivationState(state);
        e.movedSinceStep = false;
    }
    void SyncPending();  // the colliders added since the last sync
    void GatherContacts();
    const btVector3* CollidersBox();  // min and max around every collider in the world, or null if none

    // Bullet, in the order it needs to be built and torn down.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox;
    btSphereBoxCollisionAlgorithm::CreateFunc boxSphere;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld bullet{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter pairFilter;
    // The ground is a wide flat box with its top at y = 0: boxes settle on it as steadily as on a box
    // (Bullet's plane shape lets a box that lands with some penetration tip over).
    static constexpr float kGroundHalfWidth = 10000;  // units from the origin along x and z
    static constexpr float kGroundHalfDepth = 10;     // units below y = 0
    btBoxShape groundShape{btVector3(kGroundHalfWidth, kGroundHalfDepth, kGroundHalfWidth)};
    btCollisionObject ground;

    std::vector<std::unique_ptr<ColliderEntry>> entries;
    std::unordered_map<uint32_t, ColliderEntry*> byId;
    std::unordered_map<const SceneObject*, std::vector<ColliderEntry*>> byObject;
    std::vector<Rigidbody*> bodies;
    ContactTracker contacts;
    std::vector<ContactPair> touching;
    std::vector<uint32_t> pending;
    uint32_t nextId = 1;
    uint64_t syncedFrame = ~uint64_t{0};
    bool boundsValid = false;
    btVector3 bounds[2];
    Vec3 gravity{0, -9.81f, 0};
};

inline btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

}  // namespace vb
