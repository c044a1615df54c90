#include "assets/AssetStore.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "log/Log.h"

namespace vb {
namespace fs = std::filesystem;

AssetStore::AssetStore() {
    if (const char* env = std::getenv("VOXBURG_ASSETS"); env && *env)
        m_root = env;
    else
        m_root = VOXBURG_DEFAULT_ASSET_DIR;
}

bool IsSafeAssetPath(std::string_view p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos ||
        p.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    while (start <= p.size()) {
        const size_t slash = p.find('/', start);
        const std::string_view seg =
            p.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

const AssetStore::Folder& AssetStore::Listing(const fs::path& dir, bool fresh) const {
    auto it = m_folders.find(dir);
    if (it != m_folders.end() && !fresh) return it->second;
    Folder files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (!e.is_regular_file(ec)) continue;
        auto [at, added] = files.emplace(e.path().stem().string(), e.path());
        if (!added && e.path() < at->second) at->second = e.path();
    }
    return m_folders[dir] = std::move(files);
}

fs::path AssetStore::Resolve(std::string_view assetPath) const {
    if (!IsSafeAssetPath(assetPath)) return {};
    const fs::path exact = m_root / fs::path(assetPath);
    std::error_code ec;
    if (fs::is_regular_file(exact, ec)) return exact;
    // Without an extension: the first file of that stem in the folder, in name order. The folder is read
    // again when what it listed is gone or the stem is not in it, so files written meanwhile are found.
    const fs::path dir = exact.parent_path();
    const std::string stem = exact.filename().string();
    for (const bool fresh : {false, true}) {
        const Folder& files = Listing(dir, fresh);
        if (auto it = files.find(stem); it != files.end() && fs::is_regular_file(it->second, ec))
            return it->second;
    }
    return {};
}

std::vector<uint8_t> AssetStore::Read(std::string_view assetPath) const {
    const fs::path file = Resolve(assetPath);
    if (file.empty()) {
        LogError("assets", "missing asset '{}' (under {})", assetPath, m_root.string());
        return {};
    }
    // One read of the whole file: the scene, its templates and the baked meshes are read on the way to
    // the first frame, and a byte at a time costs several milliseconds there.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    if (size < 0 || !in.seekg(0) ||
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        LogError("assets", "cannot read asset '{}' ({})", assetPath, file.string());
        return {};
    }
    return bytes;
}

std::string AssetStore::ReadText(std::string_view assetPath) const {
    const auto bytes = Read(assetPath);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace vb
