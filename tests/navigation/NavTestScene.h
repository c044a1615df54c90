#pragma once
// A small navigation scene for tests: a 40 × 40 ground of 8-unit tiles, and helpers to add obstacles and
// agents and to run frames.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "navigation/NavigationComponents.h"
#include "scene/SceneObject.h"
#include "scene/World.h"

namespace vb {

class NavTestScene : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    NavTestScene() { RegisterNavigationComponents(); }

    NavGround& MakeGround(Vec2 min = {-20, -20}, Vec2 max = {20, 20}) {
        SceneObject& o = world.CreateObject("ground");
        NavGround& g = o.AddComponent<NavGround>();
        g.m_min = min;
        g.m_max = max;
        g.m_tileSize = 32;
        return g;
    }

    NavMeshObstacle& MakeObstacle(const std::string& name, Vec3 position, Vec3 size, float yawDegrees = 0) {
        SceneObject& o = world.CreateObject(name);
        o.SetPosition(position);
        o.SetRotation(EulerDegrees({0, yawDegrees, 0}));
        NavMeshObstacle& obstacle = o.AddComponent<NavMeshObstacle>();
        obstacle.m_size = size;
        return obstacle;
    }

    NavAgent& MakeAgent(const std::string& name, Vec3 position) {
        SceneObject& o = world.CreateObject(name);
        o.SetPosition(position);
        return o.AddComponent<NavAgent>();
    }

    NavigationWorld& Nav() { return NavigationWorld::Of(world); }

    // Whether the mesh holds a point right under p (within 5 cm on the ground).
    bool Walkable(Vec3 p) {
        const NavHit hit = Nav().SamplePosition(p, 0.5f);
        return hit.hit && glm::length(Vec2(hit.position.x - p.x, hit.position.z - p.z)) < 0.05f;
    }

    // Runs frames until `done` holds or `seconds` pass; the seconds it took (infinity when it never held).
    float RunUntil(float seconds, const std::function<bool()>& done,
                   const std::function<void()>& eachFrame = {}) {
        for (float t = 0; t < seconds; t += kDt) {
            world.Frame(kDt);
            if (eachFrame) eachFrame();
            if (done()) return t + kDt;
        }
        return std::numeric_limits<float>::infinity();
    }
    void Run(float seconds) {
        RunUntil(seconds, [] { return false; });
    }

    World world;
};

}  // namespace vb
