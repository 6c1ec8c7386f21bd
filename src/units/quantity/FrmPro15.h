#pragma once

// Unit 15: stored text questions on reaction equations and their quantities. Each
// question brings up to sixteen text lines, an optional picture from the picture
// store and one to eleven answer boxes with their stored answers. Lines that begin
// with "!" are guide lines: blank until the guide is switched on.

#include "units/frame/DrillUnitForm.h"

#include <QLabel>
#include <QPixmap>
#include <QString>
#include <QVector>

#include <array>

class FrmPro15 : public DrillUnitForm {
    Q_OBJECT
public:
    explicit FrmPro15(QWidget* parent = nullptr);

    static constexpr int RowCount = 16;      // Aname(0..15)
    static constexpr int BoxSlots = 11;      // Anser(0..10), PNo(0..10)

    // ---- The unit's controls (on FXImage1) ----------------------------------
    QVector<QLabel*> Aname;                  // question lines 0 to 15
    QVector<QLabel*> PNo;                    // box numbers "1." to "11."
    QLabel* Image1 = nullptr;                // the question's picture
    QPixmap PictureClip1;                    // the picture store: 2 rows of 3 cells

    // ---- The unit's state ---------------------------------------------------
    // Row i holds the whole guide line (with its "!") when line i is one, else "".
    std::array<QString, RowCount> GuideLines{};

    // ---- The unit's procedures ----------------------------------------------
    void FXImageMainIni();
    void Gaid_On_Off() override;

protected:
    void loadIntroduction() override;
    void clearSheet() override;
    void readQuestion(platform::db::Recordset& question) override;
    void layoutQuestion() override;
    QWidget* createHintForm() override;

private:
    void buildScreen();
};
