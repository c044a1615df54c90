#include "physics/PhysicsWorld.h"

#include <algorithm>

#include "log/Log.h"
#include "physics/BoxCollider.h"
#include "physics/PhysicsWorldImpl.h"
#include "physics/Rigidbody.h"
#include "physics/SphereCollider.h"

namespace vb {
namespace {

// Bullet keeps contact points of shapes up to 0.02 units apart; only points this close count as touching.
constexpr float kTouchDistance = 1e-4f;  // units
// The broadphase grows a moving collider's box ahead of it by this share of its half size, so a collider
// that moves a little every step (as walkers and cars do) does not update the broadphase tree every step.
constexpr float kBroadphasePrediction = 1.0f;

const ColliderEntry* EntryOf(const btCollisionObject* o) {
    return static_cast<const ColliderEntry*>(o->getUserPointer());
}

// Pairs come from fattened boxes (the broadphase predicts motion so it updates less often); a pair whose
// real boxes are apart skips the shape test and drops what it had found before.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const btBroadphaseProxy* a = pair.m_pProxy0;
    const btBroadphaseProxy* b = pair.m_pProxy1;
    if (!TestAabbAgainstAabb2(a->m_aabbMin, a->m_aabbMax, b->m_aabbMin, b->m_aabbMax)) {
        if (pair.m_algorithm) {
            pair.m_algorithm->~btCollisionAlgorithm();
            dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
            pair.m_algorithm = nullptr;
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    const ColliderEntry* ea = EntryOf(static_cast<const btCollisionObject*>(a->m_clientObject));
    const ColliderEntry* eb = EntryOf(static_cast<const btCollisionObject*>(b->m_clientObject));
    if (!ea && !eb) return false;
    if (!ea || !eb) {  // the ground holds up solid dynamic bodies and nothing else
        const ColliderEntry* e = ea ? ea : eb;
        return e->built.role == BodyRole::Dynamic && !e->built.trigger;
    }
    if (ea->object == eb->object) return false;
    return ea->built.trigger || eb->built.trigger || ea->HasBody() || eb->HasBody();
}

PhysicsWorld::Impl::Impl() {
    dispatcher.setNearCallback(NearCallback);
    // Spheres against boxes (walkers in crossroads) get Bullet's direct test instead of the general one.
    boxSphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
    broadphase.setVelocityPrediction(kBroadphasePrediction);
    bullet.getPairCache()->setOverlapFilterCallback(&pairFilter);

    bullet.setGravity(ToBt(gravity));
    // Only what moved gets a new box; colliders at rest keep theirs (see Settle).
    bullet.setForceUpdateAllAabbs(false);
    ground.setCollisionShape(&groundShape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -kGroundHalfDepth, 0)));
    bullet.addCollisionObject(&ground);
    // The ground never moves: bodies at rest on it are not tested against it again.
    ground.forceActivationState(ISLAND_SLEEPING);
}

PhysicsWorld::Impl::~Impl() {
    // Bullet's world must not outlive what it holds; everything leaves it before it goes.
    for (auto& e : entries) TakeOut(*e);
    bullet.removeCollisionObject(&ground);
}

ColliderEntry* PhysicsWorld::Impl::Find(const Collider& c) {
    auto it = byId.find(c.m_physicsId);
    return it == byId.end() ? nullptr : it->second;
}

void PhysicsWorld::Impl::SyncAll() {
    for (auto& e : entries) Sync(*e);
    pending.clear();
    boundsValid = false;
}

void PhysicsWorld::Impl::SyncPending() {
    for (uint32_t id : pending)
        if (auto it = byId.find(id); it != byId.end()) Sync(*it->second);
    pending.clear();
}

void PhysicsWorld::Impl::GatherContacts() {
    touching.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const ColliderEntry* a = EntryOf(m->getBody0());
        const ColliderEntry* b = EntryOf(m->getBody1());
        if (!a || !b) continue;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            if (m->getContactPoint(p).getDistance() <= kTouchDistance) {
                touching.push_back(ContactPair::Of(a->id, b->id));
                break;
            }
        }
    }
}

PhysicsWorld& PhysicsWorld::Of(World& world) {
    PhysicsWorld& physics = world.Service<PhysicsWorld>();
    if (!physics.m_world) {
        physics.m_world = &world;
        world.AddSystem(&physics);
    }
    return physics;
}

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    if (m_world) m_world->RemoveSystem(this);
}

void PhysicsWorld::AddCollider(Collider& collider) {
    Impl& m = *m_impl;
    if (collider.m_physicsId == 0) collider.m_physicsId = m.nextId++;
    if (m.Find(collider)) return;
    auto entry = std::make_unique<ColliderEntry>();
    ColliderEntry& e = *entry;
    e.collider = &collider;
    e.object = &collider.Object();
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) e.boxSize = &box->m_size;
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider))
        e.sphereRadius = &sphere->m_radius;
    e.id = collider.m_physicsId;
    e.slot = m.entries.size();
    m.entries.push_back(std::move(entry));
    m.byId[e.id] = &e;
    m.byObject[e.object].push_back(&e);
    m.RefreshObject(*e.object, nullptr);
    m.contacts.Add(e.id, collider);
    // Built at the next query, so fields set just after AddComponent count.
    m.pending.push_back(e.id);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    Impl& m = *m_impl;
    ColliderEntry* e = m.Find(collider);
    if (!e) return;
    m.TakeOut(*e);
    SceneObject& object = *e->object;
    auto& siblings = m.byObject[&object];
    std::erase(siblings, e);
    if (siblings.empty()) m.byObject.erase(&object);
    m.byId.erase(e->id);
    const uint32_t id = e->id;
    const size_t slot = e->slot;
    std::swap(m.entries[slot], m.entries.back());
    m.entries[slot]->slot = slot;
    m.entries.pop_back();  // `e` is gone from here on
    m.RefreshObject(object, nullptr);
    // Last, because the handlers may add and remove colliders themselves.
    m.contacts.Remove(id);
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    m_impl->bodies.push_back(&body);
    m_impl->RefreshObject(body.Object(), nullptr);
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    std::erase(m_impl->bodies, &body);
    m_impl->RefreshObject(body.Object(), &body);
}

void PhysicsWorld::OnFixedStep(float dt) {
    if (!(dt > 0)) return;
    Impl& m = *m_impl;
    // Scripted moves of bodies land first, so this step's contacts already see them.
    for (Rigidbody* b : m.bodies) {
        if (!b->m_hasMove) continue;
        b->m_hasMove = false;
        b->Object().SetPosition(b->m_movePosition);
    }
    // One pass: each collider is brought in step, given its body's values and settled while its entry is
    // at hand (none of the three looks at another collider).
    for (auto& e : m.entries) {
        m.Sync(*e);
        if (e->Dynamic() && e->body) m.PushBodyValues(*e);
        m.Settle(*e);
    }
    m.pending.clear();
    // Only dynamic bodies are simulated: without one, all a step has to do is find the contacts (islands,
    // the solver and the integration would have nothing to work on).
    if (m.bullet.getNonStaticRigidBodies().size() > 0)
        m.bullet.stepSimulation(dt, 0);
    else
        m.bullet.performDiscreteCollisionDetection();
    for (auto& e : m.entries)
        if (e->Dynamic() && e->body) m.PullBodyValues(*e);
    m.boundsValid = false;
    if (m_world) m.syncedFrame = m_world->Time().frameCount();
    m.GatherContacts();
    m.contacts.Update(m.touching);
}

void PhysicsWorld::SyncTransforms() {
    Impl& m = *m_impl;
    m.SyncAll();
    m.bullet.updateAabbs();
    if (m_world) m.syncedFrame = m_world->Time().frameCount();
}

Vec3 PhysicsWorld::Gravity() const {
    return m_impl->gravity;
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    if (!IsFinite(gravity)) {
        LogError("physics", "gravity ({}, {}, {}) is not a number; kept as it was", gravity.x, gravity.y,
                 gravity.z);
        return;
    }
    Impl& m = *m_impl;
    m.gravity = gravity;
    m.bullet.setGravity(ToBt(gravity));
    for (auto& e : m.entries) {
        if (btRigidBody* rb = e->Dynamic(); rb && e->gravityOn) {
            rb->setGravity(ToBt(gravity));
            rb->activate(true);
        }
    }
}

size_t PhysicsWorld::ColliderCount() const {
    return m_impl->entries.size();
}

size_t PhysicsWorld::ContactCount() const {
    return m_impl->contacts.ContactCount();
}

}  // namespace vb
