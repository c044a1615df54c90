#pragma once
// A picture widget: a sprite (white without one) tinted by the colour, optionally filled only in part
// (progress bars): the fill amount 0..1 shows that share along the fill method from the fill origin. A
// sliced image keeps the sprite's borders (left, bottom, right, top, in sprite pixels = interface units) at
// their size and stretches only the middle, so a rounded panel keeps round corners at any size.
#include "render/Sprite.h"
#include "scenefile/Fields.h"
#include "ui/Graphic.h"

namespace vb {

enum class ImageType { Simple = 0, Filled = 1, Sliced = 2 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

class Image : public Graphic {
public:
    static constexpr const char* kTypeName = "Image";

    // A sprite named in the scene but missing draws white (logged when loaded).
    const Sprite& GetSprite();
    void SetSprite(Sprite sprite);

    ImageType Type() const { return m_type; }
    void SetType(ImageType t) { m_type = t; }
    FillMethod GetFillMethod() const { return m_fillMethod; }
    // 0: from the left, bottom or (radial) the top; 1: from the right or top.
    int FillOrigin() const { return m_fillOrigin; }
    float FillAmount() const { return m_fillAmount; }
    Vec4 Border() const { return m_border; }
    void SetBorder(Vec4 border) { m_border = border; }
    void SetFillAmount(float amount);  // clamped to 0..1; NaN reads 0

    void OnCreated() override;

    template <typename V>
    void Visit(V& v) {
        VisitGraphic(v);
        v.Field("m_sprite", m_spritePath);
        v.Field("m_type", m_type);
        v.Field("m_fillMethod", m_fillMethod);
        v.Field("m_fillOrigin", m_fillOrigin);
        v.Field("m_fillAmount", m_fillAmount);
        v.Field("m_border", m_border);
    }

private:
    AssetPath m_spritePath;
    ImageType m_type = ImageType::Simple;
    FillMethod m_fillMethod = FillMethod::Horizontal;
    int m_fillOrigin = 0;
    float m_fillAmount = 1.0f;
    Vec4 m_border{0};
    Sprite m_sprite;
    bool m_resolved = false;
};

}  // namespace vb
