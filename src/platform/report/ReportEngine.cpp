/*
 * Runs report jobs behind C-style routines: a template is opened under a job number, its table
 * location and preview window can be changed, and a run reads the records, lays them out and
 * prints or previews them. The routines share one state object with the open flag, the jobs, the
 * test hooks, the call log and the last error. The engine has to be opened first, since findJob
 * finds nothing while it is closed and the job routines then return 0 unless a hook answers for
 * them.
 */
#include "platform/report/ReportEngine.h"

#include "platform/db/Database.h"
#include "platform/report/ReportDocument.h"

#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <cstring>
#include <map>

namespace platform::report {
namespace {

struct OutputWindow {
    QString title;
    int left = 0, top = 0, width = 0, height = 0;
    std::uint32_t style = 0;
    std::uintptr_t parent = 0;
};

// location and savedData start as copies of the template's values and then change on their own;
// tmpl keeps what the file said. Without a window the run goes to the printer.
struct Job {
    ReportTemplate tmpl;
    QString location;
    bool savedData = false;
    std::optional<OutputWindow> window;
};

struct EngineState {
    bool open = false;
    // Where the search for a free number starts. Closing the engine does not reset it, so a job
    // number from before is not handed out again right after reopening.
    std::int16_t nextJob = 1;
    std::map<std::int16_t, Job> jobs;
    EngineSeams seams;
    QStringList log;
    QString errorText;   // why the last run failed
};

EngineState& state()
{
    static EngineState s;
    return s;
}

// Logs the call and asks the seam; a value means the routine does nothing else.
std::optional<std::int16_t> enter(const char* routine)
{
    // Logged before the hook is asked, so calls whose result is replaced appear in the log too.
    state().log.append(QString::fromLatin1(routine));
    if (state().seams.result)
        return state().seams.result(routine);
    return std::nullopt;
}

// The pointer stays valid while other jobs are opened and closed, as std::map does not move its
// elements; it ends with the job itself.
Job* findJob(std::int16_t job)
{
    if (!state().open)
        return nullptr;
    auto it = state().jobs.find(job);
    return it == state().jobs.end() ? nullptr : &it->second;
}

// Fills a fixed field; size must be at least 1. At most size - 1 bytes go over the zeros, so the
// text ends in a NUL: 300 bytes for a 256-byte field leave 255 and the NUL.
void copyText(char* field, std::size_t size, const QByteArray& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.constData(), std::min<std::size_t>(size - 1, std::size_t(text.size())));
}

}  // namespace

std::int16_t PEOpenEngine()
{
    if (auto r = enter("PEOpenEngine"))
        return *r;
    state().open = true;
    return 1;
}

void PECloseEngine()
{
    // There is no result to pass on, so any value from the hook just skips the closing.
    if (enter("PECloseEngine"))
        return;
    state().jobs.clear();
    state().open = false;
}

std::int16_t PEOpenPrintJob(const char* reportPath)
{
    if (auto r = enter("PEOpenPrintJob"))
        return *r;
    if (!state().open || !reportPath)
        return 0;
    auto tmpl = loadTemplate(QString::fromUtf8(reportPath));
    if (!tmpl)
        return 0;
    std::int16_t number = state().nextJob;
    // 0 is passed over because it reports failure, and numbers in use because emplace would keep
    // the job already there. With nextJob 3 and jobs 3 and 4 open, the new job gets 5.
    while (number == 0 || state().jobs.count(number))
        ++number;
    state().nextJob = std::int16_t(number + 1);
    Job job;
    // Both values are read before the template is moved into the job, since its strings cannot be
    // relied on afterwards.
    job.location = tmpl->location;
    job.savedData = tmpl->savedData;
    job.tmpl = std::move(*tmpl);
    state().jobs.emplace(number, std::move(job));
    return number;
}

std::int16_t PEGetNthTableType(std::int16_t job, std::int16_t n, TableTypeRecord* rec)
{
    if (auto r = enter("PEGetNthTableType"))
        return *r;
    Job* j = findJob(job);
    // A job has one table, counted from 1. size must match the record's 324 bytes (2 + 64 + 256 +
    // 2) exactly.
    if (!j || n != 1 || !rec || rec->size != TableTypeRecord::Size)
        return 0;
    copyText(rec->libraryName, sizeof rec->libraryName, QByteArrayLiteral("mirune_db"));
    copyText(rec->description, sizeof rec->description, QByteArrayLiteral("SQLite score database"));
    rec->databaseType = 2;
    return 1;
}

std::int16_t PEHasSavedData(std::int16_t job, std::int16_t* hasSavedData)
{
    if (auto r = enter("PEHasSavedData"))
        return *r;
    Job* j = findJob(job);
    if (!j || !hasSavedData)
        return 0;
    *hasSavedData = j->savedData ? 1 : 0;
    return 1;
}

std::int16_t PEDiscardSavedData(std::int16_t job)
{
    if (auto r = enter("PEDiscardSavedData"))
        return *r;
    Job* j = findJob(job);
    if (!j)
        return 0;
    // Changes the answer of PEHasSavedData; a run reads the database in either case.
    j->savedData = false;
    return 1;
}

std::int16_t PEGetNthTableLocation(std::int16_t job, std::int16_t n, TableLocationRecord* rec)
{
    if (auto r = enter("PEGetNthTableLocation"))
        return *r;
    Job* j = findJob(job);
    if (!j || n != 1 || !rec || rec->size != TableLocationRecord::Size)
        return 0;
    copyText(rec->location, sizeof rec->location, j->location.toUtf8());
    return 1;
}

std::int16_t PESetNthTableLocation(std::int16_t job, std::int16_t n, const TableLocationRecord* rec)
{
    if (auto r = enter("PESetNthTableLocation"))
        return *r;
    Job* j = findJob(job);
    if (!j || n != 1 || !rec || rec->size != TableLocationRecord::Size)
        return 0;
    // The location must end within the field; a text without its NUL is refused.
    const void* nul = std::memchr(rec->location, 0, sizeof rec->location);
    if (!nul)
        return 0;
    // The NUL lies inside the field, so len is 0 to 255. An empty location is refused and the job
    // keeps its old one.
    const auto len = static_cast<const char*>(nul) - rec->location;
    if (len == 0)
        return 0;
    j->location = QString::fromUtf8(rec->location, len);
    return 1;
}

std::int16_t PEOutputToWindow(std::int16_t job, const char* title, int left, int top, int width,
                              int height, std::uint32_t style, std::uintptr_t parentWindow)
{
    if (auto r = enter("PEOutputToWindow"))
        return *r;
    Job* j = findJob(job);
    if (!j)
        return 0;
    // A second call replaces the earlier window settings.
    j->window = OutputWindow{title ? QString::fromUtf8(title) : QString(), left, top, width, height,
                             style, parentWindow};
    return 1;
}

std::int16_t PEStartPrintJob(std::int16_t job, std::int16_t waitUntilDone)
{
    // Cleared ahead of the hook, so a replaced run does not leave the previous run's reason
    // standing.
    state().errorText.clear();
    if (auto r = enter("PEStartPrintJob"))
        return *r;
    const auto fail = [](const QString& why) {
        state().errorText = why;
        return std::int16_t(0);
    };
    Job* j = findJob(job);
    if (!j)
        return fail(QStringLiteral("印刷ジョブが開かれていません。"));
    if (j->location.isEmpty())
        return fail(QStringLiteral("成績ファイルの場所が設定されていません。"));
    // The rows are read in full and the database is closed before any output, so it is not kept
    // open behind the preview.
    ReportData data;
    try {
        auto db = platform::db::Database::open(j->location);
        data = readReportData(*db, j->tmpl.table1);
        db->close();
    } catch (const std::exception& e) {
        return fail(QStringLiteral("成績ファイルを読めません: ") + QString::fromUtf8(e.what()));
    }
    // The document has its own copy of the template and takes over the rows, so painting does not
    // need the job.
    const ReportDocument document(j->tmpl, std::move(data));
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(j->tmpl.title);
    if (!j->window) {
        document.print(&printer);
        if (printer.printerState() == QPrinter::Error)
            return fail(QStringLiteral("プリンタに出力できませんでした。"));
        return 1;
    }
    // The preview: the place as passed, the size at least large enough to read a page.
    const OutputWindow w = *j->window;
    QPrintPreviewDialog preview(&printer);
    preview.setObjectName(QStringLiteral("ReportPreview"));
    preview.setWindowTitle(w.title);
    // A width of 640 becomes 800, while 1024 is kept.
    preview.setGeometry(w.left, w.top, std::max(w.width, 800), std::max(w.height, 600));
    // The dialog can ask for the pages repeatedly. The document is captured by reference and must
    // outlive the dialog, which holds because it is declared earlier.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&document](QPrinter* p) { document.print(p); });
    // The preview holds the job's document, so it runs to its end whatever the
    // wait flag says.
    (void)waitUntilDone;
    if (state().seams.preview)
        state().seams.preview(preview, document);
    else
        preview.exec();
    return 1;
}

std::int16_t PEClosePrintJob(std::int16_t job)
{
    if (auto r = enter("PEClosePrintJob"))
        return *r;
    if (!findJob(job))
        return 0;
    state().jobs.erase(job);
    return 1;
}

QString PEGetErrorText()
{
    // Does not go through enter, so asking for the reason is neither logged nor replaced.
    return state().errorText;
}

EngineSeams setEngineSeams(EngineSeams seams)
{
    // Both hooks are exchanged together: setting just one clears the other. Passing the returned
    // value back restores them.
    EngineSeams old = std::move(state().seams);
    state().seams = std::move(seams);
    return old;
}

const QStringList& engineCallLog()
{
    // Refers to the live list: later calls extend it and a clear empties it, so copy it to keep a
    // state.
    return state().log;
}

void clearEngineCallLog()
{
    state().log.clear();
}

bool engineOpen()
{
    return state().open;
}

int openJobCount()
{
    return int(state().jobs.size());
}

}  // namespace platform::report
