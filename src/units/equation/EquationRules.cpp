/*
 * Maps a layout code to box and plus-sign indexes, and repeats a formula as often as its typed
 * coefficient says. guideColumn takes its number from coefficientOf. No state is kept between
 * calls.
 */
#include "units/equation/EquationRules.h"

#include "units/frame/SheetRules.h"

#include <cfenv>
#include <cmath>

namespace equation {

Layout layoutFor(int code)
{
    Layout l;
    const int r = code / 10;
    const int p = code % 10;
    // The range alone would let 14 or 20 through; the digit tests turn them away.
    l.known = code >= 11 && code <= 33 && r >= 1 && r <= 3 && p >= 1 && p <= 3;
    if (!l.known) {
        l.boxes = {0, FirstProductBox};
        return l;
    }
    l.reactants = r;
    l.products = p;
    // Code 23 gives boxes 0, 1, 3, 4, 5 and plus signs 1, 4, 5.
    for (int k = 0; k < r; ++k)
        l.boxes.append(k);
    for (int k = 0; k < p; ++k)
        l.boxes.append(FirstProductBox + k);
    if (r >= 2)
        l.plusSigns.append(1);
    if (r == 3)
        l.plusSigns.append(2);
    if (p >= 2)
        l.plusSigns.append(4);
    if (p == 3)
        l.plusSigns.append(5);
    return l;
}

std::optional<std::int16_t> coefficientOf(const QString& text)
{
    float value = 0.0f;
    if (drill::textToSingle(text, value) != drill::Conversion::Ok)
        return std::nullopt;
    // Round half to even, as a conversion to a whole number does.
    const int saved = std::fegetround();
    // nearbyint follows the current rounding mode, so the mode is set before it and put back after
    // it.
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(static_cast<double>(value));
    std::fesetround(saved);
    // Tested before the cast, which is undefined for a value outside 16 bits.
    if (rounded < -32768.0 || rounded > 32767.0)
        return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

QString guideColumn(const QString& formula, const QString& boxText, const QString& lineBreak)
{
    if (boxText.isEmpty() || formula.isEmpty())
        return {};
    const std::optional<std::int16_t> n = coefficientOf(boxText);
    if (!n || *n <= 0)
        return {};
    QString column;
    for (int i = 0; i < *n; ++i)
        column += formula + lineBreak;
    return column;
}

}  // namespace equation
