/*
 * Passes the zoom to the rig with saving on and unforced, so MoveZoom stores m_offset before
 * checking whether the camera may move.
 */
#include "camera/CameraZoom.h"

#include "camera/CameraController.h"
#include "log/Log.h"
#include "scene/SceneObject.h"

namespace vb {

void CameraZoom::Execute() {
    CameraController* camera = CameraController::Instance();
    if (!camera) {
        LogWarning("camera", "{}: no camera rig to zoom", Object().Path());
        return;
    }
    camera->MoveZoom(m_offset, true, false, false);
}

}  // namespace vb
