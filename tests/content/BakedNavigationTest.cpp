// The shipped city's baked navigation mesh: what the bake writes for the shipped scene today is what is
// committed, and the game starts from it instead of building the mesh.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/tools/bake/BakeSceneFile.h"
#include "assets/AssetStore.h"
#include "log/Log.h"
#include "navigation/NavGround.h"
#include "navigation/NavigationComponents.h"
#include "navigation/NavigationWorld.h"
#include "scene/SceneObject.h"

namespace vb {
namespace {

namespace fs = std::filesystem;

// Bakes the navigation mesh of the shipped scene afresh, compares its bytes with the committed
// file, then builds a world's navigation from that file. The component the bake returns fills the
// NavGround, so the build gets the same bounds, agent radius and cell size as the bake. What the
// build logs then shows that the mesh was loaded.
TEST(BakedNavigation, TheShippedCityStartsFromItsFreshlyBakedMesh) {
    const fs::path assets = VOXBURG_ASSETS_DIR;
    const fs::path sceneFile = assets / "scenes/city.json";
    std::string error;
    auto scene = bake::ReadScene(sceneFile, &error);
    ASSERT_TRUE(scene) << error;
    auto baked = bake::BakeNavigation(*scene, sceneFile, assets, &error);
    ASSERT_TRUE(baked && baked->component) << error;
    EXPECT_EQ(baked->asset, "scenes/city_nav");
    std::ifstream in(assets / (baked->asset + ".bytes"), std::ios::binary);
    // A file that does not open reads as no bytes, so a missing mesh fails the comparison below
    // unless the bake is empty too.
    const std::vector<uint8_t> committed((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    EXPECT_TRUE(committed == baked->bytes) << "the committed mesh is stale: run voxburg-citygen";
    EXPECT_EQ(baked->component->value("m_bakedMesh", std::string()), baked->asset);

    World world;
    RegisterNavigationComponents();
    world.Service<AssetStore>().SetRoot(assets);
    NavGround& ground = world.CreateObject("ground").AddComponent<NavGround>();
    const bake::OrderedJson& c = *baked->component;
    ground.m_min = {c["m_min"][0].get<float>(), c["m_min"][1].get<float>()};
    ground.m_max = {c["m_max"][0].get<float>(), c["m_max"][1].get<float>()};
    ground.m_agentRadius = c["m_agentRadius"].get<float>();
    ground.m_cellSize = c["m_cellSize"].get<float>();
    ground.m_bakedMesh = c["m_bakedMesh"].get<std::string>();
    // Must stand before Build, whose log line is what tells a loaded mesh from one made anew.
    LogCapture log;
    ASSERT_TRUE(NavigationWorld::Of(world).Build());
    EXPECT_TRUE(log.Contains("loaded from scenes/city_nav"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

}  // namespace
}  // namespace vb
