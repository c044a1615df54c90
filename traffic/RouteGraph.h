#pragma once
// The working storage of one route planning request: a flat snapshot of the crossroads reachable from the
// start points, and the depth-first enumeration of the search tree over it.
//
// The tree is exhaustive (no memory of visited crossroads; only an immediate return to the parent is
// excluded), so its size grows with the branching to the power of the depth. To keep that affordable the
// search holds only the current branch (the nodes on a stack), decides finality per road once per request
// (it depends only on the road and the target), and copies a branch only when it beats the best so far.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "math/Math.h"

namespace vb {

class Crossroad;

// A node of the search tree: a crossroad of the snapshot under the node of its parent crossroad.
struct RoadNode {
    int m_crossroad = -1;  // snapshot index
    int m_parent = -1;     // snapshot index of the parent node's crossroad; -1 at the root
    int m_nextWay = 0;     // next road to scan (index into the snapshot's roads)
    int m_endWay = 0;
    float m_length = 0;  // length of the road from the parent's crossroad
};

// The best route found so far, as snapshot indices from the start crossroad to the crossroad beyond the
// target (its last two entries are the road segment holding the target).
struct RouteCandidate {
    bool found = false;
    float dist = 0;
    std::vector<int> crossroads;
};

struct RouteSearchStats {
    long nodesExpanded = 0;  // nodes whose roads were scanned
    long finalNodes = 0;     // candidates that reached the target's segment
};

class RouteGraph {
public:
    // Snapshots every crossroad reachable from `starts` (active or not) and the roads between them, and
    // which roads hold `target`.
    void Build(const std::vector<Crossroad*>& starts, const Vec3& target);
    // The snapshot index of `cr`, or -1 when it is not in the snapshot.
    int IndexOf(const Crossroad* cr) const;
    Crossroad* At(int index) const { return m_crossroads[static_cast<size_t>(index)]; }
    const Vec3& PosAt(int index) const { return m_pos[static_cast<size_t>(index)]; }

    // Grows the tree from `start` down to `depthMax` and offers every final node to `best`, which only a
    // strictly shorter route replaces: ties go to the route found first.
    void Search(int start, int depthMax, RouteCandidate& best);
    const RouteSearchStats& Stats() const { return m_stats; }
    void ResetStats() { m_stats = {}; }

private:
    void OfferCandidate(int beyond, RouteCandidate& best);
    void ReportMissingWay(int crossroad);

    Vec3 m_target{0};
    std::vector<Crossroad*> m_crossroads;
    std::unordered_map<const Crossroad*, int> m_index;  // crossroad -> its place in m_crossroads
    std::vector<Vec3> m_pos;
    std::vector<float> m_toTarget;  // distance from each crossroad to the target
    std::vector<uint8_t> m_parkingZone;
    std::vector<uint8_t> m_missingReported;
    // Roads, grouped by their start crossroad in authored order: m_wayBegin[i] .. m_wayBegin[i + 1].
    std::vector<int> m_wayBegin;
    std::vector<int> m_wayTo;  // -1 for a neighbour missing from the scene
    std::vector<float> m_wayLength;
    std::vector<uint8_t> m_wayFinal;  // the road holds the target
    std::vector<RoadNode> m_branch;
    RouteSearchStats m_stats;
};

}  // namespace vb
