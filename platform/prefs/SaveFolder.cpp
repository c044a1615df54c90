/*
 * Picks the save folder by trying sources in a fixed order: the caller's option, the environment,
 * the home folder, and last a path relative to the working directory. Only a path is built;
 * nothing here creates or checks the folder.
 */
#include "prefs/SaveFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "log/Log.h"

namespace vb {
namespace fs = std::filesystem;
namespace {

constexpr const char* kAppFolder = "voxburg";

fs::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // No HOME (a service or a stripped environment): ask the user database.
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* found = nullptr;
    // A zero return with `found` null means the user has no entry, so both are checked.
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

}  // namespace

fs::path ResolveSaveFolder(std::string_view saveDirOption) {
    if (!saveDirOption.empty()) return fs::path(saveDirOption);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / kAppFolder;
    const fs::path home = HomeFolder();
    if (!home.empty()) return home / ".local" / "share" / kAppFolder;
    LogWarning("prefs", "no home folder: saving under the current folder");
    return fs::path(kAppFolder);
}

}  // namespace vb
