#pragma once
// A completion reaction that places a copy of a template under its object, for a while or for good. Which
// calls spawn depends on m_spawnType; completion in play always spawns.
#include "scene/Component.h"
#include "scenefile/Fields.h"
#include "voxel/IBuildingCompleted.h"

namespace vb {

class SpawnObject : public Component, public IBuildingCompleted {
public:
    static constexpr const char* kTypeName = "SpawnObject";

    // Named after the moments they are meant for: switched on (found complete at start-up, or shown as the
    // next variant), completed in play, switched off.
    enum class SpawnType {
        OnEnable = 0,
        OnComplete = 1,
        OnDisable = 2,
        OnEnableAndComplete = 3,
        OnCompleteAndDisable = 4,
    };

    SpawnType m_spawnType = SpawnType::OnEnable;
    TemplateRef m_object;         // what to copy
    float m_timeToDestoy = 10.f;  // seconds of game time the copy lives; 0 or less keeps it for good

    template <typename V>
    void Visit(V& v) {
        v.Field("m_spawnType", m_spawnType);
        v.Field("m_object", m_object);
        v.Field("m_timeToDestoy", m_timeToDestoy);
    }

    void Execute() override { Spawn(); }
    void ExecuteComplited() override;
    void Disable() override;

    // The copy, a child of this object at local position zero; null when there is no template.
    SceneObject* Spawn();
};

}  // namespace vb
