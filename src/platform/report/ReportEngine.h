#pragma once

// The print engine: routines called by name with 16-bit results, jobs named by
// job number, texts as NUL-terminated text of the platform's code page (UTF-8).
// A job runs a report template: its table 1 is read from the database file at
// the job's table location, laid out as a ReportDocument and sent to a print
// preview window (or, without one, to the default printer).

#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

class QPrintPreviewDialog;

namespace platform::report {

class ReportDocument;

// The engine's records, passed by address; the caller sets size before a call.
struct TableTypeRecord {
    static constexpr std::uint16_t Size = 324;
    std::uint16_t size = 0;
    char libraryName[64] = {};
    char description[256] = {};
    std::int16_t databaseType = 0;
};

struct TableLocationRecord {
    static constexpr std::uint16_t Size = 258;
    std::uint16_t size = 0;
    char location[256] = {};   // the database file, NUL-terminated
};

std::int16_t PEOpenEngine();                       // 0: the engine is not available
void PECloseEngine();                              // closes every job still open
std::int16_t PEOpenPrintJob(const char* reportPath);   // job number; 0: not opened
std::int16_t PEGetNthTableType(std::int16_t job, std::int16_t n, TableTypeRecord* rec);
std::int16_t PEHasSavedData(std::int16_t job, std::int16_t* hasSavedData);
std::int16_t PEDiscardSavedData(std::int16_t job);
std::int16_t PEGetNthTableLocation(std::int16_t job, std::int16_t n, TableLocationRecord* rec);
std::int16_t PESetNthTableLocation(std::int16_t job, std::int16_t n, const TableLocationRecord* rec);
// Output to a preview window at left, top, width, height (pixels); style and the
// parent window are kept for the run (0: a top-level window).
std::int16_t PEOutputToWindow(std::int16_t job, const char* title, int left, int top, int width,
                              int height, std::uint32_t style, std::uintptr_t parentWindow);
// Runs the job. With wait 1 the call returns when the preview window is closed.
std::int16_t PEStartPrintJob(std::int16_t job, std::int16_t waitUntilDone);
std::int16_t PEClosePrintJob(std::int16_t job);
// Why the last run of a job failed, in words for the user: no job by that number,
// no table location, the database file that could not be read (with the database's
// own message), or the printer that refused the output. Empty after a run that did
// not fail.
QString PEGetErrorText();

// ---- Seams for tests ----------------------------------------------------------
struct EngineSeams {
    // Consulted before each routine runs; a value replaces the routine's result
    // and the routine does nothing. Names as above ("PEOpenEngine", ...).
    std::function<std::optional<std::int16_t>(const char* routine)> result;
    // Replaces showing the preview window of a run (the dialog is set up and its
    // document built; the hook may render it, inspect it or close it).
    std::function<void(QPrintPreviewDialog& preview, const ReportDocument& document)> preview;
};
EngineSeams setEngineSeams(EngineSeams seams);   // returns the old ones
// The routines called since the last clear, in order.
const QStringList& engineCallLog();
void clearEngineCallLog();
// Whether the engine is started, and how many jobs are open.
bool engineOpen();
int openJobCount();

}  // namespace platform::report
