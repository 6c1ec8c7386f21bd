// The hint window of unit 13: its controls, the picture (blank when missing),
// its place on the screen and the close button.

#include "units/equation/FrmHint13.h"

#include "common/ModCommon.h"
#include "platform/ui/Twips.h"
#include "WindowPlace.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

class TestFrmHint13 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void window();
    void picture();
    void missingPicture();
    void closeButtonAndReload();
};

void TestFrmHint13::cleanup()
{
    ModCommon::resetSeams();
}

void TestFrmHint13::window()
{
    FrmHint13 w;
    w.show();
    QCOMPARE(w.objectName(), QStringLiteral("FrmHint13"));
    QCOMPARE(w.windowTitle(), QStringLiteral("ヒント画面（反応式の書き方）"));
    QCOMPARE(w.Image1.size(), 1);
    QVERIFY(w.Image1[0]->isVisible());
    // The whole picture shows, from the window's left edge.
    QCOMPARE(w.Image1[0]->geometry(), platform::ui::rectTw(0, 0, 6900, 4200));
    QCOMPARE(w.Command1->text(), QStringLiteral("閉じる"));
    QCOMPARE(w.Text1->focusPolicy(), Qt::NoFocus);
    QVERIFY(w.windowFlags() & Qt::Tool);   // not in the taskbar
    // At a quarter of the free screen width and height.
    VERIFY_PLACED(&w, 0.25, 0.25);
}

void TestFrmHint13::picture()
{
    ModCommon::Seams s;
    s.appPath = [] { return QStringLiteral(MIRUNE_PROGRAM_DIR); };
    ModCommon::setSeams(s);
    if (!QFile::exists(QStringLiteral(MIRUNE_PROGRAM_DIR "/image/pro13.svg")))
        QSKIP("the picture is not in the program folder");
    FrmHint13 w;
    QVERIFY(!w.Image1[0]->pixmap().isNull());
}

void TestFrmHint13::missingPicture()
{
    QTemporaryDir empty;
    ModCommon::Seams s;
    s.appPath = [&empty] { return empty.path() + QLatin1Char('/'); };
    ModCommon::setSeams(s);
    FrmHint13 w;
    w.show();
    QVERIFY(w.Image1[0]->isVisible());
    QVERIFY(w.Image1[0]->pixmap().isNull());
}

void TestFrmHint13::closeButtonAndReload()
{
    auto* w = new FrmHint13;
    w->show();
    const QPoint first = w->pos();
    QVERIFY(ModCommon::IsFormLoaded(QStringLiteral("FrmHint13")));
    w->move(first + QPoint(40, 30));
    QPointer<FrmHint13> p = w;
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QVERIFY(!ModCommon::IsFormLoaded(QStringLiteral("FrmHint13")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(p.isNull());

    // Loaded again: placed anew at a quarter of the free screen.
    FrmHint13 again;
    again.show();
    QCOMPARE(again.pos(), first);
    VERIFY_PLACED(&again, 0.25, 0.25);
}

QTEST_MAIN(TestFrmHint13)
#include "test_frmhint13.moc"
