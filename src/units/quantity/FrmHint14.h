#pragma once

// The hint window of units 14 and 15: a cover picture on the quantities of a
// reaction equation and eight topic pictures, chosen by topic buttons; the button
// of the topic shown reads "戻る".

#include "units/frame/HintPages.h"

class FrmHint14 : public HintPages {
    Q_OBJECT
public:
    explicit FrmHint14(QWidget* parent = nullptr);

    // The topic captions of buttons 0 to 7.
    static const QStringList PageCaptions;
};
