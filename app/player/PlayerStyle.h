#pragma once
// How a headless player plays: which offers it takes, how quickly a person reacts, and when the game is
// open at all. Each style is a few lines of description; the one Player reads it.
#include <string>
#include <string_view>
#include <vector>

namespace vb {

struct PlayerStyle {
    std::string name;
    bool crewUpgrades = false;      // buys the cheapest crew upgrade it can afford
    bool buildingUpgrades = false;  // buys a building's next variant when the building offers it
    bool rewardedOffers = false;    // watches every rewarded video offered (x2 bricks, free upgrades, ...)
    // A person's reaction: seconds from seeing an offer to tapping it, drawn uniformly (seeded).
    double reactMinSeconds = 0.5;
    double reactMaxSeconds = 2.0;
    // Play for `sessionMinutes` every `periodHours`, the game closed in between; 0: the game stays open.
    double sessionMinutes = 0;
    double periodHours = 0;
};

// The shipped styles: "idle" opens the next street and collects the win reward, nothing else;
// "upgrades" also buys crew and building upgrades; "ads" also takes every rewarded offer; "returning"
// plays like "upgrades" for ten minutes every four hours.
const std::vector<PlayerStyle>& PlayerStyles();
// Null for an unknown name.
const PlayerStyle* FindPlayerStyle(std::string_view name);
// "idle, upgrades, ..." for messages.
std::string PlayerStyleNames();

}  // namespace vb
