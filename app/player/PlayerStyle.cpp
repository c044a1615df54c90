/*
 * Builds the table of styles once, on first use, and answers both the lookup by name and the
 * printable list from it, in table order.
 */
#include "PlayerStyle.h"

namespace vb {

const std::vector<PlayerStyle>& PlayerStyles() {
    static const std::vector<PlayerStyle> styles = [] {
        PlayerStyle idle{.name = "idle"};
        PlayerStyle upgrades{.name = "upgrades", .crewUpgrades = true, .buildingUpgrades = true};
        // Copied after the upgrade flags are set, so this style and the returning one start with
        // both purchases switched on.
        PlayerStyle ads = upgrades;
        ads.name = "ads";
        ads.rewardedOffers = true;
        PlayerStyle returning = upgrades;
        returning.name = "returning";
        returning.sessionMinutes = 10;
        returning.periodHours = 4;
        return std::vector<PlayerStyle>{idle, upgrades, ads, returning};
    }();
    return styles;
}

const PlayerStyle* FindPlayerStyle(std::string_view name) {
    for (const PlayerStyle& s : PlayerStyles())
        if (s.name == name) return &s;
    return nullptr;
}

std::string PlayerStyleNames() {
    std::string out;
    for (const PlayerStyle& s : PlayerStyles()) out += (out.empty() ? "" : ", ") + s.name;
    return out;
}

}  // namespace vb
