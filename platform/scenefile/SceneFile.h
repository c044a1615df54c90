#pragma once
// Scene files: JSON descriptions of the city and of object templates.
//
//   { "include": ["templates/crew"],                 // other files of templates, by asset path
//     "templates": { "Worker": { ...object... } },
//     "objects": [ { "name": "streets", "tag": "", "layer": 0, "active": true,
//                    "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//                    "template": "@Car",              // start from a template, then override
//                    "components": [ { "type": "Crossroad", "m_field": 1 } ],
//                    "children": [ ... ] } ] }
//
// References: "#a/b/c" from the scene root, "#./a/b" from the root of the template being built.
#include <string>
#include <string_view>
#include <vector>

#include "scene/World.h"
#include "scenefile/FieldIO.h"

namespace vb {

struct Template {
    std::string name;
    std::string file;
    Json json;
};

// The templates known to the running game.
class TemplateLibrary : public WorldService {
public:
    void Add(std::string name, std::string file, Json json);
    const Template* Find(std::string_view name) const;
    size_t Count() const { return m_templates.size(); }

private:
    std::map<std::string, Template, std::less<>> m_templates;
};

struct LoadResult {
    bool ok = true;
    std::vector<std::string> errors;
};

// Loads a scene from text; errors are logged and returned, and objects that loaded stay in the scene.
LoadResult LoadSceneText(World& world, std::string_view text, const std::string& fileName);
// Loads a scene file from disk, or by asset path when `fromAssets` is set.
LoadResult LoadSceneFile(World& world, const std::string& path, bool fromAssets = false);
// Adds the templates of a file of templates (by asset path) to the library.
LoadResult LoadTemplates(World& world, const std::string& assetPath);

// New objects from templates or as copies of live objects. The copy is active when the parent is.
// References inside the copied hierarchy point at the copy; others keep pointing where they did.
SceneObject* Instantiate(const Template& tpl, SceneObject* parent = nullptr);
SceneObject* Instantiate(const TemplateRef& tpl, SceneObject* parent = nullptr);
SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);

// The object as scene JSON (all fields, all children).
Json DumpObject(const SceneObject& object);

}  // namespace vb
