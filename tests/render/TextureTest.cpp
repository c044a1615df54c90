#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>

#include "assets/AssetStore.h"
#include "log/Log.h"
#include "render/RenderAssets.h"

namespace vb {
namespace {

namespace fs = std::filesystem;

// A 2x2 PNG: red and green on the top row, blue and white on the bottom one.
std::vector<uint8_t> TwoByTwoPng() {
    const uint8_t rgba[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::vector<uint8_t> out;
    // The PNG writer hands over its output through this callback. The lambda captures nothing so
    // that it converts to a C function pointer; the target vector comes in through the context
    // pointer.
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<uint8_t*>(data);
        static_cast<std::vector<uint8_t>*>(context)->insert(
            static_cast<std::vector<uint8_t>*>(context)->end(), bytes, bytes + size);
    };
    // The final 8 is the row stride in bytes: 2 pixels of 4 bytes each.
    stbi_write_png_to_func(append, &out, 2, 2, 4, rgba, 8);
    return out;
}

class RenderAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name is part of the folder name, so the tests in this fixture do not see each
        // other's files.
        m_root = fs::temp_directory_path() /
                 ("vb_render_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_root / "Sprites");
        fs::create_directories(m_root / "Materials");
        // Asset paths in the tests are relative to this root, and it must be set before the first
        // load.
        world.Service<AssetStore>().SetRoot(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }
    void Write(const std::string& path, const std::string& bytes) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before anything loads it. Binary mode keeps PNG bytes from being changed as line ends.
        std::ofstream(m_root / path, std::ios::binary) << bytes;
    }
    void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        // Built from a range and not from a C string, so zero bytes in the image survive.
        Write(path, std::string(bytes.begin(), bytes.end()));
    }

    World world;
    fs::path m_root;
};

TEST(TextureTest, DecodesBottomRowFirst) {
    const auto png = TwoByTwoPng();
    auto t = Texture::Decode(png, "test");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Width(), 2);
    EXPECT_EQ(t->Height(), 2);
    EXPECT_EQ(t->GetPixel(0, 0), Rgba::FromBytes(0, 0, 255));  // v = 0 is the image's bottom row
    EXPECT_EQ(t->GetPixel(0, 1), Rgba::FromBytes(255, 0, 0));
    EXPECT_EQ(t->GetPixel(5, 5), (Rgba{0, 0, 0, 0}));  // outside: transparent, no read past the pixels
}

TEST(TextureTest, RefusesBytesThatAreNotASaneImage) {
    auto huge = TwoByTwoPng();
    // The width field of the PNG header (bytes 16..19, big-endian) claims 100000 pixels.
    huge[16] = 0, huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xA0;
    // No bytes at all, bytes of another kind, and a real PNG whose header asks for far more pixels
    // than it holds.
    const std::vector<uint8_t> cases[] = {{}, {'n', 'o', 't', ' ', 'p', 'n', 'g'}, huge};
    for (const auto& bytes : cases) {
        LogCapture log;
        EXPECT_FALSE(Texture::Decode(bytes, "bad"));
        // The name passed to Decode has to appear in the message, so that a bad file can be found
        // from the log.
        EXPECT_TRUE(log.Contains("texture 'bad'"));
    }
}

TEST_F(RenderAssetsTest, MissingOrBrokenTexturesDrawWhiteAndAreReportedOnce) {
    Write("Sprites/broken.png", std::string("garbage"));
    // Paths leave out the extension: the second one finds broken.png, which exists but does not
    // decode.
    for (const char* path : {"Sprites/none", "Sprites/broken"}) {
        LogCapture log;
        auto& assets = RenderAssets::Get();
        EXPECT_EQ(assets.LoadTexture(path), assets.WhiteTexture());
        // The first load may log more than one line, so the count is taken here and the second
        // load must add nothing to it.
        const int lines = log.Count(LogLevel::Error);
        EXPECT_GE(lines, 1);
        EXPECT_EQ(assets.LoadTexture(path), assets.WhiteTexture());
        EXPECT_EQ(log.Count(LogLevel::Error), lines);
        Sprite s = assets.LoadSprite(path);
        // The sprite covers the whole white texture, which is a single pixel.
        EXPECT_EQ(s.rect, (SpriteRect{0, 0, 1, 1}));
    }
}

TEST_F(RenderAssetsTest, SpritesAreWholeTexturesSharedByPath) {
    Write("Sprites/coin.png", TwoByTwoPng());
    auto& assets = RenderAssets::Get();
    Sprite a = assets.LoadSprite("Sprites/coin");
    Sprite b = assets.LoadSprite("Sprites/coin");
    EXPECT_EQ(a.texture, b.texture);
    EXPECT_EQ(a.texture->Path(), "Sprites/coin");
    EXPECT_EQ(a.rect, (SpriteRect{0, 0, 2, 2}));
    EXPECT_EQ(a.pivot, Vec2(0.5f));
    // A sprite cut from another texture keeps its rectangle and takes a centred pivot.
    Sprite offCentre = a;
    // The right half of the 2x2 texture: x 1, y 0, 1 wide and 2 high.
    offCentre.rect = {1, 0, 1, 2};
    offCentre.pivot = {0, 0};
    Sprite cut = offCentre.CutFrom(assets.WhiteTexture());
    EXPECT_EQ(cut.rect, offCentre.rect);
    EXPECT_EQ(cut.pivot, Vec2(0.5f));
    // The result holds two corners, not a corner and a size: (1/2, 0/2) to (2/2, 2/2).
    EXPECT_EQ(offCentre.UvRect(), Vec4(0.5f, 0, 1, 1));
}

TEST_F(RenderAssetsTest, MaterialsLoadFromJsonAndFallBackToTheDefault) {
    Write("Sprites/palette.png", TwoByTwoPng());
    Write("Materials/solid.json",
          std::string(R"({ "shader": "voxel", "color": "#ff0000", "floats": { "_Glossiness": 0.25 },
                                                   "colors": { "_Emission": [0, 0, 1, 1] }, "texture": "Sprites/palette",
                                                   "filter": "point" })"));
    Write("Materials/broken.json", std::string("{ not json"));
    auto& assets = RenderAssets::Get();
    auto solid = assets.LoadMaterial("Materials/solid.json");
    EXPECT_EQ(solid->Shader(), "voxel");
    // A colour text without an alpha part is opaque.
    EXPECT_EQ(solid->GetColor(), (Rgba{1, 0, 0, 1}));
    EXPECT_EQ(solid->GetColor("_Emission"), (Rgba{0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(solid->GetFloat("_Glossiness"), 0.25f);
    ASSERT_TRUE(solid->MainTexture());
    // The material file names the filter, but it takes effect on the texture the material loads.
    EXPECT_EQ(solid->MainTexture()->Filter(), TextureFilter::Point);
    EXPECT_EQ(assets.LoadMaterial("Materials/solid.json"), solid);  // shared
    // Another file that says the same, in another order, is the same material; one that differs is not.
    Write("Materials/twin.json", std::string(R"({ "filter": "point", "texture": "Sprites/palette", "shader": "voxel",
                                                  "colors": { "_Emission": [0, 0, 1, 1] }, "color": "#ff0000",
                                                  "floats": { "_Glossiness": 0.25 } })"));
    Write("Materials/other.json", std::string(R"({ "shader": "voxel", "texture": "Sprites/palette" })"));
    EXPECT_EQ(assets.LoadMaterial("Materials/twin.json"), solid);
    EXPECT_NE(assets.LoadMaterial("Materials/other.json"), solid);

    LogCapture log;
    EXPECT_EQ(assets.LoadMaterial("Materials/broken.json"), assets.DefaultMaterial());
    EXPECT_EQ(assets.LoadMaterial("Materials/none"), assets.DefaultMaterial());
    // One error for the file that does not parse and one for the file that does not exist.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_EQ(assets.DefaultMaterial()->GetColor(), Rgba{});

    const uint64_t v = solid->Version();
    // This changes the shared material, which twin.json also resolves to, so it comes after the
    // comparisons.
    solid->SetFloat("_Glossiness", 0.5f);
    EXPECT_GT(solid->Version(), v);
}

TEST_F(RenderAssetsTest, MeshesWithoutALoaderAreEmpty) {
    auto& assets = RenderAssets::Get();
    LogCapture log;
    // Without a loader the result is an empty mesh and not null, so callers can use it unchecked.
    EXPECT_EQ(assets.LoadMesh("Meshes/house")->VertexCount(), 0u);
    EXPECT_TRUE(log.Contains("no mesh loader"));
    assets.SetMeshLoader([](std::string_view) {
        auto m = std::make_shared<Mesh>();
        m->SetVertices({{0, 0, 0}});
        return m;
    });
    // A new path is used here, so the result cannot be the empty mesh already handed out for the
    // house.
    EXPECT_EQ(assets.LoadMesh("Meshes/tower")->VertexCount(), 1u);
}

}  // namespace
}  // namespace vb
