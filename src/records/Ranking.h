#pragma once

// The window Ranking: the current ranking table in a grid, under the title of
// its unit. However the window closes, the ranking table is deleted.

#include "platform/db/RecordsetModel.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

namespace records {

class Ranking : public QDialog {
    Q_OBJECT
public:
    explicit Ranking(QWidget* parent = nullptr);
    ~Ranking() override;

    QLabel* Title1 = nullptr;
    QLabel* Title2 = nullptr;
    QTableView* DBGrid1 = nullptr;
    platform::db::RecordsetModel* Data1 = nullptr;
    QPushButton* Cmd1 = nullptr;

    void Form_Load();
    void Form_Unload();
    void Cmd1_Click();

    void done(int r) override;

private:
    bool unloaded_ = false;
};

}  // namespace records
