#pragma once
// A small city for the car shop window: a street loop A-B-C-D, two car dealers with their shops (dealer_a
// upgradable, with a click target; dealer_b without one), the sound player, the camera rig, the window
// manager and the car shop window with a row of car buttons, and a fixture that runs short frames.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/DateTime.h"
#include "prefs/PrefStore.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "services/SoundsMan.h"
#include "tests/game/SaveFixture.h"
#include "traffic/Car.h"
#include "ui/BtnCarShop.h"
#include "ui/Button.h"
#include "ui/WndCarBuy.h"
#include "voxel/IVoxObject.h"

namespace vb::test::carshop {

// One variant of the upgradable dealer, complete or not as the test says.
class DealerVariant : public IVoxObject {
public:
    static constexpr const char* kTypeName = "DealerVariant";
    bool m_complete = false;
    bool IsCompleted() const override { return m_complete; }
    template <typename V>
    void Visit(V& v) {
        v.Field("m_complete", m_complete);
    }
};

struct CarButton {
    int index;
    int price;
};
// Each button sells the template after its place in the row, so the two are told apart.
inline const std::vector<CarButton> kRow = {{1, 50}, {2, 100}, {3, 30}, {4, 200}};

// The scene, with `row` as the car buttons.
std::string SceneJson(const std::vector<CarButton>& row);

class CarShopWindowTest : public ::testing::Test {
protected:
    // Short frames, so the spin's waits end within a millisecond of their time.
    static constexpr float kDt = 0.001f;

    CarShopWindowTest();
    ~CarShopWindowTest() override { world.reset(); }

    // A new run of the game on the scene: the store on `saves` (in memory when not given); with
    // `adNetwork`, the desktop ad network behind the ads facade, as the game runs it.
    void Start(const std::vector<CarButton>& row = kRow, const TempFolder* saves = nullptr,
               bool adNetwork = false);
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(kDt);
    }
    void Run(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f)); }
    // Runs until `seconds` of game time have passed since `from`.
    void RunTo(double from, double seconds) {
        while (world->Time().time() < from + seconds) world->Frame(kDt);
    }
    void Open(const std::string& dealer) { Wnd().Show(world->Find("city/" + dealer)); }
    void FinishUpgrades() {
        world->Find("city/dealer_a/v0")->GetComponent<DealerVariant>()->m_complete = false;
        world->Find("city/dealer_a/v1")->GetComponent<DealerVariant>()->m_complete = true;
    }

    WndCarBuy& Wnd() const { return *world->Find("ui/wnd_car")->GetComponent<WndCarBuy>(); }
    Button& Btn(const std::string& name) const {
        return *world->Find("ui/wnd_car/" + name)->GetComponent<Button>();
    }
    Button& Car(int i) const { return Btn("cars/car_" + std::to_string(i)); }
    BtnCarShop& Shop(int i) const {
        return *world->Find("ui/wnd_car/cars/car_" + std::to_string(i))->GetComponent<BtnCarShop>();
    }
    std::vector<bool> OnSale() const {
        std::vector<bool> out;
        for (size_t i = 0; i < Wnd().m_btnCarShop.size(); ++i)
            out.push_back(Car(static_cast<int>(i)).Interactable());
        return out;
    }
    // The positions whose highlight is on.
    std::vector<int> Lit() const {
        std::vector<int> out;
        for (size_t i = 0; i < Wnd().m_btnCarShop.size(); ++i)
            if (Shop(static_cast<int>(i)).IsHighlighted()) out.push_back(static_cast<int>(i));
        return out;
    }
    std::vector<vb::Car*> Cars() const { return world->FindObjectsOfType<vb::Car>(); }
    static int Stored(const std::string& key) { return PrefStore::Instance().GetInt(key, 0); }
    bool SoundPlayed() const { return SoundsMan::Find("spawn_car")->isPlaying(); }

    TempFolder assets;
    DateTime now = MakeDateTime(2026, 12, 23, 10, 0, 0);
    std::unique_ptr<World> world;
};

}  // namespace vb::test::carshop
