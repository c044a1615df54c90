#include "scenefile/LoadContext.h"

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
    m_pending.push_back({std::move(path), std::move(where), std::move(assign), m_relativeRoot});
}

SceneObject* LoadContext::Lookup(const std::string& path, std::string& problem) const {
    std::string_view p(path);
    p.remove_prefix(1);  // '#'
    if (p.starts_with("&")) {
        size_t index = 0;
        auto [end, ec] = std::from_chars(p.data() + 1, p.data() + p.size(), index);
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
    // Segments "~N" pick the N-th child (copies use them, names need not be unique).
    SceneObject* cur = base;
    while (!p.empty() && cur) {
        const size_t slash = p.find('/');
        const std::string_view seg = p.substr(0, slash);
        p = slash == std::string_view::npos ? std::string_view{} : p.substr(slash + 1);
        if (seg.starts_with("~")) {
            size_t index = 0;
            auto [end, ec] = std::from_chars(seg.data() + 1, seg.data() + seg.size(), index);
            cur = (ec == std::errc() && end == seg.data() + seg.size() && index < cur->ChildCount()) ? cur->Child(index)
                                                                                                   : nullptr;
        } else {
            cur = cur->FindChild(seg);
        }
    }
    if (!cur) problem = "no object at '" + path + "'";
    return cur;
}

void LoadContext::ResolveReferences() {
    auto pending = std::move(m_pending);
    m_pending.clear();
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
}

}  // namespace vb
