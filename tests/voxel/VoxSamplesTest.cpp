// The reader against real models saved by the editor itself (shared sample set, not part of the project).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "vox/VoxReader.h"
#include "vox/VoxScene.h"
#include "vox/VoxWriter.h"

namespace vb {
namespace {

namespace fs = std::filesystem;

fs::path SampleDir() {
    return fs::path(VOXBURG_SHARED_DIR) / "vox-samples";
}

// The braces pick the vector's iterator-range constructor, so the bytes come through unformatted,
// with no whitespace skipped. A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(VoxSamples, EveryModelParsesAndMatchesTheSummary) {
    const fs::path summaryFile = SampleDir() / "summary.json";
    // Without the shared samples the test is skipped, so a checkout that lacks them does not fail.
    if (!fs::exists(summaryFile)) GTEST_SKIP() << "no sample models at " << SampleDir();
    std::ifstream in(summaryFile);
    const auto summary = nlohmann::json::parse(in);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(SampleDir())) {
        if (entry.path().extension() != ".vox") continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        ++files;
        const std::vector<uint8_t> bytes = ReadAll(entry.path());
        VoxError err;
        const auto file = ReadVox(bytes, err);
        // A failed ASSERT leaves the whole test, so the models after a bad one go unchecked; the
        // trace above names the file.
        ASSERT_TRUE(file) << err.Text();
        const auto grid = FlattenVox(*file, err);
        ASSERT_TRUE(grid) << err.Text();
        EXPECT_GT(grid->cells.size(), 0u);
        // The first model's grid, axes swapped (no sample has a scene graph).
        EXPECT_EQ(grid->sizeY, file->models[0].sizeZ);
        // A model the summary does not list still has to parse, flatten and survive the round
        // trip.
        if (summary.contains(name)) {
            const auto& want = summary[name];
            EXPECT_EQ(file->version, want["version"].get<int>());
            EXPECT_EQ(file->palette.fromFile, want["palette"] == "file");
            // Must be fatal: the loop indexes the summary's array by the file's model count, and a
            // const json array is not bounds-checked.
            ASSERT_EQ(file->models.size(), want["models"].size());
            for (size_t i = 0; i < file->models.size(); ++i) {
                const auto& m = want["models"][i];
                EXPECT_EQ(file->models[i].sizeX, m["size"][0].get<int>());
                EXPECT_EQ(file->models[i].sizeY, m["size"][1].get<int>());
                EXPECT_EQ(file->models[i].sizeZ, m["size"][2].get<int>());
                EXPECT_EQ(file->models[i].voxels.size(), m["voxels"].get<size_t>());
            }
        }
        // Written out and read again, the file is the same.
        const auto written = WriteVox(*file, err);
        ASSERT_TRUE(written) << err.Text();
        const auto back = ReadVox(*written, err);
        ASSERT_TRUE(back) << err.Text();
        // Compares the parsed structures, not the bytes, so the writer may lay out a file
        // differently from the editor.
        EXPECT_EQ(*back, *file);
    }
    // A folder holding a summary but no .vox file would otherwise pass without testing anything.
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace vb
