#pragma once
// A running game for the ads tests: the desktop ad network behind the facade, a TimerCall for the load
// retries, a debug console whose lines the tests read, a save folder (the funnel channel writes its
// events there) and a device clock moved by hand for the day count.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/AdMediation.h"
#include "services/ADs.h"
#include "services/AnalyticsEvent.h"
#include "tests/game/SaveFixture.h"

namespace vb::test {

// Names parameterised cases after their `name` member.
struct AdCaseName {
    template <typename T>
    std::string operator()(const ::testing::TestParamInfo<T>& info) const {
        return info.param.name;
    }
};

class AdsTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.05f;  // seconds of one frame

    AdsTest();

    // Starts the facade on the network and runs until the rewarded video and the interstitial are loaded.
    void StartAds(ADType adType = ADType::All, bool showBannerAuto = false);
    void Run(double seconds);
    // Runs until `done` holds; false when `seconds` passed first.
    bool RunUntil(double seconds, const std::function<bool()>& done);

    std::string Console() const;
    int ConsoleCount(std::string_view line) const;  // lines equal to `line`
    // Events of the main channel (typed values) and of the funnel channel, by name, oldest first.
    std::vector<EventParams> Events(std::string_view name) const;
    std::vector<nlohmann::json> FunnelEvents(std::string_view name) const;
    static int IntParam(const EventParams& params, std::string_view name);
    static AdMediation& Network() { return AdMediation::Instance(); }

    FakeClock clock;
    TempFolder folder;
    GameRun run{folder.Path(), &clock};
    std::vector<bool> shownNotices, hiddenNotices;  // the facade's notices, in order
};

}  // namespace vb::test
