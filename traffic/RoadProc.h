#pragma once
// The road controller: the streets in opening order, how many are open ("road_index"), showing them at
// start, opening the next one with its build-up, and access to the route planner and the truck.
#include <vector>

#include "scene/Component.h"
#include "scene/Ref.h"
#include "traffic/ITruck.h"

namespace vb {

class CarShop;
class RoadManager;
class SceneObject;
class TrafficHandler;

class RoadProc : public Component {
public:
    static constexpr const char* kTypeName = "RoadProc";
    static constexpr const char* kRoadIndexKey = "road_index";

    // Street build-up: a pause, then one piece every kPieceInterval, each dropping kPieceDrop units into
    // place in kPieceDropTime (seconds, units).
    static constexpr float kStartPause = 0.25f;
    static constexpr float kPieceInterval = 0.15f;
    static constexpr float kPieceDropTime = 0.1f;
    static constexpr float kPieceDrop = 3;
    // Then it swells by kPieceSwell and settles back (seconds), unless the player asked for less motion.
    static constexpr float kPieceSwell = 1.25f;
    static constexpr float kPieceSwellTime = 0.1f;
    static constexpr float kPieceSettleTime = 0.2f;

    std::vector<Ref<SceneObject>> m_roads;  // entries may be empty
    Ref<TrafficHandler> m_trafficHandler;
    Ref<RoadManager> m_roadManager;
    Ref<ITruck> m_truck;
    std::vector<Ref<CarShop>> m_carShops;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_roads", m_roads);
        v.Field("m_trafficHandler", m_trafficHandler);
        v.Field("m_roadManager", m_roadManager);
        v.Field("m_truck", m_truck);
        v.Field("m_carShops", m_carShops);
    }

    const std::vector<Ref<SceneObject>>& Roads() const { return m_roads; }
    RoadManager* GetRoadManager() const { return m_roadManager.get(); }
    ITruck* GetTruck() const { return m_truck.get(); }

    // Shows the streets opened so far (no animation) and respawns the bought cars over them.
    void ResetScene();
    // Opens the next street with its build-up; nothing when every street is open.
    void EnableNext();
    bool HasNext() const;
    // Whether the truck still has route points to drive.
    bool IsCarMoving() const;
    // The build-up of `street`: its pieces appear one by one and drop into place.
    void FxRoadOn(SceneObject& street);
};

}  // namespace vb
