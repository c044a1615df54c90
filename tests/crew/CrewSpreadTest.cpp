// A crew of ten on the test city: the workers spread out between the truck and the site instead of walking
// in one file and bunching up, and spreading them costs no deliveries.
#include <gtest/gtest.h>

#include "SaveFixture.h"
#include "TestCity.h"
#include "crew/Worker.h"
#include "game/Stats.h"
#include "prefs/PrefStore.h"

namespace vb::test {
namespace {

constexpr int kCrew = 10;
constexpr float kClose = 1.0f;  // units between two workers' centres: shoulder to shoulder
// Share of pairs that may stand that close at any moment. A crew all heading for one point of the truck,
// without steering apart, spends over 5 % of its time like that.
constexpr double kMostClose = 0.045;

int BricksLaid(CityRun& city) {
    int sum = 0;
    for (const char* house : {"house_a", "house_b", "house_c"}) sum += city.House(house).GetVoxels();
    return sum;
}

TEST(CrewSpread, TenWorkersKeepApartAndStillDeliverAtFullPace) {
    TempFolder save;
    {
        World first;
        PrefStore::Instance().Open(save.Path());
        Stats::Instance().SetWorkers(kCrew);
        PrefStore::Instance().Save();
    }
    CityRun city(save.Path());
    ASSERT_TRUE(city.Loaded());
    city.Frames(1);
    const std::vector<Ref<Worker>>& crew = city.Crew().m_workers;
    ASSERT_EQ(crew.size(), static_cast<size_t>(kCrew));

    long close = 0, pairs = 0;
    int bricksAt20 = 0;
    for (int frame = 0; frame < 40 * 60; ++frame) {
        city.RunPlaying(1.0f / 60);
        if (frame == 20 * 60) bricksAt20 = BricksLaid(city);
        for (int i = 0; i < kCrew; ++i)
            for (int j = i + 1; j < kCrew; ++j, ++pairs)
                if (glm::distance(crew[i]->Object().Position(), crew[j]->Object().Position()) < kClose)
                    ++close;
    }
    EXPECT_LT(static_cast<double>(close) / static_cast<double>(pairs), kMostClose);
    // A bunched crew lays 41 bricks of house_a in 20 s and finishes its 75 well inside 40 s.
    EXPECT_GE(bricksAt20, 37);
    EXPECT_EQ(city.House("house_a").GetVoxels(), 75);
}

}  // namespace
}  // namespace vb::test
