// A switch's caption says its state, after a tap and after a stored setting is mirrored into it.
#include "UiFixture.h"
#include "scenefile/SceneFile.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

namespace vb {
namespace {

class ToggleCaptionTest : public UiFixture {};

TEST_F(ToggleCaptionTest, TheCaptionFollowsTheSwitch) {
    const std::string scene = R"({ "objects": [ { "name": "ui", "components": [ { "type": "Canvas" } ],
      "children": [ { "name": "sfx", "components": [
          { "type": "RectTransform", "m_sizeDelta": [380, 90] }, { "type": "Image" }, { "type": "Toggle" } ],
        "children": [ { "name": "caption", "components": [
          { "type": "RectTransform" }, { "type": "Text", "m_text": "Sound: on" },
          { "type": "ToggleCaption", "m_toggle": "#ui/sfx", "m_onText": "Sound: off",
            "m_offText": "Sound: on" } ] } ] } ] } ] })";
    ASSERT_TRUE(LoadSceneText(world, scene, "hud.json").ok);
    const Text* caption = world.Find("ui/sfx/caption")->GetComponent<Text>();
    Toggle* sfx = world.Find("ui/sfx")->GetComponent<Toggle>();
    world.Frame(kFrame);
    EXPECT_EQ(caption->GetText(), "Sound: on");
    Tap(Px({0, 0}));  // muted
    EXPECT_TRUE(sfx->IsOn());
    EXPECT_EQ(caption->GetText(), "Sound: off");
    sfx->SetIsOnWithoutNotify(false);  // a stored setting mirrored into the switch
    world.Frame(kFrame);
    EXPECT_EQ(caption->GetText(), "Sound: on");
}

}  // namespace
}  // namespace vb
