#pragma once
// A headless player that plays through the interface only. Every half second of game time it looks at
// the screen (the open window, the HUD buttons, the markers over buildings), picks what its style wants
// to do, waits a person's reaction time, then looks again whether the tap would land and taps through
// the game's input. What it could not do is kept with the reason: a hidden, unavailable or covered
// button, a building off screen. It never skips an advert: while one plays it only waits.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "PlayerStyle.h"
#include "Reach.h"
#include "scene/Ref.h"

namespace vb {

class AdScreen;
class BuildClick;
class GameUI;
class SceneObject;
class Window;

struct FailedAction {
    std::string action;
    std::string reason;
    int count = 0;
    double firstMinute = 0;  // simulated minutes since the player started
};

class Player {
public:
    static constexpr double kLookSeconds = 0.5;          // how often the player looks at the screen
    static constexpr double kRetrySeconds = 60.0;        // an action that failed is not tried again sooner
    static constexpr double kBuildingRestSeconds = 45;   // a building tapped is left alone this long
    static constexpr double kDeclinedRestSeconds = 300;  // and this long when its offer was declined

    Player(PlayerStyle style, uint64_t seed);

    // After every frame of the running game.
    void Step();
    // The game restarts (a new session): what the player saw before is gone; its clock goes on.
    void Restarted(double minutesSoFar);

    const PlayerStyle& Style() const { return m_style; }
    const std::vector<FailedAction>& Failures() const { return m_failures; }
    int Taps() const { return m_taps; }
    // Actions tapped, by name (e.g. "open street"), for tests and the report.
    const std::map<std::string, int>& Done() const { return m_done; }
    // The action the player has decided on and will tap once its reaction time is over, if any.
    std::optional<std::string> Planned() const {
        return m_intent ? std::optional<std::string>(m_intent->action) : std::nullopt;
    }

private:
    struct Intent {
        std::string action;
        std::function<Reach()> reach;
        double at = 0;
        double restSeconds = 0;  // the same action waits this long afterwards, done or not
    };

    double Now() const;
    double Minutes() const;
    void Plan(std::string action, std::function<Reach()> reach, double restSeconds = 0);
    bool Resting(const std::string& action) const;
    void Fail(const std::string& action, const std::string& reason);

    // The HUD; its references name the widgets the player looks for, wherever the layout puts them.
    GameUI* Hud() const;
    void FindHudParts() const;

    bool AdvertPlaying() const;
    Window* TopWindow() const;
    void HandleWindow(Window& window);
    void CloseOffer(const SceneObject& window);
    void CloseWindow(const SceneObject& window);
    void LookAtHud();
    bool CrewUpgrade(bool free);
    bool BuildingOffers();
    const std::vector<BuildClick*>& TapTargets();

    PlayerStyle m_style;
    std::mt19937_64 m_rng;
    Finger m_finger;
    std::optional<Intent> m_intent;
    double m_nextLook = 0;
    double m_minutesBefore = 0;  // minutes played in earlier sessions
    std::map<std::string, double> m_restUntil;
    bool m_winX2Tried = false;
    std::string m_lastTapped;         // the building tapped last
    mutable GameUI* m_hud = nullptr;  // found once per session
    // The HUD's advert screen and windows, found once per session: the HUD makes no new ones while it
    // plays, and a look every half second need not walk every widget of it.
    mutable Ref<AdScreen> m_adScreen;
    mutable std::vector<Ref<Window>> m_windows;
    mutable bool m_hudPartsFound = false;
    std::vector<BuildClick*> m_targets;
    bool m_targetsFound = false;
    std::vector<FailedAction> m_failures;
    std::map<std::string, int> m_done;
    int m_taps = 0;
};

}  // namespace vb
