#pragma once

// The hint window of unit 13: one picture on writing and balancing a reaction
// equation, a grey strip under it and a close button.

#include "platform/ui/PictureSurface.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVector>
#include <QWidget>

class FrmHint13 : public QWidget {
    Q_OBJECT
public:
    explicit FrmHint13(QWidget* parent = nullptr);

    QVector<platform::ui::PictureSurface*> Image1;   // 0 only
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;

    void Form_Load();
    void Command1_Click();
};
