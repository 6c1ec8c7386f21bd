/*
 * Loads pictures and paints one as the background of a widget. A surface holds either a ready
 * pixmap or a pending path; pixmap() turns the path into the pixmap at first need, also during a
 * paint, and setPixmap drops the path so that an older request cannot replace the newer picture. A
 * redraw request schedules a repaint and then, through the event loop, notify().
 */
#include "platform/ui/PictureSurface.h"

#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>
#include <QTimer>

namespace platform::ui {

QPixmap loadPicture(const QString& path, const QSize& size)
{
    // A missing picture is a blank one.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer renderer(path);
        if (!renderer.isValid())
            return {};
        const QSize s = size.isValid() ? size : renderer.defaultSize();
        QPixmap pm(s);
        // A new pixmap holds undefined pixels, so it is cleared before the SVG is drawn over it.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        renderer.render(&p);
        return pm;
    }
    QPixmap pm(path);
    if (!pm.isNull() && size.isValid())
        pm = pm.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return pm;
}

PictureSurface::PictureSurface(QWidget* parent) : QWidget(parent) {}

void PictureSurface::setPicture(const QString& path)
{
    setPixmap(loadPicture(path));
}

void PictureSurface::setPictureOnDemand(const QString& path)
{
    pixmap_ = QPixmap();
    pendingPath_ = path;
    update();
}

void PictureSurface::setPixmap(const QPixmap& pixmap)
{
    pendingPath_.clear();
    pixmap_ = pixmap;
    update();
}

const QPixmap& PictureSurface::pixmap() const
{
    if (!pendingPath_.isEmpty()) {
        pixmap_ = loadPicture(pendingPath_);
        // Cleared even when loading failed, so a missing file is tried once and not at each paint.
        pendingPath_.clear();
    }
    return pixmap_;
}

void PictureSurface::setFill(Fill fill)
{
    fill_ = fill;
    update();
}

void PictureSurface::setRedrawRequest(bool on)
{
    redraw_ = on;
    if (!on)
        return;
    update();
    // The notify event follows once the repaint has been dealt with; a hidden
    // surface does not paint, so it is raised from the event loop either way.
    QTimer::singleShot(0, this, [this] {
        // The request may have been withdrawn, or answered through an earlier timer, before this
        // one fires.
        if (redraw_)
            Q_EMIT notify();
    });
}

void PictureSurface::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // This call fills pixmap_ when a path is pending; the drawing below relies on that.
    const QPixmap& picture = pixmap();
    if (picture.isNull())
        return;
    switch (fill_) {
    case Fill::Tile:
        p.drawTiledPixmap(rect(), pixmap_);
        break;
    case Fill::Stretch:
        p.drawPixmap(rect(), pixmap_);
        break;
    case Fill::Centre:
        p.drawPixmap((width() - pixmap_.width()) / 2, (height() - pixmap_.height()) / 2, pixmap_);
        break;
    }
}

}  // namespace platform::ui
