/*
 * Builds the small test city and plays it without a window or a player. The CityRun constructor
 * makes a seeded World and loads the scene, the frame methods then advance it in steps of fixed
 * length, and the accessors find the objects by their scene names. They use what they find without
 * a null check, so a test should see Loaded() return true first.
 */
#include "TestCity.h"

#include "FlowFixture.h"
#include "assets/AssetStore.h"
#include "game/GameKeys.h"
#include "gfx/AppLifecycle.h"
#include "prefs/PrefStore.h"
#include "scene/SceneObject.h"
#include "scenefile/SceneFile.h"
#include "ui/GameUI.h"
#include "ui/wndGameWin.h"

namespace vb::test {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// A solid block of sx x sy cells (file axes, horizontal) and sz layers; layer z has palette colour base + z.
VoxFile Block(int sx, int sy, int sz, uint8_t base) {
    // Block(5, 5, 3, 10) gives 75 voxels, with colours 10, 11 and 12 from the lowest z up.
    // Coordinates and colours are held in 8 bits, so sizes up to 256 and base + sz - 1 up to 255
    // fit.
    VoxFile f;
    VoxModel m{sx, sy, sz, {}};
    for (int z = 0; z < sz; ++z)
        for (int y = 0; y < sy; ++y)
            for (int x = 0; x < sx; ++x)
                m.voxels.push_back({static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(z),
                                    static_cast<uint8_t>(base + z)});
    f.models.push_back(std::move(m));
    return f;
}

}  // namespace

std::vector<CityModel> TestCityModels() {
    return {{"Vox/house_a.vox", Block(5, 5, 3, 10)},
            {"Vox/house_b.vox", Block(6, 6, 3, 20)},
            {"Vox/house_c.vox", Block(6, 5, 4, 30)}};
}

// The test city's files sit beside the flow tests, whichever test program uses them.
std::string TestCityScene() {
    return (TestCityAssets() / "city.json").string();
}

std::filesystem::path TestCityAssets() {
    return std::filesystem::path(VOXBURG_TESTS_DIR) / "game" / "data";
}

CityRun::CityRun(const std::filesystem::path& saveDir, uint64_t seed)
    : m_world(std::make_unique<World>(WorldOptions{seed})) {
    // Registration, the save and the asset folder all come before the scene is loaded, so they are
    // ready for the objects it creates.
    RegisterForFlowTests();
    if (!saveDir.empty()) PrefStore::Instance().Open(saveDir);
    m_world->Service<AssetStore>().SetRoot(TestCityAssets());
    m_loaded = LoadSceneFile(*m_world, TestCityScene()).ok;
}

CityRun::~CityRun() = default;

void CityRun::Frames(int n) {
    for (int i = 0; i < n; ++i) m_world->Frame(kDt);
}

void CityRun::Run(float seconds) {
    // Adding 0.5 rounds to the nearest frame; without it a quotient just under 60 would be cut to
    // 59.
    Frames(static_cast<int>(seconds / kDt + 0.5f));
}

void CityRun::RunPlaying(float seconds) {
    const int frames = static_cast<int>(seconds / kDt + 0.5f);
    for (int i = 0; i < frames; ++i) {
        m_world->Frame(kDt);
        const GameUI* hud = Flow().m_gameUI.get();
        if (hud && hud->RoadBtnVisible()) Flow().OnRoadBulding();
        // The busy check keeps a window still handling its click from being clicked and counted
        // again on the next frame.
        if (wndGameWin* win = wndGameWin::Instance(); win && win->IsVisible() && !win->m_isBussy) {
            win->onClickGet();
            ++m_rewardsCollected;
        }
    }
}

void CityRun::Leave() {
    // Quit is announced first, so that what its listeners put into the store is part of the save
    // that follows.
    m_world->Service<AppLifecycleHub>().NotifyQuit();
    PrefStore::Instance().Save(PrefStore::When::Now);
}

GameProc& CityRun::Flow() const {
    return *m_world->Find("game")->GetComponent<GameProc>();
}

WorkersHeap& CityRun::Crew() const {
    return *m_world->Find("crew")->GetComponent<WorkersHeap>();
}

Truck& CityRun::TheTruck() const {
    return *m_world->Find("truck")->GetComponent<Truck>();
}

VoxObject& CityRun::House(const std::string& name) const {
    return *m_world->Find("buildings/" + name)->GetComponent<VoxObject>();
}

}  // namespace vb::test
