#pragma once

// The picture surface of the windows: shows a background picture (tiled or
// stretched), holds child controls, takes a redraw request and reports through
// notify() once it has repainted for it.

#include <QPixmap>
#include <QWidget>

namespace platform::ui {

class PictureSurface : public QWidget {
    Q_OBJECT
public:
    enum class Fill { Tile, Stretch, Centre };

    explicit PictureSurface(QWidget* parent = nullptr);

    // A picture from a file or resource path (SVG or bitmap); an empty path clears it.
    void setPicture(const QString& path);
    // The same, read from the file only when the picture is first needed (shown
    // or asked for): for pictures that wait hidden, such as the pages of a hint window.
    void setPictureOnDemand(const QString& path);
    void setPixmap(const QPixmap& pixmap);
    const QPixmap& pixmap() const;
    void setFill(Fill fill);

    // The redraw request: set by the window after a change; the surface repaints
    // and then emits notify(). The window's notify handler clears the request.
    void setRedrawRequest(bool on);
    bool redrawRequest() const { return redraw_; }

Q_SIGNALS:
    void notify();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    mutable QPixmap pixmap_;
    mutable QString pendingPath_;   // a picture to read at first need
    Fill fill_ = Fill::Tile;
    bool redraw_ = false;
};

// Loads a picture file (SVG rendered at its own size, or any bitmap Qt reads).
QPixmap loadPicture(const QString& path, const QSize& size = {});

}  // namespace platform::ui
