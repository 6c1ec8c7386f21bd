#pragma once

// Decimal arithmetic done as by hand, for the tests that check computed answers:
// a number written out is a whole count of its last decimal place ("58.5" is 585
// tenths), products multiply the counts, and rounding to 2 decimals goes half up.
// Only positive numbers occur.

#include <QPair>
#include <QString>

namespace exact {

struct Decimal {
    qint64 units = 0;
    int decimals = 0;
};

inline Decimal of(const QString& text)
{
    Decimal e;
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    e.decimals = point < 0 ? 0 : int(text.size() - point - 1);
    e.units = QString(text).remove(QLatin1Char('.')).toLongLong();
    return e;
}

inline Decimal times(Decimal a, Decimal b)
{
    return {a.units * b.units, a.decimals + b.decimals};
}

// Rounded half up to 2 decimals, as a count of hundredths.
inline qint64 hundredths(Decimal e)
{
    qint64 u = e.units;
    int d = e.decimals;
    for (; d < 2; ++d)
        u *= 10;
    qint64 step = 1;
    for (; d > 2; --d)
        step *= 10;
    return (u + step / 2) / step;
}

// Hundredths written as a learner writes them: no trailing zeros, no point for a
// whole number (29.25, 2.9, 1170).
inline QString hundredthsText(qint64 h)
{
    QString t = QString::number(h / 100);
    const qint64 f = h % 100;
    if (f % 10 != 0)
        t += QStringLiteral(".%1").arg(f, 2, 10, QLatin1Char('0'));
    else if (f != 0)
        t += QStringLiteral(".%1").arg(f / 10);
    return t;
}

// Whether a decimal comes out even at 2 decimals, so that rounding it there
// changes nothing (2.925 does not, 2.90 does).
inline bool evenToHundredths(Decimal e)
{
    qint64 u = e.units;
    for (int d = e.decimals; d > 2; --d) {
        if (u % 10 != 0)
            return false;
        u /= 10;
    }
    return true;
}

// A decimal rounded half up to 2 decimals, written as hundredthsText does.
inline QString rounded(Decimal e)
{
    return hundredthsText(hundredths(e));
}

// A particle count in units of 10^23 (6n for n mol), split as the drills ask for it:
// the power of ten 21 to 25 whose band holds it and the mantissa rounded half up
// to 2 decimals, in hundredths.
struct ParticleCount {
    qint64 mantissa = 0;   // hundredths
    int power = 0;
};

inline ParticleCount particles(Decimal p)
{
    const qint64 p100 = hundredths(p);
    ParticleCount c{0, 21};
    for (qint64 bound = 10; c.power < 25 && p100 >= bound; bound *= 10)
        ++c.power;
    c.mantissa = hundredths({p.units, p.decimals + (c.power - 23)});
    return c;
}

// A count as digits without trailing zeros and their power of ten, so that
// 10 x 10^24 and 1 x 10^25 compare equal.
inline QPair<qint64, int> canonical(qint64 units, int exponent)
{
    while (units != 0 && units % 10 == 0) {
        units /= 10;
        ++exponent;
    }
    return {units, exponent};
}

// Whether a mantissa, written as the drill shows it, times 10 to its power is the
// count worked out by hand; compared by value, as the drill keeps a mantissa of 10
// where a hand writes 1 and the next power.
inline bool sameCount(const QString& mantissaText, int power, ParticleCount byHand)
{
    const Decimal typed = of(mantissaText);
    return canonical(typed.units, power - typed.decimals) == canonical(byHand.mantissa, byHand.power - 2);
}

}  // namespace exact
