#pragma once

// The clear-scores dialog Clsdata: one check box per unit of the unit registry;
// 初期化 deletes every score of the ticked units.

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace records {

class Clsdata : public QDialog {
    Q_OBJECT
public:
    explicit Clsdata(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    std::array<QCheckBox*, 5> Checkdata{};
    std::array<QLabel*, 5> Label1{};
    QPushButton* Command1 = nullptr;
    QPushButton* Cmd1 = nullptr;

    void Form_Load();
    void Cmd1_Click();
    void Command1_Click();
};

}  // namespace records
