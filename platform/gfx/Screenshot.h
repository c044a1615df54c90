#pragma once
// Pictures of the game as PNG files.
#include <filesystem>
#include <string>

#include "render/Texture.h"

namespace vb {

// Writes the image (rows bottom first, as read back from GL) top row first, as PNG expects. False, with
// `error`, when the file cannot be written.
bool WritePng(const Texture& image, const std::filesystem::path& file, std::string& error);

}  // namespace vb
