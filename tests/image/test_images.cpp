// The pictures the windows load by name: present in the program folder,
// readable by the SVG renderer, of the size the windows lay them out at,
// and, for the hint pages, carrying the numbers a learner reads there.
#include <QFile>
#include <QGuiApplication>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// MIRUNE_PROGRAM_DIR has to be a string literal, because it is joined to "/image/" at compile
// time. The closing slash lets callers append a bare name or one such as "toolbar/save.svg".
QString imageDir()
{
    return QStringLiteral(MIRUNE_PROGRAM_DIR "/image/");
}

// The characters a picture draws: the contents of its text elements, one
// element a line.
QString drawnText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&f);
    QString text;
    while (!xml.atEnd()) {
        // readElementText moves the reader on to the end tag and, with IncludeChildElements, takes
        // in the text of nested elements, which would otherwise raise a parse error. The newline
        // keeps neighbours apart, so a "1" and an "8" in two elements do not pass as "18".
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"text")
            text += xml.readElementText(QXmlStreamReader::IncludeChildElements) + u'\n';
    }
    // atEnd() is also true after a parse error, so the loop can stop halfway. The text gathered
    // until then is dropped, and the caller gets the same empty string as for a file that does not
    // open.
    return xml.hasError() ? QString() : text;
}

} // namespace

// Qt Test runs a test slot once for each row its _data slot adds, so a further picture needs a row
// and no new code.
class TestImages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesAtItsSize_data();
    void parsesAtItsSize();
    void hintPageCarriesItsNumbers_data();
    void hintPageCarriesItsNumbers();
};

void TestImages::parsesAtItsSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");

    // The number is appended to "pro11", so the rows run from pro110.svg to pro117.svg.
    for (int i = 0; i <= 7; ++i) {
        const QString name = QStringLiteral("pro11%1.svg").arg(i);
        QTest::newRow(qPrintable(name)) << name << QSize(440, 250);
    }
    QTest::newRow("pro13.svg") << QStringLiteral("pro13.svg") << QSize(460, 280);
    for (int i = 1; i <= 9; ++i) {
        const QString name = QStringLiteral("pro14%1.svg").arg(i);
        QTest::newRow(qPrintable(name)) << name << QSize(440, 250);
    }
    // Names without folder or extension: "save" becomes toolbar/save.svg.
    const QStringList toolbar{"player", "save", "ranking", "back", "print", "new",
                              "mark", "hint", "guide", "calculator", "help", "version"};
    for (const QString &icon : toolbar) {
        const QString name = QStringLiteral("toolbar/%1.svg").arg(icon);
        QTest::newRow(qPrintable(name)) << name << QSize(32, 32);
    }
    for (int i = 1; i <= 4; ++i) {
        const QString name = QStringLiteral("fire%1.svg").arg(i);
        QTest::newRow(qPrintable(name)) << name << QSize(320, 240);
    }
    QTest::newRow("fxblue") << QStringLiteral("fxblue.svg") << QSize(100, 100);
    QTest::newRow("menu_back") << QStringLiteral("menu_back.svg") << QSize(100, 100);
    QTest::newRow("logo") << QStringLiteral("logo.svg") << QSize(285, 120);
    QTest::newRow("mirune") << QStringLiteral("mirune.svg") << QSize(32, 32);
    QTest::newRow("drill_back") << QStringLiteral("drill_back.svg") << QSize(100, 100);
}

void TestImages::parsesAtItsSize()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);

    const QString path = imageDir() + name;
    // Checked ahead of the renderer, since a missing file would also leave it invalid and the
    // report could not tell the two cases apart.
    QVERIFY2(QFile::exists(path), qPrintable(path));
    QSvgRenderer renderer(path);
    QVERIFY2(renderer.isValid(), qPrintable(path));
    // defaultSize() comes from the document's own dimensions, so nothing has to be drawn for this
    // check.
    QCOMPARE(renderer.defaultSize(), size);
}

void TestImages::hintPageCarriesItsNumbers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("texts");

    // Each entry is looked for as a substring of the drawn text and has to lie within one text
    // element, as a newline follows each element. An entry such as "2×28 g" also fixes the spacing
    // and the sign used.
    QTest::newRow("start") << "pro110.svg" << QStringList{"物質量", "6.0", "mol"};
    QTest::newRow("relative mass") << "pro111.svg" << QStringList{"相対質量", "12"};
    QTest::newRow("atomic weight") << "pro112.svg"
                                   << QStringList{"原子量", "75.8", "24.2", "35.5"};
    QTest::newRow("molecular weight") << "pro113.svg" << QStringList{"分子量", "18", "180"};
    QTest::newRow("formula weight") << "pro114.svg" << QStringList{"式量", "58.5", "95"};
    QTest::newRow("amount, mass, volume") << "pro115.svg"
                                          << QStringList{"6.0", "22.4", "1.013"};
    QTest::newRow("worked examples") << "pro116.svg"
                                     << QStringList{"物質量の計算", "1.8", "0.25", "22.4"};
    QTest::newRow("mass of one particle") << "pro117.svg" << QStringList{"2.0", "3.0", "18"};
    QTest::newRow("balancing methane") << "pro13.svg"
                                       << QStringList{"メタン", "各原子の数が等しくなる", "2O", "2H",
                                                      "係数が 1 のときは"};
    QTest::newRow("reaction quantities") << "pro141.svg"
                                         << QStringList{"反応式の量的関係", "2CO", "1.2×10", "6×10",
                                                        "2×28 g", "2×44 g", "2×22.4 L"};
    QTest::newRow("amounts") << "pro142.svg" << QStringList{"4 mol", "x ＝ 2 mol", "y ＝ 0.5 mol"};
    QTest::newRow("masses") << "pro143.svg" << QStringList{"56 g", "88 g", "14 g", "22 g", "8 g"};
    QTest::newRow("doubled") << "pro144.svg"
                             << QStringList{"2.4×10", "112", "64", "176", "89.6", "44.8"};
    QTest::newRow("conservation of mass") << "pro145.svg"
                                          << QStringList{"質量保存の法則", "1774", "ラボアジエ",
                                                         "3.2 g", "1.6 g"};
    QTest::newRow("definite proportions") << "pro146.svg"
                                          << QStringList{"定比例の法則", "30 g", "14 : 16", "7 : 8"};
    QTest::newRow("multiple proportions") << "pro147.svg"
                                          << QStringList{"倍数比例の法則", "1.33", "2.67", "1 : 2"};
    QTest::newRow("combining volumes") << "pro148.svg"
                                       << QStringList{"気体反応の法則", "1 : 3 : 2", "2 体積"};
    QTest::newRow("Avogadro") << "pro149.svg"
                              << QStringList{"アボガドロの法則", "22.4 L", "11.2 L", "3×10"};
}

void TestImages::hintPageCarriesItsNumbers()
{
    QFETCH(QString, name);
    QFETCH(QStringList, texts);

    const QString drawn = drawnText(imageDir() + name);
    // A picture that cannot be read, is not well-formed or has no text gives an empty string.
    // Stopping here reports that, not the first entry as missing.
    QVERIFY2(!drawn.isEmpty(), qPrintable(name));
    for (const QString &t : texts)
        QVERIFY2(drawn.contains(t), qPrintable(name + ": " + t));
}

QTEST_MAIN(TestImages)
#include "test_images.moc"
