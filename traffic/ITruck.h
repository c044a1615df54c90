#pragma once
// What the road controller asks of the delivery truck. The truck lives with the crew, above the streets,
// and implements this; the road controller only needs to know whether it is still driving.
#include "scene/Component.h"

namespace vb {

class ITruck : public Component {
public:
    // Whether route points are left to drive.
    virtual bool IsHaveRoute() const = 0;
};

}  // namespace vb
