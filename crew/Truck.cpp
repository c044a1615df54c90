#include "crew/Truck.h"

#include <cmath>

#include "crew/Worker.h"
#include "crew/WorkerStateMachine.h"
#include "crew/WorkersHeap.h"
#include "game/Game.h"
#include "game/GameProc.h"
#include "game/Stats.h"
#include "navigation/NavMeshObstacle.h"
#include "physics/BoxCollider.h"
#include "prefs/PrefStore.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "traffic/RoadManager.h"
#include "traffic/RoadProc.h"

namespace vb {
namespace {

bool IsWorkerBody(const Contact& contact) {
    return contact.otherObject && contact.otherObject->CompareTag(Worker::kTag);
}

}  // namespace

RoadManager* Truck::Planner() const {
    if (Game* game = Game::Instance())
        if (GameProc* flow = game->m_gameProc.get())
            if (RoadProc* roads = flow->m_roadProc.get())
                if (RoadManager* planner = roads->GetRoadManager()) return planner;
    return GetWorld().FindObjectOfType<RoadManager>();
}

void Truck::OnCreated() {
    Stats::Instance();
    if (PrefStore::Instance().HasKey(std::string(kPosParam) + "x"))
        Load();
    else
        MoveToFirstPoint();
    m_lastPos = Object().Position();
    m_boxCount = m_boxRoot ? static_cast<int>(m_boxRoot->ChildCount()) : 0;
    m_obstacle = Object().GetComponent<NavMeshObstacle>();
}

void Truck::ChangeSpawnPoint(SceneObject* sp) {
    if (!sp || glm::distance(sp->Position(), Object().Position()) < kMinSpawnPointMove) return;
    m_spawnPoint = sp;
    if (RoadManager* planner = Planner()) planner->FindPath(sp->Position(), kRouteSearchDepth, m_movePoints);
}

void Truck::Save() {
    Save(Object().Position());
}

void Truck::Save(const Vec3& pos) {
    Stats::Instance().SetParam(kPosParam, pos);
}

void Truck::Load() {
    // Nothing stored yet (a first building without a truck stop): the truck's first home.
    if (PrefStore::Instance().HasKey(std::string(kPosParam) + "x"))
        Object().SetPosition(Stats::Instance().GetParamVector3(kPosParam, 0));
    else
        MoveToFirstPoint();
}

void Truck::MoveToFirstPoint() {
    // Without a road network the truck stays where the scene put it.
    const RoadManager* planner = Planner();
    if (planner && planner->m_firstPoint) Object().SetPosition(planner->GetFirstPointPos());
}

void Truck::Update() {
    Move(GetWorld().Time().deltaTime());
    // A hole in the walkable ground only while standing: carving it anew at every step of a drive would
    // rebuild the mesh under the truck all the way.
    NavMeshObstacle* obstacle = m_obstacle.get();
    if (obstacle && obstacle->Enabled() == IsHaveRoute()) obstacle->SetEnabled(!IsHaveRoute());
}

void Truck::LateUpdate() {
    m_lastPos = Object().Position();
}

void Truck::Move(float dt) {
    if (!IsHaveRoute()) return;
    SceneObject& self = Object();
    const Vec3 next = m_movePoints.front();
    const Vec3 pos = MoveTowards(self.Position(), next, dt * kDriveSpeed);
    self.SetPosition(pos);
    // Turn smoothly towards the way the truck actually moved this frame.
    const Vec3 moved = pos - m_lastPos;
    if (glm::dot(moved, moved) > 0)
        self.SetRotation(Nlerp(self.Rotation(), LookRotation(moved), dt * kTurnFactor));
    if (glm::distance(pos, next) < kWaypointReached) {
        m_movePoints.erase(m_movePoints.begin());
        if (m_movePoints.empty()) OnEndMove();
    }
}

void Truck::OnEndMove() {
    ++m_drivesCompleted;
    if (WorkersHeap* crew = WorkersHeap::Instance()) crew->OnTruckIsStopped();
    Save();
}

void Truck::TakeCube() {
    const float now = GetWorld().Time().time();
    const GameProc* flow = GameProc::Instance();
    if (now < m_nextTakeTime || !flow || !flow->BuildInProgress() || IsHaveRoute()) return;
    m_nextTakeTime = now + m_minTakeTime;
    SceneObject* root = m_boxRoot.get();
    if (!root) return;
    if (m_boxCurrent < m_boxCount) {
        if (static_cast<size_t>(m_boxCurrent) < root->ChildCount())
            root->Child(m_boxCurrent)->SetActive(false);
        ++m_boxCurrent;
    }
    if (m_boxCurrent >= m_boxCount) {
        ShowAllBoxes();
        m_boxCurrent = 0;
    }
}

void Truck::ShowAllBoxes() {
    if (SceneObject* root = m_boxRoot.get())
        for (const auto& box : root->Children()) box->SetActive(true);
}

void Truck::OnContactBegin(const Contact& contact) {
    if (!IsWorkerBody(contact)) return;
    TakeCube();
    WorkerStateMachine::TruckCollision(contact, IsHaveRoute());
}

void Truck::OnContactStay(const Contact& contact) {
    if (IsWorkerBody(contact)) WorkerStateMachine::TruckCollision(contact, IsHaveRoute());
}

Vec3 Truck::QueueSpot(int file, int slot, const Vec3& toward) const {
    const SceneObject& self = Object();
    const BoxCollider* box = self.GetComponent<BoxCollider>();
    if (!box || slot < 0) return self.Position();
    const Vec3 half = box->m_size * 0.5f;
    const float side = (self.InverseTransformPoint(toward) - box->m_center).x < 0 ? -1.0f : 1.0f;
    // The fronts of the two files are on the side towards the site, one near each end of the truck, and
    // the files run on from there straight past the ends: the workers who leave a front cross to the site,
    // those coming back walk to the end of a file, and nobody waits between the truck and the site.
    const float end = file == 0 ? -1.0f : 1.0f;
    const float along = slot == 0 ? half.z - kHandOutFromEnd
                                  : half.z + kQueueGap + static_cast<float>(slot - 1) * kQueueSpacing;
    Vec3 spot = self.TransformPoint(box->m_center + Vec3(side * (half.x + kHandOutGap), 0, end * along));
    spot.y = self.Position().y;
    return spot;
}

Vec3 Truck::FollowSpot(int index) const {
    const SceneObject& self = Object();
    const BoxCollider* box = self.GetComponent<BoxCollider>();
    if (!box || index < 0) return self.Position();
    const float across = (index % 2 == 0 ? -0.5f : 0.5f) * kQueueSpacing;
    const float behind = box->m_size.z * 0.5f + kFollowGap + static_cast<float>(index / 2) * kQueueSpacing;
    Vec3 spot = self.TransformPoint(box->m_center + Vec3(across, 0, -behind));
    spot.y = self.Position().y;
    return spot;
}

Vec3 Truck::BodyCentre() const {
    const SceneObject& self = Object();
    const BoxCollider* box = self.GetComponent<BoxCollider>();
    if (!box) return self.Position();
    Vec3 centre = self.TransformPoint(box->m_center);
    centre.y = self.Position().y;
    return centre;
}

Vec3 Truck::OutsideBody(const Vec3& point, float margin) const {
    const SceneObject& self = Object();
    const BoxCollider* box = self.GetComponent<BoxCollider>();
    if (!box) return point;
    Vec3 local = self.InverseTransformPoint(point) - box->m_center;
    const Vec3 half = box->m_size * 0.5f + margin;
    const float dx = half.x - std::abs(local.x), dz = half.z - std::abs(local.z);
    if (dx <= 0 || dz <= 0) return point;
    // As far outside as it was inside: points spread round the truck stay spread, not in one ring.
    if (dx < dz)
        local.x = std::copysign(half.x + dx, local.x);
    else
        local.z = std::copysign(half.z + dz, local.z);
    Vec3 out = self.TransformPoint(box->m_center + local);
    out.y = point.y;
    return out;
}

}  // namespace vb
