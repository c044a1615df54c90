#include "traffic/Car.h"

#include "physics/PhysicsWorld.h"
#include "physics/SphereCollider.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "traffic/Bezier.h"
#include "traffic/Crossroad.h"
#include "traffic/TrafficMath.h"

namespace vb {
namespace {

constexpr const char* kCarTag = "Car";
// Speed control: a car closes in on a slower one ahead at this fraction of its cruising speed per second,
// and a free car gains this fraction of its cruising speed per second.
constexpr float kFollowRate = 0.5f;
constexpr float kAccelerateRate = 1.0f / 3.0f;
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

Car* CarHitBy(const Ray& ray, float length) {
    auto hit = Physics::Raycast(ray, length);
    if (!hit || !hit->object || !hit->object->CompareTag(kCarTag)) return nullptr;
    return CarOf(hit->object);
}

float AngleDegrees(const Vec3& a, const Vec3& b) {
    const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f) return 0;
    return std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

}  // namespace

void Car::Init(Crossroad* curr, Crossroad* next) {
    m_carData = CarData{};
    m_curCr.Set(curr);
    m_nextCr.Set(next);
    if (next) m_carData.m_movePoints.push_back(next->Pos());
    m_startSpeed = GetWorld().Rand().Range(kMinStartSpeed, kMaxStartSpeed);
    m_carState = CarState::move;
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

Car* Car::CarInFront() const {
    const SceneObject& front = m_front ? *m_front : Object();
    return CarHitBy(Ray{front.Position(), front.Forward()}, kFrontRayLength);
}

bool Car::CanMakeTurn() {
    Crossroad* cur = m_curCr.get();
    Crossroad* next = m_nextCr.get();
    if (!cur || !next) return true;
    const Vec3 d = next->Pos() - cur->Pos();
    const float length = std::min(glm::length(d), kLaneRayMaxLength);
    if (length < 1e-5f) return true;
    // The centre marker turns toward the next road; its right side is the lane this car will take.
    const Quat look = LookRotation(d);
    if (SceneObject* marker = cur->m_myCenterPoint.get()) marker->SetRotation(look);
    const Vec3 origin = cur->Pos() + kVec3Up * kLaneHeight + (look * kVec3Right) * kLaneOffsetRight;
    Car* other = CarHitBy(Ray{origin, look * kVec3Forward}, length);
    return !other || other == this;
}

void Car::UpdateSpeed(const Car* carInFront, float dt) {
    float& speed = m_carData.m_curSpeed;
    switch (m_carState) {
        case CarState::none:
        case CarState::waitTurn:
            speed = 0;
            return;
        case CarState::makeTurn:
            speed = m_startSpeed;
            return;
        case CarState::move:
            break;
    }
    // A car ahead counts only when it drives roughly the same way (an oncoming car caught by the ray
    // does not).
    if (carInFront && AngleDegrees(carInFront->Object().Forward(), Object().Forward()) < 90) {
        if (carInFront->CurSpeed() < speed)
            speed = Lerp(speed, carInFront->CurSpeed(), m_startSpeed * kFollowRate * dt);
        return;
    }
    speed = Lerp(speed, m_startSpeed, m_startSpeed * kAccelerateRate * dt);
}

void Car::Move(float dt) {
    auto& points = m_carData.m_movePoints;
    if (points.empty()) return;
    SceneObject& o = Object();
    const float speed = m_carData.m_curSpeed;
    const Vec3 pos = MoveTowards(o.Position(), points.front(), speed * dt);
    o.SetPosition(pos);
    if (pos != m_carData.m_lastPos)
        o.SetRotation(Nlerp(o.Rotation(), LookRotation(pos - m_carData.m_lastPos), speed * kTurnRate * dt));
    if (glm::distance(pos, points.front()) < kPointReached) {
        points.erase(points.begin());
        // Only the next crossroad's centre left: the turn is done, back on the road.
        if (points.size() <= 1 && m_carState == CarState::makeTurn) m_carState = CarState::move;
    }
}

void Car::Update() {
    const float dt = GetWorld().Time().deltaTime();
    UpdateSpeed(m_carState == CarState::move ? CarInFront() : nullptr, dt);
    Move(dt);
    if (m_carState == CarState::waitTurn && CanMakeTurn()) m_carState = CarState::makeTurn;
}

void Car::LateUpdate() {
    m_carData.m_lastPos = Object().Position();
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
