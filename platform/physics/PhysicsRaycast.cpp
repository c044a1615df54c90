// Rays: the nearest collider along a ray that passes a filter, found with Bullet's broadphase ray walk.
#include <algorithm>
#include <cmath>

#include "log/Log.h"
#include "physics/PhysicsWorldImpl.h"
#include "scene/SceneObject.h"

namespace vb {
namespace {

// Serves both as the shortest direction accepted and as the limit below which one axis of a unit
// direction counts as parallel to the box faces.
constexpr float kMinDirectionLength = 1e-6f;
// An unlimited ray is cut where it leaves the box around all colliders, plus this much (units), so Bullet
// works with a short, precise segment.
constexpr float kBeyondColliders = 1.0f;

class NearestHit : public btCollisionWorld::RayResultCallback {
public:
    // The filter is held by reference, so it must outlive the callback.
    explicit NearestHit(const RaycastFilter& filter) : m_filter(filter) {}

    // Filtering happens before the exact shape test, so a rejected collider never hides one behind
    // it.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* e = static_cast<const ColliderEntry*>(o->getUserPointer());
        if (!e) return false;  // the ground is not a collider
        if (e->built.trigger && !m_filter.includeTriggers) return false;
        if (m_filter.layerMask != kAllLayers) {
            const int layer = e->object->Layer();
            // The range check keeps the shift defined; an object on a layer outside 0 to 31 can be
            // hit only when the mask is kAllLayers.
            if (layer < 0 || layer > 31 || !((m_filter.layerMask >> layer) & 1u)) return false;
        }
        return m_filter.tag.empty() || e->object->CompareTag(m_filter.tag);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Returning the fraction shortens the rest of the search to this hit, so what remains at
        // the end is the nearest one.
        return r.m_hitFraction;
    }

    btVector3 normal{0, 0, 0};

private:
    const RaycastFilter& m_filter;
};

// Where the ray leaves the box (as a distance along it), or a negative number when it never enters it.
float ExitDistance(const Vec3& origin, const Vec3& dir, const Vec3& lo, const Vec3& hi) {
    // The ray is clipped against one pair of faces at a time. For a box from 2 to 5 on x and an
    // origin at 0 level with it, direction +x gives enter 2 and exit 5. Direction -x gives exit
    // -2, below the starting enter of 0, so the box behind is missed.
    float enter = 0, exit = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(dir[axis]) < kMinDirectionLength) {
            // A ray parallel to these faces stays between them or never gets there, and dividing
            // by its tiny component would be useless.
            if (origin[axis] < lo[axis] || origin[axis] > hi[axis]) return -1;
            continue;
        }
        float t0 = (lo[axis] - origin[axis]) / dir[axis];
        float t1 = (hi[axis] - origin[axis]) / dir[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
    }
    return enter <= exit ? exit : -1;
}

}  // namespace

// The box is kept until boundsValid is cleared. Null means that no collider is in the world, and
// that answer is worked out afresh on each call.
const btVector3* PhysicsWorld::Impl::CollidersBox() {
    if (!boundsValid) {
        bool any = false;
        for (auto& e : entries) {
            if (!e->inWorld) continue;
            const btBroadphaseProxy* p = e->bullet->getBroadphaseHandle();
            if (!any) {
                bounds[0] = p->m_aabbMin;
                bounds[1] = p->m_aabbMax;
                any = true;
            } else {
                bounds[0].setMin(p->m_aabbMin);
                bounds[1].setMax(p->m_aabbMax);
            }
        }
        if (!any) return nullptr;
        boundsValid = true;
    }
    return bounds;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance,
                                                const RaycastFilter& filter) {
    const float dirLength = glm::length(ray.direction);
    // Written as a negated comparison so that a NaN length is refused too.
    if (!IsFinite(ray.origin) || !IsFinite(ray.direction) || !(dirLength > kMinDirectionLength)) {
        LogError("physics", "ray from ({}, {}, {}) along ({}, {}, {}) is not a valid ray; it hits nothing",
                 ray.origin.x, ray.origin.y, ray.origin.z, ray.direction.x, ray.direction.y, ray.direction.z);
        return std::nullopt;
    }
    // Infinity passes on purpose: the length is cut to the colliders' box further down.
    if (std::isnan(maxDistance) || maxDistance < 0) {
        LogError("physics", "ray length {} is not a length; the ray hits nothing", maxDistance);
        return std::nullopt;
    }
    Impl& m = *m_impl;
    // A new frame brings a full sync of the transforms; later rays in the same frame handle only
    // what is pending.
    if (!m_world || m.syncedFrame != m_world->Time().frameCount())
        SyncTransforms();
    else
        m.SyncPending();
    const btVector3* box = m.CollidersBox();
    if (!box || maxDistance == 0) return std::nullopt;

    const Vec3 dir = ray.direction / dirLength;
    const float exit = ExitDistance(ray.origin, dir, FromBt(box[0]), FromBt(box[1]));
    if (exit < 0) return std::nullopt;
    // An unlimited ray that leaves the box at 5 is tested over 6 units.
    const float length = std::min(maxDistance, exit + kBeyondColliders);
    const btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * length);
    NearestHit hit(filter);
    m.bullet.rayTest(from, to, hit);
    if (!hit.hasHit()) return std::nullopt;

    auto* e = static_cast<const ColliderEntry*>(hit.m_collisionObject->getUserPointer());
    RaycastHit out;
    out.object = e->object;
    out.collider = e->collider;
    // The fraction refers to the shortened segment, not to maxDistance: 0.5 of 6 units is a
    // distance of 3.
    out.distance = hit.m_closestHitFraction * length;
    out.point = ray.origin + dir * out.distance;
    out.normal = glm::normalize(FromBt(hit.normal));
    return out;
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, const RaycastFilter& filter) {
    World* world = World::CurrentOrNull();
    if (!world) {
        LogError("physics", "Physics::Raycast called outside a running game; it hits nothing");
        return std::nullopt;
    }
    return PhysicsWorld::Of(*world).Raycast(ray, maxDistance, filter);
}

}  // namespace vb
