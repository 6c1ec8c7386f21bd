/*
 * Turns template text into a ReportTemplate, or into nothing plus a reason. The text is read once
 * from top to bottom, and the current section decides whether a line is taken as a column, a
 * report setting or a header or footer text. The first bad line ends the reading; what must be
 * present is checked after the last line. loadTemplate decodes a file as UTF-8 and hands it to the
 * same parser.
 */
#include "platform/report/ReportTemplate.h"

#include <QFile>
#include <QStringList>

namespace platform::report {
namespace {

// A blank alignment counts as left, so a column can leave it out and still give a format. An
// unknown word leaves out unchanged.
bool parseAlign(const QString& s, Qt::Alignment* out)
{
    const QString a = s.trimmed().toLower();
    if (a.isEmpty() || a == QLatin1String("left"))
        *out = Qt::AlignLeft;
    else if (a == QLatin1String("center") || a == QLatin1String("centre"))
        *out = Qt::AlignHCenter;
    else if (a == QLatin1String("right"))
        *out = Qt::AlignRight;
    else
        return false;
    return true;
}

}  // namespace

std::optional<ReportTemplate> parseTemplate(const QString& text, QString* error)
{
    ReportTemplate t;
    QString section;
    bool sawReport = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    auto fail = [&](int line, const QString& why) -> std::optional<ReportTemplate> {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(line).arg(why);
        return std::nullopt;
    };
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming also removes the carriage return of Windows line ends and lets comments be
        // indented.
        const QString line = lines[i].trimmed();
        const int no = i + 1;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                return fail(no, QStringLiteral("unclosed section"));
            // "[ Columns ]" gives "columns". A section may appear again: further columns are
            // appended, while repeated keys overwrite the earlier values.
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            if (section == QLatin1String("report"))
                sawReport = true;
            else if (section != QLatin1String("page-header") && section != QLatin1String("columns")
                     && section != QLatin1String("page-footer"))
                return fail(no, QStringLiteral("unknown section ") + section);
            continue;
        }
        // Taken before the search for "=", so a caption may contain that sign. A "|" in it would
        // split the line.
        if (section == QLatin1String("columns")) {
            const QStringList parts = line.split(QLatin1Char('|'));
            if (parts.size() < 3)
                return fail(no, QStringLiteral("a column needs field | caption | width"));
            ReportColumn c;
            c.field = parts[0].trimmed();
            c.caption = parts[1].trimmed();
            bool ok = false;
            c.widthTwips = parts[2].trimmed().toInt(&ok);
            if (c.field.isEmpty() || !ok || c.widthTwips <= 0)
                return fail(no, QStringLiteral("bad column"));
            // Alignment and format are optional, and parts after the fifth are ignored: "score |
            // Score | 1200 | | yyyy/M/d" is left-aligned with a format.
            if (parts.size() > 3 && !parseAlign(parts[3], &c.align))
                return fail(no, QStringLiteral("bad alignment"));
            if (parts.size() > 4)
                c.format = parts[4].trimmed();
            t.columns.append(c);
            continue;
        }
        // Splits at the first "=", so "title = A = B" gives the value "A = B".
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || section.isEmpty())
            return fail(no, QStringLiteral("expected key = value inside a section"));
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        if (section == QLatin1String("report")) {
            // Cleared by font-size and margins when a number cannot be read. saved-data does not
            // touch it: exactly "1" means true, and other values mean false without an error.
            bool ok = true;
            if (key == QLatin1String("title"))
                t.title = value;
            else if (key == QLatin1String("table1"))
                t.table1 = value;
            else if (key == QLatin1String("location"))
                t.location = value;
            else if (key == QLatin1String("saved-data"))
                t.savedData = value == QLatin1String("1");
            else if (key == QLatin1String("font"))
                t.fontFace = value;
            else if (key == QLatin1String("font-size"))
                t.fontSize = value.toDouble(&ok);
            else if (key == QLatin1String("margins")) {
                // Several spaces count as one gap. "1080 720 1080 720" gives 1080 twips left and
                // right, 720 above and below.
                const QStringList m = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                if (m.size() != 4)
                    return fail(no, QStringLiteral("margins need four numbers"));
                // One flag per number, since each toInt overwrites the flag it is given and a
                // single one would keep just the last result.
                bool a, b, c, d;
                t.marginLeft = m[0].toInt(&a);
                t.marginTop = m[1].toInt(&b);
                t.marginRight = m[2].toInt(&c);
                t.marginBottom = m[3].toInt(&d);
                ok = a && b && c && d;
            } else
                return fail(no, QStringLiteral("unknown key ") + key);
            // The size is checked after each [report] key; the default of 10.5 passes until
            // font-size sets zero or less.
            if (!ok || t.fontSize <= 0)
                return fail(no, QStringLiteral("bad value for ") + key);
        } else {
            // Header and footer share the same three keys, so the section picks the field. target
            // stays null for an unknown key.
            const bool header = section == QLatin1String("page-header");
            QString* target = nullptr;
            if (key == QLatin1String("left"))
                target = header ? &t.headerLeft : &t.footerLeft;
            else if (key == QLatin1String("center"))
                target = header ? &t.headerCenter : &t.footerCenter;
            else if (key == QLatin1String("right"))
                target = header ? &t.headerRight : &t.footerRight;
            if (!target)
                return fail(no, QStringLiteral("unknown key ") + key);
            *target = value;
        }
    }
    if (!sawReport)
        return fail(0, QStringLiteral("no [report] section"));
    // An empty location is accepted here, as a job can set it later; PEStartPrintJob refuses to
    // run without one.
    if (t.table1.isEmpty())
        return fail(0, QStringLiteral("no table1"));
    if (t.columns.isEmpty())
        return fail(0, QStringLiteral("no columns"));
    return t;
}

std::optional<ReportTemplate> loadTemplate(const QString& path, QString* error)
{
    QFile f(path);
    // The reason here is Qt's own text, without a line number. PEOpenPrintJob passes no error and
    // learns only that loading failed.
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    return parseTemplate(QString::fromUtf8(f.readAll()), error);
}

}  // namespace platform::report
