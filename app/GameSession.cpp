#include "GameSession.h"

#include "HeadlessRunner.h"
#include "audio/AudioSystem.h"
#include "game/DateTime.h"
#include "game/GameFlowComponents.h"
#include "game/RemoteSettings.h"
#include "game/Stats.h"
#include "game/TimeAntiCheat.h"
#include "gltf/GlbMesh.h"
#include "log/Log.h"
#include "prefs/PrefStore.h"
#include "prefs/SaveFolder.h"
#include "scenefile/SceneFile.h"
#include "services/ADs.h"

namespace vb {

GameSession::GameSession(const RunOptions& options)
    : m_options(options), m_world(std::make_unique<World>(WorldOptions{options.seed})) {}

GameSession::~GameSession() = default;

bool GameSession::Start(bool silent) {
    World& world = *m_world;
    m_folder = ResolveSaveFolder(m_options.saveDir);
    m_onDisk = PrefStore::Instance().Open(m_folder);
    if (PrefStore::Instance().InUseElsewhere()) {
        // The first copy keeps its save; a second one playing beside it would write over it.
        fmt::print(
            stderr,
            "voxburg: the save folder {} is in use by another copy of the game; close that one first\n",
            m_folder.string());
        m_refused = true;
        return false;
    }

    // A start time asked for is the local time; its UTC moment keeps the zone's offset of now.
    const DateTime localNow = SystemLocalNow();
    const DateTime utcNow = SystemUtcNow();
    const DateTime wallStart = m_options.startTime.value_or(localNow);
    const auto zoneOffset = std::chrono::round<std::chrono::minutes>(localNow - utcNow);
    const DateTime wallStartUtc = m_options.startTime ? wallStart - zoneOffset : utcNow;
    TimeAntiCheat::Instance().SetDeviceClock(
        [&world, wallStart] { return AddSeconds(wallStart, world.Time().unscaledTimeDouble()); },
        [&world, wallStartUtc] { return AddSeconds(wallStartUtc, world.Time().unscaledTimeDouble()); });

    RegisterAllGameComponents();
    // The scene's meshes (the finished buildings, the crew, the props) are baked .glb files.
    InstallBakedMeshLoader(world);
    if (silent) world.Service<AudioSystem>().SetMode(AudioMode::Null);
    Stats::Instance();
    // The game plays real adverts from the desktop ad network, so their rules run as on a phone; tests
    // that build their own World keep the facade's development mode.
    ADs::SetDevelopmentMode(false);

    const bool defaultScene = m_options.sceneFile.empty();
    const LoadResult loaded = defaultScene
                                  ? LoadSceneFile(world, HeadlessRunner::kDefaultScene, /*fromAssets=*/true)
                                  : LoadSceneFile(world, m_options.sceneFile);
    if (!loaded.ok) {
        fmt::print(stderr, "voxburg: the scene {} did not load:\n",
                   defaultScene ? std::string(HeadlessRunner::kDefaultScene) : m_options.sceneFile);
        for (const std::string& e : loaded.errors) fmt::print(stderr, "  {}\n", e);
        return false;
    }
    RemoteSettings::Instance().Fetch();
    return true;
}

bool GameSession::Finish() {
    // The trusted time of the end of the run is what the next run continues from.
    TimeAntiCheat::Instance().TimeNow();
    const bool saved = PrefStore::Instance().Save(PrefStore::When::Now);
    m_onDisk = PrefStore::Instance().IsOnDisk();
    if (!m_onDisk || !saved) {
        fmt::print(stderr, "voxburg: progress was not saved to disk (see the log)\n");
        return false;
    }
    return true;
}

}  // namespace vb
