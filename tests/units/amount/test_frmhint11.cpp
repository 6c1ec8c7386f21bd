// The hint viewer of units 11 and 12: pages, "戻る" captions, the start picture.

#include "units/amount/FrmHint11.h"

#include "common/ModCommon.h"

#include <QTemporaryDir>
#include <QtTest>

// The tests build their own viewer, and the two picture tests set the appPath seam before building
// it, because the viewer takes its pictures from that folder.
class TestFrmHint11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pages_data();
    void pages();
    void pictures();
    void missingPictures();
    void closeButton();
};

// Clicks are indexes into Combu. The button of the open page closes it again, and another page's
// button switches straight over: clicks 2 then 4 end on picture 5 with button 4 reading "戻る".
// Button 7 has no page, so 6 then 7 ends on the start picture.
void TestFrmHint11::pages_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<int>("picture");    // the page picture shown, 0 the start picture
    QTest::addColumn<int>("backButton"); // the button reading "戻る", -1 none
    QTest::newRow("none") << QList<int>{} << 0 << -1;
    QTest::newRow("one page") << QList<int>{0} << 1 << 0;
    QTest::newRow("same button twice") << QList<int>{0, 0} << 0 << -1;
    QTest::newRow("page 3 then 質量と体積") << QList<int>{2, 4} << 5 << 4;
    QTest::newRow("button without caption") << QList<int>{6, 7} << 0 << -1;
    QTest::newRow("after the button without caption") << QList<int>{3, 7, 5} << 6 << 5;
}

void TestFrmHint11::pages()
{
    QFETCH(QList<int>, clicks);
    QFETCH(int, picture);
    QFETCH(int, backButton);
    FrmHint11 w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("ヒント画面（物質量の計算）"));
    for (int c : clicks)
        QTest::mouseClick(w.Combu[c], Qt::LeftButton);
    for (int i = 1; i <= 7; ++i)
        QCOMPARE(w.Image1[i]->isVisible(), i == picture);
    // The start picture stays visible beneath an open page, so the loop above begins at 1.
    QVERIFY(w.Image1[0]->isVisible());
    // ShownPage holds the index of the open page's button, one less than its picture number, and 9
    // when no page is open.
    QCOMPARE(int(w.ShownPage), picture == 0 ? 9 : picture - 1);
    for (int i = 0; i < 7; ++i)
        QCOMPARE(w.Combu[i]->text(), i == backButton ? QStringLiteral("戻る") : FrmHint11::PageCaptions[i]);
    QCOMPARE(w.Combu[7]->text(), QString());
    QCOMPARE(w.Combu[8]->text(), QStringLiteral("閉じる"));
}

void TestFrmHint11::pictures()
{
    ModCommon::Seams s;
    s.appPath = [] { return QStringLiteral(MIRUNE_PROGRAM_DIR); };
    ModCommon::setSeams(s);
    if (!QFile::exists(QStringLiteral(MIRUNE_PROGRAM_DIR "/image/pro110.svg")))
        QSKIP("the pictures are not in the program folder");
    FrmHint11 w;
    for (int i = 0; i < 8; ++i)
        QVERIFY2(!w.Image1[i]->pixmap().isNull(), qPrintable(QString::number(i)));
    ModCommon::resetSeams();
}

// A page must still open when its file is absent: the label turns visible with a null pixmap.
void TestFrmHint11::missingPictures()
{
    QTemporaryDir empty;
    ModCommon::Seams s;
    s.appPath = [&empty] { return empty.path(); };
    ModCommon::setSeams(s);
    FrmHint11 w;
    w.show();
    QTest::mouseClick(w.Combu[1], Qt::LeftButton);
    QVERIFY(w.Image1[2]->isVisible());
    QVERIFY(w.Image1[2]->pixmap().isNull());
    ModCommon::resetSeams();
}

void TestFrmHint11::closeButton()
{
    // The viewer deletes itself on closing, so it has to live on the heap.
    auto* w = new FrmHint11;
    w->show();
    QVERIFY(ModCommon::IsFormLoaded(QStringLiteral("FrmHint11")));
    QPointer<FrmHint11> p = w;
    QTest::mouseClick(w->Combu[8], Qt::LeftButton);
    QVERIFY(!ModCommon::IsFormLoaded(QStringLiteral("FrmHint11")));
    // No event loop runs here, so the deferred delete is delivered by hand before the pointer is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(p.isNull());
}

QTEST_MAIN(TestFrmHint11)
#include "test_frmhint11.moc"
