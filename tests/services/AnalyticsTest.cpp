/*
 * Sends events through Analytics and FunnelAnalytics and checks both places they arrive: a file
 * with one JSON object per line in the save folder, and the engine service's list in memory. The
 * fixture opens the save in a temporary folder and replaces the device clock, which makes days and
 * timestamps predictable. Further tests count SDK starts, kill a writing process, run the file
 * into a size limit and past its cap, and read settings. The kill and size limit tests rely on
 * POSIX fork, signals and resource limits.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "game/Stats.h"
#include "game/TimeAntiCheat.h"
#include "log/Log.h"
#include "prefs/PrefStore.h"
#include "scenefile/SceneFile.h"
#include "services/Analytics.h"
#include "services/AnalyticsSdks.h"
#include "services/CoreConfig.h"
#include "services/FunnelAnalytics.h"
#include "services/OutTo.h"
#include "services/SocialSdkBridge.h"
#include "tests/common/TempFolder.h"

namespace vb {
namespace {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

using test::TempFolder;

class AnalyticsTest : public ::testing::Test {
protected:
    AnalyticsTest() {
        PrefStore::Instance().Open(dir.Path());
        // The clock reads the member at each call, so a test moves the date just by assigning to
        // now.
        TimeAntiCheat::Instance().SetDeviceClock([this] { return now; });
    }
    // Reads the file afresh on each call. A torn line makes the parser throw, so merely calling
    // this checks that every line is whole; the ordered JSON type keeps the keys as they were
    // written.
    std::vector<Json> Lines() const {
        std::vector<Json> out;
        std::ifstream in(dir.Path() / AnalyticsSdks::kEventFile);
        for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
        return out;
    }
    // At least one event must have been sent before, since back() on an empty list is undefined.
    const AnalyticsSdks::EngineEvent& LastEngineEvent() {
        return AnalyticsSdks::Instance().EngineEvents().back();
    }

    TempFolder dir;
    DateTime now = MakeDateTime(2026, 12, 23, 9, 30, 0);
    World world;
};

TEST_F(AnalyticsTest, EveryEventWithParametersCarriesTheDay) {
    Analytics::SendEvent("LEVEL_START", "level", 1);
    FunnelAnalytics::SendEvent("level_start", "level", 1);
    // Only about two and a half days after the first event, yet the day becomes 3: calendar dates
    // are counted, not spans of 24 hours.
    now = MakeDateTime(2026, 12, 26, 0, 0, 1);
    Analytics::SendEvent("LEVEL_COMPL", {{"level", 1}});
    Analytics::SendEvent("RATE_WND_RATE_US", "level", 0, "day", 41);  // the caller's own day is kept
    Analytics::SendEvent("click_instargam");
    FunnelAnalytics::SendEvent("click_instargam");
    // An empty parameter list counts as no parameters, so no day is added.
    Analytics::SendEvent("EMPTY", EventParams{});

    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0]["params"], Json::parse(R"({"level": "1", "day": "0"})"));
    // The funnel channel keeps numbers as numbers, while the main channel above writes them as
    // text.
    EXPECT_EQ(lines[1]["params"], Json::parse(R"({"level": 1, "day": 0})"));
    EXPECT_EQ(lines[2]["params"], Json::parse(R"({"level": "1", "day": "3"})"));
    EXPECT_EQ(lines[3]["params"], Json::parse(R"({"level": "0", "day": "41"})"));
    for (size_t i = 4; i < 7; ++i) EXPECT_EQ(lines[i]["params"], Json::object()) << lines[i].dump();
    EXPECT_TRUE(LastEngineEvent().params.empty());
}

TEST_F(AnalyticsTest, ValuesReachTheSdkAsTextAndTheEngineServiceTyped) {
    Analytics::SendEvent("UPGRADE_BTN", "name", "speed", "grade", -2, "level", 4, "first", true, "again",
                         false);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    // Comparing the raw text also fixes the order: parameters stay as the caller gave them and the
    // day comes last.
    EXPECT_EQ(lines[0].dump(),
              R"({"channel":"main","event":"UPGRADE_BTN","params":{"name":"speed","grade":"-2",)"
              R"("level":"4","first":"True","again":"False","day":"0"},"time":"2026-12-23T09:30:00"})");
    EXPECT_EQ(LastEngineEvent().name, "UPGRADE_BTN");
    EXPECT_EQ(
        LastEngineEvent().params,
        (EventParams{
            {"name", "speed"}, {"grade", -2}, {"level", 4}, {"first", true}, {"again", false}, {"day", 0}}));
    EXPECT_EQ(Analytics::ToStrStr({{"b", true}, {"n", 7}}), (EventTextParams{{"b", "True"}, {"n", "7"}}));

    FunnelAnalytics::SendEvent("video_ads_watch", "ad_type", "rewarded", "placement", "bricks_x2");
    EXPECT_EQ(Lines()[1]["channel"], "funnel");
    EXPECT_EQ(Lines()[1]["params"],
              Json::parse(R"({"ad_type": "rewarded", "placement": "bricks_x2", "day": 0})"));
}

TEST_F(AnalyticsTest, AnyTextMakesOneValidLine) {
    const std::string nasty = "line\nbreak \"quoted\" \\ \xff\xfe tab\t";
    Analytics::SendEvent(nasty, nasty, nasty);
    Analytics::SendEvent("after");
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    // The line break is escaped, so the event stays on one line, and each of the two bytes that
    // are not valid UTF-8 becomes a replacement character.
    EXPECT_EQ(lines[0]["event"], "line\nbreak \"quoted\" \\ \ufffd\ufffd tab\t");
    // The caller's parameter plus the day.
    EXPECT_EQ(lines[0]["params"].size(), 2u);
    EXPECT_EQ(lines[1]["event"], "after");
    EXPECT_EQ(AnalyticsSdks::Instance().EngineEvents().front().name, nasty)
        << "the engine service keeps the bytes";
}

TEST_F(AnalyticsTest, InitializeStartsTheAnalyticsSdkOnceAndAttributionEveryTime) {
    EXPECT_FALSE(Analytics::IsInitialized());
    Analytics::Initialize();
    Analytics::Initialize();
    EXPECT_TRUE(Analytics::IsInitialized());
    EXPECT_EQ(AnalyticsSdks::Instance().AnalyticsSdkStarts(), 1);
    // The second Initialize skips the analytics SDK but starts attribution again.
    EXPECT_EQ(AnalyticsSdks::Instance().AttributionStarts(), 2);
}

TEST_F(AnalyticsTest, TheComponentStartsAnalyticsWhenItsObjectStarts) {
    RegisterServicesComponents();
    ASSERT_TRUE(LoadSceneText(world, R"({"objects": [{"name": "a", "components": [{"type": "Analytics"}]}]})",
                              "a.json")
                    .ok);
    // Loading the scene only creates the component; its start runs in the first frame.
    EXPECT_FALSE(Analytics::IsInitialized());
    world.Frame(1.0f / 60);
    EXPECT_TRUE(Analytics::IsInitialized());
}

TEST_F(AnalyticsTest, SocialBridgeRecordsActivations) {
    SceneObject& o = world.CreateObject("console");
    LogCapture quiet;
    OutTo& console = o.AddComponent<OutTo>();
    SocialSdkBridge& bridge = SocialSdkBridge::Instance();
    EXPECT_FALSE(bridge.IsInitialized());
    bridge.InitSocialSdk();
    EXPECT_TRUE(bridge.IsInitialized());
    bridge.InitSocialSdk();
    // Being initialized already does not stop the second call from recording an activation.
    EXPECT_EQ(AnalyticsSdks::Instance().SocialActivations(), 2);
    const std::string text = console.GetStr(0);
    EXPECT_NE(text.find("Social SDK initialized: False"), std::string::npos) << text;
    EXPECT_NE(text.find("Social SDK initialized: True"), std::string::npos) << text;
}

TEST_F(AnalyticsTest, EventsSurviveAKillOnceTheCallReturned) {
    Stats::Instance();  // the first start is recorded here: the child must not write to the save
    // The child reports the number of each event through this pipe, and only after SendEvent has
    // returned, so the parent knows which events must be in the file.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        for (int i = 1;; ++i) {
            Analytics::SendEvent("TICK", "n", i);
            // _exit ends the forked copy at once, without running the test program's exit handlers
            // a second time.
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
        }
    }
    // The parent has to drop its own write end, or the reading loop below would never see the end
    // of the pipe and would hang.
    close(fds[1]);
    int reported = 0;
    // Blocks until the first event is reported, so the kill cannot come before anything was
    // written.
    ASSERT_EQ(read(fds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // SIGKILL cannot be caught, so the child gets no chance to flush anything on its way out.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // Drains the numbers still waiting in the pipe; the last one read is the last event known to
    // have returned.
    for (int v; read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v);) reported = v;
    close(fds[0]);
    const auto lines = Lines();  // every line parses
    // There may be more lines than reports, as the child can die between writing an event and
    // reporting it.
    ASSERT_GE(lines.size(), static_cast<size_t>(reported));
    // Numbering starts at 1, so event 40 is found at index 39.
    EXPECT_EQ(lines[static_cast<size_t>(reported) - 1]["params"]["n"], std::to_string(reported));
}

// The event file holds whole lines only: a line torn by a kill is cut at the next start, a line the disk
// took only part of is cut at once, and the file is rotated before it grows past its cap.
TEST_F(AnalyticsTest, TheEventFileKeepsWholeLinesOnlyAndStaysBelowItsCap) {
    const fs::path file = dir.Path() / AnalyticsSdks::kEventFile;
    {
        std::ofstream out(file, std::ios::binary);
        // Two whole lines and a third with neither its end nor a line break, as a kill in
        // mid-write would leave it.
        out << "{\"event\":\"A\"}\n{\"event\":\"B\"}\n{\"event\":\"TORN";
    }
    Analytics::SendEvent("AFTER_KILL");
    auto lines = Lines();  // every line parses, or this throws
    // A, B and the new event; the torn line is gone and has not merged with the new one.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2]["event"], "AFTER_KILL");

    // A disk that takes part of a line, then nothing: a file size limit gives a real short write.
    struct sigaction ignore {
    }, old{};
    // Writing past the limit raises SIGXFSZ, which would end the process by default. When it is
    // ignored, the write comes back short or fails instead.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    PrefStore::Instance().Save();  // the save shares the limit: nothing of it is pending
    const auto size = fs::file_size(file);
    rlimit tight = before;
    // Leaves room for 20 bytes, less than either event line needs. Only the soft limit is lowered,
    // so the process may raise it again afterwards.
    tight.rlim_cur = size + 20;
    {
        LogCapture log;
        setrlimit(RLIMIT_FSIZE, &tight);
        Analytics::SendEvent("CUT_SHORT", "level", 12345678);
        Analytics::SendEvent("CUT_SHORT_AGAIN", "level", 12345678);
        // The limit covers every file the process writes, so it is lifted before the checks, which
        // may write output of their own.
        setrlimit(RLIMIT_FSIZE, &before);
        const auto dropped =
            std::count_if(log.Lines().begin(), log.Lines().end(), [](const LogCapture::Entry& e) {
                return e.category == "analytics" && e.level == LogLevel::Error;
            });
        EXPECT_EQ(dropped, 1) << "said once, not per event";
        EXPECT_TRUE(log.Contains("cannot append"));
    }
    sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_EQ(fs::file_size(file), size) << "the part that got out is cut off";
    // Writing resumes by itself once there is room, without a restart.
    Analytics::SendEvent("ROOM_AGAIN");
    lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3]["event"], "ROOM_AGAIN");

    // Long lines reach the cap in fewer events; the loop ends when the rotated file appears.
    const std::string padding(200, 'p');
    while (!fs::exists(file.string() + ".1")) Analytics::SendEvent("FILLER", "text", padding);
    EXPECT_LE(fs::file_size(file.string() + ".1"), static_cast<uintmax_t>(AnalyticsSdks::kMaxFileBytes));
    Analytics::SendEvent("AFTER_ROTATION");
    // Reads the current file, which must go on taking events after the rotation.
    lines = Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["event"], "AFTER_ROTATION");
    std::ifstream old1(file.string() + ".1");
    for (std::string line; std::getline(old1, line);) EXPECT_NO_THROW(Json::parse(line));
}

TEST(CoreConfigTest, SettingsComeFromTheAssetsAndTheSaveFolderAndAreNeverLogged) {
    TempFolder dir;
    World world;
    PrefStore::Instance().Open(dir.Path());
    // A text setting, a text with characters that need escaping in a URL, a number where a text
    // belongs, and a name that is not a setting.
    std::ofstream(dir.Path() / CoreConfig::kFileName)
        << R"({"AnalyticsKeyAndroid": "SECRETKEY0123456789X", "BundleAndroid": "org.x&evil=1/é", "AttributionKey": 5,
              "Surprise": "?"})";
    LogCapture log;
    EXPECT_EQ(CoreConfig::AnalyticsKeyAndroid(), "SECRETKEY0123456789X");
    // The file above does not mention this setting, so the value from the assets shows through.
    EXPECT_EQ(CoreConfig::StoreDetailsUrl(), "https://store.example/apps/details?id=")
        << "from assets/config";
    EXPECT_EQ(CoreConfig::AttributionKey(), "") << "a setting that is not a text keeps the shipped value";
    // Reserved characters are percent-encoded and the dot is kept; the accented letter is two
    // bytes in UTF-8, hence %C3%A9.
    EXPECT_EQ(CoreConfig::GetMyURL(), "https://store.example/apps/details?id=org.x%26evil%3D1%2F%C3%A9");
    // Runs the startup as well, so that the log search below covers what it writes.
    Analytics::Initialize();
    EXPECT_TRUE(log.Contains("'AttributionKey' is not a text"));
    EXPECT_TRUE(log.Contains("unknown setting 'Surprise'"));
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.text.find("SECRETKEY"), std::string::npos) << line.text;
}

}  // namespace
}  // namespace vb
