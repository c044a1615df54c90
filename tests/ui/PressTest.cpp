/*
 * Plays touches through whole frames and checks who receives them: the topmost widget that can be
 * hit, or the playing field when there is none. Field reads the touches that the UI has left
 * unclaimed, so its count shows whether a press leaked through. Buttons made by the fixture count
 * their presses through a listener, while the scene test reaches its handlers by name through the
 * component registry. A press begins in one frame and fires on release in a later one.
 */
#include "UiFixture.h"
#include "log/Log.h"
#include "scenefile/ComponentRegistry.h"
#include "scenefile/SceneFile.h"
#include "ui/CanvasGroup.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

namespace vb {
namespace {

// Stands for the playing field: counts the touches that reach it.
struct Field : Component {
    int began = 0;
    // Began lasts a single frame, so looking once per frame counts each touch once.
    void Update() override {
        for (int i = 0; i < Input::Get().FieldTouchCount(); ++i)
            if (Input::Get().GetFieldTouch(i).phase == TouchPhase::Began) ++began;
    }
};

class PressTest : public UiFixture {
protected:
    PressTest() { field = &world.CreateObject("field").AddComponent<Field>(); }
    Field* field;
};

TEST_F(PressTest, APressOnAButtonIsTakenAndNeverReachesTheField) {
    int presses = 0;
    MakeButton("build", {0, -600}, {300, 120}, &presses);
    // The button is centred at (0, -600) and is 300 by 120, so this point lies inside: 100 is
    // under 150 and 20 is under 60.
    Press(Px({100, -620}));
    EXPECT_TRUE(UiInput::Get().IsPointerOverWidget());
    EXPECT_TRUE(UiInput::Get().IsTouchOverWidget(0));
    EXPECT_EQ(presses, 0);  // a press fires on release
    Release(Px({100, -620}));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(field->began, 0);
    // Beside the button the field gets the touch and nothing fires.
    Tap(Px({0, 0}));
    EXPECT_EQ(field->began, 1);
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(UiInput::Get().IsPointerOverWidget());
}

TEST_F(PressTest, ReleasingElsewhereOrACanceledTouchPressesNothing) {
    int presses = 0;
    MakeButton("build", {0, 0}, {200, 200}, &presses);
    Press(Px({0, 0}));
    // The finger goes down on the button and comes up at (400, 400), outside its area, which
    // reaches 100 from the centre.
    input.InjectTouchMoved(0, Px({400, 400}));
    Release(Px({400, 400}));
    EXPECT_EQ(presses, 0);
    Press(Px({0, 0}));
    input.InjectTouchCanceled(0);
    world.Frame(kFrame);
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(field->began, 0);  // the field never saw either touch
}

TEST_F(PressTest, TheTopmostWidgetTakesThePress) {
    int below = 0, above = 0, child = 0;
    // Along x, below covers -200 to 200, above covers -100 to 300, and the inner button, placed
    // relative to its parent, covers -40 to 40. The taps are picked from these ranges.
    MakeButton("below", {0, 0}, {400, 400}, &below);
    Button& top = MakeButton("above", {100, 0}, {400, 400}, &above);
    // The label of a button is part of it: a press on the label presses the button.
    Widget("label", {0, 0}, {50, 50}, &top.Object(), false).AddComponent<Text>();
    SceneObject& inner = Widget("inner", {-100, 0}, {80, 80}, &top.Object());
    inner.AddComponent<Button>().AddListener([&] { ++child; });

    Tap(Px({-150, 0}));  // only the lower button is there
    Tap(Px({100, 0}));   // both: the later sibling is on top
    Tap(Px({110, 10}));  // the label
    Tap(Px({0, 0}));     // the inner button, a child over its parent
    EXPECT_EQ(below, 1);
    // Two taps, at 100 and on the label at 110; the one on the inner button is not passed up to
    // its parent.
    EXPECT_EQ(above, 2);
    EXPECT_EQ(child, 1);

    // A canvas with a higher sorting order lies over the first one.
    SceneObject& popup = world.CreateObject("popup");
    popup.AddComponent<Canvas>().SetSortingOrder(5);
    int popupPresses = 0;
    MakeButton("ok", {-150, 0}, {100, 100}, &popupPresses, &popup);
    Tap(Px({-150, 0}));
    EXPECT_EQ(popupPresses, 1);
    EXPECT_EQ(below, 1);
}

TEST_F(PressTest, OnlyActiveRaycastTargetsInBlockingGroupsCount) {
    int presses = 0;
    Button& b = MakeButton("b", {0, 0}, {200, 200}, &presses);
    // Each case switches off one condition and then restores it, so the conditions are tested one
    // at a time.
    struct Case {
        const char* what;
        std::function<void()> hide, show;
    };
    CanvasGroup& group = canvas->AddComponent<CanvasGroup>();
    Image* image = b.Object().GetComponent<Image>();
    const Case cases[] = {
        {"inactive", [&] { b.Object().SetActive(false); }, [&] { b.Object().SetActive(true); }},
        {"not a raycast target", [&] { image->SetRaycastTarget(false); },
         [&] { image->SetRaycastTarget(true); }},
        {"graphic disabled", [&] { image->SetEnabled(false); }, [&] { image->SetEnabled(true); }},
        {"group lets presses through", [&] { group.SetBlocksRaycasts(false); },
         [&] { group.SetBlocksRaycasts(true); }},
        {"scaled to nothing", [&] { b.Object().SetLocalScale(Vec3(0)); },
         [&] { b.Object().SetLocalScale(Vec3(1)); }},
    };
    for (const Case& c : cases) {
        c.hide();
        Tap(Px({0, 0}));
        EXPECT_EQ(presses, 0) << c.what;
        c.show();
    }
    // Each tap on the switched-off button falls through to the field, once per case. The closing
    // tap then shows that the button works again.
    EXPECT_EQ(field->began, static_cast<int>(std::size(cases)));
    Tap(Px({0, 0}));
    EXPECT_EQ(presses, 1);
}

TEST_F(PressTest, ANonPressableButtonEatsThePressWithoutFiring) {
    // A greyed-out button in front of a building must not tap the building behind it.
    int presses = 0;
    Button& b = MakeButton("upgrade", {0, 0}, {200, 200}, &presses);
    b.SetInteractable(false);
    Tap(Px({0, 0}));
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(field->began, 0);
    EXPECT_FALSE(b.Click());
    // A group that is not interactable stops every control in it the same way.
    b.SetInteractable(true);
    // The button itself is interactable again, so only the group above it can stop the press.
    canvas->AddComponent<CanvasGroup>().SetInteractable(false);
    Tap(Px({0, 0}));
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(field->began, 0);
}

TEST_F(PressTest, RotatedAndScaledWidgetsAreHitWhereTheyAreDrawn) {
    int presses = 0;
    Button& b = MakeButton("wheel", {0, 0}, {400, 100}, &presses);
    b.Object().SetLocalRotation(EulerDegrees({0, 0, 90}));  // now tall and narrow
    // Turned by 90 degrees, the 400 by 100 button reaches 50 to each side and 200 up and down. The
    // first tap hits; the second would hit only the unturned shape.
    Tap(Px({0, 150}));
    Tap(Px({150, 0}));
    EXPECT_EQ(presses, 1);
    b.Object().SetLocalRotation(kQuatIdentity);
    canvas->GetComponent<Canvas>();
    b.Object().SetLocalScale({2, 2, 1});
    // Doubling the width moves the edge from 200 to 400, so 350 now counts as a hit.
    Tap(Px({350, 0}));
    EXPECT_EQ(presses, 2);
}

struct Hud : Component {
    static constexpr const char* kTypeName = "TestHud";
    int settings = 0, mute = 0;
    Toggle* sound = nullptr;
    bool lastMute = false;
    void onClickSettings() { ++settings; }
    void onClickMute() {
        ++mute;
        // Reads the switch from inside the handler, which shows that the new state is in place
        // before handlers run.
        lastMute = sound->IsOn();
    }
};

TEST_F(PressTest, SceneHandlersAndTogglesRunByName) {
    ComponentRegistry::Instance().Register<Hud>();
    ComponentRegistry::Instance().Message<Hud, &Hud::onClickSettings>("onClickSettings");
    ComponentRegistry::Instance().Message<Hud, &Hud::onClickMute>("onClickMute");
    const char* scene =
        R"({ "objects": [ { "name": "ui", "components": [ { "type": "Canvas" }, { "type": "TestHud" } ],
      "children": [
        { "name": "settings", "components": [
            { "type": "RectTransform", "m_anchoredPosition": [0, 500], "m_sizeDelta": [200, 200] },
            { "type": "Image", "m_color": "#ffffff80" },
            { "type": "Button", "m_onClick": [ { "m_target": "#ui", "m_method": "onClickSettings" },
                                               { "m_target": "#ui", "m_method": "onClickTypo" } ] } ] },
        { "name": "sound", "components": [
            { "type": "RectTransform", "m_anchoredPosition": [0, -500], "m_sizeDelta": [200, 200] },
            { "type": "Image" },
            { "type": "Toggle", "m_isOn": true, "m_graphic": "#ui/sound/check",
              "m_onValueChanged": [ { "m_target": "#ui", "m_method": "onClickMute" } ] } ],
          "children": [ { "name": "check" } ] } ] } ] })";
    ASSERT_TRUE(LoadSceneText(world, scene, "hud.json").ok);
    Hud* hud = world.Find("ui")->GetComponent<Hud>();
    Toggle* sound = world.Find("ui/sound")->GetComponent<Toggle>();
    // Set by hand before any tap, because onClickMute follows this pointer unchecked.
    hud->sound = sound;
    EXPECT_TRUE(world.Find("ui/sound/check")->ActiveSelf());

    // Capturing starts after the load, so the complaint about onClickTypo comes from the press.
    // The handler listed before it still runs.
    LogCapture log;
    Tap(Px({0, 500}));
    EXPECT_EQ(hud->settings, 1);
    EXPECT_TRUE(log.Contains("onClickTypo"));  // a handler nobody answers is reported

    // Starts as true, so that false can only come from the listener being called with the new
    // state.
    bool heard = true;
    sound->AddListener([&](bool on) { heard = on; });
    Tap(Px({0, -500}));
    EXPECT_FALSE(sound->IsOn());
    EXPECT_FALSE(heard);
    EXPECT_EQ(hud->mute, 1);
    EXPECT_FALSE(hud->lastMute);
    EXPECT_FALSE(world.Find("ui/sound/check")->ActiveSelf());
    // Mirroring a stored setting into the switch runs no handler.
    sound->SetIsOnWithoutNotify(true);
    EXPECT_EQ(hud->mute, 1);
    EXPECT_TRUE(world.Find("ui/sound/check")->ActiveSelf());
}

TEST_F(PressTest, AListenerThatDestroysItsButtonIsSafe) {
    int presses = 0;
    Button& b = MakeButton("close", {0, 0}, {200, 200}, &presses);
    b.AddListener([&] { world.Destroy(&b.Object()); });
    // Added after the destroying listener, so presses reaches 2 only if the rest of the list still
    // runs once the button has been destroyed.
    b.AddListener([&] { ++presses; });
    Tap(Px({0, 0}));
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(world.Find("canvas/close"), nullptr);
    Tap(Px({0, 0}));
    EXPECT_EQ(field->began, 1);  // gone: the next tap reaches the field
}

}  // namespace
}  // namespace vb
