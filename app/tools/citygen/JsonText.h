#pragma once
// Scene JSON as people read it (and as the bake tool writes it back): objects one key a line in the order
// they were made, lists of plain values on one line. The same value always gives the same bytes.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace vb::citygen {

using OJson = nlohmann::ordered_json;

std::string JsonText(const OJson& j);

// A float as the scene files hold it: rounded to 1/1000 so that sums of offsets print short and the same
// on every machine.
double Round3(double v);
OJson Vec(float x, float y, float z);
// A component of the given type, its fields to be added.
OJson Comp(const char* type);

// The identifier of a building or crossroad: a GUID made from the city's seed and the object's path, so
// that it stays the same when the art changes and players keep their progress across content updates.
std::string StableGuid(uint64_t seed, const std::string& objectPath);

}  // namespace vb::citygen
