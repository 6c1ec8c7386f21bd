#include "records/Ranking.h"

#include "common/ModCommon.h"
#include "platform/ui/ButtonKeys.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Grids.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Twips.h"
#include "records/ScoreFile.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using platform::ui::jpFont;
using platform::ui::placeTw;
using platform::ui::px;

namespace records {

Ranking::Ranking(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Ranking"));
    setWindowTitle(QStringLiteral("成績ベストランキング表示"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    const QString title = QStringLiteral("成績ベスト２０");
    const QFont titleFont = jpFont(QStringLiteral("ＭＳ 明朝"), 15.75, true, true);
    Title1 = new QLabel(title, this);
    Title1->setObjectName(QStringLiteral("Title1"));
    Title1->setFont(titleFont);
    Title1->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0); background: transparent;"));
    placeTw(Title1, 525, 180, 7695, 435);
    Title2 = new QLabel(title, this);
    Title2->setObjectName(QStringLiteral("Title2"));
    Title2->setFont(titleFont);
    Title2->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255); background: transparent;"));
    placeTw(Title2, 480, 165, 7695, 435);

    Data1 = new platform::db::RecordsetModel(this);
    Data1->setObjectName(QStringLiteral("Data1"));

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(Data1);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for 戻る, as in any dialog; the arrow keys move in it.
    DBGrid1->setTabKeyNavigation(false);
    DBGrid1->verticalHeader()->hide();   // no record selectors, no row sizing
    DBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBGrid1->setFrameShape(QFrame::Box);
    DBGrid1->setStyleSheet(QStringLiteral("QTableView { background: white; color: black; }"));
    DBGrid1->setFont(jpFont(QStringLiteral("ＭＳ Ｐゴシック"), 12, true));
    // A day, name or title wider than its column shows whole in a smaller size.
    DBGrid1->setItemDelegate(new platform::ui::FittingDelegate(DBGrid1));
    DBGrid1->horizontalHeader()->setFont(jpFont(QStringLiteral("ＭＳ Ｐゴシック"), 12, true, true));
    DBGrid1->horizontalHeader()->setFixedHeight(int(DBGrid1->fontMetrics().height() * 1.5) + 4);
    placeTw(DBGrid1, 240, 675, 8670, 5190);

    Cmd1 = new QPushButton(QStringLiteral("戻る"), this);
    Cmd1->setObjectName(QStringLiteral("Cmd1"));
    Cmd1->setAutoDefault(false);
    placeTw(Cmd1, 6600, 6000, 1575, 375);
    connect(Cmd1, &QPushButton::clicked, this, &Ranking::Cmd1_Click);
    platform::ui::useButtonKeys(this, Cmd1);

    Title1->raise();
    Title2->raise();
    Form_Load();
}

Ranking::~Ranking()
{
    Form_Unload();
}

void Ranking::Form_Load()
{
    static const char* const fields[] = {"順位", "年", "組", "番", "氏名", "得点", "時間", "日付", "ﾃｰﾌﾞﾙ名"};
    // Widths in twips; 0 keeps the grid's own width.
    static const int widths[] = {800, 600, 600, 600, 0, 0, 1200, 1200, 0};
    try {
        QList<platform::db::GridColumn> columns;
        for (int i = 0; i < 9; ++i) {
            const QString f = QString::fromUtf8(fields[i]);
            columns.append({f, f, widths[i] ? widths[i] : platform::ui::twips(DBGrid1->horizontalHeader()->defaultSectionSize())});
        }
        Data1->setColumns(columns);
        Data1->setSource(ModCommon::ScoreDbPath, ModCommon::RankingTableName);
        QHeaderView* header = DBGrid1->horizontalHeader();
        header->setSectionResizeMode(QHeaderView::Fixed);
        for (int i = 0; i < 9; ++i)
            if (widths[i])
                header->resizeSection(i, px(widths[i]));
        // The columns of the grid's own width share what the others leave, so that
        // every column lies in the view beside the vertical scroll bar.
        platform::ui::fitColumnsToView(DBGrid1, {4, 5, 8});
        if (Data1->rowCount() > 0) {
            const QString unit = Data1->data(Data1->index(0, 8)).toString();
            const QString t = QStringLiteral("成績ベスト２０（") + unit + QStringLiteral("）");
            Title1->setText(t);
            Title2->setText(t);
        }
        platform::ui::resizeOuterTw(this, 9255, 7020);
        setFixedSize(size());
        platform::ui::placeOnScreen(this, 0.25, 0.25);
    } catch (const std::exception& e) {
        platform::ui::errorBox(QString::fromUtf8(e.what()));
    }
}

void Ranking::Form_Unload()
{
    // The ranking table is made for this window only: it goes with the window,
    // whether 戻る or the close box closed it.
    if (unloaded_)
        return;
    unloaded_ = true;
    dropRankingTable();
}

void Ranking::Cmd1_Click()
{
    close();
}

void Ranking::done(int r)
{
    QDialog::done(r);
    Form_Unload();
}

}  // namespace records
