// The headless game from the command line: the test city plays itself with the bot, reports as JSON,
// continues after a restart, and saves when it is told to stop.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "prefs/PrefStore.h"
#include "scene/World.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class SaveDir {
public:
    SaveDir() {
        static std::atomic<int> counter{0};
        m_path = fs::temp_directory_path() /
                 ("voxburg-headless-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(m_path);
    }
    ~SaveDir() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    SaveDir(const SaveDir&) = delete;
    SaveDir& operator=(const SaveDir&) = delete;
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

struct RunResult {
    int exitCode = -1;
    std::string out;
    Json report;  // the last line of standard output
};

std::string Quoted(const std::string& s) {
    return "'" + s + "'";
}

std::string Command(const SaveDir& save, const std::string& extra) {
    return "env VOXBURG_ASSETS=" + Quoted(VOXBURG_TEST_CITY) + " " + Quoted(VOXBURG_BINARY) +
           " --headless --scene " + Quoted(std::string(VOXBURG_TEST_CITY) + "/city.json") + " --save-dir " +
           Quoted(save.Path().string()) + " --bot --report json " + extra;
}

Json LastLine(const std::string& out) {
    std::istringstream lines(out);
    std::string line, last;
    while (std::getline(lines, line))
        if (!line.empty()) last = line;
    return Json::parse(last, nullptr, false);
}

RunResult Play(const SaveDir& save, const std::string& extra) {
    RunResult r;
    FILE* pipe = ::popen((Command(save, extra) + " 2>/dev/null").c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    const int status = ::pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.report = LastLine(r.out);
    return r;
}

TEST(HeadlessRun, TheTestCityFinishesAHouseAndStartsTheNext) {
    SaveDir save;
    const RunResult r = Play(save, "--simulate 300 --seed 3");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    ASSERT_TRUE(r.report.is_object()) << r.out;
    const Json& j = r.report;
    for (const char* key :
         {"simulated_s", "frames", "wall_s", "level", "current_building", "current_bricks", "current_total",
          "buildings_completed", "coins", "diamonds", "truck_drives", "log_counts", "cars", "cars_stalled"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_DOUBLE_EQ(j["simulated_s"].get<double>(), 300.0);
    EXPECT_EQ(j["frames"].get<int>(), 18000);
    EXPECT_GE(j["buildings_completed"].get<int>(), 1);
    EXPECT_EQ(j["level"].get<int>(), j["buildings_completed"].get<int>());
    EXPECT_GE(j["current_building"].get<int>(), 2);
    // A drive to the first house and one to the next.
    EXPECT_GE(j["truck_drives"].get<int>(), 2);
    EXPECT_GE(j["coins"].get<int>(), 20 + 75);  // the starting purse and a coin per brick of house_a
    EXPECT_GE(j["diamonds"].get<int>(), 160);   // the bot collected the win window's bonus
    EXPECT_EQ(j["log_counts"]["error"].get<int>(), 0);
    EXPECT_EQ(j["cars_stalled"].get<int>(), 0);

    // Both analytics channels heard the first house start and finish and the second start.
    std::vector<std::string> events;
    std::ifstream lines(save.Path() / "analytics.jsonl");
    for (std::string line; std::getline(lines, line);) {
        const Json e = Json::parse(line, nullptr, false);
        if (!e.is_object() || !e["params"].contains("level")) continue;
        events.push_back(e["event"].get<std::string>() + " " + e["params"]["level"].dump());
        if (e["event"] == "level_finish") {
            EXPECT_EQ(e["params"]["result"], "win");
        }
    }
    for (const char* expected : {"LEVEL_START \"1\"", "level_start 1", "LEVEL_COMPL \"1\"", "level_finish 1",
                                 "LEVEL_START \"2\"", "level_start 2"})
        EXPECT_NE(std::find(events.begin(), events.end(), expected), events.end()) << expected;
}

TEST(HeadlessRun, TheReportCountsTheCarsOnTheStreets) {
    SaveDir save;
    {
        // A player with both streets open and three cars bought.
        vb::World writer;
        vb::PrefStore& prefs = vb::PrefStore::Instance();
        ASSERT_TRUE(prefs.Open(save.Path()));
        prefs.SetInt("road_index", 2);
        prefs.SetInt("shop_0", 3);
        ASSERT_TRUE(prefs.Save());
    }
    const RunResult r = Play(save, "--simulate 120");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.report["cars"].get<int>(), 3);
    EXPECT_EQ(r.report["cars_stalled"].get<int>(), 0);
}

TEST(HeadlessRun, ARestartContinuesTheSameHouseWithItsBricks) {
    SaveDir save;
    const RunResult first = Play(save, "--simulate 100");
    ASSERT_EQ(first.exitCode, 0) << first.out;
    const int building = first.report["current_building"].get<int>();
    const int bricks = first.report["current_bricks"].get<int>();
    ASSERT_GT(bricks, 0);
    // One frame: the city as it was restored.
    const RunResult again = Play(save, "--simulate 0.02");
    ASSERT_EQ(again.exitCode, 0) << again.out;
    EXPECT_EQ(again.report["current_building"].get<int>(), building);
    EXPECT_EQ(again.report["current_total"], first.report["current_total"]);
    // Progress is written at most once a second: a delivery of the last second may be lost.
    EXPECT_LE(again.report["current_bricks"].get<int>(), bricks);
    EXPECT_GE(again.report["current_bricks"].get<int>(), bricks - 2);
    EXPECT_EQ(again.report["coins"], first.report["coins"]);
    EXPECT_EQ(again.report["truck_drives"].get<int>(), 0);  // it stands where it stood
}

TEST(HeadlessRun, AReturningPlayerClosesTheGameBetweenSessionsAndTheTimeAwayIsGranted) {
    // Ten minutes of play, the game closed until four hours after the start, then five more minutes.
    SaveDir save;
    const fs::path lab = save.Path().string() + ".lab.json";
    std::string out;
    FILE* pipe = ::popen((Command(save,
                                  "--player returning --simulate 14700 --start-time 2026-01-05T09:00:00 "
                                  "--log info --lab-out '" +
                                      lab.string() + "'") +
                          " 2>&1")
                             .c_str(),
                         "r");
    ASSERT_NE(pipe, nullptr);
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    ASSERT_EQ(::pclose(pipe), 0) << out;
    // The second start finds the city left alone for the hours between the sessions, by the clock.
    EXPECT_NE(out.find("away for 13800 s"), std::string::npos) << out;
    EXPECT_DOUBLE_EQ(LastLine(out)["simulated_s"].get<double>(), 14700.0);

    std::ifstream in(lab);
    const Json j = Json::parse(in, nullptr, false);
    fs::remove(lab);
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["name"], "returning");
    const Json& rows = j["series"];
    ASSERT_EQ(rows.size(), 246u);  // minutes 0 to 245
    const size_t open = 1;         // the columns: minute, open, ...
    for (size_t m = 0; m < rows.size(); ++m) EXPECT_EQ(rows[m][open], m <= 10 || m > 240 ? 1 : 0) << m;
    // While closed nothing moves; the purse after the return holds more than before it.
    for (size_t c = 2; c < rows[20].size(); ++c) EXPECT_EQ(rows[20][c], rows[239][c]) << c;
    EXPECT_GT(rows[245][5].get<int>(), rows[239][5].get<int>());  // coins earned
}

// Starts the game with `extra`, lets it play until its first frame has run and `playMs` more, stops it
// with SIGTERM and collects its output and exit status.
RunResult PlayUntilTerminated(const SaveDir& save, const std::string& extra, int playMs) {
    RunResult r;
    int out[2];
    if (::pipe(out) != 0) return r;
    const pid_t pid = ::fork();
    if (pid < 0) return r;
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        const std::string cmd = "exec " + Command(save, extra) + " 2>/dev/null";
        ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    // The first frame has run once the level-start event is in the save folder.
    const auto started = std::chrono::steady_clock::now();
    while (!fs::exists(save.Path() / "analytics.jsonl") &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(playMs));
    ::kill(pid, SIGTERM);
    char buf[4096];
    ssize_t n;
    while ((n = ::read(out[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.report = LastLine(r.out);
    return r;
}

TEST(HeadlessRun, ATerminatedRunSavesAndExitsCleanly) {
    SaveDir save;
    // Paced in real time, until told to stop.
    const RunResult r = PlayUntilTerminated(save, "", 500);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    const Json& j = r.report;
    ASSERT_TRUE(j.is_object()) << r.out;
    EXPECT_GT(j["frames"].get<int>(), 0);
    EXPECT_EQ(j["current_building"].get<int>(), 1);
    EXPECT_TRUE(fs::exists(save.Path() / "prefs.sqlite"));
}

TEST(HeadlessRun, AFastForwardStoppedBySignalKeepsWhatItReports) {
    SaveDir save;
    // Far faster than real time, so the save commits by wall time; the stop comes mid-run.
    const RunResult stopped = PlayUntilTerminated(save, "--simulate 100000", 1500);
    ASSERT_EQ(stopped.exitCode, 0) << stopped.out;
    ASSERT_TRUE(stopped.report.is_object()) << stopped.out;
    ASSERT_LT(stopped.report["simulated_s"].get<double>(), 100000);
    ASSERT_GT(stopped.report["simulated_s"].get<double>(), 60) << "it ran faster than real time";

    const RunResult again = Play(save, "--simulate 0.02");
    ASSERT_EQ(again.exitCode, 0) << again.out;
    EXPECT_EQ(again.report["level"], stopped.report["level"]);
    EXPECT_EQ(again.report["current_building"], stopped.report["current_building"]);
    EXPECT_EQ(again.report["coins"], stopped.report["coins"]);
    EXPECT_EQ(again.report["diamonds"], stopped.report["diamonds"]);
    // Progress is written at most once a second of play: a delivery of the last second may be lost.
    EXPECT_LE(again.report["current_bricks"].get<int>(), stopped.report["current_bricks"].get<int>());
    EXPECT_GE(again.report["current_bricks"].get<int>(), stopped.report["current_bricks"].get<int>() - 2);
}

// The first copy holds its save; a second one on the same folder says why it will not play and stops
// with its own exit code, and the first plays on and saves.
TEST(HeadlessRun, ASecondCopyOnTheSameSaveIsTurnedAway) {
    SaveDir save;
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        const std::string cmd = "exec " + Command(save, "") + " >/dev/null 2>&1";
        ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto started = std::chrono::steady_clock::now();
    while (!fs::exists(save.Path() / "analytics.jsonl") &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    std::string text;
    FILE* pipe = ::popen((Command(save, "--simulate 1") + " 2>&1").c_str(), "r");
    ASSERT_TRUE(pipe);
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) text.append(buf, n);
    const int second = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(second)) << text;
    EXPECT_EQ(WEXITSTATUS(second), 6) << text;
    EXPECT_NE(text.find("is in use by another copy of the game; close that one first"), std::string::npos)
        << text;

    ::kill(first, SIGTERM);
    int status = 0;
    ::waitpid(first, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the first copy saved as always";
    for (const auto& e : fs::directory_iterator(save.Path()))
        EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
}

// A real small volume, where the test may mount one (root, and a kernel that lets it): a save on a
// 300 KiB disk keeps saving, a full disk at start keeps the save, a read-only one is read and left alone.
class TinyVolume {
public:
    explicit TinyVolume(const fs::path& at) : m_at(at) {
        fs::create_directories(at);
        m_mounted = ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=300k") == 0;
    }
    ~TinyVolume() {
        if (m_mounted) ::umount2(m_at.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }
    bool ReadOnly(bool on) {
        return ::mount("tmpfs", m_at.c_str(), "tmpfs", MS_REMOUNT | (on ? MS_RDONLY : 0), "size=300k") == 0;
    }

private:
    fs::path m_at;
    bool m_mounted = false;
};

// Like Play, with the game's log kept in `log`.
RunResult PlayWithLog(const SaveDir& save, const std::string& extra, std::string& log) {
    RunResult r;
    const fs::path logFile = save.Path().string() + ".log";
    FILE* pipe = ::popen((Command(save, extra) + " 2>" + Quoted(logFile.string())).c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) r.out.append(buf, n);
    const int status = ::pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.report = LastLine(r.out);
    std::ifstream in(logFile);
    log.assign(std::istreambuf_iterator<char>(in), {});
    fs::remove(logFile);
    return r;
}

TEST(HeadlessRun, OnATinyFullOrReadOnlyDiskNothingIsLost) {
    SaveDir save;
    TinyVolume volume(save.Path());
    if (!volume.Mounted()) GTEST_SKIP() << "cannot mount a small volume here";
    std::string log;
    const RunResult first = PlayWithLog(save, "--simulate 30", log);
    ASSERT_EQ(first.exitCode, 0) << log;
    {
        std::ofstream filler(save.Path() / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }
    const RunResult full = PlayWithLog(save, "--simulate 30", log);
    EXPECT_NE(log.find("the disk is full: progress is kept in memory and saved as soon as there is room"),
              std::string::npos)
        << log;
    EXPECT_GT(full.report["current_bricks"].get<int>(), first.report["current_bricks"].get<int>())
        << "play went on from the save";
    fs::remove(save.Path() / "filler");
    ASSERT_TRUE(volume.ReadOnly(true));
    const RunResult readOnly = PlayWithLog(save, "--simulate 30", log);
    EXPECT_NE(log.find("is read-only: this run's progress cannot be kept"), std::string::npos) << log;
    EXPECT_GT(readOnly.report["current_bricks"].get<int>(), first.report["current_bricks"].get<int>());
    ASSERT_TRUE(volume.ReadOnly(false));
    const RunResult after = Play(save, "--simulate 0.1");
    EXPECT_EQ(after.report["coins"], first.report["coins"]) << "the last good save, as it was";
    EXPECT_GE(after.report["current_bricks"].get<int>(), first.report["current_bricks"].get<int>() - 2);
    for (const auto& e : fs::directory_iterator(save.Path()))
        EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
}

}  // namespace
