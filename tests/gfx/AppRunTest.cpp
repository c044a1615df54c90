// The game's own command line: the window's options, and pictures taken by the real program.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/WindowOptions.h"

namespace vb {
namespace {

struct GameRun {
    int exitCode = -1;
    std::string output;
};

// Runs the game with `env` before it and `args` after it, standard error and output together.
//
// In a sanitizer build the program's leak check is off: the GL driver keeps allocations for the life of
// the process and is unloaded with the window, after which the check cannot tell them from ours (the
// drawing code's own leaks are checked by the tests in this program, which keep their window).
GameRun RunGame(const std::string& env, const std::string& args) {
    const std::string command =
        "env ASAN_OPTIONS=detect_leaks=0 " + env + " '" VOXBURG_BINARY "' " + args + " 2>&1";
    GameRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) run.output += buffer.data();
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class AppRunTest : public ::testing::Test {
protected:
    AppRunTest() {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~AppRunTest() override { std::filesystem::remove_all(dir); }
    std::string Args(const std::string& more) const {
        return "--scene '" VOXBURG_TEST_DATA "/screenshot.json' --save-dir '" + dir.string() + "' " + more;
    }

    // One folder per test: ctest runs them side by side.
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) /
        (std::string("gfx_app_run_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    const std::string picture = (dir / "shot.png").string();
};

TEST_F(AppRunTest, AScreenshotRunDrawsTheSceneAndExits) {
    const GameRun run =
        RunGame("SDL_VIDEODRIVER=offscreen", Args("--screenshot '" + picture + "' --frames 2 --simulate 1"));
    if (run.output.find("cannot draw") != std::string::npos) GTEST_SKIP() << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("540x960 picture after 1.0 s"), std::string::npos) << run.output;
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(picture.c_str(), &w, &h, &n, 3);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    const auto at = [&](int x, int y) {
        return data + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
    };
    // The file's first row is the top: sky, blue over red; its last row is the plain ground, green.
    const unsigned char* sky = at(w / 2, 2);
    EXPECT_GT(sky[2], sky[0] + 30);
    const unsigned char* ground = at(w / 2, h - 3);
    EXPECT_GT(ground[1], ground[0]);
    EXPECT_GT(ground[1], ground[2]);
    int white = 0;  // the label's letters
    for (int y = 30; y < 100; ++y)
        for (int x = 0; x < w; ++x) white += at(x, y)[0] > 230 && at(x, y)[1] > 230 && at(x, y)[2] > 230;
    EXPECT_GT(white, 100);
    stbi_image_free(data);
}

TEST_F(AppRunTest, BadWindowOptionsAndUnwritablePicturesEndWithAMessage) {
    struct Case {
        std::string args;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {"--window 0x960", 2, "--window: \"0x960\" is not a size"},
        {"--window=wide", 2, "is not a size like 540x960"},
        {"--frames -3 --screenshot x.png", 2, "--frames: \"-3\""},
        {"--screenshot", 2, "--screenshot needs a value"},
        {"--screenshot '" + (dir / "no/such/folder/x.png").string() + "'", 5, "cannot write"},
    };
    for (const Case& c : cases) {
        const GameRun run = RunGame("SDL_VIDEODRIVER=offscreen", Args(c.args));
        if (run.output.find("cannot draw") != std::string::npos) GTEST_SKIP() << run.output;
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.args << "\n" << run.output;
    }
}

TEST_F(AppRunTest, WithoutADisplayPlaySaysSoUnlessHeadlessWasAskedAndAPictureIsRefused) {
    // No display and no runtime folder, and SDL left to pick its driver, as on a bare server.
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER";
    const GameRun play = RunGame(noDisplay, Args("--simulate 0.5"));
    EXPECT_EQ(play.exitCode, 4) << play.output;
    EXPECT_NE(play.output.find("cannot open a window"), std::string::npos) << play.output;
    EXPECT_NE(play.output.find("--headless"), std::string::npos) << play.output;
    EXPECT_EQ(play.output.find("frames"), std::string::npos) << play.output;  // nothing was played
    EXPECT_EQ(play.output.find("XDG_RUNTIME_DIR"), std::string::npos) << play.output;

    const GameRun headless = RunGame(noDisplay, Args("--headless --simulate 0.5"));
    EXPECT_EQ(headless.exitCode, 0) << headless.output;
    EXPECT_NE(headless.output.find("30 frames"), std::string::npos) << headless.output;

    const GameRun shot = RunGame(noDisplay + " SDL_VIDEODRIVER=x11", Args("--screenshot '" + picture + "'"));
    EXPECT_EQ(shot.exitCode, 4) << shot.output;
    EXPECT_NE(shot.output.find("cannot draw"), std::string::npos) << shot.output;
    EXPECT_FALSE(std::filesystem::exists(picture));
}

TEST_F(AppRunTest, HelpStartsWithTheUsageLine) {
    const GameRun help = RunGame("", "--help");
    EXPECT_EQ(help.exitCode, 0) << help.output;
    EXPECT_EQ(help.output.rfind("Usage: voxburg", 0), 0u) << help.output;
    EXPECT_NE(help.output.find("--screenshot FILE"), std::string::npos) << help.output;
}

TEST_F(AppRunTest, TheBotPlaysInScreenshotModeAndTheReportIsTheLastLine) {
    // The game test city: its first house is finished and its win window collected, the next street
    // opened, all before the picture.
    const GameRun run = RunGame("SDL_VIDEODRIVER=offscreen VOXBURG_ASSETS='" VOXBURG_TEST_CITY "'",
                                "--scene '" VOXBURG_TEST_CITY "/city.json' --save-dir '" + dir.string() +
                                    "' --screenshot '" + picture + "' --simulate 300 --bot --report json");
    if (run.output.find("cannot draw") != std::string::npos) GTEST_SKIP() << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(picture));
    const size_t end = run.output.find_last_not_of('\n');
    const size_t start = run.output.rfind('\n', end);
    const std::string last = run.output.substr(start == std::string::npos ? 0 : start + 1, end - start);
    EXPECT_EQ(last.rfind("{\"simulated_s\":", 0), 0u) << run.output;
    EXPECT_NE(last.find("\"buildings_completed\":1"), std::string::npos) << last;
    EXPECT_NE(last.find("\"current_building\":2"), std::string::npos) << last;
    EXPECT_NE(last.find("\"diamonds\":160"), std::string::npos) << last;  // the win reward was collected
}

TEST(WindowOptionsTest, TheWindowsOptionsAreTakenAndTheRestIsLeft) {
    const char* args[] = {"voxburg",    "--window",     "720x1280", "--headless", "--fullscreen",
                          "--frames=3", "--screenshot", "a.png",    "--simulate", "5"};
    WindowRunOptions o;
    std::vector<char*> rest;
    ASSERT_FALSE(TakeWindowOptions(10, const_cast<char**>(args), o, rest));
    EXPECT_EQ(o.window.width, 720);
    EXPECT_EQ(o.window.height, 1280);
    EXPECT_TRUE(o.window.fullscreen);
    EXPECT_EQ(o.screenshotFrames, 3);
    EXPECT_EQ(o.screenshotFile, "a.png");
    ASSERT_EQ(rest.size(), 4u);
    EXPECT_STREQ(rest[1], "--headless");
    EXPECT_STREQ(rest[3], "5");
}

}  // namespace
}  // namespace vb
