/*
 * Maps a model path to its cache asset and moves whole caches between memory and the asset store's
 * folder. Reading fetches the asset's bytes in one go and leaves decoding to the caller. Writing
 * goes through the one VoxCacheWriter of the current World: CreateVoxCache opens it, AddVox
 * appends to its memory buffer and Close puts the buffer on disk, so the calls must come in that
 * order. WriteCache encodes a grid and then drives that sequence.
 */
#include "voxel/VoxCache.h"

#include <fstream>

#include "assets/AssetStore.h"
#include "log/Log.h"
#include "voxel/MeshHandler.h"
#include "voxel/VoxCacheCodec.h"

namespace vb {

namespace {
constexpr const char* kLog = "voxel";
constexpr const char* kCacheFolder = "cache/";
constexpr const char* kCacheExtension = ".bytes";
}  // namespace

std::string VoxCache::AssetName(const std::string& fname) {
    return kCacheFolder + MeshHandler::PathConvert(fname);
}

std::optional<VoxCache::ReadAsset> VoxCache::LoadCache(const std::string& fname) {
    const std::string name = AssetName(fname);
    AssetStore& assets = World::Current().Service<AssetStore>();
    if (!assets.Exists(name)) return std::nullopt;
    return ReadAsset(name, assets.Read(name));
}

std::filesystem::path VoxCache::CacheFile(const std::string& fname) {
    return World::Current().Service<AssetStore>().Root() / (AssetName(fname) + kCacheExtension);
}

bool VoxCache::CreateVoxCache(const std::string& fname) {
    auto& w = World::Current().Service<VoxCacheWriter>();
    w.path = CacheFile(fname);
    // Drops bytes left by a write that failed or was never closed. The disk is not touched until
    // Close.
    w.bytes.clear();
    w.open = true;
    return true;
}

void VoxCache::AddVox(uint8_t b) {
    auto& w = World::Current().Service<VoxCacheWriter>();
    // With no cache open the byte is silently ignored.
    if (w.open) w.bytes.push_back(b);
}

bool VoxCache::Close() {
    auto& w = World::Current().Service<VoxCacheWriter>();
    if (!w.open) return false;
    w.open = false;
    std::error_code ec;
    // The error code is not tested here: without the folder the temporary file cannot be opened,
    // and the stream test below reports that.
    std::filesystem::create_directories(w.path.parent_path(), ec);
    // Written beside and renamed, so a cache file is never half written.
    const std::filesystem::path tmp = w.path.string() + ".tmp";
    {
        // The enclosing block closes the stream before the rename, which some platforms refuse for
        // an open file.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(w.bytes.data()),
                  static_cast<std::streamsize>(w.bytes.size()));
        if (!out) {
            LogError(kLog, "cannot write the cache {}", tmp.string());
            return false;
        }
    }
    std::filesystem::rename(tmp, w.path, ec);
    if (ec) {
        LogError(kLog, "cannot write the cache {}: {}", w.path.string(), ec.message());
        return false;
    }
    w.bytes.clear();
    return true;
}

bool VoxCache::WriteCache(const std::string& fname, const BrickGrid& grid) {
    std::string why;
    // Encoding comes before the writer is opened, so a grid that cannot be encoded leaves an
    // existing cache file as it was.
    const auto bytes = EncodeVoxCache(grid, &why);
    if (!bytes) {
        LogError(kLog, "{}: no cache can hold this model: {}", fname, why);
        return false;
    }
    CreateVoxCache(fname);
    for (uint8_t b : *bytes) AddVox(b);
    return Close();
}

}  // namespace vb
