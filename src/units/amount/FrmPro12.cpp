#include "units/amount/FrmPro12.h"

#include "units/amount/FrmHint11.h"

#include "common/ModCommon.h"
#include "platform/ui/Fonts.h"
#include "units/frame/QuestionPicture.h"
#include "platform/ui/Twips.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace ui = platform::ui;
using drill::setForeColor;
using drill::setTabStop;

namespace {

const QStringList Introduction = {
    QStringLiteral("化学式量・物質量についての問題です。解答は語群から記号で選"),
    QStringLiteral("択するか、適する数値を入力しなさい。ただし、アボガドロ数は"),
    QStringLiteral("６×１０の23乗個として計算しなさい。"),
};

}  // namespace

FrmPro12::FrmPro12(QWidget* parent) : DrillUnitForm(12, parent)
{
    buildScreen();
}

void FrmPro12::buildScreen()
{
    QWidget* fx = FXImage1;

    // The picture lies under the question lines.
    Image1 = drill::makeQuestionPictureHolder(fx);
    PictureClip1 = drill::loadQuestionPictureStore();

    for (int i = 0; i < LineCount; ++i) {
        QLabel* l = drill::arrayLabel(fx, QStringLiteral("Aname"), i);
        l->setFont(ui::jpFont(QStringLiteral("ＭＳ 明朝"), 12, true, true));
        drill::setTextColour(l, qRgb(0, 0, 128));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        ui::placeTw(l, 120, 540 + 300 * i, 7515, 315);
        l->hide();
        Aname.append(l);
    }

    for (int i = 0; i < Anser.size(); ++i) {
        ui::placeTw(Anser[i], 8280, 840 + 420 * i, 795, 360);
        Anser[i]->hide();
        Anser[i]->setEnabled(false);

        QLabel* n = drill::arrayLabel(fx, QStringLiteral("PNo"), i);
        n->setText(QString::number(i + 1) + QLatin1Char('.'));
        n->setFont(ui::jpFont(QStringLiteral("ＭＳ Ｐゴシック"), 15, true));
        n->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The number ends where its box begins.
        if (i < 9)
            ui::placeTw(n, 7980, 840 + 420 * i, 300, 360);
        else
            ui::placeTw(n, 7860, 840 + 420 * i, 420, 360);
        n->hide();
        PNo.append(n);
    }
}

void FrmPro12::loadIntroduction()
{
    for (int i = 0; i < Introduction.size(); ++i) {
        Aname[i + 1]->setText(Introduction[i]);
        Aname[i + 1]->show();
    }
}

void FrmPro12::clearSheet()
{
    // 3. The picture.
    Image1->hide();
    // 4. The boxes and their numbers, in tab order of their indexes.
    for (int i = 0; i + 1 <= LastBox && i + 1 < Anser.size(); ++i)
        QWidget::setTabOrder(Anser[i], Anser[i + 1]);
    for (int i = 0; i <= LastBox && i < Anser.size(); ++i) {
        Anser[i]->hide();
        Anser[i]->setEnabled(false);
        setTabStop(Anser[i], false);
        Anser[i]->setText(QString());
        setForeColor(Anser[i], qRgb(0, 0, 0));
        PNo[i]->hide();
    }
    // 5. The question lines; the introduction goes with the first question.
    for (QLabel* l : Aname)
        l->setText(QString());
}

void FrmPro12::readQuestion(platform::db::Recordset& question)
{
    // 8. Picture cell and number of boxes.
    PicCell = drill::valueToInt16(question.field(QStringLiteral("Type1")));
    BoxCount = drill::valueToInt16(question.field(QStringLiteral("Type2")));
    // 9. The lines; a Null line stays empty and keeps its row.
    for (int i = 0; i < LineCount; ++i) {
        const QVariant text = question.field(QStringLiteral("QText") + QString::number(i));
        if (text.isValid() && !text.isNull())
            Aname[i]->setText(text.toString());
    }
    // 10. The expected answers as stored, Null included.
    for (int i = 0; i <= LastBox; ++i)
        CorrectAns[i] = question.field(QStringLiteral("Ans") + QString::number(i));
}

void FrmPro12::layoutQuestion()
{
    // 14. Every line, empty or not.
    for (QLabel* l : Aname)
        l->show();
    // 15. The boxes in use with their numbers.
    for (int i = 0; i < BoxCount; ++i) {
        if (i >= Anser.size())
            throw std::out_of_range(drill::IndexOutOfRangeText.toStdString());
        Anser[i]->show();
        Anser[i]->setEnabled(true);
        setTabStop(Anser[i], true);
        PNo[i]->show();
    }
    // 16. The picture.
    if (PicCell != 0) {
        drill::showQuestionPicture(Image1, PictureClip1, PicCell);
    }
}

QWidget* FrmPro12::createHintForm()
{
    return new FrmHint11(this);
}
