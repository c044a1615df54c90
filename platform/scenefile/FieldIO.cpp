/*
 * Implements the parts of field reading and writing that need no template parameter: template
 * lookup, colours, unknown keys and the text of object references. ReadTemplate asks FindTemplate,
 * which goes to the library of the context's world. ReportUnknown compares the JSON keys with the
 * names Field recorded, so it must run after the visit.
 */
#include "scenefile/FieldIO.h"

#include <algorithm>
#include <cstdio>

#include "scenefile/SceneFile.h"

namespace vb {

// FindService does not create the library, so a world without one gives null for every name.
const Template* FindTemplate(World& world, std::string_view name) {
    TemplateLibrary* lib = world.FindService<TemplateLibrary>();
    return lib ? lib->Find(name) : nullptr;
}

void FieldReader::ReadTemplate(const Json& j, TemplateRef& v, const std::string& field) {
    v = {};
    if (j.is_null()) return;
    if (!j.is_string() || !j.get_ref<const std::string&>().starts_with("@"))
        return Fail(field, "expected a template \"@Name\" or null");
    // The name is kept even when the lookup fails, so a later write still gives the same "@Name".
    v.name = j.get<std::string>().substr(1);
    v.tpl = FindTemplate(m_ctx.GetWorld(), v.name);
    if (!v.tpl) Fail(field, "no template '" + v.name + "'");
}

void FieldReader::ReportUnknown(std::initializer_list<std::string_view> ignore) {
    for (auto it = m_obj.begin(); it != m_obj.end(); ++it) {
        const std::string& key = it.key();
        if (std::find(ignore.begin(), ignore.end(), key) != ignore.end()) continue;
        if (std::find(m_seen.begin(), m_seen.end(), key) == m_seen.end())
            Fail(m_owner + "." + key, "unknown field");
    }
}

// Touches `out` only on success. A list of three numbers gets alpha 1.
bool ParseColor(const Json& j, Rgba& out) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return false;
            c[i] = j[i].get<float>();
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        unsigned v[4] = {0, 0, 0, 255};
        // With 7 characters i stops after 2 and alpha stays 255; with 9 it also reads the fourth
        // pair.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            unsigned byte = 0;
            for (int k = 0; k < 2; ++k) {
                const char ch = s[1 + i * 2 + k];
                int d = (ch >= '0' && ch <= '9')   ? ch - '0'
                        : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                        : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                                   : -1;
                if (d < 0) return false;
                // The first digit is the high one: "80" becomes 8 * 16 + 0 = 128.
                byte = byte * 16 + static_cast<unsigned>(d);
            }
            v[i] = byte;
        }
        out = Rgba::FromBytes(static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]),
                              static_cast<uint8_t>(v[2]), static_cast<uint8_t>(v[3]));
        return true;
    }
    return false;
}

Json DumpColor(const Rgba& c) {
    return Json::array({c.r, c.g, c.b, c.a});
}

// The target must not be null. The pointer table is used only when a copy root is set; otherwise
// the result is a scene path.
std::string RefText(const SceneObject* target, const RefWriteMode& mode) {
    if (mode.copyRoot) {
        if (target == mode.copyRoot) return "#.";
        if (target->IsChildOf(mode.copyRoot)) {
            // Child positions from the copied root down, written as "~N" segments.
            std::vector<size_t> indices;
            // The walk goes upwards, so the indices come out deepest first and are written in
            // reverse: child 2 of the root's child 0 collects {2, 0} and gives "#./~0/~2".
            for (const SceneObject* o = target; o != mode.copyRoot; o = o->Parent()) {
                const SceneObject* p = o->Parent();
                size_t index = 0;
                while (p->Child(index) != o) ++index;
                indices.push_back(index);
            }
            std::string path = "#.";
            for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
                path.append("/~");
                path.append(std::to_string(*it));
            }
            return path;
        }
        if (mode.pointers) {
            // Each reference adds its own entry, even for a target already in the table, so the
            // token is the index just added: the first is "#&0".
            mode.pointers->push_back(const_cast<SceneObject*>(target));
            std::string token = "#&";
            token.append(std::to_string(mode.pointers->size() - 1));
            return token;
        }
    }
    std::string path = "#";
    path.append(target->Path());
    return path;
}

}  // namespace vb
