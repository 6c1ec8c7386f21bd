#pragma once

// Grids whose columns fit their view: a grid shows a vertical scroll bar only, so
// every column must lie whole inside the view, and a cell text too wide for its
// column shows whole in a smaller size rather than cut.

#include <QList>
#include <QStyledItemDelegate>

class QTableView;

namespace platform::ui {

// The width a grid's view gives its columns, less the vertical scroll bar where
// the grid shows one or its rows need one.
int columnRoom(const QTableView* grid);

// Fits a grid's columns into its view without a horizontal scroll bar. The
// columns not listed in `automatic` keep their widths. The automatic columns share
// the rest: each as wide as its heading and widest cell where the room allows,
// any room left going to the last of them; where it does not, in proportion to
// what each needs, but never narrower than its heading. Without automatic
// columns the last column is narrowed, where needed, to end at the view's edge.
void fitColumnsToView(QTableView* grid, const QList<int>& automatic = {});

// Draws each cell text in the grid's font, or where the text is wider than its
// cell, in that font made just small enough; a text that even the smallest size
// cannot hold ends in an ellipsis, and its tool tip shows it whole.
class FittingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The width a cell of that size leaves its text.
    static int cellTextRoom(const QWidget* grid, int cellWidth);
    // The font the text of a cell is drawn in.
    QFont cellFont(const QFont& gridFont, const QString& text, int cellWidth, const QWidget* grid) const;
    // Whether the cell's text is cut, even in its smallest size.
    bool cellTextCut(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace platform::ui
