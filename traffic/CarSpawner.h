#pragma once
// A completion reaction: the cars placed under it in the scene start driving when its building is
// completed, and their roads are registered at its spawn crossroads.
#include <vector>

#include "scene/Component.h"
#include "scene/Ref.h"
#include "voxel/IBuildingCompleted.h"

namespace vb {

class Crossroad;

class CarSpawner : public Component, public IBuildingCompleted {
public:
    static constexpr const char* kTypeName = "CarSpawner";

    std::vector<Ref<Crossroad>> m_spawnPoints;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_spawnPoints", m_spawnPoints);
    }

    // Completed while playing: the cars under the spawner drive off and are counted.
    void Execute() override;
    // Found complete at start, or switched off: the cars stay where they are.
    void ExecuteComplited() override {}
    void Disable() override {}
};

}  // namespace vb
