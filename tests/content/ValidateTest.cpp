// The city validator on the shipped city (nothing wrong) and on a small scene where everything is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Validate.h"
#include "gltf/GlbMesh.h"
#include "render/Mesh.h"

namespace vb::validate {
namespace {

// Runs the city validator on four kinds of input: the shipped city, copies of it with one mesh
// swapped, a scene broken on purpose, and files that are no usable scene. Check validates a scene
// against the shipped assets; the mesh test sets its own options, as it needs an asset folder it
// can change. The tests match parts of the problem texts, so rewording a message in the validator
// means changing the tables here.
const std::filesystem::path kAssets = VOXBURG_ASSETS_DIR;

// Only the scene varies: even the broken scenes are checked against the shipped assets, so a model
// or sound they name is looked up there.
Report Check(const std::filesystem::path& scene) {
    Options options;
    options.assets = kAssets;
    return ValidateScene(scene, options);
}

// One problem to a line, for failure messages and for searching all the texts at once.
std::string All(const Report& r) {
    std::string out;
    for (const std::string& p : r.problems) out += p + "\n";
    return out;
}

TEST(Validate, TheShippedCityHasNoProblem) {
    const Report r = Check(kAssets / "scenes/city.json");
    EXPECT_TRUE(r.problems.empty()) << All(r);
    const Summary& s = r.summary;
    EXPECT_GE(s.buildings, 40);
    EXPECT_GE(s.streets, 12);
    EXPECT_GE(s.hubs, 3);
    EXPECT_GE(s.upgradables, 4);
    EXPECT_GE(s.carDealers, 2);
    EXPECT_GE(s.walkerGroups, 3);
    EXPECT_GE(s.kinds, 10);
    EXPECT_GT(s.totalBricks, 100000);
    EXPECT_EQ(s.problems, 0);
    EXPECT_NE(SummaryJson(s).find("\"total_bricks\":"), std::string::npos);
}

TEST(Validate, ABakedMeshThatIsNotItsModelsIsAProblem) {
    const std::filesystem::path kiosk = "Meshes/b00_kiosk_vox_mesh.glb";
    auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::vector<uint8_t> own = read(kAssets / kiosk);
    std::string why;
    const auto mesh = ReadGlbMesh(own, "kiosk", &why);
    ASSERT_TRUE(mesh) << why;
    // The kiosk's own mesh less its last face, and with every face of one colour one palette entry on.
    Mesh lessFace = *mesh;
    std::vector<uint32_t> indices = mesh->Indices();
    // Three indices are one triangle; the vertices all stay.
    indices.resize(indices.size() - 3);
    ASSERT_TRUE(lessFace.SetTriangles(indices));
    Mesh recoloured = *mesh;
    std::vector<Vec2> uvs = mesh->UVs();
    // Only vertices with v at exactly 0 move. Positions and indices are left alone, so this mesh
    // differs from the kiosk's own in its colours and not in its box or face count.
    for (Vec2& uv : uvs)
        if (uv.y == 0) uv.x += 1.0f / 255;
    recoloured.SetUVs(uvs);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* what;
    };
    const Case cases[] = {
        {"the stadium's mesh copied over", read(kAssets / "Meshes/b43_stadium_vox_mesh.glb"), "its box is"},
        {"a face short", *WriteGlbMesh(lessFace, "kiosk", {}, &why), "faces, the model makes"},
        {"other colours", *WriteGlbMesh(recoloured, "kiosk", {}, &why), "it shows colours"},
    };
    // The process id keeps test programs that run side by side out of each other's copy.
    const auto copy =
        std::filesystem::temp_directory_path() / ("voxburg_validate_meshes_" + std::to_string(::getpid()));
    // A leftover folder has to go first: without an overwrite option the copy throws on a file
    // that already exists.
    std::filesystem::remove_all(copy);
    std::filesystem::copy(kAssets, copy, std::filesystem::copy_options::recursive);
    for (const Case& c : cases) {
        // Opening the file truncates it, so each case fully replaces the one before. The stream is
        // a temporary and closes at the end of the statement, which puts the bytes on disk before
        // the validator reads them.
        std::ofstream(copy / kiosk, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()),
                   static_cast<std::streamsize>(c.bytes.size()));
        Options options;
        options.assets = copy;
        const Report r = ValidateScene(copy / "scenes/city.json", options);
        // Exactly one, because the rest of the copy is the shipped city, which is expected to have
        // none. The assert also guards the problems[0] below.
        ASSERT_EQ(r.problems.size(), 1u) << c.name << ":\n" << All(r);
        EXPECT_NE(r.problems[0].find("buildings/b00_kiosk: VoxLoader.m_fileName: the baked mesh"),
                  std::string::npos)
            << r.problems[0];
        EXPECT_NE(r.problems[0].find(c.what), std::string::npos) << c.name << ": " << r.problems[0];
    }
    std::filesystem::remove_all(copy);
}

TEST(Validate, EveryProblemOfABrokenSceneIsNamedWithItsObjectAndField) {
    struct Case {
        const char* object;
        const char* what;
    };
    // A row holds only if one problem line carries both its object and its text; an object with
    // several faults has a row for each. Problems beyond these rows do not fail the test.
    const Case cases[] = {
        {"typo", "BoxCollider.m_sise: unknown field"},
        {"game", "no object at '#buildings/ghost'"},
        {"buildings/kiosk_b", "VoxObject.m_guid: identifier \"same-guid\" is used by buildings/kiosk_a too"},
        {"buildings/kiosk_b", "VoxLoader.m_totalVoxels: 999 stored, the model has 8 bricks"},
        {"buildings/nomodel", "VoxLoader.m_fileName: 'Vox/nothing.vox': no such model"},
        {"buildings/far", "SpawnPoint: the route planner finds no road"},
        {"buildings/far", "SpawnPoint: workers cannot walk"},
        {"buildings/late", "which is not open while this building is built"},
        {"buildings/inside", "SpawnPoint: workers cannot walk"},
        {"buildings/nostop", "SpawnPoint: no truck stop"},
        {"streets/street_2/D", "the road to streets/street_1/C runs off the x and z axes"},
        {"streets/street_2/D", "streets/street_1/C does not list this crossroad back"},
        {"streets/street_2", "the street has no piece to drop in"},
        {"@BadWorker", "tag: not tagged \"Worker\""},
        {"@BadWorker", "Rigidbody: the worker has no rigid body"},
        {"@BadCar", "Car.m_front: no front point"},
        {"@BadCar", "tag: not tagged \"Car\""},
        {"@Walkerless", "Walker: a pedestrian template without a Walker"},
        {"buildings/kiosk_a/walkers", "WalkersHeap.m_path: a path needs at least two points"},
        {"truck", "Truck.m_boxRoot: the bed holds no box"},
        {"sounds/spawn_car", "no sound \"spawn_car\""},
        {"(scene)", "CameraController: no camera rig"},
        {"hud/road", "Button.handlers[0]: nothing on hud answers \"onClickRaod\""},
        {"hud/star", "nothing on hud answers \"onClickRoad\" with a number"},
        {"hud/nowhere", "Button.handlers[0]: has no target object"},
    };
    const Report r = Check(std::filesystem::path(VOXBURG_TEST_DATA) / "broken_city.json");
    for (const Case& c : cases) {
        bool found = false;
        // The colons on both sides make the object match whole: ": buildings/kiosk_a: " is not
        // found in a line about buildings/kiosk_a/walkers.
        for (const std::string& p : r.problems)
            found = found || (p.find(std::string(": ") + c.object + ": ") != std::string::npos &&
                              p.find(c.what) != std::string::npos);
        EXPECT_TRUE(found) << c.object << ": " << c.what << "\nproblems:\n" << All(r);
    }
    // Every line names a file first.
    for (const std::string& p : r.problems) EXPECT_EQ(p.rfind("broken_city.json: ", 0), 0u) << p;
    // The summary's count must agree with the list itself.
    EXPECT_EQ(r.summary.problems, static_cast<int>(r.problems.size()));
}

TEST(Validate, AFileThatIsNoSceneIsAProblemNotACrash) {
    const auto dir = std::filesystem::temp_directory_path() / "voxburg_validate_test";
    std::filesystem::create_directories(dir);
    struct Case {
        const char* name;
        const char* text;  // null: no file at all
        const char* what;
    };
    const Case cases[] = {
        {"missing.json", nullptr, "no such scene file"},
        {"truncated.json", "{\"objects\": [{\"name\": \"x\"", "malformed JSON"},
        {"list.json", "[1, 2, 3]", "expected a JSON object"},
        {"empty.json", "{\"objects\": []}", "no flow controller"},
    };
    for (const Case& c : cases) {
        const auto file = dir / c.name;
        // The folder's name is fixed, so a file left by an earlier run could still be there, and
        // the case with no text needs it gone.
        std::filesystem::remove(file);
        // The temporary stream closes at the end of this statement, so Check reads the complete
        // text.
        if (c.text) std::ofstream(file) << c.text;
        const Report r = Check(file);
        EXPECT_FALSE(r.problems.empty()) << c.name;
        EXPECT_NE(All(r).find(c.what), std::string::npos) << c.name << ":\n" << All(r);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vb::validate
