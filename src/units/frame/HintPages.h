#pragma once

// A hint window of pictures chosen by page buttons: a start picture, one picture
// per page, nine buttons (the pages, then the ones each window gives a meaning)
// and a read-only strip under the pictures. The button of the page shown reads
// "戻る"; pressing it again shows the start picture.

#include "platform/ui/PictureSurface.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <array>
#include <cstdint>

struct HintButtonPlace {
    int left, top;
    double points;
};

struct HintPagesLayout {
    QString name;                  // the window's name
    QString title;
    QStringList pictures;          // file names under image/: the start picture, then one per page
    QStringList pageCaptions;      // captions of the page buttons 0 to n - 1
    std::array<HintButtonPlace, 9> buttons;
    int startPictureLeft = 0;      // twips
};

class HintPages : public QWidget {
    Q_OBJECT
public:
    // The button that closes the window.
    static constexpr int CloseButton = 8;
    // ShownPage while the start picture is shown.
    static constexpr std::int16_t NoPage = 9;

    explicit HintPages(const HintPagesLayout& layout, QWidget* parent = nullptr);

    QVector<platform::ui::PictureSurface*> Image1;   // 0 (start) to the last page
    QLineEdit* Text1 = nullptr;
    QVector<QPushButton*> Combu;                     // 0 to 8
    std::int16_t ShownPage = NoPage;

    void Form_Load();
    void Combu_Click(int index);

private:
    QStringList pageCaptions_;
};
