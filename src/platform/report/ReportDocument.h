#pragma once

// A report laid out as pages of text items, in twips. The same layout is painted
// into the preview, onto a printer and into a PDF file, and its texts are what
// tests read.

#include "platform/report/ReportTemplate.h"

#include <QDate>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QPainter;
class QPrinter;

namespace platform::db {
class Database;
}

namespace platform::report {

// The records of a report's source: field names and values in that order.
struct ReportData {
    QStringList fields;
    QVector<QVector<QVariant>> rows;
    QVariant value(int row, const QString& field) const;
};

// Reads every record of a table or stored query.
ReportData readReportData(platform::db::Database& db, const QString& source);

struct ReportItem {
    QRectF rect;        // twips, from the page's top left corner
    QString text;       // as painted (long texts are elided to their cell)
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    int font = 0;       // 0 body, 1 title, 2 column headings
    bool line = false;  // a horizontal rule along the bottom of rect instead of text
};

struct ReportPage {
    QVector<ReportItem> items;
    QStringList texts() const;   // the texts of the page in painting order
};

// The text of one value as a report shows it.
QString formatValue(const QVariant& value, const QString& dateFormat = {});

class ReportDocument {
public:
    static constexpr double A4WidthTw = 11906.0;   // 210 mm
    static constexpr double A4HeightTw = 16838.0;  // 297 mm

    ReportDocument() = default;
    ReportDocument(ReportTemplate tmpl, ReportData data, QDate runDate = QDate::currentDate());

    const ReportTemplate& reportTemplate() const { return tmpl_; }
    const ReportData& data() const { return data_; }
    int recordCount() const { return int(data_.rows.size()); }

    // Lays out the pages for a page of the given size in twips (A4 by default).
    QVector<ReportPage> layout(QSizeF pageTw = QSizeF(A4WidthTw, A4HeightTw)) const;
    // All texts of all pages, one per line (A4).
    QString plainText() const;

    // Paints every page on the printer (preview, paper or PDF), page by page.
    void print(QPrinter* printer) const;
    // Writes a PDF file; false when the file cannot be written.
    bool writePdf(const QString& path) const;

    QFont font(int which) const;

private:
    QString expand(const QString& text, int page, int pages) const;

    ReportTemplate tmpl_;
    ReportData data_;
    QDate runDate_;
};

}  // namespace platform::report
