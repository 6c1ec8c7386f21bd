/*
 * Lays out records as a paged table and prints it or returns it as plain text. layout is the
 * centre: from the template, the data and the run date it makes pages of positioned items, and
 * both plainText and print work from those. All positions and font sizes are in twips, and print
 * scales them to the printer's resolution at the very end. The data is a copy read beforehand by
 * readReportData, so layout and printing need no database.
 */
#include "platform/report/ReportDocument.h"

#include "platform/db/Database.h"
#include "platform/ui/Fonts.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <cmath>

namespace platform::report {
namespace {

constexpr int MaxCellChars = 400;   // longer texts are cut before eliding

}  // namespace

QVariant ReportData::value(int row, const QString& field) const
{
    // The name has to match exactly. An unknown field, a row out of range or a short row gives an
    // invalid variant, which formatValue turns into an empty text.
    const int c = int(fields.indexOf(field));
    if (row < 0 || row >= rows.size() || c < 0 || c >= rows[row].size())
        return {};
    return rows[row][c];
}

ReportData readReportData(platform::db::Database& db, const QString& source)
{
    ReportData data;
    auto rs = db.openRecordset(source, platform::db::RecordsetType::Snapshot);
    for (int i = 0; i < rs->fieldCount(); ++i)
        data.fields.append(rs->fieldName(i));
    while (!rs->eof()) {
        data.rows.append(rs->record());
        rs->moveNext();
    }
    rs->close();
    return data;
}

// Keeps the order in which layout added the items: title, header, captions, cells row by row, then
// footer. Rules have no text and are left out.
QStringList ReportPage::texts() const
{
    QStringList out;
    for (const ReportItem& it : items)
        if (!it.line)
            out.append(it.text);
    return out;
}

QString formatValue(const QVariant& value, const QString& dateFormat)
{
    if (!value.isValid() || value.isNull())
        return {};
    // The format applies to dates only. Without one, 5 March 2024 prints as 2024/3/5.
    const QString fmt = dateFormat.isEmpty() ? QStringLiteral("yyyy/M/d") : dateFormat;
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(fmt);
    case QMetaType::QDateTime:
        return value.toDateTime().date().toString(fmt);
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

// The run date is passed in, so {today} is the same on every page and in every output of this
// document.
ReportDocument::ReportDocument(ReportTemplate tmpl, ReportData data, QDate runDate)
    : tmpl_(std::move(tmpl)), data_(std::move(data)), runDate_(runDate)
{
}

// 0 is the body, 1 the title and 2 the column captions, the same numbers that items carry and
// print uses as an index.
QFont ReportDocument::font(int which) const
{
    const double body = tmpl_.fontSize * 20.0;   // points to twips
    QFont f = platform::ui::jpFont(tmpl_.fontFace, tmpl_.fontSize, which != 0);
    // One pixel stands for one twip here, so that measured widths compare directly with column
    // widths. A 10 point body gets 200 and its title 320.
    f.setPixelSize(int(std::lround(which == 1 ? body * 1.6 : body)));
    return f;
}

QString ReportDocument::expand(const QString& text, int page, int pages) const
{
    QString out;
    int i = 0;
    while (i < text.size()) {
        const QChar ch = text[i];
        if (ch == QLatin1Char('{')) {
            // Without a closing brace close is -1, and the opening brace is treated as an ordinary
            // character.
            const int close = int(text.indexOf(QLatin1Char('}'), i));
            if (close > i) {
                const QString key = text.mid(i + 1, close - i - 1);
                bool known = true;
                if (key == QLatin1String("page"))
                    out += QString::number(page);
                else if (key == QLatin1String("pages"))
                    out += QString::number(pages);
                else if (key == QLatin1String("today"))
                    out += runDate_.toString(QStringLiteral("yyyy/M/d"));
                else if (key.startsWith(QLatin1String("first:")))
                    out += formatValue(data_.value(0, key.mid(6)));
                else
                    known = false;
                // Scanning resumes after the closing brace, so inserted text is not expanded again
                // even if the data contains braces.
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // An unknown key loses nothing: only its opening brace is copied and the scan continues
        // behind it. On page 3, "{x{page}" becomes "{x3".
        out += ch;
        ++i;
    }
    return out;
}

QVector<ReportPage> ReportDocument::layout(QSizeF pageTw) const
{
    const QFont bodyFont = font(0);
    const QFont titleFont = font(1);
    const QFontMetricsF bodyMetrics(bodyFont);
    const QFontMetricsF headMetrics(font(2));
    const double body = bodyFont.pixelSize();
    const double rowH = std::ceil(body * 1.7);
    const double titleH = std::ceil(titleFont.pixelSize() * 1.8);
    const double left = tmpl_.marginLeft;
    const double contentW = std::max(1.0, pageTw.width() - tmpl_.marginLeft - tmpl_.marginRight);
    // Title, header line and caption row stand above the first record. The loop below must advance
    // y by the same amounts.
    const double firstRowY = tmpl_.marginTop + titleH + rowH * 2;
    const double footerY = pageTw.height() - tmpl_.marginBottom - rowH;
    // Half a row stays free above the footer. With a 10 point body rowH is 340 and titleH 576; a
    // height of 16838 with margins of 1000 gives (15498 - 170 - 2256) / 340, so 38 rows. At least
    // one row is forced, which also keeps the next division valid.
    const int perPage = std::max(1, int((footerY - rowH * 0.5 - firstRowY) / rowH));
    const int n = int(data_.rows.size());
    // Rounds up: 80 records at 38 a page give 117 / 38 = 3 pages. No records still give one page
    // with its headings.
    const int pages = std::max(1, (n + perPage - 1) / perPage);

    auto threeTexts = [&](ReportPage& p, double y, const QString& l, const QString& c, const QString& r,
                          int pageNo) {
        // The three texts share one rectangle over the full width and differ only in alignment.
        const QRectF rect(left, y, contentW, rowH);
        if (!l.isEmpty())
            p.items.append({rect, expand(l, pageNo, pages), Qt::AlignLeft | Qt::AlignVCenter, 0, false});
        if (!c.isEmpty())
            p.items.append({rect, expand(c, pageNo, pages), Qt::AlignHCenter | Qt::AlignVCenter, 0, false});
        if (!r.isEmpty())
            p.items.append({rect, expand(r, pageNo, pages), Qt::AlignRight | Qt::AlignVCenter, 0, false});
    };

    QVector<ReportPage> out;
    for (int pg = 0; pg < pages; ++pg) {
        ReportPage p;
        const int pageNo = pg + 1;
        double y = tmpl_.marginTop;
        if (!tmpl_.title.isEmpty())
            p.items.append({QRectF(left, y, contentW, titleH), expand(tmpl_.title, pageNo, pages),
                            Qt::AlignHCenter | Qt::AlignVCenter, 1, false});
        // The title's space is used even when there is no title, because perPage has counted it.
        y += titleH;
        threeTexts(p, y, tmpl_.headerLeft, tmpl_.headerCenter, tmpl_.headerRight, pageNo);
        y += rowH;
        double x = left;
        for (const ReportColumn& c : tmpl_.columns) {
            const QRectF cell(x, y, c.widthTwips, rowH);
            // The 60 twips are the inset of 30 on either side that print applies when drawing.
            p.items.append({cell, headMetrics.elidedText(c.caption, Qt::ElideRight, c.widthTwips - 60),
                            c.align | Qt::AlignVCenter, 2, false});
            x += c.widthTwips;
        }
        // Only the bottom edge of this rectangle is drawn. It spans the columns themselves, not
        // the content width.
        p.items.append({QRectF(left, y, x - left, rowH), {}, {}, 0, true});
        y += rowH;
        // With 38 rows a page, the second page takes records 38 to 75; the last page stops at n.
        for (int r = pg * perPage; r < std::min(n, (pg + 1) * perPage); ++r) {
            x = left;
            for (const ReportColumn& c : tmpl_.columns) {
                QString text = formatValue(data_.value(r, c.field), c.format);
                // Cells are drawn on a single line, and plainText separates its items by line
                // breaks, so breaks inside a value become blanks.
                text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
                if (text.size() > MaxCellChars)
                    text.truncate(MaxCellChars);
                text = bodyMetrics.elidedText(text, Qt::ElideRight, c.widthTwips - 60);
                p.items.append({QRectF(x, y, c.widthTwips, rowH), text, c.align | Qt::AlignVCenter, 0, false});
                x += c.widthTwips;
            }
            y += rowH;
        }
        // The footer has a fixed place, so it does not move up on a page with few records.
        threeTexts(p, footerY, tmpl_.footerLeft, tmpl_.footerCenter, tmpl_.footerRight, pageNo);
        out.append(std::move(p));
    }
    return out;
}

QString ReportDocument::plainText() const
{
    QStringList lines;
    // Uses layout's default page size, so page breaks and {pages} can differ from a print on other
    // paper.
    for (const ReportPage& p : layout())
        lines += p.texts();
    return lines.join(QLatin1Char('\n'));
}

void ReportDocument::print(QPrinter* printer) const
{
    // Puts the origin at the corner of the paper. The template's margins are already part of the
    // item positions and would otherwise be added to the printer's own.
    printer->setFullPage(true);
    const QRectF pageIn = printer->pageLayout().fullRect(QPageLayout::Inch);
    const QSizeF pageTw(pageIn.width() * 1440.0, pageIn.height() * 1440.0);
    const QVector<ReportPage> pages = layout(pageTw);
    QPainter painter;
    if (!painter.begin(printer))
        return;
    // At 1200 dots per inch the factor is 0.8333, so 1440 twips become 1200 dots.
    const double sx = printer->resolution() / 1440.0;
    const QFont fonts[3] = {font(0), font(1), font(2)};
    for (int i = 0; i < pages.size(); ++i) {
        // begin has already opened the first page; a new one is started only between pages, which
        // leaves no blank page at the end.
        if (i > 0)
            printer->newPage();
        // Saved and restored for each page, since otherwise the scale factors would multiply from
        // page to page.
        painter.save();
        painter.scale(sx, sx);
        QPen pen(Qt::black);
        pen.setWidthF(15.0);
        painter.setPen(pen);
        for (const ReportItem& it : pages[i].items) {
            if (it.line) {
                painter.drawLine(it.rect.bottomLeft(), it.rect.bottomRight());
                continue;
            }
            painter.setFont(fonts[it.font]);
            painter.drawText(it.rect.adjusted(30, 0, -30, 0), int(it.align) | Qt::TextSingleLine, it.text);
        }
        painter.restore();
    }
    painter.end();
}

bool ReportDocument::writePdf(const QString& path) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // The size has to be set before print, which takes the layout's page size from the printer.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setCreator(QStringLiteral("orvikミルネ"));
    print(&printer);
    return printer.printerState() != QPrinter::Error;
}

}  // namespace platform::report
