#include "Player.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/BoosterPanel.h"
#include "ui/BuildClick.h"
#include "ui/Button.h"
#include "ui/GameUI.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "ui/Window.h"

namespace vb {
namespace {

// The three crew upgrade buttons of the HUD, as the player names them.
struct CrewButton {
    const char* name;
    const char* path;
};
constexpr CrewButton kCrewButtons[] = {
    {"speed", "canvas/bottom/speed"},
    {"workers", "canvas/bottom/workers"},
    {"strength", "canvas/bottom/strength"},
};

// A number as the HUD shows it: "1200", "1,200", "1.2K", "3M". Nothing for other text.
std::optional<double> ShownNumber(const std::string& text) {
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
    double value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value * scale;
}

// The buttons a window is closed with, by the names the interface gives them.
constexpr const char* kCloseNames[] = {"close", "ok", "continue", "later", "no_thanks", "get"};

}  // namespace

Player::Player(PlayerStyle style, uint64_t seed)
    : m_style(std::move(style)), m_rng(seed ^ std::hash<std::string>{}(m_style.name)) {}

double Player::Now() const {
    return World::Current().Time().unscaledTimeDouble();
}

double Player::Minutes() const {
    return m_minutesBefore + Now() / 60.0;
}

void Player::Restarted(double minutesSoFar) {
    m_minutesBefore = minutesSoFar;
    m_intent.reset();
    m_nextLook = 0;
    m_restUntil.clear();
    m_winX2Tried = false;
    m_lastTapped.clear();
    m_lastProgress = 0;
    m_barSeen = -1;
    m_titleSeen.clear();
    m_targets.clear();
    m_targetsFound = false;
    m_hud = nullptr;
}

void Player::Step() {
    const double now = Now();
    if (m_intent) {
        if (now < m_intent->at) return;
        Intent intent = std::move(*m_intent);
        m_intent.reset();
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
    m_winX2Tried = false;
    WatchProgress();
    LookAtHud();
}

void Player::WatchProgress() {
    // The building's progress bar and its number, as a person glances at them.
    const SceneObject* bar = Widget("canvas/top/progress/fill");
    const SceneObject* level = Widget("canvas/top/level");
    const Image* fill = bar ? bar->GetComponent<Image>() : nullptr;
    const Text* number = level ? level->GetComponent<Text>() : nullptr;
    const float seen = fill ? fill->FillAmount() : 0.0f;
    const std::string title = number ? number->GetText() : std::string();
    if (seen != m_barSeen || title != m_titleSeen) m_lastProgress = Now();
    m_barSeen = seen;
    m_titleSeen = title;
}

bool Player::CrewAtWork() const {
    return Now() - m_lastProgress < kIdleCrewSeconds;
}

void Player::Plan(std::string action, std::function<Reach()> reach, double restSeconds) {
    if (Resting(action)) return;
    std::uniform_real_distribution<double> react(m_style.reactMinSeconds, m_style.reactMaxSeconds);
    m_intent = Intent{std::move(action), std::move(reach), Now() + react(m_rng), restSeconds};
}

bool Player::Resting(const std::string& action) const {
    const auto it = m_restUntil.find(action);
    return it != m_restUntil.end() && Now() < it->second;
}

void Player::Fail(const std::string& action, const std::string& reason) {
    m_restUntil[action] = Now() + kRetrySeconds;
    for (FailedAction& f : m_failures)
        if (f.action == action && f.reason == reason) {
            ++f.count;
            return;
        }
    m_failures.push_back(FailedAction{action, reason, 1, Minutes()});
}

SceneObject* Player::Hud() const {
    if (!m_hud)
        if (const GameUI* hud = World::Current().FindObjectOfType<GameUI>()) m_hud = &hud->Object();
    return m_hud;
}

SceneObject* Player::Widget(const std::string& path) const {
    SceneObject* hud = Hud();
    return hud ? hud->FindChild(path) : nullptr;
}

std::function<Reach()> Player::WidgetReach(std::string path) const {
    return [this, path = std::move(path)] { return ReachWidget(Widget(path)); };
}

bool Player::Shown(const std::string& path) const {
    const SceneObject* w = Widget(path);
    return w && w->ActiveInHierarchy();
}

bool Player::AdvertPlaying() const {
    return Shown("canvas/advert/card");
}

Window* Player::TopWindow() const {
    std::vector<Window*> windows;
    Hud()->GetComponentsInChildren(windows);
    // The booster panel is a strip of the HUD, not a window in the player's way.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (!dynamic_cast<BoosterPanel*>(*it) && (*it)->Object().ActiveInHierarchy()) return *it;
    return nullptr;
}

void Player::HandleWindow(Window& window) {
    SceneObject& object = window.Object();
    const std::string base = "canvas/" + object.Name() + "/card/";
    const auto pressable = [&](const char* button) { return ReachWidget(Widget(base + button)).ok; };
    const std::string& name = object.Name();
    if (name == "wnd_win") {
        if (m_style.rewardedOffers && !m_winX2Tried && Shown(base + "x2")) {
            m_winX2Tried = true;
            Plan("win reward x2 (video)", WidgetReach(base + "x2"));
        } else {
            Plan("collect the win reward", WidgetReach(base + "get"));
        }
    } else if (name == "wnd_upgrade") {
        if (m_style.buildingUpgrades && pressable("buy"))
            Plan("buy a building upgrade", WidgetReach(base + "buy"));
        else if (m_style.rewardedOffers && pressable("free"))
            Plan("free building upgrade (video)", WidgetReach(base + "free"), kRetrySeconds);
        else
            CloseOffer(base);
    } else if (name == "wnd_event") {
        if (m_style.rewardedOffers && pressable("free"))
            Plan("free build event (video)", WidgetReach(base + "free"), kRetrySeconds);
        else if (m_style.rewardedOffers && pressable("buy"))
            Plan("start a build event", WidgetReach(base + "buy"));
        else
            CloseOffer(base);
    } else if (name == "wnd_car") {
        if (m_style.rewardedOffers && pressable("free"))
            Plan("free car (video)", WidgetReach(base + "free"), kRetrySeconds);
        else
            CloseOffer(base);
    } else if (name == "wnd_menu") {
        Plan("play from the menu", WidgetReach(base + "play"));
    } else if (name == "wnd_rate") {
        Plan("close the rating window", WidgetReach(base + "close"));
    } else {
        CloseUnknownWindow(object);
    }
}

void Player::CloseOffer(const std::string& base) {
    // An offer the player does not take: the building that made it is left alone for a while.
    if (!m_lastTapped.empty()) m_restUntil["tap " + m_lastTapped] = Now() + kDeclinedRestSeconds;
    Plan("close " + base.substr(base.find('/') + 1, base.rfind("/card/") - base.find('/') - 1),
         WidgetReach(base + "close"));
}

void Player::CloseUnknownWindow(SceneObject& window) {
    // A window the player has not met before: it is closed with its close (or OK) button, or its only
    // button, as a person would.
    std::vector<Button*> buttons;
    window.GetComponentsInChildren(buttons);
    const Button* chosen = nullptr;
    for (const char* wanted : kCloseNames)
        for (const Button* b : buttons)
            if (!chosen && b->Object().Name() == wanted) chosen = b;
    if (!chosen && buttons.size() == 1) chosen = buttons.front();
    const std::string action = "close " + window.Name();
    if (!chosen) {
        Fail(action, "no close button");
        return;
    }
    const std::string hudPath = Hud()->Path();
    std::string path = chosen->Object().Path().substr(hudPath.size() + 1);
    Plan(action, WidgetReach(std::move(path)));
}

void Player::LookAtHud() {
    if (Shown("canvas/bottom/road")) {
        Plan("open the next street", WidgetReach("canvas/bottom/road"));
        return;
    }
    if (m_style.rewardedOffers && Shown("canvas/bottom/x2") && Shown("canvas/bottom/x2/offer")) {
        Plan("x2 bricks (video)", WidgetReach("canvas/bottom/x2"), kRetrySeconds);
        if (m_intent) return;
    }
    // A crew with nothing to build is not worth upgrading (the city is finished).
    if (m_style.rewardedOffers && CrewAtWork() && FreeCrewUpgrade()) return;
    if (m_style.crewUpgrades && CrewAtWork() && CrewUpgrade()) return;
    BuildingOffers();
}

bool Player::FreeCrewUpgrade() {
    // Of the buttons offering a free upgrade, the one the crew is weakest in (the lowest level shown).
    const CrewButton* weakest = nullptr;
    double lowest = 0;
    for (const CrewButton& b : kCrewButtons) {
        const SceneObject* label = Widget(std::string(b.path) + "/lvl");
        const Text* text = label ? label->GetComponent<Text>() : nullptr;
        const double level = text ? ShownNumber(text->GetText()).value_or(-1) : -1;
        if (level < 0 || !Shown(std::string(b.path) + "/free") || !ReachWidget(Widget(b.path)).ok) continue;
        if (!weakest || level < lowest) {
            weakest = &b;
            lowest = level;
        }
    }
    if (!weakest) return false;
    Plan(std::string("free ") + weakest->name + " upgrade (video)", WidgetReach(weakest->path),
         kRetrySeconds);
    return m_intent.has_value();
}

bool Player::CrewUpgrade() {
    // The cheapest price shown on a button that is lit and not offering a video.
    const CrewButton* cheapest = nullptr;
    double best = 0;
    for (const CrewButton& b : kCrewButtons) {
        const SceneObject* button = Widget(b.path);
        const Button* control = button ? button->GetComponent<Button>() : nullptr;
        const SceneObject* label = Widget(std::string(b.path) + "/cost/text");
        const Text* text = label ? label->GetComponent<Text>() : nullptr;
        if (!control || !control->IsInteractable() || !text || Shown(std::string(b.path) + "/free")) continue;
        const std::optional<double> price = ShownNumber(text->GetText());
        if (price && (!cheapest || *price < best)) {
            cheapest = &b;
            best = *price;
        }
    }
    if (!cheapest) return false;
    Plan(std::string("upgrade ") + cheapest->name, WidgetReach(cheapest->path));
    return m_intent.has_value();
}

const std::vector<BuildClick*>& Player::TapTargets() {
    if (!m_targetsFound) {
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
            Plan(
                action, [target] { return ReachInWorld(target); }, kBuildingRestSeconds);
            m_lastTapped = target->Name();
            return true;
        }
        // An upgrade offered off screen: the HUD's button takes the camera there.
        if (upgrade && Shown("canvas/bottom/next_ub")) {
            Plan("show the next upgradable building", WidgetReach("canvas/bottom/next_ub"), 10);
            if (m_intent) return true;
        }
    }
    return false;
}

}  // namespace vb
