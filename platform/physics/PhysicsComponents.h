#pragma once
// The physics component types a scene file can name: BoxCollider, SphereCollider, Rigidbody.
namespace vb {

void RegisterPhysicsComponents();

}  // namespace vb
