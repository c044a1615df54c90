#pragma once
// The one price table of the crew upgrades: speed, workers and strength all cost the same at the same
// level (the workers and strength classes exist so each button names its own formula).
#include <array>

#include "ui/ICalculateCost.h"

namespace vb {

class CostSpeed : public ICalculateCost {
public:
    // Coins by level 0 to 20. Levels start at 1, so the first upgrade costs 10.
    static constexpr std::array<int, 21> kPrices = {0,     10,    20,    40,    80,    150,    300,
                                                    600,   1200,  2400,  4000,  6000,  9000,   10000,
                                                    12000, 15000, 20000, 50000, 80000, 100000, 140000};
    // From level 21 on the price grows by this much per level, from 170000 at level 21.
    static constexpr int kStepAboveTable = 30000;

    // A negative level costs what level 0 does; a price past the int range stops at its maximum.
    int Cost(int level) const override;
};

class CostWorkers : public CostSpeed {};

class CostStrength : public CostSpeed {};

}  // namespace vb
