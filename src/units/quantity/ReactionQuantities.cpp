/*
 * Computes the figures of a reaction drill in functions that keep no state between calls. An
 * extent from drawExtent goes into computeSubstance, which rounds the amount first and derives the
 * other quantities from it. guideValues works separately, from the coefficient and weight texts in
 * whole numbers, and raises std::runtime_error for unusable text or 16-bit overflow.
 */
#include "units/quantity/ReactionQuantities.h"

#include "common/ModCommon.h"
#include "units/frame/DrillUnitForm.h"
#include "units/frame/SheetRules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace reaction {
namespace {

double R(double v)
{
    return ModCommon::RoundHalfUp(v, 2);
}

// A number rounded to a 16-bit whole number, a half going to the even neighbour.
std::int16_t toInteger(double v)
{
    const double r = std::nearbyint(v);   // the default rounding mode: to even
    // Written as a negated test so that NaN, which fails these comparisons, is refused too.
    if (!(r >= -32768.0 && r <= 32767.0))
        throw std::runtime_error(drill::OverflowText.toStdString());
    return static_cast<std::int16_t>(r);
}

// A number as text with at most 15 significant digits, as the guide shows it.
QString generalText(double v)
{
    // Going through 15 digits drops binary residue: 3 x 22.4 is 67.19999999999999 as a double and
    // shows as 67.2.
    const double shown = QString::number(v, 'g', 15).toDouble();
    return drill::shortestText(shown);
}

}  // namespace

double numberOf(const QString& text)
{
    bool ok = false;
    const double w = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(w))
        throw std::runtime_error(drill::TypeMismatchText.toStdString());
    return w;
}

float drawExtent(float r)
{
    // Single precision throughout: (4.99 - 0.1 + 1) x r + 0.1.
    const float high = 4.99f;
    const float low = 0.1f;
    float span = high - low;
    span = span + 1.0f;
    float x = span * r;
    x = x + low;
    return static_cast<float>(ModCommon::RoundHalfUp(static_cast<double>(x), 1));
}

SubstanceQuantities computeSubstance(float extent, double coefficient, double formulaWeight)
{
    SubstanceQuantities q;
    // The steps below start from this rounded amount: extent 1.5 and coefficient 2 give 3 mol, p =
    // 18, so 1.8 x 10^24, and 67.2 L.
    q.amount = R(coefficient * static_cast<double>(extent));

    // Particles, in single precision, scaled into the mantissa's band before rounding.
    const float p = static_cast<float>(q.amount * 6.0);
    if (p >= 100.0f) {
        const float s = p / 100.0f;
        q.mantissa = R(s);
        q.power = 25;
    } else if (p >= 10.0f) {
        const float s = p / 10.0f;
        q.mantissa = R(s);
        q.power = 24;
    } else if (p >= 1.0f) {
        q.mantissa = R(p);
        q.power = 23;
    } else if (p >= 0.1f) {
        const float s = p * 10.0f;
        q.mantissa = R(s);
        q.power = 22;
    } else if (p >= 0.01f) {
        // The smallest positive amount, 0.01, lands here: p = 0.06 gives 6 x 10^21. An amount of 0
        // matches no band.
        const float s = p * 100.0f;
        q.mantissa = R(s);
        q.power = 21;
    }

    q.mass = R(q.amount * formulaWeight);
    q.volume = R(22.4 * q.amount);
    return q;
}

int drawChoice(float r, int count)
{
    float k = static_cast<float>(count) * r;
    k = k + 1.0f;
    // std::clamp needs ordered bounds, hence the inner max; a count of 0 yields 1.
    return std::clamp(static_cast<int>(std::floor(k)), 1, std::max(1, count));
}

QString toFullWidth(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        // Codes 0x21 to 0x7E have full-width twins 0xFEE0 higher ('A', 0x41, becomes 0xFF21); the
        // blank does not fit that offset.
        const char16_t u = ch.unicode();
        if (u == u' ')
            out += QChar(char16_t(0x3000));
        else if (u >= 0x21 && u <= 0x7E)
            out += QChar(char16_t(u + 0xFEE0));
        else
            out += ch;
    }
    return out;
}

QString ConvHZ(const QVariant& keisu)
{
    if (!keisu.isValid() || keisu.isNull())
        return {};
    bool ok = false;
    const double v = keisu.toDouble(&ok);
    if (ok && v == 1.0)
        return QStringLiteral(" \u3000");
    return toFullWidth(drill::valueText(keisu));
}

GuideValues guideValues(const QString& coefficientText, const QString& formulaWeightText)
{
    const std::int16_t c = toInteger(numberOf(coefficientText));
    const std::int16_t m = toInteger(numberOf(formulaWeightText));
    GuideValues g;
    g.amount = coefficientText;
    if (c >= 2) {
        // From c = 2 on, 6c reaches ten and moves up a power: 12 becomes 1.2 x 10^24.
        const float mantissa = static_cast<float>(6 * c) / 10.0f;
        g.mantissa = drill::shortestText(mantissa);
        g.power = QStringLiteral("24");
    } else {
        g.mantissa = QString::number(6 * c);
        g.power = QStringLiteral("23");
    }
    // Multiplied as int so that the product can be checked: 200 x 200 = 40000 is refused.
    const int mass = int(c) * int(m);
    if (mass < -32768 || mass > 32767)
        throw std::runtime_error(drill::OverflowText.toStdString());
    g.mass = QString::number(mass);
    g.volume = generalText(static_cast<double>(c) * 22.4);
    return g;
}

}  // namespace reaction
