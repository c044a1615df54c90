// The navigation mesh of a scene's ground, baked next to the scene: the game then starts without
// rasterising the ground. The ground is loaded as the game loads it (its object with its parents' poses
// and its NavGround), so the baked layers carry the digest the game will compute.
#include <fmt/format.h>

#include "app/tools/bake/BakeSceneFile.h"
#include "navigation/NavBake.h"
#include "navigation/NavGround.h"
#include "navigation/NavigationComponents.h"
#include "navigation/NavigationWorld.h"
#include "scene/World.h"
#include "scenefile/SceneFile.h"

namespace vb::bake {
namespace {

constexpr const char* kGroundType = "NavGround";

OrderedJson* FindGroundComponent(OrderedJson& obj) {
    if (auto comps = obj.find("components"); comps != obj.end() && comps->is_array())
        for (OrderedJson& c : *comps)
            if (c.is_object() && c.value("type", std::string()) == kGroundType) return &c;
    return nullptr;
}

// The first object with a NavGround, depth first, as a chain of plain objects down to it: only the poses
// of its parents and the ground component itself, so nothing else of the scene needs to load.
bool GroundChain(OrderedJson& obj, OrderedJson& chain, OrderedJson*& component) {
    if (!obj.is_object()) return false;
    OrderedJson plain = OrderedJson::object();
    plain["name"] = obj.value("name", std::string("ground"));
    for (const char* key : {"position", "rotation", "scale"})
        if (auto it = obj.find(key); it != obj.end()) plain[key] = *it;
    if (OrderedJson* c = FindGroundComponent(obj)) {
        OrderedJson ground = *c;
        ground.erase("m_bakedMesh");  // what is baked does not depend on where it goes
        plain["components"] = OrderedJson::array({ground});
        component = c;
        chain = std::move(plain);
        return true;
    }
    if (auto children = obj.find("children"); children != obj.end() && children->is_array())
        for (OrderedJson& child : *children) {
            OrderedJson below;
            if (GroundChain(child, below, component)) {
                plain["children"] = OrderedJson::array({std::move(below)});
                chain = std::move(plain);
                return true;
            }
        }
    return false;
}

}  // namespace

std::optional<BakedNavigation> BakeNavigation(OrderedJson& scene, const std::filesystem::path& sceneFile,
                                              const std::filesystem::path& assets, std::string* error) {
    OrderedJson chain;
    OrderedJson* component = nullptr;
    if (auto objects = scene.find("objects"); objects != scene.end() && objects->is_array())
        for (OrderedJson& o : *objects)
            if (GroundChain(o, chain, component)) break;
    if (!component) return BakedNavigation{};  // a file of templates, or a scene without walkers
    const std::filesystem::path folder = sceneFile.parent_path().lexically_relative(assets);
    if (folder.empty() || *folder.begin() == "..") {
        *error = sceneFile.string() + ": the scene is not under the asset folder " + assets.string() +
                 ", so the game could not find its baked navigation mesh";
        return std::nullopt;
    }
    BakedNavigation out;
    out.asset = (folder / (sceneFile.stem().string() + "_nav")).generic_string();
    if (out.asset.starts_with("./")) out.asset.erase(0, 2);

    World world;
    RegisterNavigationComponents();
    const OrderedJson ground = {{"objects", OrderedJson::array({chain})}};
    const LoadResult loaded = LoadSceneText(world, ground.dump(), sceneFile.string());
    const NavigationWorld* nav = NavigationWorld::Find(world);
    if (!loaded.ok || !nav || !nav->Ground()) {
        *error = sceneFile.string() + ": its NavGround does not load" +
                 (loaded.errors.empty() ? std::string() : ": " + loaded.errors.front());
        return std::nullopt;
    }
    out.bytes = BakeNavGround(*nav->Ground());
    if (out.bytes.empty()) {
        *error = sceneFile.string() + ": its NavGround makes no navigation mesh (see the log)";
        return std::nullopt;
    }
    out.component = component;
    return out;
}

}  // namespace vb::bake
