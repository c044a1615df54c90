/*
 * Takes the window options from the command line first, hands the remaining arguments to the run
 * options, then plays headless or in a window and returns that run's exit code.
 */
#include <exception>
#include <vector>

#include "HeadlessRunner.h"
#include "WindowedRunner.h"
#include "log/Log.h"

int main(int argc, char** argv) {
    vb::WindowRunOptions window;
    std::vector<char*> args;
    // A returned code ends the program before any runner is made.
    if (auto exitCode = vb::TakeWindowOptions(argc, argv, window, args)) return *exitCode;
    vb::RunOptions options;
    if (auto exitCode = vb::ParseCommandLine(static_cast<int>(args.size()), args.data(), options))
        return *exitCode;
    try {
        if (!options.headless) return vb::WindowedRunner(std::move(options), std::move(window)).Run();
        return vb::HeadlessRunner(std::move(options)).Run();
    } catch (const std::exception& e) {
        vb::LogError("app", "stopped by an unexpected error: {}", e.what());
        return 70;
    }
}
