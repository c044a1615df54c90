#include "scenefile/JsonRead.h"

namespace vb::detail {
namespace {
constexpr size_t kMaxPathText = 120;  // characters of an object path or field in a message
}  // namespace

void JsonPath::Open(bool array) {
    if (!m_frames.empty() && m_frames.back().array) ++m_frames.back().index;
    m_frames.push_back({array, -1, {}, {}, {}});
}

void JsonPath::Key(const std::string& key) {
    m_frames.back().key = key;
}

void JsonPath::Value(const std::string* text) {
    if (m_frames.empty()) return;
    Frame& f = m_frames.back();
    if (f.array) {
        ++f.index;
    } else if (text && f.key == "name") {
        f.name = *text;
    } else if (text && f.key == "type") {
        f.type = *text;
    }
}

// Scene objects are the elements of "objects" and "children" lists and the values of "templates"; a
// component is an element of a "components" list. The field is the way from the innermost of them to the
// value being read.
JsonReadError JsonPath::Error(std::string what) const {
    JsonReadError error;
    error.what = std::move(what);
    const auto isList = [](const std::string& key) {
        return key == "objects" || key == "children" || key == "components";
    };
    for (size_t i = 0; i < m_frames.size(); ++i) {
        const Frame& f = m_frames[i];
        const Frame* parent = i > 0 ? &m_frames[i - 1] : nullptr;
        const Frame* grand = i > 1 ? &m_frames[i - 2] : nullptr;
        const std::string listKey = parent && parent->array && grand ? grand->key : std::string();
        const bool templates = parent && !parent->array && parent->key == "templates";
        if (!f.array && (listKey == "objects" || listKey == "children")) {
            if (!error.objectPath.empty()) error.objectPath += "/";
            error.objectPath += f.name.empty() ? "#" + std::to_string(parent->index) : f.name;
            error.field.clear();
        } else if (!f.array && grand && !grand->array && grand->key == "templates") {
            if (!error.objectPath.empty()) error.objectPath += "/";
            error.objectPath += "@" + parent->key;
            error.field.clear();
        } else if (!f.array && listKey == "components") {
            error.field = f.type.empty() ? "components[" + std::to_string(parent->index) + "]" : f.type;
        }
        // The step into the next frame, or to the value being read.
        if (f.array) {
            if (!(parent && isList(parent->key)) && f.index >= 0)
                error.field += "[" + std::to_string(f.index) + "]";
        } else if (!templates && !f.key.empty() &&
                   !(i + 1 < m_frames.size() && (isList(f.key) || f.key == "templates"))) {
            if (!error.field.empty()) error.field += ".";
            error.field += f.key;
        }
    }
    // A path hundreds of levels deep says no more than its two ends.
    for (std::string* part : {&error.objectPath, &error.field})
        if (part->size() > kMaxPathText)
            *part =
                part->substr(0, kMaxPathText / 2) + " ... " + part->substr(part->size() - kMaxPathText / 2);
    return error;
}

}  // namespace vb::detail
