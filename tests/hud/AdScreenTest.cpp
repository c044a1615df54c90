// The advert card of the desktop ad network: it covers the screen while an advert plays, counts down,
// and a skip grants no reward.
#include "AdsFixture.h"
#include "scene/SceneObject.h"
#include "ui/AdScreen.h"
#include "ui/Text.h"

namespace vb::test {
namespace {

// The fixture builds the card by hand instead of loading a scene. The world owns the objects, so
// the raw pointers stay usable only as long as the fixture's run does.
class AdScreenTest : public AdsTest {
protected:
    // AdScreen sits on the "ads" root, not on the card. Switching the card off therefore leaves
    // the object that carries the component active, and it can switch the card on again.
    AdScreenTest() {
        SceneObject& root = run.world().CreateObject("ads");
        card = &run.world().CreateObject("card", &root);
        title = &run.world().CreateObject("title", card).AddComponent<Text>();
        timer = &run.world().CreateObject("timer", card).AddComponent<Text>();
        card->SetActive(false);
        screen = &root.AddComponent<AdScreen>();
        screen->m_card = card;
        screen->m_txtTitle = title;
        screen->m_txtTimer = timer;
    }

    SceneObject* card = nullptr;
    Text* title = nullptr;
    Text* timer = nullptr;
    AdScreen* screen = nullptr;
};

TEST_F(AdScreenTest, TheCardCoversARewardedVideoCountsDownAndGoesWithIt) {
    StartAds();
    Run(0.2);
    EXPECT_FALSE(card->ActiveSelf());
    int granted = 0;
    ASSERT_TRUE(ADs::ShowRewardedVideo([&](int) { ++granted; }));
    Run(0.2);
    EXPECT_TRUE(card->ActiveSelf());
    EXPECT_EQ(title->GetText(), "Rewarded video");
    EXPECT_EQ(timer->GetText(), std::to_string(static_cast<int>(Network().Settings().rewardedSeconds)));
    Run(5);
    // The advert must still be running here: std::stoi throws when the label holds no number.
    EXPECT_LT(std::stoi(timer->GetText()), static_cast<int>(Network().Settings().rewardedSeconds));
    ASSERT_TRUE(RunUntil(30, [&] { return !Network().IsShowing(); }));
    Run(0.2);
    EXPECT_FALSE(card->ActiveSelf());
    // The count is exactly one, so a second grant would fail as well.
    EXPECT_EQ(granted, 1);
}

TEST_F(AdScreenTest, SkippingAVideoClosesTheCardAndGrantsNothing) {
    StartAds();
    int granted = 0;
    ASSERT_TRUE(ADs::ShowRewardedVideo([&](int) { ++granted; }));
    Run(1);
    ASSERT_TRUE(card->ActiveSelf());
    // One second into the video, the skip has to close the card without reaching the callback.
    screen->Skip();
    Run(1);
    EXPECT_FALSE(card->ActiveSelf());
    EXPECT_EQ(granted, 0);
    screen->Skip();  // nothing on screen: nothing happens
}

}  // namespace
}  // namespace vb::test
