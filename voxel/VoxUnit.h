#pragma once
// One brick of a building: its palette index and the position of its centre in the building's space.
#include "math/Math.h"

namespace vb {

struct VoxUnit {
    int m_color = 0;  // palette index 1..255 (0 is an empty cell and never a brick)
    Vec3 m_pos{0};

    void SetPos(const Vec3& pos) { m_pos = pos; }
    void Move(const Vec3& offset) { m_pos += offset; }
    Vec3 GetPos() const { return m_pos; }
    int ColorId() const { return m_color; }
    void SetColorId(int color) { m_color = color; }
    friend bool operator==(const VoxUnit&, const VoxUnit&) = default;
};

}  // namespace vb
