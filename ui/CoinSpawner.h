#pragma once
// The coin shower of a building: pieces of coin (or diamond) are shot out of the building one after the
// other, tumble under physics for a while, then fly into the purse counter of the HUD and vanish. The
// money is owed in the ledger from the start and credited once per shower, 3 s after it began, whatever
// became of the pieces (a building switched off mid-shower, a quit, still pay). Serves the build events
// and the building upgrades.
#include <memory>
#include <vector>

#include "game/Bank.h"
#include "scene/Component.h"
#include "scene/Ref.h"
#include "scenefile/Fields.h"
#include "time/Coroutine.h"
#include "voxel/UpgradableBuilding.h"

namespace vb {

class SceneObject;

class CoinSpawner : public Component, public IUpgradeCoinSpawner {
public:
    static constexpr const char* kTypeName = "CoinSpawner";

    // The shooting: it starts this long after Spawn and lasts kShotTime for all pieces together.
    static constexpr float kShotDelay = 0.5f;  // s
    static constexpr float kShotTime = 0.4f;   // s
    // Pieces leave towards the camera and upwards, with some sideways spread.
    static constexpr float kTowardsCamera = 16.0f;  // units/s
    static constexpr float kUpwards = 15.0f;        // units/s
    // After tumbling this long the pieces fly to the counter; the purse is credited a little later.
    static constexpr float kFlyAfter = 2.5f;     // s of real time after Spawn
    static constexpr float kCreditAfter = 3.0f;  // s of real time after Spawn
    // The flight: one piece after the other, each flying and shrinking for kFlightTime.
    static constexpr float kFlightStagger = 0.05f;  // s between two pieces
    static constexpr float kFlightTime = 0.4f;      // s
    static constexpr float kFlightEndScale = 0.25f;

    TemplateRef m_coinsTemplate;    // one coin: a physics body and a collider
    TemplateRef m_diamondTemplate;  // one diamond, the same way
    // Pieces shot and still tumbling, and the pieces of the flight being set up.
    std::vector<Ref<SceneObject>> m_spawned;
    std::vector<Ref<SceneObject>> m_toFly;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_coinsTemplate", m_coinsTemplate);
        v.Field("m_diamondTemplate", m_diamondTemplate);
    }

    // Shoots `coins` pieces of `currency` out of the building and credits `money` of it to the purse.
    void Spawn(int coins, int money, Currency currency) override;
    // Flies the pieces of m_toFly to `target` (an icon of the HUD) and destroys them on arrival.
    void DiamondsFly(SceneObject* target);

private:
    using Burst = std::shared_ptr<std::vector<Ref<SceneObject>>>;
    // Shoots `amount` pieces within `time` seconds, starting after `delay`. Each shower keeps its own list
    // of pieces besides m_spawned, so a second shower that starts before the first one flies does not
    // leave the first one's pieces lying in the street.
    Task CoinsShot(Currency currency, float time, int amount, float delay, Burst burst);
    void Launch(SceneObject& piece);
    void StartFlight(const Burst& burst, SceneObject* target);
};

}  // namespace vb
