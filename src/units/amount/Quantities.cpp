#include "units/amount/Quantities.h"

#include "common/ModCommon.h"
#include "units/frame/DrillUnitForm.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace amount {
namespace {

double R(double v)
{
    return ModCommon::RoundHalfUp(v, 2);
}

// A number's shortest decimal text (7.93, 58.5) as a whole count of its last
// decimal place: 793 hundredths, 585 tenths. None when it has too many digits.
struct Decimal {
    std::int64_t units = 0;
    int decimals = 0;
};

std::optional<Decimal> decimalOf(float v)
{
    const QString text = drill::shortestText(v);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    Decimal d;
    d.decimals = point < 0 ? 0 : static_cast<int>(text.size() - point - 1);
    QString digits = text;
    if (point >= 0)
        digits.remove(point, 1);
    if (digits.size() > 9)
        return std::nullopt;
    bool ok = false;
    d.units = digits.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

// The product of two numbers as their texts show them, worked out exactly in
// decimal and rounded half up to 2 decimals, as a learner works it out by hand.
// None when a number has too many digits for that.
std::optional<double> decimalProduct(float a, float b)
{
    const std::optional<Decimal> x = decimalOf(a);
    const std::optional<Decimal> y = decimalOf(b);
    if (!x || !y)
        return std::nullopt;
    std::int64_t units = x->units * y->units;
    int decimals = x->decimals + y->decimals;
    for (; decimals < 2; ++decimals)
        units *= 10;
    std::int64_t step = 1;
    for (int i = 2; i < decimals; ++i)
        step *= 10;
    // floor(units / step + 1/2), also for a negative product.
    const std::int64_t shifted = units + step / 2;
    std::int64_t hundredths = shifted / step;
    if (shifted % step != 0 && shifted < 0)
        --hundredths;
    return static_cast<double>(hundredths) / 100.0;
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

    // Mass: the amount as shown times the formula weight as stored, in decimal, so
    // that 7.93 x 58.5 = 463.905 gives 463.91 as the question's rounding promises;
    // a single-precision product would fall just below such a half.
    const std::optional<double> mass = decimalProduct(n, formulaWeight);
    q.mass = mass ? *mass : R(n * formulaWeight);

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
