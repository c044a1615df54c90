#pragma once
// A small city for the build-event tests: a finished kiosk with its click target, an upgradable body, a
// normal look and an event look with pedestrians, two confetti points, its build event and its coin
// spawner; the event window under the window manager; a camera rig and the scene driver; the deferred-call
// object; a sound player on the null audio backend. Every run keeps its store in one save folder and reads
// a device clock that moves with the frames, so a test can close the app and start it again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/Bank.h"
#include "scene/World.h"
#include "tests/audio/TestWav.h"
#include "tests/game/SaveFixture.h"
#include "ui/BuildEvent.h"
#include "ui/CoinSpawner.h"
#include "ui/WndBuildEvent.h"
#include "voxel/IVoxObject.h"

namespace vb::test {

// A variant of the kiosk's body that is finished or not as the scene says.
class TestPart : public IVoxObject {
public:
    static constexpr const char* kTypeName = "TestPart";
    bool m_complete = false;
    template <typename V>
    void Visit(V& v) {
        v.Field("m_complete", m_complete);
    }
    bool IsCompleted() const override { return m_complete; }
    bool Load() override { return m_complete; }
};

struct EventSpec {
    Currency priceCurrency = Currency::coins;
    int price = 300;
    Currency profitCurrency = Currency::coins;
    int profit = 500;
    int eventTime = 60;
    bool spawnOnStart = false;
    bool upgradableParts = true;  // the kiosk has an upgradable body
    bool adNetwork = false;       // the desktop ad network behind the ads facade, as the game runs it
};

std::string EventSceneJson(const EventSpec& spec);

class BuildEventTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    BuildEventTest();
    ~BuildEventTest() override;

    // Starts the game on the scene (a new run on the same save folder when one ran before); the first run
    // starts with an empty purse.
    void Start(const EventSpec& spec = {});
    // Closes the app: the running game goes, the save folder and the device clock stay.
    void Quit();
    // Sets the purse to exactly these balances.
    static void SetPurse(int coins, int diamonds);
    // Frames of kDt; the device clock moves along.
    void Run(float seconds);
    // Runs until `done` holds; the seconds it took, or a negative number when `limit` passed first.
    float RunUntil(float limit, const std::function<bool()>& done);

    World& world() { return m_run->world(); }
    SceneObject& Find(const std::string& path);
    BuildEvent& Event() { return *Find("kiosk/event").GetComponent<BuildEvent>(); }
    WndBuildEvent& Wnd() { return *Find("hud/wndEvent").GetComponent<WndBuildEvent>(); }
    CoinSpawner& Spawner() { return *Find("kiosk/coins").GetComponent<CoinSpawner>(); }
    // Opens the event window for the kiosk, as a tap on it does.
    void OpenWindow();
    // Live pieces of the coin shower (coins or diamonds) under the spawner.
    int Pieces();
    // Live pieces that still tumble under physics.
    int TumblingPieces();
    // Sounds started so far, by clip.
    int Played(const std::string& clip);
    // Walkers started by the event's pedestrian group.
    size_t Walkers();
    bool EventLook();  // the event objects are shown and the normal ones hidden
    bool NormalLook();

    TempFolder folder;
    FakeClock clock;

private:
    std::unique_ptr<GameRun> m_run;
    std::unique_ptr<TempAssets> m_assets;
    bool m_restarted = false;
};

}  // namespace vb::test
