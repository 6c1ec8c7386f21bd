// The calculator window: its keys wired to the state machine, its place, and its
// life as the one modeless window whose operands outlive it.

#include "calculator/Calculator.h"
#include "common/ModCommon.h"
#include "platform/ui/MessageBox.h"

#include "calculator/KeySequence.h"
#include "WindowPlace.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace calculator;
namespace ui = platform::ui;

class TestCalculatorWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void keysThroughWindow_data();
    void keysThroughWindow();
    void keyArrays();
    void cancelPutsWindowBack();
    void reopenStartsFreshButKeepsOperands();
    void showingAgainKeepsState();

private:
    // Filled by the prompter from initTestCase() and emptied at the end of init(), so a test sees
    // only the boxes its own keys raised.
    QList<ui::MessageRequest> shown_;
};

namespace {

// The visibility test leaves out a window that is closed but still waiting for its deferred
// deletion, since Qt goes on listing it as a top-level widget.
QList<Calculator*> openCalculators()
{
    QList<Calculator*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("Calculator") && w->isVisible())
            if (auto* c = qobject_cast<Calculator*>(w))
                found << c;
    return found;
}

// Null stands for none as well as for several, so a QVERIFY on the result checks that exactly one
// calculator is open.
Calculator* theCalculator()
{
    const QList<Calculator*> found = openCalculators();
    return found.size() == 1 ? found.first() : nullptr;
}

QString readout(Calculator* w) { return w->findChild<QLabel*>(QStringLiteral("Readout"))->text(); }

// Clicks the keys of a sequence; false when a key is missing or a checkpoint fails.
bool clickKeys(Calculator* w, const QString& keys)
{
    for (const QString& token : calctest::keyTokens(keys)) {
        if (calctest::isCheckpoint(token)) {
            if (readout(w) != calctest::checkpointText(token)) {
                // A QVERIFY here would need a void function, so the detail goes out as a warning
                // and the caller's QVERIFY on the false result fails the test.
                qWarning("readout %s where %s was due", qPrintable(readout(w)), qPrintable(token));
                return false;
            }
            continue;
        }
        auto* key = w->findChild<QPushButton*>(calctest::keyObjectName(token));
        if (!key) {
            qWarning("no key for %s", qPrintable(token));
            return false;
        }
        // Clicking the real button tests the wiring from key to state machine, which the state
        // machine's own tests bypass.
        QTest::mouseClick(key, Qt::LeftButton);
    }
    return true;
}

}  // namespace

void TestCalculatorWindow::initTestCase()
{
    // Fixes the decimal sign to a point on any machine; it has to come before the first window
    // opens, as the expected readouts contain that point.
    QLocale::setDefault(QLocale::c());
    ui::setPrompter([this](const ui::MessageRequest& r) {
        shown_ << r;
        return ui::MsgAnswer::Ok;
    });
}

// Runs before each test and each data row. The C matters because the operands outlive the window:
// without it, numbers from the previous test could enter this one.
void TestCalculatorWindow::init()
{
    showCalculator();
    Calculator* w = theCalculator();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(clickKeys(w, QStringLiteral("C")));
    // Comes last, so that boxes raised while opening or clearing are not counted.
    shown_.clear();
}

void TestCalculatorWindow::cleanup()
{
    for (Calculator* w : openCalculators())
        w->close();
    // Deferred deletions normally wait for the event loop; sending them here removes the closed
    // windows before the next init() opens one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestCalculatorWindow::keysThroughWindow_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("readout");
    QTest::addColumn<QStringList>("boxes");

    QTest::newRow("every digit") << "1 2 3 4 5 6 7 8 9 0" << "1234567890." << QStringList();
    QTest::newRow("sum of decimals") << "1 2 ＋ 3 ． 5 ＝" << "15.5" << QStringList();
    // Operators work from left to right: 78 × 4 = 312, and 312 - 6 = 306.
    QTest::newRow("times and minus") << "7 8 × 4 － 6 ＝" << "306" << QStringList();
    QTest::newRow("divide by zero") << "9 ÷ 0 ＝" << "9" << QStringList{DivideByZeroText};
    QTest::newRow("negative start") << "－ [－0.] 4 × 2 ＝" << "-8" << QStringList();
    // CE empties the entry but does not undo the percent, so ＝ leaves the typed 4 standing.
    // Without the percent the same keys would give 5 + 4 = 9.
    QTest::newRow("percent and clear entry") << "5 ＋ 3 ％ CE [0.] 4 ＝" << "4." << QStringList();
}

void TestCalculatorWindow::keysThroughWindow()
{
    QFETCH(QString, keys);
    QFETCH(QString, readout);
    QFETCH(QStringList, boxes);

    Calculator* w = theCalculator();
    QVERIFY(clickKeys(w, keys));
    // The leading :: picks the helper function, which the fetched variable of the same name hides.
    QCOMPARE(::readout(w), readout);
    QStringList texts;
    for (const ui::MessageRequest& r : shown_) {
        texts << r.text;
        // The title and style are checked for each box, so a row that raises another kind of box
        // would need the case split used in the state machine's test.
        QCOMPARE(r.title, DivideByZeroTitle);
        QCOMPARE(r.style, ui::MsgStyle::OkExclamation);
    }
    QCOMPARE(texts, boxes);
}

void TestCalculatorWindow::keyArrays()
{
    Calculator* w = theCalculator();
    QCOMPARE(w->windowTitle(), QStringLiteral("マウス電卓"));
    QCOMPARE(w->findChild<QPushButton*>(QStringLiteral("Decimal"))->text(), QStringLiteral("."));
    QCOMPARE(w->findChild<QPushButton*>(QStringLiteral("Cmd1"))->text(), QStringLiteral("閉じる"));
    QCOMPARE(readout(w), QStringLiteral("0."));
    // The position in this list is the index in the object name and in the property.
    // calctest::keyObjectName() uses the same order, so a reordering has to be made in both.
    const QStringList operators{QStringLiteral("÷"), QStringLiteral("＋"), QStringLiteral("×"),
                                QStringLiteral("－"), QStringLiteral("＝")};
    for (int i = 0; i < 5; ++i) {
        auto* key = w->findChild<QPushButton*>(QStringLiteral("Operator_%1").arg(i));
        QVERIFY(key);
        QCOMPARE(key->text(), operators[i]);
        QCOMPARE(key->property("index").toInt(), i);
    }
    for (int i = 0; i < 10; ++i) {
        auto* key = w->findChild<QPushButton*>(QStringLiteral("Number_%1").arg(i));
        QVERIFY(key);
        QCOMPARE(key->text(), QString::number(i));
        QCOMPARE(key->property("index").toInt(), i);
    }
    // Not resizable.
    QCOMPARE(w->minimumSize(), w->maximumSize());
}

void TestCalculatorWindow::cancelPutsWindowBack()
{
    Calculator* w = theCalculator();
    // Taken before the move, as the place that C has to restore.
    const QPoint loadPlace = w->frameGeometry().topLeft();
    // Nine tenths of the free width, a quarter of the free height.
    VERIFY_PLACED(w, 0.9, 0.25);

    w->move(loadPlace - QPoint(300, 100));
    // Proves that the move took effect; otherwise the check after C could pass on a window that
    // had never left its place.
    QCOMPARE(w->frameGeometry().topLeft(), loadPlace - QPoint(300, 100));
    QVERIFY(clickKeys(w, QStringLiteral("4 ＋ C")));
    QCOMPARE(w->frameGeometry().topLeft(), loadPlace);
    QCOMPARE(readout(w), QStringLiteral("0."));
}

void TestCalculatorWindow::reopenStartsFreshButKeepsOperands()
{
    Calculator* w = theCalculator();
    // The new number 6 replaces the result 8, and × takes it as the running value while leaving an
    // operator pending.
    QVERIFY(clickKeys(w, QStringLiteral("5 ＋ 3 ＝ [8] 6 ×")));
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Cmd1")), Qt::LeftButton);
    // Checked before the deferred deletion is sent: the form must count as unloaded from the
    // moment it closes.
    QVERIFY(!ModCommon::IsFormLoaded(QStringLiteral("Calculator")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    showCalculator();
    // The old pointer must not be used after the deletion above, so the window is looked up again.
    w = theCalculator();
    QVERIFY(w);
    QVERIFY(ModCommon::IsFormLoaded(QStringLiteral("Calculator")));
    QCOMPARE(readout(w), QStringLiteral("0."));
    QCOMPARE(runState().PendingOperator, QStringLiteral(" "));
    QCOMPARE(runState().OperandCount, std::int16_t(0));
    // The running value of before the close (6, taken at ×) is still there: the
    // percent product uses it where a first opening would read 0.
    QVERIFY(clickKeys(w, QStringLiteral("5 ％ 3 ＋")));
    // 6 × 3 = 18, with the 6 typed before the window was closed.
    QCOMPARE(readout(w), QStringLiteral("18"));
}

void TestCalculatorWindow::showingAgainKeepsState()
{
    Calculator* w = theCalculator();
    QVERIFY(clickKeys(w, QStringLiteral("4 2")));
    // Moved away from its opening place, so that a second showCalculator() that placed the window
    // anew would be noticed.
    w->move(w->pos() - QPoint(200, 0));
    const QPoint moved = w->pos();
    showCalculator();
    QCOMPARE(openCalculators().size(), 1);
    // The same pointer shows that the open window was reused and not replaced by another.
    QCOMPARE(theCalculator(), w);
    QCOMPARE(readout(w), QStringLiteral("42."));
    QCOMPARE(w->pos(), moved);
}

QTEST_MAIN(TestCalculatorWindow)
#include "test_calculator_window.moc"
