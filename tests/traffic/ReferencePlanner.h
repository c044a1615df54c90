/*
 * Finds the shortest route over a crossroad graph by brute force and compares another planner's
 * answer with it field by field. Plan calls Grow for each start; Grow asks Final whether the
 * target lies on the road just taken, and Way follows the parent links of each accepted node back
 * to its start. The trees of one Plan call share m_nodes and m_finals, which the next call clears.
 * Results keep plain Crossroad pointers, so they outlive the tree but not the crossroads.
 */
#pragma once
// The route planner written out the slow, literal way: a tree of allocated nodes grown depth first, every
// final node turned into a full route, a stable sort by length. The fast planner must agree with it on
// every request.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "traffic/Crossroad.h"
#include "traffic/RoadManager.h"

namespace vb::test {

struct ReferenceWay {
    bool found = false;
    std::vector<Vec3> waypoints;  // driving order
    float dist = 0;
    Crossroad* nextPoint = nullptr;
    Crossroad* lastPoint = nullptr;
};

class ReferencePlanner {
public:
    // One search per start; the final nodes of all trees compete, earlier trees winning ties.
    ReferenceWay Plan(const std::vector<Crossroad*>& starts, const Vec3& target, int depth) {
        m_nodes.clear();
        m_finals.clear();
        for (Crossroad* s : starts) Grow(nullptr, s, target, 0, depth);
        std::vector<ReferenceWay> ways;
        for (const Node* f : m_finals) ways.push_back(Way(*f, target));
        std::stable_sort(ways.begin(), ways.end(),
                         [](const auto& a, const auto& b) { return a.dist < b.dist; });
        return ways.empty() ? ReferenceWay{} : ways.front();
    }

private:
    struct Node {
        const Node* parent;
        Crossroad* crossroad;
    };

    const Node* Make(const Node* parent, Crossroad* c) {
        // Each node has its own allocation, so parent links and m_finals stay valid when the
        // vector reallocates.
        m_nodes.push_back(std::make_unique<Node>(Node{parent, c}));
        return m_nodes.back().get();
    }

    static float Flat(Vec3 v, Vec3 w) {
        v.y = w.y = 0;
        auto unit = [](const Vec3& a) { return glm::length(a) > 1e-5f ? a / glm::length(a) : Vec3{0}; };
        return glm::dot(unit(v), unit(w));
    }

    static bool Final(const Node& node, const Vec3& target) {
        if (!node.parent) return false;
        const Vec3 v = target - node.parent->crossroad->Pos();
        const Vec3 w = node.crossroad->Pos() - node.parent->crossroad->Pos();
        if (glm::length(v) > glm::length(w)) return false;
        // 0.95 is the cosine of about 18 degrees. Within 9 units of the road's start anything
        // under 60 degrees passes: at 45 degrees (0.71) a target 8 units away is accepted, one 10
        // units away is not.
        if (Flat(v, w) > 0.95f) return true;
        return glm::length(v) < 9 && Flat(v, w) > 0.5f;
    }

    void Grow(const Node* parent, Crossroad* point, const Vec3& target, int depth, int depthMax) {
        const Node* node = Make(parent, point);
        // The root has depth 0, so a depthMax of 8 still expands nodes at depth 8 and allows nine
        // roads.
        if (depth > depthMax) return;
        for (const Ref<Crossroad>& r : point->m_nearbyCrs) {
            Crossroad* way = r.get();
            if (!way) continue;
            // Only stepping straight back is barred; longer loops end by depth alone. The root has
            // no parent, so its neighbours may be parking zones.
            if (parent && (way == parent->crossroad || way->IsParkingZone())) continue;
            const Node* child = Make(node, way);
            if (Final(*child, target)) {
                m_finals.push_back(child);
                // Neighbours after an accepted one are not tried, so the order of m_nearbyCrs
                // affects the result.
                return;
            }
            Grow(node, way, target, depth + 1, depthMax);
        }
    }

    static ReferenceWay Way(const Node& final, const Vec3& target) {
        ReferenceWay w;
        w.found = true;
        for (const Node* n = &final; n; n = n->parent) w.waypoints.push_back(n->crossroad->Pos());
        w.waypoints[0] = target;
        w.dist = glm::distance(target, final.parent->crossroad->Pos());
        // Summed from the target back to the start: ExpectSameWay compares dist exactly, and float
        // sums depend on order. Crossroads at 0, 30, 60 with target 50 give 20 + 30.
        for (const Node* n = final.parent; n->parent; n = n->parent)
            w.dist += glm::distance(n->crossroad->Pos(), n->parent->crossroad->Pos());
        std::reverse(w.waypoints.begin(), w.waypoints.end());
        w.nextPoint = final.crossroad;
        w.lastPoint = final.parent->crossroad;
        return w;
    }

    std::vector<std::unique_ptr<Node>> m_nodes;
    std::vector<const Node*> m_finals;
};

inline void ExpectSameWay(const WayContainer& fast, const ReferenceWay& slow, int request) {
    EXPECT_EQ(static_cast<bool>(fast.nextPoint), slow.found) << "request " << request;
    if (!slow.found || !fast.nextPoint) return;
    EXPECT_EQ(fast.dist, slow.dist) << "request " << request;
    EXPECT_EQ(fast.waypoints, slow.waypoints) << "request " << request;
    EXPECT_EQ(fast.nextPoint.get(), slow.nextPoint) << "request " << request;
    EXPECT_EQ(fast.lastPoint.get(), slow.lastPoint) << "request " << request;
}

}  // namespace vb::test
