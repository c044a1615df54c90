#pragma once
// Field types with a meaning of their own in scene files: references to templates and to assets.
#include <string>

namespace vb {

class SceneObject;
struct Template;

// "@Name": an object template of the running game.
struct TemplateRef {
    std::string name;
    const Template* tpl = nullptr;
    explicit operator bool() const { return tpl != nullptr; }
};

// "Vox/house_01.vox": a packaged asset, by path.
struct AssetPath {
    std::string path;
    bool empty() const { return path.empty(); }
    friend bool operator==(const AssetPath&, const AssetPath&) = default;
};

}  // namespace vb
