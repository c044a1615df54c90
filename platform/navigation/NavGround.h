#pragma once
// The walkable ground of a scene: a rectangle on the xz plane at the height of its object, and the size of
// the agents the navigation mesh is made for. One per scene; the mesh is built from it when first needed
// (the first frame, the first query) or by NavigationWorld::Build().
#include <string>

#include "math/Math.h"
#include "scene/Component.h"

namespace vb {

class NavGround : public Component {
public:
    static constexpr const char* kTypeName = "NavGround";

    // Corners on the xz plane, relative to the object's position; y of the surface is the object's y.
    Vec2 m_min{-50, -50};
    Vec2 m_max{50, 50};
    float m_agentRadius = 0.4f;  // units: walls and obstacles keep agents' centres this far away
    float m_agentHeight = 1.8f;  // units: headroom an agent needs
    float m_maxClimb = 0.4f;     // units: highest step an agent walks up
    float m_cellSize = 0.25f;    // units: horizontal resolution of the mesh
    float m_cellHeight = 0.2f;   // units: vertical resolution of the mesh
    int m_tileSize = 64;         // cells per side of one tile; obstacles rebuild only the tiles they touch
    // Agents the crowd moves at once. The crowd walks every place on every frame, taken or not, so the
    // default fits the biggest crew the game sells (50 workers) with some room rather than generously.
    int m_maxAgents = 64;
    int m_maxObstacles = 1024;  // obstacle pieces (a large box is cut into several)
    // The asset the content tools baked this ground's mesh into; the game starts from it and builds the
    // mesh itself when it is missing or was made for another ground. Empty: always built.
    std::string m_bakedMesh;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_min", m_min);
        v.Field("m_max", m_max);
        v.Field("m_agentRadius", m_agentRadius);
        v.Field("m_agentHeight", m_agentHeight);
        v.Field("m_maxClimb", m_maxClimb);
        v.Field("m_cellSize", m_cellSize);
        v.Field("m_cellHeight", m_cellHeight);
        v.Field("m_tileSize", m_tileSize);
        v.Field("m_maxAgents", m_maxAgents);
        v.Field("m_maxObstacles", m_maxObstacles);
        v.Field("m_bakedMesh", m_bakedMesh);
    }

    void OnEnabled() override;
    void OnDisabled() override;
};

}  // namespace vb
