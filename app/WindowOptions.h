#pragma once
// The command line of the windowed game: the window and the screenshot mode.
#include <optional>
#include <string>
#include <vector>

#include "gfx/GfxWindow.h"

namespace vb {

struct WindowRunOptions {
    WindowOptions window;
    std::string screenshotFile;  // empty: play in the window
    int screenshotFrames = 1;    // frames drawn before the picture is taken
};

// The window's options for --help, printed after the game's own.
std::string WindowOptionsHelp();

// Takes the window's options (--window WxH, --fullscreen, --screenshot FILE, --frames N) out of the
// command line and leaves the rest in `rest` for the game's own parser. Returns an exit code when the
// program should stop at once (a bad value).
std::optional<int> TakeWindowOptions(int argc, char** argv, WindowRunOptions& options,
                                     std::vector<char*>& rest);

}  // namespace vb
