// Baking every building of a scene file, and finding the buildings of a scene.
#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "app/tools/bake/Bake.h"
#include "app/tools/bake/BakeSceneFile.h"
#include "assets/AssetStore.h"
#include "scene/World.h"
#include "scenefile/JsonRead.h"
#include "voxel/MeshHandler.h"
#include "voxel/VoxCache.h"

namespace vb::bake {

namespace {

constexpr const char* kLoaderType = "VoxLoader";
constexpr float kDefaultVoxSize = 0.5f;  // scene units, the loader's default
constexpr int kProgressWidth = 30;       // characters of the progress bar

// Adds the VoxLoader components of one object and then those of its children, depth first, so a
// parent's buildings come before its descendants'. `path` grows by "/" and the child's name on the
// way down, with "?" for a child without one: "streets" with the child "house_03" gives
// "streets/house_03".
void WalkObject(OrderedJson& obj, const std::string& path, std::vector<SceneBuilding>& out) {
    if (!obj.is_object()) return;
    if (auto comps = obj.find("components"); comps != obj.end() && comps->is_array())
        for (OrderedJson& c : *comps) {
            if (!c.is_object() || c.value("type", std::string()) != kLoaderType) continue;
            auto file = c.find("m_fileName");
            // A loader with no model name, or an empty one, is no building and is passed over
            // without an error.
            if (file == c.end() || !file->is_string() || file->get<std::string>().empty()) continue;
            SceneBuilding b{&c, path, file->get<std::string>(), kDefaultVoxSize};
            // A missing or non-numeric size leaves the default set above.
            if (auto size = c.find("m_voxSize"); size != c.end() && size->is_number())
                b.voxSize = size->get<float>();
            out.push_back(std::move(b));
        }
    if (auto children = obj.find("children"); children != obj.end() && children->is_array())
        for (OrderedJson& child : *children)
            WalkObject(child, path + "/" + child.value("name", std::string("?")), out);
}

// Redraws the progress line on `err`, which leaves `out` to the final summary. With 5 of 20 models
// done, 5 * 30 / 20 = 7 of the 30 characters are filled. An empty total counts as a full bar,
// which also avoids dividing by zero.
void Progress(const Options& options, std::ostream& err, size_t done, size_t total, const std::string& what) {
    if (!options.progress) return;
    const size_t filled = total ? done * kProgressWidth / total : kProgressWidth;
    // "\r" goes back to the start of the line, and the escape sequence at the end erases what a
    // longer model name left from the previous call.
    err << "\r[" << std::string(filled, '#') << std::string(kProgressWidth - filled, ' ') << "] " << done
        << "/" << total << " " << what << "\033[K" << std::flush;
    // Until the last call the cursor stays on the line so that the next call can overwrite it.
    if (done == total) err << "\n";
}

// Scene JSON as people read it: objects one key a line, lists of plain values on one line.
void Dump(const OrderedJson& j, int indent, std::string& out) {
    // `indent` is the column of the closing bracket; entries stand two columns further in. The
    // caller has already written whatever precedes the opening bracket, so the pad is not added
    // there.
    const std::string pad(static_cast<size_t>(indent), ' '), inner(static_cast<size_t>(indent + 2), ' ');
    if (j.is_object() && !j.empty()) {
        out += "{\n";
        size_t i = 0;
        for (const auto& [key, value] : j.items()) {
            // Dumping the key as a JSON value of its own supplies the quotes and the escapes.
            out += inner + OrderedJson(key).dump() + ": ";
            Dump(value, indent + 2, out);
            out += ++i < j.size() ? ",\n" : "\n";
        }
        out += pad + "}";
    } else if (j.is_array() && !j.empty()) {
        // A list is flat when no element is an object or an array, not even an empty one. {"a":
        // [1, 2]} thus takes three lines with [1, 2] on the middle one, while [[1, 2]] puts the
        // inner list on its own line.
        const bool flat =
            std::none_of(j.begin(), j.end(), [](const OrderedJson& e) { return e.is_structured(); });
        out += flat ? "[" : "[\n";
        for (size_t i = 0; i < j.size(); ++i) {
            if (!flat) out += inner;
            Dump(j[i], indent + 2, out);
            if (i + 1 < j.size()) out += flat ? ", " : ",\n";
        }
        out += flat ? "]" : "\n" + pad + "]";
    } else {
        // Plain values land here, and so do empty objects and arrays, which stay {} and [] on the
        // same line.
        out += j.dump();
    }
}

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace

// The result points into `scene`, so `scene` must outlive it, and the arrays holding the
// components must not grow or shrink while it is in use. BakeScenes writes the baked values back
// through these pointers.
std::vector<SceneBuilding> FindBuildings(OrderedJson& scene) {
    std::vector<SceneBuilding> out;
    if (auto objects = scene.find("objects"); objects != scene.end() && objects->is_array())
        for (OrderedJson& o : *objects) WalkObject(o, o.value("name", std::string("?")), out);
    // Templates are an object keyed by name rather than a list; the "@" marks such a path in
    // messages, as in "@House".
    if (auto templates = scene.find("templates"); templates != scene.end() && templates->is_object())
        for (auto& [name, tpl] : templates->items()) WalkObject(tpl, "@" + name, out);
    return out;
}

// Returns nothing and fills `error` on failure. `error` is written without a null check, so
// callers must pass a string.
std::optional<OrderedJson> ReadScene(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *error = file.string() + ": cannot open the scene";
        return std::nullopt;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Bounded nesting: the walk over the objects and the writing of the scene recurse.
    OrderedJson j;
    JsonReadError bad;
    if (!ReadJson(text, j, bad)) {
        *error = file.string();
        // The message reads "file: object path: field: reason", leaving out the parts the reader
        // could not name.
        if (!bad.objectPath.empty()) *error += ": " + bad.objectPath;
        if (!bad.field.empty()) *error += ": " + bad.field;
        *error += ": " + bad.what;
        return std::nullopt;
    }
    // A list or a bare number is valid JSON too, but FindBuildings looks up keys in the top level.
    if (!j.is_object()) {
        *error = file.string() + ": not a scene (a JSON object)";
        return std::nullopt;
    }
    return j;
}

// Conflicts are added to `errors` and the walk goes on, so one run reports them all. The first use
// of a file fixes its voxel size and its place in the result.
std::vector<SceneModel> CollectModels(const std::vector<SceneBuilding>& buildings,
                                      std::vector<std::string>& errors) {
    std::vector<SceneModel> models;
    std::map<std::string, size_t> byFile, byName;
    for (const SceneBuilding& b : buildings) {
        // The value is the index the model will have if it is new; for a known file emplace
        // changes nothing and `it` leads to the first entry.
        auto [it, fresh] = byFile.emplace(b.fileName, models.size());
        if (fresh) {
            const std::string name = MeshHandler::PathConvert(b.fileName);
            // Different paths can convert to one name, and their outputs would then overwrite each
            // other.
            if (auto other = byName.find(name); other != byName.end())
                errors.push_back(b.where + ": " + b.fileName + " and " + models[other->second].fileName +
                                 " would share the cache name " + name);
            byName.emplace(name, models.size());
            models.push_back({b.fileName, name, b.voxSize, b.where});
        } else if (models[it->second].voxSize != b.voxSize) {
            // One baked mesh per model: its vertices are in scene units of one voxel size.
            errors.push_back(b.where + ": " + b.fileName + " has m_voxSize " + std::to_string(b.voxSize) +
                             " but " + models[it->second].firstUse + " uses it with " +
                             std::to_string(models[it->second].voxSize));
        }
    }
    return models;
}

std::optional<LoadedModel> ReadModel(const AssetStore& assets, const SceneModel& m, std::string* error) {
    // Checked before reading so that the message can name the asset folder and the first building
    // that needs the file.
    if (!assets.Exists(m.fileName)) {
        *error =
            m.fileName + ": no such model under " + assets.Root().string() + " (used by " + m.firstUse + ")";
        return std::nullopt;
    }
    std::string why;
    auto model = LoadModel(assets.Read(m.fileName), &why);
    if (!model) *error = m.fileName + ": " + why;
    return model;
}

int BakeScene(const std::filesystem::path& sceneFile, const Options& options, std::ostream& out,
              std::ostream& err) {
    return BakeScenes({sceneFile}, options, out, err);
}

// Works in two phases. First every scene is read and every model and navigation mesh is baked in
// memory, with errors collected; files are written only when there were none. The exit code is 0
// on success and 1 otherwise.
int BakeScenes(const std::vector<std::filesystem::path>& sceneFiles, const Options& options,
               std::ostream& out, std::ostream& err) {
    std::string error;
    struct Scene {
        std::filesystem::path file;
        OrderedJson json;
        std::vector<SceneBuilding> buildings;
        std::optional<BakedNavigation> navigation;
    };
    std::vector<Scene> scenes;
    scenes.reserve(sceneFiles.size());  // the buildings point into the JSON
    // The buildings of all scenes in one list, so a model used in several scenes is baked once and
    // conflicting voxel sizes are found across scenes too.
    std::vector<SceneBuilding> buildings;
    for (const std::filesystem::path& file : sceneFiles) {
        auto json = ReadScene(file, &error);
        if (!json) {
            // An unreadable scene ends the run at once, unlike a model that fails to bake, which
            // is noted while the others continue.
            err << "voxburg-bake: " << error << "\n";
            return 1;
        }
        scenes.push_back({file, std::move(*json), {}, {}});
        scenes.back().buildings = FindBuildings(scenes.back().json);
        buildings.insert(buildings.end(), scenes.back().buildings.begin(), scenes.back().buildings.end());
    }
    std::vector<std::string> errors;
    const std::vector<SceneModel> models = CollectModels(buildings, errors);

    // The paths below are the game's own asset names, taken from the game's code.
    World world;
    AssetStore& assets = world.Service<AssetStore>();
    assets.SetRoot(options.assets);
    // Runs parallel to `models`: index i is the same model in both. It is sized once, so the
    // pointers collected in `sharing` stay valid.
    std::vector<BakedModel> baked(models.size());
    int64_t bricks = 0;
    for (size_t i = 0; i < models.size(); ++i) {
        Progress(options, err, i, models.size(), models[i].fileName);
        auto model = ReadModel(assets, models[i], &error);
        std::optional<BakedModel> b;
        // `error` holds the reason from whichever of the two steps failed, since a model that was
        // not read is not baked.
        if (model) b = BakeModel(*model, models[i].voxSize, models[i].name, &error);
        if (!b) {
            errors.push_back(error);
            continue;
        }
        bricks += b->totalVoxels;
        baked[i] = std::move(*b);
    }
    Progress(options, err, models.size(), models.size(), "");
    // The models of one palette share one texture, and with it their batches when drawn.
    std::vector<std::vector<BakedModel*>> sharing;
    for (BakedModel& b : baked) {
        if (!b.mesh) continue;  // not baked: reported above
        // Groups are never empty, so the first member stands for the palette of its whole group.
        auto group = std::find_if(sharing.begin(), sharing.end(),
                                  [&](const auto& g) { return g.front()->palette == b.palette; });
        if (group == sharing.end())
            sharing.push_back({&b});
        else
            group->push_back(&b);
    }
    for (const auto& group : sharing)
        if (!ShareTexture(group, &error)) errors.push_back(error);
    for (Scene& scene : scenes) {
        // An empty optional means failure, while a scene without a navigation ground gives a
        // result whose `component` is null. Past the error check below, `navigation` can therefore
        // be dereferenced.
        scene.navigation = BakeNavigation(scene.json, scene.file, options.assets, &error);
        if (!scene.navigation) errors.push_back(error);
    }
    if (!errors.empty()) {
        for (const std::string& e : errors) err << "voxburg-bake: " << e << "\n";
        err << "voxburg-bake: nothing written\n";
        return 1;
    }

    // Leads from a building's file name back to the index of its baked model when the scenes are
    // filled in below.
    std::map<std::string, size_t> byFile;
    for (size_t i = 0; i < models.size(); ++i) {
        const SceneModel& m = models[i];
        byFile[m.fileName] = i;
        const auto root = options.assets;
        // The && chain stops at the first failed write, so `error` describes that one. Models are
        // written before the scenes, so a scene file never names assets of this run that were not
        // yet written.
        const bool ok =
            WriteIfChanged(VoxCache::CacheFile(m.fileName), baked[i].cache, &error) &&
            WriteIfChanged(root / (MeshHandler::MeshAssetName(m.fileName) + ".glb"), baked[i].glb, &error) &&
            WriteIfChanged(root / (PaletteAsset(baked[i].palettePng) + ".png"), baked[i].palettePng,
                           &error) &&
            WriteIfChanged(root / (MaterialAsset(m.name) + ".json"),
                           Bytes(MaterialJson(PaletteAsset(baked[i].palettePng))), &error);
        if (!ok) {
            err << "voxburg-bake: " << error << "\n";
            return 1;
        }
    }
    for (Scene& scene : scenes) {
        for (SceneBuilding& b : scene.buildings) {
            const BakedModel& m = baked[byFile[b.fileName]];
            OrderedJson& c = *b.component;
            // Three numbers in braces become a JSON list, which Dump keeps on one line.
            c["m_cacheMapSize"] = {m.size.x, m.size.y, m.size.z};
            c["m_cacheMapOffset"] = {m.offset.x, m.offset.y, m.offset.z};
            c["m_totalVoxels"] = m.totalVoxels;
            // The palette material is derived from the model; a material the author chose is kept.
            const std::string material = MaterialAsset(MeshHandler::PathConvert(b.fileName));
            const auto authored = c.find("m_materialSolid");
            // Set only when the field is missing, not a string, empty, or already the derived
            // name.
            if (authored == c.end() || !authored->is_string() || authored->get<std::string>().empty() ||
                authored->get<std::string>() == material)
                c["m_materialSolid"] = material;
        }
        // The mesh is written before the scene JSON that refers to it, and the reference leaves
        // out the ".bytes" extension.
        if (scene.navigation->component) {
            if (!WriteIfChanged(options.assets / (scene.navigation->asset + ".bytes"),
                                scene.navigation->bytes, &error)) {
                err << "voxburg-bake: " << error << "\n";
                return 1;
            }
            (*scene.navigation->component)["m_bakedMesh"] = scene.navigation->asset;
        }
        std::string text;
        Dump(scene.json, 0, text);
        if (!WriteIfChanged(scene.file, Bytes(text + "\n"), &error)) {
            err << "voxburg-bake: " << error << "\n";
            return 1;
        }
    }
    // `bricks` adds each model once, however many buildings use it.
    out << "baked " << models.size() << " models for " << buildings.size() << " buildings, " << bricks
        << " bricks\n";
    return 0;
}

std::string PaletteAsset(const std::vector<uint8_t>& png) {
    // FNV-1a of the picture: models with the same palette share one texture, and with it one material.
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : png) h = (h ^ b) * 1099511628211ull;
    // Padded to 16 hex digits, so every palette name has the same length.
    return fmt::format("Palettes/palette_{:016x}", h);
}

// Gives the asset name without an extension; BakeScenes adds ".json" for the file but stores the
// bare name in the scene.
std::string MaterialAsset(const std::string& name) {
    return "Materials/" + name;
}

std::string MaterialJson(const std::string& palette) {
    OrderedJson j = {{"shader", "voxel"}, {"texture", palette}, {"filter", "point"}};
    return j.dump(2) + "\n";
}

}  // namespace vb::bake
