#include "WindowedRunner.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "GameSession.h"
#include "HeadlessRunner.h"
#include "RunReport.h"
#include "assets/AssetStore.h"
#include "audio/AudioBackend.h"
#include "audio/AudioSystem.h"
#include "browser/Browser.h"
#include "game/Game.h"  // DisplayRequests
#include "gfx/AppLifecycle.h"
#include "gfx/Renderer.h"
#include "gfx/Screenshot.h"
#include "gfx/SdlInput.h"
#include "host/Host.h"
#include "input/Input.h"
#include "log/Log.h"
#include "player/Player.h"
#include "prefs/PrefStore.h"
#include "prefs/SavePacing.h"
#include "render/Screen.h"

namespace vb {
namespace {

using WallClock = std::chrono::steady_clock;

double SecondsSince(WallClock::time_point t) {
    return std::chrono::duration<double>(WallClock::now() - t).count();
}

// The frame rate the game asked for, or the default one.
double FrameSeconds(World& world) {
    const DisplayRequests* display = world.FindService<DisplayRequests>();
    return display && display->targetFrameRate > 0 ? 1.0 / display->targetFrameRate
                                                   : WindowedRunner::kFrameSeconds;
}

// A desktop without a reachable Wayland compositor (no socket named, no runtime folder) skips SDL's
// Wayland probe, which would only complain about the missing folder on the player's terminal. A driver
// chosen by SDL_VIDEODRIVER is left as it is.
void SkipUnreachableWayland() {
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (set("SDL_VIDEODRIVER") || set("WAYLAND_DISPLAY") || set("XDG_RUNTIME_DIR")) return;
    // Every driver this SDL has but that one, in its own order (a browser's build has its own driver).
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name == "wayland") continue;
        drivers += (drivers.empty() ? "" : ",") + name;
    }
    if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// The frame loop of one windowed run.
class WindowLoop {
public:
    WindowLoop(GfxWindow& window, World& world, Renderer& renderer, Player* player)
        : m_window(window),
          m_player(player),
          m_world(world),
          m_renderer(renderer),
          m_input(Input::Get()),
          m_render(renderer, window.DrawableSize()) {
        Resized();
    }

    // Plays until the window is closed, or until `seconds` of game time when given (the browser plays
    // for the life of the page and never returns).
    void Play(std::optional<double> seconds, WallClock::time_point started) {
        m_last = WallClock::now();
        RunFrameLoop({.frame = [this, seconds, started] { return Step(seconds, started); },
                      .frameSeconds = [this] { return FrameSeconds(m_world); },
                      .pageHidden = [this] { Hidden(); }});
    }

    long long Frames() const { return m_frames; }

    // Simulates `seconds` undrawn, then draws `frames` and returns the last one.
    Texture Picture(double seconds, int frames) {
        m_render.SetEnabled(false);
        const auto steps = static_cast<long long>(seconds / WindowedRunner::kFrameSeconds + 0.5);
        {
            // The simulated minutes run faster than real time: the save commits by wall time meanwhile.
            SavePacing pacing(PrefStore::Instance());
            for (long long i = 0; i < steps && !m_quit; ++i) {
                if (i % 60 == 0) Events();
                m_world.Frame(static_cast<float>(WindowedRunner::kFrameSeconds));
                if (m_player) m_player->Step();
                pacing.Tick();
            }
        }
        m_render.SetEnabled(true);
        for (int i = 0; i < frames; ++i) {
            Events();
            if (i + 1 == frames) m_render.RequestCapture();
            m_world.Frame(static_cast<float>(WindowedRunner::kFrameSeconds));
            m_window.Swap();
        }
        return m_render.Capture();
    }

    // The player leaves: the listeners hear that the app quits (the game saves the purse and records
    // the moment, as when it loses focus).
    void Leave() { m_world.Service<AppLifecycleHub>().NotifyQuit(); }

private:
    // One frame of play; false when the game should stop.
    bool Step(std::optional<double> seconds, WallClock::time_point started) {
        if (m_quit || (seconds && m_world.Time().unscaledTimeDouble() >= *seconds)) return false;
        Events();
        if (m_quit) return false;
        if (!m_visible) {
            SDL_WaitEventTimeout(nullptr, WindowedRunner::kHiddenWaitMilliseconds);
            m_last = WallClock::now();
            return true;
        }
        const double dt = std::min(SecondsSince(m_last), WindowedRunner::kMaxFrameSeconds);
        m_last = WallClock::now();
        m_world.Frame(static_cast<float>(m_frames == 0 ? FrameSeconds(m_world) : dt));
        if (m_player) m_player->Step();
        m_window.Swap();
        if (m_frames == 0)
            LogInfo("app", "first frame {:.0f} ms after start", SecondsSince(started) * 1000.0);
        ++m_frames;
        return true;
    }

    // The page went out of sight: a phone may end it without another frame, so the game hears it has
    // lost focus and the save is written now.
    void Hidden() {
        Focus(false);
        PrefStore::Instance().Save(PrefStore::When::Now);
    }

    void Events() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (m_feed.Handle(e)) continue;
            switch (e.type) {
                case SDL_QUIT:
                    m_quit = true;
                    break;
                case SDL_WINDOWEVENT:
                    WindowEvent(e.window.event);
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                    Focus(false);
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                case SDL_RENDER_DEVICE_RESET:
                    if (e.type == SDL_RENDER_DEVICE_RESET) RecoverContext();
                    Focus(true);
                    break;
                default:
                    break;
            }
        }
    }

    void WindowEvent(Uint8 event) {
        switch (event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                Focus(false);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                Focus(true);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                m_visible = false;
                Focus(false);
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                m_visible = true;
                Resized();
                // A page shown again may get no separate focus event.
                if (SDL_GetWindowFlags(m_window.Sdl()) & SDL_WINDOW_INPUT_FOCUS) Focus(true);
                break;
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                Resized();
                break;
            default:
                break;
        }
    }

    void Focus(bool focused) {
        AppLifecycleHub& hub = m_world.Service<AppLifecycleHub>();
        if (hub.Focused() == focused) return;
        if (!focused) m_feed.CancelAll();
        hub.NotifyFocus(focused);
        // What the game wrote when it lost focus (the purse, the moment) is on disk before the app may be
        // killed in the background.
        if (!focused) PrefStore::Instance().Save(PrefStore::When::Now);
    }

    void Resized() {
        const Vec2 pixels = m_window.DrawableSize();
        Screen::Get().SetSize(static_cast<int>(pixels.x), static_cast<int>(pixels.y));
        m_render.SetSize(pixels);
        m_feed.SetSizes(m_window.WindowSize(), pixels);
    }

    void RecoverContext() {
        std::string error;
        m_renderer.ContextLost();
        if (!m_window.RecreateContext(error) || !m_renderer.Rebuild(error)) {
            LogError("app", "the graphics context was lost and cannot be made again: {}", error);
            m_quit = true;
        }
    }

    GfxWindow& m_window;
    Player* m_player;  // plays the game when asked (--bot, --player)
    World& m_world;
    Renderer& m_renderer;
    Input& m_input;
    SdlInput m_feed{m_input};
    RenderSystem m_render;
    bool m_visible = true;
    bool m_quit = false;
    long long m_frames = 0;
    WallClock::time_point m_last;
};

}  // namespace

int WindowedRunner::Run() {
    const auto started = WallClock::now();
    SkipUnreachableWayland();
    const bool screenshot = !m_window.screenshotFile.empty();
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    std::string error;
    std::unique_ptr<GfxWindow> window = GfxWindow::Open(m_window.window, error);
    // Without a display SDL falls back to drawing where nobody sees it: fine for a picture, not for play.
    if (window && window->Offscreen() && !(driver && *driver) && !screenshot) {
        error = "no display";
        window.reset();
    }
    if (!window) {
        if (screenshot)
            fmt::print(stderr, "voxburg: cannot draw {}: {}\n", m_window.screenshotFile, error);
        else
            fmt::print(stderr, "voxburg: cannot open a window: {}; run with --headless to play without one\n",
                       error);
        return kExitNoWindow;
    }

    // The whole run lives on the heap: the browser's frame loop outlives this call's stack.
    struct Run {
        explicit Run(const RunOptions& o) : options(o), session(options) {}
        RunOptions options;
        GameSession session;
        Renderer renderer;
        std::optional<Player> player;  // plays the game when asked (--bot, --player)
        std::unique_ptr<WindowLoop> loop;
    };
    auto run = std::make_unique<Run>(m_options);
    GameSession& session = run->session;
    if (!session.Start())
        return session.Refused() ? HeadlessRunner::kExitSaveInUse : HeadlessRunner::kExitSceneFailed;
    PrepareSaveStorage();
    World& world = session.GetWorld();
    if (!run->renderer.Init(&world.Service<AssetStore>(), error, session.SaveFolder())) {
        fmt::print(stderr, "voxburg: cannot draw: {}\n", error);
        return kExitNoWindow;
    }
    // Sound picks OpenAL Soft, or the silent backend with one log line (VOXBURG_AUDIO may choose).
    world.Service<AudioSystem>().Backend();
    // A player in front of a window opens web addresses in the desktop's browser (or a new tab).
    world.Service<Browser>().SetBackend(MakeLinkOpener());

    if (const PlayerStyle* style = FindPlayerStyle(m_options.player))
        run->player.emplace(*style, m_options.seed);
    run->loop =
        std::make_unique<WindowLoop>(*window, world, run->renderer, run->player ? &*run->player : nullptr);
    WindowLoop& loop = *run->loop;
    SetReportSource([&world, &loop, started] {
        return RunReportJson({.simulatedSeconds = world.Time().unscaledTimeDouble(),
                              .frames = loop.Frames(),
                              .wallSeconds = SecondsSince(started)});
    });
    int code = 0;
    if (screenshot) {
        const Texture picture =
            loop.Picture(m_options.simulateSeconds.value_or(0), m_window.screenshotFrames);
        if (!WritePng(picture, m_window.screenshotFile, error)) {
            fmt::print(stderr, "voxburg: {}\n", error);
            code = kExitScreenshotFailed;
        } else {
            fmt::print("voxburg: {}x{} picture after {:.1f} s written to {}\n", picture.Width(),
                       picture.Height(), world.Time().unscaledTime(), m_window.screenshotFile);
        }
        const RunTotals totals{world.Time().unscaledTimeDouble(),
                               static_cast<long long>(world.Time().frameCount()), SecondsSince(started)};
        fmt::print("{}\n", m_options.jsonReport ? RunReportJson(totals) : RunReportText());
        std::fflush(stdout);
    } else {
        loop.Play(m_options.simulateSeconds, started);
    }
    loop.Leave();
    if (!session.Finish() && code == 0) code = HeadlessRunner::kExitNotSaved;
    run.reset();  // before the window that its drawing needs
    return code;
}

}  // namespace vb
