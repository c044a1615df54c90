#pragma once
// The shipped city played for a while with many bought cars on its first streets, as a player who
// watched many free-car videos would have it: the save says how many streets are open and how many cars
// of the first dealer were bought, then the game runs as the headless game does. Every frame the cars'
// boxes are compared, so cars that drive through each other are counted.
#include <cstdint>
#include <filesystem>
#include <string>

namespace vb::test {

struct SoakSetup {
    uint64_t seed = 1;
    int streetsOpen = 10;  // what the bot opens in its first two hours
    int carsBought = 30;   // spread over the first dealer's templates
    double seconds = 600;  // game seconds to play
};

struct SoakResult {
    bool started = false;
    int cars = 0;
    int stalled = 0;
    // Pairs of cars whose boxes overlapped for longer than kOverlapSeconds at a stretch, each stretch
    // counted once, and the longest stretch seen.
    int overlaps = 0;
    double longestOverlap = 0;
    std::string firstOverlap;  // which cars, where and when, for the failure message
    std::string stalledCars;   // the same for the cars that stand still at the end
};

inline constexpr double kOverlapSeconds = 0.5;

SoakResult PlayStreets(const SoakSetup& setup, const std::filesystem::path& saveFolder);

}  // namespace vb::test
