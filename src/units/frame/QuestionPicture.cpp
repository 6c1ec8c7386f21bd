/*
 * Cuts one cell out of a shared sheet of pictures and fits it into a label. The holder starts
 * hidden, and showQuestionPicture fills and reveals it from a store loaded beforehand.
 */
#include "units/frame/QuestionPicture.h"

#include "common/ModCommon.h"
#include "platform/ui/PictureClip.h"
#include "platform/ui/Twips.h"

#include <QLabel>

namespace drill {

namespace {
constexpr int StoreRows = 2;
constexpr int StoreColumns = 3;
}  // namespace

QLabel* makeQuestionPictureHolder(QWidget* surface)
{
    auto* holder = new QLabel(surface);
    holder->setObjectName(QStringLiteral("Image1"));
    holder->setAlignment(Qt::AlignCenter);
    platform::ui::placeTw(holder, 4500, 1215, 3255, 2835);
    holder->hide();
    return holder;
}

QPixmap loadQuestionPictureStore()
{
    return platform::ui::loadPictureStore(ModCommon::GetAppPath() + QStringLiteral("image/store.svg"));
}

void showQuestionPicture(QLabel* holder, const QPixmap& store, int cell)
{
    const QPixmap picture = platform::ui::pictureCell(store, StoreRows, StoreColumns, cell);
    // A null cell clears the label, so the previous question's picture does not linger. Otherwise
    // the picture keeps its proportions within the holder's current size.
    holder->setPixmap(picture.isNull() ? QPixmap()
                                       : picture.scaled(holder->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    holder->show();
}

}  // namespace drill
