#pragma once

// The quantities of unit 14: from a random extent of reaction and each substance's
// coefficient and formula weight, the amount in mol, the particle count (mantissa
// and power of ten), the mass and the gas volume at standard conditions, each in
// the precision of its step; the guide's values for as many moles as the
// coefficient; the coefficient's text in the equation line.

#include <QString>
#include <QVariant>

#include <cstdint>

namespace reaction {

struct SubstanceQuantities {
    double amount = 0;       // mol, 2 decimals
    double mantissa = 0;     // particle count = mantissa x 10^power; 0 below 0.01 x 10^23
    std::int16_t power = 0;  // 21 to 25; 0 below 0.01 x 10^23
    double mass = 0;         // g, 2 decimals
    double volume = 0;       // L at standard conditions, 2 decimals
};

// The extent drawn from a random number r in [0, 1): 0.1 to 6.0 in steps of 0.1.
float drawExtent(float r);

// The quantities of one substance for an extent, its coefficient and its exact
// formula weight (both as read from their texts).
SubstanceQuantities computeSubstance(float extent, double coefficient, double formulaWeight);

// floor(count x r + 1): 1 to count. The largest r below 1 gives count + 1 in single
// precision for some counts; that draw gives the last choice.
int drawChoice(float r, int count);

// The coefficient's text in the equation line: Null empty, 1 a blank and an
// ideographic space, any other value its text in full-width characters.
QString ConvHZ(const QVariant& keisu);

// Half-width ASCII to full-width characters (a blank to the ideographic space).
QString toFullWidth(const QString& text);

// The guide of one substance for c mol, c and M being the coefficient and the
// formula weight rounded to whole numbers.
struct GuideValues {
    QString amount;     // the coefficient's text as stored
    QString mantissa;
    QString power;
    QString mass;
    QString volume;
};
// Raises std::runtime_error with the run-time error's text when a text is no
// number or a whole number leaves the 16-bit range.
GuideValues guideValues(const QString& coefficientText, const QString& formulaWeightText);

// A text read as a number in double precision;
// raises std::runtime_error "型が一致しません。" when it is none.
double numberOf(const QString& text);

}  // namespace reaction
