#pragma once
// The building interface: everything the flow controller, the crew and the cache loader do with a
// building goes through it. The neutral defaults describe a building that is never complete, has 0 of 0
// bricks, no identifier, no spawn point, and answers the origin for every position.
#include <functional>
#include <string>

#include "math/Math.h"
#include "scene/Component.h"

namespace vb {

class SceneObject;

class IVoxObject : public Component {
public:
    virtual bool IsCompleted() const { return false; }
    virtual bool BuildingInProcess() const { return false; }
    virtual void StartBuild() {}
    // Lays the bricks of one delivery (or of an offline grant); returns how many were laid, which is what
    // the player is paid for. Whether that completed the building is IsCompleted().
    virtual int AddBrick(int /*count*/) { return 0; }
    // Restores the stored state at start-up; returns whether the building is complete.
    virtual bool Load() { return false; }
    virtual Vec3 GetPointOutsideCollider(const Vec3& /*truckPos*/) { return kVec3Zero; }
    virtual Vec3 GetRandomPos() { return kVec3Zero; }
    // The world box of the building's body, whose ground plan GetRandomPos draws from: where the crew
    // finds places to stand at the site.
    virtual Bounds GetFootprint() { return {}; }
    virtual SceneObject* GetSpawnPoint() const { return nullptr; }
    virtual std::string GetObjGUID() const { return ""; }
    virtual int GetTotalVoxels() const { return 0; }
    virtual int GetVoxels() const { return 0; }
    // Starts a background load; true when one was started and `loadCompl` will be called.
    virtual bool LoadCache(std::function<void()> /*loadCompl*/) { return false; }
    virtual void Command(const std::string& /*cmd*/) {}
    virtual void OnLoadBrick() {}
    // Writes the laid-brick count to the store without saving it: the caller's save commits it with what
    // belongs to it (the coins paid for the bricks, the focus-loss moment).
    virtual void OnSaveBrick() {}
    virtual void OnRoadClick() {}
};

}  // namespace vb
