#pragma once

// The player dialog F_Player: grade, class, number in class and name; ＯＫ stores
// them as the stored player. Its buttons only hide it, so what was typed stays
// until the dialog is unloaded.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace records {

class F_Player : public QDialog {
    Q_OBJECT
public:
    explicit F_Player(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Text4 = nullptr;
    QPushButton* Cmd1 = nullptr;
    QPushButton* Cmd2 = nullptr;

    void Form_Load();
    void Text_GotFocus(QLineEdit* box);
    void Text_LostFocus(QLineEdit* box);
    void Text1_KeyPress(int keyAscii);
    void Text2_KeyPress(int keyAscii);
    void Text3_KeyPress(int keyAscii);
    void Text4_KeyPress(int keyAscii);
    void Cmd1_Click();
    void Cmd2_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;   // nothing: only the buttons hide the dialog
};

// The dialog of this run, created at its first showing; nullptr when unloaded.
F_Player* playerDialog();

}  // namespace records
