#pragma once
// A window with an OpenGL ES 3.0 context for the drawing tests. The tests draw where nobody sees it
// (SDL's offscreen driver, unless SDL_VIDEODRIVER says otherwise, e.g. x11 under xvfb-run) and skip
// with the reason when no context can be made at all.
//
// The window is opened once and kept for the life of the test program: closing it unloads the GL
// driver, and the leak checker could then no longer tell the driver's own lasting allocations (see
// LeakSuppressions.cpp) from ours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "assets/AssetStore.h"
#include "gfx/GfxWindow.h"
#include "gfx/Renderer.h"
#include "render/Screen.h"
#include "scene/World.h"

namespace vb {

inline constexpr float kFrame = 1.0f / 60;  // seconds

class GfxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (Window() || !Error().empty()) return;
        setenv("SDL_VIDEODRIVER", "offscreen", /*overwrite=*/0);
        // The renderer's own threads can crash the leak checker at exit (see scripts/test.sh).
        setenv("MESA_SHADER_CACHE_DISABLE", "true", /*overwrite=*/0);
        setenv("LP_NUM_THREADS", "0", /*overwrite=*/0);
        WindowOptions options;
        options.vsync = false;
        options.title = "gfx tests";
        Window() = GfxWindow::Open(options, Error()).release();
        if (!Window() && Error().empty()) Error() = "unknown error";
    }

    void SetUp() override {
        if (!Window()) GTEST_SKIP() << "no GL ES 3.0 context to draw with (" << Error() << ")";
        size = Window()->DrawableSize();
        Screen::Get().SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        std::string error;
        ASSERT_TRUE(renderer.Init(&world.Service<AssetStore>(), error)) << error;
    }

    // One frame of the world, drawn.
    void Step() {
        world.Frame(kFrame);
        renderer.Render(size);
    }
    // The same, read back.
    Texture Draw() {
        Step();
        return Renderer::ReadPixels(size);
    }

    static GfxWindow*& Window() {
        static GfxWindow* window = nullptr;
        return window;
    }
    static std::string& Error() {
        static std::string error;
        return error;
    }

    World world;
    Renderer renderer;  // after the world: it goes first
    Vec2 size{0};
};

}  // namespace vb
