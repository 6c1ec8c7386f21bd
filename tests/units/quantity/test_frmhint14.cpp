// The hint viewer of units 14 and 15: topics, "戻る" captions, the cover picture.

#include "units/quantity/FrmHint14.h"

#include "common/ModCommon.h"

#include <QTemporaryDir>
#include <QtTest>

// Clicks the hint window's buttons and reads back which pictures are visible, what the captions
// say and what ShownPage holds. A data table feeds click sequences to one test, while two others
// replace the application path through the ModCommon seams to choose the folder where pictures are
// looked for. The last closes one window and opens another to see that no topic carries over. The
// seams lie outside the window, so they stay in force until resetSeams().
class TestFrmHint14 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void topics_data();
    void topics();
    void pictures();
    void missingPictures();
    void reopenShowsCover();
};

void TestFrmHint14::topics_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<int>("picture");    // the topic picture shown, 0 the cover
    QTest::addColumn<int>("backButton"); // the button reading "戻る", -1 none
    QTest::newRow("opening") << QList<int>{} << 0 << -1;
    QTest::newRow("量的関係２") << QList<int>{1} << 2 << 1;
    QTest::newRow("量的関係２ twice") << QList<int>{1, 1} << 0 << -1;
    // Button i opens picture i + 1: clicking 1 and then 4 leaves picture 5, and button 1 gets its
    // own caption back.
    QTest::newRow("量的関係２ then 定比例の法則") << QList<int>{1, 4} << 5 << 4;
    QTest::newRow("last topic") << QList<int>{7} << 8 << 7;
    QTest::newRow("topic, cover, other topic") << QList<int>{0, 0, 6} << 7 << 6;
}

void TestFrmHint14::topics()
{
    QFETCH(QList<int>, clicks);
    QFETCH(int, picture);
    QFETCH(int, backButton);
    FrmHint14 w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("ヒント画面（反応式の量的関係）"));
    QCOMPARE(w.objectName(), QStringLiteral("FrmHint14"));
    for (int c : clicks)
        QTest::mouseClick(w.Combu[c], Qt::LeftButton);
    for (int i = 1; i <= 8; ++i)
        QCOMPARE(w.Image1[i]->isVisible(), i == picture);
    // The cover stays visible under a topic as well, so a cover case means that none of pictures 1
    // to 8 shows.
    QVERIFY(w.Image1[0]->isVisible());
    // Topics count from 0 here and 9 stands for the cover: picture 5 gives 4.
    QCOMPARE(int(w.ShownPage), picture == 0 ? 9 : picture - 1);
    for (int i = 0; i < 8; ++i)
        QCOMPARE(w.Combu[i]->text(), i == backButton ? QStringLiteral("戻る") : FrmHint14::PageCaptions[i]);
    QCOMPARE(w.Combu[8]->text(), QStringLiteral("閉じる"));
}

void TestFrmHint14::pictures()
{
    ModCommon::Seams s;
    s.appPath = [] { return QStringLiteral(MIRUNE_PROGRAM_DIR "/"); };
    // Set before the window is built, because the pixmaps are checked right after construction,
    // without show().
    ModCommon::setSeams(s);
    if (!QFile::exists(QStringLiteral(MIRUNE_PROGRAM_DIR "/image/pro141.svg")))
        QSKIP("the pictures are not in the program folder");
    // Picture k of the window is pro(141 + k).
    FrmHint14 w;
    for (int i = 0; i < 9; ++i) {
        const bool present = QFile::exists(QStringLiteral(MIRUNE_PROGRAM_DIR "/image/pro%1.svg").arg(141 + i));
        // Passes when exactly one side is true: a present file must give a pixmap, an absent one a
        // null pixmap.
        QVERIFY2(w.Image1[i]->pixmap().isNull() != present, qPrintable(QString::number(141 + i)));
    }
    ModCommon::resetSeams();
}

void TestFrmHint14::missingPictures()
{
    QTemporaryDir empty;
    ModCommon::Seams s;
    s.appPath = [&empty] { return empty.path(); };
    ModCommon::setSeams(s);
    FrmHint14 w;
    w.show();
    QTest::mouseClick(w.Combu[3], Qt::LeftButton);
    QVERIFY(w.Image1[4]->isVisible());
    QVERIFY(w.Image1[4]->pixmap().isNull());
    ModCommon::resetSeams();
}

void TestFrmHint14::reopenShowsCover()
{
    QPointer<FrmHint14> w = new FrmHint14;
    w->show();
    QTest::mouseClick(w->Combu[2], Qt::LeftButton);
    QVERIFY(ModCommon::IsFormLoaded(QStringLiteral("FrmHint14")));
    QTest::mouseClick(w->Combu[8], Qt::LeftButton);
    QVERIFY(!ModCommon::IsFormLoaded(QStringLiteral("FrmHint14")));
    // A deferred delete waits for its event; sending it here destroys the window without running
    // an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());

    FrmHint14 again;
    again.show();
    QCOMPARE(int(again.ShownPage), 9);
    for (int i = 1; i <= 8; ++i)
        QVERIFY(!again.Image1[i]->isVisible());
    QCOMPARE(again.Combu[2]->text(), QStringLiteral("量的関係３"));
}

QTEST_MAIN(TestFrmHint14)
#include "test_frmhint14.moc"
