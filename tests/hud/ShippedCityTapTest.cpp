// The shipped city, tapped as a player taps it: buildings and buttons are pressed at their place on the
// screen through the input, with a save ten buildings in.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/Bank.h"
#include "game/Game.h"
#include "game/GameFlowComponents.h"
#include "game/GameProc.h"
#include "game/Stats.h"
#include "gltf/GlbMesh.h"
#include "input/Input.h"
#include "log/Log.h"
#include "physics/BoxCollider.h"
#include "prefs/PrefStore.h"
#include "render/Camera.h"
#include "scene/SceneObject.h"
#include "scenefile/SceneFile.h"
#include "tests/game/SaveFixture.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"
#include "ui/WndBuildUpgrade.h"
#include "voxel/UpgradableBuilding.h"
#include "voxel/VoxObject.h"
#include "voxel/VoxObjectHub.h"

namespace vb::test {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Stores `vox` as finished the way a played game leaves it: every brick of each plain building, a hub's
// members, an upgradable building's first variant.
void StoreFinished(IVoxObject& vox) {
    if (dynamic_cast<UpgradableBuilding*>(&vox)) {
        for (const auto& child : vox.Object().Children())
            if (auto* variant = child->GetComponent<IVoxObject>()) return StoreFinished(*variant);
        return;
    }
    if (dynamic_cast<VoxObjectHub*>(&vox)) {
        for (const auto& child : vox.Object().Children())
            if (auto* member = child->GetComponent<IVoxObject>()) StoreFinished(*member);
        return;
    }
    PrefStore::Instance().SetInt(vox.GetObjGUID(), vox.GetTotalVoxels());
}

class ShippedCity : public ::testing::Test {
protected:
    // The city loaded with the first `finished` buildings stored as done; the game starts at the first frame.
    void Start(int finished) {
        world = std::make_unique<World>();
        ASSERT_TRUE(PrefStore::Instance().Open(save.Path()));
        RegisterAllGameComponents();
        InstallBakedMeshLoader(*world);
        Stats::Instance();
        const LoadResult r = LoadSceneFile(*world, "scenes/city", /*fromAssets=*/true);
        ASSERT_TRUE(r.ok) << (r.errors.empty() ? std::string() : r.errors.front());
        GameProc* flow = world->Find("game")->GetComponent<GameProc>();
        for (int i = 0; i < finished; ++i) StoreFinished(*flow->m_listObjs[static_cast<size_t>(i)]);
        Stats::Instance().SetLevel(finished);
        PrefStore::Instance().Save();
        Run(3);
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) world->Frame(kDt);
    }
    void Tap(Vec2 screen) {
        Input& input = Input::Get();
        input.InjectTouchBegan(0, screen);
        world->Frame(kDt);
        input.InjectTouchEnded(0, screen);
        world->Frame(kDt);
    }
    // Where the middle of a building's box shows on the screen.
    Vec2 OnScreen(const std::string& building) const {
        const SceneObject& o = *world->Find("buildings/" + building);
        const BoxCollider* box = o.GetComponent<BoxCollider>();
        const Vec3 centre = o.Position() + (box ? box->m_center : Vec3(0));
        const Vec3 p = Camera::Main()->WorldToScreenPoint(centre);
        return {p.x, p.y};
    }
    Vec2 ButtonOnScreen(const Button& button) const {
        const RectTransform* rt = button.Object().GetComponent<RectTransform>();
        return rt->ScreenRect().Center();
    }
    WndBuildUpgrade& Wnd() const { return *world->FindObjectsOfType<WndBuildUpgrade>(true).front(); }
    int Variant(const std::string& building) const {
        return world->Find("buildings/" + building)->GetComponent<UpgradableBuilding>()->GetBuildinigIndex();
    }

    LogCapture quiet;
    TempFolder save;
    std::unique_ptr<World> world;
};

// The player pays for the café's upgrade and taps the cottage before it lands: the café is upgraded,
// the cottage keeps its look, and the diamonds are taken once.
TEST_F(ShippedCity, TheBuildingTappedAfterPayingDoesNotGetTheUpgrade) {
    ASSERT_NO_FATAL_FAILURE(Start(10));
    Bank::AddDiamonds(1000);
    ASSERT_EQ(Variant("b06_cafe"), 0);
    ASSERT_EQ(Variant("b08_cottage"), 0);
    world->Find("game")->GetComponent<Game>()->MoveCamTo(world->Find("buildings/b06_cafe"));
    Run(3);
    Tap(OnScreen("b06_cafe"));
    ASSERT_TRUE(Wnd().IsVisible()) << "the café's window opens";
    const int price = Wnd().m_price;
    Tap(ButtonOnScreen(*Wnd().m_btnUpgrade));
    ASSERT_FALSE(Wnd().IsVisible());
    Tap(OnScreen("b08_cottage"));
    ASSERT_TRUE(Wnd().IsVisible()) << "the cottage's window opens within the half second";
    Run(1);
    EXPECT_EQ(Variant("b06_cafe"), 1);
    EXPECT_EQ(Variant("b08_cottage"), 0);
    EXPECT_EQ(Bank::DiamondsAmount(), 1000 - price);
}

}  // namespace
}  // namespace vb::test
