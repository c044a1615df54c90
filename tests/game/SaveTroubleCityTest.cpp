// The test city on a save in trouble: a disk that fills up at the start or during play costs the player
// nothing once there is room again, and values the game cannot honour do not stop it.
#include <gtest/gtest.h>

#include <limits>

#include "FaultyDisk.h"
#include "SaveFixture.h"
#include "TestCity.h"
#include "game/Bank.h"
#include "game/Stats.h"
#include "log/Log.h"
#include "prefs/PrefStore.h"

namespace vb::test {
namespace {
using Mode = FaultyDisk::Mode;

struct CityState {
    int bricks = 0;
    int coins = 0;
    int level = 0;
};

CityState StateOf(CityRun& city) {
    return {city.House("house_a").GetVoxels() + city.House("house_b").GetVoxels(), Bank::CoinsAmount(),
            Stats::Instance().level()};
}

// Plays the city on `save` for a while and leaves, as a first session does.
CityState PlayAndLeave(const TempFolder& save, float seconds) {
    CityRun city(save.Path());
    EXPECT_TRUE(city.Loaded());
    city.RunPlaying(seconds);
    city.Leave();
    return StateOf(city);
}

TEST(SaveTroubleCity, ADiskFullAtStartOrDuringPlayLosesNothingOnceThereIsRoom) {
    for (const bool fullAtStart : {true, false}) {
        SCOPED_TRACE(fullAtStart ? "full at start" : "full during play");
        TempFolder save;
        const CityState before = PlayAndLeave(save, 40);
        ASSERT_GT(before.bricks, 0);
        FaultyDisk disk;
        CityState played;
        {
            LogCapture log;
            if (fullAtStart) disk.Set(Mode::Full);
            CityRun city(save.Path());
            ASSERT_TRUE(city.Loaded());
            city.Frames(1);
            EXPECT_EQ(StateOf(city).bricks, before.bricks) << "play goes on from the save";
            EXPECT_EQ(StateOf(city).coins, before.coins);
            disk.Set(Mode::Full);
            city.RunPlaying(60);
            EXPECT_TRUE(log.Contains("the disk is full"));
            EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one line, not one per save";
            disk.Set(Mode::Healthy);
            city.Leave();
            played = StateOf(city);
            EXPECT_GT(played.bricks, before.bricks);
            EXPECT_TRUE(log.Contains("works again"));
        }
        CityRun again(save.Path());
        again.Frames(1);
        const CityState after = StateOf(again);
        EXPECT_EQ(after.bricks, played.bricks);
        EXPECT_EQ(after.coins, played.coins);
        EXPECT_EQ(after.level, played.level);
    }
}

TEST(SaveTroubleCity, ACrewLevelBeyondTheTableIsClampedAndTheCityPlays) {
    TempFolder save;
    {
        GameRun run(save.Path());
        PrefStore::Instance().SetInt("curr_workers", 10000);
        PrefStore::Instance().SetInt("curr_level", std::numeric_limits<int>::max());
        ASSERT_TRUE(PrefStore::Instance().Save());
    }
    LogCapture log;
    CityRun city(save.Path());
    ASSERT_TRUE(city.Loaded());
    city.Run(5);
    EXPECT_EQ(static_cast<int>(city.Crew().m_workers.size()), Stats::kMaxCrewLevel);
    EXPECT_TRUE(log.Contains("stored 'curr_workers' is 10000, more than the game can honour"));
}

}  // namespace
}  // namespace vb::test
