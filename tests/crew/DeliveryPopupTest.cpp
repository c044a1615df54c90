// What a delivery earned shows where it was earned: a "+N" over the site for every delivery, N being the
// coins that delivery paid, the last one included, which pays only for the bricks still missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "FlowFixture.h"
#include "game/Bank.h"
#include "game/Stats.h"
#include "scene/Ref.h"
#include "ui/DeliveryPopups.h"
#include "ui/Text.h"

namespace vb::test {
namespace {

TEST_F(FlowTest, EveryDeliveryShowsTheCoinsItPaidOverTheSite) {
    FlowSceneSpec spec = ThreeBuildings();
    spec.withCamera = true;
    spec.buildings[0].total = 10;  // three deliveries of 3 bricks, then one of 1
    Load(spec);
    Stats::Instance().SetStrength(3);
    // The HUD's popups: a layer, and the label copied for each delivery.
    SceneObject& layer = *world->Find("hud/canvas/popups");
    SceneObject& label = *world->Find("hud/canvas/popups/plus");

    std::vector<std::string> paid, shown;
    Bank::EventAddCoins().Subscribe([&](int amount) { paid.push_back("+" + std::to_string(amount)); });
    // Held by reference, not by address: a popup that has gone may leave its address to the next one.
    std::vector<Ref<SceneObject>> seen{&label};
    const auto known = [&](const SceneObject* o) {
        return std::any_of(seen.begin(), seen.end(), [o](const Ref<SceneObject>& r) { return r == o; });
    };
    ASSERT_TRUE(RunUntil(120, [&] {
        for (const auto& child : layer.Children())
            if (!known(child.get())) {
                seen.emplace_back(child.get());
                shown.push_back(child->GetComponent<Text>()->GetText());
            }
        return Building("b1").IsCompleted() && shown.size() >= 4;
    }));
    EXPECT_EQ(shown, (std::vector<std::string>{"+3", "+3", "+3", "+1"}));
    EXPECT_EQ(shown, paid);
    Run(DeliveryPopups::kRiseSeconds + 0.1f);
    EXPECT_EQ(layer.Children().size(), 1u);  // the copies rise, fade and go; the label stays
}

}  // namespace
}  // namespace vb::test
