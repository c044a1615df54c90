#pragma once
// What every kind of building shares: where the crew stands around a box collider, and running the
// completion reactions of a building's hierarchy.
#include "math/Math.h"

namespace vb {

class BoxCollider;
class SceneObject;
class World;

// A point on the circle around the building's footprint (radius: half the horizontal diagonal of the
// collider's world box), on the side of `truckPos`, at the height of the building's origin. The building's
// position when it has no collider or the truck stands on its origin.
Vec3 PointOutsideCollider(const SceneObject& building, const BoxCollider* collider, const Vec3& truckPos);
// A random world point of the collider's footprint at height 0 (both ends of each range included); the
// origin without a collider.
Vec3 RandomPosInCollider(World& world, const BoxCollider* collider);
// The collider's world box; an empty box at the building's position without a collider.
Bounds FootprintOf(const SceneObject& building, const BoxCollider* collider);

enum class ReactionCall { Execute, ExecuteComplited, Disable };
// Calls `call` on every enabled completion reaction on `root` and its active descendants, in hierarchy
// order (the object first, then its children depth first). Nothing when `root` is inactive. Returns how
// many were called.
int RunReactions(SceneObject& root, ReactionCall call);
// The same for a building made of member buildings: its own reactions, those on `root` and on the children
// that are not members (each member runs its own when it is finished).
int RunOwnReactions(SceneObject& root, ReactionCall call);

}  // namespace vb
