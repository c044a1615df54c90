#pragma once
// Voxel cache assets: "cache/" + PathConvert(model path) in the AssetStore, decoded by the cache codec, and
// the authoring side that writes them (the bake tool) as <asset root>/cache/<name>.bytes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "scene/World.h"
#include "voxel/BrickGrid.h"

namespace vb {

class VoxCache {
public:
    // A reader over one cache asset.
    class ReadAsset {
    public:
        ReadAsset() = default;
        ReadAsset(std::string name, std::vector<uint8_t> bytes)
            : m_name(std::move(name)), m_readAsset(std::move(bytes)) {}

        void Close() { m_readAsset.clear(); }
        std::span<const uint8_t> Bytes() const { return m_readAsset; }
        const std::string& Name() const { return m_name; }

    private:
        std::string m_name;
        std::vector<uint8_t> m_readAsset;
    };

    // The cache of a model path, or nothing when the game ships none.
    static std::optional<ReadAsset> LoadCache(const std::string& fname);
    static void ClearCache(const std::string& /*fname*/) {}
    static std::string AssetName(const std::string& fname);  // "cache/house_01_vox"

    // Writing (authoring tools): one cache open at a time, class-wide for the running game.
    static bool CreateVoxCache(const std::string& fname);
    static void AddVox(uint8_t b);
    static bool Close();
    // The file CreateVoxCache writes for a model path.
    static std::filesystem::path CacheFile(const std::string& fname);
    // Encodes the grid and writes it through the three calls above; false (logged) when it cannot.
    static bool WriteCache(const std::string& fname, const BrickGrid& grid);
};

// The open output of VoxCache's writer, per running game.
struct VoxCacheWriter : WorldService {
    std::filesystem::path path;
    std::vector<uint8_t> bytes;
    bool open = false;
};

}  // namespace vb
