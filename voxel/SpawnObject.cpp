#include "voxel/SpawnObject.h"

#include "log/Log.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "scenefile/SceneFile.h"

namespace vb {

void SpawnObject::ExecuteComplited() {
    if (m_spawnType == SpawnType::OnEnable || m_spawnType == SpawnType::OnEnableAndComplete) Spawn();
}

void SpawnObject::Disable() {
    if (m_spawnType == SpawnType::OnDisable || m_spawnType == SpawnType::OnCompleteAndDisable) Spawn();
}

SceneObject* SpawnObject::Spawn() {
    if (!m_object) {
        LogError("voxel", "{}: SpawnObject has no template to spawn", Object().Path());
        return nullptr;
    }
    SceneObject* copy = Instantiate(m_object, &Object());
    if (!copy) return nullptr;
    copy->SetLocalPosition(kVec3Zero);
    if (m_timeToDestoy > 0) {
        // The copy's lifetime belongs to the copy, not to this reaction: it ends even when the building
        // is switched off or removed meanwhile.
        Ref<SceneObject> target(copy);
        World& world = GetWorld();
        world.Sequences().Invoke(nullptr, "destroy_spawned", m_timeToDestoy, 0, [&world, target] {
            if (SceneObject* o = target.get()) world.Destroy(o);
        });
    }
    return copy;
}

}  // namespace vb
