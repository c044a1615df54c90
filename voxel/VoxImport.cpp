/*
 * Passes the bytes of a model asset through a signature check, ReadVox and FlattenVox; the first
 * step to fail ends the import. The result keeps the parsed file together with the flattened grid.
 */
#include "voxel/VoxImport.h"

#include <chrono>
#include <cstring>

#include "assets/AssetStore.h"
#include "log/Log.h"
#include "services/OutTo.h"
#include "vox/VoxReader.h"

namespace vb {

namespace {
constexpr const char* kLog = "voxel";

double SecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
}  // namespace

std::optional<VoxImport> ImportVox(const std::string& path) {
    const auto t0 = std::chrono::steady_clock::now();
    AssetStore& assets = World::Current().Service<AssetStore>();
    if (!assets.Exists(path)) {
        LogError(kLog, "VOX file missing ({})", path);
        OutTo::Out("VOX file missing: " + path);
        return std::nullopt;
    }
    const std::vector<uint8_t> bytes = assets.Read(path);
    // The length is tested first so that memcmp does not read past the end of a shorter file.
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "VOX ", 4) != 0) {
        LogError(kLog, "Invalid VOX file, magic number mismatch ({})", path);
        OutTo::Out("Invalid VOX file, magic number mismatch");
        return std::nullopt;
    }
    // This time covers fetching the bytes and checking the signature, not the parsing.
    OutTo::Out("FL= " + std::to_string(SecondsSince(t0)));
    VoxError error;
    std::optional<VoxImport> out;
    // Both steps report through the same error object, so the block below logs either failure. The
    // file is moved into the result only after FlattenVox has used it.
    if (auto file = ReadVox(bytes, error)) {
        if (auto grid = FlattenVox(*file, error)) out = VoxImport{std::move(*file), std::move(*grid)};
    }
    if (!out) {
        LogError(kLog, "{}: {}", path, error.Text());
        OutTo::Out(path + ": " + error.Text());
    }
    return out;
}

}  // namespace vb
