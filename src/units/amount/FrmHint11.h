#pragma once

// The hint window of units 11 and 12: a start picture on the amount of substance
// and seven pages, one picture each, chosen by page buttons; the button of the page
// shown reads "戻る".

#include "units/frame/HintPages.h"

class FrmHint11 : public HintPages {
    Q_OBJECT
public:
    explicit FrmHint11(QWidget* parent = nullptr);

    // The page names of buttons 0 to 6.
    static const QStringList PageCaptions;
};
