#pragma once

// The settings dialog: where the score file lies (the program folder or another
// folder). The choice is stored in ValTeble and takes effect at once.

#include <QDialog>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace shell {

class FrmInit : public QDialog {
    Q_OBJECT
public:
    explicit FrmInit(QWidget* parent = nullptr);

    void Form_Load();
    void Cmd1_Click();
    void Command2_Click();

    QLabel* Label1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 2> Option1{};
    QLabel* Label3 = nullptr;   // "カレントフォルダー", beside Option1(0)
    QLabel* Label4 = nullptr;   // "別フォルダー", beside Option1(1)
    QLabel* Label2 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Cmd1 = nullptr;
};

}  // namespace shell
