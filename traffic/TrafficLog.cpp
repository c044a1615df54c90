/*
 * Both functions write the text twice and differ only in log severity.
 */
#include "traffic/TrafficLog.h"

#include "log/Log.h"
#include "services/OutTo.h"

namespace vb {

void TrafficError(const std::string& text) {
    // Passed as an argument, so braces in the text are not parsed as placeholders.
    LogError("traffic", "{}", text);
    OutTo::Out(text);
}

void TrafficWarning(const std::string& text) {
    LogWarning("traffic", "{}", text);
    OutTo::Out(text);
}

}  // namespace vb
