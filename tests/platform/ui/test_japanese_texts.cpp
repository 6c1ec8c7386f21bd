// Japanese on every box and on Qt's own dialogs: the message boxes of the four
// styles as the program shows them, and the printer set-up, print preview and
// file dialogs with Qt's Japanese translation and the program's own leftovers.

#include "platform/ui/MessageBox.h"
#include "platform/ui/PrinterSetup.h"
#include "platform/ui/QtTexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace platform::ui;

namespace {

// An English word a learner would have to read: two or more Latin letters in a
// row, other than the few that Japanese dialogs show as they are.
QStringList englishWords(const QString& text)
{
    // The comparison is by whole word and case, which is why PDF and pdf are both listed. Here
    // print passes, but Print would be reported.
    static const QStringList kept = {QStringLiteral("OK"), QStringLiteral("PDF"), QStringLiteral("mm"),
                                     QStringLiteral("root"), QStringLiteral("print"), QStringLiteral("pdf")};
    // A single letter is no word, so the Y in はい(&Y) passes.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QStringList found;
    QString plain = text;
    // The mnemonic mark would split a word: N&o would slip through as two single letters, and P&DF
    // would be reported as DF although PDF is allowed.
    plain.remove(QLatin1Char('&'));
    for (auto it = word.globalMatch(plain); it.hasNext();) {
        const QString w = it.next().captured();
        if (!kept.contains(w))
            found << w;
    }
    return found;
}

// Every text of a window's controls that a learner reads or acts on.
QStringList windowTexts(QWidget* window)
{
    // findChildren searches all levels below the window but not the window itself, so its own
    // title is not in the list; the printer test checks that separately.
    QStringList texts;
    for (auto* b : window->findChildren<QAbstractButton*>())
        texts << b->text() << b->toolTip();
    for (auto* g : window->findChildren<QGroupBox*>())
        texts << g->title();
    for (auto* l : window->findChildren<QLabel*>())
        texts << l->text();
    for (auto* t : window->findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i)
            texts << t->tabText(i);
    // Buttons are widgets too, so their tool tips are gathered twice. englishIn drops the repeats.
    for (auto* w : window->findChildren<QWidget*>())
        texts << w->toolTip();
    for (auto* a : window->findChildren<QAction*>())
        texts << a->text() << a->toolTip();
    return texts;
}

// Returns the offending texts whole, not just the words, so a failure shows which control is
// meant. An empty result means that nothing was found, and callers use the string both as the test
// and as the message.
QString englishIn(QWidget* window)
{
    QStringList bad;
    for (const QString& t : windowTexts(window))
        if (!englishWords(t).isEmpty())
            bad << t;
    bad.removeDuplicates();
    return bad.join(QStringLiteral(" | "));
}

}  // namespace

class TestJapaneseTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs the slots in the order declared here. This one must stay first, since the
    // others load the translation for the whole process and its untranslated rows would then no
    // longer test the program's own texts.
    void messageBoxes_data();
    void messageBoxes();
    void standardButtonsTranslated();
    void printerSetupReadsJapanese();
    void previewAndFileDialogReadJapanese();
};

// Two passes over four styles give eight rows. The expected labels are the same in both passes, so
// the boxes must read alike with or without Qt's translation. Enums travel as int, a type that Qt
// Test can store in a column without registration.
void TestJapaneseTexts::messageBoxes_data()
{
    QTest::addColumn<bool>("translated");   // Qt's translation loaded first
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("defaultButton");
    const QStringList yesNo{QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")};
    const QStringList ok{QStringLiteral("OK")};
    // The rows without the translation come first: it cannot be unloaded.
    for (bool translated : {false, true}) {
        const char* t = translated ? "translated" : "own texts";
        QTest::addRow("question, %s", t) << translated << int(MsgStyle::YesNoQuestion) << int(QMessageBox::Question)
                                         << yesNo << QStringLiteral("はい(&Y)");
        QTest::addRow("exclamation, %s", t) << translated << int(MsgStyle::OkExclamation)
                                            << int(QMessageBox::Warning) << ok << QStringLiteral("OK");
        QTest::addRow("information, %s", t) << translated << int(MsgStyle::OkInformation)
                                            << int(QMessageBox::Information) << ok << QStringLiteral("OK");
        QTest::addRow("plain, %s", t) << translated << int(MsgStyle::OkPlain) << int(QMessageBox::NoIcon) << ok
                                      << QStringLiteral("OK");
    }
}

void TestJapaneseTexts::messageBoxes()
{
    QFETCH(bool, translated);
    QFETCH(int, style);
    QFETCH(int, icon);
    QFETCH(QStringList, buttons);
    QFETCH(QString, defaultButton);
    if (translated)
        QVERIFY(installJapaneseQtTexts());
    setPrompter(nullptr);   // the real boxes
    // No icon of QMessageBox has the value -1, and NoIcon is 0. The plain row therefore cannot
    // pass by accident when the box was never inspected.
    int seenIcon = -1;
    QStringList seenButtons;
    QString seenDefault, seenTitle, seenText;
    // msgBox blocks in an event loop of its own, so the box can only be examined from inside that
    // loop. The timer is set before the call and fires once the loop runs. The captured locals are
    // still alive then, because msgBox has not returned.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        seenIcon = box->icon();
        seenTitle = box->windowTitle();
        seenText = box->text();
        for (QAbstractButton* b : box->buttons())
            seenButtons << b->text();
        // Without a default button the text stays empty and the comparison below fails, instead of
        // a null pointer being followed here.
        if (box->defaultButton())
            seenDefault = box->defaultButton()->text();
        // Enter presses the default button.
        QTest::keyClick(box, Qt::Key_Return);
    });
    const MsgAnswer answer = msgBox(QStringLiteral("よろしいですか？"), MsgStyle(style), QStringLiteral("確認メッセージ"));
    QCOMPARE(seenIcon, icon);
    // The order of buttons in a box follows the platform's layout, so only the set of labels is
    // compared.
    seenButtons.sort();
    buttons.sort();
    QCOMPARE(seenButtons, buttons);
    QCOMPARE(seenDefault, defaultButton);
    QCOMPARE(seenTitle, QStringLiteral("確認メッセージ"));
    QCOMPARE(seenText, QStringLiteral("よろしいですか？"));
    // Shows that Return really reached the default button: Yes for a question, Ok for the three
    // other styles.
    QCOMPARE(answer, MsgStyle(style) == MsgStyle::YesNoQuestion ? MsgAnswer::Yes : MsgAnswer::Ok);
}

void TestJapaneseTexts::standardButtonsTranslated()
{
    QVERIFY(installJapaneseQtTexts());
    QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Ok
                             | QDialogButtonBox::Cancel);
    // The labels are searched, not compared whole, because a translation may add a mnemonic such
    // as (&Y) after the word.
    const QString texts = QStringList{buttons.button(QDialogButtonBox::Yes)->text(),
                                      buttons.button(QDialogButtonBox::No)->text(),
                                      buttons.button(QDialogButtonBox::Ok)->text(),
                                      buttons.button(QDialogButtonBox::Cancel)->text()}
                              .join(QLatin1Char(' '));
    for (const char* word : {"はい", "いいえ", "OK", "キャンセル"})
        QVERIFY2(texts.contains(QString::fromUtf8(word)), qPrintable(texts));
}

void TestJapaneseTexts::printerSetupReadsJapanese()
{
    QVERIFY(installJapaneseQtTexts());
    QString title, english, okText;
    // The dialog is modal as well, so it is read from a timer, and its texts are copied out before
    // it closes. Rejecting it is what lets showPrinterSetup return.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        title = dialog->windowTitle();
        english = englishIn(dialog);
        // If the dialog had no button box, okText would stay empty and its comparison would fail.
        if (auto* box = dialog->findChild<QDialogButtonBox*>())
            okText = box->button(QDialogButtonBox::Ok)->text();
        static_cast<QDialog*>(dialog)->reject();
    });
    // Rejecting the dialog must be reported as false, the same as a user's cancel.
    QVERIFY(!showPrinterSetup(nullptr));
    QCOMPARE(title, QStringLiteral("プリンタの設定"));
    QCOMPARE(okText, QStringLiteral("OK"));
    QVERIFY2(english.isEmpty(), qPrintable(english));
}

void TestJapaneseTexts::previewAndFileDialogReadJapanese()
{
    QVERIFY(installJapaneseQtTexts());
    QPrinter printer;
    // The preview is shown without exec, so the test goes on by itself and needs no timer to reach
    // the window.
    QPrintPreviewDialog preview(&printer);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QVERIFY2(englishIn(&preview).isEmpty(), qPrintable(englishIn(&preview)));
    preview.close();

    QFileDialog files(nullptr, QString(), QDir::tempPath());
    // A native dialog has no Qt child widgets that could be searched, so Qt's own dialog is
    // forced.
    files.setOption(QFileDialog::DontUseNativeDialog);
    // The save mode puts other words on the accept button than the open mode does.
    files.setAcceptMode(QFileDialog::AcceptSave);
    files.show();
    QVERIFY(QTest::qWaitForWindowExposed(&files));
    QVERIFY2(englishIn(&files).isEmpty(), qPrintable(englishIn(&files)));
}

QTEST_MAIN(TestJapaneseTexts)
#include "test_japanese_texts.moc"
