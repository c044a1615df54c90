// Press handlers that carry a whole number: a row of star buttons all calling one handler, each with its
// own number.
#include <gtest/gtest.h>

#include <vector>

#include "log/Log.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "scenefile/ComponentRegistry.h"
#include "scenefile/SceneFile.h"
#include "ui/Button.h"
#include "ui/RegisterUiComponents.h"

namespace vb {
namespace {

// Receives the presses and records them, so the tests can tell which handler ran and with what
// number.
struct Rating : Component {
    static constexpr const char* kTypeName = "TestRating";
    std::vector<int> rated;
    int closes = 0;
    void onClickRate(int num) { rated.push_back(num); }
    void onClickClose() { ++closes; }
};

class HandlerArgumentTest : public ::testing::Test {
protected:
    HandlerArgumentTest() {
        RegisterUiComponents();
        ComponentRegistry& registry = ComponentRegistry::Instance();
        // The scene text refers to the type and its methods by string, so all three names are
        // registered before it is loaded.
        registry.Register<Rating>();
        registry.Message<Rating, &Rating::onClickRate>("onClickRate");
        registry.Message<Rating, &Rating::onClickClose>("onClickClose");
        // The last three buttons cover a null number, a left-out number and a number given to a
        // method that takes none.
        const char* scene = R"({ "objects": [ { "name": "wnd", "components": [ { "type": "TestRating" } ],
          "children": [
            { "name": "star1", "components": [ { "type": "Button", "m_onClick": [
                { "m_target": "#wnd", "m_method": "onClickRate", "m_intArg": 1 } ] } ] },
            { "name": "star3", "components": [ { "type": "Button", "m_onClick": [
                { "m_target": "#wnd", "m_method": "onClickRate", "m_intArg": 3 } ] } ] },
            { "name": "close", "components": [ { "type": "Button", "m_onClick": [
                { "m_target": "#wnd", "m_method": "onClickClose", "m_intArg": null } ] } ] },
            { "name": "noNumber", "components": [ { "type": "Button", "m_onClick": [
                { "m_target": "#wnd", "m_method": "onClickRate" } ] } ] },
            { "name": "stray", "components": [ { "type": "Button", "m_onClick": [
                { "m_target": "#wnd", "m_method": "onClickClose", "m_intArg": 2 } ] } ] } ] } ] })";
        const LoadResult r = LoadSceneText(world, scene, "rating.json");
        // The fatal assertions of gtest cannot be used in a constructor, so a failed load is
        // recorded with EXPECT, with the first loader error as its message.
        EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
        rating = world.Find("wnd")->GetComponent<Rating>();
    }
    // Calls Click directly, so no touch, canvas or hit test is involved. The path must name an
    // object that has a Button, as neither lookup is checked.
    bool Press(const char* button) { return world.Find(button)->GetComponent<Button>()->Click(); }

    World world;
    Rating* rating = nullptr;
};

TEST_F(HandlerArgumentTest, EachButtonPassesItsOwnNumber) {
    Press("wnd/star3");
    Press("wnd/star1");
    Press("wnd/close");  // null: a plain handler
    EXPECT_EQ(rating->rated, (std::vector<int>{3, 1}));
    EXPECT_EQ(rating->closes, 1);
}

TEST_F(HandlerArgumentTest, AHandlerCalledWithoutItsNumberOrWithAStrayOneIsReported) {
    LogCapture log;
    Press("wnd/noNumber");
    EXPECT_TRUE(log.Contains("onClickRate"));
    Press("wnd/stray");
    EXPECT_TRUE(log.Contains("with a whole number"));
    // A log line is not enough: a mismatched call must not run the handler with a made-up number
    // or with the number dropped.
    EXPECT_TRUE(rating->rated.empty());
    EXPECT_EQ(rating->closes, 0);
}

TEST_F(HandlerArgumentTest, ACopiedButtonKeepsItsNumber) {
    // Copies go through the field writer and reader, so the number (and its absence) must survive both.
    EXPECT_EQ(DumpObject(*world.Find("wnd/star3"))["components"][0]["m_onClick"][0]["m_intArg"], 3);
    EXPECT_TRUE(DumpObject(*world.Find("wnd/close"))["components"][0]["m_onClick"][0]["m_intArg"].is_null());
    SceneObject* star = Instantiate(*world.Find("wnd/star3"), world.Find("wnd"));
    SceneObject* close = Instantiate(*world.Find("wnd/close"), world.Find("wnd"));
    ASSERT_TRUE(star && close);
    star->GetComponent<Button>()->Click();
    close->GetComponent<Button>()->Click();
    // The copied star calls the same Rating, since its target wnd lies outside the copied object.
    // The originals are not pressed here, so the single 3 and the single close come from the
    // copies.
    EXPECT_EQ(rating->rated, std::vector<int>{3});
    EXPECT_EQ(rating->closes, 1);
}

}  // namespace
}  // namespace vb
