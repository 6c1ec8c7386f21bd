#pragma once

// The print dialog FrmPrint: grade, class and day of a score list of the current
// unit; 印刷 stores the print query and runs the report through the print engine,
// which runs while the dialog is open.

#include <QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace records {

class FrmPrint : public QDialog {
    Q_OBJECT
public:
    explicit FrmPrint(QWidget* parent = nullptr);
    ~FrmPrint() override;

    QLabel* Label3 = nullptr;
    QLineEdit* gakunen = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* class_ = nullptr;   // the control "class"
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* pracday = nullptr;
    QPushButton* Cmd1 = nullptr;
    QPushButton* Cmd2 = nullptr;

    void Form_Load();
    void Form_Unload();
    void Cmd1_Click();
    void Cmd2_Click();
    void gakunen_KeyPress(int keyAscii);
    void class_KeyPress(int keyAscii);
    void pracday_KeyPress(int keyAscii);

    // Stores the print query; false when it failed (the error's text was shown).
    bool Print_DQ2(std::int16_t ProNo, const QString& nen, const QString& kumi, const QString& pday);
    void CRW_print();

    // True when the print engine answered that it is not available: the program
    // is ending and the dialog is not shown.
    bool programEnding() const { return programEnding_; }

    void done(int r) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool engineStarted_ = false;
    bool programEnding_ = false;
    bool unloaded_ = false;
};

}  // namespace records
