// Many bought cars on the shipped city's first streets keep driving: none stands still for a minute, and
// no two drive through each other.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "StreetSoak.h"
#include "TrafficFixtures.h"

namespace vb::test {
namespace {

// Long enough for every car to pass many crossroads and for a jam to show as a minute without moving;
// VOXBURG_SOAK_SECONDS plays longer (the half hour a player would).
double SoakSeconds() {
    const char* env = std::getenv("VOXBURG_SOAK_SECONDS");
    return env && *env ? std::stod(env) : 180.0;
}

class StreetSoak : public ::testing::TestWithParam<uint64_t> {};

TEST_P(StreetSoak, ThirtyCarsKeepDrivingWithoutDrivingThroughEachOther) {
    TempFolder save;
    SoakSetup setup;
    setup.seed = GetParam();
    setup.seconds = SoakSeconds();
    const SoakResult r = PlayStreets(setup, save.Path());
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.cars, setup.carsBought);
    EXPECT_EQ(r.stalled, 0) << r.stalledCars;
    EXPECT_EQ(r.overlaps, 0) << r.firstOverlap << "; longest " << r.longestOverlap << " s";
    std::printf("seed %llu: %d cars, %d stalled, %d overlaps (longest %.2f s) over %.0f s\n",
                static_cast<unsigned long long>(setup.seed), r.cars, r.stalled, r.overlaps, r.longestOverlap,
                setup.seconds);
}

INSTANTIATE_TEST_SUITE_P(Seeds, StreetSoak, ::testing::Values(1u, 2u, 3u));

}  // namespace
}  // namespace vb::test
