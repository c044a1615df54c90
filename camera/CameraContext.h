#pragma once
// What the camera rig needs to know about the game around it: the building it returns to and whether a
// window is open. The game fills these in when it starts; until then the rig sees no building and no
// window, so returns only restore the zoom.
#include <functional>

#include "scene/World.h"

namespace vb {

class SceneObject;

class CameraContext : public WorldService {
public:
    static CameraContext& Get() { return World::Current().Service<CameraContext>(); }

    // The building under construction, null when everything is built.
    std::function<SceneObject*()> currentTarget;
    // True while the window manager shows a window.
    std::function<bool()> isWindowOpen;

    SceneObject* CurrentTarget() const { return currentTarget ? currentTarget() : nullptr; }
    bool IsWindowOpen() const { return isWindowOpen && isWindowOpen(); }
};

}  // namespace vb
