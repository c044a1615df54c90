// The headless players on the shipped city: what a finger cannot reach it cannot press, and the player
// says which action failed and why.
#include <gtest/gtest.h>

#include <memory>

#include "GameSession.h"
#include "game/Bank.h"
#include "game/Stats.h"
#include "player/Player.h"
#include "prefs/PrefStore.h"
#include "scene/SceneObject.h"
#include "tests/common/TempFolder.h"
#include "traffic/RoadProc.h"
#include "ui/GameUI.h"
#include "ui/RectTransform.h"

namespace vb {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class ShippedCity : public ::testing::Test {
protected:
    void SetUp() override {
        options.saveDir = save.Path().string();
        options.startTime = MakeDateTime(2026, 1, 5, 9);
        session = std::make_unique<GameSession>(options);
        ASSERT_TRUE(session->Start(/*silent=*/true));
        hud = &World::Current().FindObjectOfType<GameUI>()->Object();
    }

    // Plays `seconds` with the player (if any) stepping after each frame, until `until` holds.
    template <typename Until>
    bool RunUntil(double seconds, Player* player, Until until) {
        for (double t = 0; t < seconds; t += kFrame) {
            session->GetWorld().Frame(kFrame);
            if (player) player->Step();
            if (until()) return true;
        }
        return false;
    }
    bool Shown(const char* path) const {
        const SceneObject* o = hud->FindChild(path);
        return o && o->ActiveInHierarchy();
    }
    Vec2 CentreOf(const char* path) const {
        return hud->FindChild(path)->GetComponent<RectTransform>()->ScreenRect().Center();
    }
    static int RoadIndex() { return PrefStore::Instance().GetInt(RoadProc::kRoadIndexKey); }

    test::TempFolder save;
    RunOptions options;
    std::unique_ptr<GameSession> session;
    SceneObject* hud = nullptr;
};

TEST_F(ShippedCity, AButtonUnderTheWinWindowIsCoveredAndATapThereBuysNothing) {
    // The crew finishes the first building by itself; nobody collects, so the win window stays up.
    ASSERT_TRUE(RunUntil(300, nullptr, [&] { return Shown("canvas/wnd_win/card/get"); }));
    RunUntil(1, nullptr, [] { return false; });
    const int coins = Bank::CoinsAmount();
    ASSERT_GE(coins, 10);  // the speed upgrade is affordable: only the window is in the way
    const Reach speed = ReachWidget(hud->FindChild("canvas/bottom/speed"));
    EXPECT_FALSE(speed.ok);
    EXPECT_EQ(speed.reason.rfind("covered by hud/canvas/wnd_win", 0), 0u) << speed.reason;
    Finger{}.Tap(CentreOf("canvas/bottom/speed"));
    RunUntil(0.5, nullptr, [] { return false; });
    EXPECT_EQ(Stats::Instance().speed(), 1);
    EXPECT_GE(Bank::CoinsAmount(), coins);
    EXPECT_TRUE(Shown("canvas/wnd_win"));
}

TEST_F(ShippedCity, APlayerCannotPressAButtonThatIsCoveredOrHiddenWhenItsTapLands) {
    Player idle(*FindPlayerStyle("idle"), 7);
    const auto planned = [&](const char* action) {
        return [&idle, action] { return idle.Planned() == action; };
    };
    ASSERT_TRUE(RunUntil(300, &idle, planned("collect the win reward")));
    // Another window comes up over the win window before the finger lands.
    SceneObject* rating = hud->FindChild("canvas/wnd_rate");
    ASSERT_NE(rating, nullptr);
    const int diamonds = Bank::DiamondsAmount();
    rating->SetActive(true);
    ASSERT_TRUE(RunUntil(3, &idle, [&] { return !idle.Planned(); }));
    ASSERT_EQ(idle.Failures().size(), 1u);
    EXPECT_EQ(idle.Failures()[0].action, "collect the win reward");
    EXPECT_EQ(idle.Failures()[0].reason.rfind("covered by hud/canvas/wnd_rate", 0), 0u)
        << idle.Failures()[0].reason;
    EXPECT_EQ(Bank::DiamondsAmount(), diamonds);

    // The rating window closed, the reward is collected, and the road button comes up; it is switched
    // off before the tap lands.
    rating->SetActive(false);
    ASSERT_TRUE(RunUntil(120, &idle, planned("open the next street")));
    EXPECT_EQ(idle.Done().at("collect the win reward"), 1);
    const int road = RoadIndex();
    hud->FindChild("canvas/bottom/road")->SetActive(false);
    ASSERT_TRUE(RunUntil(3, &idle, [&] { return !idle.Planned(); }));
    ASSERT_EQ(idle.Failures().size(), 2u);
    EXPECT_EQ(idle.Failures()[1].action, "open the next street");
    EXPECT_EQ(idle.Failures()[1].reason, "hidden");
    RunUntil(2, nullptr, [] { return false; });
    EXPECT_EQ(RoadIndex(), road);
    EXPECT_GT(Bank::DiamondsAmount(), diamonds);  // the reward's pieces have landed
    EXPECT_EQ(idle.Done().count("open the next street"), 0u);
}

}  // namespace
}  // namespace vb
