/*
 * Holds the fixed data that sets the five drill screens apart: one set-up row per unit, two
 * toolbars, and the file, study and help menus. The accessors at the end pick a table by unit
 * number and return a reference to a function-local static, which is built on the first call and
 * lives until the program ends. Toolbar buttons and menu items carry a Command, so the screens can
 * act on the command instead of on a position.
 */
#include "units/frame/UnitTables.h"

#include <stdexcept>

namespace drill {
namespace {

using C = Command;

// A row sets only what differs from the defaults in UnitSetup; here the marking rules, the focus
// and redraw flags and lastBox keep theirs. Sizes and places are in twips of 1/1440 inch, so a
// width of 8490 makes 566 pixels at 96 dpi.
UnitSetup row11()
{
    UnitSetup u;
    u.proNo = 11;
    u.windowName = QStringLiteral("FrmPro11");
    u.caption = QStringLiteral("ミルネ Vol .１ （物質量の計算Ⅰ）");
    u.unitTitle = QStringLiteral("物質量の計算");
    u.hintFormName = QStringLiteral("FrmHint11");
    u.recordSource = QStringLiteral("T_原子量");
    u.widthTw = 8490;
    u.heightTw = 7245;
    u.fxImageTw = QRect(60, 660, 8115, 5475);
    u.label14Tw = QPoint(5700, 180);
    u.scorTw = QPoint(6600, 120);
    u.label14Colour = qRgb(0, 0, 192);
    u.questionTable = QStringLiteral("物質量の計算");
    u.cycle = 20;
    u.answerBoxes = 7;
    u.answerMaxLength = 7;
    u.studyMenuName = QStringLiteral("mnustady");
    // Boxes count from 0, so this is answerBoxes - 1. Change both together, and keep it below
    // CellCount, because markSheet has no expected answer for a later box.
    u.markLastIndex = 6;
    return u;
}

UnitSetup row12()
{
    UnitSetup u;
    u.proNo = 12;
    u.windowName = QStringLiteral("FrmPro12");
    u.caption = QStringLiteral("ミルネ Vol .１ （ 物質量の計算Ⅱ ）");
    u.unitTitle = QStringLiteral("物質量の計算Ⅱ");
    // Unit 12 names the same hint window as unit 11.
    u.hintFormName = QStringLiteral("FrmHint11");
    u.recordSource = QStringLiteral("物質量の計算Ⅱ");
    u.lastBox = 10;
    u.widthTw = 9480;
    u.heightTw = 7440;
    u.fxImageTw = QRect(0, 660, 9315, 5655);
    u.label14Tw = QPoint(7080, 240);
    u.scorTw = QPoint(7980, 180);
    u.label14Colour = qRgb(128, 0, 0);
    u.questionTable = QStringLiteral("物質量の計算Ⅱ");
    u.cycle = 25;
    u.answerBoxes = 11;
    u.answerMaxLength = 5;
    u.studyMenuName = QStringLiteral("mnuStady");
    u.focusSetsCurBox = false;
    u.markLastIndex = 10;
    // The values are positional, in the order guardOnQType, alwaysOnePoint, curBoxOverOpenBoxes,
    // focusFollowsGuide. This unit is therefore marked even while QType is 0, gives one point a
    // box, looks at empty boxes too when choosing CurBox, and sends the focus to CurBox whatever
    // the guide shows.
    u.marking = {false, true, true, false};
    u.fileMenuErrorPrefix = QStringLiteral("ｴﾗｰｺｰﾄﾞ");
    return u;
}

UnitSetup row13()
{
    UnitSetup u;
    u.proNo = 13;
    u.windowName = QStringLiteral("FrmPro13");
    u.caption = QStringLiteral("ミルネ Vol .１ （化学反応式の練習）");
    u.unitTitle = QStringLiteral("化学反応式の練習");
    u.hintFormName = QStringLiteral("FrmHint13");
    u.recordSource = QStringLiteral("反応式の係数");
    u.widthTw = 9555;
    u.heightTw = 7245;
    u.fxImageTw = QRect(60, 660, 9315, 5475);
    u.label14Tw = QPoint(6540, 180);
    u.scorTw = QPoint(7440, 120);
    u.label14Colour = qRgb(0, 0, 192);
    u.questionTable = QStringLiteral("反応式の係数");
    u.cycle = 65;
    u.answerBoxes = 7;
    u.answerMaxLength = 2;
    u.studyMenuName = QStringLiteral("mnustady");
    u.markLastIndex = 6;
    return u;
}

UnitSetup row14()
{
    UnitSetup u;
    u.proNo = 14;
    u.windowName = QStringLiteral("FrmPro14");
    u.caption = QStringLiteral("ミルネ Vol .１ （反応式の量的関係Ⅰ）");
    u.unitTitle = QStringLiteral("反応式の量的関係Ⅰ");
    u.hintFormName = QStringLiteral("FrmHint14");
    u.recordSource = QStringLiteral("反応式の量的関係");
    u.lastBox = 19;
    u.widthTw = 10440;
    u.heightTw = 7590;
    u.fxImageTw = QRect(60, 660, 10215, 5775);
    u.label14Tw = QPoint(8160, 180);
    u.scorTw = QPoint(9060, 120);
    u.label14Colour = qRgb(0, 0, 192);
    u.questionTable = QStringLiteral("反応式の量的関係");
    u.cycle = 10;
    // Four substances with five quantities each; FrmPro14 addresses them as 5 * substance +
    // quantity, so this count cannot change alone.
    u.answerBoxes = 20;
    u.answerMaxLength = 6;
    u.studyMenuName = QStringLiteral("mnustady");
    u.redrawAtCycleEnd = false;
    // The screen of this unit can open the atomic table window, which has to go when the screen
    // does.
    u.closesAtomicTable = true;
    u.markLastIndex = 19;
    return u;
}

UnitSetup row15()
{
    UnitSetup u;
    u.proNo = 15;
    u.windowName = QStringLiteral("FrmPro15");
    u.caption = QStringLiteral("ミルネ Vol .１ （反応式と量的関係Ⅱ ）");
    u.unitTitle = QStringLiteral("反応式の量的関係Ⅱ");
    u.hintFormName = QStringLiteral("FrmHint14");
    u.recordSource = QStringLiteral("反応式の量的関係Ⅱ");
    u.lastBox = 10;
    u.widthTw = 9660;
    u.heightTw = 7440;
    u.fxImageTw = QRect(0, 660, 9510, 5655);
    u.label14Tw = QPoint(7080, 240);
    u.scorTw = QPoint(7980, 180);
    u.label14Colour = qRgb(128, 0, 0);
    u.questionTable = QStringLiteral("反応式の量的関係Ⅱ");
    u.cycle = 25;
    u.answerBoxes = 11;
    u.answerMaxLength = 7;
    u.studyMenuName = QStringLiteral("mnuStady");
    u.markLastIndex = 10;
    // As in unit 12, except that alwaysOnePoint is off: a right box earns 2 points while
    // FullPoints is -1.
    u.marking = {false, false, true, false};
    u.loadErrorTitle = QStringLiteral("orvikﾐﾙﾈ");
    return u;
}

QVector<ToolButtonDef> buttons(bool withGuide)
{
    QVector<ToolButtonDef> b;
    // A default ToolButtonDef has Command::None and is a gap. Gaps take up an element, so removing
    // one shifts the number of every button after it.
    b.append(ToolButtonDef{});
    b.append({C::Player, QStringLiteral("ﾌﾟﾚｲﾔｰの登録"), QStringLiteral("player")});
    b.append({C::SaveScore, QStringLiteral("成績の保存"), QStringLiteral("save")});
    b.append({C::Ranking, QStringLiteral("ﾍﾞｽﾄﾗﾝｷﾝｸﾞ表示"), QStringLiteral("ranking")});
    b.append({C::Back, QStringLiteral("ﾒｲﾝ画面へ戻る"), QStringLiteral("back")});
    b.append(ToolButtonDef{});
    b.append({C::Print, QStringLiteral("成績の印刷"), QStringLiteral("print")});
    b.append(ToolButtonDef{});
    b.append(ToolButtonDef{});
    b.append(ToolButtonDef{});
    b.append({C::NewQuestion, QStringLiteral("問題作成"), QStringLiteral("new")});
    b.append({C::Mark, QStringLiteral("採点"), QStringLiteral("mark")});
    b.append({C::Hint, QStringLiteral("説明の表示"), QStringLiteral("hint")});
    // Without the guide the later buttons move up by one: the calculator is element 14 with it and
    // element 13 without.
    if (withGuide)
        b.append({C::Guide, QStringLiteral("ｶﾞｲﾄﾞ表示切替"), QStringLiteral("guide")});
    b.append({C::Calculator, QStringLiteral("マウス電卓"), QStringLiteral("calculator")});
    b.append(ToolButtonDef{});
    b.append(ToolButtonDef{});
    b.append(ToolButtonDef{});
    b.append({C::HelpContents, QStringLiteral("ヘルプ"), QStringLiteral("help")});
    b.append({C::Version, QStringLiteral("バージョン情報"), QStringLiteral("version")});
    return b;
}

}  // namespace

const UnitSetup& unitSetup(int proNo)
{
    // All five rows are built together on the first call, whichever unit is asked for.
    static const UnitSetup rows[5] = {row11(), row12(), row13(), row14(), row15()};
    // The check must come before the indexing below, where unit 14 becomes rows[3].
    if (proNo < 11 || proNo > 15)
        throw std::out_of_range("no drill unit of that number");
    return rows[proNo - 11];
}

const QVector<ToolButtonDef>& toolbarButtons(int proNo)
{
    static const QVector<ToolButtonDef> full = buttons(true);
    static const QVector<ToolButtonDef> noGuide = buttons(false);
    // Only unit 12 goes without the guide button; any other number gets the full bar, with no
    // range check.
    return proNo == 12 ? noGuide : full;
}

const QVector<MenuItemDef>& fileMenuItems()
{
    // Separators are entries too and count in the index: the printer set-up is item 5, after the
    // separator at 4.
    static const QVector<MenuItemDef> items = {
        {QStringLiteral("プレイヤーの登録(&Q)"), C::Player},
        {QStringLiteral("成績の保存(&M)"), C::SaveScore},
        {QStringLiteral("ベストランキング(&B)"), C::Ranking},
        {QStringLiteral("戻る(&C)"), C::Back},
        {QStringLiteral("-"), C::None},
        {QStringLiteral("プリンタの設定(&R)"), C::PrinterSetup},
        {QStringLiteral("成績の印刷(&P)"), C::Print},
        {QStringLiteral("-"), C::None},
        {QStringLiteral("終了(&X)"), C::Exit},
    };
    return items;
}

const QVector<MenuItemDef>& studyMenuItems(int proNo)
{
    static const QVector<MenuItemDef> five = {
        {QStringLiteral("問題作成(&E)"), C::NewQuestion},
        {QStringLiteral("採点(&O)"), C::Mark},
        {QStringLiteral("説明の表示(&H)"), C::Hint},
        {QStringLiteral("ｶﾞｲﾄﾞ表示切替(&G)"), C::Guide},
        {QStringLiteral("電卓(&C)"), C::Calculator},
    };
    static const QVector<MenuItemDef> four = {
        {QStringLiteral("問題作成(&E)"), C::NewQuestion},
        {QStringLiteral("採点(&O)"), C::Mark},
        {QStringLiteral("ヒント(&H)"), C::Hint},
        {QStringLiteral("電卓(&C)"), C::Calculator},
    };
    // The position of an item depends on the unit: index 3 is the guide in the long menu and the
    // calculator in the short one. Unit 15 has the short menu but keeps the guide button on its
    // toolbar.
    return proNo == 12 || proNo == 15 ? four : five;
}

const QVector<MenuItemDef>& helpMenuItems()
{
    static const QVector<MenuItemDef> items = {
        {QStringLiteral("目次(&D)"), C::HelpContents},
        {QStringLiteral("キーワードで検索(&S)"), C::KeywordSearch},
        {QStringLiteral("-"), C::None},
        {QStringLiteral("バージョン情報"), C::Version},
    };
    return items;
}

}  // namespace drill
