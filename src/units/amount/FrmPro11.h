#pragma once

// Unit 11: amount of substance. A substance is drawn from the question table, an
// amount is drawn at random, and the learner types the formula weight and the
// quantities that are not given.

#include "units/frame/DrillUnitForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVector>

namespace platform::db {
class RecordsetModel;
}

class FrmPro11 : public DrillUnitForm {
    Q_OBJECT
public:
    explicit FrmPro11(QWidget* parent = nullptr);

    // ---- The unit's controls (on FXImage1) ----------------------------------
    QLabel* Label2 = nullptr;
    QVector<QLabel*> Label3;          // 0 to 7
    QLineEdit* Text1 = nullptr;
    QVector<QLabel*> hintlabel;       // 0 to 3
    QTableView* DBGrid1 = nullptr;
    platform::db::RecordsetModel* DBGrid1Model = nullptr;

    // ---- The unit's procedures ----------------------------------------------
    void FXImageMainIni();
    void rnd_anser(float shikiryo);
    void Gaid_On_Off() override;

protected:
    void loadDataControls() override;
    void clearSheet() override;
    void readQuestion(platform::db::Recordset& question) override;
    QWidget* createHintForm() override;

private:
    void buildScreen();
};
