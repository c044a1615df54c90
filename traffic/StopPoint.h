#pragma once
// The parking slot of a parking crossroad: free, or held by one car until that car leaves the crossroad's
// trigger volume.
#include "scene/Component.h"
#include "scene/Ref.h"

namespace vb {

class Car;

class StopPoint : public Component {
public:
    static constexpr const char* kTypeName = "StopPoint";

    bool m_empty = true;
    Ref<Car> m_curCar;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_empty", m_empty);
    }

    bool Empty() const { return m_empty; }
    // Takes the slot for `car`; a slot taken for no car stays taken while the game runs.
    void SetCar(Car* car);
    void OnContactEnd(const Contact& contact) override;
};

}  // namespace vb
