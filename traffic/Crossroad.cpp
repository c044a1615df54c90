/*
 * Holds the road choices of a crossroad and the register of cars sent along its roads. Both
 * choices start from the active neighbours, take out the way the car came by and let a free
 * parking place win. After that a spawner's car gets the least-loaded road, while a driving car
 * gets a random one that leads further. The register entries added for spawned cars feed the load
 * comparison, so successive spawns spread over the roads.
 */
#include "traffic/Crossroad.h"

#include <algorithm>

#include "scene/SceneObject.h"
#include "scene/World.h"
#include "traffic/Car.h"
#include "traffic/StopPoint.h"
#include "traffic/TrafficMath.h"
#include "voxel/IVoxObject.h"

namespace vb {
namespace {

// A neighbour lies in a direction when it is within about 11.5 degrees of it.
constexpr float kSameDirectionDot = 0.98f;

// Removes the first occurrence, as list removal does; removing what is not there does nothing.
void RemoveFirst(std::vector<Crossroad*>& list, const Crossroad* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

void RemoveFirstParking(std::vector<Crossroad*>& list) {
    auto it = std::find_if(list.begin(), list.end(), [](const Crossroad* c) { return c->m_parking; });
    if (it != list.end()) list.erase(it);
}

}  // namespace

Car* CarOf(const SceneObject* object) {
    return object ? object->GetComponentInParent<Car>() : nullptr;
}

Vec3 Crossroad::Pos() const {
    if (SceneObject* marker = m_myCenterPoint.get()) return marker->Position();
    return Object().Position();
}

bool Crossroad::IsActive() const {
    return Object().ActiveInHierarchy() && !Object().IsDestroyed();
}

Crossroad* Crossroad::GetCrossroadWaysByIndex(int index) const {
    if (index < 0 || index >= GetCrossroadWaysCount()) return nullptr;
    return m_nearbyCrs[static_cast<size_t>(index)].get();
}

std::string Crossroad::GetGuidID() const {
    const IVoxObject* building = Object().GetComponent<IVoxObject>();
    return building ? building->GetObjGUID() : std::string();
}

void Crossroad::AddCr(Crossroad* cr) {
    m_crs.emplace_back(cr);
}

int Crossroad::GetCarAmountOnRoad(const Crossroad* cr) const {
    // The register keeps duplicates on purpose: three cars sent from the same crossroad are three
    // equal entries, and their count is the load of that road.
    return static_cast<int>(
        std::count_if(m_crs.begin(), m_crs.end(), [cr](const Ref<Crossroad>& r) { return r.get() == cr; }));
}

void Crossroad::TakeParking(Car* car) {
    if (StopPoint* slot = Object().GetComponent<StopPoint>()) slot->SetCar(car);
}

Crossroad* Crossroad::GetEmptyParking(const std::vector<Crossroad*>& crs) {
    for (Crossroad* c : crs) {
        if (!c->m_parking) continue;
        const StopPoint* slot = c->Object().GetComponent<StopPoint>();
        if (slot && slot->Empty()) return c;
    }
    return nullptr;
}

bool Crossroad::IsHaveRoutes(const Crossroad* prev, const Crossroad* current) const {
    for (const Ref<Crossroad>& r : m_nearbyCrs) {
        const Crossroad* c = r.get();
        if (c && c != prev && c != current && c->IsActive()) return true;
    }
    return false;
}

void Crossroad::ActiveWays(std::vector<Crossroad*>& out) const {
    out.clear();
    for (const Ref<Crossroad>& r : m_nearbyCrs)
        if (Crossroad* c = r.get(); c && c->IsActive()) out.push_back(c);
}

Crossroad* Crossroad::GetNextCr(const std::vector<Crossroad*>& crs) const {
    // Lexicographic minimum of (cars sent from here, cars heading there); strict comparison keeps the
    // earlier neighbour on ties, as a stable sort by both keys would.
    Crossroad* best = nullptr;
    int bestLoad = 0;
    size_t bestTotal = 0;
    for (Crossroad* c : crs) {
        const int load = c->GetCarAmountOnRoad(this);
        const size_t total = c->m_crs.size();
        // The road from here decides first, the total only breaks ties: with (load, total) of (1,
        // 2), (0, 7) and (0, 4) the third wins, although the first has the smallest total.
        if (!best || load < bestLoad || (load == bestLoad && total < bestTotal)) {
            best = c;
            bestLoad = load;
            bestTotal = total;
        }
    }
    return best;
}

Crossroad* Crossroad::GetNextCR(Crossroad* prefCR, Car* sender) {
    std::vector<Crossroad*> candidates;
    ActiveWays(candidates);
    // Taken out before any choice, so the car goes back to prefCR only through the fallback below.
    RemoveFirst(candidates, prefCR);
    if (Crossroad* parking = GetEmptyParking(candidates)) {
        parking->TakeParking(sender);
        // Returns before AddCr, so a car sent to a parking place takes the slot but adds no entry
        // to the road register.
        return parking;
    }
    RemoveFirstParking(candidates);
    Crossroad* next = candidates.empty() ? prefCR : GetNextCr(candidates);
    // The entry goes into the target's register and names this crossroad, which is what
    // GetCarAmountOnRoad(this) on the target looks for.
    if (next) next->AddCr(this);
    return next;
}

Crossroad* Crossroad::GetRandomCrossroadWay(Crossroad* prev, Crossroad* current, Car* sender) {
    std::vector<Crossroad*> candidates;
    ActiveWays(candidates);
    RemoveFirst(candidates, current);
    RemoveFirst(candidates, prev);
    // A free parking place wins over every other road, dead end or not.
    if (Crossroad* parking = GetEmptyParking(candidates)) {
        parking->TakeParking(sender);
        return parking;
    }
    RemoveFirstParking(candidates);
    if (candidates.empty()) return prev;
    // Each candidate is asked for an active neighbour other than current and itself. One joined
    // only to current is a dead end and drops out; one with a second active road stays.
    std::erase_if(candidates, [current](const Crossroad* c) { return !c->IsHaveRoutes(current, c); });
    if (candidates.empty()) return prev;  // only dead ends ahead: turn back
    // The list is not empty here, and the pick indexes it unchecked, so it must stay below the
    // size. Unlike GetNextCR, this choice adds no register entry.
    const int pick = GetWorld().Rand().Range(0, static_cast<int>(candidates.size()));
    return candidates[static_cast<size_t>(pick)];
}

Crossroad* Crossroad::GetNextCrByDir(const Vec3& dir) const {
    const Vec3 want = SafeNormalize(dir);
    const Vec3 here = Pos();
    for (const Ref<Crossroad>& r : m_nearbyCrs) {
        Crossroad* c = r.get();
        // Both vectors are normalised, so distance plays no part: a neighbour 10 units ahead and 1
        // aside gives about 0.995 and matches, one 3 aside gives about 0.958 and does not.
        if (c && glm::dot(SafeNormalize(c->Pos() - here), want) > kSameDirectionDot) return c;
    }
    return nullptr;
}

void Crossroad::OnCreated() {
    // GetEmptyParking passes over a parking crossroad that has no StopPoint, so a missing one is
    // added here; one already on the object is kept.
    if (m_parking && !Object().GetComponent<StopPoint>()) Object().AddComponent<StopPoint>();
}

}  // namespace vb
