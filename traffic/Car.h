#pragma once
// A car that drives endlessly through the crossroad network: straight toward the next crossroad's centre,
// slowing behind slower cars, stopping inside the crossroad until it is released, then through the
// crossroad on a Bezier curve once its lane is clear.
#include <cstdint>
#include <vector>

#include "math/Math.h"
#include "scene/Component.h"
#include "scene/Ref.h"

namespace vb {

class Crossroad;
class SceneObject;
class SphereCollider;

enum class CarState : int32_t { none = 0, move = 1, waitTurn = 2, makeTurn = 3 };

struct CarData {
    float m_curSpeed = 0;            // units per second
    std::vector<Vec3> m_movePoints;  // still to drive through, first next
    Vec3 m_lastPos{0};               // position at the end of the previous frame
    Vec3 m_crDirFrom{0};             // side of the current crossroad the car entered by
    Vec3 m_crDirTo{0};               // side it leaves by

    template <typename V>
    void Visit(V& v) {
        v.Field("m_curSpeed", m_curSpeed);
        v.Field("m_movePoints", m_movePoints);
        v.Field("m_lastPos", m_lastPos);
        v.Field("m_crDirFrom", m_crDirFrom);
        v.Field("m_crDirTo", m_crDirTo);
    }
};

class Car : public Component {
public:
    static constexpr const char* kTypeName = "Car";

    // Cruising speeds are drawn from this range (units per second).
    static constexpr float kMinStartSpeed = 4;
    static constexpr float kMaxStartSpeed = 10;
    // The front ray looks this far ahead for the car to follow (units).
    static constexpr float kFrontRayLength = 7;
    // The lane ray looks at most this far down the next road (units).
    static constexpr float kLaneRayMaxLength = 9;
    // A move point closer than this is reached (units).
    static constexpr float kPointReached = 0.1f;
    // Behind a car that stands, a car closes up to this gap (units)...
    static constexpr float kQueueGap = 2;
    // ...and closer than this it is never faster than the car ahead (units).
    static constexpr float kMinGap = 1;
    // A car that waits this long inside a crossroad for room on the road it wants takes another road that
    // has room (game seconds).
    static constexpr float kRerouteSeconds = 3;
    // A car that stays within this distance of one spot is standing still (units).
    static constexpr float kStallDistance = 0.5f;

    Ref<SceneObject> m_front;
    CarState m_carState = CarState::none;
    CarData m_carData;
    float m_startSpeed = 0;
    Ref<Crossroad> m_prevCr;
    Ref<Crossroad> m_curCr;
    Ref<Crossroad> m_nextCr;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_front", m_front);
        v.Field("m_carState", m_carState);
        v.Field("m_carData", m_carData);
        v.Field("m_startSpeed", m_startSpeed);
    }

    // A car on the streets knows its crossroads; one placed with the scene (a showroom car) knows none.
    bool InTraffic() const { return m_curCr || m_nextCr; }
    // Game seconds since the car last moved kStallDistance away from where it stood then.
    double SecondsStill() const;
    // Bumper to bumper, from the car's box (units).
    float Length() const;

    Crossroad* PrefCr() const { return m_prevCr.get(); }
    Crossroad* CurCr() const { return m_curCr.get(); }
    Crossroad* NextCr() const { return m_nextCr.get(); }
    float CurSpeed() const { return m_carData.m_curSpeed; }

    // Called by every spawner right after the car is placed: heads for `next` at a random cruising speed.
    void Init(Crossroad* curr, Crossroad* next);
    // The crossroad the car enters: choose the way on, build the turn path, stop.
    void onEnterTurn(const SphereCollider& volume);
    // The crossroad's release: a stopped car now waits for a clear lane.
    void onMakeTurn();
    // Whether the lane toward the next crossroad is clear and the road has room for this car.
    bool CanMakeTurn();
    // The car ahead within the front ray, which looks along the way the car is about to drive (along its
    // curve while it turns), or null.
    // `gap` (optional) receives how far ahead of the front point it is.
    Car* CarInFront(float* gap = nullptr) const;
    void Stop();
    void StartMove() { m_carState = CarState::move; }
    void AddMovePoint(const Vec3& point, Crossroad* nextCr);

    void SetNextCr();
    void BezierTurnWay(const SphereCollider& volume);
    void CrDirMove(const SphereCollider& volume);

    void Update() override;
    void LateUpdate() override;
    void OnContactStay(const Contact& contact) override;

    // One frame of driving without the rays: speed control toward `carInFront` (may be null), `gap` units
    // ahead of the front point, movement and the turn check are the parts of Update that tests and
    // benchmarks drive directly.
    void UpdateSpeed(const Car* carInFront, float dt, float gap = kFrontRayLength);
    void Move(float dt);

private:
    void NoteStandstill();

    // Where the front ray looks: along the car's path, this far ahead.
    Vec3 LookDirection() const;
    // Waiting inside a crossroad on a full road: after kRerouteSeconds, another road on with room.
    void WaitForRoom();
    bool TakeOtherWay();

    // Where the car stood when it last moved kStallDistance, and when (game seconds).
    Vec3 m_stillAt{0};
    double m_stillSince = -1;
    // Since when the road the car wants has been full (game seconds); negative while it has room.
    double m_fullSince = -1;
};

}  // namespace vb
