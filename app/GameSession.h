#pragma once
// One run of the game without its frame loop: the World with its save, device clock, registered
// component types, mesh loader and loaded scene; and the orderly end that leaves the save consistent.
// Both runners drive it frame by frame: the windowed one with a window and sound, the headless one silent.
#include <filesystem>
#include <memory>

#include "RunOptions.h"
#include "scene/World.h"

namespace vb {

class GameSession {
public:
    explicit GameSession(const RunOptions& options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Opens the save and loads the scene; `silent` means no sound device is even looked for. False when the
    // scene did not load or the save is held by another copy of the game (Refused); the reason is printed.
    bool Start(bool silent = false);
    bool Refused() const { return m_refused; }
    World& GetWorld() { return *m_world; }

    // Records the trusted time of the end and saves. False, with a message, when progress stayed in
    // memory or the save failed.
    bool Finish();
    const std::filesystem::path& SaveFolder() const { return m_folder; }
    bool OnDisk() const { return m_onDisk; }

private:
    const RunOptions& m_options;
    std::unique_ptr<World> m_world;
    std::filesystem::path m_folder;
    bool m_onDisk = false;
    bool m_refused = false;
};

}  // namespace vb
