#pragma once
// Turns its object continuously about one of its own axes (decorations: wheels, signs, fans).
#include <cstdint>

#include "scene/Component.h"

namespace vb {

class Rotator : public Component {
public:
    static constexpr const char* kTypeName = "Rotator";
    enum class Axis : int32_t { none = 0, Y = 1, X = 2, Z = 3 };

    float RotationSpeed = 70;  // degrees per second
    Axis m_axis = Axis::none;

    template <typename V>
    void Visit(V& v) {
        v.Field("RotationSpeed", RotationSpeed);
        v.Field("m_axis", m_axis);
    }

    void Update() override;
};

// Keeps its object facing the main camera, upright.
class Billboard : public Component {
public:
    static constexpr const char* kTypeName = "Billboard";
    void Update() override;
};

}  // namespace vb
