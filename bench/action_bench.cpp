// Benchmarks of the learner's actions on the drill screens, on the offscreen
// platform with the program folder of this build (its problem database copied
// into a temporary folder, its pictures and hint pages as they are). Every
// action goes through the command the learner uses and ends once the events it
// causes, painting included, have been handled.
//   Action/OpenUnit/<unit>     the drill screen made and shown
//   Action/NewQuestion/<unit>  the new-question command, its confirmation answered Yes
//   Action/Mark/<unit>         marking a full sheet: every box to fill holds its answer
//   Action/Guide/<unit>        the guide command (shown and hidden in turn)
//   Action/OpenHint/<unit>     the hint window of the unit made and shown
// Compare medians: --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include "common/ModCommon.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgramEnd.h"
#include "units/amount/FrmPro11.h"
#include "units/amount/FrmPro12.h"
#include "units/equation/FrmPro13.h"
#include "units/quantity/FrmPro14.h"
#include "units/quantity/FrmPro15.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <random>

namespace {

int unexpectedBoxes = 0;

DrillUnitForm* makeUnit(int unit)
{
    switch (unit) {
    case 11: return new FrmPro11;
    case 12: return new FrmPro12;
    case 13: return new FrmPro13;
    case 14: return new FrmPro14;
    default: return new FrmPro15;
    }
}

// Shows a window as the menu leaves it (active) and handles what showing it
// causes, the first painting included.
void showAndSettle(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    for (int i = 0; i < 100 && !(w->windowHandle() && w->windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void settle()
{
    QCoreApplication::processEvents();
}

struct Unit {
    std::unique_ptr<DrillUnitForm> w;
    explicit Unit(int unit) : w(makeUnit(unit))
    {
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        showAndSettle(w.get());
    }
    ~Unit()
    {
        if (w->HintForm)
            delete w->HintForm.data();
    }
    void click(int button)
    {
        w->Toolbar1_ButtonClick(button);
        settle();
    }
    // Every box to fill gets its expected answer.
    void fillSheet()
    {
        for (int i = 0; i < w->Anser.size(); ++i) {
            QLineEdit* box = w->Anser[i];
            if (!box->isHidden() && drill::tabStop(box))
                box->setText(drill::valueText(w->CorrectAns[size_t(i)]));
        }
    }
};

void reportBoxes(benchmark::State& state, int before)
{
    if (unexpectedBoxes != before)
        state.SkipWithError("an error box was shown");
}

void OpenUnit(benchmark::State& state)
{
    const int unit = int(state.range(0));
    const int boxes = unexpectedBoxes;
    for (auto _ : state) {
        std::unique_ptr<DrillUnitForm> w(makeUnit(unit));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        showAndSettle(w.get());
        state.PauseTiming();
        w.reset();
        settle();
        state.ResumeTiming();
    }
    reportBoxes(state, boxes);
}

// Times one toolbar button pressed again and again.
void pressRepeatedly(benchmark::State& state, Unit& u, int button)
{
    const int boxes = unexpectedBoxes;
    for (auto _ : state)
        u.click(button);
    reportBoxes(state, boxes);
}

void NewQuestion(benchmark::State& state)
{
    Unit u(int(state.range(0)));
    pressRepeatedly(state, u, 11);
}

void Mark(benchmark::State& state)
{
    Unit u(int(state.range(0)));
    const int boxes = unexpectedBoxes;
    int allRight = 0;
    int marked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        u.click(11);
        u.fillSheet();
        state.ResumeTiming();
        u.click(12);
        state.PauseTiming();
        ++marked;
        if (u.w->prompt() == QStringLiteral(" 全問正解です！良く頑張りましたね。"))
            ++allRight;
        state.ResumeTiming();
    }
    if (allRight != marked)
        state.SkipWithError("a full sheet was not all right");
    reportBoxes(state, boxes);
}

// Whether the question on screen has a guide: unit 15 questions may have none.
bool hasGuide(DrillUnitForm* w)
{
    auto* u15 = qobject_cast<FrmPro15*>(w);
    if (!u15)
        return true;
    for (const QString& line : u15->GuideLines)
        if (line.startsWith(QLatin1Char('!')))
            return true;
    return false;
}

void Guide(benchmark::State& state)
{
    Unit u(int(state.range(0)));
    u.click(11);
    for (int draws = 0; draws < 100 && !hasGuide(u.w.get()); ++draws)
        u.click(11);
    pressRepeatedly(state, u, 14);
}

void OpenHint(benchmark::State& state)
{
    Unit u(int(state.range(0)));
    const int boxes = unexpectedBoxes;
    for (auto _ : state) {
        u.w->Toolbar1_ButtonClick(13);
        if (u.w->HintForm)
            showAndSettle(u.w->HintForm);
        state.PauseTiming();
        if (!u.w->HintForm)
            state.SkipWithError("no hint window");
        delete u.w->HintForm.data();
        settle();
        state.ResumeTiming();
    }
    reportBoxes(state, boxes);
}

void registerActions()
{
    const auto add = [](const char* name, void (*fn)(benchmark::State&), std::initializer_list<int> units) {
        auto* b = benchmark::RegisterBenchmark(name, fn);
        for (int unit : units)
            b->Arg(unit);
        b->Unit(benchmark::kMillisecond);
    };
    add("Action/OpenUnit", OpenUnit, {11, 12, 13, 14, 15});
    add("Action/NewQuestion", NewQuestion, {11, 12, 13, 14, 15});
    add("Action/Mark", Mark, {11, 12, 13, 14, 15});
    add("Action/Guide", Guide, {11, 13, 14, 15});
    add("Action/OpenHint", OpenHint, {11, 13, 14});
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform says so each time a window is raised.
    static const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (!text.startsWith(QLatin1String("This plugin does not support")))
                previous(type, context, text);
        });
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString problemDb = dir.path() + QStringLiteral("/mirune1.pro");
    if (!QFile::copy(QStringLiteral(MIRUNE_PROGRAM_DIR "/mirune1.pro"), problemDb)) {
        fprintf(stderr, "no problem database in %s\n", MIRUNE_PROGRAM_DIR);
        return 1;
    }
    ModCommon::ProblemDbPath = problemDb;
    ModCommon::ProblemDb = platform::db::Database::open(problemDb);
    ModCommon::CrLf = QStringLiteral("\r\n");
    ModCommon::RestartDrawHistory();
    // The draws follow one fixed sequence, so that runs compare.
    std::mt19937 gen(7u);
    ModCommon::Seams seams;
    seams.rnd = [&gen] { return std::uniform_real_distribution<float>(0.0f, 1.0f)(gen); };
    seams.appPath = [] { return QStringLiteral(MIRUNE_PROGRAM_DIR "/"); };
    ModCommon::setSeams(seams);
    // Every confirmation is answered Yes; any other box but a notice is counted.
    platform::ui::setPrompter([](const platform::ui::MessageRequest& r) {
        if (r.style == platform::ui::MsgStyle::YesNoQuestion)
            return platform::ui::MsgAnswer::Yes;
        if (r.style != platform::ui::MsgStyle::OkInformation) {
            ++unexpectedBoxes;
            fprintf(stderr, "box: %s\n", r.text.toUtf8().constData());
        }
        return platform::ui::MsgAnswer::Ok;
    });
    platform::ui::setEndHook([] {});
    ModCommon::ShowMenu = [] {};

    registerActions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    platform::ui::setPrompter(nullptr);
    ModCommon::resetSeams();
    ModCommon::ProblemDb.reset();
    return 0;
}
