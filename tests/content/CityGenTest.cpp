// The city generator: the same seed gives the same bytes, and the city it makes has what the game needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>

#include "CityPlan.h"
#include "CityScene.h"
#include "Output.h"
#include "audio/Wav.h"
#include "vox/VoxReader.h"

namespace vb::citygen {
namespace {

// Runs the city generator in memory and checks what it put out: the files by path, the models'
// measures and the summary counts. Most tests share one city per seed through City, which
// generates it on first use, and parse the scene, models or sounds back from its bytes. Scene
// checks walk the object tree recursively and build slash-joined paths on the way down; these
// paths are what the flow controller's list and the identifiers are matched against.
struct Generated {
    Output out;
    CitySummary summary;
};

// The entry goes into the map empty and is filled in place, so the generator writes straight into
// the stored Output. A std::map never moves its entries, so a reference from an earlier call stays
// good when another seed is added.
const Generated& City(uint64_t seed) {
    static std::map<uint64_t, Generated> cities;
    auto it = cities.find(seed);
    if (it == cities.end()) {
        it = cities.emplace(seed, Generated{}).first;
        it->second.summary = GenerateCity(seed, it->second.out);
    }
    return it->second;
}

TEST(CityGen, TheSameSeedGivesTheSameBytesAndAnotherSeedOtherModels) {
    // Generated directly, not through City, which would hand back the cached city and compare it
    // with itself.
    Output again;
    GenerateCity(1, again);
    const Generated& first = City(1);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(first.out.Errors().empty()) << first.out.Errors().front();
    ASSERT_EQ(first.out.Files().size(), again.Files().size());
    // With the file counts already equal, finding each path of the first run in the second proves
    // that both hold the same set of files.
    for (const auto& [path, bytes] : first.out.Files()) {
        auto other = again.Files().find(path);
        ASSERT_NE(other, again.Files().end()) << path;
        EXPECT_TRUE(other->second == bytes) << path << " differs between two runs";
    }
    // The plan is fixed; the seed changes styles, details and identifiers.
    const Generated& second = City(2);
    EXPECT_EQ(second.out.Files().size(), first.out.Files().size());
    EXPECT_FALSE(second.out.Files().at("scenes/city.json") == first.out.Files().at("scenes/city.json"));
}

TEST(CityGen, TheCityHasTheBuildingsStreetsAndShapesThePlanAsksFor) {
    const CitySummary& s = City(1).summary;
    EXPECT_GE(s.buildings, 40);
    EXPECT_GE(s.streets, 12);
    EXPECT_GE(s.kinds, 10);
    EXPECT_GE(s.hubs, 3);
    EXPECT_GE(s.upgradables, 4);
    EXPECT_GE(s.carDealers, 2);
    EXPECT_GE(s.events, 3);
    EXPECT_GE(s.walkerGroups, 3);

    std::vector<std::string> errors;
    const CityPlan plan = MakeCityPlan(errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    std::set<Walk> walks;
    for (const BuildingPlan& b : plan.buildings) {
        walks.insert(b.walkers);
        if (b.shape == Shape::Hub) {
            EXPECT_GE(b.kinds.size(), 2u) << b.name;
            EXPECT_LE(b.kinds.size(), 4u) << b.name;
        }
        if (b.shape == Shape::Upgradable) {
            EXPECT_GE(b.kinds.size(), 2u) << b.name;
            EXPECT_LE(b.kinds.size(), 3u) << b.name;
            // One level fewer than variants, as the first variant needs no upgrade: three kinds go
            // with two required levels.
            EXPECT_EQ(b.requiredLevels.size(), b.kinds.size() - 1) << b.name;
        }
    }
    EXPECT_TRUE(walks.count(Walk::Idle) && walks.count(Walk::Loop) && walks.count(Walk::PingPong));
}

// Bricks to build per building, in list order, read from the scene the generator wrote.
std::vector<int> BricksInOrder(const Output& out) {
    const auto& bytes = out.Files().at("scenes/city.json");
    const OJson scene = OJson::parse(bytes.begin(), bytes.end());
    std::map<std::string, int> byPath;
    // Children are walked before their parent's total is stored, so each entry of byPath covers
    // the object's own bricks and those counted from below.
    std::function<void(const OJson&, const std::string&)> walk = [&](const OJson& o,
                                                                     const std::string& path) {
        int total = 0;
        bool upgradable = false;
        for (const OJson& c : o.value("components", OJson::array())) {
            if (c["type"] == "VoxLoader") total += c["m_totalVoxels"].get<int>();
            if (c["type"] == "UpgradableBuilding") upgradable = true;
        }
        // A hub builds all its members; an upgradable building only its first variant.
        int members = 0;
        // Each child's total is in byPath by the time it is tested, so only the second half of the
        // condition decides. For children of 500 and 800 bricks a hub adds 1300, while an
        // upgradable building adds 500: members goes up only there, and just the first child finds
        // it at 0. The first variant therefore has to be the first child.
        for (const OJson& ch : o.value("children", OJson::array())) {
            const std::string p = path + "/" + ch.value("name", std::string());
            walk(ch, p);
            if (byPath.count(p) && (!upgradable || members++ == 0)) total += byPath[p];
        }
        byPath[path] = total;
    };
    for (const OJson& o : scene["objects"]) walk(o, o.value("name", std::string()));
    std::vector<int> bricks;
    // A second pass, because the list can name objects that come later in the scene than the
    // controller. Dropping the leading # turns a reference into a path as the walk builds it; a
    // path not found counts as 0 bricks.
    for (const OJson& o : scene["objects"])
        for (const OJson& c : o.value("components", OJson::array()))
            if (c["type"] == "GameProc")
                for (const OJson& ref : c["m_listObjs"])
                    bricks.push_back(byPath[ref.get<std::string>().substr(1)]);
    return bricks;
}

TEST(CityGen, BuildingsGrowFromAHandfulOfBricksToTensOfThousands) {
    const std::vector<int> bricks = BricksInOrder(City(1).out);
    // Stops here on a short list, since the checks below index the tenth building and count back
    // from the end.
    ASSERT_GE(bricks.size(), 40u);
    EXPECT_GE(bricks[0], 60);
    EXPECT_LE(bricks[0], 120);
    EXPECT_GE(bricks[9], 700);
    EXPECT_LE(bricks[9], 1500);
    for (size_t i = bricks.size() - 3; i < bricks.size(); ++i) {
        EXPECT_GE(bricks[i], 10000) << "building " << i;
        EXPECT_LE(bricks[i], 30000) << "building " << i;
    }
    // Growth overall: no building is smaller than half of the one five places before it.
    for (size_t i = 5; i < bricks.size(); ++i) EXPECT_GE(bricks[i] * 2, bricks[i - 5]) << "building " << i;
}

TEST(CityGen, EveryModelReadsBackWithTheCityPaletteAndStandsOnItsLowestLayer) {
    const Output& out = City(1).out;
    ASSERT_FALSE(out.Models().empty());
    for (const ModelInfo& m : out.Models()) {
        VoxError error;
        auto file = ReadVox(out.Files().at(m.fileName), error);
        ASSERT_TRUE(file) << m.fileName << ": " << error.Text();
        ASSERT_EQ(file->models.size(), 1u) << m.fileName;
        EXPECT_TRUE(file->palette.fromFile) << m.fileName;
        const VoxModel& model = file->models[0];
        EXPECT_EQ(static_cast<int>(model.voxels.size()), m.bricks) << m.fileName;
        // Game y is the file's z: something stands on layer 0, and the model is cut to what it holds.
        int minZ = 256, maxX = 0, maxY = 0, maxZ = 0;
        // The minimum starts above what a one-byte coordinate can hold, so a model without voxels
        // leaves it at 256 and fails the layer check.
        for (const VoxVoxel& v : model.voxels) {
            minZ = std::min<int>(minZ, v.z);
            maxX = std::max<int>(maxX, v.x), maxY = std::max<int>(maxY, v.y), maxZ = std::max<int>(maxZ, v.z);
        }
        EXPECT_EQ(minZ, 0) << m.fileName;
        // Coordinates start at 0, so a highest x of 11 means a size of 12. The file's y is the
        // game's z and the other way round, hence the crossed sizes in the next two checks.
        EXPECT_EQ(maxX + 1, m.sizeX) << m.fileName;
        EXPECT_EQ(maxY + 1, m.sizeZ) << m.fileName;
        EXPECT_EQ(maxZ + 1, m.sizeY) << m.fileName;
    }
}

TEST(CityGen, IdentifiersComeFromTheSeedAndThePathSoThatArtChangesKeepProgress) {
    const auto& bytes = City(1).out.Files().at("scenes/city.json");
    const OJson scene = OJson::parse(bytes.begin(), bytes.end());
    std::set<std::string> seen;
    std::function<void(const OJson&, const std::string&)> walk = [&](const OJson& o,
                                                                     const std::string& path) {
        for (const OJson& c : o.value("components", OJson::array()))
            if (c["type"] == "VoxObject") {
                const std::string id = c["m_guid"].get<std::string>();
                // The seed must be the one given to City above, and the path is the object's place
                // in the tree. Nothing of the model goes into the call.
                EXPECT_EQ(id, StableGuid(1, path)) << path;
                EXPECT_TRUE(seen.insert(id).second) << path << " shares its identifier";
                ASSERT_EQ(id.size(), 36u) << id;
                for (size_t i = 0; i < id.size(); ++i) {
                    // The dashes of a UUID, whose groups are 8, 4, 4, 4 and 12 digits long.
                    if (i == 8 || i == 13 || i == 18 || i == 23)
                        EXPECT_EQ(id[i], '-') << id;
                    else
                        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(id[i])) &&
                                    !std::isupper(static_cast<unsigned char>(id[i])))
                            << id;
                }
                // The first digit of the third group is the UUID's version.
                EXPECT_EQ(id[14], '4') << id;
            }
        for (const OJson& ch : o.value("children", OJson::array()))
            walk(ch, path + "/" + ch.value("name", std::string()));
    };
    for (const OJson& o : scene["objects"]) walk(o, o.value("name", std::string()));
    // Keeps the test from passing on a scene where the walk met few or no VoxObjects.
    EXPECT_GT(seen.size(), 60u);
    EXPECT_NE(StableGuid(1, "buildings/b00_kiosk"), StableGuid(2, "buildings/b00_kiosk"));
}

TEST(CityGen, TheSoundsAreShortCleanClipsOfEveryNameTheGamePlays) {
    const Output& out = City(1).out;
    for (const char* name : {"build_start", "build_complete", "4pok", "build_upgrade", "build_event_start",
                             "build_event_finish", "spawn_coin", "spawn_diamond", "spawn_car"}) {
        const std::string path = std::string("sounds/") + name + ".wav";
        ASSERT_TRUE(out.Files().count(path)) << path;
        const WavResult wav = ParseWav(out.Files().at(path));
        ASSERT_TRUE(wav.ok()) << path << ": " << wav.error;
        EXPECT_EQ(wav.clip.channels, 1) << path;
        EXPECT_EQ(wav.clip.bitsPerSample, 16) << path;
        EXPECT_GT(wav.clip.Duration(), 0.2) << path;
        EXPECT_LT(wav.clip.Duration(), 2.0) << path;
        // Loud enough to hear, never clipped, and ending in silence (no click).
        int peak = 0;
        const auto* s = reinterpret_cast<const int16_t*>(wav.clip.samples.data());
        // The clips are mono, so the frame count is also the number of samples and s[n - 1] is the
        // last one.
        const size_t n = wav.clip.FrameCount();
        for (size_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
        // Full scale is 32767, so the peak must lie between about 49% and 98% of it, and the last
        // sample below about 0.6%.
        EXPECT_GT(peak, 16000) << path;
        EXPECT_LT(peak, 32000) << path;
        EXPECT_LT(std::abs(static_cast<int>(s[n - 1])), 200) << path;
    }
}

}  // namespace
}  // namespace vb::citygen
