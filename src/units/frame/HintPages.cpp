/*
 * Builds a small tool window in which page pictures are shown one at a time over a start picture
 * that stays visible beneath them. The constructor makes the pictures, the strip and the buttons
 * from the layout, then calls Form_Load for the opening state and size. After that each button
 * click goes to Combu_Click, which compares the index with ShownPage to tell a first press from a
 * second.
 */
#include "units/frame/HintPages.h"

#include "common/ModCommon.h"
#include "platform/ui/ButtonKeys.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Twips.h"

#include <QFile>

namespace ui = platform::ui;

HintPages::HintPages(const HintPagesLayout& layout, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      pageCaptions_(layout.pageCaptions)
{
    setObjectName(layout.name);
    // Closing destroys the window, so a pointer kept elsewhere must be guarded, as a QPointer is.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(layout.title);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);

    // The pictures, 440 x 250 each; a missing file leaves its picture blank. Each
    // is drawn when it is first shown: a window shows one page of many at a time.
    for (int i = 0; i < layout.pictures.size(); ++i) {
        auto* img = new ui::PictureSurface(this);
        img->setObjectName(QStringLiteral("Image1"));
        img->setProperty("Index", i);
        img->setFill(ui::PictureSurface::Fill::Stretch);
        const QString file = ModCommon::GetAppPath() + QStringLiteral("image/") + layout.pictures[i];
        if (QFile::exists(file))
            img->setPictureOnDemand(file);
        ui::placeTw(img, i == 0 ? layout.startPictureLeft : 0, 0, 6600, 3750);
        img->hide();
        Image1.append(img);
    }

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setFocusPolicy(Qt::NoFocus);
    Text1->setFrame(false);
    {
        QPalette p = Text1->palette();
        p.setColor(QPalette::Base, QColor(192, 192, 192));
        p.setColor(QPalette::Text, QColor(192, 192, 192));
        Text1->setPalette(p);
    }
    ui::placeTw(Text1, 0, 3780, 6570, 1530);

    for (int i = 0; i < int(layout.buttons.size()); ++i) {
        const HintButtonPlace& place = layout.buttons[i];
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("Combu"));
        b->setProperty("Index", i);
        b->setFont(ui::jpFont(QStringLiteral("ＭＳ Ｐ明朝"), place.points, true));
        // With six captions, buttons 0 to 5 are pages, 6 and 7 stay blank for the owner to
        // caption, and 8 closes.
        if (i < pageCaptions_.size())
            b->setText(pageCaptions_[i]);
        else if (i == CloseButton)
            b->setText(QStringLiteral("閉じる"));
        ui::placeTw(b, place.left, place.top, 2040, 405);
        connect(b, &QPushButton::clicked, this, [this, i] { Combu_Click(i); });
        Combu.append(b);
    }
    ui::useButtonKeys(this);

    Form_Load();
}

void HintPages::Form_Load()
{
    for (int i = 1; i < Image1.size(); ++i)
        Image1[i]->hide();
    // Needs at least one picture in the layout, since index 0 is read unchecked.
    Image1[0]->show();
    ShownPage = NoPage;
    ui::resizeOuterTw(this, 6690, 5805);
    setFixedSize(size());
    ui::placeOnScreen(this, 0.25, 0.25);
}

void HintPages::Combu_Click(int index)
{
    // Starts at 1 so that hiding the pages uncovers the start picture; the branches below rely on
    // this and on the captions being reset.
    for (int i = 1; i < Image1.size(); ++i)
        Image1[i]->hide();
    for (int i = 0; i < pageCaptions_.size(); ++i)
        Combu[i]->setText(pageCaptions_[i]);

    if (index == CloseButton) {
        close();
    } else if (index >= 0 && index < pageCaptions_.size()) {
        // Pressing button 2 shows picture 3 and sets ShownPage to 2; pressing it again only resets
        // ShownPage, as the picture is already hidden.
        if (ShownPage == index) {
            ShownPage = NoPage;
        } else {
            // Picture 0 is the start picture, hence the offset; the layout must list one more
            // picture than captions.
            Image1[index + 1]->show();
            Image1[index + 1]->raise();
            Combu[index]->setText(QStringLiteral("戻る"));
            ShownPage = static_cast<std::int16_t>(index);
        }
    } else {
        // A button without a page shows the start picture again.
        ShownPage = NoPage;
    }
}
