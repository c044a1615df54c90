#pragma once
// A completion reaction that opens the spot of its object once the building is finished: its navigation
// obstacle and box collider are removed, so walkers and workers pass through and taps reach what lies
// behind. Switching the building off does not bring them back.
#include "scene/Component.h"
#include "voxel/IBuildingCompleted.h"

namespace vb {

class DisableColliderNavmesh : public Component, public IBuildingCompleted {
public:
    static constexpr const char* kTypeName = "DisableColliderNavmesh";

    void Execute() override { Remove(); }
    void ExecuteComplited() override { Remove(); }
    void Disable() override {}

private:
    void Remove();
};

}  // namespace vb
