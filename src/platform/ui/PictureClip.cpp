/*
 * Cuts one cell out of a store picture by its number and refuses numbers outside the grid.
 */
#include "platform/ui/PictureClip.h"

#include "platform/ui/PictureSurface.h"

#include <stdexcept>

namespace platform::ui {

QPixmap loadPictureStore(const QString& path)
{
    return loadPicture(path);
}

QPixmap pictureCell(const QPixmap& store, int rows, int cols, int cell)
{
    if (rows < 1 || cols < 1 || cell < 0 || cell >= rows * cols)
        throw std::out_of_range(InvalidCellText.toStdString());
    if (store.isNull())
        return {};
    // Whole pixels only: a store 100 wide in 3 columns gives cells of 33, and the last pixel
    // column is unused.
    const int w = store.width() / cols;
    const int h = store.height() / rows;
    return store.copy((cell % cols) * w, (cell / cols) * h, w, h);
}

}  // namespace platform::ui
