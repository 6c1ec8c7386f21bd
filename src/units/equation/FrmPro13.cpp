/*
 * Lays out the equation sheet, fills it from a question record and keeps the guide columns in step
 * with the typed coefficients. The base class drives it: clearSheet takes all boxes out of use,
 * readQuestion puts back those the layout code names, and afterRecordsetsClosed sets the focus.
 * Each text change in a box reaches Anser_Change, which rebuilds that box's column while the guide
 * is on. GuideOn holds -1 for on and 0 for off. Box k, formula label k and guide column k + 2
 * belong together throughout.
 */
#include "units/equation/FrmPro13.h"

#include "units/equation/EquationRules.h"
#include "units/equation/FrmHint13.h"

#include "common/ModCommon.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Twips.h"

#include <QApplication>

#include <cmath>
#include <stdexcept>

namespace ui = platform::ui;
using drill::setForeColor;
using drill::setTabStop;

namespace {

void setOpaque(QLabel* l, const QColor& colour)
{
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colour);
    l->setPalette(p);
}

QString requiredText(const QVariant& value)
{
    // A null field throws instead of showing as empty text. Within readQuestion the error reaches
    // the trap in make_prob, which reports it, and the question is not counted.
    if (!value.isValid() || value.isNull())
        throw std::runtime_error(drill::NullUseText.toStdString());
    return drill::valueText(value);
}

}  // namespace

FrmPro13::FrmPro13(QWidget* parent) : DrillUnitForm(13, parent)
{
    // The base constructor has already made FXImage1 and the answer boxes, which buildScreen
    // places and connects.
    buildScreen();
}

void FrmPro13::buildScreen()
{
    QWidget* fx = FXImage1;

    Label2 = new QLabel(QStringLiteral("次の化学変化における、反応式に係数を付けて完成させなさい。（係数の１も入力）"), fx);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(ui::jpFont(QStringLiteral("ＭＳ Ｐ明朝"), 12, true));
    drill::setTextColour(Label2, qRgb(0, 0, 0));
    ui::placeTw(Label2, 240, 540, 8955, 315);

    // Label3: the caption, the plus signs and the arrow head.
    struct Sign {
        int left, top;
    };
    const Sign signs[6] = {{240, 900}, {2700, 1440}, {5580, 1440}, {825, 2025}, {3600, 2055}, {6360, 2040}};
    for (int i = 0; i < 6; ++i) {
        QLabel* l = drill::arrayLabel(fx, QStringLiteral("Label3"), i);
        if (i == 0) {
            l->setText(QStringLiteral("化学変化："));
            l->setFont(ui::jpFont(QStringLiteral("ＭＳ 明朝"), 12, true));
            drill::setTextColour(l, qRgb(0, 0, 128));
            ui::placeTw(l, signs[i].left, signs[i].top, 1335, 315);
        } else {
            l->setText(i == 3 ? QStringLiteral("＞") : QStringLiteral("＋"));
            l->setFont(ui::jpFont(QStringLiteral("ＭＳ ゴシック"), 15.75, true));
            drill::setTextColour(l, qRgb(0, 0, 0));
            ui::placeTw(l, signs[i].left, signs[i].top, 315, 315);
            // The four plus signs stay hidden until readQuestion shows those of the layout; the
            // arrow head at index 3 belongs to every equation.
            if (i != 3)
                l->hide();
        }
        Label3.append(l);
    }

    Chemical_change = new QLineEdit(QStringLiteral("  "), fx);
    Chemical_change->setObjectName(QStringLiteral("Chemical_change"));
    Chemical_change->setFont(ui::jpFont(QStringLiteral("ＭＳ 明朝"), 12, true));
    Chemical_change->setFocusPolicy(Qt::ClickFocus);
    ui::placeTw(Chemical_change, 1560, 840, 7575, 375);

    // The arrow's shaft, from (240, 2190) to (1065, 2190), two pixels wide.
    Line1 = new QWidget(fx);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setAutoFillBackground(true);
    {
        QPalette p = Line1->palette();
        p.setColor(QPalette::Window, Qt::black);
        Line1->setPalette(p);
    }
    Line1->setGeometry(ui::px(240), ui::px(2190) - 1, ui::px(1065) - ui::px(240), 2);

    // The coefficient boxes and their formula labels.
    const QPoint boxes[7] = {{240, 1440}, {3060, 1440}, {5940, 1440}, {1140, 2040},
                             {3900, 2040}, {6720, 2040}, {8700, 1440}};
    // Seven boxes are placed, so the unit's setup has to provide at least seven. Box 6 gets a
    // place but no formula label, and no layout code puts it in use.
    const QPoint names[6] = {{720, 1440}, {3540, 1440}, {6480, 1440}, {1620, 2040}, {4380, 2040}, {7200, 2040}};
    for (int i = 0; i < 7; ++i)
        Anser[i]->setGeometry(ui::rectTw(boxes[i].x(), boxes[i].y(), 435, 360));
    Anser[6]->hide();
    Anser[6]->setEnabled(false);
    for (int i = 0; i < 6; ++i) {
        QLabel* l = drill::arrayLabel(fx, QStringLiteral("Aname"), i);
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
        l->setLineWidth(1);
        l->setAlignment(Qt::AlignCenter);
        l->setFont(ui::jpFont(QStringLiteral("ＭＳ Ｐゴシック"), 14.25, true));
        drill::setTextColour(l, qRgb(0, 0, 0));
        ui::placeTw(l, names[i].x(), names[i].y(), 1995, 375);
        l->hide();
        Aname.append(l);
    }
    // textChanged also fires when the program sets the text, so the clearing in FXImageMainIni and
    // the 1 filled in by Gaid_On_Off go through Anser_Change just as typing does.
    for (int i = 0; i < 7; ++i)
        connect(Anser[i], &QLineEdit::textChanged, this, [this, i] { Anser_Change(i); });

    // The guide: two panels, then the columns and headings over them.
    for (int i = 0; i < 10; ++i)
        hintlabel.append(drill::arrayLabel(fx, QStringLiteral("hintlabel"), i));
    setOpaque(hintlabel[0], QApplication::palette().color(QPalette::Button));
    setOpaque(hintlabel[1], QColor(192, 192, 192));
    ui::placeTw(hintlabel[0], 120, 2640, 4515, 2655);
    ui::placeTw(hintlabel[1], 4680, 2640, 4515, 2655);
    for (int i : {0, 1}) {
        hintlabel[i]->setFrameStyle(QFrame::Box | QFrame::Plain);
        hintlabel[i]->setLineWidth(1);
    }
    hintlabel[8]->setText(QStringLiteral("反 応 物 質 の 数"));
    hintlabel[9]->setText(QStringLiteral("生 成 物 質 の 数"));
    ui::placeTw(hintlabel[8], 1140, 2700, 2475, 255);
    ui::placeTw(hintlabel[9], 5820, 2700, 2475, 255);
    for (int i : {8, 9}) {
        hintlabel[i]->setFont(ui::jpFont(QStringLiteral("ＭＳ 明朝"), 12, true));
        drill::setTextColour(hintlabel[i], qRgb(0, 128, 128));
    }
    const QRect columns[6] = {ui::rectTw(180, 3060, 1575, 2175),  ui::rectTw(1680, 3060, 1935, 2175),
                              ui::rectTw(3120, 3060, 1455, 2175), ui::rectTw(4740, 3060, 1455, 2175),
                              ui::rectTw(6180, 3060, 1455, 2175), ui::rectTw(7620, 3060, 1455, 2175)};
    for (int k = 0; k < 6; ++k) {
        QLabel* l = hintlabel[k + 2];
        l->setGeometry(columns[k]);
        l->setFont(ui::jpFont(QStringLiteral("ＭＳ Ｐゴシック"), 12, true));
        drill::setTextColour(l, qRgb(0, 128, 0));
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setTextFormat(Qt::PlainText);
    }
    // Raising puts a label on top of its siblings, so the panels go first; raised last, they would
    // cover the columns and headings.
    hintlabel[0]->raise();
    hintlabel[1]->raise();
    for (int i = 2; i < 10; ++i)
        hintlabel[i]->raise();
    for (QLabel* l : hintlabel)
        l->hide();
}

void FrmPro13::loadSheet()
{
    // The same reset serves the opening and every new question, so the sheet starts from one known
    // state in both cases.
    FXImageMainIni();
}

void FrmPro13::clearSheet()
{
    FXImageMainIni();
}

void FrmPro13::FXImageMainIni()
{
    // 1. Boxes 0 to 5 first in the tab order, in index order.
    for (int i = 0; i + 1 < 6; ++i)
        QWidget::setTabOrder(Anser[i], Anser[i + 1]);
    // 2. Every box out of use (emptying a box empties its guide column).
    for (int k = 0; k < equation::SubstanceBoxes; ++k) {
        Anser[k]->hide();
        Anser[k]->setEnabled(false);
        setTabStop(Anser[k], false);
        setForeColor(Anser[k], qRgb(0, 0, 0));
        // With the guide on, this reaches Anser_Change while GuideOn is still -1, and the empty
        // text empties the column. If GuideOn were reset before this loop, the old formulas would
        // stay in the hidden columns until the next rebuild.
        Anser[k]->setText(QString());
        Aname[k]->hide();
        Aname[k]->setText(QString());
    }
    // 3. The guide hidden.
    for (QLabel* l : hintlabel)
        l->hide();
    // 4. The plus signs hidden.
    for (int i : {1, 2, 4, 5})
        Label3[i]->hide();
    // 5.
    GuideOn = 0;
    // Gaid_On_Off sets this to 0; restoring -1 here limits the guide's effect on the marks to one
    // question.
    FullPoints = -1;
    QType = -1;
}

void FrmPro13::putInUse(int box)
{
    // inUse tests the three states set on the box here: shown, enabled and a tab stop.
    // FXImageMainIni takes all three back, so a change to one of these methods concerns the other
    // two.
    Anser[box]->show();
    Aname[box]->show();
    Anser[box]->setEnabled(true);
    setTabStop(Anser[box], true);
}

bool FrmPro13::inUse(int box) const
{
    // isHidden tells whether the box itself was hidden, so the answer does not depend on the
    // window being on screen. The index range is tested first because CurBox comes in unchecked.
    return box >= 0 && box < equation::SubstanceBoxes && !Anser[box]->isHidden() && Anser[box]->isEnabled()
           && drill::tabStop(Anser[box]);
}

void FrmPro13::readQuestion(platform::db::Recordset& question)
{
    // 1. The chemical change. 2. The layout code.
    Chemical_change->setText(requiredText(question.field(QStringLiteral("反応名"))));
    // Kept in a member because marking passes QType on with the sheet.
    QType = drill::valueToInt16(question.field(QStringLiteral("Type1")));
    const equation::Layout layout = equation::layoutFor(QType);
    // 3. Boxes 0 and 3 for every code; 4. the further boxes of the code.
    putInUse(0);
    putInUse(equation::FirstProductBox);
    for (int box : layout.boxes)
        if (box != 0 && box != equation::FirstProductBox)
            putInUse(box);
    // 5. The fields, in the order of the boxes in use.
    if (layout.known) {
        // Fields are numbered without gaps while boxes are not: code 21 uses boxes 0, 1 and 3, so
        // Ans2 and 物質2 go to box 3. An unknown code reads no field, and its boxes keep the
        // expected answer 0 that make_prob filled in.
        for (int i = 0; i < layout.boxes.size(); ++i) {
            const int box = layout.boxes[i];
            CorrectAns[box] = question.field(QStringLiteral("Ans%1").arg(i));
            Aname[box]->setText(requiredText(question.field(QStringLiteral("物質%1").arg(i))));
        }
    }
    // 6. The plus signs.
    for (int i : layout.plusSigns)
        Label3[i]->show();
}

void FrmPro13::afterRecordsetsClosed()
{
    // Box 0 is in use for every layout code, so it can take the focus whatever the question.
    focusAnswer(Anser[0]);
}

void FrmPro13::rebuildColumn(int box)
{
    // A long formula (Na2[Zn(OH)4]) shows whole in a smaller size, a few pixels
    // clear of the next column, which begins before this one ends.
    QLabel* column = hintlabel[box + 2];
    int room = ui::textRoom(column);
    // Boxes 2 and 5 are the last on their side and keep their full room. Column 0 runs to 180 +
    // 1575 = 1755 twips but column 1 starts at 1680, so its text has to end 60 twips before 1680.
    if (box + 1 < equation::SubstanceBoxes && box + 1 != equation::FirstProductBox)
        room = qMin(room, hintlabel[box + 3]->x() - column->x() - column->contentsMargins().left() - ui::px(60));
    ui::fitTexts(column, {Aname[box]->text()}, room);
    column->setText(equation::guideColumn(Aname[box]->text(), Anser[box]->text(), ModCommon::CrLf));
}

void FrmPro13::Anser_Change(int index)
{
    // While the guide is off the columns may be out of date; Gaid_On_Off rebuilds them all before
    // it shows them. Box 6 is connected too but has no column, hence the range test.
    if (GuideOn != -1 || index < 0 || index >= equation::SubstanceBoxes)
        return;
    rebuildColumn(index);
}

void FrmPro13::Gaid_On_Off()
{
    // 1. Empty boxes take a 1; every column rebuilt.
    for (int k = 0; k < equation::SubstanceBoxes; ++k) {
        // Boxes out of use get a 1 as well, but their formula is empty after the clearing, so
        // guideColumn gives them an empty column.
        if (Anser[k]->text().isEmpty())
            Anser[k]->setText(QStringLiteral("1"));
        rebuildColumn(k);
    }
    // 2. From now on a right box earns 1 point in this question.
    FullPoints = 0;
    // 3. The ten labels shown or hidden, each with a redraw request.
    const bool show = GuideOn != -1;
    for (QLabel* l : hintlabel) {
        l->setVisible(show);
        requestRedraw();
    }
    GuideOn = show ? -1 : 0;
    // 4. Back to the box the learner was in; a box out of use takes no focus,
    // so then the first box in use.
    int target = CurBox;
    // CurBox may still name a box from an earlier question: after box 2 of code 31, a question of
    // code 11 has boxes 0 and 3, and the search settles on box 0.
    if (!inUse(target)) {
        target = -1;
        for (int k = 0; k < equation::SubstanceBoxes && target < 0; ++k)
            if (inUse(k))
                target = k;
    }
    if (target >= 0)
        focusAnswer(Anser[target]);
}

QWidget* FrmPro13::createHintForm()
{
    // The screen is the parent, so a hint window still open is deleted together with it.
    // showHintForm does the showing.
    return new FrmHint13(this);
}
