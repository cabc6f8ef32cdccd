// The notes tab of a course with 500 text notes in the store: the second build of the list of
// a kind (rows reused) beside the first build (rows created), in the same run. Prints both and
// the ratio reload / first build; the goal is at most one half.

#include "../benchratio.h"
#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mnotesmanager.h"
#include "mnotewid.h"
#include "testworkdir.h"

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {
const int kNotes = 500;

void fillStore()
{
    MNotesManager store;
    for (int i = 0; i < kNotes; ++i) {
        CourseNoteObj note;
        note.serverId = QString::number(1000 + i);
        note.courseId = note.appId = QStringLiteral("5001");
        note.type = QStringLiteral("1");
        note.text = QStringLiteral("第%1条笔记：床前明月光，疑是地上霜。举头望明月，低头思故乡。").arg(i);
        note.created = note.refreshed = QStringLiteral("2026-09-01 08:%1:%2")
                                            .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                            .arg(i % 60, 2, 10, QLatin1Char('0'));
        store.addNote(note);
    }
}

std::unique_ptr<MNoteWid> panel()
{
    auto notes = std::make_unique<MNoteWid>(5001, nullptr);
    notes->resize(900, 600);
    return notes;
}

void firstBuild(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<MNoteWid> notes = panel();
        state.ResumeTiming();
        notes->init();   // creates a row for every note
        state.PauseTiming();
        notes.reset();
        state.ResumeTiming();
    }
}

void reload(benchmark::State &state)
{
    std::unique_ptr<MNoteWid> notes = panel();
    notes->init();
    for (auto _ : state)
        notes->menuChanged_slots(0);   // the same notes in the rows already made
}

BENCHMARK(firstBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(reload)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestWorkDir dir;
    g_themePath = QStringLiteral(":/");
    g_tarvelUid = QStringLiteral("10086");
    fillStore();
    benchmark::Initialize(&argc, argv);
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double first = reporter.times["firstBuild"];
    const double again = reporter.times["reload"];
    if (first > 0 && again > 0)
        std::printf("notes list of %d: first build %.3f ms, reload %.3f ms, ratio %.2f (goal <= 0.50)\n", kNotes, first,
                    again, again / first);
    MDatabaseManager::releaseConnection();
    return 0;
}
