#include "traffic/RoadManager.h"

#include "prefs/PrefStore.h"
#include "scene/World.h"
#include "traffic/Crossroad.h"
#include "traffic/TrafficLog.h"
#include "traffic/TrafficMath.h"

namespace vb {
namespace {
// A target counts as on a road when it lies within about 18 degrees of the road's direction...
constexpr float kOnRoadDot = 0.95f;
// ...or, closer than this to the road's start (units), within 60 degrees of it.
constexpr float kNearStartDistance = 9;
constexpr float kNearStartDot = 0.5f;
}  // namespace

float RoadManager::DotAngle(Vec3 v, Vec3 w) {
    v.y = 0;
    w.y = 0;
    return glm::dot(SafeNormalize(v), SafeNormalize(w));
}

bool RoadManager::IsFinal(const Vec3& parentPos, const Vec3& nodePos, const Vec3& targetPos) {
    const Vec3 v = targetPos - parentPos;
    const Vec3 w = nodePos - parentPos;
    const float lv = glm::length(v);
    if (lv > glm::length(w)) return false;  // the target lies beyond the node
    const float dot = DotAngle(v, w);
    if (dot > kOnRoadDot) return true;
    return lv < kNearStartDistance && dot > kNearStartDot;
}

Vec3 RoadManager::GetFirstPointPos() const {
    const Crossroad* first = m_firstPoint.get();
    return first ? first->Pos() : kVec3Zero;
}

float RoadManager::FindPath(const Vec3& targetPos, int depth, std::vector<Vec3>& path) {
    std::string nextID, lastID;
    ReadLastPointsData(nextID, lastID);
    WayContainer way = nextID.empty() || lastID.empty() ? FindPath(m_firstPoint.get(), targetPos, depth)
                                                        : FindPathFromLastPoint(targetPos, depth);
    if (!way.nextPoint) {
        TrafficWarning("No Path");
        return 0;
    }
    SetLastPoints(way.nextPoint.get(), way.lastPoint.get());
    path = std::move(way.waypoints);
    return way.dist;
}

WayContainer RoadManager::FindPath(Crossroad* startPoint, const Vec3& targetPos, int depth) {
    m_starts.assign({startPoint});
    return Search(m_starts, targetPos, depth);
}

WayContainer RoadManager::FindPathFromLastPoint(const Vec3& targetPos, int depth) {
    Crossroad* next = nullptr;
    Crossroad* last = nullptr;
    GetLastPoints(next, last);
    if (!last) return FindPath(m_firstPoint.get(), targetPos, depth);
    // Both trees feed one list of candidates, the last point's first: its routes win ties.
    m_starts.assign({last});
    if (next != last) m_starts.push_back(next);
    return Search(m_starts, targetPos, depth);
}

WayContainer RoadManager::Search(const std::vector<Crossroad*>& starts, const Vec3& targetPos, int depth) {
    m_best = {};
    m_graph.ResetStats();
    if (!starts.empty() && starts[0]) {
        m_graph.Build(starts, targetPos);
        for (Crossroad* s : starts) m_graph.Search(m_graph.IndexOf(s), depth, m_best);
    }
    return GetWay(m_best, targetPos);
}

WayContainer RoadManager::GetWay(const RouteCandidate& best, const Vec3& targetPos) const {
    WayContainer way;
    if (!best.found || best.crossroads.size() < 2) return way;
    const size_t n = best.crossroads.size();
    // The start crossroad's centre first; the route ends at the target, short of the crossroad beyond it.
    way.waypoints.reserve(n);
    for (size_t i = 0; i + 1 < n; ++i) way.waypoints.push_back(m_graph.PosAt(best.crossroads[i]));
    way.waypoints.push_back(targetPos);
    way.dist = best.dist;
    way.nextPoint.Set(m_graph.At(best.crossroads[n - 1]));
    way.lastPoint.Set(m_graph.At(best.crossroads[n - 2]));
    return way;
}

void RoadManager::SetLastPoints(Crossroad* nextPoint, Crossroad* lastPoint) {
    WriteLastPointsData(nextPoint ? nextPoint->GetGuidID() : std::string(),
                        lastPoint ? lastPoint->GetGuidID() : std::string());
}

void RoadManager::WriteLastPointsData(const std::string& nextPointID, const std::string& lastPointID) {
    // Both ends of the segment go in one save, so a kill can never leave a pair of two different routes.
    PrefStore& prefs = PrefStore::Instance();
    prefs.SetString(kRouteLastKey, lastPointID);
    prefs.SetString(kRouteNextKey, nextPointID);
    prefs.Save();
}

void RoadManager::ReadLastPointsData(std::string& nextPointID, std::string& lastPointID) const {
    const PrefStore& prefs = PrefStore::Instance();
    nextPointID = prefs.GetString(kRouteNextKey, "");
    lastPointID = prefs.GetString(kRouteLastKey, "");
}

void RoadManager::GetLastPoints(Crossroad*& nextPoint, Crossroad*& lastPoint) const {
    std::string nextID, lastID;
    ReadLastPointsData(nextID, lastID);
    nextPoint = lastPoint = nullptr;
    // Several crossroads with the same GUID: the last one in scene order wins.
    for (Crossroad* c : GetWorld().FindObjectsOfType<Crossroad>()) {
        const std::string guid = c->GetGuidID();
        if (guid.empty()) continue;
        if (guid == nextID) nextPoint = c;
        if (guid == lastID) lastPoint = c;
    }
    if (!nextPoint) nextPoint = lastPoint;
    if (!lastPoint) lastPoint = nextPoint;
}

}  // namespace vb
