// The settings' accessibility rows: the text size steps through 100, 125 and 150 % and reaches the
// drawing, reduce motion is a switch; both are kept in the save and applied at the next start.
#include <gtest/gtest.h>

#include "GameUIFixture.h"
#include "game/Accessibility.h"
#include "tests/game/SaveFixture.h"
#include "ui/TextScale.h"
#include "ui/Toggle.h"

namespace vb::test {
namespace {

const char* kSettingsScene = R"({ "objects": [
  { "name": "hud", "components": [ { "type": "AccessibilitySettings",
      "m_txtTextSize": "#hud/text_size/text", "m_reduceMotion": "#hud/motion" } ],
    "children": [
      { "name": "text_size", "components": [ { "type": "Button",
          "m_onClick": [ { "m_target": "#hud", "m_method": "onClickTextSize" } ] } ],
        "children": [ { "name": "text", "components": [ { "type": "Text" } ] } ] },
      { "name": "motion", "components": [ { "type": "Toggle",
          "m_onValueChanged": [ { "m_target": "#hud", "m_method": "onClickReduceMotion" } ] } ] } ] } ] })";

class AccessibilityTest : public HudTest {
protected:
    TempFolder save;
};

TEST_F(AccessibilityTest, TextSizeAndReduceMotionAreStoredAndAppliedAtTheNextStart) {
    NewGame(save.Path());
    Load(kSettingsScene);
    EXPECT_EQ(TextOf("hud/text_size/text"), "Text size: 100%");
    EXPECT_FLOAT_EQ(TextScale::Current(), 1.0f);
    const std::pair<const char*, float> steps[] = {{"Text size: 125%", 1.25f},
                                                   {"Text size: 150%", 1.5f},
                                                   {"Text size: 100%", 1.0f},
                                                   {"Text size: 125%", 1.25f}};
    for (const auto& [label, factor] : steps) {
        ASSERT_TRUE(Press("hud/text_size"));
        EXPECT_EQ(TextOf("hud/text_size/text"), label);
        EXPECT_FLOAT_EQ(TextScale::Current(), factor);
    }
    EXPECT_FALSE(Accessibility::ReduceMotion());
    ASSERT_TRUE(Get<Toggle>("hud/motion").Click());
    EXPECT_TRUE(Accessibility::ReduceMotion());

    NewGame(save.Path());
    EXPECT_FLOAT_EQ(TextScale::Current(), 1.0f);  // a new game draws as authored until the HUD starts
    Load(kSettingsScene);
    EXPECT_EQ(TextOf("hud/text_size/text"), "Text size: 125%");
    EXPECT_FLOAT_EQ(TextScale::Current(), 1.25f);
    EXPECT_TRUE(Get<Toggle>("hud/motion").IsOn());
    EXPECT_TRUE(Accessibility::ReduceMotion());
}

}  // namespace
}  // namespace vb::test
