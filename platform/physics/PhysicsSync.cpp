// Keeping Bullet's objects in step with the scene: poses, shapes and roles of colliders, and the values of
// dynamic bodies going in before a step and coming out after it.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "log/Log.h"
#include "physics/PhysicsWorldImpl.h"
#include "scene/SceneObject.h"

namespace vb {
namespace {

// Bullet rounds box edges by the collision margin; small boxes get a smaller one so they keep their
// corners (the margin stays inside the box, which keeps its full size either way).
constexpr float kMaxMarginShare = 0.1f;  // of the smallest half extent

bool IsFinite(float v) {
    return std::isfinite(v);
}

btTransform TransformOf(const ColliderEntry& e, const PhysicsPose& pose) {
    return btTransform(ToBt(pose.rotation), ToBt(pose.TransformPoint(e.collider->m_center)));
}

std::unique_ptr<btCollisionShape> MakeShape(const BuiltShape& s) {
    if (s.kind == ColliderShape::Kind::Sphere) return std::make_unique<btSphereShape>(s.halfExtents.x);
    auto box = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
    const float smallest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
    box->setMargin(std::min(box->getMargin(), smallest * kMaxMarginShare));
    return box;
}

// A script may write anything into a body's fields; what is not a number becomes zero, once logged.
void CleanVector(Vec3& v, const char* what, ColliderEntry& e) {
    if (vb::IsFinite(v)) return;
    const std::string problem = fmt::format("{} is not a number; it is set to zero", what);
    if (e.bodyProblem != problem) LogError("physics", "body on '{}': {}", e.object->Path(), problem);
    e.bodyProblem = problem;
    v = Vec3(0);
}

}  // namespace

void PhysicsWorld::Impl::RefreshObject(SceneObject& object, const Rigidbody* leaving) {
    auto it = byObject.find(&object);
    if (it == byObject.end()) return;
    Rigidbody* body = nullptr;
    for (auto& c : object.Components()) {
        auto* b = dynamic_cast<Rigidbody*>(c.get());
        if (b && b != leaving && b->IsActiveAndEnabled()) {
            body = b;
            break;
        }
    }
    const ColliderEntry* oldest = *std::min_element(it->second.begin(), it->second.end(),
                                                    [](auto* a, auto* b) { return a->id < b->id; });
    for (ColliderEntry* e : it->second) {
        e->body = body;
        e->driver = e == oldest;
    }
}

// The rare paths of Sync stay out of its way: it runs for every collider on every step.
[[gnu::noinline, gnu::cold]] void PhysicsWorld::Impl::Refuse(ColliderEntry& e, const ColliderShape& shape) {
    const Vec3 absScale = glm::abs(e.pose.scale);
    std::string problem;
    if (!e.poseFinite)
        problem = "its object's position, rotation or scale is not a number";
    else if (!shape.valid)
        problem = fmt::format("{} at scale ({}, {}, {}) is not a positive size", e.collider->DescribeSize(),
                              absScale.x, absScale.y, absScale.z);
    if (problem != e.problem)
        LogError("physics", "collider on '{}': {}; it takes no part in physics until this is fixed",
                 e.object->Path(), problem);
    e.problem = problem;
    TakeOut(e);
}

[[gnu::noinline, gnu::cold]] void PhysicsWorld::Impl::RefuseMass(ColliderEntry& e, float mass) {
    const std::string bad = fmt::format("mass {} is not positive; the body stays where it is", mass);
    if (e.bodyProblem != bad) LogError("physics", "body on '{}': {}", e.object->Path(), bad);
    e.bodyProblem = bad;
}

void PhysicsWorld::Impl::SyncChanged(ColliderEntry& e) {
    const uint64_t stamp = e.object->PoseStamp();
    const bool moved = stamp != e.poseStamp;
    if (moved) {
        e.pose = PoseOf(*e.object);
        e.poseStamp = stamp;
        e.poseFinite = e.pose.IsFinite();
    }
    const PhysicsPose& pose = e.pose;
    const ColliderShape shape = e.collider->Shape(glm::abs(pose.scale));
    if (!e.poseFinite || !shape.valid) {
        Refuse(e, shape);
        return;
    }
    if (!e.problem.empty()) e.problem.clear();
    // Every path from here leaves the collider in the world with this size.
    if (e.boxSize || e.sphereRadius) e.placedSize = e.Size();

    BuiltShape want{shape.kind, shape.halfExtents, e.collider->m_isTrigger, BodyRole::Static, 0};
    if (e.body) {
        want.role = BodyRole::Kinematic;
        if (e.driver && e.body->IsDynamic()) {
            const float mass = e.body->m_mass;
            if (IsFinite(mass) && mass > 0) {
                want.role = BodyRole::Dynamic;
                want.mass = mass;
            } else {
                RefuseMass(e, mass);
            }
        }
    }
    if (!e.inWorld || !(want == e.built)) {
        Rebuild(e, want, pose);
        return;
    }
    if (btRigidBody* rb = e.Dynamic()) {
        // The body owns its object's pose; a script that moved the object teleports the body.
        if (e.object->LocalPosition() != e.writtenLocalPosition ||
            e.object->LocalRotation() != e.writtenLocalRotation) {
            rb->setWorldTransform(TransformOf(e, pose));
            rb->activate(true);
            e.writtenLocalPosition = e.object->LocalPosition();
            e.writtenLocalRotation = e.object->LocalRotation();
        }
        return;
    }
    if (!moved && e.collider->m_center == e.placedCenter) return;
    e.bullet->setWorldTransform(TransformOf(e, pose));
    e.placedCenter = e.collider->m_center;
    e.bullet->forceActivationState(DISABLE_DEACTIVATION);
    e.movedSinceStep = true;
}

void PhysicsWorld::Impl::Rebuild(ColliderEntry& e, const BuiltShape& want, const PhysicsPose& pose) {
    TakeOut(e);
    e.built = want;
    e.shape = MakeShape(want);
    const btTransform transform = TransformOf(e, pose);
    int flags = want.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    if (want.role == BodyRole::Dynamic) {
        btVector3 inertia(0, 0, 0);
        e.shape->calculateLocalInertia(want.mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(want.mass, nullptr, e.shape.get(), inertia);
        info.m_startWorldTransform = transform;
        auto rb = std::make_unique<btRigidBody>(info);
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb->setCollisionFlags(rb->getCollisionFlags() | flags);
        rb->setUserPointer(&e);
        bullet.addRigidBody(rb.get());
        Rigidbody& b = *e.body;
        CleanVector(b.m_velocity, "velocity", e);
        CleanVector(b.m_angularVelocity, "angular velocity", e);
        rb->setLinearVelocity(ToBt(b.m_velocity));
        rb->setAngularVelocity(ToBt(b.m_angularVelocity));
        e.gravityOn = b.m_useGravity;
        rb->setGravity(e.gravityOn ? ToBt(gravity) : btVector3(0, 0, 0));
        e.readVelocity = b.m_velocity;
        e.readAngularVelocity = b.m_angularVelocity;
        e.writtenLocalPosition = e.object->LocalPosition();
        e.writtenLocalRotation = e.object->LocalRotation();
        e.bullet = std::move(rb);
    } else {
        // Every other collider may be moved by a script at any time, so Bullet treats it as kinematic and
        // never lets it fall asleep.
        auto co = std::make_unique<btCollisionObject>();
        co->setCollisionShape(e.shape.get());
        co->setWorldTransform(transform);
        co->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | flags);
        co->setActivationState(DISABLE_DEACTIVATION);
        co->setUserPointer(&e);
        bullet.addCollisionObject(co.get());
        e.bullet = std::move(co);
        e.placedCenter = e.collider->m_center;
        e.movedSinceStep = true;
    }
    e.inWorld = true;
    boundsValid = false;
}

void PhysicsWorld::Impl::TakeOut(ColliderEntry& e) {
    if (!e.inWorld) return;
    if (btRigidBody* rb = e.Dynamic())
        bullet.removeRigidBody(rb);
    else
        bullet.removeCollisionObject(e.bullet.get());
    e.inWorld = false;
    e.bullet.reset();
    e.shape.reset();
    boundsValid = false;
}

void PhysicsWorld::Impl::PushBodyValues(ColliderEntry& e) {
    btRigidBody& rb = *e.Dynamic();
    Rigidbody& b = *e.body;
    CleanVector(b.m_velocity, "velocity", e);
    CleanVector(b.m_angularVelocity, "angular velocity", e);
    CleanVector(b.m_constantForce, "constant force", e);
    if (b.m_velocity != e.readVelocity) {
        rb.setLinearVelocity(ToBt(b.m_velocity));
        rb.activate(true);
    }
    if (b.m_angularVelocity != e.readAngularVelocity) {
        rb.setAngularVelocity(ToBt(b.m_angularVelocity));
        rb.activate(true);
    }
    if (b.m_useGravity != e.gravityOn) {
        e.gravityOn = b.m_useGravity;
        rb.setGravity(e.gravityOn ? ToBt(gravity) : btVector3(0, 0, 0));
        rb.activate(true);
    }
    if (b.m_constantForce != Vec3(0)) {
        rb.applyCentralForce(ToBt(b.m_constantForce));
        rb.activate(true);
    }
}

void PhysicsWorld::Impl::PullBodyValues(ColliderEntry& e) {
    const btRigidBody& rb = *e.Dynamic();
    const btTransform& t = rb.getWorldTransform();
    const Quat rotation = FromBt(t.getRotation());
    const Vec3 center = FromBt(t.getOrigin());
    if (!vb::IsFinite(center)) return;  // nothing sane to write; the next sync logs the object if it goes bad
    const PhysicsPose pose = PoseOf(*e.object);
    SceneObject& o = *e.object;
    o.SetRotation(rotation);
    o.SetPosition(center - rotation * (pose.scale * e.collider->m_center));
    e.writtenLocalPosition = o.LocalPosition();
    e.writtenLocalRotation = o.LocalRotation();
    Rigidbody& b = *e.body;
    b.m_velocity = e.readVelocity = FromBt(rb.getLinearVelocity());
    b.m_angularVelocity = e.readAngularVelocity = FromBt(rb.getAngularVelocity());
}

}  // namespace vb
