// The rules of the answer sheet: reading typed numbers, marking, Enter navigation.

#include "units/frame/SheetRules.h"
#include "units/frame/UnitTables.h"

#include <QtTest>

#include <cmath>

using namespace drill;

namespace {

// Boxes written as one token each: "o:text" a box to fill, "g:text" a given box
// (shown, no tab stop), "h" a hidden box; a trailing "/r" or "/g" gives the text
// colour the box has from an earlier marking.
QVector<SheetBox> boxes(const QStringList& tokens)
{
    // Each token is copied in the loop because the colour suffix is cut off before the rest is
    // read. "o:9/g" becomes a green, visible tab stop with text "9"; "o:/r" becomes a red box with
    // empty text. A token must not be empty, since its first character is read unconditionally.
    QVector<SheetBox> out;
    for (QString t : tokens) {
        SheetBox b;
        if (t.endsWith(QStringLiteral("/r"))) {
            b.foreColor = ColourWrong;
            t.chop(2);
        } else if (t.endsWith(QStringLiteral("/g"))) {
            b.foreColor = ColourRight;
            t.chop(2);
        }
        const QChar kind = t.at(0);
        b.visible = kind != QLatin1Char('h');
        b.tabStop = kind == QLatin1Char('o');
        // Skips the kind letter and the colon. For "h", which has nothing there, the text comes
        // out empty.
        b.text = t.mid(2);
        out.append(b);
    }
    return out;
}

// Colours as letters: k black, g dark green, r red.
QString colours(const QVector<QRgb>& c)
{
    QString s;
    // Any colour other than the two marking colours reads as k, so k really means "neither right
    // nor wrong".
    for (QRgb v : c)
        s += v == ColourRight ? QLatin1Char('g') : v == ColourWrong ? QLatin1Char('r') : QLatin1Char('k');
    return s;
}

// Writes the scored flags as one digit per box, so that a row can state them as "1011110". Only
// the first count cells are written, and count must not exceed CellCount.
QString scoredText(const std::array<std::int16_t, CellCount>& scored, int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += QString::number(scored[i]);
    return s;
}

// The expected answers of a unit 11 question: NaCl, 0.5 mol.
QVariantList nacl()
{
    // The values deliberately differ in variant type (double, float, 16-bit integer, text), so
    // marking has to convert each before comparing. Index 6 is text that is no number; each sheet
    // used with this list hides box 6, so it is not compared.
    return {58.5, QVariant(0.5f), 3.0, QVariant::fromValue<qint16>(23), 29.25, 11.2, QStringLiteral("NaCl")};
}

}  // namespace

// Table-driven tests of three plain functions, textToSingle, markSheet and enterTarget. Each test
// slot takes its rows from the slot of the same name with _data, and each row builds its input
// afresh, so rows do not depend on one another.
class TestSheetRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textToSingle_data();
    void textToSingle();
    void marking_data();
    void marking();
    void enter_data();
    void enter();
};

void TestSheetRules::textToSingle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("conversion");
    // Compared only when the conversion is Ok; the 0.0f in the failing rows is a filler.
    QTest::addColumn<float>("value");
    const int ok = int(Conversion::Ok);
    const int bad = int(Conversion::TypeMismatch);
    QTest::newRow("plain") << "1.2" << ok << 1.2f;
    QTest::newRow("trailing zero") << "1.20" << ok << 1.2f;
    QTest::newRow("leading zero") << "01.2" << ok << 1.2f;
    QTest::newRow("full-width digits and point") << QStringLiteral("１．２") << ok << 1.2f;
    QTest::newRow("blanks around") << " 1.2 " << ok << 1.2f;
    QTest::newRow("ideographic spaces around") << QStringLiteral("　１．２　") << ok << 1.2f;
    QTest::newRow("full-width minus") << QStringLiteral("－１．５") << ok << -1.5f;
    QTest::newRow("hyphen-minus") << "-23" << ok << -23.0f;
    // The long-vowel mark counts as a minus only where a sign may stand: before the number or
    // right after the exponent letter. After the digits, or doubled, it makes the text a mismatch,
    // as the rows below show.
    QTest::newRow("long-vowel mark of the input method's minus key") << QStringLiteral("ー５") << ok << -5.0f;
    QTest::newRow("long-vowel mark before half-width digits") << QStringLiteral("ー23") << ok << -23.0f;
    QTest::newRow("minus sign U+2212") << QStringLiteral("−２３") << ok << -23.0f;
    QTest::newRow("long-vowel mark as exponent sign") << QStringLiteral("２ｅー３") << ok << 2e-3f;
    QTest::newRow("long-vowel mark after the digits") << QStringLiteral("５ー") << bad << 0.0f;
    QTest::newRow("two signs") << QStringLiteral("ーー５") << bad << 0.0f;
    QTest::newRow("plus sign") << "+3" << ok << 3.0f;
    QTest::newRow("point first") << ".5" << ok << 0.5f;
    QTest::newRow("point last") << "5." << ok << 5.0f;
    QTest::newRow("exponent") << "6e23" << ok << 6e23f;
    // Rounded once, straight to the nearest single-precision number.
    QTest::newRow("nearest single below") << "1.2000001" << ok << 1.2f;
    // Near 1.2 neighbouring singles lie about 1.19e-7 apart: 1.2f is about 1.20000005 and the next
    // one about 1.20000017. So 1.2000001 falls to the lower and 1.2000002 to the upper.
    QTest::newRow("nearest single above") << "1.2000002" << ok << std::nextafter(1.2f, 2.0f);
    QTest::newRow("letters") << "abc" << bad << 0.0f;
    QTest::newRow("blank only") << " " << bad << 0.0f;
    QTest::newRow("two points") << "1.2.3" << bad << 0.0f;
    QTest::newRow("comma") << "1,2" << bad << 0.0f;
    QTest::newRow("blank inside") << "1 2" << bad << 0.0f;
    QTest::newRow("sign alone") << "-" << bad << 0.0f;
    QTest::newRow("exponent without digits") << "1e" << bad << 0.0f;
    // A well-formed number beyond the single range, which ends near 3.4e38, is reported as
    // Overflow and not as a type mismatch.
    QTest::newRow("too large for single") << "1e40" << int(Conversion::Overflow) << 0.0f;
}

void TestSheetRules::textToSingle()
{
    QFETCH(QString, text);
    QFETCH(int, conversion);
    QFETCH(float, value);
    float out = 0.0f;
    // The namespace is needed: inside this class the bare name finds the test slot of the same
    // name first.
    QCOMPARE(int(drill::textToSingle(text, out)), conversion);
    // Exact: QCOMPARE would let floats differ in their last digits.
    if (conversion == int(Conversion::Ok))
        QVERIFY2(out == value, qPrintable(QString::number(double(out), 'g', 9)));
}

void TestSheetRules::marking_data()
{
    // The eight columns up to curBoxBefore are input, the eight after them results. A row's values
    // must be streamed in exactly this order, with matching types.
    QTest::addColumn<int>("unit");
    QTest::addColumn<QStringList>("sheet");
    QTest::addColumn<QVariantList>("expected");
    QTest::addColumn<QString>("scoredBefore");
    // In unit 11, -1 gives 2 points a box and 0 gives 1 point. Points follow this flag and not
    // guideOn: a row below has the guide shown and still earns 2 a box.
    QTest::addColumn<int>("fullPoints");
    QTest::addColumn<int>("guideOn");
    // 0 stops marking in unit 11, as the "no question yet" row shows, while the rows of units 12
    // and 15 are marked normally with 0.
    QTest::addColumn<int>("qType");
    QTest::addColumn<int>("curBoxBefore");
    // Results.
    QTest::addColumn<QString>("colours");
    QTest::addColumn<QString>("scoredAfter");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("curBox");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("error");

    const QString none;
    const int noErr = int(MarkingError::None);
    // Five open boxes (0, 2, 3, 4, 5), box 1 given and box 6 hidden. Full marks are therefore 5 x
    // 2 = 10, or 5 x 1 = 5 at the lower rate, and boxes 1 and 6 stay k and unscored.
    const QStringList allRight = {"o:58.5", "g:0.5", "o:3", "o:23", "o:29.25", "o:11.2", "h"};

    QTest::newRow("all right, 2 points a box") << 11 << allRight << nacl() << "0000000" << -1 << 0 << -1 << 0
                                               << "gkggggk" << "1011110" << 10 << 0 << 0 << AllRightPrompt << -1 << noErr;
    QTest::newRow("after the guide, 1 point a box") << 11 << allRight << nacl() << "0000000" << 0 << -1 << -1 << 3
                                                    << "gkggggk" << "1011110" << 5 << 0 << 3 << AllRightPrompt << -1 << noErr;
    // A box whose scored flag is already 1 is coloured again but earns nothing, so repeated
    // marking cannot raise the score.
    QTest::newRow("marked again: no new points") << 11 << allRight << nacl() << "1011110" << -1 << 0 << -1 << 0
                                                 << "gkggggk" << "1011110" << 0 << 0 << 0 << AllRightPrompt << -1 << noErr;
    QTest::newRow("typed spellings of the same numbers")
        << 11 << QStringList{"o:58.50", "g:0.5", QStringLiteral("o:３"), "o: 23 ", QStringLiteral("o:２９．２５"), "o:011.2", "h"}
        << nacl() << "0000000" << -1 << 0 << -1 << 0 << "gkggggk" << "1011110" << 10 << 0 << 0 << AllRightPrompt << -1 << noErr;
    // 3.01 and 29.2 are wrong, so boxes 0, 3 and 5 earn 6 points and 2 boxes are left. CurBox
    // moves from 5 to 2, the lowest wrong box, yet the focus goes to box 0 because the guide is
    // hidden.
    QTest::newRow("wrong boxes, guide hidden: focus to box 0")
        << 11 << QStringList{"o:58.5", "g:0.5", "o:3.01", "o:23", "o:29.2", "o:11.2", "h"} << nacl() << "0000000" << -1 << 0
        << -1 << 5 << "gkrgrgk" << "1001010" << 6 << 2 << 2 << CorrectionPrompt << 0 << noErr;
    QTest::newRow("wrong boxes, guide shown: focus to the lowest wrong box")
        << 11 << QStringList{"o:58.5", "g:0.5", "o:3.01", "o:23", "o:29.2", "o:11.2", "h"} << nacl() << "0000000" << 0 << -1
        << -1 << 5 << "gkrgrgk" << "1001010" << 3 << 2 << 2 << CorrectionPrompt << 2 << noErr;
    // Empty boxes stay black but count as left. With no red box CurBox keeps its 3, although box 2
    // is empty too, and the focus follows it.
    QTest::newRow("empty boxes left, guide shown: focus to CurBox")
        << 11 << QStringList{"o:58.5", "g:0.5", "o:", "o:", "o:29.25", "o:11.2", "h"} << nacl() << "0000000" << -1 << -1 << -1
        << 3 << "gkkkggk" << "1000110" << 6 << 2 << 3 << CorrectionPrompt << 3 << noErr;
    QTest::newRow("every open box empty: CurBox 0")
        << 11 << QStringList{"o:", "g:0.5", "o:", "o:", "o:", "o:", "h"} << nacl() << "0000000" << -1 << -1 << -1 << 4
        << "kkkkkkk" << "0000000" << 0 << 5 << 0 << CorrectionPrompt << 0 << noErr;
    // What is left depends on the scored flags, not on the colours. Box 2 turns red and becomes
    // CurBox, but it has scored before, so 0 boxes are left and the all-right prompt still
    // appears.
    QTest::newRow("right, then changed: red, points kept, not left")
        << 11 << QStringList{"o:58.5/g", "g:0.5", "o:9/g", "o:23/g", "o:29.25/g", "o:11.2/g", "h"} << nacl() << "1011110" << -1
        << 0 << -1 << 0 << "gkrgggk" << "1011110" << 0 << 0 << 2 << AllRightPrompt << -1 << noErr;
    QTest::newRow("given boxes are never examined")
        << 11 << QStringList{"o:58.5", "o:0.5", "g:9", "g:99", "o:29.25", "o:11.2", "h"} << nacl() << "0000000" << -1 << 0 << -1
        << 0 << "ggkkggk" << "1100110" << 8 << 0 << 0 << AllRightPrompt << -1 << noErr;
    QTest::newRow("no question yet: nothing happens")
        << 11 << allRight << nacl() << "0000000" << -1 << 0 << 0 << 0 << "kkkkkkk" << "0000000" << 0 << 0 << 0 << none << -1 << noErr;
    QTest::newRow("no open box: all right at once")
        << 11 << QStringList{"g:1", "g:1", "g:1", "g:1", "g:1", "g:1", "h"} << nacl() << "0000000" << -1 << 0 << -1 << 0
        << "kkkkkkk" << "0000000" << 0 << 0 << 0 << AllRightPrompt << -1 << noErr;
    // Marking stops at box 3. The three boxes before it keep their colours and 6 points, box 3
    // keeps its earlier red, CurBox stays 4, and box 5 is not marked although its answer is right.
    QTest::newRow("text that is no number: boxes before keep their marks")
        << 11 << QStringList{"o:58.5", "o:0.5", "o:3", "o:abc/r", "g:29.25", "o:11.2", "h"} << nacl() << "0000000" << -1 << 0
        << -1 << 4 << "ggg" "rkkk" << "1110000" << 6 << 0 << 4 << none << -1 << int(MarkingError::InputError);
    // The null at box 1 does no harm because that box is given. The null at box 2, an open box,
    // ends the marking after box 0 has earned its 2 points.
    QTest::newRow("expected answer null: run-time error")
        << 11 << allRight << QVariantList{58.5, QVariant(), QVariant(), 23, 29.25, 11.2, QVariant()} << "0000000" << -1 << 0
        << -1 << 0 << "gkkkkkk" << "1000000" << 2 << 0 << 0 << none << -1 << int(MarkingError::RunTime);
    // An expected answer stored as text is compared by value: "1.20" matches a typed 1.2.
    QTest::newRow("expected answer as text")
        << 11 << QStringList{"o:1.2", "h", "h", "h", "h", "h", "h"} << QVariantList{QStringLiteral("1.20")} << "0000000" << -1
        << 0 << -1 << 0 << "gkkkkkk" << "1000000" << 2 << 0 << 0 << AllRightPrompt << -1 << noErr;
    // Unit 12 gives 1 point even with fullPoints at -1. The emptied red box 1 stays red and
    // becomes CurBox; with the wrong box 2 it makes 2 left. The focus goes to CurBox although the
    // guide is hidden, unlike in unit 11.
    QTest::newRow("unit 12: 1 point, a red box emptied still counts")
        << 12 << QStringList{"o:5", "o:/r", "o:7", "h", "h", "h", "h", "h", "h", "h", "h"} << QVariantList{5, 3, 8} << "00000000000"
        << -1 << 0 << 0 << 0 << "grrkkkkkkkk" << "10000000000" << 1 << 2 << 1 << CorrectionPrompt << 1 << noErr;
    // The first four boxes spell the minus differently and all equal -23. The fifth lacks it and
    // must be wrong, which shows that the sign is compared and not dropped.
    QTest::newRow("unit 12: every minus an input method types")
        << 12 << QStringList{QStringLiteral("o:ー２３"), QStringLiteral("o:−23"), QStringLiteral("o:－２３"), "o:-23", "o:23", "h", "h", "h", "h", "h", "h"}
        << QVariantList{QStringLiteral("-23"), QStringLiteral("-23"), QStringLiteral("-23"), QStringLiteral("-23"), QStringLiteral("-23")}
        << "00000000000" << -1 << 0 << 0 << 0 << "ggggrkkkkkk" << "11110000000" << 4 << 1 << 4 << CorrectionPrompt << 4 << noErr;
    QTest::newRow("unit 15: 2 points, focus to CurBox without guide")
        << 15 << QStringList{"o:5", "o:", "h", "h", "h", "h", "h", "h", "h", "h", "h"} << QVariantList{5, 3} << "00000000000" << -1
        << 0 << 0 << 1 << "gkkkkkkkkkk" << "10000000000" << 2 << 1 << 1 << CorrectionPrompt << 1 << noErr;
}

void TestSheetRules::marking()
{
    QFETCH(int, unit);
    QFETCH(QStringList, sheet);
    QFETCH(QVariantList, expected);
    QFETCH(QString, scoredBefore);

    MarkingSheet s;
    // Rules and last box index come from the unit's own setup table, so a change there shows up in
    // these rows.
    s.rules = unitSetup(unit).marking;
    s.lastIndex = unitSetup(unit).markLastIndex;
    s.boxes = boxes(sheet);
    for (int i = 0; i < expected.size(); ++i)
        s.correctAns[i] = expected[i];
    for (int i = 0; i < scoredBefore.size(); ++i)
        s.scored[i] = static_cast<std::int16_t>(scoredBefore[i].digitValue());
    QFETCH(int, fullPoints);
    QFETCH(int, guideOn);
    QFETCH(int, qType);
    QFETCH(int, curBoxBefore);
    s.fullPoints = static_cast<std::int16_t>(fullPoints);
    s.guideOn = static_cast<std::int16_t>(guideOn);
    s.qType = static_cast<std::int16_t>(qType);
    s.curBox = static_cast<std::int16_t>(curBoxBefore);
    // A start value other than 0 tells adding to the score apart from overwriting it.
    s.score = 7;

    const MarkingResult r = markSheet(s);

    QFETCH(QString, colours);
    QFETCH(QString, scoredAfter);
    QFETCH(int, points);
    QFETCH(int, left);
    QFETCH(int, curBox);
    QFETCH(QString, prompt);
    QFETCH(int, focus);
    QFETCH(int, error);
    // The leading :: is needed because the fetched column of the same name hides the helper
    // function.
    QCOMPARE(::colours(r.foreColors), colours);
    QCOMPARE(scoredText(r.scored, int(sheet.size())), scoredAfter);
    QCOMPARE(r.pointsAdded, points);
    QCOMPARE(r.score, 7 + points);
    QCOMPARE(int(r.error), error);
    QCOMPARE(r.prompt, prompt);
    QCOMPARE(r.focusBox, focus);
    QCOMPARE(int(r.curBox), curBox);
    // For a marking that did not complete, the row's number of boxes left is not compared.
    if (r.completed)
        QCOMPARE(r.boxesLeft, left);
    if (error == int(MarkingError::InputError)) {
        QCOMPARE(r.errorText, QStringLiteral("未入力の解答欄があるか、数値以外の\n文字が入力されています！"));
        QVERIFY(!r.errorText.contains(QLatin1Char('\r')));
    }
}

void TestSheetRules::enter_data()
{
    // Boxes: o to fill, g given, h hidden.
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");   // -1: the focus stays
    // Box 1 is given, so Enter skips it. The next row wraps from 5 to 0, passing over the hidden
    // box 6.
    QTest::newRow("11 amount given: 0 -> 2") << 11 << "ogooooh" << 0 << 2;
    QTest::newRow("11 amount given: 5 -> 0") << 11 << "ogooooh" << 5 << 0;
    QTest::newRow("11 particles given: 1 -> 4") << 11 << "ooggooh" << 1 << 4;
    QTest::newRow("11 given box clicked: 4 -> 5") << 11 << "oooogoh" << 4 << 5;
    QTest::newRow("11 given last box clicked: 5 -> 0") << 11 << "ooooogh" << 5 << 0;
    // With every visible box given there is no open box to go to. Unit 11 still sends box 5 to box
    // 1, while from box 2 the focus stays.
    QTest::newRow("11 before the first question: 5 -> 1") << 11 << "ggggggh" << 5 << 1;
    QTest::newRow("11 before the first question: 2 stays") << 11 << "ggggggh" << 2 << -1;
    QTest::newRow("13 two reactants, one product: 1 -> 3") << 13 << "oohohhh" << 1 << 3;
    QTest::newRow("13 two reactants, one product: 3 -> 0") << 13 << "oohohhh" << 3 << 0;
    QTest::newRow("14 first amount given: last -> 1") << 14 << "gooooooooooooooh" "hhhh" << 14 << 1;
    // With box 14 given and the later boxes hidden, box 13 does not wrap to the open box 0, though
    // box 14 itself does. Where box 15 is open, as in the last row of unit 14, box 13 goes on to
    // 15.
    QTest::newRow("14 third volume given: 13 stays") << 14 << "ooooooooooooooghhhhh" << 13 << -1;
    QTest::newRow("14 third volume given: 14 -> 0") << 14 << "ooooooooooooooghhhhh" << 14 << 0;
    QTest::newRow("14 four substances, 19 given: 18 -> 0") << 14 << "ooooooooooooooooooog" << 18 << 0;
    QTest::newRow("14 four substances, box 14 given: 13 -> 15") << 14 << "oooooooooooooogooooo" << 13 << 15;
    // The only open box is the one left, so no other target exists and the result is -1.
    QTest::newRow("12 one box: stays") << 12 << "ohhhhhhhhhh" << 0 << -1;
    QTest::newRow("12 eleven boxes: 10 -> 0") << 12 << "ooooooooooo" << 10 << 0;
    QTest::newRow("15 one box: stays") << 15 << "ohhhhhhhhhh" << 0 << -1;
}

void TestSheetRules::enter()
{
    QFETCH(int, unit);
    QFETCH(QString, layout);
    QFETCH(int, from);
    QFETCH(int, to);
    QVector<NavBox> b;
    // The first flag is true for o and g, the second for o alone, the same split between visible
    // and tab stop as in boxes().
    for (QChar c : layout)
        b.append({c != QLatin1Char('h'), c == QLatin1Char('o')});
    QCOMPARE(enterTarget(unit, from, b), to);
}

// Runs without an application object, so tests added here must not create widgets or rely on an
// event loop.
QTEST_APPLESS_MAIN(TestSheetRules)
#include "test_sheet_rules.moc"
