/*
 * Gives each test its own temporary asset folder and a World whose AssetStore is rooted there. A
 * test writes models into the folder, makes a loader for one by its file name, then drains the
 * loader's bricks into a vector to compare.
 */
#pragma once
// A running game whose assets live in a fresh temporary folder, with helpers to put models there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "assets/AssetStore.h"
#include "scene/World.h"
#include "vox/VoxWriter.h"
#include "voxel/VoxLoader.h"

namespace vb::test {

class VoxelWorld : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        // The process id keeps parallel test runs apart and the counter keeps tests within one
        // process apart: process 4711 gets voxburg-voxel-4711-0, then voxburg-voxel-4711-1.
        m_root = std::filesystem::temp_directory_path() /
                 ("voxburg-voxel-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(m_root);
        world.Service<AssetStore>().SetRoot(m_root);
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    void WriteAsset(const std::string& path, const std::vector<uint8_t>& bytes) {
        const auto file = m_root / path;
        // An ofstream does not create folders, so a path with subfolders needs them made first.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A one-model .vox file at `path` (file axes: x, y horizontal, z up).
    void WriteModel(const std::string& path, int sx, int sy, int sz, const std::vector<VoxVoxel>& voxels) {
        VoxFile f;
        f.models.push_back({sx, sy, sz, voxels});
        VoxError err;
        const auto bytes = WriteVox(f, err);
        // On failure this returns from the helper only; the calling test runs on without the file.
        ASSERT_TRUE(bytes) << err.Text();
        WriteAsset(path, *bytes);
    }
    VoxLoader& MakeLoader(const std::string& file, const std::string& name = "house") {
        SceneObject& o = world.CreateObject(name);
        VoxLoader& l = o.AddComponent<VoxLoader>();
        l.m_fileName = file;
        return l;
    }
    // Calls AddBrick until it returns empty, keeping the order in which the bricks came.
    std::vector<VoxUnit> Drain(VoxLoader& l) {
        std::vector<VoxUnit> out;
        while (auto u = l.AddBrick()) out.push_back(*u);
        return out;
    }

    World world;
    std::filesystem::path m_root;
};

}  // namespace vb::test
