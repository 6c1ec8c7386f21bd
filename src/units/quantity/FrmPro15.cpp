#include "units/quantity/FrmPro15.h"

#include "units/quantity/FrmHint14.h"

#include "common/ModCommon.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/MessageBox.h"
#include "units/frame/QuestionPicture.h"
#include "platform/ui/PictureSurface.h"
#include "platform/ui/Twips.h"

#include <cmath>
#include <stdexcept>

namespace ui = platform::ui;
using drill::setForeColor;
using drill::setTabStop;

namespace {

const QString NoGuide = QStringLiteral("ガイド表示はありません!!");

constexpr QRgb DarkBlue = qRgb(0, 0, 128);
constexpr QRgb DarkGreen = qRgb(0, 128, 0);

// Tops of the answer boxes and their numbers, in twips.
constexpr int BoxTops[FrmPro15::BoxSlots] = {840, 1260, 1695, 2100, 2520, 2940, 3360, 3780, 4200, 4620, 5040};

}  // namespace

FrmPro15::FrmPro15(QWidget* parent) : DrillUnitForm(15, parent)
{
    buildScreen();
}

void FrmPro15::buildScreen()
{
    QWidget* fx = FXImage1;

    // The picture sits under the text lines, which are transparent.
    Image1 = drill::makeQuestionPictureHolder(fx);
    PictureClip1 = drill::loadQuestionPictureStore();

    for (int i = 0; i < RowCount; ++i) {
        QLabel* l = drill::arrayLabel(fx, QStringLiteral("Aname"), i);
        l->setFont(ui::jpFont(QStringLiteral("ＭＳ 明朝"), 12, true));
        drill::setTextColour(l, DarkBlue);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        const int left = (i == 0 || i == 15) ? 135 : 120;
        const int top = i == 0 ? 555 : 840 + 300 * (i - 1);
        ui::placeTw(l, left, top, 7515, 315);
        l->hide();
        Aname.append(l);
    }

    for (int i = 0; i < BoxSlots; ++i) {
        QLineEdit* box = Anser[i];
        ui::placeTw(box, 8280, BoxTops[i], 1000, 360);
        box->hide();
        box->setEnabled(false);
        setTabStop(box, false);

        QLabel* n = drill::arrayLabel(fx, QStringLiteral("PNo"), i);
        n->setText(QString::number(i + 1) + QLatin1Char('.'));
        n->setFont(ui::jpFont(QStringLiteral("ＭＳ Ｐゴシック"), 15, true));
        drill::setTextColour(n, qRgb(0, 0, 0));
        n->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The number ends where its box begins.
        if (i < 9)
            ui::placeTw(n, 7980, BoxTops[i], 300, 360);
        else
            ui::placeTw(n, 7860, BoxTops[i], 420, 360);
        n->hide();
        PNo.append(n);
    }
}

void FrmPro15::loadIntroduction()
{
    Aname[1]->setText(QStringLiteral("化学反応式とその量的関係についての問題です。解答は語"));
    Aname[2]->setText(QStringLiteral("群から記号で選択するか、適する数値を入力しなさい。　"));
    Aname[3]->setText(QStringLiteral("ただし、アボガドロ数は６×１０の23乗個とする。　　　"));
    for (int i = 1; i <= 3; ++i)
        Aname[i]->show();
}

void FrmPro15::clearSheet()
{
    FXImageMainIni();
}

void FrmPro15::FXImageMainIni()
{
    // 1. Expected answers and marks.
    CorrectAns.fill(QVariant(0));
    Scored.fill(0);
    // 2. The picture.
    Image1->hide();
    // 3. The boxes and their numbers.
    for (int i = 0; i + 1 <= LastBox && i + 1 < Anser.size(); ++i)
        QWidget::setTabOrder(Anser[i], Anser[i + 1]);
    for (int i = 0; i <= LastBox && i < Anser.size(); ++i) {
        QLineEdit* box = Anser[i];
        box->hide();
        box->setEnabled(false);
        setTabStop(box, false);
        box->setText(QString());
        setForeColor(box, qRgb(0, 0, 0));
        PNo[i]->hide();
    }
    // 4. The question lines keep their visibility.
    for (int i = 0; i < RowCount; ++i) {
        QLabel* l = Aname[i];
        drill::setTextColour(l, DarkBlue);
        l->setFrameStyle(QFrame::NoFrame);
        QFont f = l->font();
        f.setBold(true);
        f.setItalic(false);
        l->setFont(f);
        l->setText(QString());
        GuideLines[i].clear();
    }
    // 5. Guide hidden, full points.
    GuideOn = 0;
    FullPoints = -1;
}

void FrmPro15::readQuestion(platform::db::Recordset& question)
{
    // 1. Picture cell and number of boxes.
    PicCell = drill::valueToInt16(question.field(QStringLiteral("Type1")));
    BoxCount = drill::valueToInt16(question.field(QStringLiteral("Type2")));
    // 2. The lines; a guide line waits in GuideLines with an empty row.
    for (int i = 0; i < RowCount; ++i) {
        const QVariant v = question.field(QStringLiteral("QText") + QString::number(i));
        if (!v.isValid() || v.isNull())
            continue;
        const QString text = v.toString();
        if (text.startsWith(QLatin1Char('!')))
            GuideLines[i] = text;
        else
            Aname[i]->setText(text);
    }
    // 3. The expected answers of all eleven boxes.
    for (int i = 0; i < BoxSlots; ++i)
        CorrectAns[i] = question.field(QStringLiteral("Ans") + QString::number(i));
}

void FrmPro15::layoutQuestion()
{
    // 4. Every line, empty or not.
    for (QLabel* l : Aname)
        l->show();
    // 5. The boxes in use.
    for (int i = 0; i < BoxCount; ++i) {
        if (i >= Anser.size())
            throw std::runtime_error(drill::IndexOutOfRangeText.toStdString());
        QLineEdit* box = Anser[i];
        box->show();
        box->setEnabled(true);
        setTabStop(box, true);
        PNo[i]->show();
    }
    // 6. The picture.
    if (PicCell != 0) {
        drill::showQuestionPicture(Image1, PictureClip1, PicCell);
    }
}

void FrmPro15::Gaid_On_Off()
{
    // 1.
    FullPoints = 0;
    int count = 0;
    if (GuideOn == -1) {
        // 2. Hide the guide lines.
        for (int i = 0; i < RowCount; ++i) {
            if (!GuideLines[i].startsWith(QLatin1Char('!')))
                continue;
            QLabel* l = Aname[i];
            drill::setTextColour(l, DarkBlue);
            l->setFrameStyle(QFrame::NoFrame);
            QFont f = l->font();
            f.setItalic(false);
            l->setFont(f);
            l->setText(QString());
            ++count;
        }
        GuideOn = 0;
    } else {
        // 3. Show them: the text after the "!", at most 40 characters.
        for (int i = 0; i < RowCount; ++i) {
            if (!GuideLines[i].startsWith(QLatin1Char('!')))
                continue;
            QLabel* l = Aname[i];
            drill::setTextColour(l, DarkGreen);
            QFont f = l->font();
            f.setItalic(true);
            l->setFont(f);
            l->setText(GuideLines[i].mid(1, 40));
            ++count;
        }
        if (count == 0)
            ui::msgBox(NoGuide, ui::MsgStyle::OkPlain);
        GuideOn = -1;
    }
    // 4. One redraw request a switch.
    requestRedraw();
    // 5. A question without guide lines keeps its full points.
    if (count == 0)
        FullPoints = -1;
    // 6. Back to the box last used, when the question shows it; otherwise the
    // focus stays where it is.
    if (CurBox >= 0 && CurBox < Anser.size() && !Anser[CurBox]->isHidden() && Anser[CurBox]->isEnabled())
        focusAnswer(Anser[CurBox]);
}

QWidget* FrmPro15::createHintForm()
{
    return new FrmHint14(this);
}
