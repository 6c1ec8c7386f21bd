#pragma once

// QCOMPARE allows floating-point numbers a relative slack (1.0000000001 passes
// for 1); where the digits are fixed, a value must agree to the last bit, in
// its own precision.

#include <QString>
#include <QtTest>

#include <cstring>

namespace exactcompare {

template <typename T>
bool same(T a, T b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace exactcompare

#define COMPARE_EXACT(actual, expected)                                                                           \
    QVERIFY2(exactcompare::same(actual, expected),                                                               \
             qPrintable(QStringLiteral("%1: %2, expected %3")                                                     \
                            .arg(QStringLiteral(#actual))                                                        \
                            .arg(double(actual), 0, 'g', 17)                                                     \
                            .arg(double(expected), 0, 'g', 17)))
