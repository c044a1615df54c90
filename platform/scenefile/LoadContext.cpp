/*
 * Collects errors and object references while scene JSON is being built, then turns each reference
 * into an object pointer. AddReference queues a path with a callback and the template root in
 * force at that moment; ResolveReferences goes through the queue, lets Lookup find the object and
 * hands it to the callback. A failed lookup or a refusing callback becomes an entry in the error
 * list, and the rest of the queue still runs. ResolveReferences has to come after the objects are
 * built, since Lookup searches the live hierarchy.
 */
#include "scenefile/LoadContext.h"

#include <algorithm>
#include <charconv>

#include "log/Log.h"
#include "scene/World.h"

namespace vb {

std::string LoadContext::Where(const std::string& objectPath, const std::string& field) const {
    std::string w = m_file;
    if (!objectPath.empty()) w += ": " + objectPath;
    if (!field.empty()) w += ": " + field;
    return w;
}

void LoadContext::Error(const std::string& where, const std::string& what) {
    std::string line = where + ": " + what;
    LogError("scene", "{}", line);
    m_errors.push_back(std::move(line));
}

void LoadContext::AddReference(std::string path, std::string where, Assign assign) {
    // The root is stored with the reference, because by the time it is resolved the builder has
    // moved on to other templates.
    m_pending.push_back({std::move(path), std::move(where), std::move(assign), m_relativeRoot});
}

SceneObject* LoadContext::Lookup(const std::string& path, std::string& problem) const {
    std::string_view p(path);
    // The path must hold at least its '#'; a bare "#" leaves nothing to walk and yields the scene
    // root.
    p.remove_prefix(1);  // '#'
    if (p.starts_with("&")) {
        size_t index = 0;
        auto [end, ec] = std::from_chars(p.data() + 1, p.data() + p.size(), index);
        // Trailing text spoils a token too: "#&3" takes entry 3, "#&3x" is refused.
        if (!m_pointers || ec != std::errc() || end != p.data() + p.size() || index >= m_pointers->size()) {
            problem = "bad copy reference";
            return nullptr;
        }
        return (*m_pointers)[index];
    }
    SceneObject* base = &m_world.Root();
    if (p == ".") return m_relativeRoot;
    if (p.starts_with("./")) {
        if (!m_relativeRoot) {
            problem = "relative reference outside a template";
            return nullptr;
        }
        base = m_relativeRoot;
        p.remove_prefix(2);
    }
    // The index holds plain names from the scene root, so a miss, such as a "~N" path, still gets
    // the walk below.
    if (base == &m_world.Root() && !m_pathIndex.empty()) {
        auto it = m_pathIndex.find(std::string(p));
        if (it != m_pathIndex.end()) return it->second;
    }
    // Segments "~N" pick the N-th child (copies use them, names need not be unique).
    SceneObject* cur = base;
    while (!p.empty() && cur) {
        const size_t slash = p.find('/');
        const std::string_view seg = p.substr(0, slash);
        p = slash == std::string_view::npos ? std::string_view{} : p.substr(slash + 1);
        if (seg.starts_with("~")) {
            size_t index = 0;
            auto [end, ec] = std::from_chars(seg.data() + 1, seg.data() + seg.size(), index);
            cur = (ec == std::errc() && end == seg.data() + seg.size() && index < cur->ChildCount())
                      ? cur->Child(index)
                      : nullptr;
        } else {
            cur = cur->FindChild(seg);
        }
    }
    if (!cur) problem = "no object at '" + path + "'";
    return cur;
}

namespace {
// Below this many absolute references a walk down the hierarchy is cheaper than indexing the scene.
constexpr size_t kIndexAbove = 64;

void IndexPaths(SceneObject& o, const std::string& prefix,
                std::unordered_map<std::string, SceneObject*>& index) {
    for (size_t i = 0; i < o.ChildCount(); ++i) {
        SceneObject* c = o.Child(i);
        if (c->IsDestroyed()) continue;
        std::string path = prefix;
        if (!path.empty()) path.push_back('/');
        path.append(c->Name());
        index.emplace(path, c);  // the first of equal paths wins, as in a walk
        IndexPaths(*c, path, index);
    }
}
}  // namespace

void LoadContext::BuildPathIndex() {
    m_pathIndex.clear();
    IndexPaths(m_world.Root(), "", m_pathIndex);
}

void LoadContext::ResolveReferences() {
    // The assign callbacks run in the loop below. With the queue moved out, one that adds a
    // reference cannot disturb the iteration; its entry waits for the next call.
    auto pending = std::move(m_pending);
    m_pending.clear();
    const size_t absolute =
        static_cast<size_t>(std::count_if(pending.begin(), pending.end(), [](const Pending& p) {
            return p.path.size() > 1 && p.path[1] != '.' && p.path[1] != '&';
        }));
    if (absolute > kIndexAbove) BuildPathIndex();
    for (auto& p : pending) {
        m_relativeRoot = p.relativeRoot;
        std::string problem;
        SceneObject* o = Lookup(p.path, problem);
        if (!o) {
            Error(p.where, problem);
            continue;
        }
        if (!p.assign(o)) Error(p.where, "'" + p.path + "' does not carry the component this field needs");
    }
    // The pointers fit the hierarchy only as it stands now, so the index is not kept.
    m_pathIndex.clear();
}

}  // namespace vb
