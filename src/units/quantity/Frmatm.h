#pragma once

// The atomic-weight window of unit 14: a read-only grid over the table of atomic
// weights of the problem database, open beside the drill screen.

#include "units/frame/DrillUnitForm.h"

#include <QTableView>
#include <QWidget>

namespace platform::db {
class RecordsetModel;
}

class Frmatm : public QWidget {
    Q_OBJECT
public:
    explicit Frmatm(QWidget* parent = nullptr);

    drill::DataControl Data1;
    QTableView* DBGrid1 = nullptr;
    platform::db::RecordsetModel* DBGrid1Model = nullptr;

    void Form_Load();
};
