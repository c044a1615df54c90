#include <exception>

#include "HeadlessRunner.h"
#include "log/Log.h"

int main(int argc, char** argv) {
    vb::RunOptions options;
    if (auto exitCode = vb::ParseCommandLine(argc, argv, options)) return *exitCode;
    if (!options.headless) vb::LogInfo("app", "no window yet: running headless");
    try {
        return vb::HeadlessRunner(std::move(options)).Run();
    } catch (const std::exception& e) {
        vb::LogError("app", "stopped by an unexpected error: {}", e.what());
        return 70;
    }
}
