#pragma once

// The quantities of one substance in unit 11: from an amount of substance and a
// formula weight, the particle count (mantissa and power of ten), the mass and the
// gas volume at standard conditions, each in the precision of its step; the mass is
// worked out in decimal from the amount and formula weight as they read.

#include <cstdint>

namespace amount {

struct Quantities {
    float amount = 0;        // mol, 2 decimals; recomputed from the rounded mantissa
    double mantissa = 0;     // particle count = mantissa x 10^power
    std::int16_t power = 0;  // 21 to 25
    double mass = 0;         // g, 2 decimals
    double volume = 0;       // L at standard conditions, 2 decimals
};

// The amount drawn from a random number r in [0, 1): 0.01 to 20.09.
float drawAmount(float r);

// The quantities for an amount (as drawn) and a formula weight.
Quantities computeQuantities(float amount, float formulaWeight);

// Which quantity is given, 1 to 4 (amount, particle count, mass, volume), from r.
int givenQuantity(float r);

}  // namespace amount
