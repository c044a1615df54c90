#include <exception>
#include <vector>

#include "HeadlessRunner.h"
#include "WindowedRunner.h"
#include "log/Log.h"

int main(int argc, char** argv) {
    vb::WindowRunOptions window;
    std::vector<char*> args;
    if (auto exitCode = vb::TakeWindowOptions(argc, argv, window, args)) return *exitCode;
    vb::RunOptions options;
    if (auto exitCode = vb::ParseCommandLine(static_cast<int>(args.size()), args.data(), options))
        return *exitCode;
    try {
        // Without a display the windowed runner declines and the game runs headless.
        if (!options.headless)
            if (auto exitCode = vb::WindowedRunner(options, std::move(window)).Run()) return *exitCode;
        return vb::HeadlessRunner(std::move(options)).Run();
    } catch (const std::exception& e) {
        vb::LogError("app", "stopped by an unexpected error: {}", e.what());
        return 70;
    }
}
