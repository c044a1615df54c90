// Large numbers read short ("1.2K"), rounded before the suffix is chosen; a tap on a counter shows the exact
// number for a moment.
#include "UiFixture.h"
#include "scenefile/SceneFile.h"
#include "ui/NumberFormat.h"
#include "ui/NumberLabel.h"
#include "ui/Text.h"

namespace vb {
namespace {

TEST(NumberFormat, TheSuffixIsChosenAfterRounding) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1K"},
        {1049, "1K"},
        {1050, "1.1K"},  // halves round up
        {1234, "1.2K"},
        {9999, "10K"},
        {99949, "99.9K"},
        {99950, "100K"},  // 99.95K has no room for a decimal once rounded
        {123456, "123K"},
        {999499, "999K"},
        {999500, "1M"},  // rounds to 1000K: the next suffix
        {999950, "1M"},
        {1050000, "1.1M"},
        {3400000, "3.4M"},
        {2147483647, "2.1B"},
        {999999999999, "1T"},
        {5000000000000000, "5000T"},  // past the last suffix the number grows
        {-1234, "-1.2K"},
        {-999950, "-1M"},
        {INT64_MIN, "-9223372T"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(ShortNumber(value), text) << value;
}

TEST(NumberFormat, TheExactFormGroupsThousands) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {999950, "999,950"}, {-1234567, "-1,234,567"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(GroupedNumber(value), text) << value;
}

class CounterTapTest : public UiFixture {};

TEST_F(CounterTapTest, ATapOnTheCounterShowsTheExactNumberForAMoment) {
    // The counter as the HUD has it: a plate that is a button, and the number label on it.
    const std::string scene = R"({ "objects": [ { "name": "ui", "components": [ { "type": "Canvas" } ],
      "children": [ { "name": "coins", "components": [
          { "type": "RectTransform", "m_anchoredPosition": [0, 0], "m_sizeDelta": [330, 104] },
          { "type": "Image" },
          { "type": "Button", "m_onClick": [ { "m_target": "#ui/coins/text", "m_method": "ShowExact" } ] } ],
        "children": [ { "name": "text", "components": [
          { "type": "RectTransform", "m_sizeDelta": [200, 100] },
          { "type": "Text", "m_text": "0" }, { "type": "NumberLabel" } ] } ] } ] } ] })";
    ASSERT_TRUE(LoadSceneText(world, scene, "hud.json").ok);
    NumberLabel* number = world.Find("ui/coins/text")->GetComponent<NumberLabel>();
    const Text* text = world.Find("ui/coins/text")->GetComponent<Text>();
    number->SetValue(1234567);
    EXPECT_EQ(text->GetText(), "1.2M");

    Tap(Px({100, 0}));
    EXPECT_EQ(text->GetText(), "1,234,567");
    number->SetValue(1234600);  // the number may change while it shows exactly
    EXPECT_EQ(text->GetText(), "1,234,600");
    for (float t = 0; t < number->m_exactSeconds + 0.1f; t += kFrame) world.Frame(kFrame);
    EXPECT_EQ(text->GetText(), "1.2M");
}

}  // namespace
}  // namespace vb
