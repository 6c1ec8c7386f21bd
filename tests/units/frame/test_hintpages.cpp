// The hint windows of pictures and page buttons, row by row over both of them:
// FrmHint11 (units 11 and 12) and FrmHint14 (units 14 and 15). Pages and their
// "戻る" captions, the picture of each page, blank pictures when the files are
// missing, the close button, and the place on the screen.

#include "units/amount/FrmHint11.h"
#include "units/quantity/FrmHint14.h"

#include "common/ModCommon.h"
#include "platform/ui/PictureSurface.h"
#include "WindowPlace.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// What tells the two windows apart.
struct Kind {
    QString name;
    QString title;
    QStringList captions;   // the captions of buttons 0 to 7 at load
    QStringList pictures;   // the picture files of Image1 0 (start) to the last page
};

Kind kind(int window)
{
    Kind k;
    if (window == 11) {
        k.name = QStringLiteral("FrmHint11");
        k.title = QStringLiteral("ヒント画面（物質量の計算）");
        k.captions = FrmHint11::PageCaptions;
        k.captions << QString();   // button 7 has no caption and no page
        k.pictures = {"pro110.svg", "pro111.svg", "pro112.svg", "pro113.svg",
                      "pro114.svg", "pro115.svg", "pro116.svg", "pro117.svg"};
    } else {
        k.name = QStringLiteral("FrmHint14");
        k.title = QStringLiteral("ヒント画面（反応式の量的関係）");
        k.captions = FrmHint14::PageCaptions;
        k.pictures = {"pro141.svg", "pro142.svg", "pro143.svg", "pro144.svg", "pro145.svg",
                      "pro146.svg", "pro147.svg", "pro148.svg", "pro149.svg"};
    }
    return k;
}

HintPages* make(int window)
{
    if (window == 11)
        return new FrmHint11;
    return new FrmHint14;
}

void useProgramFolder(const QString& folder)
{
    ModCommon::Seams s;
    s.appPath = [folder] { return folder; };
    ModCommon::setSeams(s);
}

}  // namespace

class TestHintPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void pages_data();
    void pages();
    void pictures_data();
    void pictures();
    void missingPictures_data();
    void missingPictures();
    void closeAndReopen_data();
    void closeAndReopen();
};

void TestHintPages::cleanup()
{
    ModCommon::resetSeams();
}

void TestHintPages::pages_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<int>("picture");    // the page picture shown, 0 the start picture
    QTest::addColumn<int>("backButton"); // the button reading "戻る", -1 none
    QTest::newRow("11 none") << 11 << QList<int>{} << 0 << -1;
    QTest::newRow("11 one page") << 11 << QList<int>{0} << 1 << 0;
    QTest::newRow("11 same button twice") << 11 << QList<int>{0, 0} << 0 << -1;
    QTest::newRow("11 page 3 then 質量と体積") << 11 << QList<int>{2, 4} << 5 << 4;
    QTest::newRow("11 button without caption") << 11 << QList<int>{6, 7} << 0 << -1;
    QTest::newRow("11 after the button without caption") << 11 << QList<int>{3, 7, 5} << 6 << 5;
    QTest::newRow("14 opening") << 14 << QList<int>{} << 0 << -1;
    QTest::newRow("14 量的関係２") << 14 << QList<int>{1} << 2 << 1;
    QTest::newRow("14 量的関係２ twice") << 14 << QList<int>{1, 1} << 0 << -1;
    QTest::newRow("14 量的関係２ then 定比例の法則") << 14 << QList<int>{1, 4} << 5 << 4;
    QTest::newRow("14 last topic") << 14 << QList<int>{7} << 8 << 7;
    QTest::newRow("14 topic, cover, other topic") << 14 << QList<int>{0, 0, 6} << 7 << 6;
}

void TestHintPages::pages()
{
    QFETCH(int, window);
    QFETCH(QList<int>, clicks);
    QFETCH(int, picture);
    QFETCH(int, backButton);
    const Kind k = kind(window);
    std::unique_ptr<HintPages> w(make(window));
    w->show();
    QCOMPARE(w->objectName(), k.name);
    QCOMPARE(w->windowTitle(), k.title);
    QCOMPARE(w->Image1.size(), k.pictures.size());
    for (int c : clicks)
        QTest::mouseClick(w->Combu[c], Qt::LeftButton);
    for (int i = 1; i < w->Image1.size(); ++i)
        QCOMPARE(w->Image1[i]->isVisible(), i == picture);
    QVERIFY(w->Image1[0]->isVisible());
    QCOMPARE(int(w->ShownPage), picture == 0 ? 9 : picture - 1);
    for (int i = 0; i < 8; ++i)
        QCOMPARE(w->Combu[i]->text(), i == backButton ? QStringLiteral("戻る") : k.captions[i]);
    QCOMPARE(w->Combu[8]->text(), QStringLiteral("閉じる"));
}

void TestHintPages::pictures_data()
{
    QTest::addColumn<int>("window");
    QTest::newRow("11: pro110 to pro117") << 11;
    QTest::newRow("14: pro141 to pro149") << 14;
}

void TestHintPages::pictures()
{
    QFETCH(int, window);
    const Kind k = kind(window);
    const QString folder = QStringLiteral(MIRUNE_SOURCE_DIR "/image/");
    useProgramFolder(QStringLiteral(MIRUNE_SOURCE_DIR "/"));
    std::unique_ptr<HintPages> w(make(window));
    // Picture k of the window is the k-th of its files, each one drawn.
    for (int i = 0; i < k.pictures.size(); ++i) {
        const QString file = folder + k.pictures[i];
        QVERIFY2(QFile::exists(file), qPrintable(file));
        const QImage expected = platform::ui::loadPicture(file).toImage();
        QVERIFY2(!expected.isNull(), qPrintable(file));
        QVERIFY2(w->Image1[i]->pixmap().toImage() == expected, qPrintable(QString::number(i) + ": " + k.pictures[i]));
    }
}

void TestHintPages::missingPictures_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("button");
    QTest::newRow("11 原子量") << 11 << 1;
    QTest::newRow("14 質量保存の法則") << 14 << 3;
}

void TestHintPages::missingPictures()
{
    QFETCH(int, window);
    QFETCH(int, button);
    QTemporaryDir empty;
    useProgramFolder(empty.path() + QLatin1Char('/'));
    std::unique_ptr<HintPages> w(make(window));
    w->show();
    QTest::mouseClick(w->Combu[button], Qt::LeftButton);
    QVERIFY(w->Image1[button + 1]->isVisible());
    QVERIFY(w->Image1[button + 1]->pixmap().isNull());
}

void TestHintPages::closeAndReopen_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("page");   // the page shown before closing
    QTest::newRow("11") << 11 << 5;
    QTest::newRow("14") << 14 << 2;
}

void TestHintPages::closeAndReopen()
{
    QFETCH(int, window);
    QFETCH(int, page);
    const Kind k = kind(window);
    QPointer<HintPages> w = make(window);
    w->show();
    // At a quarter of the free screen width and height.
    VERIFY_PLACED(w.data(), 0.25, 0.25);
    QTest::mouseClick(w->Combu[page], Qt::LeftButton);
    QVERIFY(ModCommon::IsFormLoaded(k.name));
    w->move(w->pos() + QPoint(40, 30));
    QTest::mouseClick(w->Combu[8], Qt::LeftButton);
    QVERIFY(!ModCommon::IsFormLoaded(k.name));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());

    // Loaded again: the start picture, every caption, and placed anew.
    std::unique_ptr<HintPages> again(make(window));
    again->show();
    QCOMPARE(int(again->ShownPage), 9);
    for (int i = 1; i < again->Image1.size(); ++i)
        QVERIFY(!again->Image1[i]->isVisible());
    QCOMPARE(again->Combu[page]->text(), k.captions[page]);
    VERIFY_PLACED(again.get(), 0.25, 0.25);
}

QTEST_MAIN(TestHintPages)
#include "test_hintpages.moc"
