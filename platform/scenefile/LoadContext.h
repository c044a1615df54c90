#pragma once
// Book-keeping while scene JSON is turned into objects: where we are (for error messages), the references
// waiting for every object to exist, and the errors found.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vb {

class SceneObject;
class World;

class LoadContext {
public:
    LoadContext(World& world, std::string file) : m_world(world), m_file(std::move(file)) {}

    World& GetWorld() const { return m_world; }
    const std::string& File() const { return m_file; }

    // "file: object/path: Type.field" for messages.
    std::string Where(const std::string& objectPath, const std::string& field) const;
    void Error(const std::string& where, const std::string& what);
    const std::vector<std::string>& Errors() const { return m_errors; }
    bool Ok() const { return m_errors.empty(); }

    // A reference to resolve once all objects exist: `assign` gets the object found (or nothing) and returns
    // false when the object does not carry what the reference needs.
    using Assign = std::function<bool(SceneObject*)>;
    void AddReference(std::string path, std::string where, Assign assign);
    // Root for "#./relative" paths (the root of the template being built) and copy-mode pointer tokens.
    void SetRelativeRoot(SceneObject* root) { m_relativeRoot = root; }
    void SetPointerTable(const std::vector<SceneObject*>* table) { m_pointers = table; }
    void ResolveReferences();

private:
    SceneObject* Lookup(const std::string& path, std::string& problem) const;
    void BuildPathIndex();

    struct Pending {
        std::string path;
        std::string where;
        Assign assign;
        SceneObject* relativeRoot;
    };
    World& m_world;
    std::string m_file;
    std::vector<std::string> m_errors;
    std::vector<Pending> m_pending;
    SceneObject* m_relativeRoot = nullptr;
    const std::vector<SceneObject*>* m_pointers = nullptr;
    // Scene paths of every object, built only when a load has many absolute references to resolve, so
    // resolving stays linear in the size of the scene.
    std::unordered_map<std::string, SceneObject*> m_pathIndex;
};

}  // namespace vb
