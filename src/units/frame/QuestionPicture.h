#pragma once

// The picture beside a stored text question (units 12 and 15): a holder on the
// picture surface and the store both units share, one picture of 2 rows of 3
// cells numbered 0 to 5 row by row (cell 0 stands for no picture).

#include <QPixmap>

class QLabel;
class QWidget;

namespace drill {

// The hidden holder `Image1` at its place on the surface.
QLabel* makeQuestionPictureHolder(QWidget* surface);
// The store from the program folder; a missing file gives blank cells.
QPixmap loadQuestionPictureStore();
// Puts cell `cell` of the store into the holder, scaled to fit without stretching,
// and shows it. A cell outside the store raises its run-time error.
void showQuestionPicture(QLabel* holder, const QPixmap& store, int cell);

}  // namespace drill
