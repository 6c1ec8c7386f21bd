#pragma once

// A read-only table model over the records of a table or query: the data-bound
// grid of the drill screens and the ranking window.

#include "platform/db/Database.h"

#include <QAbstractTableModel>
#include <QList>
#include <QVector>

namespace platform::db {

struct GridColumn {
    QString caption;
    QString field;
    int widthTwips = 1000;
};

class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetModel(QObject* parent = nullptr);

    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return columns_; }

    // Reads every record of source (a table, a stored query or SELECT text) of db.
    // Raises DbError on failure; the model is then empty.
    void setSource(const DatabasePtr& db, const QString& source);
    // The same, from a database file opened for the read and closed again.
    void setSource(const QString& databasePath, const QString& source);
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void load(Database& db);

    QList<GridColumn> columns_;
    DatabasePtr db_;
    QString path_;
    QString source_;
    QVector<QVector<QVariant>> rows_;
};

}  // namespace platform::db
