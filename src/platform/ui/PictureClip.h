#pragma once

// The picture store of the windows: one picture cut into rows x columns cells of
// equal size, numbered from 0 row by row from the top left. A window keeps the
// store and takes the picture of one cell when it needs it.

#include <QPixmap>
#include <QString>

namespace platform::ui {

// The text of the error a cell number outside the store raises.
inline const QString InvalidCellText = QStringLiteral("プロパティの値が不正です。");

// Loads a store picture at its own size; a missing file gives an empty store,
// whose cells are all blank.
QPixmap loadPictureStore(const QString& path);

// Cell `cell` of `store` cut into `rows` x `cols` cells. An empty store gives a
// blank (null) picture for every cell number in range. Throws std::out_of_range
// with InvalidCellText for a cell outside 0 .. rows x cols - 1 or a grid without
// cells.
QPixmap pictureCell(const QPixmap& store, int rows, int cols, int cell);

}  // namespace platform::ui
