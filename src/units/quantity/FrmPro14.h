#pragma once

// Unit 14: quantities from a reaction equation. A reaction is drawn from the
// question table, an extent of reaction is drawn at random, and the learner types
// every substance's amount, particle count, mass and gas volume but the one given.

#include "units/frame/DrillUnitForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVariant>
#include <QVector>

#include <cstdint>

class Frmatm;

class FrmPro14 : public DrillUnitForm {
    Q_OBJECT
public:
    explicit FrmPro14(QWidget* parent = nullptr);

    // ---- The unit's controls (on FXImage1, Cmd1 on the window) ---------------
    QLabel* Label2 = nullptr;
    QVector<QLabel*> Label3;            // 0 to 12; there is no control 5 (nullptr)
    QVector<QLineEdit*> Chemical_change; // 0 name, 1 equation, 2 to 5 formulas
    QVector<QLabel*> hintlabel;          // 0 to 19, under the answer boxes
    QVector<QLabel*> hintlabel2;         // 0 to 3, "×１０" of the guide
    QVector<QLineEdit*> tempA;           // hidden: coefficients 0 to 3, formula weights 4 to 7
    QPushButton* Cmd1 = nullptr;         // "原子量表示"

    // ---- The unit's procedures ----------------------------------------------
    void FXImageMainIni();
    void rnd_anser(std::int16_t pt);
    static QString ConvHZ(const QVariant& keisu);
    void Gaid_On_Off() override;
    void Cmd1_Click();

protected:
    void clearSheet() override;
    void readQuestion(platform::db::Recordset& question) override;
    QWidget* createHintForm() override;

private:
    void buildScreen();
    QPointer<Frmatm> atomicTable_;
};
