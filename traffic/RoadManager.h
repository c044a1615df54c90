#pragma once
// The route planner of the delivery truck. Given a target on a road (a building's truck stop), it
// enumerates every branch of a depth-bounded search tree over the crossroads that ends on the road segment
// holding the target, and hands out the shortest as points to drive through. It remembers the segment the
// truck was last sent to ("route_next", "route_last"), so the next drive starts there, also after a restart.
#include <string>
#include <vector>

#include "math/Math.h"
#include "scene/Component.h"
#include "scene/Ref.h"
#include "traffic/RouteGraph.h"

namespace vb {

class Crossroad;

// One route: its points (in driving order once handed out), its length, and the segment holding the
// target: lastPoint before it, nextPoint beyond it. A default record stands for no route.
struct WayContainer {
    std::vector<Vec3> waypoints;
    float dist = 0;
    Ref<Crossroad> nextPoint;
    Ref<Crossroad> lastPoint;
};

class RoadManager : public Component {
public:
    static constexpr const char* kTypeName = "RoadManager";
    static constexpr const char* kRouteNextKey = "route_next";
    static constexpr const char* kRouteLastKey = "route_last";

    Ref<Crossroad> m_firstPoint;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_firstPoint", m_firstPoint);
    }

    // Plans a route to `targetPos` from the remembered segment (or the first point). On success `path` is
    // replaced by the route and its length returned; otherwise "No Path" is logged, `path` is left alone
    // and 0 returned.
    float FindPath(const Vec3& targetPos, int depth, std::vector<Vec3>& path);
    Vec3 GetFirstPointPos() const;

    // One search from one start crossroad.
    WayContainer FindPath(Crossroad* startPoint, const Vec3& targetPos, int depth);
    // The search from the remembered crossroads: the shortest over the trees of both, the tree of the last
    // point winning ties. Falls back to the first point when neither is in the scene.
    WayContainer FindPathFromLastPoint(const Vec3& targetPos, int depth);

    // Whether the road from P to N holds the target: it lies no farther than N, within about 18 degrees of
    // the road, or within 60 degrees when it is closer than 9 units to P.
    static bool IsFinal(const Vec3& parentPos, const Vec3& nodePos, const Vec3& targetPos);
    // The cosine between v and w seen from above (heights ignored).
    static float DotAngle(Vec3 v, Vec3 w);

    void SetLastPoints(Crossroad* nextPoint, Crossroad* lastPoint);
    // The remembered crossroads among the active ones of the scene (each stands in for the other when
    // missing); both null when neither is found.
    void GetLastPoints(Crossroad*& nextPoint, Crossroad*& lastPoint) const;
    void WriteLastPointsData(const std::string& nextPointID, const std::string& lastPointID);
    void ReadLastPointsData(std::string& nextPointID, std::string& lastPointID) const;

    // Work of the last request, for the benchmarks.
    const RouteSearchStats& LastSearchStats() const { return m_graph.Stats(); }

private:
    WayContainer Search(const std::vector<Crossroad*>& starts, const Vec3& targetPos, int depth);
    WayContainer GetWay(const RouteCandidate& best, const Vec3& targetPos) const;

    RouteGraph m_graph;
    RouteCandidate m_best;
    std::vector<Crossroad*> m_starts;
};

}  // namespace vb
