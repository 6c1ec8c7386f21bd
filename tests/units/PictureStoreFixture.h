#pragma once

// A question-picture store for the drill-screen tests: 600 x 400, two rows of
// three cells of 200 x 200, each cell in a plain colour of its own, so that the
// cell a window shows can be told by its colour.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>

namespace unittest {

// The colours of the store's cells 0 to 5.
inline const QList<QRgb> CellColours = {qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 255, 0),
                                         qRgb(0, 0, 255),     qRgb(255, 255, 0), qRgb(0, 255, 255)};

// Writes the store as image/store.svg under the program folder given.
inline void makePictureStore(const QString& folder)
{
    QDir(folder).mkpath(QStringLiteral("image"));
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"600\" height=\"400\" viewBox=\"0 0 600 400\">");
    for (int c = 0; c < 6; ++c)
        svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"200\" height=\"200\" fill=\"%3\"/>")
                   .arg((c % 3) * 200)
                   .arg((c / 3) * 200)
                   .arg(QColor(CellColours[c]).name());
    svg += QStringLiteral("</svg>");
    QFile f(folder + QStringLiteral("/image/store.svg"));
    if (!f.open(QIODevice::WriteOnly))
        qFatal("fixture: cannot write the picture store");
    f.write(svg.toUtf8());
}

// The colour in the middle of a picture, without its alpha; 0 for no picture.
inline QRgb middleColour(const QPixmap& pm)
{
    if (pm.isNull())
        return 0;
    const QImage img = pm.toImage();
    return img.pixel(img.width() / 2, img.height() / 2) & 0xffffff;
}

}  // namespace unittest
