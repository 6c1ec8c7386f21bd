#pragma once

// The hint window of units 11 and 12: a start picture on the amount of substance
// and seven pages, one picture each, chosen by page buttons; the button of the page
// shown reads "戻る".

#include "platform/ui/PictureSurface.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVector>
#include <QWidget>

#include <cstdint>

class FrmHint11 : public QWidget {
    Q_OBJECT
public:
    explicit FrmHint11(QWidget* parent = nullptr);

    QVector<platform::ui::PictureSurface*> Image1;   // 0 (start) to 7
    QLineEdit* Text1 = nullptr;
    QVector<QPushButton*> Combu;                     // 0 to 8
    std::int16_t ShownPage = 9;

    // The page names of buttons 0 to 6.
    static const QStringList PageCaptions;

    void Form_Load();
    void Combu_Click(int index);
};
