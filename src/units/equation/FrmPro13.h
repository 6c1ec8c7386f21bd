#pragma once

// Unit 13: reaction equations. A question names a chemical change and writes out
// its equation with one to three reactants and one to three products; the
// learner types every coefficient, 1 included. The guide lists each formula once
// per unit of its coefficient, in a column for each substance.

#include "units/frame/DrillUnitForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QVector>

class FrmPro13 : public DrillUnitForm {
    Q_OBJECT
public:
    explicit FrmPro13(QWidget* parent = nullptr);

    // ---- The unit's controls (on FXImage1) ----------------------------------
    QLabel* Label2 = nullptr;             // the instruction
    QVector<QLabel*> Label3;              // 0 "化学変化：", 1 2 4 5 plus signs, 3 arrow head
    QLineEdit* Chemical_change = nullptr;
    QVector<QLabel*> Aname;               // formula labels of boxes 0 to 5
    QWidget* Line1 = nullptr;             // the arrow's shaft
    QVector<QLabel*> hintlabel;           // the guide: 0 1 panels, 2 .. 7 columns, 8 9 headings

    // ---- The unit's procedures ----------------------------------------------
    void FXImageMainIni();
    void Gaid_On_Off() override;
    void Anser_Change(int index);

protected:
    void loadSheet() override;
    void clearSheet() override;
    void readQuestion(platform::db::Recordset& question) override;
    void afterRecordsetsClosed() override;
    QWidget* createHintForm() override;

private:
    void buildScreen();
    void putInUse(int box);
    bool inUse(int box) const;
    void rebuildColumn(int box);
};
