// Opening streets: the stored count, what is shown at start, and the build-up of a street.
#include <gtest/gtest.h>

#include "TrafficFixtures.h"
#include "fx/EffectProc.h"
#include "game/Accessibility.h"
#include "prefs/PrefStore.h"
#include "render/MeshRenderer.h"
#include "traffic/RoadProc.h"

namespace vb::test {
namespace {

class StreetsTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterForTrafficTests(); }
    // -1 tells a key that was never written from a stored count of 0.
    static int RoadIndex() { return PrefStore::Instance().GetInt("road_index", -1); }
};

TEST_F(StreetsTest, StreetsOpenOneByOneAndStayOpenAfterARestart) {
    TempFolder folder;
    {
        World world;
        ASSERT_TRUE(PrefStore::Instance().Open(folder.Path()));
        City city(world);
        ASSERT_TRUE(city.Loaded());
        RoadProc& roads = city.Roads();
        roads.ResetScene();
        EXPECT_FALSE(city.Street(0)->ActiveSelf());
        EXPECT_FALSE(city.Street(1)->ActiveSelf());
        EXPECT_TRUE(roads.HasNext());
        roads.EnableNext();
        roads.EnableNext();
        EXPECT_TRUE(city.Street(0)->ActiveSelf());
        EXPECT_TRUE(city.Street(1)->ActiveSelf());
        EXPECT_EQ(RoadIndex(), 2);
        EXPECT_FALSE(roads.HasNext());
        roads.EnableNext();  // everything is open: nothing changes
        EXPECT_EQ(RoadIndex(), 2);
    }
    // The first world is gone by now, so only what the folder kept can tell this one which streets
    // are open.
    World world;
    ASSERT_TRUE(PrefStore::Instance().Open(folder.Path()));
    City city(world);
    city.Roads().ResetScene();
    EXPECT_TRUE(city.Street(0)->ActiveInHierarchy());
    EXPECT_TRUE(city.Street(1)->ActiveInHierarchy());
    // Shown as they are, without the build-up.
    SceneObject* piece = city.Street(1)->FindChild("road_AB/asphalt");
    EXPECT_TRUE(piece->ActiveInHierarchy());
    EXPECT_EQ(piece->LocalPosition(), Vec3(0));
    EXPECT_EQ(world.Find("streets/street_1")->GetComponent<EffectProc>(), nullptr);
}

// With {a, empty, b} the first call shows a and the count becomes 1, the second only moves it to
// 2, the third shows b and makes it 3. HasNext looks at the entry whose turn it is, so false does
// not mean that the list is done.
TEST_F(StreetsTest, AnEmptyEntryStillTakesItsTurn) {
    World world;
    SceneObject& a = world.CreateObject("a");
    SceneObject& b = world.CreateObject("b");
    auto& roads = world.CreateObject("roads").AddComponent<RoadProc>();
    roads.m_roads = {&a, nullptr, &b};
    roads.ResetScene();
    EXPECT_FALSE(a.ActiveSelf() || b.ActiveSelf());
    roads.EnableNext();
    EXPECT_FALSE(roads.HasNext());  // the entry at index 1 is empty
    roads.EnableNext();
    EXPECT_EQ(RoadIndex(), 2);
    EXPECT_FALSE(b.ActiveSelf());
    roads.EnableNext();
    EXPECT_TRUE(b.ActiveSelf());
    EXPECT_EQ(RoadIndex(), 3);
}

TEST_F(StreetsTest, BuildUpShowsOnePieceEveryFifteenHundredthsAndDropsIt) {
    World world;
    SceneObject& street = world.CreateObject("street");
    street.SetActive(false);
    std::vector<SceneObject*> pieces;
    for (int k = 0; k < 5; ++k) {
        // The renderer sits on a grandchild of the street, so a search of direct children alone
        // would find no pieces.
        SceneObject& holder = world.CreateObject("piece" + std::to_string(k), &street);
        SceneObject& mesh = world.CreateObject("mesh", &holder);
        mesh.AddComponent<MeshRenderer>();
        // A different x for each piece lets the last check prove that the drop ends at the piece's
        // own position, not just at zero.
        mesh.SetLocalPosition({static_cast<float>(k), 0, 0});
        pieces.push_back(&mesh);
    }
    SceneObject& crossroad = world.CreateObject("crossroad", &street);  // no renderer: there at once
    auto& roads = world.CreateObject("roads").AddComponent<RoadProc>();
    roads.m_roads = {&street};

    constexpr float kFrame = 0.01f;
    roads.EnableNext();
    EXPECT_TRUE(crossroad.ActiveInHierarchy());
    EXPECT_FLOAT_EQ(pieces[0]->LocalPosition().y, 3);
    std::vector<float> appeared(5, -1), landed(5, -1);
    // The fifth piece is due at 0.25 + 0.75 = 1.0 s and lands at 1.1 s, so 1.5 s leaves room for
    // late frames.
    for (float t = kFrame; t < 1.5f; t += kFrame) {
        world.Frame(kFrame);
        for (int k = 0; k < 5; ++k) {
            if (appeared[k] < 0 && pieces[k]->ActiveInHierarchy()) appeared[k] = t;
            // The height must be exactly 0, so a drop that only comes close fails; the active
            // check keeps a hidden piece from counting as landed.
            if (landed[k] < 0 && pieces[k]->ActiveInHierarchy() && pieces[k]->LocalPosition().y == 0)
                landed[k] = t;
        }
    }
    // Lateness adds up along the chain, so the tolerance grows with k: 0.02 s for the first piece,
    // 0.06 s for the fifth.
    for (int k = 0; k < 5; ++k) {
        // Piece k (from 1) appears at 0.25 + 0.15 k s and lands 0.1 s later. Each effect of the chain ends
        // in the first frame past its time, so every step may come up to a frame late.
        EXPECT_NEAR(appeared[k], 0.25f + 0.15f * static_cast<float>(k + 1),
                    static_cast<float>(k + 2) * kFrame)
            << k;
        EXPECT_NEAR(landed[k] - appeared[k], 0.1f, 2.5f * kFrame) << k;
        EXPECT_EQ(pieces[k]->LocalPosition(), Vec3(static_cast<float>(k), 0, 0));
    }
}

// Landed, a piece swells and settles back to its own scale; with less motion asked for it only drops.
TEST_F(StreetsTest, ALandedPieceSwellsAndSettlesUnlessMotionIsReduced) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full");
        // Each round gets a fresh store; otherwise the count of 1 from the first round would carry
        // over and the only street would already count as open in the second.
        TempFolder folder;
        World world;
        PrefStore::Instance().Open(folder.Path());
        Accessibility::SetReduceMotion(reduced);
        SceneObject& street = world.CreateObject("street");
        street.SetActive(false);
        SceneObject& piece = world.CreateObject("piece", &street);
        piece.AddComponent<MeshRenderer>();
        // x starts at 2, so a swell that set the scale outright instead of multiplying the piece's
        // own would show.
        piece.SetLocalScale({2, 1, 2});
        auto& roads = world.CreateObject("roads").AddComponent<RoadProc>();
        roads.m_roads = {&street};
        roads.EnableNext();
        float widest = 0;
        for (int f = 0; f < 150; ++f) {
            world.Frame(0.01f);
            // The piece is back at its own scale by the last frame, so the peak has to be caught
            // on the way; without a swell it stays at 2.
            widest = std::max(widest, piece.LocalScale().x);
        }
        EXPECT_FLOAT_EQ(widest, reduced ? 2 : 2 * RoadProc::kPieceSwell);
        EXPECT_EQ(piece.LocalScale(), Vec3(2, 1, 2));
        EXPECT_EQ(piece.LocalPosition(), Vec3(0));
    }
}

}  // namespace
}  // namespace vb::test
