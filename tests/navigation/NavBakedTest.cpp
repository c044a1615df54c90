// The ground's navigation mesh from its baked file: the same walkable polygons and paths as a mesh built
// on the spot, obstacles carved into it as into a built one, and every file that does not fit the ground
// refused (said once) in favour of building the mesh.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "NavTestScene.h"
#include "assets/AssetStore.h"
#include "log/Log.h"
#include "navigation/NavBake.h"

namespace vb {
namespace {

namespace fs = std::filesystem;
constexpr const char* kAsset = "nav/ground_nav";

class NavBakedTest : public NavTestScene {
protected:
    NavBakedTest() {
        m_root = fs::temp_directory_path() / ("voxburg-navbake-" + std::to_string(::getpid()));
        fs::create_directories(m_root / "nav");
        world.Service<AssetStore>().SetRoot(m_root);
    }
    ~NavBakedTest() override {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    // The bytes the content tools write for a ground of these corners, made in a world of their own.
    static std::vector<uint8_t> BakeFor(Vec2 min, Vec2 max) {
        World other;
        RegisterNavigationComponents();
        SceneObject& o = other.CreateObject("ground");
        NavGround& g = o.AddComponent<NavGround>();
        g.m_min = min;
        g.m_max = max;
        g.m_tileSize = 32;
        return BakeNavGround(g);
    }
    void WriteAsset(const std::vector<uint8_t>& bytes) {
        std::ofstream(m_root / (std::string(kAsset) + ".bytes"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path m_root;
};

const Vec2 kMin{-20, -20}, kMax{20, 20};

// The file's parts as the game writes them: magic, digest and checksum, then the layers, then the tiles.
constexpr size_t kChecksumAt = 16, kFirstSize = 28;

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}

// Where the first mesh tile's bytes start.
size_t FirstMeshTile(const std::vector<uint8_t>& b) {
    size_t at = kFirstSize - 4;
    const uint32_t layers = U32(b, at);
    at += 4;
    for (uint32_t i = 0; i < layers; ++i) at += 4 + U32(b, at);
    return at + 8;  // past the count of tiles and the first one's size
}

// `change` made to the file, with its checksum made to fit again (FNV-1a of what follows it).
std::vector<uint8_t> Resealed(std::vector<uint8_t> b,
                              const std::function<void(std::vector<uint8_t>&)>& change) {
    change(b);
    uint64_t h = 1469598103934665603ull;
    for (size_t i = kChecksumAt + 8; i < b.size(); ++i) h = (h ^ b[i]) * 1099511628211ull;
    std::memcpy(b.data() + kChecksumAt, &h, sizeof h);
    return b;
}

TEST_F(NavBakedTest, TheBakedMeshIsTheBuiltMeshAndTakesObstacles) {
    const std::vector<uint8_t> baked = BakeFor(kMin, kMax);
    ASSERT_FALSE(baked.empty());
    EXPECT_EQ(BakeFor(kMin, kMax), baked) << "the same ground bakes to the same bytes";
    WriteAsset(baked);

    NavGround& ground = MakeGround(kMin, kMax);
    ASSERT_TRUE(Nav().Build());
    const auto built = Nav().WalkablePolygons();
    const NavPath builtPath = Nav().CalculatePath({-10, 0, -10}, {10, 0, 10});

    LogCapture log;
    ground.m_bakedMesh = kAsset;
    ASSERT_TRUE(Nav().Build());
    EXPECT_TRUE(log.Contains("loaded from nav/ground_nav"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(Nav().WalkablePolygons(), built);
    EXPECT_EQ(Nav().CalculatePath({-10, 0, -10}, {10, 0, 10}).corners, builtPath.corners);

    MakeObstacle("wall", {0, 1, 0}, {4, 2, 12});
    EXPECT_FALSE(Walkable({0, 0, 0}));
    EXPECT_TRUE(Walkable({0, 0, 7}));
    EXPECT_GT(Nav().CalculatePath({-10, 0, 0}, {10, 0, 0}).corners.size(), 2u);
}

TEST_F(NavBakedTest, AFileThatDoesNotFitTheGroundIsRefusedOnceAndTheMeshIsBuilt) {
    const std::vector<uint8_t> good = BakeFor(kMin, kMax);
    ASSERT_GT(good.size(), 64u);
    struct Case {
        const char* name;
        std::function<std::optional<std::vector<uint8_t>>()> bytes;  // nothing: no file at all
        const char* reason;
    };
    const Case cases[] = {
        {"missing", [] { return std::nullopt; }, "it is missing"},
        {"another ground",
         [] {
             return BakeFor(kMin, {24, 20});
         },
         "another ground"},
        {"not a baked mesh", [] { return std::vector<uint8_t>(100, 7); }, "not a baked navigation mesh"},
        {"cut short", [&] { return std::vector<uint8_t>(good.begin(), good.end() - 5); }, "cut short"},
        {"a damaged byte",
         [&] {
             std::vector<uint8_t> b = good;
             b[b.size() / 2] ^= 0x5a;
             return b;
         },
         "damaged"},
        // Made on purpose, with a checksum that fits: what the file says is checked before Detour sees it.
        {"bytes after the end",
         [&] { return Resealed(good, [](std::vector<uint8_t>& b) { b.push_back(0); }); },
         "after the last tile"},
        {"a layer that says it is larger than the file",
         [&] { return Resealed(good, [](std::vector<uint8_t>& b) { b[kFirstSize + 2] = 0x7f; }); },
         "impossible size"},
        {"a mesh tile placed outside the ground",
         [&] {
             return Resealed(good, [](std::vector<uint8_t>& b) {
                 const size_t tile = FirstMeshTile(b);
                 b[tile + 8] = 99;  // the x of its place in the grid
             });
         },
         "outside the ground"},
    };
    NavGround& ground = MakeGround(kMin, kMax);
    ASSERT_TRUE(Nav().Build());
    const auto built = Nav().WalkablePolygons();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove(m_root / (std::string(kAsset) + ".bytes"), ec);
        if (auto bytes = c.bytes()) WriteAsset(*bytes);
        World fresh;
        RegisterNavigationComponents();
        fresh.Service<AssetStore>().SetRoot(m_root);
        SceneObject& o = fresh.CreateObject("ground");
        NavGround& g = o.AddComponent<NavGround>();
        g.m_min = ground.m_min;
        g.m_max = ground.m_max;
        g.m_tileSize = ground.m_tileSize;
        g.m_bakedMesh = kAsset;
        LogCapture log;
        NavigationWorld& nav = NavigationWorld::Of(fresh);
        ASSERT_TRUE(nav.Build());
        ASSERT_TRUE(nav.Build());  // again: nothing more is said
        EXPECT_EQ(nav.WalkablePolygons(), built);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains(c.reason)) << (log.Lines().empty() ? "" : log.Lines().front().text);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }
}

}  // namespace
}  // namespace vb
