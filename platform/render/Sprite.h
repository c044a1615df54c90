#pragma once
// A rectangle of a texture, with the point (in 0..1 of the rectangle) that sits at the owner's position.
#include <memory>

#include "math/Math.h"
#include "render/Texture.h"

namespace vb {

struct SpriteRect {
    float x = 0, y = 0, width = 0, height = 0;  // texture pixels, origin bottom-left
    friend bool operator==(const SpriteRect&, const SpriteRect&) = default;
};

inline constexpr float kSpritePixelsPerUnit = 100.0f;  // texture pixels per scene unit for sprite renderers

struct Sprite {
    std::shared_ptr<const Texture> texture;
    SpriteRect rect;
    Vec2 pivot{0.5f, 0.5f};

    explicit operator bool() const { return texture != nullptr; }
    // The whole texture, pivot at its centre.
    static Sprite Whole(std::shared_ptr<const Texture> texture);
    // A new sprite cut from `texture` with this sprite's rectangle and the given pivot.
    Sprite CutFrom(std::shared_ptr<const Texture> texture, Vec2 newPivot = {0.5f, 0.5f}) const;
    // Texture coordinates of the rectangle's corners (min, max).
    Vec4 UvRect() const;
};

}  // namespace vb
