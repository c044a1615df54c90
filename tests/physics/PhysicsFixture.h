#pragma once
// Small scenes for the physics tests: objects with colliders, and a component that writes down every
// contact notice its object hears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics/BoxCollider.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "physics/SphereCollider.h"
#include "scene/World.h"

namespace vb::testing {

// Notices as "receiver begin other", one line each, shared by every listener of a test.
struct ContactLog : Component {
    std::vector<std::string>* lines = nullptr;
    void Note(const char* what, const Contact& c) {
        if (lines) lines->push_back(Object().Name() + " " + what + " " + c.otherObject->Name());
    }
    void OnContactBegin(const Contact& c) override { Note("begin", c); }
    void OnContactStay(const Contact& c) override { Note("stay", c); }
    void OnContactEnd(const Contact& c) override { Note("end", c); }
};

class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;  // one fixed step per frame

    SceneObject& Box(const std::string& name, const Vec3& pos, const Vec3& size = Vec3(1),
                     bool trigger = false) {
        SceneObject& o = world.CreateObject(name);
        o.SetPosition(pos);
        auto& c = o.AddComponent<BoxCollider>();
        c.m_size = size;
        c.m_isTrigger = trigger;
        Listen(o);
        return o;
    }
    SceneObject& Sphere(const std::string& name, const Vec3& pos, float radius = 0.5f, bool trigger = false) {
        SceneObject& o = world.CreateObject(name);
        o.SetPosition(pos);
        auto& c = o.AddComponent<SphereCollider>();
        c.m_radius = radius;
        c.m_isTrigger = trigger;
        Listen(o);
        return o;
    }
    Rigidbody& Body(SceneObject& o, bool kinematic = true) {
        auto& b = o.AddComponent<Rigidbody>();
        b.m_isKinematic = kinematic;
        return b;
    }
    void Listen(SceneObject& o) { o.AddComponent<ContactLog>().lines = &log; }
    // Runs frames of one fixed step each.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Frame(kStep);
    }
    // The notices heard since the last call.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    PhysicsWorld& Physics() { return PhysicsWorld::Of(world); }

    std::vector<std::string> log;  // before the world: its teardown still ends contacts
    World world;
};

using Lines = std::vector<std::string>;

}  // namespace vb::testing
