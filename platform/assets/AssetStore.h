#pragma once
// Read-only packaged assets under assets/, by path without extension ("cache/house_01") or with one
// ("Vox/house_01.vox"). A missing asset is a log line and an empty result.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "scene/World.h"

namespace vb {

class AssetStore : public WorldService {
public:
    AssetStore();

    // The folder the game's assets come from (the build's default, or VOXBURG_ASSETS, or set here).
    void SetRoot(std::filesystem::path root) { m_root = std::move(root); }
    const std::filesystem::path& Root() const { return m_root; }

    // The file an asset path names, or empty when there is none (or the path tries to leave the root).
    std::filesystem::path Resolve(std::string_view assetPath) const;
    bool Exists(std::string_view assetPath) const { return !Resolve(assetPath).empty(); }
    std::vector<uint8_t> Read(std::string_view assetPath) const;
    std::string ReadText(std::string_view assetPath) const;

private:
    std::filesystem::path m_root;
};

// A path that stays inside the asset folder: relative, no "..", no empty segment.
bool IsSafeAssetPath(std::string_view assetPath);

}  // namespace vb
