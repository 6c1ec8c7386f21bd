#pragma once

// The rules of the equation screen of unit 13 as plain functions: which boxes,
// formula labels and plus signs a layout code puts in use, and the text of a
// guide column from a formula and a typed coefficient.

#include <QString>
#include <QVector>

#include <cstdint>
#include <optional>

namespace equation {

inline constexpr int SubstanceBoxes = 6;   // Anser(0) to Anser(5); Anser(6) is never used
inline constexpr int FirstProductBox = 3;

// The layout of a question's equation.
struct Layout {
    bool known = false;          // one of the nine codes 11 .. 33
    int reactants = 1;           // R
    int products = 1;            // P
    QVector<int> boxes;          // boxes in use, ascending; they take fields 0, 1, 2 ... in turn
    QVector<int> plusSigns;      // indexes of Label3 shown: 1, 2 (reactants), 4, 5 (products)
};

// The layout of a code R * 10 + P. Any other code puts boxes 0 and 3 in use,
// reads no field and shows no plus sign.
Layout layoutFor(int code);

// The most points a question of this layout gives: 2 a box.
inline int fullMarks(const Layout& layout) { return 2 * static_cast<int>(layout.boxes.size()); }

// A typed coefficient as a 16-bit whole number, halves going to the even
// neighbour ("2.5" gives 2, ".5" gives 0, "1." gives 1). Full-width digits are
// read as the marking reads them. No value for a text that is not a number or
// lies outside the 16-bit range.
std::optional<std::int16_t> coefficientOf(const QString& text);

// The column of a box in the guide: the formula followed by the line break, as
// many times as the coefficient. Empty for an empty box, a coefficient of 0 or
// less, and a text that is not a number.
QString guideColumn(const QString& formula, const QString& boxText, const QString& lineBreak);

}  // namespace equation
