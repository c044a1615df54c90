#include "traffic/RouteGraph.h"

#include "scene/SceneObject.h"
#include "traffic/Crossroad.h"
#include "traffic/RoadManager.h"
#include "traffic/TrafficLog.h"

namespace vb {
int RouteGraph::IndexOf(const Crossroad* cr) const {
    const auto it = m_index.find(cr);
    return it == m_index.end() ? -1 : it->second;
}

void RouteGraph::Build(const std::vector<Crossroad*>& starts, const Vec3& target) {
    m_target = target;
    m_crossroads.clear();
    m_index.clear();
    auto visit = [this](Crossroad* c) {
        if (!c || !m_index.try_emplace(c, static_cast<int>(m_crossroads.size())).second) return;
        m_crossroads.push_back(c);
    };
    for (Crossroad* s : starts) visit(s);
    // Breadth first over every road, active or not: the planner routes through locked streets too.
    for (size_t i = 0; i < m_crossroads.size(); ++i)
        for (const Ref<Crossroad>& r : m_crossroads[i]->m_nearbyCrs) visit(r.get());

    const size_t n = m_crossroads.size();
    m_pos.resize(n);
    m_toTarget.resize(n);
    m_parkingZone.resize(n);
    m_missingReported.assign(n, 0);
    m_wayBegin.resize(n + 1);
    m_wayTo.clear();
    m_wayLength.clear();
    m_wayFinal.clear();
    for (size_t i = 0; i < n; ++i) {
        m_pos[i] = m_crossroads[i]->Pos();
        m_toTarget[i] = glm::distance(target, m_pos[i]);
        m_parkingZone[i] = m_crossroads[i]->IsParkingZone();
    }
    for (size_t i = 0; i < n; ++i) {
        m_wayBegin[i] = static_cast<int>(m_wayTo.size());
        for (const Ref<Crossroad>& r : m_crossroads[i]->m_nearbyCrs) {
            const int to = IndexOf(r.get());
            m_wayTo.push_back(to);
            m_wayLength.push_back(to < 0 ? 0.0f : glm::distance(m_pos[i], m_pos[static_cast<size_t>(to)]));
            m_wayFinal.push_back(to >= 0 &&
                                 RoadManager::IsFinal(m_pos[i], m_pos[static_cast<size_t>(to)], target));
        }
    }
    m_wayBegin[n] = static_cast<int>(m_wayTo.size());
}

void RouteGraph::ReportMissingWay(int crossroad) {
    // Once per crossroad and request: the exhaustive tree may scan the same crossroad thousands of times.
    if (m_missingReported[static_cast<size_t>(crossroad)]) return;
    m_missingReported[static_cast<size_t>(crossroad)] = 1;
    TrafficError("NO WAYS" + At(crossroad)->Object().Name());
}

void RouteGraph::Search(int start, int depthMax, RouteCandidate& best) {
    if (start < 0 || depthMax < 0) return;
    m_branch.clear();
    m_branch.reserve(static_cast<size_t>(depthMax) + 2);
    const auto push = [this](int cr, int parent, float length) {
        m_branch.push_back({cr, parent, m_wayBegin[static_cast<size_t>(cr)],
                            m_wayBegin[static_cast<size_t>(cr) + 1], length});
        ++m_stats.nodesExpanded;
    };
    push(start, -1, 0);
    while (!m_branch.empty()) {
        RoadNode& node = m_branch.back();
        if (node.m_nextWay == node.m_endWay) {
            m_branch.pop_back();
            continue;
        }
        const int way = node.m_nextWay++;
        const int to = m_wayTo[static_cast<size_t>(way)];
        // Excluded ways: a missing crossroad anywhere; below the root also the way back to the parent and
        // parking zones (the first step out of the start may enter a parking zone).
        if (to < 0) {
            ReportMissingWay(node.m_crossroad);
            continue;
        }
        if (node.m_parent >= 0 && (to == node.m_parent || m_parkingZone[static_cast<size_t>(to)])) continue;
        if (m_wayFinal[static_cast<size_t>(way)]) {
            OfferCandidate(to, best);
            m_branch.pop_back();  // a final child ends the expansion of its parent
            continue;
        }
        const int depth = static_cast<int>(m_branch.size()) - 1;
        if (depth + 1 <= depthMax) push(to, node.m_crossroad, m_wayLength[static_cast<size_t>(way)]);
    }
}

void RouteGraph::OfferCandidate(int beyond, RouteCandidate& best) {
    ++m_stats.finalNodes;
    // The route ends at the target: target to the last crossroad, then road by road back to the start,
    // summed in that order.
    float dist = m_toTarget[static_cast<size_t>(m_branch.back().m_crossroad)];
    for (size_t i = m_branch.size() - 1; i > 0; --i) dist += m_branch[i].m_length;
    if (best.found && !(dist < best.dist)) return;
    best.found = true;
    best.dist = dist;
    best.crossroads.clear();
    for (const RoadNode& n : m_branch) best.crossroads.push_back(n.m_crossroad);
    best.crossroads.push_back(beyond);
}

}  // namespace vb
