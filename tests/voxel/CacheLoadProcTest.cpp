#include <gtest/gtest.h>

#include <memory>

#include "scene/World.h"
#include "voxel/CacheLoadProc.h"

namespace vb {
namespace {

// A building whose background load ends when the test says so.
struct FakeBuilding : IVoxObject {
    bool loading = false;
    std::function<void()> pending;
    bool LoadCache(std::function<void()> loadCompl) override {
        if (loading) return false;
        loading = true;
        pending = std::move(loadCompl);
        return true;
    }
};

class CacheChain : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 10; ++i)
            buildings.push_back(&world.CreateObject("b").AddComponent<FakeBuilding>());
        proc.SetBuildingList([this] { return std::vector<IVoxObject*>(buildings.begin(), buildings.end()); });
    }
    // Ends every load in flight, in list order, until none is left; returns how many ended.
    int FinishAll() {
        int n = 0;
        for (bool any = true; any;) {
            any = false;
            for (FakeBuilding* b : buildings)
                if (b->pending) {
                    auto done = std::move(b->pending);
                    b->pending = nullptr;
                    done();
                    ++n;
                    any = true;
                }
        }
        return n;
    }
    int Loaded() const {
        int n = 0;
        for (FakeBuilding* b : buildings) n += b->loading;
        return n;
    }

    World world;
    CacheLoadProc& proc = CacheLoadProc::Instance();
    std::vector<FakeBuilding*> buildings;
};

TEST_F(CacheChain, AFreshGameLoadsSixBuildingsAheadAndRests) {
    buildings[0]->loading = true;  // the current building loaded at once by its StartBuild
    proc.UseUnit();
    EXPECT_EQ(proc.m_loadedUnits, -1);
    EXPECT_TRUE(buildings[1]->loading);
    EXPECT_EQ(FinishAll(), 6);
    EXPECT_EQ(Loaded(), 7);  // positions 0 to 6
    EXPECT_TRUE(proc.m_stopped);
    EXPECT_EQ(proc.m_loadedUnits, 5);
    // Two seconds in, the building after the current one is asked again: it is loading already.
    proc.StartCache(buildings[1]);
    EXPECT_FALSE(buildings[1]->pending);
    // One building started by the crew: exactly one more is loaded, then the chain rests again.
    proc.UseUnit();
    EXPECT_EQ(Loaded(), 8);
    EXPECT_EQ(FinishAll(), 1);
    EXPECT_TRUE(proc.m_stopped);
    EXPECT_EQ(Loaded(), 8);
}

TEST_F(CacheChain, StartCacheBeginsAtTheBuildingsPlace) {
    proc.StartCache(buildings[6]);
    EXPECT_FALSE(proc.m_stopped);
    EXPECT_EQ(proc.m_lastIndex, 6);
    EXPECT_EQ(FinishAll(), 4);  // 6, then 7 to 9: the list ends before the chain would rest
    EXPECT_FALSE(proc.m_stopped);
    EXPECT_FALSE(proc.LoadNext());
    proc.StartCache(nullptr);  // nothing happens
}

}  // namespace
}  // namespace vb
