// The notes tab of a course:
//  - 500 text notes in the store: the second build of the list of a kind (rows reused) beside
//    the first build (rows created), in the same run; goal: the reload at most one half;
//  - an empty store filled from the loopback account service with 100 and with 1,000 notes:
//    from init until the last row is built (loadDone_signals), the store emptied before each
//    round. Five rounds of each size in turn; their medians, 1,000 against 100 beside the goal
//    (12x), and the longest GUI gap (10 ms timer) while the tab fills with the service's reply
//    delayed 300 ms, beside its goal (50 ms).
// Run with QT_QPA_PLATFORM=offscreen.

#include "../benchratio.h"
#include "../guigap.h"
#include "coursedatamagager.h"
#include "loopbackservice.h"
#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mnotesmanager.h"
#include "mnotewid.h"
#include "mserviceconfig.h"
#include "testworkdir.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
const int kNotes = 500;
const int kRounds = 5;
const int kServiceDelayMs = 300;

void fillStore()
{
    MNotesManager store;
    QList<CourseNoteObj> notes;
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

std::unique_ptr<MNoteWid> panel(CourseDataMagager *service = nullptr)
{
    auto notes = std::make_unique<MNoteWid>(5001, service);
    notes->resize(900, 600);
    return notes;
}

// Shows the kind's notes and waits until the last row is built.
void load(MNoteWid &notes, bool first)
{
    bool done = false;
    QMetaObject::Connection c = QObject::connect(&notes, &MNoteWid::loadDone_signals, [&done] { done = true; });
    if (first)
        notes.init();
    else
        notes.menuChanged_slots(0);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(c);
}

void firstBuild(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<MNoteWid> notes = panel();
        state.ResumeTiming();
        load(*notes, true);   // creates a row for every note
        state.PauseTiming();
        notes.reset();
        state.ResumeTiming();
    }
}

void reload(benchmark::State &state)
{
    std::unique_ptr<MNoteWid> notes = panel();
    load(*notes, true);
    for (auto _ : state)
        load(*notes, false);   // the same notes in the rows already made
}

BENCHMARK(firstBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(reload)->Unit(benchmark::kMillisecond);

QByteArray serviceNotes(int count)
{
    QJsonArray data;
    for (int i = 0; i < count; ++i) {
        const QString time = QStringLiteral("2026-10-%1 09:%2:%3")
                                 .arg(i / 3600 % 28 + 1, 2, 10, QLatin1Char('0'))
                                 .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(i % 60, 2, 10, QLatin1Char('0'));
        data.append(QJsonObject{{"id", 50000 + i},
                                {"product_id", 5001},
                                {"n_type", "1"},
                                {"title", QStringLiteral("标题%1").arg(i)},
                                {"description", QStringLiteral("第%1条课堂笔记：三角形的内角和是一百八十度。").arg(i)},
                                {"created", time},
                                {"modified", time}});
    }
    return QJsonDocument(QJsonObject{{"statusText", "OK"}, {"data", data}}).toJson(QJsonDocument::Compact);
}

// Course 5002's notes: the store starts without any.
void emptyStore()
{
    QSqlQuery query(QSqlDatabase::database(MDatabaseManager::connectionName()));
    query.exec(QStringLiteral("DELETE FROM notes WHERE CourseId = 5002"));
}

struct Fill {
    double ms = 0;
    double gapMs = 0;
};

// The tab of an empty store filled from the service with count notes.
Fill fillFromService(LoopbackService &loop, int count, int delayMs)
{
    emptyStore();
    LoopbackService::Reply reply = LoopbackService::Reply::json(serviceNotes(count));
    reply.delayMs = delayMs;
    loop.route("GET", QStringLiteral("/account/users/notes/cloud/[^/]+/5002\\.json"), reply);
    CourseDataMagager service(QStringLiteral("cloud/video/view/5002.json"), 653, false, nullptr);
    service.setAppId(QStringLiteral("5002"));
    auto notes = std::make_unique<MNoteWid>(5002, &service);
    notes->resize(900, 600);
    notes->show();
    QCoreApplication::processEvents();
    Fill fill;
    const GuiGap gap = measureGuiGap([&] { load(*notes, true); });
    fill.ms = gap.totalMs;
    fill.gapMs = gap.longestMs;
    if (notes->shownRows().size() != count)
        std::printf("  fill of %d showed %d rows\n", count, int(notes->shownRows().size()));
    notes.reset();
    QCoreApplication::processEvents();
    return fill;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double longest(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

void fillFigures()
{
    LoopbackService loop;
    if (!loop.start() || !loop.writeServicesFile(QDir::current().filePath(QStringLiteral("services.ini"))))
        return;
    MServiceConfig::reload();
    fillFromService(loop, 20, 0);   // unmeasured
    std::vector<double> small, large, smallGap, largeGap;
    for (int round = 0; round < kRounds; ++round) {
        small.push_back(fillFromService(loop, 100, 0).ms);
        large.push_back(fillFromService(loop, 1000, 0).ms);
    }
    for (int round = 0; round < kRounds; ++round) {
        smallGap.push_back(fillFromService(loop, 100, kServiceDelayMs).gapMs);
        largeGap.push_back(fillFromService(loop, 1000, kServiceDelayMs).gapMs);
    }
    const double a = median(large);
    const double b = median(small);
    std::printf("tab filled from the service, median of %d in turn: 1,000 notes %.1f ms, 100 notes %.1f ms, "
                "ratio %.2f (goal 12 where 1,000 take 100 ms or more)%s\n",
                kRounds, a, b, a / b, a >= 100 && a / b > 12 ? "  MISSED" : "");
    for (const auto &sizes : {std::make_pair(100, &smallGap), std::make_pair(1000, &largeGap)})
        std::printf("tab filled from the service, %d notes, reply after %d ms: longest GUI gap, median of %d "
                    "(longest of all) %.1f ms (%.1f) (goal 50)%s\n",
                    sizes.first, kServiceDelayMs, kRounds, median(*sizes.second), longest(*sizes.second),
                    median(*sizes.second) > 50 ? "  MISSED" : "");
}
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
    fillFigures();
    MDatabaseManager::releaseConnection();
    return 0;
}
