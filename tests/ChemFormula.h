#pragma once

// Formulas as the question sources write them, for the tests that check the
// chemistry of the data: element symbols with counts ("H2SO4"), groups in ( ) or
// [ ] with a count after the bracket ("Ca(OH)2", "Na[Al(OH)4]"), and hydrates
// whose parts are joined by a middle dot, each with an optional leading count
// ("CuSO4·5H2O" or "CuSO4・5H2O"). Only half-width letters and digits are read.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace chem {

using Atoms = QMap<QString, long long>;

// The atoms of a formula; no value when the text is not such a formula (an empty
// text or group, a bracket left open or closed twice, a count of 0 or with a
// leading 0, any other character).
inline std::optional<Atoms> parseFormula(const QString& text)
{
    QString joined = text;
    joined.replace(QChar(0x30FB), QChar(0x00B7));
    Atoms total;
    for (const QString& part : joined.split(QChar(0x00B7))) {
        int i = 0;
        auto isDigit = [&part](int k) { return k < part.size() && part[k] >= QLatin1Char('0') && part[k] <= QLatin1Char('9'); };
        auto readCount = [&]() -> long long {
            const int start = i;
            while (isDigit(i))
                ++i;
            if (start == i)
                return 1;
            if (part[start] == QLatin1Char('0'))
                return 0;
            return part.mid(start, i - start).toLongLong();
        };
        const long long lead = readCount();
        if (lead == 0)
            return std::nullopt;
        QList<Atoms> stack{Atoms{}};
        QList<QChar> open;
        while (i < part.size()) {
            const QChar c = part[i];
            if (c == QLatin1Char('(') || c == QLatin1Char('[')) {
                open.append(c);
                stack.append(Atoms{});
                ++i;
            } else if (c == QLatin1Char(')') || c == QLatin1Char(']')) {
                const QChar want = c == QLatin1Char(')') ? QLatin1Char('(') : QLatin1Char('[');
                if (open.isEmpty() || open.last() != want || stack.last().isEmpty())
                    return std::nullopt;
                open.removeLast();
                ++i;
                const long long n = readCount();
                if (n == 0)
                    return std::nullopt;
                const Atoms group = stack.takeLast();
                for (auto it = group.begin(); it != group.end(); ++it)
                    stack.last()[it.key()] += it.value() * n;
            } else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
                QString symbol(c);
                ++i;
                if (i < part.size() && part[i] >= QLatin1Char('a') && part[i] <= QLatin1Char('z'))
                    symbol += part[i++];
                const long long n = readCount();
                if (n == 0)
                    return std::nullopt;
                stack.last()[symbol] += n;
            } else {
                return std::nullopt;
            }
        }
        if (!open.isEmpty() || stack.first().isEmpty())
            return std::nullopt;
        for (auto it = stack.first().begin(); it != stack.first().end(); ++it)
            total[it.key()] += it.value() * lead;
    }
    return total;
}

// The sum of the atomic weights over a formula; no value when the formula does not
// parse or names an element the table lacks.
inline std::optional<double> formulaWeight(const QString& formula, const QMap<QString, double>& weights)
{
    const std::optional<Atoms> atoms = parseFormula(formula);
    if (!atoms)
        return std::nullopt;
    double sum = 0;
    for (auto it = atoms->begin(); it != atoms->end(); ++it) {
        if (!weights.contains(it.key()))
            return std::nullopt;
        sum += weights.value(it.key()) * static_cast<double>(it.value());
    }
    return sum;
}

}  // namespace chem
