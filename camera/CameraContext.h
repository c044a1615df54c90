#pragma once
// What the camera rig needs to know about the game around it: the building it returns to and whether a
// window is open. The flow controller and the window manager answer these from the moment they are
// created. A scene without one of them still runs: the rig then sees no building (returns only restore
// the zoom) or no window, and says so once in the log, so a missing link is never silent.
#include <functional>

#include "scene/World.h"

namespace vb {

class SceneObject;

class CameraContext : public WorldService {
public:
    static CameraContext& Get() { return World::Current().Service<CameraContext>(); }

    // Who answers: the building under construction (null when there is none), and whether the window
    // manager shows one of its counted windows.
    void SetCurrentTarget(std::function<SceneObject*()> source) { m_currentTarget = std::move(source); }
    void SetWindowOpen(std::function<bool()> source) { m_isWindowOpen = std::move(source); }

    SceneObject* CurrentTarget() const;
    bool IsWindowOpen() const;

private:
    std::function<SceneObject*()> m_currentTarget;
    std::function<bool()> m_isWindowOpen;
    mutable bool m_noTargetSaid = false;
    mutable bool m_noWindowsSaid = false;
};

}  // namespace vb
