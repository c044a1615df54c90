// Every building has a name the player reads: the HUD shows the current one's under "Building N", and the
// win window shows the finished one's under its title.
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "game/GameProc.h"
#include "ui/BuildingName.h"
#include "ui/Text.h"

namespace vb::test {
namespace {

TEST_F(FlowTest, TheHudAndTheWinWindowNameTheBuilding) {
    FlowSceneSpec spec = ThreeBuildings();
    spec.buildings[0].total = 2;
    Load(spec);
    const std::pair<const char*, const char*> names[] = {{"b1", "Kiosk"}, {"b2", "Town hall"}};
    for (const auto& [building, title] : names)
        Building(building).Object().AddComponent<BuildingName>().m_title = title;
    // The HUD's label under "Building N", and the win window's under its title.
    const Text& label = *world->Find("hud/canvas/building_name")->GetComponent<Text>();
    const SceneObject& win = *world->Find("hud/win");
    const Text& winName = *world->Find("hud/win/name")->GetComponent<Text>();

    Run(0.2f);
    EXPECT_EQ(label.GetText(), "Kiosk");
    ASSERT_TRUE(RunUntil(60, [&] { return win.ActiveSelf(); }));  // b1 finished: its window opens
    EXPECT_EQ(winName.GetText(), "Kiosk");
    EXPECT_EQ(label.GetText(), "Kiosk");  // the crew is still at the finished building
    Flow().OnRoadBulding();
    Run(0.2f);
    EXPECT_EQ(label.GetText(), "Town hall");
    // A building without a name (b3), or past the end of the list, shows none.
    EXPECT_EQ(BuildingName::OfLevel(2), "Town hall");
    EXPECT_EQ(BuildingName::OfLevel(3), "");
    EXPECT_EQ(BuildingName::OfLevel(99), "");
}

}  // namespace
}  // namespace vb::test
