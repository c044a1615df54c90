/*
 * Two components that set their own object's rotation on each update, one by turning it steadily,
 * the other from the main camera's position.
 */
#include "traffic/Rotator.h"

#include "render/Camera.h"
#include "scene/SceneObject.h"
#include "scene/World.h"

namespace vb {

void Rotator::Update() {
    Vec3 axis;
    switch (m_axis) {
        case Axis::none:
        case Axis::Y:
            axis = kVec3Up;
            break;
        case Axis::X:
            axis = kVec3Right;
            break;
        case Axis::Z:
            axis = kVec3Forward;
            break;
        default:
            return;  // an unknown axis turns nothing
    }
    SceneObject& o = Object();
    const float degrees = RotationSpeed * GetWorld().Time().deltaTime();
    // Multiplying on the right turns about the object's own axis; 70 degrees per second over 0.1 s
    // adds 7.
    o.SetLocalRotation(o.LocalRotation() * AngleAxis(degrees, axis));
}

void Billboard::Update() {
    if (const Camera* camera = Camera::Main()) Object().LookAt(camera->Object().Position(), kVec3Up);
}

}  // namespace vb
