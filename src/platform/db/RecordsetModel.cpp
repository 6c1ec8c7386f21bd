/*
 * Keeps a complete copy of a record set in memory, so a view asking for cells or headings never
 * reaches the database. Setting columns or a source ends in refresh, which empties the model and
 * calls load to read the records, pick the wanted fields and swap the result in. Either a
 * connection or a file path is remembered, not both, and refresh decides by which one is set. A
 * rows_ entry holds its values in the order of columns_, so the two are replaced together inside a
 * model reset.
 */
#include "platform/db/RecordsetModel.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <QDate>
#include <QSize>

namespace platform::db {

RecordsetModel::RecordsetModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordsetModel::setColumns(const QList<GridColumn>& columns)
{
    beginResetModel();
    columns_ = columns;
    // Old rows follow the old column order, so they cannot stay beside the new list.
    rows_.clear();
    endResetModel();
    // Columns may be set before a source; reading waits until there is a source text and a
    // connection or path to read it from.
    if (!source_.isEmpty() && (db_ || !path_.isEmpty()))
        refresh();
}

void RecordsetModel::setSource(const DatabasePtr& db, const QString& source)
{
    db_ = db;
    path_.clear();
    source_ = source;
    refresh();
}

void RecordsetModel::setSource(const QString& databasePath, const QString& source)
{
    db_.reset();
    path_ = databasePath;
    source_ = source;
    refresh();
}

void RecordsetModel::refresh()
{
    // Emptying the model in a reset of its own means that when load raises, views show no rows
    // rather than those of the previous source.
    beginResetModel();
    rows_.clear();
    endResetModel();
    if (db_) {
        load(*db_);
    } else if (!path_.isEmpty()) {
        DatabasePtr db = Database::open(path_);
        load(*db);
        db->close();
    }
}

void RecordsetModel::load(Database& db)
{
    RecordsetPtr rs = db.openRecordset(source_, RecordsetType::Snapshot);
    // Rows and columns are built in locals, so the members stay untouched until reading has
    // succeeded.
    QVector<QVector<QVariant>> rows;
    QList<GridColumn> columns = columns_;
    const bool all = columns.isEmpty();
    // An empty list means all fields, each captioned with its own name. The list made here is kept
    // below, so later refreshes look these fields up by name; setColumns with an empty list asks
    // for all fields again.
    if (all) {
        for (int i = 0; i < rs->fieldCount(); ++i)
            columns.append(GridColumn{rs->fieldName(i), rs->fieldName(i), 1000});
    }
    // Names are resolved to field positions once, before the record loop. Case is ignored, and if
    // a name occurs twice the last field wins because the search does not stop at a match.
    QVector<int> index;
    for (const GridColumn& c : std::as_const(columns)) {
        int found = -1;
        for (int i = 0; i < rs->fieldCount(); ++i)
            if (rs->fieldName(i).compare(c.field, Qt::CaseInsensitive) == 0)
                found = i;
        if (found < 0)
            raise(err::FieldNotFound, c.field);
        index.append(found);
    }
    while (!rs->eof()) {
        QVector<QVariant> row;
        row.reserve(index.size());
        for (int i : std::as_const(index))
            row.append(rs->field(i));
        rows.append(row);
        rs->moveNext();
    }
    rs->close();
    beginResetModel();
    if (all)
        columns_ = columns;
    rows_ = std::move(rows);
    endResetModel();
}

int RecordsetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int RecordsetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size() || index.column() >= columns_.size())
        return {};
    const QVariant& v = rows_[index.row()][index.column()];
    if (role == Qt::DisplayRole) {
        if (!v.isValid() || v.isNull())
            return QString();
        switch (v.typeId()) {
        case QMetaType::QDate:
            return v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
        // Seven digits hide the noise of widening: 0.1 held as a float is about 0.100000001490116
        // as a double, but prints as 0.1.
        case QMetaType::Float:
            return QString::number(double(v.toFloat()), 'g', 7);
        case QMetaType::Double:
            return QString::number(v.toDouble(), 'g', 15);
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        default:
            return v.toString();
        }
    }
    // The unformatted value keeps its own type, for callers that need more than the display text.
    if (role == Qt::EditRole)
        return v;
    return {};
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns_[section].caption;
    // The division drops the remainder: the default 1000 twips give 66 pixels. Without a GUI
    // application there is no font to measure and the height is 0.
    if (role == Qt::SizeHintRole)
        // Width from the column (15 twips are one pixel at 96 dpi); height from the
        // application font, so the header row never collapses.
        return QSize(columns_[section].widthTwips / 15, qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QFontMetrics(QGuiApplication::font()).height() + 8 : 0);
    return {};
}

}  // namespace platform::db
