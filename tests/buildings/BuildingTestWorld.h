#pragma once
// A running game with its own asset and save folders, so that a test can restart it: a restart is a new
// World on the same save folder, as when the app is started again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetStore.h"
#include "game/Stats.h"
#include "log/Log.h"
#include "physics/BoxCollider.h"
#include "prefs/PrefStore.h"
#include "scene/World.h"
#include "vox/VoxWriter.h"
#include "voxel/BuildingComponents.h"
#include "voxel/IBuildingCompleted.h"
#include "voxel/VoxLoader.h"
#include "voxel/VoxObject.h"

namespace vb::test {

// A completion reaction that writes down every call it gets.
struct Recorder : Component, IBuildingCompleted {
    std::vector<std::string>* calls = nullptr;
    std::string tag;
    void Note(const char* what) {
        if (calls) calls->push_back(tag + ":" + what);
    }
    void Execute() override { Note("Execute"); }
    void ExecuteComplited() override { Note("ExecuteComplited"); }
    void Disable() override { Note("Disable"); }
};

// Every cell of a file-axes box (x, y horizontal, z up) filled with one colour.
inline std::vector<VoxVoxel> Box(int sx, int sy, int sz, uint8_t color) {
    std::vector<VoxVoxel> out;
    for (int z = 0; z < sz; ++z)
        for (int y = 0; y < sy; ++y)
            for (int x = 0; x < sx; ++x)
                out.push_back(
                    {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(z), color});
    return out;
}

class BuildingWorld : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        m_root = std::filesystem::temp_directory_path() /
                 ("voxburg-buildings-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(m_root / "assets");
        RegisterBuildingComponents();
        Restart();
    }
    void TearDown() override {
        world.reset();
        std::filesystem::remove_all(m_root);
    }

    void Restart() {
        world.reset();
        world = std::make_unique<World>();
        world->Service<AssetStore>().SetRoot(Assets());
        ASSERT_TRUE(PrefStore::Instance().Open(m_root / "save"));
    }
    std::filesystem::path Assets() const { return m_root / "assets"; }

    void WriteModel(const std::string& path, int sx, int sy, int sz, const std::vector<VoxVoxel>& voxels) {
        VoxFile f;
        f.models.push_back({sx, sy, sz, voxels});
        VoxError err;
        const auto bytes = WriteVox(f, err);
        ASSERT_TRUE(bytes) << err.Text();
        const auto file = Assets() / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    }

    // A building of `file` as the scene describes it: loader (with the model's box and brick count, as the
    // bake tool records them), box collider and building object.
    VoxObject& MakeBuilding(const std::string& name, const std::string& file, const std::string& guid,
                            SceneObject* parent = nullptr) {
        SceneObject& o = world->CreateObject(name, parent);
        VoxLoader& l = o.AddComponent<VoxLoader>();
        l.m_fileName = file;
        l.LoadVox(false, nullptr);
        l.Clear();
        auto& collider = o.AddComponent<BoxCollider>();
        collider.m_size = Vec3(4, 2, 6);
        collider.m_center = Vec3(0, 1, 0);
        VoxObject& b = o.AddComponent<VoxObject>();
        b.m_guid = guid;
        return b;
    }
    Recorder& AddRecorder(SceneObject& o, const std::string& tag) {
        Recorder& r = o.AddComponent<Recorder>();
        r.calls = &calls;
        r.tag = tag;
        return r;
    }
    // Frames of game time until the clock reads at least `seconds` since start.
    void RunUntil(double seconds, float dt = 0.1f) {
        while (world->Time().realtimeSinceStartup() < seconds) world->Frame(dt);
    }
    static SceneObject* Parts(const VoxObject& b) { return b.Object().FindChild("MESH_PARTS"); }
    static int Stored(const std::string& guid) { return PrefStore::Instance().GetInt(guid, 0); }

    std::unique_ptr<World> world;
    std::vector<std::string> calls;
    std::filesystem::path m_root;
};

}  // namespace vb::test
