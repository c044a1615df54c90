#pragma once
// Scene JSON as people read it (and as the bake tool writes it back): objects one key a line in the order
// they were made, lists of plain values on one line. The same value always gives the same bytes.
#include <nlohmann/json.hpp>
#include <string>

namespace vb::citygen {

using OJson = nlohmann::ordered_json;

std::string JsonText(const OJson& j);

// A float as the scene files hold it: rounded to 1/1000 so that sums of offsets print short and the same
// on every machine.
double Round3(double v);
OJson Vec(float x, float y, float z);

}  // namespace vb::citygen
