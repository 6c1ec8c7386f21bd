/*
 * Sets a calculation exercise: from one substance's formula weight and a randomly drawn amount it
 * works out particles, mass and volume, then fills in one quantity and leaves the other boxes to
 * the learner. Anser and CorrectAns share the indexes 0 to 5, while CorrectAns[6] holds the
 * chemical formula for the guide. The sheet has to be cleared before readQuestion runs, because
 * rnd_anser writes only the given boxes and would leave old text in the others. Gaid_On_Off builds
 * its texts from the same CorrectAns values, so it needs a question to have been read.
 */
#include "units/amount/FrmPro11.h"

#include "units/amount/FrmHint11.h"
#include "units/amount/Quantities.h"

#include "common/ModCommon.h"
#include "platform/db/RecordsetModel.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Grids.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Twips.h"

#include <QFontMetrics>
#include <QHeaderView>

#include <stdexcept>

namespace ui = platform::ui;
using drill::setForeColor;
using drill::setTabStop;

namespace {

}  // namespace

FrmPro11::FrmPro11(QWidget* parent) : DrillUnitForm(11, parent)
{
    // buildScreen uses FXImage1 and the Anser boxes, so the base constructor has to have made them
    // by now.
    buildScreen();
}

void FrmPro11::buildScreen()
{
    QWidget* fx = FXImage1;

    Label2 = new QLabel(QStringLiteral("次の物質において、それぞれに適する値を求めなさい。ただし、割り切れない場合は、小数第３位を四捨五入した値で答えなさい。"), fx);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(ui::jpFont(QStringLiteral("ＭＳ Ｐ明朝"), 12, true));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::placeTw(Label2, 240, 540, 7815, 615);

    // Row captions and the signs between the boxes.
    struct Caption {
        // Positions are in twips and are converted with px when the label is moved.
        int left, top;
        const char* text;
    };
    const Caption captions[8] = {
        {240, 1320, "物質名："},       {240, 2460, "物質量（mol）："}, {240, 3000, "粒子数（個）："},
        {240, 3540, "質　量（ｇ）："}, {240, 4080, "体　積（ﾘｯﾄﾙ）："}, {3540, 2940, "×１０"},
        {240, 1860, "化学式量 ："},    {3540, 4080, "於：標準状態"},
    };
    for (int i = 0; i < 8; ++i) {
        QLabel* l = drill::arrayLabel(fx, QStringLiteral("Label3"), i);
        l->setText(QString::fromUtf8(captions[i].text));
        // Index 5 is the "×１０" between mantissa and power and index 7 the note on standard
        // conditions; reordering the captions means changing these tests too.
        if (i == 5) {
            l->setFont(ui::jpFont(QStringLiteral("ＭＳ Ｐゴシック"), 18, true));
            drill::setTextColour(l, qRgb(0, 0, 0));
        } else if (i == 7) {
            l->setFont(ui::jpFont(QStringLiteral("ＭＳ Ｐ明朝"), 12, true, true));
            drill::setTextColour(l, qRgb(0, 0, 128));
        } else {
            l->setFont(ui::jpFont(QStringLiteral("ＭＳ 明朝"), 12, true));
            drill::setTextColour(l, qRgb(0, 0, 128));
        }
        // The size follows from text and font, so both have to be set first.
        l->adjustSize();
        l->move(ui::px(captions[i].left), ui::px(captions[i].top));
        Label3.append(l);
    }

    Text1 = new QLineEdit(QStringLiteral("  "), fx);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(ui::jpFont(QStringLiteral("ＭＳ 明朝"), 12, true));
    // Focus by click only keeps the substance name out of the Tab order, which is meant for the
    // answer boxes.
    Text1->setFocusPolicy(Qt::ClickFocus);
    ui::placeTw(Text1, 1560, 1260, 2235, 375);

    DBGrid1 = new QTableView(fx);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The grid is the model's parent, so the model is destroyed with it.
    DBGrid1Model = new platform::db::RecordsetModel(DBGrid1);
    DBGrid1->setModel(DBGrid1Model);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setFocusPolicy(Qt::ClickFocus);
    DBGrid1->setTabKeyNavigation(false);   // Tab goes on to the answer boxes
    DBGrid1->verticalHeader()->setDefaultSectionSize(ui::px(255) + 4);
    DBGrid1->verticalHeader()->setVisible(false);
    // The column captions keep a row of their own whatever height the model hints.
    DBGrid1->horizontalHeader()->setMinimumHeight(ui::px(255) + 6);
    DBGrid1->setFont(ui::jpFont(QStringLiteral("ＭＳ Ｐゴシック"), 9.75, false));
    ui::placeTw(DBGrid1, 5700, 1260, 2235, 3015);

    // The answer boxes: formula weight, amount, mantissa, power, mass, volume.
    const QRect places[7] = {
        ui::rectTw(2400, 1800, 1095, 360), ui::rectTw(2400, 2400, 1095, 360), ui::rectTw(2400, 2940, 1095, 360),
        ui::rectTw(4440, 2760, 495, 360),  ui::rectTw(2400, 3480, 1095, 360), ui::rectTw(2400, 4020, 1095, 360),
        ui::rectTw(7260, 4980, 735, 360),
    };
    for (int i = 0; i < 7; ++i)
        Anser[i]->setGeometry(places[i]);
    // This unit uses six boxes; the seventh is hidden and also disabled, so it cannot take the
    // focus.
    Anser[6]->hide();
    Anser[6]->setEnabled(false);

    // The guide: the frame, the formula, the conversion line and its small "23".
    for (int i = 0; i < 4; ++i)
        hintlabel.append(drill::arrayLabel(fx, QStringLiteral("hintlabel"), i));
    QLabel* frame = hintlabel[0];
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    ui::placeTw(frame, 240, 4620, 6915, 675);

    QLabel* formula = hintlabel[1];
    formula->setFrameStyle(QFrame::Box | QFrame::Plain);
    formula->setAutoFillBackground(true);
    {
        QPalette p = formula->palette();
        p.setColor(QPalette::Window, QColor(192, 192, 192));
        formula->setPalette(p);
    }
    drill::setTextColour(formula, qRgb(0, 0, 0));
    formula->setFont(ui::jpFont(QStringLiteral("ＭＳ Ｐゴシック"), 14.25, true));
    ui::placeTw(formula, 3840, 1260, 1335, 375);

    QLabel* line = hintlabel[2];
    drill::setTextColour(line, qRgb(0, 0, 0));
    line->setFont(ui::jpFont(QStringLiteral("ＭＳ Ｐゴシック"), 14.25, true));
    ui::placeTw(line, 420, 4860, 6615, 375);

    QLabel* exponent = hintlabel[3];
    exponent->setText(QStringLiteral("23"));
    drill::setTextColour(exponent, qRgb(0, 0, 0));
    exponent->setFont(ui::jpFont(QStringLiteral("ＭＳ Ｐゴシック"), 9.75, true));
    ui::placeTw(exponent, 2640, 4740, 315, 255);
    // The small "23" stands over the ideographic space after "６×１０", wherever
    // the face in use puts it.
    {
        const QFontMetrics fm(line->font());
        // The measured text has to match the start of the line that Gaid_On_Off writes, and the
        // font has to be set on the line before this point; otherwise the "23" drifts away from
        // its gap. Only the x position is changed.
        const int gap = line->x() + line->contentsMargins().left()
                        + fm.horizontalAdvance(QStringLiteral("１ mol ＝ ６×１０"));
        exponent->move(gap, exponent->y());
    }

    // Raising the labels in index order leaves the frame lowest and the exponent on top, so the
    // frame does not cover the texts. They stay hidden until the guide is switched on.
    for (QLabel* l : hintlabel) {
        l->hide();
        l->raise();
    }
}

void FrmPro11::loadDataControls()
{
    // The atomic-weight grid: two fixed columns of 1000 twips.
    DBGrid1Model->setColumns({{QStringLiteral("元素記号"), QStringLiteral("元素記号"), 1000},
                              {QStringLiteral("原子量"), QStringLiteral("原子量"), 1000}});
    auto* header = DBGrid1->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionsMovable(false);
    // An open problem database is shared with the grid; only without one does the model get the
    // database by name.
    if (ModCommon::ProblemDb && ModCommon::ProblemDb->isOpen())
        DBGrid1Model->setSource(ModCommon::ProblemDb, Data1.recordSource);
    else
        DBGrid1Model->setSource(Data1.databaseName, Data1.recordSource);
    for (int c = 0; c < 2; ++c)
        DBGrid1->setColumnWidth(c, ui::px(1000));
    // Both columns show whole beside the vertical scroll bar.
    ui::fitColumnsToView(DBGrid1);
}

void FrmPro11::clearSheet()
{
    FXImageMainIni();
}

void FrmPro11::FXImageMainIni()
{
    // Links the pairs 0-1 up to 5-6. They have to go in ascending order, since each call puts the
    // second box right after the first and a later pair builds on the earlier one.
    for (int i = 0; i + 1 < 7; ++i)
        QWidget::setTabOrder(Anser[i], Anser[i + 1]);
    for (int i = 0; i <= 5; ++i) {
        // No box is a Tab stop until rnd_anser has decided which ones are to be filled.
        setTabStop(Anser[i], false);
        setForeColor(Anser[i], qRgb(0, 0, 0));
        Anser[i]->setText(QString());
    }
    for (QLabel* l : hintlabel)
        l->hide();
    // The guide counts as off again, in step with the labels just hidden, so the next Gaid_On_Off
    // call shows it. FullPoints also leaves the 0 that using the guide gives it.
    GuideOn = 0;
    FullPoints = -1;
    QType = -1;
}

void FrmPro11::readQuestion(platform::db::Recordset& question)
{
    const QVariant name = question.field(QStringLiteral("物質名"));
    if (!name.isValid() || name.isNull())
        throw std::runtime_error(drill::NullUseText.toStdString());
    Text1->setText(name.toString());
    // The formula is kept as stored, without a null check, since only the guide uses it.
    CorrectAns[6] = question.field(QStringLiteral("化学式"));
    const QVariant weight = question.field(QStringLiteral("化学式量"));
    // The expected answer is the field's own value; the single-precision copy below serves only
    // the calculation. A null, non-numeric or too large weight throws before anything is drawn.
    CorrectAns[0] = weight;
    float shikiryo = 0.0f;
    switch (drill::valueToSingle(weight, shikiryo)) {
    case drill::Conversion::Ok:
        break;
    case drill::Conversion::Null:
        throw std::runtime_error(drill::NullUseText.toStdString());
    case drill::Conversion::Overflow:
        throw std::runtime_error(drill::OverflowText.toStdString());
    case drill::Conversion::TypeMismatch:
        throw std::runtime_error(drill::TypeMismatchText.toStdString());
    }
    rnd_anser(shikiryo);
}

void FrmPro11::rnd_anser(float shikiryo)
{
    // Only the work inside the lambda is covered by trapErrors; the errors readQuestion throws
    // itself go to its caller.
    drill::trapErrors([this, shikiryo] {
        // 1. One reseed; the draws come in the order amount, given quantity.
        ModCommon::randomize();
        // 2. The amount.
        const float drawn = amount::drawAmount(ModCommon::rnd());
        CorrectAns[1] = QVariant(drawn);
        // 3 to 6. Particles, the amount again, mass and volume.
        const amount::Quantities q = amount::computeQuantities(drawn, shikiryo);
        // Replaces the drawn value with the amount that computeQuantities returns, so the expected
        // answer and the text of a given amount come from the same number.
        CorrectAns[1] = QVariant(q.amount);
        CorrectAns[2] = QVariant(q.mantissa);
        CorrectAns[3] = QVariant::fromValue<qint16>(q.power);
        CorrectAns[4] = QVariant(q.mass);
        CorrectAns[5] = QVariant(q.volume);
        // 7. Every box to fill.
        for (int i = 0; i <= 5; ++i)
            setTabStop(Anser[i], true);
        // 8. The given quantity.
        switch (amount::givenQuantity(ModCommon::rnd())) {
        // Given boxes are filled and lose the Tab stop set just above. With 2, for example, the
        // particle number is given, which takes both mantissa and power, and Tab visits boxes 0,
        // 1, 4 and 5.
        case 1:
            Anser[1]->setText(drill::shortestText(q.amount));
            setTabStop(Anser[1], false);
            break;
        case 2:
            Anser[2]->setText(drill::shortestText(q.mantissa));
            Anser[3]->setText(QString::number(q.power));
            setTabStop(Anser[2], false);
            setTabStop(Anser[3], false);
            break;
        case 3:
            Anser[4]->setText(drill::shortestText(q.mass));
            setTabStop(Anser[4], false);
            break;
        // Any value other than 1 to 3 gives the volume, so one quantity is given in every case.
        default:
            Anser[5]->setText(drill::shortestText(q.volume));
            setTabStop(Anser[5], false);
            break;
        }
        // The formula weight is never the given quantity, so box 0 is always open for input.
        focusAnswer(Anser[0]);
        // 9. Prompt and redraw.
        setPrompt(drill::InputPrompt);
        requestRedraw();
    });
}

void FrmPro11::Gaid_On_Off()
{
    // The formula shows whole, in a smaller size where it is long (C6H12O6).
    const QString formula = QStringLiteral(" ") + drill::valueText(CorrectAns[6]);
    // Texts are rebuilt on every call, also when the guide is being hidden, so they follow the
    // current question. The size is fitted to the new formula before it is set.
    ui::fitTexts(hintlabel[1], {formula});
    hintlabel[1]->setText(formula);
    hintlabel[2]->setText(QStringLiteral("１ mol ＝ ６×１０　 個 ＝ ") + drill::valueText(CorrectAns[0])
                          + QStringLiteral(" ｇ ＝ ２２.４ﾘｯﾄﾙ"));
    // Switching the guide off again does not undo this; FullPoints stays 0 until the sheet is
    // cleared.
    FullPoints = 0;
    const bool show = GuideOn == 0;
    for (QLabel* l : hintlabel) {
        l->setVisible(show);
        requestRedraw();
    }
    // GuideOn is either 0 for hidden or -1 for shown, so each call toggles the guide.
    GuideOn = show ? -1 : 0;
    // Returns the focus to the box being answered; the range check covers a CurBox that points at
    // no box.
    if (CurBox >= 0 && CurBox < Anser.size())
        focusAnswer(Anser[CurBox]);
}

QWidget* FrmPro11::createHintForm()
{
    // Each call makes a new window with this form as its parent and hands it to the caller.
    return new FrmHint11(this);
}
