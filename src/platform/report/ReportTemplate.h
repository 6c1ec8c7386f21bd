#pragma once

// The report template: a readable text file of sections and "key = value" lines.
//
//   [report]        title, table1 (the record source read from the database),
//                   location (the database file, usually set by the job),
//                   saved-data (0 or 1), font, font-size (points), margins
//                   (left top right bottom, in twips)
//   [page-header]   left, center, right: texts with placeholders
//   [columns]       one line per column: field | caption | width | align | format
//                   (width in twips; align left, center or right; format a date
//                   format such as yyyy/M/d for date fields)
//   [page-footer]   left, center, right
//
// Placeholders: {page}, {pages}, {today} (the day of the run, yyyy/M/d) and
// {first:<field>} (that field of the first record, empty without records).
// Lines starting with "#" or ";" are comments.

#include <QList>
#include <QString>

#include <optional>

namespace platform::report {

struct ReportColumn {
    QString field;
    QString caption;
    int widthTwips = 1000;
    Qt::Alignment align = Qt::AlignLeft;
    QString format;   // date format for date values; empty: yyyy/M/d
};

struct ReportTemplate {
    QString title;
    QString table1;        // record source: a table or stored query of the database
    QString location;      // database file of table 1 as saved in the template
    bool savedData = false;
    QString fontFace = QStringLiteral("ＭＳ Ｐゴシック");
    double fontSize = 10.5;
    int marginLeft = 1080, marginTop = 1080, marginRight = 1080, marginBottom = 1080;
    QString headerLeft, headerCenter, headerRight;
    QString footerLeft, footerCenter, footerRight;
    QList<ReportColumn> columns;
};

// Reads a template from its text; an error text (line number and reason) when
// the text is not a template.
std::optional<ReportTemplate> parseTemplate(const QString& text, QString* error = nullptr);
std::optional<ReportTemplate> loadTemplate(const QString& path, QString* error = nullptr);

}  // namespace platform::report
