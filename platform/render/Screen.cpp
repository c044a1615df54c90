/*
 * Raises reported sizes and densities to at least one before storing them.
 */
#include "render/Screen.h"

#include <algorithm>

namespace vb {

void Screen::SetSize(int width, int height) {
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
}

void Screen::SetDpi(float dpi) {
    // NaN fails this comparison and becomes 1.
    m_dpi = dpi >= 1.0f ? dpi : 1.0f;
}

}  // namespace vb
