#pragma once
// The price of a crew upgrade as a function of the level it starts from.

namespace vb {

class ICalculateCost {
public:
    virtual ~ICalculateCost() = default;
    // Coins for the upgrade from `level` to `level` + 1.
    virtual int Cost(int level) const = 0;
};

}  // namespace vb
