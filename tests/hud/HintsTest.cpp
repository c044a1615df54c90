// First-run hints: each appears when the city first gives it a reason, once in the life of a save, and
// goes away by itself or on a tap.
#include <gtest/gtest.h>

#include "GameUIFixture.h"
#include "game/Stats.h"
#include "tests/game/SaveFixture.h"
#include "ui/Hints.h"

namespace vb::test {
namespace {

// The HUD's pieces the hints look at: a crew upgrade button, the crosshair button, and the hint's plate.
const char* kHintScene = R"({ "objects": [
  { "name": "hud", "components": [ { "type": "Hints", "m_panel": "#hud/hint", "m_text": "#hud/hint/text",
      "m_crewButtons": ["#hud/speed"], "m_navButtons": ["#hud/current"] } ],
    "children": [
      { "name": "speed", "components": [ { "type": "Button", "m_interactable": false } ] },
      { "name": "current", "active": false, "components": [ { "type": "Button" } ] },
      { "name": "hint", "components": [ { "type": "Button",
          "m_onClick": [ { "m_target": "#hud", "m_method": "Dismiss" } ] } ],
        "children": [ { "name": "text", "components": [ { "type": "Text" } ] } ] } ] } ] })";

class HintsTest : public HudTest {
protected:
    const Hints::Hint* Showing() const { return Get<Hints>("hud").Showing(); }
    bool PlateUp() const { return Obj("hud/hint").ActiveSelf(); }
    void Afford() { Get<Button>("hud/speed").SetInteractable(true); }
    TempFolder save;
};

TEST_F(HintsTest, EachHintShowsOnceInTheLifeOfASave) {
    NewGame(save.Path());
    Load(kHintScene);
    Run(3);
    EXPECT_EQ(Showing(), nullptr);  // nothing affordable, no button: nothing to teach yet
    EXPECT_FALSE(PlateUp());

    Afford();
    Run(Hints::kCheckInterval + 0.1f);
    ASSERT_EQ(Showing(), &Hints::kCrew);
    EXPECT_TRUE(PlateUp());
    EXPECT_EQ(TextOf("hud/hint/text"), Hints::kCrew.text);
    EXPECT_TRUE(Stats::Instance().HasParam(Hints::kCrew.key));
    ASSERT_TRUE(Press("hud/hint"));  // a tap puts it away
    EXPECT_FALSE(PlateUp());

    Obj("hud/current").SetActive(true);
    Run(Hints::kCheckInterval + 0.1f);
    EXPECT_EQ(Showing(), &Hints::kButtons);
    Run(Hints::kShowSeconds);  // untapped, it goes by itself
    EXPECT_FALSE(PlateUp());
    Run(5);
    EXPECT_EQ(Showing(), nullptr);  // the reasons are still there, but each hint came once

    // A restart on the same save shows neither again, while the offers hint is still to come.
    NewGame(save.Path());
    Load(kHintScene);
    Afford();
    Obj("hud/current").SetActive(true);
    Run(5);
    EXPECT_EQ(Showing(), nullptr);
    EXPECT_FALSE(PlateUp());
    EXPECT_FALSE(Stats::Instance().HasParam(Hints::kOffers.key));
}

TEST_F(HintsTest, TheOffersHintWaitsForAMarkerOverAShownBuilding) {
    NewGame(save.Path());
    Load(kHintScene);
    Run(3);
    // A building that comes later, as the streets open: its marker over it is what the hint waits for.
    Load(R"({ "objects": [ { "name": "shop", "components": [ { "type": "BuildClick",
                 "m_buyCarSign": "#shop/sign" } ], "children": [ { "name": "sign", "active": false } ] } ] })");
    Run(Hints::kCheckInterval + 0.1f);
    EXPECT_EQ(Showing(), nullptr);
    Obj("shop").SetActive(false);  // switched off, its marker counts for nothing
    Obj("shop/sign").SetActive(true);
    Run(Hints::kCheckInterval + 0.1f);
    EXPECT_EQ(Showing(), nullptr);
    Obj("shop").SetActive(true);
    Run(Hints::kCheckInterval + 0.1f);
    EXPECT_EQ(Showing(), &Hints::kOffers);
}

}  // namespace
}  // namespace vb::test
