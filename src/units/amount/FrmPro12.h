#pragma once

// Unit 12: stored text questions on formula weights and the amount of substance.
// Each question brings up to sixteen lines of text, one to eleven numbered answer
// boxes with their expected answers, and optionally one picture of the store.

#include "units/frame/DrillUnitForm.h"

#include <QLabel>
#include <QPixmap>
#include <QVector>

class FrmPro12 : public DrillUnitForm {
    Q_OBJECT
public:
    explicit FrmPro12(QWidget* parent = nullptr);

    // The picture store: 2 rows of 3 cells, numbered 0 to 5 row by row.
    static constexpr int LineCount = 16;

    // ---- The unit's controls (on FXImage1) ----------------------------------
    QVector<QLabel*> Aname;          // question lines 0 to 15
    QVector<QLabel*> PNo;            // box numbers "1." to "11."
    QLabel* Image1 = nullptr;        // the question's picture
    QPixmap PictureClip1;            // the picture store

protected:
    void loadIntroduction() override;
    void clearSheet() override;
    void readQuestion(platform::db::Recordset& question) override;
    void layoutQuestion() override;
    QWidget* createHintForm() override;

private:
    void buildScreen();
};
