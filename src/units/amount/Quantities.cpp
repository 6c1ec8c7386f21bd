#include "units/amount/Quantities.h"

#include "common/ModCommon.h"

#include <algorithm>
#include <cmath>

namespace amount {
namespace {

double R(double v)
{
    return ModCommon::RoundHalfUp(v, 2);
}

}  // namespace

float drawAmount(float r)
{
    // Single precision throughout: (19.09 - 0.01 + 1) x r + 0.01.
    const float high = 19.09f;
    const float low = 0.01f;
    float span = high - low;
    span = span + 1.0f;
    float x = span * r;
    x = x + low;
    return static_cast<float>(R(x));
}

Quantities computeQuantities(float amount, float formulaWeight)
{
    Quantities q;
    float n = amount;

    // Particles, in single precision, scaled into the mantissa's band before rounding.
    const float p = 6.0f * n;
    double f = 1.0;
    if (p >= 100.0f) {
        const float s = p / 100.0f;
        q.mantissa = R(s);
        q.power = 25;
        f = 100.0;
    } else if (p >= 10.0f) {
        const float s = p / 10.0f;
        q.mantissa = R(s);
        q.power = 24;
        f = 10.0;
    } else if (p >= 1.0f) {
        q.mantissa = R(p);
        q.power = 23;
        f = 1.0;
    } else if (p >= 0.1f) {
        const float s = p * 10.0f;
        q.mantissa = R(s);
        q.power = 22;
        f = 0.1;
    } else {
        const float s = p * 100.0f;
        q.mantissa = R(s);
        q.power = 21;
        f = 0.01;
    }

    // The amount again from the rounded mantissa, in double precision.
    const double c = R(q.mantissa * f / 6.0);
    if (c != static_cast<double>(n))
        n = static_cast<float>(c);
    q.amount = n;

    // Mass: the product in single precision, then rounded.
    const float product = n * formulaWeight;
    q.mass = R(product);

    // Volume: the product in double precision.
    q.volume = R(static_cast<double>(n) * 22.4);
    return q;
}

int givenQuantity(float r)
{
    float k = 4.0f * r;
    k = k + 1.0f;
    // For the largest r below 1, 4r + 1 rounds up to 5 in single precision; that
    // draw gives the last quantity, so that every question has a given value.
    return std::min(4, static_cast<int>(std::floor(k)));
}

}  // namespace amount
