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

class NavMeshObstacle;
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
    // The files at the truck, measured from the collider (which reaches past the body) to the workers'
    // centres. A worker is 0.8 wide: at the front it stands 0.15 off the side, so it touches the truck; the
    // others stand far enough past the end not to, one spacing apart.
    static constexpr float kHandOutGap = 0.15f;     // units off the side
    static constexpr float kHandOutFromEnd = 0.6f;  // units from the end of the truck to a front
    static constexpr float kQueueGap =
        1.5f;  // units past the end to the second of a file: room round the corner
    static constexpr float kQueueSpacing = 1.1f;  // units between two in a file
    static constexpr float kFollowGap = 1.0f;     // units behind the tail while following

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
    // Place `slot` of file `file` (TruckQueue) of the workers who wait for their box, on the side of the
    // truck towards `toward` (the site): file 0 at the tail, file 1 at the cab; slot 0 touches the truck
    // there, where the worker takes its box, the others stand one behind the other past that end.
    Vec3 QueueSpot(int file, int slot, const Vec3& toward) const;
    // Where the crew member with this index walks while following the truck: two files behind it.
    Vec3 FollowSpot(int index) const;
    // The middle of the truck's body, on the ground; its position without a collider.
    Vec3 BodyCentre() const;
    // `point` mirrored out of the truck's body, grown by `margin` on every side, through the nearest side
    // (as far outside as it was inside); `point` itself when it lies outside.
    Vec3 OutsideBody(const Vec3& point, float margin) const;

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
    Ref<NavMeshObstacle> m_obstacle;  // the body, carved out of the walkable ground while standing
    void Move(float dt);
    void MoveToFirstPoint();
    void ShowAllBoxes();
};

}  // namespace vb
