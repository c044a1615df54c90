/*
 * Loads and dumps fields through the same Visit: FieldReader and FieldWriter both offer Field,
 * which passes the value to a private Read or Write. Those choose a branch by type at compile time
 * and call themselves for optionals, enums, list elements and nested structs. A value of the wrong
 * form is reported to the LoadContext and the visit goes on with the next field. Object references
 * are handed to the LoadContext as callbacks that write to the field's address, so the field must
 * not move before they run.
 */
#pragma once
// Reading and writing the fields of components (and of plain structs) as JSON. A type takes part by
// offering one visitor for all directions:
//
//   template <typename V> void Visit(V& v) { v.Field("m_speed", m_speed); v.Field("m_target", m_target); }
//
// Supported field types: bool, integers, floats, enums (as integers), std::string, Vec2/Vec3/Vec4/Vec3Int,
// Quat (Euler degrees), Rgba ([r, g, b, a] or "#rrggbb[aa]"), Ref<T> ("#path"), TemplateRef ("@Name"),
// AssetPath, std::vector of any of these, std::optional of any of these (null or missing when empty),
// and structs that have a Visit.
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "math/Math.h"
#include "scene/Ref.h"
#include "scene/SceneObject.h"
#include "scenefile/Fields.h"
#include "scenefile/LoadContext.h"

namespace vb {

using Json = nlohmann::json;

// Tested with FieldReader alone, but it also selects the struct branch of FieldWriter, so a Visit
// has to compile with both.
template <typename T>
concept Visitable = requires(T& t, class FieldReader& r) {
    t.Visit(r);
};

template <typename T>
inline constexpr bool kIsOptional = false;
template <typename T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

// Whether a JSON number (integer or not) fits a floating-point field without becoming infinite.
template <typename T>
bool FitsIn(const Json& j) {
    // JSON integers stay below about 1.9e19, far inside the range of a float, so only fractional
    // or exponent numbers need the test. 1e39 fails for a float and passes for a double.
    if (!std::is_floating_point_v<T> || !j.is_number_float()) return true;
    const double d = j.get<double>();
    return d == d && d <= static_cast<double>(std::numeric_limits<T>::max()) &&
           d >= -static_cast<double>(std::numeric_limits<T>::max());
}

const Template* FindTemplate(World& world, std::string_view name);
bool ParseColor(const Json& j, Rgba& out);
Json DumpColor(const Rgba& c);

// How references are written: as scene paths, or (when copying live objects) as positions relative to the
// copied root and as indices into a pointer table for everything outside it.
struct RefWriteMode {
    // Null means that every reference is written as a scene path.
    const SceneObject* copyRoot = nullptr;
    // Not owned; RefText appends to it, and the table must be kept with the JSON for its "#&N"
    // tokens to mean anything.
    std::vector<SceneObject*>* pointers = nullptr;
};
std::string RefText(const SceneObject* target, const RefWriteMode& mode);

// Reads one JSON object into one visited value. The JSON and the context are held by reference and
// must outlive the reader. Error names grow from the owner: owner "Door" and field "speed" give
// "Door.speed".
class FieldReader {
public:
    FieldReader(const Json& obj, LoadContext& ctx, std::string objectPath, std::string owner)
        : m_obj(obj), m_ctx(ctx), m_objectPath(std::move(objectPath)), m_owner(std::move(owner)) {}

    template <typename T>
    void Field(std::string_view name, T& value) {
        // Recorded before the lookup and whatever Read makes of the value, so a field with a bad
        // value is not reported a second time as unknown.
        m_seen.push_back(name);
        auto it = m_obj.find(name);
        if (it == m_obj.end()) return;  // a missing field keeps its default
        Read(*it, value, m_owner + "." + std::string(name));
    }

    // Reports keys that no field consumed (besides those in `ignore`).
    void ReportUnknown(std::initializer_list<std::string_view> ignore = {});

private:
    // Returns void, so the readers can report and leave in one `return Fail(...)` statement.
    void Fail(const std::string& field, const std::string& what) {
        m_ctx.Error(m_ctx.Where(m_objectPath, field), what);
    }

    template <typename T>
    void Read(const Json& j, T& v, const std::string& field) {
        if constexpr (kIsOptional<T>) {
            // Null empties the optional, while a missing key never gets here and leaves the
            // default alone.
            v.reset();
            if (j.is_null()) return;
            typename T::value_type inner{};
            Read(j, inner, field);
            v = std::move(inner);
        } else if constexpr (std::is_same_v<T, bool>) {
            // bool also counts as an integral type, so this branch must come before the integer
            // one, which would accept 1 and refuse true.
            if (!j.is_boolean()) return Fail(field, "expected true or false");
            v = j.get<bool>();
        } else if constexpr (std::is_enum_v<T>) {
            // Read through the underlying type for its range check; whether the number names an
            // enumerator is not looked at.
            std::underlying_type_t<T> raw{};
            Read(j, raw, field);
            v = static_cast<T>(raw);
        } else if constexpr (std::is_integral_v<T>) {
            if (!j.is_number_integer()) return Fail(field, "expected a whole number");
            const auto n = j.get<long long>();
            // The upper bound is compared as unsigned because the maximum of a 64-bit unsigned
            // field does not fit a long long; the n > 0 test keeps negative numbers from turning
            // into huge ones there. For a uint8_t, -1 fails the first test and 256 the second.
            if (n < static_cast<long long>(std::numeric_limits<T>::min()) ||
                (n > 0 && static_cast<unsigned long long>(n) >
                              static_cast<unsigned long long>(std::numeric_limits<T>::max())))
                return Fail(field, "number out of range");
            v = static_cast<T>(n);
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!j.is_number()) return Fail(field, "expected a number");
            if (!FitsIn<T>(j)) return Fail(field, "number too big for its field");
            v = j.get<T>();
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!j.is_string()) return Fail(field, "expected a text");
            v = j.get<std::string>();
        } else if constexpr (std::is_same_v<T, AssetPath>) {
            if (!j.is_string()) return Fail(field, "expected an asset path");
            v.path = j.get<std::string>();
        } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4> ||
                             std::is_same_v<T, Vec3Int>) {
            ReadVector(j, v, field);
        } else if constexpr (std::is_same_v<T, Quat>) {
            // Read into a temporary, so a bad list leaves the rotation as it was.
            Vec3 euler{0};
            if (!ReadVector(j, euler, field)) return;
            v = EulerDegrees(euler);
        } else if constexpr (std::is_same_v<T, Rgba>) {
            if (!ParseColor(j, v)) Fail(field, "expected a colour [r, g, b, a] or \"#rrggbb\"");
        } else if constexpr (std::is_same_v<T, TemplateRef>) {
            ReadTemplate(j, v, field);
        } else if constexpr (requires {
                                 typename T::value_type;
                                 requires std::is_same_v<T, std::vector<typename T::value_type>>;
                             }) {
            if (!j.is_array()) return Fail(field, "expected a list");
            v.clear();
            // The list gets its full size before any element is read. A reference element gives
            // its address to the callback in ReadRef, and growing the vector afterwards would move
            // it. Clearing first makes every element start from its default, not from an old value
            // at the same index.
            v.resize(j.size());
            for (size_t i = 0; i < j.size(); ++i) Read(j[i], v[i], field + "[" + std::to_string(i) + "]");
        } else if constexpr (requires(T & t) {
                                 t.get();
                                 t.Set(nullptr);
                             }) {
            // Reached by any type with get() and Set(nullptr), so the branch does not depend on
            // the name Ref.
            ReadRef(j, v, field);
        } else if constexpr (Visitable<T>) {
            if (!j.is_object()) return Fail(field, "expected an object");
            // The nested reader keeps the object path and takes this field as its owner, so errors
            // read like "Door.steps[2].time". Its unknown keys are reported here because the outer
            // reader sees only its own keys.
            FieldReader inner(j, m_ctx, m_objectPath, field);
            v.Visit(inner);
            inner.ReportUnknown();
        } else {
            // The condition depends on T, so it fails only when a field of an unsupported type is
            // really read.
            static_assert(sizeof(T) == 0, "this field type cannot be read from a scene file");
        }
    }

    // Reports its own errors and returns false, so callers add no message. Elements are written as
    // they are checked: [1, "x", 3] sets the first and leaves the other two.
    template <typename V>
    bool ReadVector(const Json& j, V& v, const std::string& field) {
        constexpr int n = V::length();
        if (!j.is_array() || static_cast<int>(j.size()) != n) {
            Fail(field, "expected a list of " + std::to_string(n) + " numbers");
            return false;
        }
        for (int i = 0; i < n; ++i) {
            if constexpr (std::is_integral_v<typename V::value_type>) {
                if (!j[i].is_number_integer()) {
                    Fail(field, "expected whole numbers");
                    return false;
                }
            } else if (!j[i].is_number()) {
                Fail(field, "expected numbers");
                return false;
            } else if (!FitsIn<typename V::value_type>(j[i])) {
                Fail(field, "number too big for its field");
                return false;
            }
            v[i] = j[i].get<typename V::value_type>();
        }
        return true;
    }

    void ReadTemplate(const Json& j, TemplateRef& v, const std::string& field);

    template <typename R>
    void ReadRef(const Json& j, R& ref, const std::string& field) {
        // Cleared first, so a null, malformed or unresolved reference does not keep an old target.
        ref.Set(nullptr);
        if (j.is_null()) return;
        // The empty test must come before [0] looks at the first character.
        if (!j.is_string() || j.get_ref<const std::string&>().empty() ||
            j.get_ref<const std::string&>()[0] != '#')
            return Fail(field, "expected a reference \"#path/to/object\" or null");
        using Target = std::remove_pointer_t<decltype(ref.get())>;
        R* slot = &ref;
        // Only the form is checked here; finding the object is left to the context. The error
        // location is built now because this reader may be gone when the callback runs.
        m_ctx.AddReference(j.get<std::string>(), m_ctx.Where(m_objectPath, field), [slot](SceneObject* o) {
            if constexpr (std::is_same_v<Target, SceneObject>) {
                slot->Set(o);
                return true;
            } else {
                // The object can exist without the wanted component; the reference is then null
                // and false tells the context so.
                Target* t = o->GetComponent<Target>();
                slot->Set(t);
                return t != nullptr;
            }
        });
    }

    const Json& m_obj;
    LoadContext& m_ctx;
    std::string m_objectPath;
    std::string m_owner;
    // Views, not copies: the names given to Field must stay alive until ReportUnknown has run.
    // String literals do.
    std::vector<std::string_view> m_seen;
};

// Writes one visited value into a JSON object that the caller owns. Every visited field is
// written, also those at their defaults, and a key already there is replaced.
class FieldWriter {
public:
    FieldWriter(Json& out, const RefWriteMode& mode) : m_out(out), m_mode(mode) {}

    template <typename T>
    void Field(std::string_view name, const T& value) {
        m_out[std::string(name)] = Write(value);
    }

private:
    template <typename T>
    Json Write(const T& v) {
        if constexpr (kIsOptional<T>) {
            // An empty optional becomes null, which the reader turns back into an empty one.
            return v ? Write(*v) : Json();
        } else if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> ||
                             std::is_same_v<T, std::string>) {
            return v;
        } else if constexpr (std::is_enum_v<T>) {
            return static_cast<std::underlying_type_t<T>>(v);
        } else if constexpr (std::is_same_v<T, AssetPath>) {
            return v.path;
        } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4> ||
                             std::is_same_v<T, Vec3Int>) {
            Json a = Json::array();
            for (int i = 0; i < T::length(); ++i) a.push_back(v[i]);
            return a;
        } else if constexpr (std::is_same_v<T, Quat>) {
            return Write(ToEulerDegrees(v));
        } else if constexpr (std::is_same_v<T, Rgba>) {
            return DumpColor(v);
        } else if constexpr (std::is_same_v<T, TemplateRef>) {
            // Tests the name and not the pointer, so a template that was not found is still
            // written.
            return v.name.empty() ? Json() : Json("@" + v.name);
        } else if constexpr (requires {
                                 typename T::value_type;
                                 requires std::is_same_v<T, std::vector<typename T::value_type>>;
                             }) {
            Json a = Json::array();
            for (const auto& e : v) a.push_back(Write(e));
            return a;
        } else if constexpr (requires(const T& t) { t.get(); }) {
            auto* target = v.get();
            if (!target) return Json();
            const SceneObject* o;
            if constexpr (std::is_same_v<std::remove_cv_t<std::remove_pointer_t<decltype(target)>>,
                                         SceneObject>)
                o = target;
            else
                o = &dynamic_cast<const Component*>(target)->Object();
            return RefText(o, m_mode);
        } else if constexpr (Visitable<T>) {
            Json obj = Json::object();
            FieldWriter inner(obj, m_mode);
            // Visit is not const because the reader assigns through it; the writer's Field takes
            // its values as const and changes nothing.
            const_cast<T&>(v).Visit(inner);
            return obj;
        } else {
            static_assert(sizeof(T) == 0, "this field type cannot be written to a scene file");
        }
    }

    Json& m_out;
    const RefWriteMode& m_mode;
};

}  // namespace vb
