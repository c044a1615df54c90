/*
 * Adds the camera rig and the zoom reaction to the shared registry, keyed by their C++ types.
 */
#include "camera/CameraComponents.h"

#include "camera/CameraController.h"
#include "camera/CameraZoom.h"
#include "scenefile/ComponentRegistry.h"

namespace vb {

void RegisterCameraComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.Register<CameraController>();
    r.Register<CameraZoom>();
}

}  // namespace vb
