/*
 * Copies the picture with its rows in reverse order, four bytes a pixel, and has stb write the
 * copy, so the source stays untouched.
 */
#include "gfx/Screenshot.h"

#include <stb/stb_image_write.h>

#include <algorithm>

namespace vb {

bool WritePng(const Texture& image, const std::filesystem::path& file, std::string& error) {
    const int w = image.Width(), h = image.Height();
    if (w < 1 || h < 1) {
        error = "the picture is empty";
        return false;
    }
    const size_t stride = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> flipped(stride * static_cast<size_t>(h));
    // With three rows, rows 0, 1 and 2 of the copy come from rows 2, 1 and 0.
    for (int y = 0; y < h; ++y)
        std::copy_n(image.Pixels().data() + static_cast<size_t>(h - 1 - y) * stride, stride,
                    flipped.data() + static_cast<size_t>(y) * stride);
    if (!stbi_write_png(file.string().c_str(), w, h, 4, flipped.data(), static_cast<int>(stride))) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace vb
