#pragma once
// Read-only packaged assets under assets/, by path without extension ("cache/house_01") or with one
// ("Vox/house_01.vox"). A missing asset is a log line and an empty result.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "scene/World.h"

namespace vb {

class AssetStore : public WorldService {
public:
    AssetStore();

    // The folder the game's assets come from (the build's default, or VOXBURG_ASSETS, or set here).
    void SetRoot(std::filesystem::path root) {
        m_root = std::move(root);
        m_folders.clear();
    }
    const std::filesystem::path& Root() const { return m_root; }

    // The file an asset path names, or empty when there is none (or the path tries to leave the root).
    std::filesystem::path Resolve(std::string_view assetPath) const;
    bool Exists(std::string_view assetPath) const { return !Resolve(assetPath).empty(); }
    std::vector<uint8_t> Read(std::string_view assetPath) const;
    std::string ReadText(std::string_view assetPath) const;

private:
    // The files of a folder by stem (the first in name order for each), read when a path without an
    // extension first looks there: loading the city resolves thousands of paths in a few folders.
    using Folder = std::map<std::string, std::filesystem::path, std::less<>>;
    const Folder& Listing(const std::filesystem::path& dir, bool fresh) const;

    std::filesystem::path m_root;
    mutable std::map<std::filesystem::path, Folder> m_folders;
};

// A path that stays inside the asset folder: relative, no "..", no empty segment.
bool IsSafeAssetPath(std::string_view assetPath);

}  // namespace vb
