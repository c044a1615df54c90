#include "voxel/ChildOnOff.h"

#include <vector>

#include "scene/SceneObject.h"

namespace vb {

void ChildOnOff::SetChildren(bool active) {
    // A child's own hooks may add or remove children while it is switched; work on a copy of the list.
    std::vector<Ref<SceneObject>> children;
    for (const auto& child : Object().Children()) children.emplace_back(child.get());
    for (const auto& child : children)
        if (SceneObject* c = child.get()) c->SetActive(active);
}

}  // namespace vb
