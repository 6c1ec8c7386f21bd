// Every window of the program, opened as the learner and the teacher meet it, shows
// its controls whole: each visible control lies inside the visible area of its
// parent and so inside its window's client area, and a grid whose columns fit
// shows no horizontal scroll bar. Texts the program puts into narrow controls
// (formulas, guide columns, ranking cells) fit them, over the shipped questions.

#include "common/ModCommon.h"
#include "platform/db/Database.h"
#include "platform/db/RecordsetModel.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Grids.h"
#include "platform/ui/HelpViewer.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgramEnd.h"
#include "platform/report/ReportEngine.h"

#include "calculator/Calculator.h"
#include "records/Clsdata.h"
#include "records/FPlayer.h"
#include "records/FrmPrint.h"
#include "records/Ranking.h"
#include "records/RecordCommands.h"
#include "shell/FrmInit.h"
#include "shell/FrmMain.h"
#include "shell/FrmOpen.h"
#include "shell/FrmVer.h"
#include "shell/Shell.h"
#include "units/amount/FrmHint11.h"
#include "units/amount/FrmPro11.h"
#include "units/amount/FrmPro12.h"
#include "units/equation/FrmHint13.h"
#include "units/equation/FrmPro13.h"
#include "units/quantity/FrmHint14.h"
#include "units/quantity/FrmPro14.h"
#include "units/quantity/FrmPro15.h"
#include "units/quantity/Frmatm.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest>

#include <sqlite3.h>

#include <functional>
#include <memory>

namespace {

const QString ProgramDir = QStringLiteral(MIRUNE_PROGRAM_DIR "/");

// A name for a control in a fault: its object name and index along its parents.
QString controlName(const QWidget* w)
{
    QStringList parts;
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget()) {
        QString n = p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName();
        if (p->property("Index").isValid())
            n += QStringLiteral("(%1)").arg(p->property("Index").toInt());
        parts.prepend(n);
    }
    return parts.join(QLatin1Char('/'));
}

QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Controls whose children scroll or are drawn by Qt itself inside a managed area.
bool childrenScroll(const QWidget* w)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
    return area && area->viewport() == w;
}

// Every visible control of the window lies inside its parent's visible area.
void collectOverflow(const QWidget* parent, const QRect& visible, QStringList& faults)
{
    if (childrenScroll(parent))
        return;
    for (QObject* o : parent->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || c->isWindow() || !c->isVisible())
            continue;
        const QRect r = c->geometry();
        if (!visible.contains(r))
            faults << QStringLiteral("%1 at %2 outside %3").arg(controlName(c), rectText(r), rectText(visible));
        // What of the control its parent shows, in the control's own coordinates.
        collectOverflow(c, visible.intersected(r).translated(-r.topLeft()), faults);
    }
}

// No label lies over a box or button beside it: the box would lose its border
// or part of its text under the label.
void collectCovered(const QWidget* parent, QStringList& faults)
{
    QList<QWidget*> below;   // the siblings in stacking order, bottom first
    for (QObject* o : parent->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || c->isWindow() || !c->isVisible())
            continue;
        if (qobject_cast<QLabel*>(c)) {
            for (QWidget* b : below)
                if ((qobject_cast<QLineEdit*>(b) || qobject_cast<QAbstractButton*>(b)) && b->geometry().intersects(c->geometry()))
                    faults << QStringLiteral("%1 at %2 covers %3 at %4")
                                  .arg(controlName(c), rectText(c->geometry()), controlName(b), rectText(b->geometry()));
        }
        below << c;
        collectCovered(c, faults);
    }
}

// A grid whose columns fit its view without a horizontal scroll bar shows none,
// and one with a vertical scroll bar only shows every column whole.
void collectGridFaults(const QWidget* window, QStringList& faults)
{
    for (QTableView* grid : window->findChildren<QTableView*>()) {
        if (!grid->isVisible())
            continue;
        const QHeaderView* header = grid->horizontalHeader();
        const int columns = header->length();
        const QScrollBar* hbar = grid->horizontalScrollBar();
        if (hbar->isVisible())
            faults << QStringLiteral("%1 shows a horizontal scroll bar").arg(controlName(grid));
        if (columns > grid->viewport()->width())
            faults << QStringLiteral("%1: columns %2 px in a view of %3 px")
                          .arg(controlName(grid))
                          .arg(columns)
                          .arg(grid->viewport()->width());
    }
}

QStringList layoutFaults(const QWidget* window)
{
    QStringList faults;
    collectOverflow(window, window->rect(), faults);
    collectCovered(window, faults);
    collectGridFaults(window, faults);
    return faults;
}

// Text widths and the room a control gives its text (a label its contents less
// margin and indent, a box its contents less frame and text margins) are
// measured as the program measures them.
using platform::ui::textRoom;
using platform::ui::textWidth;

// A text that does not fit its control, as a fault.
void collectCut(const QWidget* w, const QString& text, QStringList& faults, int room = -1)
{
    const int width = textWidth(w->font(), text);
    if (room < 0)
        room = textRoom(w);
    if (width > room)
        faults << QStringLiteral("%1 \"%2\": %3 px in %4 px").arg(controlName(w), text).arg(width).arg(room);
}

void exec(sqlite3* db, const QString& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK)
        qFatal("fixture SQL: %s", err);
}

QList<QStringList> rowsOf(const QString& file, const QString& sql)
{
    QList<QStringList> out;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        qFatal("fixture SQL: %s", sqlite3_errmsg(db));
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        out << row;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// The program as the learner starts it: the shipped problem database and a copy of
// the shipped score file with scores of every unit, the pictures and help of the
// build's program folder, every message box answered Yes or OK, the end counted.
class Session {
public:
    Session()
    {
        const QString folder = dir.path() + QLatin1Char('/');
        QFile::copy(ProgramDir + QStringLiteral("mirune1.pro"), folder + QStringLiteral("mirune1.pro"));
        QFile::copy(QStringLiteral(MIRUNE_SCORE_TEMPLATE), folder + QStringLiteral("seiseki.dat"));
        QFile::copy(ProgramDir + QStringLiteral("report.rpt"), folder + QStringLiteral("report.rpt"));
        for (const QString& f : {QStringLiteral("mirune1.pro"), QStringLiteral("seiseki.dat"), QStringLiteral("report.rpt")})
            QFile(folder + f).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        fillScores(folder + QStringLiteral("seiseki.dat"));

        ModCommon::Seams s;
        s.appPath = [] { return ProgramDir; };
        s.rnd = [this] { return randoms.isEmpty() ? 0.0f : randoms.dequeue(); };
        ModCommon::setSeams(s);
        ModCommon::CrLf = QStringLiteral("\r\n");
        ModCommon::ProblemDbPath = folder + QStringLiteral("mirune1.pro");
        ModCommon::ScoreDbPath = folder + QStringLiteral("seiseki.dat");
        ModCommon::HelpFilePath = ProgramDir + QStringLiteral("mirune1.hlp");
        ModCommon::ProblemDb = platform::db::Database::open(ModCommon::ProblemDbPath);
        ModCommon::ScoreDb = platform::db::Database::open(ModCommon::ScoreDbPath);
        ModCommon::RestartDrawHistory();
        shell::fillUnitRegistry();
        ModCommon::CurrentProNo = 11;
        platform::report::PEOpenEngine();
        platform::ui::setPrompter([this](const platform::ui::MessageRequest& r) {
            boxes << r.text;
            return r.style == platform::ui::MsgStyle::YesNoQuestion ? platform::ui::MsgAnswer::Yes
                                                                     : platform::ui::MsgAnswer::Ok;
        });
        platform::ui::setEndHook([] {});
        ModCommon::ShowMenu = [] {};
    }
    ~Session()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::report::PECloseEngine();
        platform::ui::setPrompter(nullptr);
        platform::ui::setEndHook(nullptr);
        ModCommon::ShowMenu = nullptr;
        ModCommon::resetSeams();
        if (ModCommon::ScoreDb)
            ModCommon::ScoreDb->close();
        ModCommon::ScoreDb.reset();
        ModCommon::ProblemDb.reset();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Draws question n of a table of `count` rows next.
    void pick(int n, int count)
    {
        ModCommon::RestartDrawHistory();
        randoms.enqueue((float(n) - 0.5f) / float(count));
    }

    QTemporaryDir dir;
    QQueue<float> randoms;
    QStringList boxes;   // the message boxes shown, answered Yes or OK

private:
    // Twenty-two scores of every unit, with long names and this year's dates.
    static void fillScores(const QString& file)
    {
        static const char* titles[] = {"物質量の計算", "物質量の計算Ⅱ", "化学反応式の練習", "反応式の量的関係Ⅰ",
                                       "反応式の量的関係Ⅱ"};
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(file).constData(), &db);
        exec(db, QStringLiteral("BEGIN"));
        for (int unit = 0; unit < 5; ++unit)
            for (int i = 0; i < 22; ++i)
                exec(db, QStringLiteral("INSERT INTO \"T_成績記録\" (ProNo, 年, 組, 番, 氏名, 得点, 順位, 時間, 日付, ﾃｰﾌﾞﾙ名)"
                                        " VALUES (%1, 3, 12, %2, '%3', %4, 0, '%5', '2026-12-26', '%6')")
                             .arg(11 + unit)
                             .arg(40 + i)
                             .arg(QStringLiteral("長谷川　美智子"))
                             .arg(100 + i)
                             .arg(QStringLiteral("59分"))
                             .arg(QString::fromUtf8(titles[unit])));
        exec(db, QStringLiteral("COMMIT"));
        sqlite3_close(db);
    }
};

template <class W>
W* shown(W* w)
{
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        qWarning("window not exposed");
    return w;
}

// A drill unit with a question and, where the unit has one, its guide on.
template <class Form>
Form* unitWithQuestion(Session& s, int question, int count)
{
    auto* w = shown(new Form);
    s.pick(question, count);
    w->make_prob();
    w->Gaid_On_Off();
    return w;
}

int rowCount(const QString& table)
{
    return rowsOf(ModCommon::ProblemDbPath, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).value(0).value(0).toInt();
}

// Opens one window of the program and returns it, shown.
using Opener = std::function<QWidget*(Session&)>;

struct WindowCase {
    const char* name;
    Opener open;
};

QWidget* openPreview(Session& s)
{
    // The preview is modal: it is looked at while the print command waits for it.
    static QStringList faults;
    auto* d = shown(new records::FrmPrint);
    d->gakunen->setText(QStringLiteral("3"));
    d->class_->setText(QStringLiteral("12"));
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        seen = true;
        if (!QTest::qWaitForWindowExposed(dialog))
            qWarning("preview not exposed");
        faults = layoutFaults(dialog);
        dialog->close();
    });
    poll.start();
    d->Cmd1_Click();
    if (!seen)
        qWarning("%s", qPrintable(s.boxes.join(QLatin1Char('|'))));
    d->setProperty("previewFaults", faults);
    d->setProperty("previewSeen", seen);
    return d;
}

const QList<WindowCase>& windowCases()
{
    static const QList<WindowCase> cases = {
        {"opening", [](Session&) -> QWidget* {
             auto* w = new shell::FrmOpen;
             w->Form_Load();
             w->Timer1->stop();
             return shown(w);
         }},
        {"menu", [](Session&) -> QWidget* { return shown(new shell::FrmMain); }},
        {"settings", [](Session&) -> QWidget* { return shown(new shell::FrmInit); }},
        {"version", [](Session&) -> QWidget* { return shown(new shell::FrmVer); }},
        {"unit 11", [](Session& s) -> QWidget* { return unitWithQuestion<FrmPro11>(s, 1, rowCount(QStringLiteral("物質量の計算"))); }},
        {"unit 12", [](Session& s) -> QWidget* {
             // A question with the busiest picture of the store.
             auto* w = shown(new FrmPro12);
             const auto graph = rowsOf(ModCommon::ProblemDbPath, QStringLiteral("SELECT 問題No FROM \"物質量の計算Ⅱ\" WHERE Type1 = 3"));
             s.pick(graph.value(0).value(0, QStringLiteral("1")).toInt(), rowCount(QStringLiteral("物質量の計算Ⅱ")));
             w->make_prob();
             return w;
         }},
        {"unit 13", [](Session& s) -> QWidget* { return unitWithQuestion<FrmPro13>(s, 1, rowCount(QStringLiteral("反応式の係数"))); }},
        {"unit 14", [](Session& s) -> QWidget* { return unitWithQuestion<FrmPro14>(s, 1, rowCount(QStringLiteral("反応式の量的関係"))); }},
        {"unit 15", [](Session& s) -> QWidget* { return unitWithQuestion<FrmPro15>(s, 1, rowCount(QStringLiteral("反応式の量的関係Ⅱ"))); }},
        {"hint of units 11 and 12", [](Session&) -> QWidget* { return shown(new FrmHint11); }},
        {"hint of unit 13", [](Session&) -> QWidget* { return shown(new FrmHint13); }},
        {"hint of units 14 and 15", [](Session&) -> QWidget* { return shown(new FrmHint14); }},
        {"atomic weights", [](Session&) -> QWidget* { return shown(new Frmatm); }},
        {"calculator", [](Session&) -> QWidget* { return shown(new calculator::Calculator); }},
        {"player", [](Session&) -> QWidget* { return shown(new records::F_Player); }},
        {"ranking", [](Session&) -> QWidget* {
             ModCommon::MakeRankingTable(14);
             return shown(new records::Ranking);
         }},
        {"clearing", [](Session&) -> QWidget* { return shown(new records::Clsdata); }},
        {"print", [](Session&) -> QWidget* { return shown(new records::FrmPrint); }},
        {"report preview", openPreview},
        {"help", [](Session&) -> QWidget* {
             platform::ui::showHelp(ModCommon::HelpFilePath, platform::ui::HelpContents);
             return platform::ui::helpViewer();
         }},
    };
    return cases;
}

}  // namespace

class TestWindowFit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void controlsInsideWindows_data();
    void controlsInsideWindows();
    void textsFit_data();
    void textsFit();
    void storeLabels_data();
    void storeLabels();
};

void TestWindowFit::initTestCase()
{
    platform::ui::installFontSubstitutions();
}

void TestWindowFit::controlsInsideWindows_data()
{
    QTest::addColumn<int>("window");
    for (int i = 0; i < windowCases().size(); ++i)
        QTest::newRow(windowCases()[i].name) << i;
}

void TestWindowFit::controlsInsideWindows()
{
    QFETCH(int, window);
    Session s;
    QWidget* w = windowCases()[window].open(s);
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QStringList faults = layoutFaults(w);
    if (w->property("previewSeen").isValid()) {
        QVERIFY2(w->property("previewSeen").toBool(), "the preview did not open");
        faults += w->property("previewFaults").toStringList();
    }
    // MIRUNE_SHOTS names a folder that takes a picture of each window, to look at.
    if (!qEnvironmentVariableIsEmpty("MIRUNE_SHOTS"))
        w->grab().save(qEnvironmentVariable("MIRUNE_SHOTS") + QStringLiteral("/%1.png").arg(window));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
}

// The shipped questions and the ranking of every unit, one row each: what the
// window shows of them must show whole.
enum class TextCase { Unit11, Unit13, Unit14, Ranking, PrintDay };

void TestWindowFit::textsFit_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("asked");   // what the window shows of the question
    const QString problems = ProgramDir + QStringLiteral("mirune1.pro");
    const struct {
        TextCase kind;
        const char* table;
        const char* what;
    } units[] = {{TextCase::Unit11, "物質量の計算", "化学式"},
                 {TextCase::Unit13, "反応式の係数", "反応名"},
                 {TextCase::Unit14, "反応式の量的関係", "反応名"}};
    for (const auto& u : units) {
        const auto rows = rowsOf(problems, QStringLiteral("SELECT 問題No, %1 FROM \"%2\" ORDER BY 問題No").arg(QString::fromUtf8(u.what), QString::fromUtf8(u.table)));
        for (const QStringList& r : rows)
            QTest::addRow("%s %s %s", u.table, qPrintable(r[0]), qPrintable(r[1])) << int(u.kind) << r[0].toInt() << int(rows.size()) << r[1];
    }
    for (int unit = 11; unit <= 15; ++unit)
        QTest::addRow("ranking of unit %d", unit) << int(TextCase::Ranking) << unit << 0 << QString();
    // The print dialog's day box holds a day of ten characters, whatever its digits.
    QStringList days{QStringLiteral("2030/05/14")};
    for (char d = '0'; d <= '9'; ++d)
        days << QStringLiteral("%1/%2/%2").arg(QString(4, QLatin1Char(d)), QString(2, QLatin1Char(d)));
    for (const QString& day : days)
        QTest::addRow("print day %s", qPrintable(day)) << int(TextCase::PrintDay) << 0 << 0 << day;
}

void TestWindowFit::textsFit()
{
    QFETCH(int, kind);
    QFETCH(int, row);
    QFETCH(int, rows);
    QFETCH(QString, asked);
    Session s;
    QStringList faults;
    QWidget* window = nullptr;
    switch (TextCase(kind)) {
    case TextCase::Unit11: {
        auto* w = unitWithQuestion<FrmPro11>(s, row, rows);
        window = w;
        collectCut(w->Text1, w->Text1->text(), faults);
        QVERIFY(w->hintlabel[1]->isVisible());
        QCOMPARE(w->hintlabel[1]->text().trimmed(), asked);
        collectCut(w->hintlabel[1], w->hintlabel[1]->text(), faults);
        break;
    }
    case TextCase::Unit13: {
        auto* w = unitWithQuestion<FrmPro13>(s, row, rows);
        window = w;
        QVERIFY(w->Chemical_change->text().contains(asked));
        collectCut(w->Chemical_change, w->Chemical_change->text(), faults);
        for (int k = 0; k < 6; ++k) {
            if (!w->Aname[k]->isVisible())
                continue;
            collectCut(w->Aname[k], w->Aname[k]->text(), faults);
            // The guide column of the box: whole, and ending before the column
            // beside it begins.
            QLabel* column = w->hintlabel[k + 2];
            QVERIFY(column->isVisible());
            QVERIFY2(!column->text().isEmpty(), "the guide shows the formula");
            int room = textRoom(column);
            if (k != 2 && k != 5)
                room = qMin(room, w->hintlabel[k + 3]->x() - column->x() - column->contentsMargins().left() - 1);
            collectCut(column, column->text(), faults, room);
        }
        break;
    }
    case TextCase::Unit14: {
        auto* w = unitWithQuestion<FrmPro14>(s, row, rows);
        window = w;
        QVERIFY(w->Chemical_change[0]->text().contains(asked));
        for (QLineEdit* box : w->Chemical_change)
            if (box->isVisible())
                collectCut(box, box->text(), faults);
        break;
    }
    case TextCase::PrintDay: {
        auto* d = shown(new records::FrmPrint);
        window = d;
        d->pracday->setFocus();
        QTest::keyClicks(d->pracday, asked);
        QCOMPARE(d->pracday->text(), asked);
        collectCut(d->pracday, asked, faults);
        break;
    }
    case TextCase::Ranking: {
        QVERIFY(ModCommon::MakeRankingTable(std::int16_t(row)));
        auto* w = shown(new records::Ranking);
        window = w;
        auto* delegate = dynamic_cast<platform::ui::FittingDelegate*>(w->DBGrid1->itemDelegate());
        QVERIFY(delegate);
        const QAbstractItemModel* model = w->DBGrid1->model();
        QVERIFY(model->rowCount() > 0);
        for (int c = 0; c < model->columnCount(); ++c) {
            const int width = w->DBGrid1->columnWidth(c);
            const int room = platform::ui::FittingDelegate::cellTextRoom(w->DBGrid1, width);
            const QString heading = model->headerData(c, Qt::Horizontal).toString();
            collectCut(w->DBGrid1->horizontalHeader(), heading, faults,
                       width - 2 * w->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, w->DBGrid1->horizontalHeader()));
            for (int r = 0; r < model->rowCount(); ++r) {
                const QString text = model->index(r, c).data().toString();
                const QFont font = delegate->cellFont(w->DBGrid1->font(), text, width, w->DBGrid1);
                if (textWidth(font, text) > room || font.pointSizeF() < 7.5)
                    faults << QStringLiteral("column %1 \"%2\": %3 px at %4 pt in %5 px")
                                  .arg(heading, text)
                                  .arg(textWidth(font, text))
                                  .arg(font.pointSizeF())
                                  .arg(room);
            }
        }
        faults.removeDuplicates();
        break;
    }
    }
    if (window && !qEnvironmentVariableIsEmpty("MIRUNE_SHOTS"))
        window->grab().save(qEnvironmentVariable("MIRUNE_SHOTS") + QStringLiteral("/text-%1-%2.png").arg(kind).arg(row));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
}

// The labels of the picture store of units 12 and 15, as drawn in its file.
struct StoreLabel {
    QString text;
    QRectF box;   // in the store's pixels: the advance by the ascent and descent
    int cell = -1;
    double size = 0;
    QString transformed;   // the transform of an enclosing group, if any
};

QList<StoreLabel> readStoreLabels()
{
    QList<StoreLabel> labels;
    QFile file(ProgramDir + QStringLiteral("image/store.svg"));
    if (!file.open(QIODevice::ReadOnly))
        return labels;
    QXmlStreamReader xml(&file);
    QStringList transforms;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("g"))
            transforms << xml.attributes().value(QLatin1String("transform")).toString();
        else if (xml.isEndElement() && xml.name() == QLatin1String("g"))
            transforms.removeLast();
        if (!xml.isStartElement() || xml.name() != QLatin1String("text"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        StoreLabel l;
        l.size = a.value(QLatin1String("font-size")).toDouble();
        l.transformed = transforms.join(QString());
        QFont font(QStringLiteral("IPAPGothic"));
        font.setPixelSize(qRound(l.size));
        font.setBold(a.value(QLatin1String("font-weight")) == QLatin1String("bold"));
        const QFontMetricsF fm(font);
        const double x = a.value(QLatin1String("x")).toDouble();
        const double y = a.value(QLatin1String("y")).toDouble();
        l.text = xml.readElementText();
        const double w = fm.horizontalAdvance(l.text);
        const QStringView anchor = a.value(QLatin1String("text-anchor"));
        const double left = anchor == QLatin1String("end") ? x - w : anchor == QLatin1String("middle") ? x - w / 2 : x;
        l.box = QRectF(left, y - fm.ascent(), w, fm.ascent() + fm.descent());
        l.cell = int(x / 200) + 3 * int(y / 200);
        labels << l;
    }
    return labels;
}

void TestWindowFit::storeLabels_data()
{
    QTest::addColumn<int>("label");
    const QList<StoreLabel> labels = readStoreLabels();
    QVERIFY(labels.size() > 10);
    for (int i = 0; i < labels.size(); ++i)
        QTest::addRow("cell %d %s at %d,%d", labels[i].cell, qPrintable(labels[i].text), int(labels[i].box.x()),
                      int(labels[i].box.bottom())) << i;
}

// Each label of the store is as large on the screen as the smallest characters
// of a question (about 10 pixels), lies inside its cell and clear of the others.
void TestWindowFit::storeLabels()
{
    QFETCH(int, label);
    const QList<StoreLabel> labels = readStoreLabels();
    const StoreLabel& l = labels[label];
    QVERIFY2(l.transformed.isEmpty(), "a label stands in the store's own pixels");

    // The scale of the picture in unit 12's window, with a question that shows it.
    Session s;
    const auto questions = rowsOf(ModCommon::ProblemDbPath, QStringLiteral("SELECT 問題No FROM \"物質量の計算Ⅱ\" WHERE Type1 = %1").arg(l.cell));
    QVERIFY2(!questions.isEmpty(), "a shipped question shows the cell");
    auto* w = shown(new FrmPro12);
    s.pick(questions[0][0].toInt(), rowCount(QStringLiteral("物質量の計算Ⅱ")));
    w->make_prob();
    QVERIFY(w->Image1->isVisible());
    const double scale = w->Image1->pixmap().height() / 200.0;
    QVERIFY2(l.size * scale >= 10.0, qPrintable(QStringLiteral("%1 px on the screen").arg(l.size * scale)));

    const QRectF cell((l.cell % 3) * 200, (l.cell / 3) * 200, 200, 200);
    QVERIFY2(cell.contains(l.box), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(l.box.x()).arg(l.box.y()).arg(l.box.width()).arg(l.box.height())));
    for (int i = 0; i < labels.size(); ++i)
        if (i != label && labels[i].cell == l.cell)
            QVERIFY2(!labels[i].box.intersects(l.box), qPrintable(QStringLiteral("over \"%1\"").arg(labels[i].text)));
}

QTEST_MAIN(TestWindowFit)
#include "test_window_fit.moc"
