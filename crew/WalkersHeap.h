#pragma once
// A completion reaction that brings a finished building's street to life: each activation creates
// `m_amount` pedestrians from random templates at the first point of the path, and switching the building
// off removes them all. Nothing is saved: the walkers are created anew at every start.
#include <vector>

#include "crew/Walker.h"
#include "scene/Component.h"
#include "scene/Ref.h"
#include "scenefile/Fields.h"
#include "voxel/IBuildingCompleted.h"

namespace vb {

class SceneObject;

class WalkersHeap : public Component, public IBuildingCompleted {
public:
    static constexpr const char* kTypeName = "WalkersHeap";

    WalkersType m_walkersType = WalkersType::idle;
    Ref<SceneObject> m_path;                 // its children, in order, are the path points
    std::vector<TemplateRef> m_walkersPref;  // templates whose root carries a Walker
    std::vector<Ref<Walker>> m_walkers;      // the walkers created so far
    int m_amount = 1;                        // walkers per activation
    float m_speed = 1.0f;                    // units per second
    float m_delay = 0.0f;                    // s of pause at each point; 0: none

    template <typename V>
    void Visit(V& v) {
        v.Field("m_walkersType", m_walkersType);
        v.Field("m_path", m_path);
        v.Field("m_walkersPref", m_walkersPref);
        v.Field("m_amount", m_amount);
        v.Field("m_speed", m_speed);
        v.Field("m_delay", m_delay);
    }

    void Execute() override;
    void ExecuteComplited() override;
    void Disable() override;

private:
    void SpawnWalkers();
    void SpawnWalker();
    void DisableWalker();
};

// Registers Walker and WalkersHeap with the scene-file registry.
void RegisterPedestrianComponents();

}  // namespace vb
