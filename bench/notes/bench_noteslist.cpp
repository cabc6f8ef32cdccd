// The notes panel of one item (the My Notes screen's list) filled from the store: the first
// fill of 1,000 notes beside the first fill of 100 (rows made, placed and painted through the
// event loop until the last row stands), and a reload of the 1,000 into the rows already made.
// Also the longest GUI gap (10 ms timer) while 1,000 notes are filled and reloaded. Printed
// last: the two fills and their ratio (goal: within 12) and the gaps (goal: at most 50 ms).
// BENCH_NOTES_ROUNDS=N sets the rounds of the gap figures (5 by default).

#include "../benchratio.h"
#include "../guigap.h"
#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mnotesfatory.h"
#include "mnoteslistwid.h"
#include "mnotesthread.h"
#include "testworkdir.h"
#include "tpanotesitem.h"

#include <QApplication>
#include <QDateTime>
#include <QSqlDatabase>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int kFew = 100;
const int kMany = 1000;

// The item whose notes a panel shows: one item per size.
QString itemOf(int notes)
{
    return QString::number(notes);
}

void seed(MNotesFatory *manager, int notes)
{
    QSqlDatabase db = manager->store().database();
    db.transaction();
    const QDateTime start(QDate(2026, 3, 1), QTime(8, 0));
    for (int i = 0; i < notes; ++i) {
        MyNotesObj n;
        n.notesId = QString::number(notes * 10 + i);
        n.parentId = itemOf(notes);
        n.appId = QStringLiteral("0");   // the item itself: all its notes in one list
        n.userId = QStringLiteral("1001");
        // Text, voice, video and audio notes as a pupil's list mixes them.
        static const char *const kinds[] = {"1", "1", "3", "0", "2"};
        n.type = QLatin1String(kinds[i % 5]);
        n.title = QStringLiteral("第%1课 静夜思").arg(i % 5);
        n.content = QStringLiteral("第%1条笔记：床前明月光，疑是地上霜。举头望明月，低头思故乡。").arg(i);
        n.length = QString::number(1000 * (i % 400));
        n.addDT = n.modifiedDT = start.addSecs(60 * i).toString(kNotesTimeFormat);
        n.hostType = QStringLiteral("app");
        manager->store().insertNote(n);
    }
    db.commit();
}

std::unique_ptr<MNotesListWid> panel(int notes)
{
    auto p = std::make_unique<MNotesListWid>();
    p->setUserInfo(QStringLiteral("1001"), QStringLiteral("zh"), QStringLiteral("myNotes"));
    p->setApp(itemOf(notes), QString(), false);
    p->manager()->worker()->stopAll(true);   // the list alone is measured
    p->resize(1000, 700);
    p->show();
    QCoreApplication::processEvents();
    return p;
}

bool filled(MNotesListWid *p, int notes)
{
    const QList<TpaNotesItem *> rows = p->rows();
    return rows.size() >= notes && !rows.at(notes - 1)->isHidden();
}

// Fills the panel with the item's notes and runs the event loop until the last row stands and
// the paint it asked for is done.
void fill(MNotesListWid *p, int notes)
{
    p->startLoadingChilds_slots();
    while (!filled(p, notes))
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void firstFill(benchmark::State &state)
{
    const int notes = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<MNotesListWid> p = panel(notes);
        state.ResumeTiming();
        fill(p.get(), notes);
        state.PauseTiming();
        p.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void reload(benchmark::State &state)
{
    std::unique_ptr<MNotesListWid> p = panel(kMany);
    fill(p.get(), kMany);
    for (auto _ : state)
        fill(p.get(), kMany);
}

BENCHMARK(firstFill)->Arg(kFew)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(firstFill)->Arg(kMany)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(reload)->Iterations(3)->Unit(benchmark::kMillisecond);

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestWorkDir dir;
    g_themePath = QStringLiteral(":/");
    MNotesThread::setPauseFactor(0);
    {
        MNotesFatory manager;
        manager.setUserInfo(QStringLiteral("1001"), QStringLiteral("zh"), dir.filePath(QStringLiteral("myNotes/")));
        manager.worker()->stopAll(true);
        seed(&manager, kFew);
        seed(&manager, kMany);
    }
    benchmark::Initialize(&argc, argv);
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const int rounds = qMax(1, qEnvironmentVariableIntValue("BENCH_NOTES_ROUNDS") > 0
                                   ? qEnvironmentVariableIntValue("BENCH_NOTES_ROUNDS") : 5);
    std::vector<double> firstGaps, reloadGaps;
    for (int r = 0; r < rounds; ++r) {
        std::unique_ptr<MNotesListWid> p = panel(kMany);
        firstGaps.push_back(measureGuiGap([&] { fill(p.get(), kMany); }).longestMs);
        reloadGaps.push_back(measureGuiGap([&] { fill(p.get(), kMany); }).longestMs);
        p.reset();
        QCoreApplication::processEvents();
    }

    const double few = reporter.times["firstFill/100/iterations:5"];
    const double many = reporter.times["firstFill/1000/iterations:3"];
    const double again = reporter.times["reload/iterations:3"];
    std::printf("\nMy Notes list, first fill until the last row stands and is painted\n");
    std::printf("  %-30s %10.3f ms\n", "1,000 notes", many);
    std::printf("  %-30s %10.3f ms\n", "100 notes (reference)", few);
    if (few > 0)
        std::printf("  %-30s ratio %.2f (goal <= 12)%s\n", "", many / few, many / few <= 12 ? "" : "  MISSED");
    std::printf("  %-30s %10.3f ms\n", "reload of 1,000 notes", again);
    const double g1 = median(firstGaps);
    const double g2 = median(reloadGaps);
    std::printf("Longest GUI gap at 1,000 notes, median of %d rounds (worst)\n", rounds);
    std::printf("  %-30s %10.3f ms (%.3f) (goal <= 50)%s\n", "first fill", g1,
                *std::max_element(firstGaps.begin(), firstGaps.end()), g1 <= 50 ? "" : "  MISSED");
    std::printf("  %-30s %10.3f ms (%.3f) (goal <= 50)%s\n", "reload", g2,
                *std::max_element(reloadGaps.begin(), reloadGaps.end()), g2 <= 50 ? "" : "  MISSED");
    MDatabaseManager::releaseConnection();
    return 0;
}
