#pragma once
// The game in a window: SDL2 window and OpenGL ES 3.0 context, touch and mouse input, sound, 60 frames
// per second, and the app's lifecycle (focus, minimising, quitting) passed to the game.
//
// Focus lost (also minimised or hidden): the listeners of AppLifecycleHub hear it, every touch is
// canceled and the save is written; while hidden no frame is run or drawn. Quit (the window closed,
// SIGINT or SIGTERM): the listeners hear it, then the trusted time is recorded and the save written.
//
// With a screenshot file it draws the asked frames (after simulating --simulate seconds undrawn) and
// writes the last one as PNG, then the run's report; this works on a virtual display and with SDL's
// offscreen driver. A player asked for (--bot, --player) plays in both modes.
#include <optional>

#include "RunOptions.h"
#include "WindowOptions.h"

namespace vb {

class WindowedRunner {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;  // the frame rate the game asks for
    static constexpr double kMaxFrameSeconds = 0.1;      // a longer stall is not played back at once
    static constexpr int kHiddenWaitMilliseconds = 100;  // how long a hidden window sleeps between events

    static constexpr int kExitNoWindow = 4;  // no display to play on or draw a picture with
    static constexpr int kExitScreenshotFailed = 5;

    WindowedRunner(RunOptions options, WindowRunOptions window)
        : m_options(std::move(options)), m_window(std::move(window)) {}

    // An exit code. Without a display it says so and ends: a game nobody can see is asked for with
    // --headless.
    int Run();

private:
    RunOptions m_options;
    WindowRunOptions m_window;
};

}  // namespace vb
