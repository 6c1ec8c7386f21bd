/*
 * Sizes table columns to the visible width and draws cell texts in a font that fits them.
 * fitColumnsToView takes the width from columnRoom, subtracts the columns that keep their size and
 * shares out the rest by measured text widths. FittingDelegate then works cell by cell: its
 * initStyleOption puts the shrunken font into the style option, and the tool tip check measures
 * with that same font. Both halves use cellTextRoom, so the width a column is given and the width
 * its text may fill agree.
 */
#include "platform/ui/Grids.h"

#include "platform/ui/Fonts.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QToolTip>

#include <numeric>

namespace platform::ui {

namespace {

// The smallest size a cell text is drawn in: 10 pixels at 96 dots per inch, as
// small as a drill screen's smallest characters.
constexpr double SmallestCellPoints = 7.5;

}  // namespace

int columnRoom(const QTableView* grid)
{
    int room = grid->width() - 2 * grid->frameWidth();
    const Qt::ScrollBarPolicy policy = grid->verticalScrollBarPolicy();
    bool bar = policy == Qt::ScrollBarAlwaysOn;
    if (policy == Qt::ScrollBarAsNeeded) {
        const QHeaderView* header = grid->horizontalHeader();
        // The larger of actual height and size hint is taken, as a header not yet laid out can
        // report too small a height.
        const int headerHeight = header->isHidden() ? 0 : qMax(header->height(), header->sizeHint().height());
        // The vertical header's length is the height of all rows together; a bar is needed once
        // that exceeds the space below the heading.
        bar = grid->verticalHeader()->length() > grid->height() - 2 * grid->frameWidth() - headerHeight;
    }
    if (bar)
        room -= grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid->verticalScrollBar());
    return room;
}

void fitColumnsToView(QTableView* grid, const QList<int>& automatic)
{
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView* header = grid->horizontalHeader();
    const int count = header->count();
    if (count == 0)
        return;
    const int room = columnRoom(grid);
    int fixed = 0;
    for (int c = 0; c < count; ++c)
        if (!automatic.contains(c))
            fixed += header->sectionSize(c);
    if (automatic.isEmpty()) {
        const int last = count - 1;
        const int over = fixed - room;
        // Only an overflow changes anything: three columns of 100 in a room of 250 leave the last
        // one 50, or the header's minimum section size if that is larger.
        if (over > 0)
            header->resizeSection(last, qMax(header->minimumSectionSize(), header->sectionSize(last) - over));
        return;
    }
    const int left = qMax(0, room - fixed);
    // What each automatic column needs in the grid's own font.
    const QAbstractItemModel* model = grid->model();
    QList<int> heading, need;
    for (int c : automatic) {
        const int headerMargins = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
        heading << textWidth(header->font(), model ? model->headerData(c, Qt::Horizontal).toString() : QString())
                       + headerMargins;
        int widest = 0;
        for (int r = 0; model && r < model->rowCount(); ++r)
            widest = qMax(widest, textWidth(grid->font(), model->index(r, c).data().toString()));
        // With a cell width of 0 the text room is minus the two side margins, so negating it gives
        // exactly the width to add to a text.
        const int margins = -FittingDelegate::cellTextRoom(grid, 0);
        need << qMax(heading.last(), widest + margins);
    }
    const int wanted = std::accumulate(need.begin(), need.end(), 0);
    QList<int> widths = need;
    if (wanted <= left) {
        widths.last() += left - wanted;
    } else {
        // Each column first gets its heading; what is left is shared by what
        // the cells need beyond it.
        const int headings = std::accumulate(heading.begin(), heading.end(), 0);
        const int spare = qMax(0, left - headings);
        const int beyond = wanted - headings;
        int given = 0;
        for (int i = 0; i < widths.size(); ++i) {
            // Integer division rounds down. With headings 40 and 60, needs 100 and 140 and 160
            // pixels left, spare is 60 and beyond is 140: the columns get 40 + 25 = 65 and 60 + 34
            // = 94, and the missing pixel goes to the last one below. When no cell needs more than
            // its heading, beyond is 0 and the division is skipped.
            widths[i] = heading[i] + (beyond > 0 ? (need[i] - heading[i]) * spare / beyond : 0);
            given += widths[i];
        }
        widths.last() += qMax(0, left - given);
    }
    for (int i = 0; i < automatic.size(); ++i)
        header->resizeSection(automatic[i], widths[i]);
}

int FittingDelegate::cellTextRoom(const QWidget* grid, int cellWidth)
{
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    return cellWidth - 2 * margin;
}

QFont FittingDelegate::cellFont(const QFont& gridFont, const QString& text, int cellWidth, const QWidget* grid) const
{
    // The font goes down in half points and stops at the smallest cell size: a 9 point grid font
    // can become 8.5, 8 or 7.5.
    return fittedFont(gridFont, {text}, cellTextRoom(grid, cellWidth), SmallestCellPoints);
}

bool FittingDelegate::cellTextCut(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem o = option;
    // This already puts the fitted font into the copy, so a text still wider than the room is one
    // that the smallest size could not hold.
    initStyleOption(&o, index);
    return textWidth(o.font, o.text) > cellTextRoom(o.widget, o.rect.width());
}

bool FittingDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip && index.isValid() && cellTextCut(option, index)) {
        QToolTip::showText(event->globalPos(), index.data().toString(), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

void FittingDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // The base class must run first: it fills in the text and the model's font, from which the
    // fitted font is made.
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->features & QStyleOptionViewItem::HasDisplay)
        option->font = cellFont(option->font, option->text, option->rect.width(), option->widget);
    // One line a cell, as the rows are one line high.
    option->features &= ~QStyleOptionViewItem::WrapText;
    option->textElideMode = Qt::ElideRight;
}

}  // namespace platform::ui
