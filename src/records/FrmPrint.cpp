/*
 * Builds the score-list print dialog and carries a print from the typed grade, class and day to a
 * preview window. The constructor lays out the controls and then opens the print engine, which is
 * closed once, when the dialog finishes or is destroyed. Cmd1 first stores the typed values as a
 * query in the score database and only then runs report.rpt against that database file, so the
 * stored query links the two steps. If the engine cannot be opened, the program is told to end and
 * showPrintDialog() returns without running the dialog.
 */
#include "records/FrmPrint.h"

#include "common/ModCommon.h"
#include "platform/report/ReportEngine.h"
#include "platform/ui/ButtonKeys.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgramEnd.h"
#include "platform/ui/Twips.h"
#include "records/RecordCommands.h"
#include "records/ScoreFile.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>

using platform::ui::errorBox;
using platform::ui::jpFont;
using platform::ui::placeTw;
namespace pe = platform::report;

namespace records {

// Every control exists and the designed geometry is set before Form_Load() runs, so an exception
// caught there still leaves a complete dialog.
FrmPrint::FrmPrint(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPrint"));
    setWindowTitle(QStringLiteral("成績の印刷"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    const QString mincho = QStringLiteral("ＭＳ Ｐ明朝");
    const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");
    auto label = [&](const char* name, const QString& text, const QFont& f, int l, int t, int w, int h) {
        auto* lb = new QLabel(text, this);
        lb->setObjectName(QString::fromLatin1(name));
        lb->setFont(f);
        lb->setAttribute(Qt::WA_TranslucentBackground);
        placeTw(lb, l, t, w, h);
        return lb;
    };
    // Builds the three input boxes. Installing the event filter is what brings their Enter key to
    // eventFilter().
    auto box = [&](const char* name, int maxLen, int l, int t, int w, int h) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(jpFont(mincho, 12, true));
        b->setMaxLength(maxLen);
        b->setAlignment(Qt::AlignCenter);
        b->installEventFilter(this);
        placeTw(b, l, t, w, h);
        return b;
    };
    Label3 = label("Label3", QStringLiteral("成績一覧表を印刷する学年・組・実施日を指定して下さい。"),
                   jpFont(gothic, 9.75, true, true), 240, 60, 3615, 435);
    Label3->setWordWrap(true);
    gakunen = box("gakunen", 2, 240, 660, 495, 375);
    Label1 = label("Label1", QStringLiteral("年"), jpFont(mincho, 12, true), 780, 720, 315, 315);
    class_ = box("class", 2, 1320, 660, 495, 375);
    Label2 = label("Label2", QStringLiteral("組"), jpFont(mincho, 12, true), 1860, 720, 315, 315);
    Label4 = label("Label4", QStringLiteral("実施日"), jpFont(mincho, 12, true), 180, 1200, 795, 315);
    // Ten characters: a day of any year in full, 2030/05/14, wide enough to show
    // them all (up to the buttons' column), and in a font small enough for ten of
    // the widest digits where the face needs it.
    pracday = box("pracday", 10, 960, 1140, 1560, 375);
    // Ten samples, 0000/00/00 to 9999/99/99, one for each digit: which digit is widest depends on
    // the font face, so all of them are offered to fitTexts().
    QStringList widestDays;
    for (char d = '0'; d <= '9'; ++d)
        widestDays << QString(4, QLatin1Char(d)) + QLatin1Char('/') + QString(2, QLatin1Char(d)) + QLatin1Char('/')
                          + QString(2, QLatin1Char(d));
    platform::ui::fitTexts(pracday, widestDays);
    Cmd1 = new QPushButton(QStringLiteral("印刷"), this);
    Cmd1->setObjectName(QStringLiteral("Cmd1"));
    Cmd2 = new QPushButton(QStringLiteral("閉じる"), this);
    Cmd2->setObjectName(QStringLiteral("Cmd2"));
    // Qt makes push buttons in a dialog autoDefault, so without this Enter could press a button
    // nobody chose.
    for (QPushButton* b : {Cmd1, Cmd2}) {
        b->setFont(jpFont(gothic, 11.25, true));
        b->setAutoDefault(false);
    }
    placeTw(Cmd1, 2580, 660, 1230, 375);
    placeTw(Cmd2, 2580, 1140, 1230, 375);
    setTabOrder(gakunen, class_);
    setTabOrder(class_, pracday);
    setTabOrder(pracday, Cmd1);
    setTabOrder(Cmd1, Cmd2);
    connect(Cmd1, &QPushButton::clicked, this, &FrmPrint::Cmd1_Click);
    connect(Cmd2, &QPushButton::clicked, this, &FrmPrint::Cmd2_Click);
    platform::ui::useButtonKeys(this, Cmd2);
    gakunen->setFocus();

    // The designed place, kept when the load handler fails.
    setGeometry(platform::ui::rectTw(4305, 2070, 3960, 1680));
    Form_Load();
}

FrmPrint::~FrmPrint()
{
    Form_Unload();
}

void FrmPrint::Form_Load()
{
    try {
        if (pe::PEOpenEngine() == 0) {
            errorBox(QStringLiteral("The Print Engine is not available"));
            // The constructor still runs to its end after this return; showPrintDialog() reads the
            // flag afterwards to skip exec().
            programEnding_ = true;
            platform::ui::endProgram();
            return;
        }
        // Set only after a successful open, so Form_Unload() never closes an engine that this
        // dialog failed to open.
        engineStarted_ = true;
        platform::ui::resizeOuterTw(this, 4080, 2115);
        // Read after the resize, so the size that is fixed, and then centred, is the final one.
        setFixedSize(size());
        platform::ui::centreOnScreen(this);
    } catch (const std::exception& e) {
        errorBox(QString::fromUtf8(e.what()));
    }
}

// A dialog that was shown comes here twice, from done() and again from the destructor; unloaded_
// keeps the engine from being closed a second time.
void FrmPrint::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    if (engineStarted_)
        pe::PECloseEngine();
}

// Cmd2, the close box and Esc all end here, because QDialog turns the closing of a visible dialog
// into reject(), which calls done(). The dialog is hidden first, then the engine is closed.
void FrmPrint::done(int r)
{
    QDialog::done(r);
    Form_Unload();
}

bool FrmPrint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter moves on and leaves no line break behind.
            if (watched == gakunen)
                gakunen_KeyPress(13);
            else if (watched == class_)
                class_KeyPress(13);
            else if (watched == pracday)
                pracday_KeyPress(13);
            // Enter from the main keys or the keypad is consumed here, so neither the box nor the
            // dialog's own key handling sees it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// 13 is the character code of Enter. The three handlers form a ring, gakunen to class_ to pracday
// and back to gakunen, so Enter alone does not lead to the buttons.
void FrmPrint::gakunen_KeyPress(int keyAscii)
{
    if (keyAscii == 13)
        class_->setFocus();
}

void FrmPrint::class_KeyPress(int keyAscii)
{
    if (keyAscii == 13)
        pracday->setFocus();
}

void FrmPrint::pracday_KeyPress(int keyAscii)
{
    if (keyAscii == 13)
        gakunen->setFocus();
}

void FrmPrint::Cmd1_Click()
{
    const QString nen = gakunen->text();
    const QString kumi = class_->text();
    const QString pday = pracday->text();
    // After a failed store the query in the file is another print's (or has no
    // statement): no report is run from it.
    if (Print_DQ2(ModCommon::CurrentProNo, nen, kumi, pday))
        CRW_print();
}

void FrmPrint::Cmd2_Click()
{
    close();
}

// Turns an exception from scoreDb(), thrown when the score file is not open, or from
// storePrintQuery() into a message and false, so Cmd1_Click() can decide by the result alone.
bool FrmPrint::Print_DQ2(std::int16_t ProNo, const QString& nen, const QString& kumi, const QString& pday)
{
    try {
        storePrintQuery(scoreDb(), ProNo, nen, kumi, pday);
        return true;
    } catch (const std::exception& e) {
        errorBox(QString::fromUtf8(e.what()));
        return false;
    }
}

// Opens a job for the report, points its first table at the score file, directs the output to a
// window, starts the job and closes it. A bare digit in a message tells which step failed.
void FrmPrint::CRW_print()
{
    try {
        const QByteArray path = (ModCommon::GetAppPath() + QStringLiteral("report.rpt")).toUtf8();
        const std::int16_t job = pe::PEOpenPrintJob(path.constData());
        if (job == 0)
            errorBox(QStringLiteral("1"));

        pe::TableTypeRecord type;
        type.size = pe::TableTypeRecord::Size;
        pe::PEGetNthTableType(job, 1, &type);

        // Records saved inside the report would be shown in place of the database's present ones,
        // so they are discarded before the run.
        std::int16_t saved = 0;
        pe::PEHasSavedData(job, &saved);
        if (saved == 1)
            pe::PEDiscardSavedData(job);

        pe::TableLocationRecord loc;
        loc.size = pe::TableLocationRecord::Size;
        if (pe::PEGetNthTableLocation(job, 1, &loc) != 1)
            errorBox(QStringLiteral("2"));

        // The path, one NUL, blanks to the end. A path of 256 bytes or more leaves
        // no room for its NUL; the engine then refuses the location.
        const QByteArray dbPath = ModCommon::ScoreDbPath.toUtf8();
        // A path of 20 bytes fills bytes 0 to 19, byte 20 becomes the NUL and the blanks stay from
        // byte 21 on. The length counts UTF-8 bytes, not characters, and is capped so that the
        // copy stays inside the field.
        std::memset(loc.location, ' ', sizeof loc.location);
        const auto n = std::min<qsizetype>(dbPath.size(), qsizetype(sizeof loc.location));
        std::memcpy(loc.location, dbPath.constData(), std::size_t(n));
        if (n < qsizetype(sizeof loc.location))
            loc.location[n] = '\0';
        if (pe::PESetNthTableLocation(job, 1, &loc) != 1) {
            const std::int16_t second = pe::PESetNthTableLocation(job, 1, &loc);
            errorBox(QStringLiteral("ﾛｹｰｼｮﾝ　ｴﾗｰ　") + QString::number(second));
        }

        const QByteArray title = QStringLiteral("orvikﾐﾙﾈ（成績ﾌﾟﾚﾌﾞｭｰ）").toUtf8();
        if (pe::PEOutputToWindow(job, title.constData(), 100, 100, 450, 300, 0, 0) == 0)
            errorBox(QStringLiteral("4"));

        if (pe::PEStartPrintJob(job, 1) != 1) {
            // The step's number, and under it what the engine could not do.
            const QString why = pe::PEGetErrorText();
            errorBox(why.isEmpty() ? QStringLiteral("5") : QStringLiteral("5\n") + why);
        }

        pe::PEClosePrintJob(job);
    } catch (const std::exception& e) {
        errorBox(QString::fromUtf8(e.what()));
    }
}

void showPrintDialog(QWidget* parent)
{
    // The constructor has already run Form_Load(), so programEnding() is settled here. The dialog
    // lives on the stack, and its destructor unloads it on both ways out.
    FrmPrint dialog(parent);
    if (dialog.programEnding())
        return;
    dialog.exec();
}

}  // namespace records
