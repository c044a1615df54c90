#pragma once
// (Inside the navigation library.) The Detour crowd that moves the agents over one mesh: local steering,
// avoidance of other agents and the path requests, spread over frames.
#include <DetourCrowd.h>

#include <memory>

#include "navigation/NavTileMesh.h"

namespace vb {

using CrowdPtr = std::unique_ptr<dtCrowd, DetourFree<dtCrowd, dtFreeCrowd>>;

class NavCrowd {
public:
    // Null (with a log line) when Detour cannot make the crowd.
    static std::unique_ptr<NavCrowd> Create(NavTileMesh& mesh, int maxAgents);

    dtCrowd& Crowd() { return *m_crowd; }
    NavTileMesh& Mesh() { return m_mesh; }
    // Index of the new agent at `position` (already on the mesh), or -1 when the crowd is full.
    int Add(const Vec3& position, const dtCrowdAgentParams& params);
    void Remove(int index) { m_crowd->removeAgent(index); }
    dtCrowdAgent& Agent(int index) { return *m_crowd->getEditableAgent(index); }
    const dtCrowdAgent& Agent(int index) const { return *const_cast<dtCrowd&>(*m_crowd).getAgent(index); }
    void Update(float dt) { m_crowd->update(dt, nullptr); }
    int MaxAgents() const { return m_maxAgents; }

    // The parameters every agent shares, around its own size, speed, acceleration and separation. Without
    // avoidance the agent heads straight for its path (only the mesh's edges and other agents' bodies hold it
    // back).
    static dtCrowdAgentParams Params(float radius, float height, float maxSpeed, float acceleration,
                                     bool avoidOthers, float separation = 0);

private:
    NavCrowd(NavTileMesh& mesh, int maxAgents) : m_mesh(mesh), m_maxAgents(maxAgents) {}
    NavTileMesh& m_mesh;
    CrowdPtr m_crowd;
    int m_maxAgents;
};

}  // namespace vb
