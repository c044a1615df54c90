#pragma once
// The game's window and its OpenGL ES 3.0 context, through SDL2. A portrait window by default; the
// drawable size (pixels, which a high-DPI screen makes larger than the window's points) is what the
// renderer, the cameras and the canvases use.
#include <memory>
#include <string>

#include "math/Math.h"

struct SDL_Window;

namespace vb {

inline constexpr int kDefaultWindowWidth = 540;  // points: half a 1080 x 1920 phone, fits a desktop screen
inline constexpr int kDefaultWindowHeight = 960;

struct WindowOptions {
    int width = kDefaultWindowWidth;
    int height = kDefaultWindowHeight;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Voxburg";
};

class GfxWindow {
public:
    // Opens the video subsystem, the window and the context. Null, with `error` saying why, when there is
    // no display at all, no OpenGL ES 3.0, or the window cannot be made.
    static std::unique_ptr<GfxWindow> Open(const WindowOptions& options, std::string& error);
    ~GfxWindow();
    GfxWindow(const GfxWindow&) = delete;
    GfxWindow& operator=(const GfxWindow&) = delete;

    SDL_Window* Sdl() const { return m_window; }
    // Pixels of the framebuffer, at least 1 x 1; re-read it after every resize.
    Vec2 DrawableSize() const;
    // Points of the window, the unit of mouse events.
    Vec2 WindowSize() const;
    void SetWindowSize(int width, int height);

    // SDL's video driver ("x11", "wayland", "offscreen", ...).
    const std::string& VideoDriver() const { return m_driver; }
    // True when SDL found no display and fell back to drawing where nobody sees it.
    bool Offscreen() const { return m_driver == "offscreen"; }
    const std::string& GlVersion() const { return m_glVersion; }
    const std::string& GlRenderer() const { return m_glRenderer; }
    bool Vsync() const { return m_vsync; }

    void Swap();
    // Drops the context and makes a new one, as a phone does with a paused app: every GL object of the
    // old context is gone and must be rebuilt.
    bool RecreateContext(std::string& error);

private:
    GfxWindow() = default;
    bool CreateContext(std::string& error);

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_videoStarted = false;
    bool m_vsyncWanted = true;
    bool m_vsync = false;
    std::string m_driver;
    std::string m_glVersion;
    std::string m_glRenderer;
};

// Major and minor version of an OpenGL ES version string ("OpenGL ES 3.2 Mesa 22.3.6"); 0.0 when it is
// not an OpenGL ES string.
struct GlesVersion {
    int major = 0;
    int minor = 0;
};
GlesVersion ParseGlesVersion(const std::string& text);

}  // namespace vb
