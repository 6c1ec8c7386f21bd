/*
 * Runs the screen of unit 14, where one quantity of one substance in a reaction is given and the
 * others are to be worked out. buildScreen creates the controls once; clearSheet then blanks them,
 * and readQuestion fills in the reaction and calls rnd_anser, which draws the amounts, stores the
 * expected answers and opens the boxes. The texts in tempA link the steps: readQuestion writes the
 * coefficients and weights there, and rnd_anser and Gaid_On_Off compute from them. Answer boxes,
 * guide labels and CorrectAns share one index, 5 * substance + quantity.
 */
#include "units/quantity/FrmPro14.h"

#include "units/quantity/FrmHint14.h"
#include "units/quantity/Frmatm.h"
#include "units/quantity/ReactionQuantities.h"

#include "common/ModCommon.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Twips.h"

#include <QFontMetrics>

#include <stdexcept>

namespace ui = platform::ui;
using drill::setForeColor;
using drill::setTabStop;

namespace {

bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

}  // namespace

// The base constructor has to run first with the unit number, because buildScreen places controls
// on FXImage1 and positions the Anser boxes, neither of which it creates.
FrmPro14::FrmPro14(QWidget* parent) : DrillUnitForm(14, parent)
{
    buildScreen();
}

void FrmPro14::buildScreen()
{
    QWidget* fx = FXImage1;

    Label2 = new QLabel(QStringLiteral("次の化学変化における量的関係に、それぞれ適する値を求めなさい。ただし、割り切れない場合は、小数第３位を四捨五入した値で答えなさい。"), fx);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(ui::jpFont(QStringLiteral("ＭＳ Ｐ明朝"), 12, true, true));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::placeTw(Label2, 240, 540, 9735, 615);

    // Row captions (0 to 4, 6 to 8) and the "×１０" between mantissa and power (9 to 12).
    struct Caption {
        int index, left, top;
        const char* text;
    };
    const Caption captions[] = {
        {0, 240, 1200, "化 学 変 化"},    {1, 240, 2640, "物質量（mol）"}, {2, 240, 3420, "粒子数（個）"},
        {3, 240, 4200, "質量（ｇ）"},      {4, 240, 4980, "体積（ﾘｯﾄﾙ）"}, {6, 240, 1680, "化学反応式 "},
        {7, 240, 5280, "於：標準状態"},    {8, 240, 2160, "化　学　式"},
    };
    // Element 5 has no label and stays null, so a loop over Label3 must skip it; the loops in this
    // class touch only 9 to 12.
    Label3.fill(nullptr, 13);
    for (const Caption& c : captions) {
        QLabel* l = drill::arrayLabel(fx, QStringLiteral("Label3"), c.index, QString::fromUtf8(c.text));
        if (c.index == 7)
            l->setFont(ui::jpFont(QStringLiteral("ＭＳ Ｐ明朝"), 11.25, true, true));
        else
            l->setFont(ui::jpFont(QStringLiteral("ＭＳ 明朝"), 12, true));
        drill::setTextColour(l, qRgb(0, 0, 128));
        l->adjustSize();
        l->move(ui::px(c.left), ui::px(c.top));
        Label3[c.index] = l;
    }
    // Substance columns lie 2040 twips apart throughout the screen, so these labels start at 2700,
    // 4740, 6780 and 8820.
    for (int k = 0; k < 4; ++k) {
        QLabel* l = drill::arrayLabel(fx, QStringLiteral("Label3"), 9 + k, QStringLiteral("×１０"));
        l->setFont(ui::jpFont(QStringLiteral("ＭＳ Ｐゴシック"), 15, true));
        drill::setTextColour(l, qRgb(0, 0, 0));
        l->adjustSize();
        l->move(ui::px(2700 + 2040 * k), ui::px(3360));
        l->hide();
        Label3[9 + k] = l;
    }

    // The reaction: name, equation and the four formulas; display only.
    for (int i = 0; i < 6; ++i) {
        auto* box = new QLineEdit(fx);
        box->setObjectName(QStringLiteral("Chemical_change"));
        box->setProperty("Index", i);
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        // Boxes 0 and 1 are the wide lines for name and equation. Boxes 2 to 5 hold the formulas
        // in the four substance columns, hence i - 2.
        if (i < 2) {
            box->setFont(ui::jpFont(QStringLiteral("ＭＳ 明朝"), 12, true));
            ui::placeTw(box, 1860, i == 0 ? 1140 : 1620, 8115, 375);
        } else {
            box->setFont(ui::jpFont(QStringLiteral("ＭＳ ゴシック"), 12, true));
            box->setAlignment(Qt::AlignCenter);
            ui::placeTw(box, 1860 + 2040 * (i - 2), 2100, 1995, 375);
        }
        box->hide();
        Chemical_change.append(box);
    }

    // The answer boxes, five a substance: amount, mantissa, power, mass, volume.
    for (int k = 0; k < 4; ++k) {
        // The third substance (k = 2), for instance, owns boxes 10 to 14 and starts at 1860 + 4080
        // = 5940 twips.
        const int left = 1860 + 2040 * k;
        Anser[5 * k]->setGeometry(ui::rectTw(left, 2580, 915, 360));
        Anser[5 * k + 1]->setGeometry(ui::rectTw(left, 3360, 915, 360));
        Anser[5 * k + 2]->setGeometry(ui::rectTw(3480 + 2040 * k, 3180, 375, 360));
        // A power has at most two digits, so this box gets its own limit.
        Anser[5 * k + 2]->setMaxLength(2);
        Anser[5 * k + 3]->setGeometry(ui::rectTw(left, 4140, 915, 360));
        Anser[5 * k + 4]->setGeometry(ui::rectTw(left, 4920, 915, 360));
    }
    for (QLineEdit* box : Anser)
        box->hide();

    // The guide, under the boxes.
    for (int k = 0; k < 4; ++k) {
        const int left = 1860 + 2040 * k;
        const QRect places[5] = {ui::rectTw(left, 2940, 915, 315), ui::rectTw(left, 3720, 915, 315),
                                 ui::rectTw(3480 + 2040 * k, 3540, 375, 315), ui::rectTw(left, 4500, 915, 315),
                                 ui::rectTw(left, 5280, 915, 315)};
        for (int j = 0; j < 5; ++j) {
            // The same index as the answer box above the label, so box 7 and hintlabel[7] both
            // belong to the second substance's power.
            const int i = 5 * k + j;
            QLabel* l = drill::arrayLabel(fx, QStringLiteral("hintlabel"), i);
            l->setFrameStyle(QFrame::Box | QFrame::Plain);
            l->setAutoFillBackground(true);
            QPalette p = l->palette();
            p.setColor(QPalette::Window, QColor(192, 192, 192));
            p.setColor(QPalette::WindowText, QColor(0, 0, 0));
            l->setPalette(p);
            l->setFont(i == 0 ? ui::jpFont(QStringLiteral("ＭＳ Ｐゴシック"), 11.25, true)
                              : ui::jpFont(QStringLiteral("ＭＳ Ｐゴシック"), 14.25, true));
            l->setAlignment(j == 2 ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
            l->setGeometry(places[j]);
            if (j == 2) {
                // The two digits of a power stand whole in the narrow label, whatever
                // face stands in for the designed one.
                l->setIndent(0);
                ui::fitTexts(l, {QStringLiteral("25")});
            }
            l->hide();
            hintlabel.append(l);
        }
    }
    for (int k = 0; k < 4; ++k) {
        QLabel* l = drill::arrayLabel(fx, QStringLiteral("hintlabel2"), k, QStringLiteral("×１０"));
        l->setFont(ui::jpFont(QStringLiteral("ＭＳ Ｐゴシック"), 15, true));
        drill::setTextColour(l, qRgb(0, 0, 0));
        l->adjustSize();
        l->move(ui::px(2700 + 2040 * k), ui::px(3720));
        l->hide();
        hintlabel2.append(l);
    }
    // Each "×１０" begins where its mantissa box or guide label ends, so that it
    // never covers the box's border.
    for (int k = 0; k < 4; ++k) {
        // right() is the last pixel inside the rectangle, so + 1 is the first free one. In twips
        // the first mantissa box ends at 1860 + 915 = 2775, past the label's 2700, so the box edge
        // decides; qMax only ever moves a label to the right.
        Label3[9 + k]->move(qMax(Label3[9 + k]->x(), Anser[5 * k + 1]->geometry().right() + 1), Label3[9 + k]->y());
        hintlabel2[k]->move(qMax(hintlabel2[k]->x(), hintlabel[5 * k + 1]->geometry().right() + 1), hintlabel2[k]->y());
    }

    // The question's coefficients and formula weights, as text.
    for (int i = 0; i < 8; ++i) {
        // Hidden working store: cells 0 to 3 take the coefficients, cells 4 to 7 the formula
        // weights of the same substances. The starting text is no number and stands until
        // readQuestion finds a value for the cell.
        auto* t = new QLineEdit(QStringLiteral("temp"), fx);
        t->setObjectName(QStringLiteral("tempA"));
        t->setProperty("Index", i);
        t->hide();
        tempA.append(t);
    }

    // "原子量表示" on the window, over the lower left of FXImage1.
    Cmd1 = new QPushButton(QStringLiteral("原子量表示"), clientArea());
    Cmd1->setObjectName(QStringLiteral("Cmd1"));
    Cmd1->setFont(ui::jpFont(QStringLiteral("ＭＳ Ｐゴシック"), 9.75, true));
    {
        QPalette p = Cmd1->palette();
        p.setColor(QPalette::Button, QColor(0, 192, 0));
        Cmd1->setPalette(p);
        Cmd1->setAutoFillBackground(true);
    }
    ui::placeTw(Cmd1, 285, 5190, 1245, 345);
    // The button is a child of the client area and not of FXImage1, so it must be raised to lie
    // above the picture surface it overlaps.
    Cmd1->raise();
    connect(Cmd1, &QPushButton::clicked, this, &FrmPro14::Cmd1_Click);
}

void FrmPro14::clearSheet()
{
    FXImageMainIni();
}

void FrmPro14::FXImageMainIni()
{
    // Chains the boxes in index order, so Tab goes through all five quantities of one substance
    // before the next. The two bounds keep i + 1 within both LastBox and the list.
    for (int i = 0; i + 1 <= LastBox && i + 1 < Anser.size(); ++i)
        QWidget::setTabOrder(Anser[i], Anser[i + 1]);
    // Clearing the tab stop matters as much as hiding: marking and Enter navigation treat a box as
    // open only when it is visible and a tab stop.
    for (int i = 0; i <= LastBox && i < Anser.size(); ++i) {
        Anser[i]->hide();
        setTabStop(Anser[i], false);
        setForeColor(Anser[i], qRgb(0, 0, 0));
        Anser[i]->setText(QString());
        hintlabel[i]->hide();
    }
    for (QLabel* l : hintlabel2)
        l->hide();
    for (int i = 9; i <= 12; ++i)
        Label3[i]->hide();
    for (QLineEdit* c : Chemical_change)
        c->hide();
    // The guide starts hidden, and FullPoints at -1 makes a right box worth 2 points until the
    // guide is first used. QType is only a placeholder until readQuestion sets it.
    GuideOn = 0;
    FullPoints = -1;
    QType = -1;
}

QString FrmPro14::ConvHZ(const QVariant& keisu)
{
    return reaction::ConvHZ(keisu);
}

void FrmPro14::readQuestion(platform::db::Recordset& question)
{
    // 1. The reaction's name.
    Chemical_change[0]->setText(QStringLiteral("  ") + drill::valueText(question.field(QStringLiteral("反応名"))));

    // 2. Coefficients and formula weights, as text; a Null keeps the cell's text.
    for (int k = 0; k < 4; ++k) {
        // A question with three substances may leave the fourth cells with older text. That does
        // no harm, as rnd_anser and Gaid_On_Off then read only the first three substances.
        const QVariant c = question.field(QStringLiteral("係数%1").arg(k + 1));
        if (!isNull(c))
            tempA[k]->setText(drill::valueText(c));
    }
    for (int k = 0; k < 4; ++k) {
        const QVariant m = question.field(QStringLiteral("分子量%1").arg(k + 1));
        if (!isNull(m))
            tempA[4 + k]->setText(drill::valueText(m));
    }

    // 3. The question type.
    const QVariant type = question.field(QStringLiteral("Q_type"));
    // Null is tested before the conversion so that it raises its own text and not the type
    // mismatch one. Errors thrown in this method go to the caller; only rnd_anser traps its own.
    if (isNull(type))
        throw std::runtime_error(drill::NullUseText.toStdString());
    bool ok = false;
    const double t = type.toDouble(&ok);
    if (!ok)
        throw std::runtime_error(drill::TypeMismatchText.toStdString());
    QType = static_cast<std::int16_t>(t);

    // 4. The equation and the formulas.
    if (QType == 21 || QType == 22) {
        // Type 21 has two substances on the left and one on the right, type 22 two on each side.
        const int n = QType == 21 ? 3 : 4;
        QStringList coef, formula;
        // All four are read whatever the type; with three substances the fourth pair stays out of
        // the equation.
        for (int k = 0; k < 4; ++k) {
            coef << ConvHZ(question.field(QStringLiteral("係数%1").arg(k + 1)));
            formula << drill::valueText(question.field(QStringLiteral("物質%1").arg(k + 1)));
        }
        // Name and equation take boxes 0 and 1, so n formulas end at box n + 1: boxes 0 to 4 for
        // type 21, 0 to 5 for type 22.
        for (int i = 0; i <= n + 1; ++i)
            Chemical_change[i]->show();
        QString equation = coef[0] + formula[0] + QStringLiteral("＋") + coef[1] + formula[1] + QStringLiteral(" \u2192 ")
                           + coef[2] + formula[2];
        if (n == 4)
            equation += QStringLiteral("＋") + coef[3] + formula[3];
        Chemical_change[1]->setText(equation);
        for (int k = 0; k < n; ++k) {
            // A missing formula ends the question here, before any quantity is drawn or any answer
            // box is opened.
            if (isNull(question.field(QStringLiteral("物質%1").arg(k + 1))))
                throw std::runtime_error(drill::NullUseText.toStdString());
            Chemical_change[2 + k]->setText(formula[k]);
        }
    }

    // 5. The quantities, the given value, the focus and the redraw request.
    rnd_anser(QType);
}

void FrmPro14::rnd_anser(std::int16_t pt)
{
    drill::trapErrors([this, pt] {
        // 1. One reseed; the draws come in the order extent, substance, quantity.
        ModCommon::randomize();
        // 2. The extent.
        const float e = reaction::drawExtent(ModCommon::rnd());
        // 3 to 7. Each substance's cells.
        const int m = pt == 21 ? 3 : pt == 22 ? 4 : 1;
        // A type other than 21 or 22 still gets its first substance computed, although no box is
        // opened for it further down.
        for (int k = 0; k < m; ++k) {
            const int o = 5 * k;
            // Taken from the text cells and not from the record, so the expected answers rest on
            // the same figures as the guide.
            const double c = reaction::numberOf(tempA[k]->text());
            const double weight = reaction::numberOf(tempA[4 + k]->text());
            const reaction::SubstanceQuantities q = reaction::computeSubstance(e, c, weight);
            CorrectAns[o] = QVariant(q.amount);
            // With a power of 0 the mantissa and power cells are not written.
            if (q.power != 0) {
                CorrectAns[o + 1] = QVariant(q.mantissa);
                CorrectAns[o + 2] = QVariant::fromValue<qint16>(q.power);
            }
            CorrectAns[o + 3] = QVariant(q.mass);
            CorrectAns[o + 4] = QVariant(q.volume);
        }
        // 8. The boxes to fill and the given substance. A question of another type
        // has no boxes and no given value.
        if (pt != 21 && pt != 22) {
            // This way out leaves the boxes hidden and the focus alone, but still sets the prompt
            // and asks for the redraw.
            setPrompt(drill::InputPrompt);
            requestRedraw();
            return;
        }
        // Five boxes a substance: 3 * 5 - 1 = 14 or 4 * 5 - 1 = 19.
        const int last = pt == 21 ? 14 : 19;
        for (int i = 0; i <= last; ++i) {
            Anser[i]->show();
            setTabStop(Anser[i], true);
        }
        // Shows one "×１０" for each substance, so Label3[9] to Label3[11] for type 21.
        for (int i = 9; i < 9 + m; ++i)
            Label3[i]->show();
        // The choice counts from 1: with s = 3 the offset below is 10, and the given value falls
        // among boxes 10 to 14.
        const int s = reaction::drawChoice(ModCommon::rnd(), m);
        const int o = 5 * (s - 1);
        // 9. The given quantity.
        auto give = [this](int box) {
            // The given box shows the expected answer itself. Without a tab stop it is not open,
            // so it is neither marked nor counted as left to fill, and Enter passes over it.
            Anser[box]->setText(drill::valueText(CorrectAns[box]));
            setTabStop(Anser[box], false);
        };
        // The first box takes the focus unless it is the given one, which happens only when the
        // amount of the first substance is drawn.
        QLineEdit* focus = Anser[0];
        switch (reaction::drawChoice(ModCommon::rnd(), 4)) {
        case 1:
            give(o);
            if (o == 0)
                focus = Anser[1];
            break;
        case 2:
            // A particle number is split over two boxes, so mantissa and power are given together.
            give(o + 1);
            give(o + 2);
            break;
        case 3:
            give(o + 3);
            break;
        default:
            give(o + 4);
            break;
        }
        // Comes after the boxes are shown and their tab stops settled, since the target must be
        // able to take the focus.
        focusAnswer(focus);
        // 10. Prompt and redraw.
        setPrompt(drill::InputPrompt);
        requestRedraw();
    });
}

// Using the guide costs points: FullPoints goes to 0, which makes a right box worth 1 point
// instead of 2. Hiding the guide does not bring the 2 points back; only FXImageMainIni resets the
// field for the next sheet.
void FrmPro14::Gaid_On_Off()
{
    // A coefficient or formula weight that is no number shows the error box and
    // leaves the guide as it was.
    drill::trapErrors([this] {
        // 1. From now on one point a box.
        FullPoints = 0;
        // 2. The values, recomputed on every call.
        const int n = QType == 22 ? 4 : 3;
        // The texts are written even when the guide is about to be hidden. They come before the
        // switch, so a failing conversion leaves the visibility and GuideOn unchanged.
        for (int k = 0; k < n; ++k) {
            const reaction::GuideValues g = reaction::guideValues(tempA[k]->text(), tempA[4 + k]->text());
            hintlabel[5 * k]->setText(g.amount);
            hintlabel[5 * k + 1]->setText(g.mantissa);
            hintlabel[5 * k + 2]->setText(g.power);
            hintlabel[5 * k + 3]->setText(g.mass);
            hintlabel[5 * k + 4]->setText(g.volume);
        }
        // 3. The switch, label by label.
        const bool show = GuideOn == 0;
        // Only the labels of the substances in use are switched: 15 for three substances, 20 for
        // four.
        for (int i = 0; i < 5 * n; ++i) {
            hintlabel[i]->setVisible(show);
            requestRedraw();
        }
        for (int k = 0; k < n; ++k) {
            hintlabel2[k]->setVisible(show);
            requestRedraw();
        }
        // -1 means shown. Marking compares with exactly that value when it decides between CurBox
        // and box 0 for the focus, so another non-zero value would not do.
        GuideOn = show ? -1 : 0;
        // 4. Back to the last focused box.
        if (CurBox >= 0 && CurBox < Anser.size())
            focusAnswer(Anser[CurBox]);
    });
}

void FrmPro14::Cmd1_Click()
{
    // While a table window exists a click brings it to the front, so there is never a second one
    // from this button.
    if (atomicTable_) {
        atomicTable_->show();
        atomicTable_->raise();
        atomicTable_->activateWindow();
        return;
    }
    atomicTable_ = new Frmatm(this);
    atomicTable_->show();
}

// Makes a new window on each call, with this form as its parent, and keeps no pointer to it.
QWidget* FrmPro14::createHintForm()
{
    return new FrmHint14(this);
}
