/*
 * Answers the rig's questions by calling the stored callbacks afresh each time; while one is
 * unset, the answer is null or false, and a mutable flag limits the warning to the first such
 * call.
 */
#include "camera/CameraContext.h"

#include "log/Log.h"

namespace vb {

SceneObject* CameraContext::CurrentTarget() const {
    if (m_currentTarget) return m_currentTarget();
    if (!m_noTargetSaid)
        LogWarning("camera",
                   "no game flow tells the camera its current building: returns keep the rig in place");
    m_noTargetSaid = true;
    return nullptr;
}

bool CameraContext::IsWindowOpen() const {
    if (m_isWindowOpen) return m_isWindowOpen();
    if (!m_noWindowsSaid) LogWarning("camera", "no window manager tells the camera about open windows");
    m_noWindowsSaid = true;
    return false;
}

}  // namespace vb
