#pragma once

// The version box: brand lettering, the volume name and subtitle of ValTeble,
// the product version and date.

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

namespace shell {

class FrmVer : public QDialog {
    Q_OBJECT
public:
    explicit FrmVer(QWidget* parent = nullptr);

    void Form_Load();
    void Command1_Click();

    QLabel* Image2 = nullptr;
    std::array<QLabel*, 2> Label1{};
    std::array<QLabel*, 2> Label2{};
    QLabel* ValName = nullptr;
    QLabel* ValSname = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QPushButton* Command1 = nullptr;
};

}  // namespace shell
