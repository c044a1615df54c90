#pragma once
// The shipped city running as the windowed game runs it: an SDL window with its GL ES context, the game
// session (save, registered components, baked meshes, the scene with its interface) and the renderer
// drawing at the render step of every frame. Split in steps so the start-up can be timed piece by piece.
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "gfx/GfxWindow.h"
#include "gfx/Renderer.h"

namespace vb {

class CityGame {
public:
    static constexpr float kFrameSeconds = 1.0f / 60;  // the game's frame

    CityGame() = default;
    ~CityGame();
    CityGame(const CityGame&) = delete;
    CityGame& operator=(const CityGame&) = delete;

    // A window of `width` x `height` points (the offscreen driver unless SDL_VIDEODRIVER is set).
    bool OpenWindow(int width, int height, std::string& error);
    // Opens the save in `saveFolder` and loads the city scene, silent (no sound device is looked for).
    bool StartGame(const std::filesystem::path& saveFolder, std::string& error);
    // The renderer in the window's context, drawing the game's frames at the drawable size.
    bool StartRenderer(std::string& error);

    // One frame of the game, drawn and finished by the GPU; `capture` also reads it back.
    void Frame(bool capture = false);
    void Swap() { m_window->Swap(); }

    World& GetWorld() { return m_session->GetWorld(); }
    const Renderer& GetRenderer() const { return *m_renderer; }
    const Texture& Capture() const { return m_render->Capture(); }
    Vec2 Size() const { return m_size; }

private:
    RunOptions m_options;
    Vec2 m_size{0};
    // Destroyed bottom up: the drawing before the renderer, the renderer before the game, the context last.
    std::unique_ptr<GfxWindow> m_window;
    std::unique_ptr<GameSession> m_session;
    std::unique_ptr<Renderer> m_renderer;
    std::unique_ptr<RenderSystem> m_render;
};

// Moves the camera rig over the middle of the streets and buildings and backs the camera off until
// every corner of their box is in view; the rig no longer glides back to the current building. The far
// and near planes move so the whole city stands clear of the fog. The camera distance in scene units.
float ViewWholeCity(World& world);

}  // namespace vb
