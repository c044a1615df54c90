/*
 * Runs the bake tool on small voxel models and scenes in a temporary asset folder and inspects
 * what it writes. A bake fills cache fields into the scene's VoxLoader components and produces a
 * brick cache, a mesh, a material and a shared palette texture. The tests check those files
 * directly, load them again through the game's own components, and compare the results with the
 * source models. Others cover refused input, which must leave the scene untouched, and the
 * inspection, palette and preview functions.
 */
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "BuildingTestWorld.h"
#include "app/tools/bake/Bake.h"
#include "gltf/GlbMesh.h"
#include "physics/PhysicsComponents.h"
#include "render/MeshFilter.h"
#include "render/Texture.h"
#include "scenefile/SceneFile.h"
#include "voxel/MeshHandler.h"
#include "voxel/VoxCacheCodec.h"

namespace vb::test {
namespace {

namespace fs = std::filesystem;

// Gives an empty vector when the file cannot be opened, so a missing file shows up later as a
// size, parse or decoding failure.
std::vector<uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Binary mode keeps line ends as they are, which the byte-for-byte comparison of an untouched
// scene depends on.
void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Every file under `dir` with its bytes.
std::map<std::string, std::vector<uint8_t>> Snapshot(const fs::path& dir) {
    // Keyed by relative path in a sorted map, so two snapshots compare equal whatever order the
    // directory is walked in.
    std::map<std::string, std::vector<uint8_t>> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = ReadBytes(e.path());
    return out;
}

// Model a: three voxels whose box starts at cell (3, 0, 1) in game axes (the file's y is the game's z).
const std::vector<VoxVoxel> kModelA = {{3, 1, 0, 7}, {4, 1, 0, 7}, {3, 2, 2, 9}};

// Model a is used by two loaders without a material, one of them on a full building; model b is
// used only by a template that names its own material. Together they show reuse of a model, baking
// of templates and keeping of authored values.
constexpr const char* kScene = R"({
  "templates": { "Kiosk": { "name": "kiosk", "components": [
      { "type": "VoxLoader", "m_fileName": "Vox/b.vox", "m_materialSolid": "Materials/brick" } ] } },
  "objects": [ { "name": "streets", "children": [
      { "name": "a", "components": [
          { "type": "VoxLoader", "m_fileName": "Vox/a.vox" },
          { "type": "BoxCollider", "m_size": [2, 2, 2] },
          { "type": "VoxObject", "m_guid": "guid-a" } ] },
      { "name": "a_again", "components": [ { "type": "VoxLoader", "m_fileName": "Vox/a.vox" } ] } ] } ] })";

class Bake : public BuildingWorld {
protected:
    void SetUp() override {
        BuildingWorld::SetUp();
        // The first building has a BoxCollider, so the physics components are registered before
        // the game loads this scene.
        RegisterPhysicsComponents();
        WriteModel("Vox/a.vox", 6, 4, 3, kModelA);
        WriteModel("Vox/b.vox", 3, 3, 3, Box(3, 3, 3, 2));
        scene = Assets() / "scenes/city.json";
        WriteText(scene, kScene);
    }
    // Returns the tool's exit code, 0 for success and 1 for refused input. The error text is
    // copied out only when a string is passed.
    int Run(std::string* errors = nullptr) {
        std::ostringstream out, err;
        const int rc = bake::BakeScene(scene, {Assets(), false}, out, err);
        if (errors) *errors = err.str();
        return rc;
    }
    // Reads the file again on each call, so it shows what the last bake wrote. The result is a new
    // value: keep it in a variable while holding references into it.
    nlohmann::json Scene() const { return nlohmann::json::parse(ReadBytes(scene)); }

    fs::path scene;
};

TEST_F(Bake, RecordsEachBuildingsBoxAndBrickCountAndWritesItsAssets) {
    ASSERT_EQ(Run(), 0);
    const nlohmann::json j = Scene();
    const auto& a = j["objects"][0]["children"][0]["components"][0];
    // With y and z swapped the voxels lie at (3, 0, 1), (4, 0, 1) and (3, 2, 2). The lowest corner
    // is (3, 0, 1) and the highest (4, 2, 2), so the stored size is their difference (1, 2, 1),
    // one less per axis than the number of cells.
    EXPECT_EQ(a["m_cacheMapSize"], nlohmann::json({1, 2, 1}));
    EXPECT_EQ(a["m_cacheMapOffset"], nlohmann::json({3, 0, 1}));
    EXPECT_EQ(a["m_totalVoxels"], 3);
    EXPECT_EQ(a["m_materialSolid"], "Materials/a_vox");
    EXPECT_EQ(j["objects"][0]["children"][1]["components"][0]["m_totalVoxels"], 3);
    const auto& kiosk = j["templates"]["Kiosk"]["components"][0];
    EXPECT_EQ(kiosk["m_totalVoxels"], 27);
    EXPECT_EQ(kiosk["m_materialSolid"], "Materials/brick");  // an authored material stays
    for (const char* file : {"cache/a_vox.bytes", "Meshes/a_vox_mesh.glb", "Materials/a_vox.json",
                             "cache/b_vox.bytes", "Meshes/b_vox_mesh.glb"})
        EXPECT_TRUE(fs::is_regular_file(Assets() / file)) << file;
    // The palette texture the material shows is there, named after its content.
    const nlohmann::json material = nlohmann::json::parse(ReadBytes(Assets() / "Materials/a_vox.json"));
    const std::string palette = material["texture"];
    // A search that may only match at position 0 is a test for the prefix.
    EXPECT_EQ(palette.rfind("Palettes/palette_", 0), 0u) << palette;
    EXPECT_TRUE(fs::is_regular_file(Assets() / (palette + ".png"))) << palette;
    // The first row of a's box (layer 0, x = 0) holds the run of z = 0 .. 1: one skip byte, one count,
    // colour.
    const auto cache = ReadBytes(Assets() / "cache/a_vox.bytes");
    ASSERT_GE(cache.size(), 3u);
    // That row's one brick is (3, 0, 1), at the very corner of the box: no cells skipped, one
    // brick, colour 7.
    EXPECT_EQ(std::vector<uint8_t>(cache.begin(), cache.begin() + 3), (std::vector<uint8_t>{0, 1, 7}));
}

TEST_F(Bake, BakingTwiceGivesTheSameBytes) {
    ASSERT_EQ(Run(), 0);
    const auto first = Snapshot(Assets());
    // The second run starts from the scene the first one rewrote, so fields already filled in must
    // come out the same. The scene lies inside the asset folder and is part of the snapshot.
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Snapshot(Assets()), first);
}

TEST_F(Bake, TheGameLoadsTheSameBricksFromTheCacheAsFromTheModelAndShowsTheBakedMesh) {
    ASSERT_EQ(Run(), 0);
    // Loads the scene, opens the first building's model and takes bricks until none is left, so
    // the lists compare order as well as content. The capture is by reference, so after Restart()
    // the lambda uses the current world.
    auto bricks = [&] {
        const LoadResult r = LoadSceneFile(*world, (Assets() / "scenes/city.json").string());
        EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
        VoxLoader* l = world->Find("streets/a")->GetComponent<VoxLoader>();
        l->LoadVox(false, nullptr);
        std::vector<VoxUnit> out;
        while (auto u = l->AddBrick()) out.push_back(*u);
        return out;
    };
    const auto fromCache = bricks();
    // Without the cache folder the loader has to fall back to the model file; the baked meshes
    // stay in place.
    fs::remove_all(Assets() / "cache");
    Restart();
    const auto fromModel = bricks();
    // Checked before the comparison, because two empty lists would also be equal.
    ASSERT_EQ(fromCache.size(), 3u);
    EXPECT_EQ(fromCache, fromModel);

    Restart();
    ASSERT_TRUE(LoadSceneFile(*world, (Assets() / "scenes/city.json").string()).ok);
    auto* building = world->Find("streets/a")->GetComponent<VoxObject>();
    building->StartBuild();
    // Three bricks are the whole model, so the building completes and shows its finished mesh. The
    // cache is still deleted here, which shows that the mesh does not depend on it.
    building->AddBrick(3);
    ASSERT_TRUE(building->IsCompleted());
    const SceneObject* holder = building->Object().FindChild("SOLID/Mesh");
    ASSERT_TRUE(holder);
    const auto& shown = holder->GetComponent<MeshFilter>()->GetMesh();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Name(), "Meshes/a_vox_mesh");  // the baked asset, not a mesh made now
    auto model = bake::LoadModel(ReadBytes(Assets() / "Vox/a.vox"), nullptr);
    ASSERT_TRUE(model);
    FacePictures pictures;
    // Builds the mesh afresh from the model for comparison. The 0.5 must match the voxel size the
    // bake used for this loader, which names none, or the vertices would differ.
    const auto made = MeshHandler::CreateSolidMesh(model->grid, model->min, 0.5f, pictures);
    EXPECT_EQ(shown->Vertices(), made->Vertices());
    EXPECT_EQ(shown->Indices(), made->Indices());
}

// The texture a baked model's material names, as the game decodes it.
std::optional<Texture> MaterialTexture(const fs::path& assets, const std::string& material) {
    // Material and texture are named without their extensions, so both are added here.
    const nlohmann::json j = nlohmann::json::parse(ReadBytes(assets / (material + ".json")));
    return Texture::Decode(ReadBytes(assets / (j["texture"].get<std::string>() + ".png")), "palette");
}

TEST_F(Bake, ModelsOfOnePaletteShareATextureInWhichEveryFaceShowsItsCellsColours) {
    // Stripes and a checker of three colours in two files: most faces show several colours.
    std::vector<VoxVoxel> stripes, checker;
    for (uint8_t x = 0; x < 5; ++x)
        for (uint8_t y = 0; y < 3; ++y)
            for (uint8_t z = 0; z < 4; ++z) {
                // The colour changes along x only, so faces running along x show three colours
                // while those across it show one.
                stripes.push_back({x, y, z, static_cast<uint8_t>(20 + x % 3)});
                // Leaving out each cell whose coordinates add up to a multiple of 4 opens holes,
                // which gives the mesh inner faces and broken outlines.
                if ((x + y + z) % 4) checker.push_back({x, y, z, static_cast<uint8_t>(40 + (x + z) % 3)});
            }
    WriteModel("Vox/stripes.vox", 5, 3, 4, stripes);
    WriteModel("Vox/checker.vox", 5, 3, 4, checker);
    WriteText(scene, R"({ "objects": [
        { "name": "s", "components": [ { "type": "VoxLoader", "m_fileName": "Vox/stripes.vox" } ] } ] })");
    // The second model is used only by a template in another file. Both files go into one bake
    // call, so the texture has to be shared across scenes.
    const fs::path other = Assets() / "templates/props.json";
    WriteText(other, R"({ "templates": { "C": { "name": "c", "components": [
        { "type": "VoxLoader", "m_fileName": "Vox/checker.vox" } ] } } })");
    std::ostringstream out, err;
    ASSERT_EQ(bake::BakeScenes({scene, other}, {Assets(), false}, out, err), 0) << err.str();
    // The models use different colours, 20 to 22 and 40 to 42, yet their textures must match in
    // every pixel.
    EXPECT_EQ(MaterialTexture(Assets(), "Materials/stripes_vox")->Pixels(),
              MaterialTexture(Assets(), "Materials/checker_vox")->Pixels());

    const VoxPalette palette;
    for (const char* name : {"stripes", "checker"}) {
        SCOPED_TRACE(name);
        const auto texture = MaterialTexture(Assets(), std::string("Materials/") + name + "_vox");
        ASSERT_TRUE(texture);
        const auto model =
            bake::LoadModel(ReadBytes(Assets() / (std::string("Vox/") + name + ".vox")), nullptr);
        std::string why;
        const auto mesh =
            ReadGlbMesh(ReadBytes(Assets() / (std::string("Meshes/") + name + "_vox_mesh.glb")), name, &why);
        ASSERT_TRUE(mesh && model) << why;
        const auto& v = mesh->Vertices();
        const auto& uv = mesh->UVs();
        const Vec2 size(static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
        // Point filtering: the texel under each cell's centre, the texture's first row being v = 0.
        for (size_t q = 0; q < v.size(); q += 4) {
            const Vec3 across = v[q + 1] - v[q], up = v[q + 3] - v[q];
            // The number of cells along each side is its length over the voxel size: 1.5 / 0.5 =
            // 3. Rounding absorbs small float errors that truncation would turn into a missing
            // cell.
            const int na = static_cast<int>(std::lround(glm::length(across) / 0.5f));
            const int nu = static_cast<int>(std::lround(glm::length(up) / 0.5f));
            for (int a = 0; a < na; ++a)
                for (int b = 0; b < nu; ++b) {
                    // Fractions of the face at a cell's middle: for cell 1 of 3 this is 1.5 / 3 =
                    // 0.5.
                    const float s = (a + 0.5f) / static_cast<float>(na),
                                t = (b + 0.5f) / static_cast<float>(nu);
                    // Stepping back 0.25, half a voxel, against the normal moves from the face to
                    // the centre of the brick behind it. On the face itself, rounding could pick
                    // the empty cell in front.
                    const Vec3 centre = v[q] + s * across + t * up - mesh->Normals()[q] * 0.25f;
                    // Mesh positions include the model's lowest corner, while the grid counts from
                    // zero, so it is subtracted.
                    const Vec3Int cell = Vec3Int(glm::floor(centre / 0.5f)) - model->min;
                    ASSERT_TRUE(model->grid.Contains(cell.x, cell.y, cell.z));
                    const uint32_t c = palette.Color(model->grid.At(cell.x, cell.y, cell.z));
                    // Blends the texture coordinates with the same fractions as the position, then
                    // scales them to pixels. The truncation below picks the texel that point
                    // filtering would show.
                    const Vec2 at = (uv[q] + s * (uv[q + 1] - uv[q]) + t * (uv[q + 3] - uv[q])) * size;
                    EXPECT_EQ(texture->GetPixel(static_cast<int>(at.x), static_cast<int>(at.y)),
                              Rgba::FromBytes(static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                                              static_cast<uint8_t>(c >> 16)))
                        << "quad " << q / 4 << " cell " << a << ", " << b;
                }
        }
        // Without a place to store face pictures the same model needs more vertices, so this shows
        // that faces of several colours really were merged.
        EXPECT_LT(v.size(), MeshHandler::CreateSolidMesh(model->grid, model->min, 0.5f)->VertexCount());
    }
}

// A scene whose objects are nested `levels` deep, each the only child of the one before.
std::string DeepChildren(int levels) {
    // Builds the text in two loops rather than by recursion, so a huge depth costs this helper no
    // stack. The innermost object gets an empty child list.
    std::string text = R"({ "objects": [ )";
    for (int i = 0; i < levels; ++i) text += R"({ "name": "a", "children": [ )";
    for (int i = 0; i < levels; ++i) text += "] }";
    return text + " ] }";
}

TEST_F(Bake, ABadModelOrSceneIsReportedByNameAndNothingIsWritten) {
    struct Case {
        const char* name;
        std::string scene;
        std::vector<std::string> errors;
    };
    auto sceneWith = [](const std::string& loaders) {
        return R"({ "objects": [ { "name": "x", "components": [ )" + loaders + " ] } ] }";
    };
    const auto good = ReadBytes(Assets() / "Vox/a.vox");
    WriteModel("Vox/empty.vox", 2, 2, 2, {});
    {
        std::ofstream cut(Assets() / "Vox/cut.vox", std::ios::binary);
        // Five bytes are missing, so the size in the MAIN chunk's header reaches past the end of
        // the file.
        cut.write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(good.size() - 5));
    }
    // Has the same file name as Vox/a.vox in another folder. The cache name comes from the file
    // name alone, so both would claim a_vox.
    WriteModel("other/a.vox", 1, 1, 1, {{0, 0, 0, 1}});
    // The first case expects both file names, so one bad model must not end the checking of the
    // others. The value 1e400 is beyond even a double, and the deep nesting must give an error
    // instead of exhausting the stack.
    const Case cases[] = {
        {"missing and truncated models",
         sceneWith(R"({ "type": "VoxLoader", "m_fileName": "Vox/none.vox" },
                      { "type": "VoxLoader", "m_fileName": "Vox/cut.vox" })"),
         {"Vox/none.vox", "Vox/cut.vox: MAIN chunk"}},
        {"an empty model",
         sceneWith(R"({ "type": "VoxLoader", "m_fileName": "Vox/empty.vox" })"),
         {"Vox/empty.vox", "no voxels"}},
        {"one model at two voxel sizes",
         sceneWith(R"({ "type": "VoxLoader", "m_fileName": "Vox/a.vox" },
                      { "type": "VoxLoader", "m_fileName": "Vox/a.vox", "m_voxSize": 1.0 })"),
         {"m_voxSize"}},
        {"two models with one cache name",
         sceneWith(R"({ "type": "VoxLoader", "m_fileName": "Vox/a.vox" },
                      { "type": "VoxLoader", "m_fileName": "other/a.vox" })"),
         {"cache name a_vox"}},
        {"a scene that is not JSON", "{ objects: ", {"malformed JSON"}},
        {"a scene that is not an object", "[1, 2]", {"not a scene"}},
        {"a number too big for its field",
         sceneWith(R"({ "type": "VoxLoader", "m_fileName": "Vox/a.vox", "m_voxSize": 1e400 })"),
         {"x: VoxLoader.m_voxSize: number too big for its field (1e400)"}},
        {"objects nested 100,000 deep", DeepChildren(100000), {"nested too deeply"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(scene, c.scene);
        std::string errors;
        EXPECT_EQ(Run(&errors), 1);
        for (const std::string& e : c.errors) EXPECT_NE(errors.find(e), std::string::npos) << errors;
        // The folder is shared by the cases, so a cache left by any earlier one would fail here
        // too.
        EXPECT_FALSE(fs::exists(Assets() / "cache"));
        // The scene must still hold the bytes written above, not merely equivalent JSON.
        EXPECT_EQ(ReadBytes(scene), std::vector<uint8_t>(c.scene.begin(), c.scene.end()));
    }
}

// Every shared sample model (when the samples are there) bakes to a cache that decodes to its grid and a
// finished mesh that reads back equal.
TEST(BakeSamples, EveryCacheAndMeshReadsBackAsTheModel) {
    const fs::path dir = fs::path(VOXBURG_SHARED_DIR) / "vox-samples";
    if (!fs::is_directory(dir)) GTEST_SKIP() << "no sample models";
    int models = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().extension() != ".vox") continue;
        SCOPED_TRACE(e.path().filename().string());
        std::string why;
        const auto model = bake::LoadModel(ReadBytes(e.path()), &why);
        ASSERT_TRUE(model) << why;
        auto baked = bake::BakeModel(*model, 0.5f, "sample", &why);
        ASSERT_TRUE(baked) << why;
        // Receives the model by pointer and can change it, so the mesh bytes are read only after
        // this call.
        ASSERT_TRUE(bake::ShareTexture({&*baked}, &why)) << why;
        BrickGrid decoded;
        // The baked size is highest minus lowest cell, so one is added per axis: a size of (1, 2,
        // 1) needs 2 by 3 by 2 cells.
        ASSERT_TRUE(decoded.Reset(baked->size + Vec3Int{1}));
        VoxCacheDecoder decoder(baked->cache, decoded, baked->size);
        ASSERT_EQ(decoder.Finish(), VoxCacheDecoder::Step::Done) << decoder.Error();
        // Passing both ends also compares the lengths, so a grid of another size fails instead of
        // being read past its end.
        EXPECT_TRUE(std::equal(decoded.Cells().begin(), decoded.Cells().end(), model->grid.Cells().begin(),
                               model->grid.Cells().end()));
        EXPECT_EQ(decoder.Bricks(), baked->totalVoxels);
        const auto mesh = ReadGlbMesh(baked->glb, "sample", &why);
        ASSERT_TRUE(mesh) << why;
        EXPECT_EQ(mesh->VertexCount(), baked->meshVertices);
        ++models;
    }
    // A folder that exists but holds no models fails here rather than passing without having
    // checked anything.
    EXPECT_GT(models, 0);
}

TEST(BakeInspect, SummarisesModelsGridAndPalette) {
    VoxFile f;
    f.models.push_back({6, 4, 3, kModelA});
    VoxError err;
    const auto bytes = WriteVox(f, err);
    ASSERT_TRUE(bytes);
    std::string why;
    // The model's size is reported in the file's axes, 6, 4, 3, and the grid's in the game's, 6,
    // 3, 4. The grid covers the whole model, not just the box around its voxels.
    EXPECT_EQ(
        bake::Inspect(*bytes, &why),
        R"({"version": 150, "models": [{"size": [6, 4, 3], "voxels": 3}], "grid": {"size": [6, 3, 4], "voxels": 3}, "palette": "default"})");
    const std::vector<uint8_t> cut(bytes->begin(), bytes->end() - 5);
    EXPECT_FALSE(bake::Inspect(cut, &why));
    // A VOX file opens with a four-byte tag and a four-byte version, so its MAIN chunk starts at
    // byte 8.
    EXPECT_NE(why.find("MAIN chunk at byte 8"), std::string::npos) << why;
}

TEST(BakePalette, TexelIHoldsPaletteIndexIPlusOne) {
    VoxPalette p;
    // Red sits in the lowest byte and alpha in the highest. Array entry 0 belongs to index 1, as
    // index 0 means an empty cell.
    p.rgba[0] = 0xff0000ffu;    // index 1: red
    p.rgba[254] = 0xff00ff00u;  // index 255: green
    const auto png = bake::PalettePng(p);
    const auto tex = Texture::Decode(png, "palette");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->Width(), bake::kPaletteTextureWidth);
    EXPECT_EQ(tex->Height(), 1);
    // Each entry is repeated: the coordinate (i - 1) / 255 of index i lands within its own entry.
    for (int index : {1, 255}) {
        // Index 1 falls on texel 0 and index 255 at 254/255 of the width, so both ends of the
        // palette are covered.
        const int texel = static_cast<int>(PaletteCoord(index).x * static_cast<float>(tex->Width()));
        EXPECT_EQ(tex->GetPixel(texel, 0), index == 1 ? Rgba(1, 0, 0, 1) : Rgba(0, 1, 0, 1)) << index;
    }
}

TEST_F(Bake, ThePreviewDrawsEveryModelOnOneSheet) {
    const fs::path png = m_root / "sheet.png";
    std::ostringstream err;
    // No bake has run, so the preview has to work from the models alone.
    ASSERT_EQ(bake::PreviewScene(png, scene, {Assets(), false}, err), 0) << err.str();
    const auto tex = Texture::Decode(ReadBytes(png), "sheet");
    ASSERT_TRUE(tex);
    // The scene has three loaders, but two of them share model a, which is drawn once.
    EXPECT_EQ(tex->Width(), 2 * 256);  // two models side by side
    EXPECT_EQ(tex->Height(), 256 + 14);
    // The 27 bricks of b fill the middle of the second tile with its palette colour, shaded.
    const Rgba centre = tex->GetPixel(256 + 128, tex->Height() - 1 - 128);
    // A point 20 pixels in from the tile's corner, clear of the model, serves as the background to
    // compare with.
    const Rgba background = tex->GetPixel(256 + 20, tex->Height() - 1 - 20);
    EXPECT_NE(centre, background);
    std::ostringstream again;
    // Must be read before the second preview, which writes to the same file.
    const auto before = ReadBytes(png);
    ASSERT_EQ(bake::PreviewScene(png, scene, {Assets(), false}, again), 0);
    EXPECT_EQ(ReadBytes(png), before);
}

}  // namespace
}  // namespace vb::test
