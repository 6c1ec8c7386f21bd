/*
 * Builds a small fixed-size window with a two-column grid and fills it from a table of the problem
 * database. The constructor creates the grid and its model first, since Form_Load uses both, and
 * calls Form_Load last. That step names the source, sets the columns, attaches the data and then
 * sizes and places the window.
 */
#include "units/quantity/Frmatm.h"

#include "common/ModCommon.h"
#include "platform/db/RecordsetModel.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Grids.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Twips.h"

#include <QHeaderView>

namespace ui = platform::ui;

Frmatm::Frmatm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Frmatm"));
    // Closing destroys the window, so a pointer kept elsewhere must be one that notices this, such
    // as a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ミルネ Vol .１ （原子量）"));
    setFont(ui::jpFont(QStringLiteral("ＭＳ Ｐゴシック"), 9, false));

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The view does not own a model given to setModel; making it the model's parent frees both
    // together.
    DBGrid1Model = new platform::db::RecordsetModel(DBGrid1);
    DBGrid1->setModel(DBGrid1Model);
    // Read-only: no adding, deleting or editing, no row sizing, no record selectors.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->setDefaultSectionSize(ui::px(255) + 4);
    DBGrid1->horizontalHeader()->setVisible(true);
    DBGrid1->horizontalHeader()->setMinimumHeight(ui::px(255) + 6);
    // Two columns of 1000 twips leave 235 of the width for the frame and the vertical scroll bar.
    ui::placeTw(DBGrid1, 0, 0, 2235, 5415);

    Form_Load();
}

void Frmatm::Form_Load()
{
    drill::trapErrors(
        [this] {
            // 1. The data control.
            Data1.databaseName = ModCommon::ProblemDbPath;
            Data1.recordSource = QStringLiteral("T_原子量");
            // 2. Two fixed columns of 1000 twips.
            DBGrid1Model->setColumns({{QStringLiteral("元素記号"), QStringLiteral("元素記号"), 1000},
                                      {QStringLiteral("原子量"), QStringLiteral("原子量"), 1000}});
            auto* header = DBGrid1->horizontalHeader();
            header->setSectionResizeMode(QHeaderView::Fixed);
            header->setSectionsMovable(false);
            for (int c = 0; c < 2; ++c)
                DBGrid1->setColumnWidth(c, ui::px(1000));
            // A problem database that is already open is shared; otherwise the model gets its
            // path.
            if (ModCommon::ProblemDb && ModCommon::ProblemDb->isOpen())
                DBGrid1Model->setSource(ModCommon::ProblemDb, Data1.recordSource);
            else
                DBGrid1Model->setSource(Data1.databaseName, Data1.recordSource);
            for (int c = 0; c < 2; ++c)
                DBGrid1->setColumnWidth(c, ui::px(1000));
            // Both columns show whole beside the vertical scroll bar.
            ui::fitColumnsToView(DBGrid1);
            // 3. Size and place: a sixth of the free screen from the top left.
            ui::resizeOuterTw(this, 2370, 5895);
            // Frozen only after the resize, because a fixed size would block it.
            setFixedSize(size());
            ui::placeOnScreen(this, 1.0 / 6.0, 1.0 / 6.0);
        },
        [](int, const QString& text) { ui::errorBox(text); });
}
