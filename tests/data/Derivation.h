#pragma once

// Exact decimal arithmetic for the derivations kept beside the stored answers of
// the text questions: a short expression over the question's numbers and the
// formula weights, such as "16.8 / 22.4 * M(O2)" or "0.50 * 2 * 6.0e23", is
// evaluated as a fraction of 128-bit integers, so 0.1 * 3 is 0.3 and not a
// binary neighbour of it, and rounded half up the way the question says.
//
// Grammar: sums and differences of products and quotients of factors; a factor is
// a number ("22.4", "6.0e23", "500"), M(formula) (the formula weight from the
// atomic-weight table, see ChemFormula.h), a bracketed expression or a negated
// factor. A number written with a decimal point is a measured value and carries
// its significant figures ("0.10" two, "22.4" three, "6.0e23" two); a number
// without one is exact (a count, a coefficient, a unit conversion).

#include "ChemFormula.h"

#include <QMap>
#include <QString>

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>

namespace derivation {

using Int = __int128;

// A fraction num/den in lowest terms with den > 0; ok false after an overflow or
// a division by zero.
struct Rational {
    Int num = 0;
    Int den = 1;
    bool ok = true;
};

inline Int absInt(Int v) { return v < 0 ? -v : v; }

inline Int gcd(Int a, Int b)
{
    a = absInt(a);
    b = absInt(b);
    while (b != 0) {
        const Int t = a % b;
        a = b;
        b = t;
    }
    return a;
}

inline Rational make(Int num, Int den, bool ok = true)
{
    if (!ok || den == 0)
        return {0, 1, false};
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const Int g = gcd(num, den);
    if (g > 1) {
        num /= g;
        den /= g;
    }
    return {num, den, true};
}

inline Rational mul(const Rational& a, const Rational& b)
{
    if (!a.ok || !b.ok)
        return {0, 1, false};
    // Cross-cancel first so the products stay small.
    const Int g1 = gcd(a.num, b.den) == 0 ? 1 : gcd(a.num, b.den);
    const Int g2 = gcd(b.num, a.den) == 0 ? 1 : gcd(b.num, a.den);
    Int n = 0, d = 0;
    const bool over = __builtin_mul_overflow(a.num / g1, b.num / g2, &n)
                      || __builtin_mul_overflow(a.den / g2, b.den / g1, &d);
    return make(n, d, !over);
}

inline Rational inverse(const Rational& a)
{
    return make(a.den, a.num, a.ok && a.num != 0);
}

inline Rational div(const Rational& a, const Rational& b) { return mul(a, inverse(b)); }

inline Rational add(const Rational& a, const Rational& b)
{
    if (!a.ok || !b.ok)
        return {0, 1, false};
    const Int g = gcd(a.den, b.den);
    Int x = 0, y = 0, n = 0, d = 0;
    const bool over = __builtin_mul_overflow(a.num, b.den / g, &x) || __builtin_mul_overflow(b.num, a.den / g, &y)
                      || __builtin_add_overflow(x, y, &n) || __builtin_mul_overflow(a.den / g, b.den, &d);
    return make(n, d, !over);
}

inline Rational neg(const Rational& a) { return {-a.num, a.den, a.ok}; }

inline Rational sub(const Rational& a, const Rational& b) { return add(a, neg(b)); }

inline Rational pow10(int k)
{
    Int p = 1;
    bool ok = true;
    for (int i = 0; i < (k < 0 ? -k : k); ++i)
        ok = ok && !__builtin_mul_overflow(p, Int(10), &p);
    return k < 0 ? make(1, p, ok) : make(p, 1, ok);
}

inline bool operator==(const Rational& a, const Rational& b)
{
    return a.ok && b.ok && a.num == b.num && a.den == b.den;
}

inline bool less(const Rational& a, const Rational& b)
{
    const Rational d = sub(a, b);
    return d.ok && d.num < 0;
}

// A decimal number as written ("-0.050", "6.0e23", "1e2"); sig receives its
// significant figures, or -1 when it has no decimal point (exact).
inline std::optional<Rational> fromDecimal(const QString& text, int* sig = nullptr)
{
    QString s = text.trimmed();
    int exponent = 0;
    const int e = s.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e >= 0) {
        bool ok = false;
        exponent = s.mid(e + 1).toInt(&ok);
        if (!ok)
            return std::nullopt;
        s = s.left(e);
    }
    bool negative = false;
    if (s.startsWith(QLatin1Char('-'))) {
        negative = true;
        s.remove(0, 1);
    }
    const int point = s.indexOf(QLatin1Char('.'));
    QString digits = s;
    if (point >= 0) {
        digits.remove(point, 1);
        exponent -= static_cast<int>(s.size() - point - 1);
    }
    if (digits.isEmpty() || s.count(QLatin1Char('.')) > 1)
        return std::nullopt;
    Int n = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9') || __builtin_mul_overflow(n, Int(10), &n))
            return std::nullopt;
        n += c.unicode() - '0';
    }
    if (sig) {
        if (point < 0) {
            *sig = -1;
        } else {
            int lead = 0;
            while (lead < digits.size() && digits[lead] == QLatin1Char('0'))
                ++lead;
            *sig = static_cast<int>(digits.size() - lead);
        }
    }
    return mul(make(negative ? -n : n, 1), pow10(exponent));
}

// The shortest decimal that reads back as the same double, as a fraction.
inline Rational fromDouble(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return fromDecimal(QString::fromLatin1(buf, static_cast<int>(r.ptr - buf))).value_or(Rational{0, 1, false});
}

// True when the fraction is a finite decimal (its denominator has no prime
// factor but 2 and 5).
inline bool terminates(const Rational& r)
{
    Int d = r.den;
    while (d % 2 == 0)
        d /= 2;
    while (d % 5 == 0)
        d /= 5;
    return r.ok && d == 1;
}

// n with 10^n <= |r| < 10^(n+1); r must not be zero.
inline int magnitude(const Rational& r)
{
    const Rational a{absInt(r.num), r.den, r.ok};
    int n = 0;
    while (!less(a, pow10(n + 1)) && n < 60)
        ++n;
    while (less(a, pow10(n)) && n > -60)
        --n;
    return n;
}

// r rounded half up (away from zero) to a whole multiple of 10^k.
inline Rational roundTo(const Rational& r, int k)
{
    const Rational q = div(r, pow10(k));
    if (!q.ok)
        return q;
    const Int whole = absInt(q.num) / q.den;
    const Int rest2 = (absInt(q.num) % q.den) * 2;
    const Int rounded = whole + (rest2 >= q.den ? 1 : 0);
    return mul(make(q.num < 0 ? -rounded : rounded, 1), pow10(k));
}

// The significant digits of a finite decimal (0 for zero).
inline int significantDigits(const Rational& r)
{
    if (r.num == 0)
        return 0;
    Rational m = r;
    int shift = 0;
    while (m.den != 1 && shift < 80) {
        m = mul(m, make(10, 1));
        ++shift;
    }
    Int n = absInt(m.num);
    while (n % 10 == 0)
        n /= 10;
    int digits = 0;
    for (; n > 0; n /= 10)
        ++digits;
    return digits;
}

inline QString toString(const Rational& r)
{
    if (!r.ok)
        return QStringLiteral("(overflow)");
    auto intText = [](Int v) {
        if (v == 0)
            return QStringLiteral("0");
        QString s;
        const bool negative = v < 0;
        for (v = absInt(v); v > 0; v /= 10)
            s.prepend(QChar(u'0' + static_cast<int>(v % 10)));
        return negative ? QLatin1Char('-') + s : s;
    };
    if (!terminates(r))
        return intText(r.num) + QLatin1Char('/') + intText(r.den);
    Rational m = r;
    int shift = 0;
    while (m.den != 1) {
        m = mul(m, make(10, 1));
        ++shift;
    }
    QString digits = intText(absInt(m.num));
    if (shift > 0) {
        while (digits.size() <= shift)
            digits.prepend(QLatin1Char('0'));
        digits.insert(digits.size() - shift, QLatin1Char('.'));
    }
    return (m.num < 0 ? QStringLiteral("-") : QString()) + digits;
}

// How a question says to round: not at all, to n significant figures, or to n
// decimal places (0: a whole number).
struct Rounding {
    enum Kind { Exact, Significant, Decimals } kind = Exact;
    int n = 0;
    bool operator==(const Rounding&) const = default;
};

inline Rational applyRounding(const Rational& r, const Rounding& how)
{
    switch (how.kind) {
    case Rounding::Significant:
        return r.num == 0 ? r : roundTo(r, magnitude(r) - how.n + 1);
    case Rounding::Decimals:
        return roundTo(r, -how.n);
    case Rounding::Exact:
        break;
    }
    return r;
}

inline QString describe(const Rounding& how)
{
    switch (how.kind) {
    case Rounding::Significant:
        return QStringLiteral("%1 significant figures").arg(how.n);
    case Rounding::Decimals:
        return how.n == 0 ? QStringLiteral("a whole number") : QStringLiteral("%1 decimals").arg(how.n);
    case Rounding::Exact:
        break;
    }
    return QStringLiteral("exact");
}

// The value of a derivation and the fewest significant figures among its
// measured numbers (INT_MAX when it has none); error names what did not parse.
struct Result {
    Rational value;
    int leastFigures = INT_MAX;
    QString error;
};

class Evaluator {
public:
    explicit Evaluator(const QMap<QString, Rational>& atomicWeights) : weights_(atomicWeights) {}

    Result operator()(const QString& expression)
    {
        text_ = expression;
        pos_ = 0;
        result_ = Result{};
        result_.value = sum();
        skipBlanks();
        if (result_.error.isEmpty() && pos_ < text_.size())
            fail(QStringLiteral("unexpected \"%1\"").arg(text_.mid(pos_)));
        if (result_.error.isEmpty() && !result_.value.ok)
            fail(QStringLiteral("overflow or division by zero"));
        return result_;
    }

    // The formula weight as a fraction; no value for a formula the table cannot weigh.
    std::optional<Rational> formulaWeight(const QString& formula) const
    {
        const auto atoms = chem::parseFormula(formula);
        if (!atoms)
            return std::nullopt;
        Rational sum = make(0, 1);
        for (auto it = atoms->begin(); it != atoms->end(); ++it) {
            if (!weights_.contains(it.key()))
                return std::nullopt;
            sum = add(sum, mul(weights_.value(it.key()), make(it.value(), 1)));
        }
        return sum;
    }

private:
    void fail(const QString& why)
    {
        if (result_.error.isEmpty())
            result_.error = why;
        pos_ = static_cast<int>(text_.size());
    }

    void skipBlanks()
    {
        while (pos_ < text_.size() && text_[pos_].isSpace())
            ++pos_;
    }

    bool take(QChar c)
    {
        skipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    Rational sum()
    {
        Rational v = product();
        for (;;) {
            if (take(QLatin1Char('+')))
                v = add(v, product());
            else if (take(QLatin1Char('-')))
                v = sub(v, product());
            else
                return v;
        }
    }

    Rational product()
    {
        Rational v = factor();
        for (;;) {
            if (take(QLatin1Char('*')))
                v = mul(v, factor());
            else if (take(QLatin1Char('/')))
                v = div(v, factor());
            else
                return v;
        }
    }

    Rational factor()
    {
        skipBlanks();
        if (take(QLatin1Char('-')))
            return neg(factor());
        if (take(QLatin1Char('('))) {
            const Rational v = sum();
            if (!take(QLatin1Char(')')))
                fail(QStringLiteral("a bracket is not closed"));
            return v;
        }
        if (pos_ + 1 < text_.size() && text_[pos_] == QLatin1Char('M') && text_[pos_ + 1] == QLatin1Char('('))
            return weight();
        const int start = pos_;
        while (pos_ < text_.size()
               && (text_[pos_].isDigit() || text_[pos_] == QLatin1Char('.') || text_[pos_] == QLatin1Char('e')
                   || (text_[pos_] == QLatin1Char('-') && pos_ > start && text_[pos_ - 1] == QLatin1Char('e'))))
            ++pos_;
        int sig = -1;
        const auto number = fromDecimal(text_.mid(start, pos_ - start), &sig);
        if (!number) {
            fail(QStringLiteral("not a number at \"%1\"").arg(text_.mid(start)));
            return {0, 1, false};
        }
        if (sig > 0)
            result_.leastFigures = std::min(result_.leastFigures, sig);
        return *number;
    }

    Rational weight()
    {
        pos_ += 2;   // "M("
        const int start = pos_;
        int depth = 1;
        while (pos_ < text_.size() && depth > 0) {
            if (text_[pos_] == QLatin1Char('('))
                ++depth;
            else if (text_[pos_] == QLatin1Char(')'))
                --depth;
            ++pos_;
        }
        if (depth != 0) {
            fail(QStringLiteral("M( is not closed"));
            return {0, 1, false};
        }
        const QString formula = text_.mid(start, pos_ - start - 1);
        const auto w = formulaWeight(formula);
        if (!w) {
            fail(QStringLiteral("no formula weight for %1").arg(formula));
            return {0, 1, false};
        }
        return *w;
    }

    QMap<QString, Rational> weights_;
    QString text_;
    int pos_ = 0;
    Result result_;
};

}  // namespace derivation
