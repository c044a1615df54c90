#pragma once
// Problems of the street network go to the engine log and to the on-screen debug console.
#include <string>

namespace vb {

void TrafficError(const std::string& text);
void TrafficWarning(const std::string& text);

}  // namespace vb
