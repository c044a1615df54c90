/*
 * Builds sprites from textures and converts their pixel rectangles to texture coordinates.
 */
#include "render/Sprite.h"

namespace vb {

Sprite Sprite::Whole(std::shared_ptr<const Texture> texture) {
    Sprite s;
    // Reads the size before the pointer is moved away below.
    if (texture) s.rect = {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    s.texture = std::move(texture);
    return s;
}

Sprite Sprite::CutFrom(std::shared_ptr<const Texture> other, Vec2 newPivot) const {
    Sprite s;
    s.texture = std::move(other);
    s.rect = rect;
    s.pivot = newPivot;
    return s;
}

Vec4 Sprite::UvRect() const {
    if (!texture || texture->Width() == 0 || texture->Height() == 0) return {0, 0, 1, 1};
    const float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
    // On a 200x100 texture, the rectangle x 50, y 25, 100 wide and 50 high gives (0.25, 0.25,
    // 0.75, 0.75).
    return {rect.x / w, rect.y / h, (rect.x + rect.width) / w, (rect.y + rect.height) / h};
}

}  // namespace vb
