/*
 * Gathers the generated files in memory, keyed by their path under the asset folder, then brings a
 * folder on disk in line with them. Models are cropped, encoded and read back before they are
 * stored, and problems go into an error list instead of stopping the run. The stale sweep compares
 * the disk with the stored files and models, so it needs an Output that is already filled. The
 * JSON helpers build scene components from the same asset names.
 */
#include "Output.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "vox/VoxReader.h"
#include "vox/VoxWriter.h"

namespace vb::citygen {

// A model that cannot be converted or encoded is reported and not stored, so the sweep later
// treats its old file as stale. The other problems are only reported: the bytes are stored all the
// same, and a repeated stem replaces the earlier file.
ModelInfo Output::AddModel(const std::string& stem, const Canvas& drawn, float voxSize) {
    // The stored box of a model starts at its first cell: ship models cut to what they hold.
    const Canvas model = drawn.Cropped();
    ModelInfo info;
    info.fileName = fmt::format("Vox/{}.vox", stem);
    info.assetName = stem + "_vox";
    info.voxSize = voxSize;
    info.sizeX = model.SizeX(), info.sizeY = model.SizeY(), info.sizeZ = model.SizeZ();
    info.bricks = model.Count();
    std::string why;
    auto file = model.ToVox(why);
    VoxError error;
    std::optional<std::vector<uint8_t>> bytes;
    if (file) bytes = WriteVox(*file, error);
    if (!file || !bytes) {
        Error(fmt::format("{}: {}", info.fileName, file ? error.Text() : why));
        return info;
    }
    // Whatever we ship must read back as what we drew.
    auto back = ReadVox(*bytes, error);
    // Testing back first, then the model count, makes models[0] valid to touch. What is compared
    // is the number of voxels.
    if (!back || back->models.size() != 1 || static_cast<int>(back->models[0].voxels.size()) != info.bricks)
        Error(fmt::format("{}: does not read back as written ({})", info.fileName,
                          back ? "voxels differ" : error.Text()));
    if (info.bricks == 0) Error(fmt::format("{}: the model is empty", info.fileName));
    if (m_files.count(info.fileName)) Error(fmt::format("{}: made twice", info.fileName));
    AddBytes(info.fileName, std::move(*bytes));
    m_models.push_back(info);
    return info;
}

void Output::AddText(const std::string& path, const std::string& text) {
    AddBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void Output::AddBytes(const std::string& path, std::vector<uint8_t> bytes) {
    m_files[path] = std::move(bytes);
}

bool Output::Write(const std::filesystem::path& root, std::string& error) const {
    namespace fs = std::filesystem;
    for (const auto& [path, bytes] : m_files) {
        const fs::path file = root / path;
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            error = fmt::format("cannot make the folder {}: {}", file.parent_path().string(), ec.message());
            return false;
        }
        {
            // The inner scope closes the reader before the rename below, which Windows may refuse
            // while the target is open. A file that cannot be opened counts as changed.
            std::ifstream in(file, std::ios::binary);
            if (in) {
                const std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)),
                                               std::istreambuf_iterator<char>());
                if (old == bytes) continue;
            }
        }
        // Writing beside the target and renaming keeps the old file whole until the new bytes are
        // complete.
        const fs::path temp = file.string() + ".tmp";
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        // Closing flushes the buffer, so testing the stream afterwards also catches a late failure
        // such as a full disk.
        if (!out) {
            error = fmt::format("cannot write {}", temp.string());
            return false;
        }
        fs::rename(temp, file, ec);
        if (ec) {
            error = fmt::format("cannot replace {}: {}", file.string(), ec.message());
            return false;
        }
    }
    return true;
}

std::vector<std::string> Output::RemoveStale(const std::filesystem::path& root) const {
    namespace fs = std::filesystem;
    std::set<std::string> stems;  // "b05_shop_vox": the name every derived asset of a model starts with
    for (const ModelInfo& m : m_models) stems.insert(m.assetName);
    std::vector<std::string> removed;
    auto sweep = [&](const char* folder, auto keep) {
        std::error_code ec;
        if (!fs::is_directory(root / folder, ec)) return;
        // The list is complete before anything is deleted, so removal does not disturb the
        // iteration; sorting gives the returned paths a steady order. Subfolders are left alone.
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(root / folder, ec))
            if (e.is_regular_file(ec)) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files) {
            const std::string rel = fmt::format("{}/{}", folder, f.filename().string());
            if (keep(rel, f.stem().string())) continue;
            fs::remove(f, ec);
            removed.push_back(rel);
        }
    };
    auto made = [&](const std::string& rel, const std::string&) { return m_files.count(rel) > 0; };
    sweep("Vox", made);
    sweep("templates", made);
    sweep("sounds", made);
    sweep("cache", [&](const std::string&, const std::string& stem) { return stems.count(stem) > 0; });
    // Palettes are named after their content by the bake, which writes the ones in use again.
    sweep("Palettes",
          [&](const std::string&, const std::string& stem) { return stem.rfind("palette_", 0) == 0; });
    sweep("Materials", [&](const std::string&, const std::string& stem) { return stems.count(stem) > 0; });
    // b05_shop_vox_mesh loses its last five characters and is looked up as b05_shop_vox. The size
    // test comes first because size() - 5 would wrap round for shorter names.
    sweep("Meshes", [&](const std::string&, const std::string& stem) {
        return stem.size() > 5 && stem.compare(stem.size() - 5, 5, "_mesh") == 0 &&
               stems.count(stem.substr(0, stem.size() - 5)) > 0;
    });
    return removed;
}

OJson VoxLoaderJson(const ModelInfo& m) {
    OJson c;
    c["type"] = "VoxLoader";
    c["m_materialSolid"] = fmt::format("Materials/{}", m.assetName);
    c["m_voxSize"] = m.voxSize;
    c["m_fileName"] = m.fileName;
    // Each entry is the last cell index along its axis: a 10 x 6 x 8 model gives 9, 5, 7.
    c["m_cacheMapSize"] = {m.sizeX - 1, m.sizeY - 1, m.sizeZ - 1};
    c["m_cacheMapOffset"] = {0, 0, 0};
    c["m_totalVoxels"] = m.bricks;
    return c;
}

OJson MeshObjectJson(const ModelInfo& m, const std::string& name) {
    OJson o;
    o["name"] = name;
    o["position"] =
        Vec(-static_cast<float>(m.sizeX) * m.voxSize / 2, 0, -static_cast<float>(m.sizeZ) * m.voxSize / 2);
    o["components"] = OJson::array(
        {VoxLoaderJson(m),
         {{"type", "MeshFilter"}, {"m_mesh", fmt::format("Meshes/{}_mesh", m.assetName)}},
         {{"type", "MeshRenderer"}, {"m_materials", {fmt::format("Materials/{}", m.assetName)}}}});
    return o;
}

OJson BuildingColliderJson(const ModelInfo& m, float grow) {
    const float s = m.voxSize;
    OJson c;
    c["type"] = "BoxCollider";
    // grow scales the size but not the centre. Twelve layers of 0.5 are 6 high with the centre at
    // 3; a grow of 1.2 makes that 7.2, reaching from -0.6 to 6.6.
    c["m_center"] = Vec(s / 2, static_cast<float>(m.sizeY) * s / 2, s / 2);
    c["m_size"] = Vec(static_cast<float>(m.sizeX) * s * grow, static_cast<float>(m.sizeY) * s * grow,
                      static_cast<float>(m.sizeZ) * s * grow);
    return c;
}

}  // namespace vb::citygen
