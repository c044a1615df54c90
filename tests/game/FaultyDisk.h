#pragma once
// A disk that fails on demand, under the store's real SQLite code: while one of these lives, every file
// SQLite opens goes through a thin layer over the system's own, which answers as a full disk, a failing
// disk or a read-only volume would. Unlike chmod it also holds when the tests run as root.
#include <atomic>
#include <filesystem>
#include <string>

namespace vb::test {

class FaultyDisk {
public:
    enum class Mode {
        Healthy,
        Full,      // writes fail with "database or disk is full"; files can still be created and shrunk
        IoError,   // writes and syncs fail with an I/O error
        ReadOnly,  // nothing can be created, written or deleted; what exists opens read-only
    };
    FaultyDisk();
    ~FaultyDisk();
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    // Files under `folder` (all files when empty) behave as `mode` says from now on.
    void Set(Mode mode, const std::filesystem::path& folder = {});
    // Writes (and creations) turned away since the last call.
    int TakeRefusals() { return s_refusals.exchange(0); }
    // Disk syncs that reached the system since the last call.
    int TakeSyncs() { return s_syncs.exchange(0); }

    static std::atomic<Mode> s_mode;
    static std::atomic<int> s_refusals;
    static std::atomic<int> s_syncs;
    static std::string s_folder;
};

}  // namespace vb::test
