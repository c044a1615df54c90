/*
 * Opens an SDL window with an OpenGL ES 3.0 context and owns both until it is destroyed. Open
 * starts the video subsystem, sets the context attributes, makes the window and leaves the rest to
 * CreateContext, which RecreateContext uses again for the same window. Each step records what it
 * acquired in the object, so a failure at any point just returns and the destructor undoes what
 * was done.
 */
#include "gfx/GfxWindow.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <cstdio>

#include "log/Log.h"

namespace vb {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
constexpr int kDepthBits = 24;

// Needs a current context. An empty result later parses as version 0.0 and so is refused.
std::string GlString(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

GlesVersion ParseGlesVersion(const std::string& text) {
    GlesVersion v;
    // Both numbers must be read, or the whole version is dropped: "OpenGL ES 3.2 Mesa" gives 3.2,
    // while a desktop string such as "4.6.0" gives 0.0.
    if (std::sscanf(text.c_str(), "OpenGL ES %d.%d", &v.major, &v.minor) != 2) return {};
    return v;
}

std::unique_ptr<GfxWindow> GfxWindow::Open(const WindowOptions& options, std::string& error) {
    // Touch screens also send made-up mouse events and the other way round; the game reads each once.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<GfxWindow> w(new GfxWindow());
    // Set only after the subsystem has started, so that the destructor stops it exactly once, also
    // on the early returns below.
    w->m_videoStarted = true;
    w->m_vsyncWanted = options.vsync;
    w->m_driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";

    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, kDepthBits);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int width = options.width > 0 ? options.width : kDefaultWindowWidth;
    const int height = options.height > 0 ? options.height : kDefaultWindowHeight;
    w->m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width, height, flags);
    if (!w->m_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    if (!w->CreateContext(error)) return nullptr;
    // The game keeps the screen awake while it runs, as a phone game does.
    SDL_DisableScreenSaver();
    LogInfo("gfx", "window {}x{} on {}, {} ({}), vsync {}", width, height, w->m_driver, w->m_glVersion,
            w->m_glRenderer, w->m_vsync ? "on" : "off");
    return w;
}

bool GfxWindow::CreateContext(std::string& error) {
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
        return false;
    }
    // The strings below can be read only from the current context.
    SDL_GL_MakeCurrent(m_window, m_context);
    m_glVersion = GlString(GL_VERSION);
    m_glRenderer = GlString(GL_RENDERER);
    if (ParseGlesVersion(m_glVersion).major < 3) {
        error = "OpenGL ES 3.0 is not available (the driver offers \"" + m_glVersion + "\")";
        return false;
    }
    // Without vsync (a virtual display refuses it) the frame loop's own cap keeps 60 frames per second.
    m_vsync = m_vsyncWanted && SDL_GL_SetSwapInterval(1) == 0;
    // Turned off explicitly, as a driver may start with vsync on.
    if (!m_vsyncWanted) SDL_GL_SetSwapInterval(0);
    return true;
}

GfxWindow::~GfxWindow() {
    // The reverse of the order of creation: the context goes before its window, and the subsystem
    // last.
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_videoStarted) {
        SDL_EnableScreenSaver();
        SDL_QuitSubSystem(kSubsystems);
    }
}

Vec2 GfxWindow::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    // A size of zero becomes 1, so a caller can divide by it, for an aspect ratio for instance.
    return {static_cast<float>(w < 1 ? 1 : w), static_cast<float>(h < 1 ? 1 : h)};
}

Vec2 GfxWindow::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return {static_cast<float>(w < 1 ? 1 : w), static_cast<float>(h < 1 ? 1 : h)};
}

void GfxWindow::SetWindowSize(int width, int height) {
    SDL_SetWindowSize(m_window, width, height);
}

void GfxWindow::Swap() {
    SDL_GL_SwapWindow(m_window);
}

bool GfxWindow::RecreateContext(std::string& error) {
    if (m_context) SDL_GL_DeleteContext(m_context);
    // Cleared first, so that the destructor does not delete the old context again if the new one
    // cannot be made. CreateContext also applies the wanted vsync anew and refreshes the version
    // strings.
    m_context = nullptr;
    return CreateContext(error);
}

}  // namespace vb
