// The test city's own content: its models are what the generator makes, and the scene's records of each
// house (brick count, box) match its model.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "TestCity.h"
#include "vox/VoxWriter.h"
#include "voxel/VoxLoader.h"

namespace vb::test {
namespace {

std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// VOXBURG_REGENERATE=1 rewrites the committed models instead of comparing them.
TEST(TestCityContent, TheCommittedModelsAreTheGeneratedOnes) {
    const bool regenerate = std::getenv("VOXBURG_REGENERATE") != nullptr;
    for (const CityModel& m : TestCityModels()) {
        VoxError err;
        const auto bytes = WriteVox(m.file, err);
        ASSERT_TRUE(bytes) << err.Text();
        const auto path = TestCityAssets() / m.assetPath;
        if (regenerate) {
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes->data()),
                       static_cast<std::streamsize>(bytes->size()));
        }
        EXPECT_EQ(ReadFile(path), *bytes) << m.assetPath;
    }
}

TEST(TestCityContent, EachHouseRecordsItsModelsBricksAndBox) {
    CityRun city;
    ASSERT_TRUE(city.Loaded());
    const auto models = TestCityModels();
    const char* houses[] = {"house_a", "house_b", "house_c"};
    for (size_t i = 0; i < models.size(); ++i) {
        VoxLoader* loader = city.House(houses[i]).Loader();
        ASSERT_NE(loader, nullptr);
        const VoxModel& m = models[i].file.models.front();
        const int authored = loader->m_totalVoxels;
        const Vec3Int box = loader->m_cacheMapSize;
        EXPECT_EQ(authored, static_cast<int>(m.voxels.size())) << houses[i];
        // File axes x, y, z (up) are x, z, y in the game.
        EXPECT_EQ(box, Vec3Int(m.sizeX - 1, m.sizeZ - 1, m.sizeY - 1)) << houses[i];
        loader->LoadVox(false, nullptr);  // what the model itself says
        EXPECT_EQ(loader->m_totalVoxels, authored) << houses[i];
        EXPECT_EQ(loader->m_cacheMapSize, box) << houses[i];
    }
}

}  // namespace
}  // namespace vb::test
