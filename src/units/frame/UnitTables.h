#pragma once

// What differs between the five drill screens: one row per unit for the set-up,
// the question cycle, the toolbar, the menus and the marking.

#include "units/frame/SheetRules.h"

#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QVector>

#include <cstdint>

namespace drill {

enum class Command {
    None,
    Player,
    SaveScore,
    Ranking,
    Back,
    PrinterSetup,
    Print,
    Exit,
    NewQuestion,
    Mark,
    Hint,
    Guide,
    Calculator,
    HelpContents,
    KeywordSearch,
    Version,
};

struct ToolButtonDef {
    Command command = Command::None;   // None: a placeholder gap
    QString tooltip;
    QString icon;                      // file name under image/toolbar/, without ".svg"
};

struct MenuItemDef {
    QString caption;                   // "-": a separator line
    Command command = Command::None;
};

struct UnitSetup {
    std::int16_t proNo = 0;
    QString windowName;
    QString caption;
    QString unitTitle;
    QString hintFormName;
    QString recordSource;              // of Data1
    std::int16_t lastBox = 0;          // 0: the unit keeps no LastBox
    int widthTw = 0;
    int heightTw = 0;
    QRect fxImageTw;                   // FXImage1: left, top, width, height
    QPoint label14Tw;
    QPoint scorTw;
    QRgb label14Colour = 0;
    QString questionTable;
    std::int16_t cycle = 0;
    int answerBoxes = 0;               // Anser(0) to Anser(answerBoxes - 1)
    int answerMaxLength = 0;
    QString studyMenuName;             // mnustady or mnuStady
    bool focusSetsCurBox = true;       // Anser_GotFocus records CurBox
    bool redrawAtCycleEnd = true;      // step 14 of the question cycle
    bool closesAtomicTable = false;    // Frmatm is closed with the screen
    int markLastIndex = 6;             // the last box that marking examines
    QString loadErrorTitle;            // title of the opening's error box; empty: the program's
    QString fileMenuErrorPrefix;       // file-menu errors in a box of their own beginning with
                                       // this text; empty: the error box
    MarkingRules marking;
};

// The row of a unit, 11 to 15.
const UnitSetup& unitSetup(int proNo);

// Toolbar buttons, element 0 being button 1.
const QVector<ToolButtonDef>& toolbarButtons(int proNo);

// Menu items by index.
const QVector<MenuItemDef>& fileMenuItems();
const QVector<MenuItemDef>& studyMenuItems(int proNo);
const QVector<MenuItemDef>& helpMenuItems();

inline const QString FileMenuCaption = QStringLiteral("ファイル(&F)");
inline const QString StudyMenuCaption = QStringLiteral("学習スタート(&S)");
inline const QString HelpMenuCaption = QStringLiteral("ヘルプ(&L)");

// Commands that stay disabled until the first question has been made.
inline bool disabledAtOpening(Command c)
{
    return c == Command::Mark || c == Command::Guide;
}

}  // namespace drill
