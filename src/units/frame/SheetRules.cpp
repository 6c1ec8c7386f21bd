/*
 * Turns typed or stored values into single-precision numbers, marks a whole sheet and finds the
 * box that Enter goes to. Typed text is folded to half-width, trimmed, checked for syntax and then
 * rounded once to float; a stored value that is text takes the same path. markSheet sends both the
 * typed and the expected answer through these conversions, compares the floats and returns a
 * result without touching its input. No state is kept between calls, so colours, points and the
 * current box carry over to the next marking only when the caller puts them back into the sheet.
 */
#include "units/frame/SheetRules.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <cstdlib>
#include <string>

namespace drill {
namespace {

// Full-width forms of what a number is written with, as the input methods type them.
// The minus key of a Japanese input method gives the long-vowel mark "ー" in kana
// mode, so that mark, like the minus sign U+2212, is a minus wherever a sign may
// stand; anywhere else it leaves the text no number.
char32_t halfWidth(char32_t c)
{
    // The full-width digits are contiguous, so the offset from 0xFF10 is the digit itself: 0xFF15
    // gives '5'.
    if (c >= 0xFF10 && c <= 0xFF19)
        return U'0' + (c - 0xFF10);
    switch (c) {
    case 0xFF0E: return U'.';   // ．
    case 0xFF0B: return U'+';   // ＋
    case 0xFF0D: return U'-';   // －
    case 0x2212: return U'-';   // −
    case 0x30FC: return U'-';   // ー
    case 0xFF45: return U'e';   // ｅ
    case 0xFF25: return U'E';   // Ｅ
    case 0x3000: return U' ';   // ideographic space
    default: return c;
    }
}

bool isBlank(char32_t c)
{
    return c == U' ' || c == U'\t';
}

// Checks the accepted form: [sign] (digits [. [digits]] | . digits) [e [sign] digits].
bool wellFormed(const std::string& s)
{
    std::size_t i = 0;
    const std::size_t n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-'))
        ++i;
    // Digits on both sides of the point share one count, so "5." and ".5" pass while "." and an
    // empty text fail.
    std::size_t digits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-'))
            ++i;
        std::size_t exp = 0;
        while (i < n && s[i] >= '0' && s[i] <= '9') {
            ++i;
            ++exp;
        }
        if (exp == 0)
            return false;
    }
    // Anything left over, such as a second point or a blank inside the number, makes the text no
    // number.
    return i == n;
}

// Infinity fails the FLT_MAX test and counts as overflow. On failure `out` is left untouched.
Conversion doubleToSingle(double d, float& out)
{
    if (std::isnan(d))
        return Conversion::TypeMismatch;
    if (std::fabs(d) > static_cast<double>(FLT_MAX))
        return Conversion::Overflow;
    out = static_cast<float>(d);
    return Conversion::Ok;
}

}  // namespace

Conversion textToSingle(const QString& text, float& out)
{
    std::u32string wide;
    for (char32_t c : text.toUcs4())
        wide.push_back(halfWidth(c));
    // Trimming comes after the folding, so ideographic spaces around the number, by now plain
    // blanks, go too.
    std::size_t b = 0;
    std::size_t e = wide.size();
    while (b < e && isBlank(wide[b]))
        ++b;
    while (e > b && isBlank(wide[e - 1]))
        --e;
    std::string ascii;
    for (std::size_t i = b; i < e; ++i) {
        // This test must precede the cast below, which would otherwise cut a wide character down
        // to some unrelated char.
        if (wide[i] > 0x7F)
            return Conversion::TypeMismatch;
        ascii.push_back(static_cast<char>(wide[i]));
    }
    if (!wellFormed(ascii))
        return Conversion::TypeMismatch;
    // A decimal text is rounded once, straight to single precision.
    const char* first = ascii.data();
    // std::from_chars accepts a leading minus but no plus, so the plus is stepped over. wellFormed
    // has already ensured that the text is not empty.
    if (*first == '+')
        ++first;
    float value = 0.0f;
    const auto [ptr, ec] = std::from_chars(first, ascii.data() + ascii.size(), value);
    // from_chars reports the same error for too large and too small and leaves `value` unset, so
    // the double tells them apart: "1e40" is an overflow, "-1e-60" becomes -0.0f.
    if (ec == std::errc::result_out_of_range) {
        const double d = std::strtod(ascii.c_str(), nullptr);
        if (std::fabs(d) < 1.0) {   // too small for single precision: zero
            out = std::signbit(d) ? -0.0f : 0.0f;
            return Conversion::Ok;
        }
        return Conversion::Overflow;
    }
    if (ec != std::errc() || ptr != ascii.data() + ascii.size())
        return Conversion::TypeMismatch;
    out = value;
    return Conversion::Ok;
}

Conversion valueToSingle(const QVariant& value, float& out)
{
    if (!value.isValid() || value.isNull())
        return Conversion::Null;
    switch (value.typeId()) {
    case QMetaType::QString:
        return textToSingle(value.toString(), out);
    case QMetaType::Float:
        out = value.toFloat();
        return Conversion::Ok;
    case QMetaType::Bool:
        // True counts as -1, not 1.
        out = value.toBool() ? -1.0f : 0.0f;
        return Conversion::Ok;
    default: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            return Conversion::TypeMismatch;
        return doubleToSingle(d, out);
    }
    }
}

MarkingResult markSheet(const MarkingSheet& sheet)
{
    MarkingResult r;
    r.scored = sheet.scored;
    r.score = sheet.score;
    r.curBox = sheet.curBox;
    for (const SheetBox& b : sheet.boxes)
        r.foreColors.append(b.foreColor);

    // The result already holds copies of the sheet's colours, points and current box, so writing
    // it back after this return changes nothing.
    if (sheet.rules.guardOnQType && sheet.qType == 0) {
        r.guarded = true;
        return r;
    }

    // The clamp keeps every index inside `boxes`; an empty list gives -1 and none of the loops
    // below runs.
    const int last = std::min<int>(sheet.lastIndex, static_cast<int>(sheet.boxes.size()) - 1);
    auto open = [&](int i) { return sheet.boxes[i].visible && sheet.boxes[i].tabStop; };
    auto takesPart = [&](int i) { return open(i) && !sheet.boxes[i].text.isEmpty(); };

    // 1. Compare each box that takes part with its expected answer.
    for (int i = 0; i <= last; ++i) {
        if (!takesPart(i))
            continue;
        float x = 0.0f;
        float y = 0.0f;
        Conversion cx = textToSingle(sheet.boxes[i].text, x);
        // The expected answer is read only after the typed one converted. A box past cell 20 has
        // no expected answer and counts as null, which returns below before `scored` could be
        // indexed out of range.
        Conversion cy = cx == Conversion::Ok ? valueToSingle(i < CellCount ? sheet.correctAns[i] : QVariant(), y) : cx;
        if (cx != Conversion::Ok || cy != Conversion::Ok) {
            const Conversion c = cx != Conversion::Ok ? cx : cy;
            if (c == Conversion::TypeMismatch) {
                r.error = MarkingError::InputError;
                r.errorText = InputErrorText;
            } else {
                r.error = MarkingError::RunTime;
                r.errorText = c == Conversion::Null ? NullUseText : OverflowText;
            }
            // Marking stops at the first box that cannot be read. Boxes before it keep their new
            // colours and points, and `completed` stays false.
            return r;
        }
        // Exact equality works because both sides were rounded to float: a typed "0.1" and a
        // stored double 0.1 end as the same value.
        if (x == y) {
            r.foreColors[i] = ColourRight;
            if (r.scored[i] == 0) {
                // With fullPoints at -1 a box earns 2 points, otherwise 1. Setting `scored` keeps
                // a box from earning again when the sheet is marked a second time.
                const int p = sheet.rules.alwaysOnePoint ? 1 : (sheet.fullPoints == -1 ? 2 : 1);
                r.score += p;
                r.pointsAdded += p;
                r.scored[i] = 1;
            }
        } else {
            r.foreColors[i] = ColourWrong;
        }
    }

    // 2. The open boxes that have not yet earned their points.
    for (int i = 0; i <= last; ++i)
        if (open(i) && (i >= CellCount || r.scored[i] == 0))
            ++r.boxesLeft;

    // 3. The box to go back to: the lowest red box.
    bool anyTakesPart = false;
    // Walking downwards lets the lowest red box be written last and win. With no red box the
    // incoming curBox stays.
    for (int i = last; i >= 0; --i) {
        const bool looked = sheet.rules.curBoxOverOpenBoxes ? open(i) : takesPart(i);
        if (!looked)
            continue;
        anyTakesPart = true;
        if (r.foreColors[i] == ColourWrong)
            r.curBox = static_cast<std::int16_t>(i);
    }
    if (!sheet.rules.curBoxOverOpenBoxes && !anyTakesPart)
        r.curBox = 0;

    // 4. Report.
    if (r.boxesLeft > 0) {
        r.prompt = CorrectionPrompt;
        if (sheet.rules.focusFollowsGuide)
            r.focusBox = sheet.guideOn == -1 ? r.curBox : 0;
        else
            r.focusBox = r.curBox;
    } else {
        r.prompt = AllRightPrompt;
    }
    r.completed = true;
    return r;
}

int enterTarget(int unit, int index, const QVector<NavBox>& boxes)
{
    const int count = static_cast<int>(boxes.size());
    auto toFill = [&](int i) { return i >= 0 && i < count && boxes[i].visible && boxes[i].tabStop; };

    bool any = false;
    for (int i = 0; i < count; ++i)
        any = any || toFill(i);

    // Unit 11 before its first question: no box is a tab stop yet.
    if (unit == 11 && !any)
        return index == 5 ? 1 : -1;

    // Unit 14 with three substances and the third one's volume given.
    if (unit == 14 && index == 13 && count > 15 && boxes[14].visible && !boxes[14].tabStop && !boxes[15].visible)
        return -1;

    // The search runs forward from the next box and then wraps to the start. If the only box left
    // to fill is the current one, the result is -1 and the focus stays.
    for (int i = index + 1; i < count; ++i)
        if (toFill(i))
            return i;
    for (int i = 0; i < count; ++i)
        if (toFill(i))
            return i == index ? -1 : i;
    return -1;
}

std::int16_t valueToInt16(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        throw std::runtime_error(NullUseText.toStdString());
    bool ok = false;
    // Only text is trimmed here, and full-width digits are not folded as they are in textToSingle.
    const double d = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
    if (!ok || std::isnan(d))
        throw std::runtime_error(TypeMismatchText.toStdString());
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    // The range is tested after rounding, so 32767.4 still fits while 32767.5 becomes 32768 and
    // overflows.
    const double r = std::nearbyint(d);
    if (r < -32768.0 || r > 32767.0)
        throw std::runtime_error(OverflowText.toStdString());
    return static_cast<std::int16_t>(r);
}

}  // namespace drill
