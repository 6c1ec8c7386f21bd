/*
 * Checks the shared helpers for rounding, the application path, drawing random numbers without
 * repeats and finding loaded forms. The draw history and DrawCount are global state, so init()
 * restarts them before each test and each data row. Tests that need a known folder or known random
 * numbers put their own functions in through setSeams(), and cleanup() takes them out again.
 * Message boxes go to a prompter that records their text and answers Ok.
 */
#include "common/ModCommon.h"
#include "platform/ui/MessageBox.h"

#include "ExactCompare.h"

#include <QApplication>
#include <QSet>
#include <QTest>
#include <QWidget>

#include <cmath>

using namespace ModCommon;

namespace {

// A generator that replays a fixed list of numbers, then repeats the last.
struct Replay {
    QList<float> values;
    // Goes on counting after the list is used up, so it tells how many numbers were asked for.
    int next = 0;
    float operator()()
    {
        // An empty list yields 0.0.
        const float v = values.value(next, values.isEmpty() ? 0.0f : values.last());
        ++next;
        return v;
    }
};

}  // namespace

class TestModCommon : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        RestartDrawHistory();
        boxes_.clear();
        platform::ui::setPrompter([this](const platform::ui::MessageRequest& r) {
            boxes_.append(r.text);
            return platform::ui::MsgAnswer::Ok;
        });
    }
    void cleanup()
    {
        platform::ui::setPrompter(nullptr);
        // Some tests install a lambda that refers to a local Replay, so it has to be gone before
        // the next test draws. cleanup() also runs after a failed test.
        resetSeams();
    }

    void roundHalfUp_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<double>("expected");
        // 0.125 is exact in binary and so a true half. 1.005 in the next row is stored slightly
        // below its decimal value and must go down.
        QTest::newRow("0.125 to 2") << 0.125 << 2 << 0.13;
        QTest::newRow("1.005 stays below the half") << 1.005 << 2 << 1.0;
        QTest::newRow("2.5 to 0") << 2.5 << 0 << 3.0;
        // Halves go toward positive infinity, not away from zero: -2.5 becomes -2, not -3.
        QTest::newRow("-2.5 goes up to -2") << -2.5 << 0 << -2.0;
        QTest::newRow("-0.125 goes up to -0.12") << -0.125 << 2 << -0.12;
        // Negative digits round to the left of the point: -2 means hundreds, and 1250 is exactly
        // halfway between 1200 and 1300.
        QTest::newRow("1250 to -2") << 1250.0 << -2 << 1300.0;
        QTest::newRow("1234 to -2") << 1234.0 << -2 << 1200.0;
        // Widening the float leaves a small error behind the 16.67, which rounding to 2 digits
        // must remove.
        QTest::newRow("float 16.67 widened") << double(16.67f) << 2 << 16.67;
        QTest::newRow("15 digits") << 0.1 + 0.2 << 15 << 0.3;
    }
    void roundHalfUp()
    {
        QFETCH(double, value);
        QFETCH(int, digits);
        QFETCH(double, expected);
        // Exactly the double of the decimal: QCOMPARE would let 0.30000000000000004 pass.
        COMPARE_EXACT(RoundHalfUp(value, static_cast<std::int16_t>(digits)), expected);
    }

    void roundHalfUpNull()
    {
        // An invalid QVariant plays the part of null and comes back invalid instead of turning
        // into 0.
        QVERIFY(!RoundHalfUp(QVariant(), 2).isValid());
        COMPARE_EXACT(RoundHalfUp(QVariant(0.125), 2).toDouble(), 0.13);
    }

    void appPathEndsInOneSeparator_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain folder") << "/opt/mirune" << "/opt/mirune/";
        // The root already ends in a separator, so no second one may be added.
        QTest::newRow("root") << "/" << "/";
    }
    void appPathEndsInOneSeparator()
    {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        setSeams({.appPath = [folder] { return folder; }});
        QCOMPARE(GetAppPath(), expected);
    }

    void fullCycleDrawsEveryNumberOnce()
    {
        QSet<int> seen;
        for (int i = 0; i < 20; ++i) {
            const int n = PickUniqueRandom(20, 20);
            QVERIFY(n >= 1 && n <= 20);
            seen.insert(n);
        }
        QCOMPARE(seen.size(), 20);
        // DrawCount is the number of the next draw, one more than the draws made: 21 after 20
        // draws, and 2 after the first draw of a new cycle.
        QCOMPARE(DrawCount, std::int16_t(21));
        // The 21st draw starts a new cycle.
        const int n = PickUniqueRandom(20, 20);
        QVERIFY(n >= 1 && n <= 20);
        QCOMPARE(DrawCount, std::int16_t(2));
    }

    void cycleShorterThanTable()
    {
        // With 30 numbers and a cycle of 20, ten stay undrawn; only the repeats and the range can
        // be checked, not which numbers come.
        QSet<int> seen;
        for (int i = 0; i < 20; ++i)
            seen.insert(PickUniqueRandom(30, 20));
        QCOMPARE(seen.size(), 20);
        for (int n : seen)
            QVERIFY(n >= 1 && n <= 30);
    }

    void repeatedNumberIsDrawnAgain()
    {
        // 0.0 and 0.0 give 1 twice; the second is overwritten by the next draw.
        Replay replay{{0.0f, 0.0f, 0.5f}};
        setSeams({.rnd = [&replay] { return replay(); }});
        QCOMPARE(PickUniqueRandom(10, 10), std::int16_t(1));
        // The repeated 0.0 gives 1 again and is rejected; 0.5 × 10 + 1 = 6 is then accepted. Two
        // draws therefore use three random numbers.
        QCOMPARE(PickUniqueRandom(10, 10), std::int16_t(6));
        QCOMPARE(replay.next, 3);
    }

    void drawJustBelowOneGivesCount()
    {
        // The largest float below 1 is the upper edge: 25 times it must be cut to 24 before 1 is
        // added, since a product rounded up to 25 would give 26, outside the table.
        Replay replay{{std::nextafter(1.0f, 0.0f)}};
        setSeams({.rnd = [&replay] { return replay(); }});
        QCOMPARE(PickUniqueRandom(25, 25), std::int16_t(25));
    }

    void menuRestartStartsNewCycle()
    {
        Replay replay{{0.0f, 0.0f}};
        setSeams({.rnd = [&replay] { return replay(); }});
        QCOMPARE(PickUniqueRandom(20, 20), std::int16_t(1));
        RestartDrawHistory();
        // Replay has only 0.0 to offer, so 1 can come a second time only if the restart emptied
        // the history.
        QCOMPARE(PickUniqueRandom(20, 20), std::int16_t(1));
    }

    void tableSmallerThanCycleDoesNotHang()
    {
        // Five questions, a cycle of 20: after five draws the cycle starts over.
        QSet<int> first;
        // Five draws exhaust the table long before the cycle of 20 ends; a sixth that still
        // insisted on an unused number would never return.
        for (int i = 0; i < 5; ++i)
            first.insert(PickUniqueRandom(5, 20));
        QCOMPARE(first.size(), 5);
        const int n = PickUniqueRandom(5, 20);
        QVERIFY(n >= 1 && n <= 5);
        QCOMPARE(DrawCount, std::int16_t(2));
    }

    void emptyTableReturnsZeroWithBox()
    {
        const auto before = DrawCount;
        QCOMPARE(PickUniqueRandom(0, 20), std::int16_t(0));
        // A refused draw must not use up a place in the cycle.
        QCOMPARE(DrawCount, before);
        QCOMPARE(boxes_.size(), 1);
    }

    void formLoadedByName()
    {
        auto* kept = new QWidget;
        kept->setObjectName("F_Player");
        // This widget is never shown, so the property alone makes it count as loaded.
        kept->setProperty("keptLoaded", true);
        QVERIFY(IsFormLoaded("F_Player"));   // hidden by its buttons: still loaded
        auto* unloading = new QWidget;
        unloading->setObjectName("Calculator");
        unloading->setAttribute(Qt::WA_DeleteOnClose);
        unloading->show();
        QVERIFY(IsFormLoaded("Calculator"));
        unloading->close();
        // WA_DeleteOnClose only schedules the deletion, so the widget still exists here, hidden,
        // and must already count as unloaded.
        QVERIFY(!IsFormLoaded("Calculator"));
        QVERIFY(!IsFormLoaded("FrmHint11"));
        delete kept;
        QVERIFY(!IsFormLoaded("F_Player"));
    }

private:
    QStringList boxes_;
};

// The form test creates widgets, which need the QApplication this macro sets up.
QTEST_MAIN(TestModCommon)
#include "test_modcommon.moc"
