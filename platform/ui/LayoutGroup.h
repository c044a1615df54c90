#pragma once
// Lines up the active widget children of its object, in hierarchy order: left to right (horizontal) or
// top to bottom (vertical), starting at the padding from that edge, with `m_spacing` between them. Each
// child keeps its own size and its position across the line. Rows of buttons made at run time (the
// debug console's channel buttons) rely on it.
#include "scene/Component.h"

namespace vb {

struct Rect2;

enum class LayoutDirection { Horizontal = 0, Vertical = 1 };

class LayoutGroup : public Component {
public:
    static constexpr const char* kTypeName = "LayoutGroup";

    // Places the children inside `rect`, the rectangle of this object.
    void Arrange(const Rect2& rect);

    template <typename V>
    void Visit(V& v) {
        v.Field("m_direction", m_direction);
        v.Field("m_spacing", m_spacing);
        v.Field("m_padding", m_padding);
    }

private:
    LayoutDirection m_direction = LayoutDirection::Horizontal;
    float m_spacing = 0;  // local units between neighbours
    float m_padding = 0;  // local units before the first child
};

}  // namespace vb
