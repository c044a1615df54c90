/*
 * Plays the game by turns of looking and tapping. While no intent is pending, Step looks at the
 * screen at intervals: it waits out an advert, else answers the top window, else looks over the
 * HUD and the buildings. Each of these picks one action and hands it to Plan, which stores it with
 * a reaction delay. A later Step checks the target again and either taps it or records the
 * failure. Rest times kept by action name stop the player from repeating itself, and Plan silently
 * refuses an action that is still resting.
 */
#include "Player.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/AdScreen.h"
#include "ui/BoosterPanel.h"
#include "ui/BtnBricksX2.h"
#include "ui/BuildClick.h"
#include "ui/Button.h"
#include "ui/GameUI.h"
#include "ui/Text.h"
#include "ui/UpgradeButton.h"
#include "ui/Window.h"
#include "ui/WndBuildEvent.h"
#include "ui/WndBuildUpgrade.h"
#include "ui/WndCarBuy.h"
#include "ui/wndGameWin.h"

namespace vb {
namespace {

// The three crew upgrade buttons of the HUD, as the player names them.
struct CrewButton {
    const char* name;
    // A pointer to member, so the table holds no widget and works with the HUD of any session.
    Ref<UpgradeButton> GameUI::*button;
};
constexpr CrewButton kCrewButtons[] = {
    {"speed", &GameUI::m_speedBtn},
    {"workers", &GameUI::m_workersBtn},
    {"strength", &GameUI::m_strengthBtn},
};

template <typename T>
SceneObject* ObjectOf(const Ref<T>& ref) {
    T* c = ref.get();
    return c ? &c->Object() : nullptr;
}

std::string TextOf(const Ref<Text>& ref) {
    const Text* t = ref.get();
    return t ? t->GetText() : std::string();
}

bool Shown(const SceneObject* o) {
    return o && o->ActiveInHierarchy();
}

// The check runs when the returned function is called, not here. It holds a bare pointer, so the
// widget must live as long as the intent; Restarted drops the intent for that reason.
std::function<Reach()> ReachOf(const SceneObject* widget) {
    return [widget] { return ReachWidget(widget); };
}

// A number as the HUD shows it: "1200", "1,200", "1.2K", "3M". Nothing for other text.
std::optional<double> ShownNumber(const std::string& text) {
    // Other characters are skipped: "1,200" leaves "1200", and "1.2K" leaves "1.2" with a scale of
    // 1000, so both give 1200.
    std::string digits;
    double scale = 1;
    for (char c : text) {
        if ((c >= '0' && c <= '9') || c == '.')
            digits += c;
        else if (c == 'K' || c == 'k')
            scale = 1e3;
        else if (c == 'M')
            scale = 1e6;
        else if (c == 'B')
            scale = 1e9;
    }
    if (digits.empty()) return std::nullopt;
    // strtod, not from_chars: the browser build's standard library reads no floating point with the latter.
    char* end = nullptr;
    const double value = std::strtod(digits.c_str(), &end);
    // Text with two points, such as "1.2.3", is read only in part and counts as no number.
    if (end != digits.c_str() + digits.size()) return std::nullopt;
    return value * scale;
}

// The buttons a window is closed with, by the names the interface gives them.
constexpr const char* kCloseNames[] = {"close", "ok", "play", "continue", "later", "no_thanks", "get"};

}  // namespace

// The name is read from m_style because the parameter has been moved from by then; m_style must
// stay declared before m_rng. Mixing in the name gives styles with the same seed different random
// sequences, as far as their hashes differ.
Player::Player(PlayerStyle style, uint64_t seed)
    : m_style(std::move(style)), m_rng(seed ^ std::hash<std::string>{}(m_style.name)) {}

double Player::Now() const {
    return World::Current().Time().unscaledTimeDouble();
}

double Player::Minutes() const {
    return m_minutesBefore + Now() / 60.0;
}

// Drops what belongs to the old world: pointers to its objects and times on its clock, since an
// old rest time could block an action far into the new session. Taps, done actions and failures
// stay, as they count for the whole game.
void Player::Restarted(double minutesSoFar) {
    m_minutesBefore = minutesSoFar;
    m_intent.reset();
    m_nextLook = 0;
    m_restUntil.clear();
    m_winX2Tried = false;
    m_lastTapped.clear();
    m_targets.clear();
    m_targetsFound = false;
    m_hud = nullptr;
    m_adScreen = nullptr;
    m_windows.clear();
    m_hudPartsFound = false;
}

void Player::Step() {
    const double now = Now();
    if (m_intent) {
        if (now < m_intent->at) return;
        // Moving out of an optional does not empty it, so the reset is needed to let the next look
        // plan again.
        Intent intent = std::move(*m_intent);
        m_intent.reset();
        // The screen may have changed during the reaction time, so the target is checked anew and
        // the tap goes to where it is now.
        const Reach reach = intent.reach();
        if (reach.ok) {
            m_finger.Tap(reach.at);
            ++m_taps;
            ++m_done[intent.action];
            if (intent.restSeconds > 0) m_restUntil[intent.action] = now + intent.restSeconds;
        } else {
            Fail(intent.action, reach.reason);
        }
        m_nextLook = now + kLookSeconds;
        return;
    }
    if (now < m_nextLook) return;
    m_nextLook = now + kLookSeconds;
    if (!Hud() || AdvertPlaying()) return;  // an advert is watched to its end
    if (Window* window = TopWindow()) {
        HandleWindow(*window);
        return;
    }
    // No window is open, so the next win screen may try its video again.
    m_winX2Tried = false;
    LookAtHud();
}

// Does nothing while the action rests, so a caller with another choice must look at m_intent
// afterwards. At time 100 with a drawn delay of 0.8, the tap falls due at 100.8.
void Player::Plan(std::string action, std::function<Reach()> reach, double restSeconds) {
    if (Resting(action)) return;
    std::uniform_real_distribution<double> react(m_style.reactMinSeconds, m_style.reactMaxSeconds);
    m_intent = Intent{std::move(action), std::move(reach), Now() + react(m_rng), restSeconds};
}

bool Player::Resting(const std::string& action) const {
    const auto it = m_restUntil.find(action);
    return it != m_restUntil.end() && Now() < it->second;
}

// The same action with the same reason raises the count of one entry, which keeps the minute of
// its first failure. The rest set here applies whatever rest the plan asked for.
void Player::Fail(const std::string& action, const std::string& reason) {
    m_restUntil[action] = Now() + kRetrySeconds;
    for (FailedAction& f : m_failures)
        if (f.action == action && f.reason == reason) {
            ++f.count;
            return;
        }
    m_failures.push_back(FailedAction{action, reason, 1, Minutes()});
}

GameUI* Player::Hud() const {
    if (!m_hud) m_hud = World::Current().FindObjectOfType<GameUI>();
    return m_hud;
}

// Needs a HUD, which Step checks before it calls AdvertPlaying. Inactive parts are included
// because the lists are made once, and a window closed now may open later.
void Player::FindHudParts() const {
    if (m_hudPartsFound) return;
    m_hudPartsFound = true;
    const SceneObject& hud = Hud()->Object();
    m_adScreen = hud.GetComponentInChildren<AdScreen>(/*includeInactive=*/true);
    std::vector<Window*> windows;
    hud.GetComponentsInChildren(windows, /*includeInactive=*/true);
    // The booster panel is a strip of the HUD, not a window in the player's way.
    for (Window* w : windows)
        if (!dynamic_cast<BoosterPanel*>(w)) m_windows.emplace_back(w);
}

bool Player::AdvertPlaying() const {
    FindHudParts();
    const AdScreen* screen = m_adScreen.get();
    return screen && Shown(screen->m_card.get());
}

// Searched from the end, so of two open windows the one found later counts as the top one.
Window* Player::TopWindow() const {
    FindHudParts();
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
        if (Window* w = it->get(); w && w->Object().ActiveInHierarchy()) return w;
    return nullptr;
}

// Takes the first offer the style allows and the player can press, else closes the window. An
// upgrade window is tried for the paid button first, a build event for the video first.
void Player::HandleWindow(Window& window) {
    const auto pressable = [](const auto& button) { return ReachWidget(ObjectOf(button)).ok; };
    if (auto* win = dynamic_cast<wndGameWin*>(&window)) {
        if (m_style.rewardedOffers && !m_winX2Tried && Shown(win->m_btnGetX2.get())) {
            // Set before the tap, so the next look at this window collects the plain reward even
            // if the video could not be tapped.
            m_winX2Tried = true;
            Plan("win reward x2 (video)", ReachOf(win->m_btnGetX2.get()));
        } else {
            Plan("collect the win reward", ReachOf(win->m_btnGet.get()));
        }
    } else if (auto* upgrade = dynamic_cast<WndBuildUpgrade*>(&window)) {
        if (m_style.buildingUpgrades && pressable(upgrade->m_btnUpgrade))
            Plan("buy a building upgrade", ReachOf(ObjectOf(upgrade->m_btnUpgrade)));
        else if (m_style.rewardedOffers && pressable(upgrade->m_btnFreeUpgrade))
            Plan("free building upgrade (video)", ReachOf(ObjectOf(upgrade->m_btnFreeUpgrade)),
                 kRetrySeconds);
        else
            CloseOffer(window.Object());
    } else if (auto* event = dynamic_cast<WndBuildEvent*>(&window)) {
        if (m_style.rewardedOffers && pressable(event->m_btnFreeUpgrade))
            Plan("free build event (video)", ReachOf(ObjectOf(event->m_btnFreeUpgrade)), kRetrySeconds);
        else if (m_style.rewardedOffers && pressable(event->m_btnUpgrade))
            Plan("start a build event", ReachOf(ObjectOf(event->m_btnUpgrade)));
        else
            CloseOffer(window.Object());
    } else if (auto* cars = dynamic_cast<WndCarBuy*>(&window)) {
        if (m_style.rewardedOffers && pressable(cars->m_btnFreeCar))
            Plan("free car (video)", ReachOf(ObjectOf(cars->m_btnFreeCar)), kRetrySeconds);
        else
            CloseOffer(window.Object());
    } else {
        CloseWindow(window.Object());
    }
}

// Uses the same key as the tap in BuildingOffers, so the 300 seconds replace the 45 that the tap
// itself set.
void Player::CloseOffer(const SceneObject& window) {
    // An offer the player does not take: the building that made it is left alone for a while.
    if (!m_lastTapped.empty()) m_restUntil["tap " + m_lastTapped] = Now() + kDeclinedRestSeconds;
    CloseWindow(window);
}

void Player::CloseWindow(const SceneObject& window) {
    // A window is closed with its close (or OK, or play) button, or its only button, as a person would.
    std::vector<Button*> buttons;
    window.GetComponentsInChildren(buttons);
    const Button* chosen = nullptr;
    // Names are the outer loop, so "close" wins over "ok" wherever the two buttons stand in the
    // window.
    for (const char* wanted : kCloseNames)
        for (const Button* b : buttons)
            if (!chosen && b->Object().Name() == wanted) chosen = b;
    if (!chosen && buttons.size() == 1) chosen = buttons.front();
    const std::string action = "close " + window.Name();
    if (!chosen) {
        Fail(action, "no close button");
        return;
    }
    // After a failed tap this plan is refused until the retry time is over, and the window stays
    // open meanwhile.
    Plan(action, ReachOf(&chosen->Object()));
}

void Player::LookAtHud() {
    GameUI& hud = *Hud();
    // The order of the checks is the player's priority: street, double bricks, free crew upgrade,
    // paid crew upgrade, buildings. A shown street button ends the look even while its action
    // rests.
    if (SceneObject* road = ObjectOf(hud.m_btnRoad); Shown(road)) {
        Plan("open the next street", ReachOf(road));
        return;
    }
    const BtnBricksX2* x2 = hud.m_btnBrickX2.get();
    if (m_style.rewardedOffers && x2 && Shown(&x2->Object()) && Shown(ObjectOf(x2->m_txtFor5Min))) {
        Plan("x2 bricks (video)", ReachOf(&x2->Object()), kRetrySeconds);
        // Plan may have refused a resting action; then the look goes on to the next choice.
        if (m_intent) return;
    }
    // The game shuts the upgrades that can bring nothing (the city finished, the top level reached).
    if (m_style.rewardedOffers && CrewUpgrade(/*free=*/true)) return;
    if (m_style.crewUpgrades && CrewUpgrade(/*free=*/false)) return;
    BuildingOffers();
}

bool Player::CrewUpgrade(bool free) {
    // Paid: the cheapest price shown on a lit button that offers no video. Free: of the buttons offering
    // a video, the one the crew is weakest in (the lowest level shown).
    const CrewButton* chosen = nullptr;
    double best = 0;
    for (const CrewButton& b : kCrewButtons) {
        const UpgradeButton* button = (Hud()->*b.button).get();
        // The video label tells the two kinds apart: a button showing it is passed over in the
        // paid search, one without it in the free search.
        if (!button || !ReachWidget(&button->Object()).ok || Shown(button->m_freeText.get()) != free)
            continue;
        const std::optional<double> shown =
            ShownNumber(TextOf(free ? button->m_lvlText : button->m_costText));
        // Prices of "1.2K", "900" and "2K" choose the second button. On a tie the earlier one
        // stays, and a button with unreadable text is left out.
        if (shown && (!chosen || *shown < best)) {
            chosen = &b;
            best = *shown;
        }
    }
    if (!chosen) return false;
    const SceneObject* target = &(Hud()->*chosen->button)->Object();
    if (free)
        Plan(std::string("free ") + chosen->name + " upgrade (video)", ReachOf(target), kRetrySeconds);
    else
        Plan(std::string("upgrade ") + chosen->name, ReachOf(target));
    // False when the chosen upgrade is resting: no second-best button is tried, and the caller
    // moves on.
    return m_intent.has_value();
}

const std::vector<BuildClick*>& Player::TapTargets() {
    if (!m_targetsFound) {
        // Inactive objects are included because the search runs once per session; whether a sign
        // is shown is tested at each look.
        m_targets = World::Current().FindObjectsOfType<BuildClick>(/*includeInactive=*/true);
        m_targetsFound = true;
    }
    return m_targets;
}

bool Player::BuildingOffers() {
    for (BuildClick* click : TapTargets()) {
        const SceneObject* sign = click->m_buySign.get();
        const SceneObject* carSign = click->m_buyCarSign.get();
        const bool upgrade = m_style.buildingUpgrades && sign && sign->ActiveInHierarchy();
        const bool other = m_style.rewardedOffers && carSign && carSign->ActiveInHierarchy();
        if (!upgrade && !other) continue;
        SceneObject* target = &click->Object();
        const std::string action = "tap " + target->Name();
        if (Resting(action)) continue;
        const Reach reach = ReachInWorld(target);
        if (reach.ok) {
            // The position is worked out again at tap time, as the camera may have moved since.
            Plan(
                action, [target] { return ReachInWorld(target); }, kBuildingRestSeconds);
            // Kept for CloseOffer, which must know whose offer is being declined. The resting
            // check above ensures that Plan accepted this tap.
            m_lastTapped = target->Name();
            return true;
        }
        // An upgrade offered off screen: the HUD's button takes the camera there.
        if (SceneObject* next = ObjectOf(Hud()->m_btnNextUb); upgrade && Shown(next)) {
            Plan("show the next upgradable building", ReachOf(next), 10);
            // If the camera button is resting, the loop goes on, since a later building may be
            // within reach.
            if (m_intent) return true;
        }
    }
    return false;
}

}  // namespace vb
