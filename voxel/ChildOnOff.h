#pragma once
// A completion reaction that switches the direct children of its object on when its building is finished
// (in play or found finished at start-up) and off when the building, a variant, is switched off.
#include "scene/Component.h"
#include "voxel/IBuildingCompleted.h"

namespace vb {

class ChildOnOff : public Component, public IBuildingCompleted {
public:
    static constexpr const char* kTypeName = "ChildOnOff";

    void Execute() override { SetChildren(true); }
    void ExecuteComplited() override { SetChildren(true); }
    void Disable() override { SetChildren(false); }

private:
    void SetChildren(bool active);
};

}  // namespace vb
