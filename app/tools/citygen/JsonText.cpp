#include "JsonText.h"

#include <algorithm>
#include <cmath>

namespace vb::citygen {
namespace {

void Dump(const OJson& j, int indent, std::string& out) {
    const std::string pad(static_cast<size_t>(indent), ' '), inner(static_cast<size_t>(indent + 2), ' ');
    if (j.is_object() && !j.empty()) {
        out += "{\n";
        size_t i = 0;
        for (const auto& [key, value] : j.items()) {
            out += inner + OJson(key).dump() + ": ";
            Dump(value, indent + 2, out);
            out += ++i < j.size() ? ",\n" : "\n";
        }
        out += pad + "}";
    } else if (j.is_array() && !j.empty()) {
        const bool flat = std::none_of(j.begin(), j.end(), [](const OJson& e) { return e.is_structured(); });
        out += flat ? "[" : "[\n";
        for (size_t i = 0; i < j.size(); ++i) {
            if (!flat) out += inner;
            Dump(j[i], indent + 2, out);
            if (i + 1 < j.size()) out += flat ? ", " : ",\n";
        }
        if (flat)
            out += "]";
        else
            out.append("\n").append(pad).append("]");
    } else {
        out += j.dump();
    }
}

}  // namespace

std::string JsonText(const OJson& j) {
    std::string out;
    Dump(j, 0, out);
    out += "\n";
    return out;
}

double Round3(double v) {
    const double r = std::round(v * 1000.0) / 1000.0;
    return r == 0 ? 0.0 : r;  // no "-0.0"
}

OJson Vec(float x, float y, float z) {
    return OJson::array({Round3(x), Round3(y), Round3(z)});
}

}  // namespace vb::citygen
