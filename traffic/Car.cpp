#include "traffic/Car.h"

#include "physics/BoxCollider.h"
#include "physics/PhysicsWorld.h"
#include "physics/SphereCollider.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "traffic/Bezier.h"
#include "traffic/Crossroad.h"
#include "traffic/Lanes.h"
#include "traffic/StopPoint.h"
#include "traffic/TrafficMath.h"

namespace vb {
namespace {

constexpr const char* kCarTag = "Car";
// Speed control: a car closes in on a slower one ahead at this fraction of its cruising speed per second,
// and a free car gains this fraction of its cruising speed per second.
constexpr float kFollowRate = 0.5f;
constexpr float kAccelerateRate = 1.0f / 3.0f;
// Closing up in a queue: the speed allowed per unit of gap beyond the queue gap (per second), and the
// speed below which the car ahead counts as standing.
constexpr float kCloseUpRate = 1.0f;
constexpr float kStandingSpeed = 0.05f;
constexpr float kSameWayDegrees = 89.9f;
// Turning: the share of the way toward the heading of travel per unit of speed and second.
constexpr float kTurnRate = 0.6f;
// The lane ray runs this far to the right of the road's centre line, and this high (units).
constexpr float kLaneOffsetRight = 1;
constexpr float kLaneHeight = 1;
// A crossroad side is recognised when its box point is this far from the centre along an axis (units).
constexpr float kSideThreshold = 0.2f;

// Sets `side` from the box point `p` of a crossroad whose centre is `c`; x decides over z.
void SideOf(const Vec3& c, const Vec3& p, Vec3& side) {
    if (std::abs(c.z - p.z) > kSideThreshold) side = c.z > p.z ? kSideBack : kSideForward;
    if (std::abs(c.x - p.x) > kSideThreshold) side = c.x > p.x ? kSideLeft : kSideRight;
}

float AngleDegrees(const Vec3& a, const Vec3& b) {
    const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f) return 0;
    return std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

Car* CarHitBy(const Ray& ray, float length, float* distance = nullptr) {
    auto hit = Physics::Raycast(ray, length);
    if (!hit || !hit->object || !hit->object->CompareTag(kCarTag)) return nullptr;
    if (distance) *distance = hit->distance;
    return CarOf(hit->object);
}

// A car ahead counts only when it drives roughly the same way (an oncoming car caught by the ray does
// not).
bool SameWay(const Car& a, const Car& b) {
    // Below 90 degrees, with room for rounding: two cars on crossing roads are exactly square to each other.
    return AngleDegrees(a.Object().Forward(), b.Object().Forward()) < kSameWayDegrees;
}

}  // namespace

void Car::Init(Crossroad* curr, Crossroad* next) {
    m_carData = CarData{};
    m_curCr.Set(curr);
    m_nextCr.Set(next);
    if (next) m_carData.m_movePoints.push_back(next->Pos());
    m_startSpeed = GetWorld().Rand().Range(kMinStartSpeed, kMaxStartSpeed);
    m_carState = CarState::move;
    StreetCars::Of(GetWorld()).Add(this);
}

float Car::Length() const {
    const BoxCollider* box = Object().GetComponent<BoxCollider>();
    return box ? box->m_size.z * std::abs(Object().LossyScale().z) : 0.0f;
}

void Car::onEnterTurn(const SphereCollider& volume) {
    SetNextCr();
    BezierTurnWay(volume);
    m_carState = CarState::none;
}

void Car::onMakeTurn() {
    if (m_carState == CarState::none || m_carState == CarState::waitTurn) m_carState = CarState::waitTurn;
}

void Car::Stop() {
    m_carData.m_curSpeed = 0;
    m_carState = CarState::none;
}

void Car::AddMovePoint(const Vec3& point, Crossroad* nextCr) {
    m_carData.m_movePoints.push_back(point);
    m_nextCr.Set(nextCr);
}

void Car::SetNextCr() {
    m_prevCr = m_curCr;
    m_curCr = m_nextCr;
    Crossroad* cur = m_curCr.get();
    m_nextCr.Set(cur ? cur->GetRandomCrossroadWay(m_prevCr.get(), cur, this) : nullptr);
}

void Car::BezierTurnWay(const SphereCollider& volume) {
    Crossroad* next = m_nextCr.get();
    if (!next) {  // nowhere to go on: stand where the car is
        m_carData.m_movePoints.clear();
        return;
    }
    const Vec3 nextPos = next->Pos();
    Bezier::GetBezierPoints(volume.WorldBounds(), volume.m_radius, Object().Position(), nextPos,
                            m_carData.m_movePoints);
    m_carData.m_movePoints.push_back(nextPos);
    CrDirMove(volume);
}

void Car::CrDirMove(const SphereCollider& volume) {
    const Crossroad* next = m_nextCr.get();
    if (!next) return;
    const Bounds box = volume.WorldBounds();
    SideOf(box.center, box.ClosestPoint(Object().Position()), m_carData.m_crDirFrom);
    SideOf(box.center, box.ClosestPoint(next->Pos()), m_carData.m_crDirTo);
}

Vec3 Car::LookDirection() const {
    // Where the front point will be once the car has driven kFrontRayLength further along its path:
    // straight ahead on a road, across the bend (and over to the lane the body rides in) in a turn.
    const SceneObject& o = Object();
    const SceneObject& front = m_front ? *m_front : o;
    Vec3 at = o.Position(), heading = o.Forward();
    float left = kFrontRayLength;
    for (const Vec3& p : m_carData.m_movePoints) {
        const float step = glm::distance(at, p);
        if (step < 1e-5f) continue;
        heading = (p - at) / step;
        if (step >= left) {
            at += heading * left;
            break;
        }
        left -= step;
        at = p;
    }
    const Vec3 ahead = at + LookRotation(heading) * o.InverseTransformPoint(front.Position());
    const Vec3 d = SafeNormalize(ahead - front.Position());
    return d == kVec3Zero ? front.Forward() : d;
}

Car* Car::CarInFront(float* gap) const {
    const SceneObject& front = m_front ? *m_front : Object();
    Car* ahead = CarHitBy(Ray{front.Position(), LookDirection()}, kFrontRayLength, gap);
    return ahead == this ? nullptr : ahead;
}

bool Car::CanMakeTurn() {
    Crossroad* cur = m_curCr.get();
    Crossroad* next = m_nextCr.get();
    if (!cur || !next) return true;
    const Vec3 d = next->Pos() - cur->Pos();
    const float length = std::min(glm::length(d), kLaneRayMaxLength);
    if (length < 1e-5f) return true;
    if (!LaneHasRoom(*cur, *next, *this) || !cur->TurnIsClear(*this)) return false;
    // The centre marker turns toward the next road; its right side is the lane this car will take.
    const Quat look = LookRotation(d);
    if (SceneObject* marker = cur->m_myCenterPoint.get()) marker->SetRotation(look);
    const Vec3 origin = cur->Pos() + kVec3Up * kLaneHeight + (look * kVec3Right) * kLaneOffsetRight;
    Car* other = CarHitBy(Ray{origin, look * kVec3Forward}, length);
    return !other || other == this;
}

void Car::UpdateSpeed(const Car* carInFront, float dt, float gap) {
    float& speed = m_carData.m_curSpeed;
    switch (m_carState) {
        case CarState::none:
        case CarState::waitTurn:
            speed = 0;
            return;
        case CarState::makeTurn:
            // Through the crossroad at full speed, but behind a car ahead along the curve that drives the
            // same way only as fast as the gap to it allows.
            speed = m_startSpeed;
            if (carInFront && SameWay(*this, *carInFront))
                speed = std::clamp(carInFront->CurSpeed() + (gap - kQueueGap) * kCloseUpRate, 0.0f, speed);
            return;
        case CarState::move:
            break;
    }
    if (!carInFront || !SameWay(*this, *carInFront)) {
        speed = Lerp(speed, m_startSpeed, m_startSpeed * kAccelerateRate * dt);
        return;
    }
    const float ahead = carInFront->CurSpeed();
    if (gap < kMinGap) {
        speed = std::min(speed, ahead);
    } else if (ahead < kStandingSpeed) {
        // Behind a standing car: roll up to the queue gap, slower the closer it gets.
        const float target = std::clamp((gap - kQueueGap) * kCloseUpRate, 0.0f, m_startSpeed);
        const float rate = target < speed ? kFollowRate : kAccelerateRate;
        speed = Lerp(speed, target, m_startSpeed * rate * dt);
    } else if (ahead < speed) {
        speed = Lerp(speed, ahead, m_startSpeed * kFollowRate * dt);
    }
}

void Car::Move(float dt) {
    auto& points = m_carData.m_movePoints;
    if (points.empty()) return;
    SceneObject& o = Object();
    const float speed = m_carData.m_curSpeed;
    const Vec3 pos = MoveTowards(o.Position(), points.front(), speed * dt);
    o.SetPosition(pos);
    if (pos != m_carData.m_lastPos) {
        // Through a crossroad the car faces along its curve, so that its body keeps to its lane; on the
        // road it eases round.
        const float share = m_carState == CarState::makeTurn ? 1.0f : speed * kTurnRate * dt;
        o.SetRotation(Nlerp(o.Rotation(), LookRotation(pos - m_carData.m_lastPos), share));
    }
    if (glm::distance(pos, points.front()) < kPointReached) {
        points.erase(points.begin());
        // Only the next crossroad's centre left: the turn is done, back on the road.
        if (points.size() <= 1 && m_carState == CarState::makeTurn) m_carState = CarState::move;
    }
}

void Car::WaitForRoom() {
    Crossroad* cur = m_curCr.get();
    Crossroad* next = m_nextCr.get();
    if (!cur || !next || next == cur || LaneHasRoom(*cur, *next, *this)) {
        m_fullSince = -1;
        return;
    }
    const double now = GetWorld().Time().timeDouble();
    if (m_fullSince < 0) m_fullSince = now;
    if (now - m_fullSince >= kRerouteSeconds && TakeOtherWay()) m_fullSince = -1;
}

bool Car::TakeOtherWay() {
    Crossroad* cur = m_curCr.get();
    Crossroad* old = m_nextCr.get();
    const SphereCollider* volume = cur ? cur->Volume() : nullptr;
    if (!volume) return false;
    // Any road on with room, the way back only when nothing else has room; parking places are left to
    // the random choice, which reserves their slot.
    std::vector<Crossroad*> onward, back;
    for (const Ref<Crossroad>& r : cur->GetCrossroadWays()) {
        Crossroad* c = r.get();
        if (!c || c == old || c == cur || c->m_parking || !c->IsActive() || !LaneHasRoom(*cur, *c, *this))
            continue;
        (c == m_prevCr.get() ? back : onward).push_back(c);
    }
    std::vector<Crossroad*>& pick = onward.empty() ? back : onward;
    if (pick.empty()) return false;
    // A parking slot held for this car is given up with the way to it.
    if (StopPoint* slot = old ? old->Object().GetComponent<StopPoint>() : nullptr;
        slot && slot->m_curCar == this) {
        slot->m_empty = true;
        slot->m_curCar.Set(nullptr);
    }
    m_nextCr.Set(pick[static_cast<size_t>(GetWorld().Rand().Range(0, static_cast<int>(pick.size())))]);
    BezierTurnWay(*volume);
    return true;
}

void Car::Update() {
    // A showroom car keeps its authored speed and points, parked, until its spawner sets it going.
    if (m_carState == CarState::none && !InTraffic()) return;
    const float dt = GetWorld().Time().deltaTime();
    const bool driving = m_carState == CarState::move || m_carState == CarState::makeTurn;
    float gap = kFrontRayLength;
    const Car* ahead = driving ? CarInFront(&gap) : nullptr;
    UpdateSpeed(ahead, dt, gap);
    Move(dt);
    if (m_carState == CarState::none || m_carState == CarState::waitTurn) WaitForRoom();
    if (m_carState == CarState::waitTurn && CanMakeTurn()) m_carState = CarState::makeTurn;
}

void Car::LateUpdate() {
    m_carData.m_lastPos = Object().Position();
    NoteStandstill();
}

void Car::NoteStandstill() {
    const Vec3 pos = Object().Position();
    if (m_stillSince >= 0 && glm::distance(pos, m_stillAt) < kStallDistance) return;
    m_stillAt = pos;
    m_stillSince = GetWorld().Time().timeDouble();
}

double Car::SecondsStill() const {
    return m_stillSince < 0 ? 0 : GetWorld().Time().timeDouble() - m_stillSince;
}

void Car::OnContactStay(const Contact& contact) {
    // A car placed with the scene knows no crossroads: at the end of its authored points it stays put.
    if (!m_carData.m_movePoints.empty() || !m_nextCr || !contact.otherObject) return;
    Crossroad* cr = contact.otherObject->GetComponent<Crossroad>();
    const SphereCollider* volume = cr ? cr->Volume() : nullptr;
    if (!volume || contact.other != volume) return;
    SetNextCr();
    BezierTurnWay(*volume);
}

}  // namespace vb
