#pragma once
// The test city of data/city.json (see data/README.md): the streets of the traffic tests with three small
// houses, the truck, the crew, the camera rig and the game flow, playing itself.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "crew/Truck.h"
#include "crew/WorkersHeap.h"
#include "game/GameProc.h"
#include "scene/World.h"
#include "vox/VoxFile.h"
#include "voxel/VoxObject.h"

namespace vb::test {

// The houses' models: solid blocks, one colour per layer, as committed under data/Vox/.
struct CityModel {
    std::string assetPath;  // "Vox/house_a.vox"
    VoxFile file;
};
std::vector<CityModel> TestCityModels();

std::string TestCityScene();             // the scene file
std::filesystem::path TestCityAssets();  // the folder holding the houses' models

// One run of the test city: a fresh World, its store on `saveDir` (in memory when empty), the scene.
class CityRun {
public:
    explicit CityRun(const std::filesystem::path& saveDir = {}, uint64_t seed = 7);
    ~CityRun();
    CityRun(const CityRun&) = delete;
    CityRun& operator=(const CityRun&) = delete;

    bool Loaded() const { return m_loaded; }
    World& world() { return *m_world; }
    void Frames(int n);
    void Run(float seconds);
    // Presses the road button whenever it shows and collects the win window's reward, as the headless bot
    // does.
    void RunPlaying(float seconds);
    int RewardsCollected() const { return m_rewardsCollected; }
    // Like the app going away: the purse saved, the focus-loss moment recorded, the store saved.
    void Leave();

    GameProc& Flow() const;
    WorkersHeap& Crew() const;
    Truck& TheTruck() const;
    VoxObject& House(const std::string& name) const;  // "house_a" ...

private:
    std::unique_ptr<World> m_world;
    bool m_loaded = false;
    int m_rewardsCollected = 0;
};

}  // namespace vb::test
