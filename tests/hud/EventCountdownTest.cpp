// The HUD's countdown of a running event: its plate shows only while an event runs, with the time left
// in minutes and seconds, and goes when the event ends.
#include <gtest/gtest.h>

#include <cstdio>

#include "BuildEventFixture.h"
#include "ui/CityMeters.h"
#include "ui/Text.h"
#include "ui/WndBuildEvent.h"

namespace vb::test {
namespace {

class EventCountdownTest : public BuildEventTest {
protected:
    // The countdown as the HUD has it: the plate with its label, and the component beside them.
    void AddCountdown() {
        SceneObject& hud = world().CreateObject("countdown");
        plate = &world().CreateObject("plate", &hud);
        text = &world().CreateObject("text", plate).AddComponent<Text>();
        EventCountdown& countdown = hud.AddComponent<EventCountdown>();
        countdown.m_plate = plate;
        countdown.m_text = text;
    }
    // "Event: 1:29" as seconds, or -1.
    int ShownSeconds() const {
        int m = 0, sec = 0;
        return std::sscanf(text->GetText().c_str(), "Event: %d:%d", &m, &sec) == 2 ? m * 60 + sec : -1;
    }
    SceneObject* plate = nullptr;
    Text* text = nullptr;
};

TEST_F(EventCountdownTest, ShowsTheTimeLeftOnlyWhileTheEventRuns) {
    Start({Currency::coins, 300, Currency::coins, 500, /*eventTime=*/90});
    AddCountdown();
    SetPurse(1000, 0);
    Run(1);
    EXPECT_FALSE(plate->ActiveSelf());  // nothing runs

    OpenWindow();
    ASSERT_TRUE(Find("hud/wndEvent/btnPrice").GetComponent<Button>()->Click());
    ASSERT_GE(RunUntil(2, [this] { return Event().IsEventStarded(); }), 0);
    Run(1.5f);
    EXPECT_TRUE(plate->ActiveSelf());
    // The timer is stored in whole seconds: the shown time may be a second either side.
    EXPECT_NEAR(ShownSeconds(), 90 - 1.5, 1.5) << text->GetText();
    Run(60);
    EXPECT_NEAR(ShownSeconds(), 90 - 61.5, 1.5) << text->GetText();
    EXPECT_EQ(text->GetText().substr(0, 9), "Event: 0:");
    ASSERT_GE(RunUntil(35, [this] { return !Event().IsEventStarded(); }), 0);
    Run(0.5f);
    EXPECT_FALSE(plate->ActiveSelf());
}

}  // namespace
}  // namespace vb::test
