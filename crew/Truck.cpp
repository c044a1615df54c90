#include "crew/Truck.h"

#include "crew/Worker.h"
#include "crew/WorkerStateMachine.h"
#include "crew/WorkersHeap.h"
#include "game/Game.h"
#include "game/GameProc.h"
#include "game/Stats.h"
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

Vec3 Truck::BedSpot(int index) const {
    // Two columns across the bed and kBedSpotRows along it; the grid covers the middle of the body only,
    // so a spot stays inside it whichever way the worker comes from.
    constexpr int kBedSpotRows = 5;
    constexpr float kAcross = 0.25f, kAlong = 0.35f;  // shares of the body's width and length
    const SceneObject& self = Object();
    const BoxCollider* box = self.GetComponent<BoxCollider>();
    if (!box || index < 0) return self.Position();
    const int column = index % 2, row = (index / 2) % kBedSpotRows;
    const float across = (column == 0 ? -kAcross : kAcross) * box->m_size.x;
    const float along = (static_cast<float>(row) / (kBedSpotRows - 1) * 2 - 1) * kAlong * box->m_size.z;
    Vec3 spot = self.TransformPoint(box->m_center + Vec3(across, 0, along));
    spot.y = self.Position().y;
    return spot;
}

}  // namespace vb
