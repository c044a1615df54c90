/*
 * Finds points and bounds around a building's box collider and runs the completion reactions in
 * its hierarchy. The geometry helpers accept a null collider and work in the horizontal plane,
 * from the collider's world box. The two reaction runners differ in which objects they search;
 * both hand their list to CallReactions, which filters, calls and counts.
 */
#include "voxel/VoxObjectSupport.h"

#include <cmath>
#include <vector>

#include "physics/BoxCollider.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "voxel/IBuildingCompleted.h"
#include "voxel/IVoxObject.h"

namespace vb {

namespace {
// Closer than this the truck gives no direction.
constexpr float kMinDirection = 1e-5f;  // scene units
}  // namespace

Vec3 PointOutsideCollider(const SceneObject& building, const BoxCollider* collider, const Vec3& truckPos) {
    const Vec3 p = building.Position();
    if (!collider) return p;
    const Bounds b = collider->WorldBounds();
    const float dx = b.Max().x - b.Min().x, dz = b.Max().z - b.Min().z;
    // A box 6 by 8 across gives sqrt(36 + 64) / 2 = 5, the distance from its centre to a corner.
    const float r = std::sqrt(dx * dx + dz * dz) / 2;
    const Vec3 toTruck = truckPos - p;
    const float len = glm::length(toTruck);
    // The negated test also catches a NaN length, so the division below never sees one.
    if (!(len > kMinDirection)) return p;
    const Vec3 n = toTruck / len;
    return p + Vec3(n.x * r, 0, n.z * r);
}

Bounds FootprintOf(const SceneObject& building, const BoxCollider* collider) {
    return collider ? collider->WorldBounds() : Bounds{building.Position(), Vec3(0)};
}

Vec3 RandomPosInCollider(World& world, const BoxCollider* collider) {
    if (!collider) return kVec3Zero;
    const Bounds b = collider->WorldBounds();
    // x is drawn before z in separate statements, which fixes the order in which the random
    // numbers are used.
    const float x = world.Rand().Range(b.Min().x, b.Max().x);
    const float z = world.Rand().Range(b.Min().z, b.Max().z);
    return {x, 0, z};
}

namespace {

int CallReactions(const std::vector<IBuildingCompleted*>& found, ReactionCall call) {
    // Collected first: a reaction may switch objects on or off, spawn or remove components while the
    // others run. The ones collected are called all the same; destruction waits for the end of the frame.
    std::vector<std::pair<Ref<Component>, IBuildingCompleted*>> reactions;
    for (IBuildingCompleted* r : found) {
        auto* c = dynamic_cast<Component*>(r);
        if (c && c->Enabled()) reactions.emplace_back(c, r);
    }
    int n = 0;
    for (auto& [component, reaction] : reactions) {
        // Tests the reference before the raw interface pointer is used; a skipped entry is not
        // counted.
        if (!component) continue;
        switch (call) {
            case ReactionCall::Execute:
                reaction->Execute();
                break;
            case ReactionCall::ExecuteComplited:
                reaction->ExecuteComplited();
                break;
            case ReactionCall::Disable:
                reaction->Disable();
                break;
        }
        ++n;
    }
    return n;
}

}  // namespace

int RunReactions(SceneObject& root, ReactionCall call) {
    std::vector<IBuildingCompleted*> found;
    root.GetComponentsInChildren(found);
    return CallReactions(found, call);
}

int RunOwnReactions(SceneObject& root, ReactionCall call) {
    std::vector<IBuildingCompleted*> found;
    if (!root.ActiveInHierarchy()) return 0;
    root.GetComponents(found);
    // Only direct children are tested for membership, and a member is left out with its whole
    // subtree.
    for (const auto& child : root.Children())
        if (!child->GetComponent<IVoxObject>()) child->GetComponentsInChildren(found);
    return CallReactions(found, call);
}

}  // namespace vb
