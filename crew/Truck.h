#pragma once
// The crew's base: it stands at the current building's truck stop, drives the route planner's waypoints
// to a new one when the crew starts another building, tells the crew when it has arrived and remembers
// where it stands ("truck_pos"). Its bed shows a stack of boxes that empties one box per pick-up and
// refills the moment the last one is taken, so it is never seen empty.
#include <vector>

#include "math/Math.h"
#include "scene/Ref.h"
#include "traffic/ITruck.h"

namespace vb {

class RoadManager;
class SceneObject;

class Truck : public ITruck {
public:
    static constexpr const char* kTypeName = "Truck";
    static constexpr const char* kPosParam =
        "truck_pos";                                   // stored as "truck_posx", "truck_posy", "truck_posz"
    static constexpr float kDriveSpeed = 7.0f;         // units per second
    static constexpr float kTurnFactor = 3.0f;         // share of the turn made per second
    static constexpr float kWaypointReached = 0.1f;    // units
    static constexpr float kMinSpawnPointMove = 1.0f;  // a closer truck stop is where we already are (units)
    static constexpr int kRouteSearchDepth = 8;        // crossroads

    Ref<SceneObject> m_spawnPoint;
    std::vector<Vec3> m_movePoints;  // the rest of the route, next waypoint first
    Ref<SceneObject> m_boxRoot;      // each child is one box on the bed
    int m_boxCount = 0;
    int m_boxCurrent = 0;        // boxes taken since the last refill
    float m_nextTakeTime = 0;    // game time
    float m_minTakeTime = 0.1f;  // seconds between two box takes
    Vec3 m_lastPos{0};

    template <typename V>
    void Visit(V& v) {
        v.Field("m_boxRoot", m_boxRoot);
        v.Field("m_minTakeTime", m_minTakeTime);
    }

    bool IsHaveRoute() const override { return !m_movePoints.empty(); }
    // Plans the drive to `sp` unless the truck already stands within kMinSpawnPointMove of it.
    void ChangeSpawnPoint(SceneObject* sp);
    void Save();
    void Save(const Vec3& pos);
    // Back to the stored position; the first crossroad when none was stored yet.
    void Load();
    void OnStartMove() {}
    void OnEndMove();
    void TakeCube();
    // Where the crew member with this index walks to at the truck: one of the spots along both sides of
    // the bed, inside the truck's body so that walking there always ends in touching it. Workers spread
    // over the spots instead of all heading for one point.
    Vec3 BedSpot(int index) const;

    // Drives finished since the game started (for the run report).
    int DrivesCompleted() const { return m_drivesCompleted; }

    // The route planner, reached through the game flow's road controller (the scene's planner when the
    // flow controller is missing).
    RoadManager* Planner() const;

    void OnCreated() override;
    void Update() override;
    void LateUpdate() override;
    void OnContactBegin(const Contact& contact) override;
    void OnContactStay(const Contact& contact) override;

private:
    int m_drivesCompleted = 0;
    void Move(float dt);
    void MoveToFirstPoint();
    void ShowAllBoxes();
};

}  // namespace vb
