// Compiled programs kept in the save folder: the next start draws the same frame from them, and a stored
// program that is damaged, made for other sources or refused by the driver, or a folder that cannot be
// written, only means compiling again.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "GfxFixture.h"
#include "GfxScene.h"
#include "gfx/ProgramCache.h"
#include "log/Log.h"

namespace vb {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class ProgramCacheTest : public GfxTest {
protected:
    // Mesa offers program binaries only with its shader cache, which the other drawing tests switch off.
    // Each test runs as a process of its own under ctest, so this suite switches it on (in a folder of its
    // own) before the window opens; run after another suite in one process, it skips.
    static void SetUpTestSuite() {
        if (!Window()) {
            const fs::path mesa = fs::temp_directory_path() / "voxburg_program_cache_tests_mesa";
            setenv("MESA_SHADER_CACHE_DISABLE", "false", /*overwrite=*/1);
            setenv("MESA_SHADER_CACHE_DIR", mesa.c_str(), /*overwrite=*/1);
        }
        GfxTest::SetUpTestSuite();
    }

    void SetUp() override {
        GfxTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!ProgramCache(folder).Enabled()) GTEST_SKIP() << "the driver offers no program binaries";
        fs::remove_all(folder);
        fs::create_directories(folder);
        scene = BuildGfxScene(world, size);
        reference = Draw();
        ASSERT_TRUE(CheckFrame(reference, scene).All());
    }
    void TearDown() override { fs::remove_all(folder); }

    // A start of the renderer with the save folder: its first frame.
    Texture StartAndDraw() {
        Renderer started;
        std::string error;
        EXPECT_TRUE(started.Init(&world.Service<AssetStore>(), error, folder)) << error;
        world.Frame(kFrame);
        started.Render(size);
        return Renderer::ReadPixels(size);
    }
    std::string Source(const char* file) { return world.Service<AssetStore>().ReadText(file); }
    bool VoxelLoads() {
        ProgramCache cache(folder);
        return static_cast<bool>(
            cache.Load("voxel", Source("shaders/voxel.vert"), Source("shaders/voxel.frag")));
    }

    fs::path folder = fs::temp_directory_path() / ("voxburg_programs_" + std::to_string(getpid()));
    fs::path voxel = folder / ProgramCache::kFolder / "voxel.bin";
    GfxScene scene;
    Texture reference;
};

TEST_F(ProgramCacheTest, TheNextStartDrawsTheSameFrameFromTheStoredPrograms) {
    LogCapture log;
    EXPECT_TRUE(StartAndDraw().Pixels() == reference.Pixels());
    for (const char* name : {"voxel", "unlit", "sky", "ui"})
        EXPECT_TRUE(fs::exists(folder / ProgramCache::kFolder / (std::string(name) + ".bin"))) << name;
    EXPECT_TRUE(VoxelLoads());
    // Sources that changed since (an edited shader asset) are not what was stored.
    ProgramCache cache(folder);
    EXPECT_FALSE(cache.Load("voxel", Source("shaders/voxel.vert") + "\n", Source("shaders/voxel.frag")));
    EXPECT_FALSE(cache.Load("voxel", Source("shaders/ui.vert"), Source("shaders/ui.frag")));

    EXPECT_TRUE(StartAndDraw().Pixels() == reference.Pixels());
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(ProgramCacheTest, AStoredProgramThatCannotBeUsedIsCompiledAgainAndStoredAnew) {
    StartAndDraw();
    const std::string good = ReadFile(voxel);
    ASSERT_GT(good.size(), 40u);
    std::string flipped = good, foreignFormat = good;
    flipped[good.size() - 3] ^= 0x10;  // one bit of the binary
    foreignFormat[16] ^= 0x5a;         // a binary format this driver does not have
    struct Case {
        const char* name;
        std::string file;
        int warnings;
    };
    const Case cases[] = {
        {"one bit flipped", flipped, 1},
        {"cut short", good.substr(0, 20), 1},
        {"empty", "", 1},
        {"stored for other sources", ReadFile(folder / ProgramCache::kFolder / "ui.bin"), 0},
        {"refused by the driver", foreignFormat, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(voxel, c.file);
        LogCapture log;
        EXPECT_TRUE(StartAndDraw().Pixels() == reference.Pixels());
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings);
        EXPECT_TRUE(VoxelLoads());
    }
}

TEST_F(ProgramCacheTest, AFolderThatCannotBeWrittenCostsOneWarningAndNothingElse) {
    // Where the programs would go is a file of something else; it is left as it is.
    WriteFile(folder / ProgramCache::kFolder, "not a folder");
    LogCapture log;
    EXPECT_TRUE(StartAndDraw().Pixels() == reference.Pixels());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("cannot store compiled programs"));
    EXPECT_EQ(ReadFile(folder / ProgramCache::kFolder), "not a folder");
}

}  // namespace
}  // namespace vb
