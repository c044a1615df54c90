/*
 * Tests the in-game console: text written to numbered channels, a panel that shows one channel at
 * a time, a button for each channel, and a developer panel that reports to it. Load builds the
 * scene from the JSON text and fetches the console through OutTo::Instance(). The tests then use
 * the static calls, taps at canvas positions or messages to objects, and compare three things that
 * can differ: the panel's text, the text a channel has stored, and the row of buttons. Writes made
 * before a console exists, and a console without widgets, are covered as well.
 */
#include "UiFixture.h"
#include "game/Bank.h"
#include "log/Log.h"
#include "prefs/PrefStore.h"
#include "scenefile/SceneFile.h"
#include "services/OutTo.h"
#include "services/OutToRegister.h"
#include "ui/Text.h"

namespace vb {
namespace {

// The console as a scene authors it: a panel with the text label, a row of channel buttons whose last
// child is the template, a show/hide button, and the developer panel.
constexpr const char* kConsoleScene =
    R"({ "objects": [ { "name": "ui", "components": [ { "type": "Canvas" } ], "children": [
  { "name": "console",
    "components": [ { "type": "OutTo", "m_buttons": "#ui/console/buttons", "m_core": "#ui/console/core",
                      "m_text": "#ui/console/core/text" } ],
    "children": [
      { "name": "core", "children": [ { "name": "text", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] } ] },
      { "name": "buttons",
        "components": [ { "type": "RectTransform", "m_anchoredPosition": [0, 800], "m_sizeDelta": [1000, 100] },
                        { "type": "LayoutGroup", "m_spacing": 20 } ],
        "children": [ { "name": "btn",
          "components": [ { "type": "RectTransform", "m_sizeDelta": [100, 100] }, { "type": "Image" }, { "type": "Button" } ],
          "children": [ { "name": "label", "components": [ { "type": "RectTransform" }, { "type": "Text", "m_text": "?" } ] } ] } ] },
      { "name": "show",
        "components": [ { "type": "RectTransform", "m_anchoredPosition": [0, -800], "m_sizeDelta": [200, 100] },
                        { "type": "Image" },
                        { "type": "Button", "m_onClick": [ { "m_target": "#ui/console", "m_method": "onClickShow" } ] } ] } ] },
  { "name": "dev", "components": [ { "type": "DevPanel" } ] } ] } ] })";

class ConsoleTest : public UiFixture {
protected:
    // The scene text names OutTo and DevPanel, so their types are registered before any test loads
    // it.
    ConsoleTest() { RegisterConsoleComponents(); }
    // Returns void because the ASSERT macros need it. A failed one leaves only Load, and the
    // calling test runs on.
    void Load() {
        LoadResult r = LoadSceneText(world, kConsoleScene, "console.json");
        ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
        console = OutTo::Instance();
        ASSERT_TRUE(console);
    }
    // Read from the Text widget and not from the console, so it is what the player would see.
    std::string Panel() const { return world.Find("ui/console/core/text")->GetComponent<Text>()->GetText(); }
    SceneObject* Buttons() const { return world.Find("ui/console/buttons"); }
    std::string Label(size_t i) const {
        return Buttons()->Child(i)->GetComponentInChildren<Text>()->GetText();
    }

    // Null until Load has run.
    OutTo* console = nullptr;
};

TEST_F(ConsoleTest, WritesBeforeAConsoleExistsAreDropped) {
    OutTo::Out("lost");
    OutTo::Out(3, "lost");
    OutTo::SelectChannel(3);
    OutTo::Clear();
    EXPECT_EQ(OutTo::Instance(), nullptr);
    Load();
    EXPECT_EQ(Panel(), "");
    EXPECT_EQ(console->GetStr(0), "");
    // Channel 0 is there from the start. The earlier write to channel 3 and its selection left
    // nothing behind, or 3 would be listed too.
    EXPECT_EQ(console->GetChannels(), std::vector<int>{0});
    EXPECT_EQ(Label(0), "0");  // the template is channel 0's button
}

TEST_F(ConsoleTest, LinesOfTheShownChannelAppearEachFollowedByALineBreak) {
    Load();
    OutTo::Out("a");
    OutTo::Out(0, "b");
    EXPECT_EQ(Panel(), "a\nb\n");
    // A channel that is not shown keeps its text without touching the panel.
    OutTo::Out(8, "hub loaded");
    EXPECT_EQ(Panel(), "a\nb\n");
    OutTo::Clear();
    EXPECT_EQ(Panel(), "");
    EXPECT_EQ(console->GetStr(0), "a\nb\n");  // clearing the panel keeps the channel's text
    // Selecting fills the panel from the channel's stored text, which is why the line written
    // while channel 8 was hidden now appears.
    OutTo::SelectChannel(8);
    EXPECT_EQ(Panel(), "hub loaded\n");
    OutTo::Out(8, "second");
    EXPECT_EQ(Panel(), "hub loaded\nsecond\n");
    // A channel without text can still be selected: it becomes the current one and blanks the
    // panel.
    OutTo::SelectChannel(42);  // never written
    EXPECT_EQ(Panel(), "");
    EXPECT_EQ(console->CurrentChannel(), 42);
}

TEST_F(ConsoleTest, TheFirstWriteToAChannelAddsItsButtonOnly) {
    Load();
    OutTo::Out(5, "five");
    EXPECT_EQ(console->GetChannels(), (std::vector<int>{0, 5}));
    ASSERT_EQ(Buttons()->ChildCount(), 2u);
    EXPECT_EQ(Label(0), "0");
    EXPECT_EQ(Label(1), "5");
    // Writing to 5 does not create the numbers below it; asking for their text gives an empty
    // string.
    for (int empty = 1; empty <= 4; ++empty) EXPECT_EQ(console->GetStr(empty), "");
    OutTo::Out(5, "again");
    OutTo::Out(0, "zero");
    EXPECT_EQ(Buttons()->ChildCount(), 2u);
    OutTo::Out(2, "two");
    // Channels are listed in the order of their first write, not sorted, and the buttons follow
    // the same order: 5 comes before 2.
    EXPECT_EQ(console->GetChannels(), (std::vector<int>{0, 5, 2}));
    EXPECT_EQ(Label(2), "2");  // made from the last button, relabelled
}

TEST_F(ConsoleTest, ChannelButtonsSwitchThePanelAndTheShowButtonFlipsIt) {
    Load();
    OutTo::Out(0, "general");
    OutTo::Out(1, "dev");
    // One frame lets the layout place the new button before it is tapped.
    world.Frame(kFrame);
    // The row lines the buttons up from its left edge (canvas x -500), 100 wide, 20 apart.
    Tap(Px({-500 + 120 + 50, 800}));
    EXPECT_EQ(console->CurrentChannel(), 1);
    EXPECT_EQ(Panel(), "dev\n");
    // The first button spans x -500 to -400, so its middle is -450; the second, tapped above,
    // spans -380 to -280 with its middle at -330.
    Tap(Px({-500 + 50, 800}));
    EXPECT_EQ(Panel(), "general\n");

    SceneObject* core = world.Find("ui/console/core");
    // The show button is a sibling of core and not its child, so it can still be tapped while core
    // is hidden. The same tap hides and shows in turn.
    Tap(Px({0, -800}));
    EXPECT_FALSE(core->ActiveSelf());
    Tap(Px({0, -800}));
    EXPECT_TRUE(core->ActiveSelf());
}

TEST_F(ConsoleTest, DeveloperPanelFillsThePurseAndWipesTheSave) {
    Load();
    PrefStore::Instance().SetInt("curr_level", 7);
    // Saved first, so that the wipe below has a stored value to remove and not just one in memory.
    PrefStore::Instance().Save();
    // The handler is called by name, so the developer panel needs no button in the scene.
    world.Find("ui/dev")->SendMessage("onGetCoins");
    EXPECT_EQ(Bank::CoinsAmount(), 99999999);
    EXPECT_EQ(Bank::DiamondsAmount(), 99999999);
    // The developer panel reports on channel 1, which the presses create while channel 0 stays on
    // show.
    EXPECT_EQ(console->GetStr(1), "Pressed COINS ADD\n");

    world.Find("ui/dev")->SendMessage("onClickResetSave");
    EXPECT_FALSE(PrefStore::Instance().HasKey("curr_level"));
    // No pending changes means that the removal has been written out as well, not only made in
    // memory.
    EXPECT_FALSE(PrefStore::Instance().HasUnsavedChanges());
    EXPECT_EQ(console->GetStr(1), "Pressed COINS ADD\nPressed RESET save!\n");
    EXPECT_EQ(Bank::CoinsAmount(), 99999999);  // the running game keeps its purse until the next start
    EXPECT_EQ(Panel(), "");                    // channel 1 is not the one shown
}

TEST_F(ConsoleTest, AConsoleMissingItsWidgetsStillKeepsItsChannels) {
    // Has to exist before the component is added, because the messages about missing widgets are
    // logged during AddComponent.
    LogCapture log;
    SceneObject& bare = world.CreateObject("bare");
    OutTo& c = bare.AddComponent<OutTo>();
    EXPECT_TRUE(log.Contains("m_text"));
    EXPECT_TRUE(log.Contains("m_buttons"));
    // The static write reaches the bare console, so adding the component was enough to make it the
    // current one.
    OutTo::Out(3, "kept");
    OutTo::Out(-1, "dropped");
    EXPECT_EQ(c.GetStr(3), "kept\n");
    // A negative channel is refused with a log message and gets no entry in the list.
    EXPECT_EQ(c.GetChannels(), (std::vector<int>{0, 3}));
    EXPECT_TRUE(log.Contains("channel -1"));
    c.onClickShow();  // no panel: nothing to flip, the lines stay
    EXPECT_EQ(c.GetStr(3), "kept\n");
    world.Destroy(&bare);
    // Destroy only marks the object; the flush carries it out, and after that Instance() is null
    // again.
    world.FlushDestroyed();
    EXPECT_EQ(OutTo::Instance(), nullptr);
    OutTo::Out("after");  // no console: dropped, and none springs up
    EXPECT_EQ(OutTo::Instance(), nullptr);
}

}  // namespace
}  // namespace vb
