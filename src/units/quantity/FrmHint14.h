#pragma once

// The hint window of units 14 and 15: a cover picture on the quantities of a
// reaction equation and eight topic pictures, chosen by topic buttons; the button
// of the topic shown reads "戻る".

#include "platform/ui/PictureSurface.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <cstdint>

class FrmHint14 : public QWidget {
    Q_OBJECT
public:
    explicit FrmHint14(QWidget* parent = nullptr);

    QVector<platform::ui::PictureSurface*> Image1;   // 0 (cover) to 8
    QLineEdit* Text1 = nullptr;
    QVector<QPushButton*> Combu;                     // 0 to 8
    std::int16_t ShownPage = 9;

    // The topic captions of buttons 0 to 7.
    static const QStringList PageCaptions;

    void Form_Load();
    void Combu_Click(int index);
};
