/*
 * Builds live objects from scene JSON and writes them back as JSON. LoadSceneText parses the text,
 * fills the template library from the includes and then from the file itself, has Builder create
 * the objects under an inactive root, resolves the references and only then activates what is new.
 * Instantiate sends one template through the same Builder, and copying a live object is a dump to
 * JSON followed by that same step. Errors gather in a LoadContext that lives for one load, so a
 * bad object or component is reported and its siblings still load.
 */
#include "scenefile/SceneFile.h"

#include <fstream>
#include <set>
#include <sstream>

#include "assets/AssetStore.h"
#include "log/Log.h"
#include "scenefile/ComponentRegistry.h"
#include "scenefile/JsonRead.h"

namespace vb {

// Loading holds the root's activation back until every object of the file exists.
class SceneFileAccess {
public:
    // Writes the bare flag on this one object; its children are not visited.
    static void SetActiveInHierarchy(SceneObject& o, bool on) { o.m_activeInHierarchy = on; }
    static void Activate(SceneObject& o) { o.UpdateActiveInHierarchy(true); }
};

// A template of the same name is replaced in place. The name is copied into the template first, as
// the last line moves it into the key.
void TemplateLibrary::Add(std::string name, std::string file, Json json) {
    Template t{name, std::move(file), std::move(json)};
    m_templates[std::move(name)] = std::move(t);
}

// The pointer stays valid while other templates are added, as map nodes do not move; adding the
// same name again changes what it points at.
const Template* TemplateLibrary::Find(std::string_view name) const {
    auto it = m_templates.find(name);
    return it == m_templates.end() ? nullptr : &it->second;
}

namespace {

// Nesting deeper than this is a broken (or hostile) file, not a city.
constexpr int kMaxDepth = 64;

class Builder {
public:
    explicit Builder(LoadContext& ctx) : m_ctx(ctx), m_world(ctx.GetWorld()) {}

    // Returns null after reporting an error; the loops over object lists ignore that and go on
    // with the next entry.
    SceneObject* Build(const Json& j, SceneObject& parent, const std::string& parentPath, int depth = 0) {
        if (depth > kMaxDepth) {
            m_ctx.Error(m_ctx.Where(parentPath, ""), "objects nested too deeply");
            return nullptr;
        }
        if (!j.is_object()) {
            m_ctx.Error(m_ctx.Where(parentPath, ""), "expected an object description");
            return nullptr;
        }
        SceneObject* o = nullptr;
        auto tplIt = j.find("template");
        if (tplIt != j.end()) {
            o = BuildFromTemplate(*tplIt, parent, parentPath, depth);
            if (!o) return nullptr;
        } else {
            auto nameIt = j.find("name");
            std::string name =
                nameIt != j.end() && nameIt->is_string() ? nameIt->get<std::string>() : "object";
            o = &m_world.CreateObject(std::move(name), &parent);
        }
        // Runs after the template is built, so fields given here win. The relative root is back to
        // the surrounding template by now, so a "#./" path in these fields starts from that one.
        Apply(*o, j, parentPath, depth);
        return o;
    }

private:
    SceneObject* BuildFromTemplate(const Json& ref, SceneObject& parent, const std::string& parentPath,
                                   int depth) {
        const std::string where = m_ctx.Where(parentPath, "template");
        if (!ref.is_string() || !ref.get_ref<const std::string&>().starts_with("@")) {
            m_ctx.Error(where, "expected a template \"@Name\"");
            return nullptr;
        }
        const std::string name = ref.get<std::string>().substr(1);
        const Template* tpl = FindTemplate(m_world, name);
        if (!tpl) {
            m_ctx.Error(where, "no template '" + name + "'");
            return nullptr;
        }
        // A step into a template counts as a level, so template chains and nested children share
        // one depth limit.
        return BuildTemplateRoot(*tpl, parent, depth + 1);
    }

public:
    // Builds a template's object (itself possibly based on another template); its "#./" references
    // resolve against it.
    SceneObject* BuildTemplateRoot(const Template& tpl, SceneObject& parent, int depth = 0) {
        const std::string where = tpl.file + ": @" + tpl.name;
        if (!tpl.json.is_object()) {
            m_ctx.Error(where, "expected an object description");
            return nullptr;
        }
        // The stack holds names only while a chain of bases is followed, so A based on B based on
        // A ends here. A template with itself among its children is off the stack by then and runs
        // into the depth limit instead.
        if (m_templateStack.count(tpl.name) || depth > kMaxDepth) {
            m_ctx.Error(where, "template '" + tpl.name + "' contains itself");
            return nullptr;
        }
        SceneObject* o = nullptr;
        m_templateStack.insert(tpl.name);
        if (auto base = tpl.json.find("template"); base != tpl.json.end()) {
            o = BuildFromTemplate(*base, parent, where, depth);
        } else {
            auto nameIt = tpl.json.find("name");
            std::string name =
                nameIt != tpl.json.end() && nameIt->is_string() ? nameIt->get<std::string>() : tpl.name;
            o = &m_world.CreateObject(std::move(name), &parent);
        }
        m_templateStack.erase(tpl.name);
        if (!o) return nullptr;
        // Set after the base is built, because building the base sets and restores the root
        // itself. Restoring the outer root matters when this template sits inside another: the
        // outer one's later "#./" references must not land in this object.
        SceneObject* outerRoot = m_relativeRoot;
        m_relativeRoot = o;
        m_ctx.SetRelativeRoot(o);
        Apply(*o, tpl.json, where, depth);
        m_relativeRoot = outerRoot;
        m_ctx.SetRelativeRoot(outerRoot);
        return o;
    }

private:
    // Lays one JSON description over an object that may already hold a template's values. An
    // absent key leaves the value alone.
    void Apply(SceneObject& o, const Json& j, const std::string& parentPath, int depth) {
        auto str = [&](const char* key, auto set) {
            auto it = j.find(key);
            if (it == j.end()) return;
            if (!it->is_string())
                return m_ctx.Error(m_ctx.Where(PathOf(parentPath, o), key), "expected a text");
            set(it->get<std::string>());
        };
        // The name goes first, since the path used in later messages is built from it.
        str("name", [&](std::string v) { o.SetName(std::move(v)); });
        const std::string path = PathOf(parentPath, o);
        str("tag", [&](std::string v) { o.SetTag(std::move(v)); });
        FieldReader r(j, m_ctx, path, "object");
        // The locals start from the object's present values, so writing them all back below keeps
        // what the template set unless the JSON changed it.
        int layer = o.Layer();
        bool active = o.ActiveSelf();
        Vec3 pos = o.LocalPosition(), scale = o.LocalScale();
        Quat rot = o.LocalRotation();
        r.Field("layer", layer);
        r.Field("active", active);
        r.Field("position", pos);
        r.Field("rotation", rot);
        r.Field("scale", scale);
        r.ReportUnknown({"name", "tag", "template", "components", "children"});
        o.SetLayer(layer);
        o.SetLocalPosition(pos);
        o.SetLocalRotation(rot);
        o.SetLocalScale(scale);
        o.SetActive(active);

        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array())
                m_ctx.Error(m_ctx.Where(path, "components"), "expected a list");
            else
                LoadComponents(o, *it, path);
        }
        if (auto it = j.find("children"); it != j.end()) {
            // Children are added, not matched by name: a template with a child "door" and an
            // override that lists "door" give two of them.
            if (!it->is_array())
                m_ctx.Error(m_ctx.Where(path, "children"), "expected a list");
            else
                for (const Json& child : *it) Build(child, o, path, depth + 1);
        }
    }

    // Matches entries to existing components by type and in order. If the template gave two
    // components of one type and the list has three entries of it, the first two entries override
    // them one by one and the third adds a new component.
    void LoadComponents(SceneObject& o, const Json& list, const std::string& path) {
        std::set<const Component*> overridden;
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& c = list[i];
            const std::string where = m_ctx.Where(path, "components[" + std::to_string(i) + "]");
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                m_ctx.Error(where, "expected {\"type\": \"ComponentName\", ...}");
                continue;
            }
            const std::string typeName = c["type"].get<std::string>();
            const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
            if (!type || !type->create) {
                m_ctx.Error(where, "unknown component type '" + typeName + "'");
                continue;
            }
            // A template's component of the same type is overridden rather than doubled.
            Component* comp = nullptr;
            for (auto& existing : o.Components()) {
                if (existing->Type() == type && !overridden.count(existing.get())) {
                    comp = existing.get();
                    break;
                }
            }
            if (!comp) comp = &o.AddComponent(*type);
            // New components are noted as well, so a second entry of the same type does not
            // overwrite the one just added.
            overridden.insert(comp);
            FieldReader r(c, m_ctx, path, typeName);
            bool enabled = comp->Enabled();
            r.Field("enabled", enabled);
            comp->SetEnabled(enabled);
            if (type->load) type->load(*comp, r);
            r.ReportUnknown({"type"});
        }
    }

    static std::string PathOf(const std::string& parentPath, const SceneObject& o) {
        return parentPath.empty() ? o.Name() : parentPath + "/" + o.Name();
    }

    LoadContext& m_ctx;
    World& m_world;
    std::set<std::string> m_templateStack;
    SceneObject* m_relativeRoot = nullptr;
};

// Puts the location together by hand, as the text may come from an include, while the context's
// Where starts with the file the load began with.
bool ParseJson(std::string_view text, const std::string& file, Json& out, LoadContext& ctx) {
    JsonReadError error;
    if (ReadJson(text, out, error)) return true;
    std::string where = file;
    if (!error.objectPath.empty()) where += ": " + error.objectPath;
    if (!error.field.empty()) where += ": " + error.field;
    ctx.Error(where, error.what);
    return false;
}

void AddTemplates(World& world, const Json& doc, const std::string& file, LoadContext& ctx, int depth);

// Goes depth first: an included file's own includes are registered before its templates, so where
// names clash the including file wins.
void LoadIncludes(World& world, const Json& doc, const std::string& file, LoadContext& ctx, int depth) {
    auto it = doc.find("include");
    if (it == doc.end()) return;
    if (!it->is_array()) return ctx.Error(file + ": include", "expected a list of asset paths");
    // This also ends a file that includes itself: the starting document counts as level 0, lists
    // down to level 8 are read, and one at level 9 is an error.
    if (depth > 8) return ctx.Error(file + ": include", "includes nested too deeply");
    for (const Json& inc : *it) {
        if (!inc.is_string()) {
            ctx.Error(file + ": include", "expected an asset path");
            continue;
        }
        const std::string assetPath = inc.get<std::string>();
        AssetStore& assets = world.Service<AssetStore>();
        if (!assets.Exists(assetPath)) {
            ctx.Error(file + ": include", "missing asset '" + assetPath + "'");
            continue;
        }
        Json sub;
        if (!ParseJson(assets.ReadText(assetPath), assetPath, sub, ctx)) continue;
        if (!sub.is_object()) {
            ctx.Error(assetPath, "expected a JSON object");
            continue;
        }
        LoadIncludes(world, sub, assetPath, ctx, depth + 1);
        AddTemplates(world, sub, assetPath, ctx, depth);
    }
}

void AddTemplates(World& world, const Json& doc, const std::string& file, LoadContext& ctx, int) {
    auto it = doc.find("templates");
    if (it == doc.end()) return;
    if (!it->is_object()) return ctx.Error(file + ": templates", "expected an object of templates by name");
    auto& lib = world.Service<TemplateLibrary>();
    // Values are stored unchecked; one that is not an object is reported when something builds it.
    for (auto t = it->begin(); t != it->end(); ++t) lib.Add(t.key(), file, t.value());
}

LoadResult Finish(LoadContext& ctx) {
    return {ctx.Ok(), ctx.Errors()};
}

}  // namespace

LoadResult LoadSceneText(World& world, std::string_view text, const std::string& fileName) {
    LoadContext ctx(world, fileName);
    Json doc;
    if (!ParseJson(text, fileName, doc, ctx)) return Finish(ctx);
    if (!doc.is_object()) {
        ctx.Error(fileName, "expected a JSON object with \"objects\"");
        return Finish(ctx);
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "include" && it.key() != "templates" && it.key() != "objects")
            ctx.Error(fileName + ": " + it.key(), "unknown field");
    LoadIncludes(world, doc, fileName, ctx, 0);
    AddTemplates(world, doc, fileName, ctx, 0);

    // Every object exists (inactive) before any reference is resolved or any hook runs.
    SceneObject& root = world.Root();
    // Activation at the end starts from this index, so it passes over the objects that were in the
    // scene before.
    const size_t firstNew = root.ChildCount();
    SceneFileAccess::SetActiveInHierarchy(root, false);
    Builder builder(ctx);
    if (auto it = doc.find("objects"); it != doc.end()) {
        if (!it->is_array())
            ctx.Error(fileName + ": objects", "expected a list");
        else
            for (const Json& o : *it) builder.Build(o, root, "");
    }
    // References come before activation, so that hooks run with their reference fields already
    // assigned.
    ctx.ResolveReferences();
    SceneFileAccess::SetActiveInHierarchy(root, true);
    for (size_t i = firstNew; i < root.ChildCount(); ++i) SceneFileAccess::Activate(*root.Child(i));
    return Finish(ctx);
}

LoadResult LoadSceneFile(World& world, const std::string& path, bool fromAssets) {
    std::string text;
    if (fromAssets) {
        AssetStore& assets = world.Service<AssetStore>();
        if (!assets.Exists(path)) {
            LogError("scene", "{}: missing scene asset", path);
            return {false, {path + ": missing scene asset"}};
        }
        text = assets.ReadText(path);
    } else {
        // Binary mode keeps the bytes as they are, so the byte position in a parse error fits the
        // file.
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            LogError("scene", "{}: cannot open scene file", path);
            return {false, {path + ": cannot open scene file"}};
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    return LoadSceneText(world, text, path);
}

LoadResult LoadTemplates(World& world, const std::string& assetPath) {
    LoadContext ctx(world, assetPath);
    // A made-up document that includes just this asset lets LoadIncludes do the existence check,
    // the parsing and the recursion. An "objects" list in the asset is not read.
    Json doc = Json::object();
    doc["include"] = Json::array({assetPath});
    LoadIncludes(world, doc, assetPath, ctx, 0);
    return Finish(ctx);
}

namespace {
// The object is built and its references are resolved under the staging object, and only then does
// it move to its real parent. Errors are logged, not returned: null means the root could not be
// built, while an object with a bad field still comes back.
SceneObject* InstantiateJson(World& world, const std::string& file, const Template& tpl,
                             const std::vector<SceneObject*>* pointers, SceneObject* parent) {
    LoadContext ctx(world, file);
    ctx.SetPointerTable(pointers);
    Builder builder(ctx);
    SceneObject* o = builder.BuildTemplateRoot(tpl, world.Staging());
    ctx.ResolveReferences();
    if (o) o->SetParent(parent ? parent : &world.Root(), false);
    return o;
}
}  // namespace

SceneObject* Instantiate(const Template& tpl, SceneObject* parent) {
    World& world = parent ? parent->GetWorld() : World::Current();
    return InstantiateJson(world, tpl.file, tpl, nullptr, parent);
}

SceneObject* Instantiate(const TemplateRef& tpl, SceneObject* parent) {
    if (!tpl.tpl) {
        LogError("scene", "cannot instantiate the empty template reference '@{}'", tpl.name);
        return nullptr;
    }
    return Instantiate(*tpl.tpl, parent);
}

namespace {
// Leaves out an empty tag, layer 0 and the active and enabled flags when they are true, so a
// missing key stands for that value.
Json Dump(const SceneObject& o, const RefWriteMode& mode) {
    Json j = Json::object();
    j["name"] = o.Name();
    if (!o.Tag().empty()) j["tag"] = o.Tag();
    if (o.Layer() != 0) j["layer"] = o.Layer();
    if (!o.ActiveSelf()) j["active"] = false;
    FieldWriter w(j, mode);
    w.Field("position", o.LocalPosition());
    w.Field("rotation", o.LocalRotation());
    w.Field("scale", o.LocalScale());
    Json comps = Json::array();
    for (auto& c : o.Components()) {
        // Without a type there is no name to load the component by.
        if (!c->Type()) continue;
        Json cj = Json::object();
        cj["type"] = c->Type()->name;
        if (!c->Enabled()) cj["enabled"] = false;
        FieldWriter cw(cj, mode);
        if (c->Type()->dump) c->Type()->dump(*c, cw);
        comps.push_back(std::move(cj));
    }
    if (!comps.empty()) j["components"] = std::move(comps);
    Json children = Json::array();
    for (auto& ch : o.Children())
        if (!ch->IsDestroyed()) children.push_back(Dump(*ch, mode));
    if (!children.empty()) j["children"] = std::move(children);
    return j;
}
}  // namespace

Json DumpObject(const SceneObject& object) {
    return Dump(object, {});
}

SceneObject* Instantiate(const SceneObject& original, SceneObject* parent) {
    // The mode hands this table to the dump, and the loader reads a "#&N" token as entry N of it.
    // The table has to outlive the build, which it does because InstantiateJson resolves the
    // references before it returns. The copy's template is a local and does not enter the library.
    std::vector<SceneObject*> pointers;
    RefWriteMode mode{&original, &pointers};
    Template copy{original.Name(), "copy of " + original.Path(), Dump(original, mode)};
    return InstantiateJson(original.GetWorld(), copy.file, copy, &pointers, parent);
}

}  // namespace vb
