// The city played through, building by building, as the truck and the crew would: streets open as the
// road button opens them, the truck plans each drive with the route planner and its memory from where it
// stood after the previous building, and the crew walks from the truck stop to the building across a
// navigation mesh on which every earlier building stands finished.
#include <algorithm>
#include <cmath>

#include "ValidateContext.h"
#include "navigation/NavigationWorld.h"
#include "physics/BoxCollider.h"
#include "prefs/PrefStore.h"
#include "scene/SceneObject.h"
#include "traffic/Crossroad.h"
#include "traffic/RoadManager.h"
#include "traffic/RoadProc.h"
#include "voxel/DisableColliderNavmesh.h"
#include "voxel/UpgradableBuilding.h"
#include "voxel/VoxObject.h"
#include "voxel/VoxObjectHub.h"

namespace vb::validate {
namespace {

constexpr float kSameStop = 1.0f;    // units: a stop this close to the truck needs no drive
constexpr float kSamePoint = 0.01f;  // units: a route point this close to a crossroad's centre is it
constexpr float kReachSlack = 0.5f;  // units a walk may end short of the building's middle

std::string Where(const Vec3& p) {
    return fmt::format("({:.1f}, {:.1f}, {:.1f})", p.x, p.y, p.z);
}

// The voxel buildings that stand once the building is finished: a plain building, every hub member, and
// of an upgradable building the variant with the largest footprint (the player may upgrade to it).
std::vector<VoxObject*> FinishedParts(IVoxObject& b) {
    SceneObject& o = b.Object();
    std::vector<VoxObject*> out;
    if (auto* v = o.GetComponent<VoxObject>()) out.push_back(v);
    const bool hub = o.GetComponent<VoxObjectHub>() != nullptr;
    const bool upgradable = o.GetComponent<UpgradableBuilding>() != nullptr;
    VoxObject* largest = nullptr;
    float area = -1;
    for (const auto& child : o.Children()) {
        auto* v = child->GetComponent<VoxObject>();
        if (!v) continue;
        if (hub) out.push_back(v);
        if (upgradable && v->Collider()) {
            const Vec3 s = v->Collider()->WorldBounds().Size();
            if (s.x * s.z > area) area = s.x * s.z, largest = v;
        }
    }
    if (largest) out.push_back(largest);
    return out;
}

class Drive {
public:
    explicit Drive(Context& cx) : m_cx(cx) {}

    void Run() {
        m_manager = m_cx.roadProc ? m_cx.roadProc->GetRoadManager() : nullptr;
        if (!m_manager) m_manager = FindAny<RoadManager>(m_cx.world);
        if (!m_manager) return m_cx.Problem("", "RoadManager", "no route planner: the truck cannot drive");
        if (!m_manager->m_firstPoint)
            return m_cx.Problem(m_manager->Object().Path(), "RoadManager.m_firstPoint", "no first crossroad");
        PrefStore::Instance().DeleteKey(RoadManager::kRouteNextKey);
        PrefStore::Instance().DeleteKey(RoadManager::kRouteLastKey);
        m_truck = m_manager->GetFirstPointPos();
        m_crossroads = m_cx.world.FindObjectsOfType<Crossroad>(true);
        NavigationWorld& nav = NavigationWorld::Of(m_cx.world);
        m_navOk = nav.Build();
        if (!m_navOk) m_cx.Problem("", "NavGround", "no walkable ground: the crew cannot walk");
        for (size_t k = 0; k < m_cx.buildings.size(); ++k) {
            OpenStreets(k);
            if (k > 0) Finish(*m_cx.buildings[k - 1]);
            Visit(k, *m_cx.buildings[k]);
        }
    }

private:
    void OpenStreets(size_t k) {
        for (size_t i = 0; i < m_cx.roads.size(); ++i)
            if (m_cx.roads[i]) m_cx.roads[i]->SetActive(i < k);
    }

    // The finished building becomes an obstacle, unless a reaction of its opens it to walkers again.
    void Finish(IVoxObject& b) {
        for (VoxObject* v : FinishedParts(b)) {
            if (!v->Collider()) continue;
            v->MakeObstacle();
            if (auto* open = v->Object().GetComponent<DisableColliderNavmesh>()) open->Execute();
        }
    }

    const Crossroad* CrossroadAt(const Vec3& p) const {
        for (const Crossroad* c : m_crossroads)
            if (glm::length(c->Pos() - p) < kSamePoint) return c;
        return nullptr;
    }
    const Crossroad* CrossroadById(const std::string& id) const {
        if (id.empty()) return nullptr;
        for (const Crossroad* c : m_crossroads)
            if (c->GetGuidID() == id) return c;
        return nullptr;
    }

    void CheckOpen(size_t k, const std::string& where, const Crossroad* c, const char* how) {
        if (!c) return;
        const SceneObject* street = StreetOf(c->Object());
        if (!StreetOpenAt(m_cx, street, k))
            m_cx.Problem(
                where, "SpawnPoint",
                fmt::format("the truck's route {} {} on {}, which is not open while this building is built",
                            how, c->Object().Name(), street ? street->Name() : "no street"));
    }

    void Visit(size_t k, IVoxObject& b) {
        SceneObject& o = b.Object();
        const std::string where = o.Path();
        if (auto* hub = o.GetComponent<VoxObjectHub>()) hub->Init();
        if (auto* ub = o.GetComponent<UpgradableBuilding>()) ub->InitList();
        const SceneObject* sp = b.GetSpawnPoint();
        if (!sp) {
            m_cx.Problem(where, "SpawnPoint", "no truck stop: the truck stays where it stood");
        } else if (const Vec3 target = sp->Position(); glm::length(target - m_truck) >= kSameStop) {
            std::vector<Vec3> path;
            m_manager->FindPath(target, m_cx.options.routeDepth, path);
            if (path.empty()) {
                m_cx.Problem(
                    where, "SpawnPoint",
                    fmt::format(
                        "the route planner finds no road to {} from the truck at {} within {} crossroads",
                        Where(target), Where(m_truck), m_cx.options.routeDepth));
            } else {
                for (size_t i = 0; i + 1 < path.size(); ++i)
                    CheckOpen(k, where, CrossroadAt(path[i]), "passes");
                CheckOpen(k, where,
                          CrossroadById(PrefStore::Instance().GetString(RoadManager::kRouteLastKey)),
                          "ends between");
                CheckOpen(k, where,
                          CrossroadById(PrefStore::Instance().GetString(RoadManager::kRouteNextKey)),
                          "ends between");
                m_truck = target;
            }
        }
        if (m_navOk) CheckWalk(where, b);
    }

    void CheckWalk(const std::string& where, IVoxObject& b) {
        const Vec3 from = m_truck;
        NavigationWorld& nav = NavigationWorld::Of(m_cx.world);
        nav.Sync();
        for (VoxObject* part : FinishedParts(b)) {
            const BoxCollider* box = part->Collider();
            if (!box) {
                m_cx.Problem(part->Object().Path(), "BoxCollider",
                             "no collider: workers cannot deliver to it");
                continue;
            }
            const Bounds bounds = box->WorldBounds();
            const Vec3 goal(bounds.center.x, 0, bounds.center.z);
            const NavPath path = nav.CalculatePath(from, goal);
            // A goal under an obstacle is moved to the nearest walkable point, or gives a partial path:
            // either way the walk ends short of the building's middle.
            const bool reached = path.found && !path.partial && !path.corners.empty() &&
                                 glm::length(Vec2(path.corners.back().x - goal.x,
                                                  path.corners.back().z - goal.z)) <= kReachSlack;
            if (!reached)
                m_cx.Problem(
                    part->Object().Path() == where ? where : part->Object().Path(), "SpawnPoint",
                    fmt::format("workers cannot walk from the truck at {} to the building{}", Where(from),
                                path.corners.empty() ? ""
                                                     : fmt::format(" (they get no nearer than {})",
                                                                   Where(path.corners.back()))));
        }
    }

    Context& m_cx;
    RoadManager* m_manager = nullptr;
    std::vector<Crossroad*> m_crossroads;
    Vec3 m_truck{0};
    bool m_navOk = false;
};

}  // namespace

void CheckDrive(Context& cx) {
    Drive(cx).Run();
}

}  // namespace vb::validate
