#pragma once
// Where the player's save lives: the folder given on the command line, or the platform's data folder.
#include <filesystem>
#include <string_view>

namespace vb {

// `saveDirOption` when not empty; otherwise $XDG_DATA_HOME/voxburg (an absolute XDG_DATA_HOME only, as the
// convention asks), otherwise ~/.local/share/voxburg.
std::filesystem::path ResolveSaveFolder(std::string_view saveDirOption = {});

}  // namespace vb
