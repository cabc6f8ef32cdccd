// The month's ranking with a head portrait per pupil, over the loopback exam service, at 100
// and 1,000 pupils, each round in a fresh installation (new database, empty picture folder):
//  - "portraits": loadData until every row shows its downloaded portrait, and the longest GUI
//    gap (10 ms timer) meanwhile, and the process's CPU time;
//  - "rows": loadData on a new page, every portrait now recorded: the rows built from the
//    records, each portrait file read once; then "shown again": loadData once more on that
//    page (another subject and back), the longest GUI gap of both beside the goal;
//  - "reference": the same portraits fetched with one QNetworkAccessManager, each written to a
//    file and loaded once.
// One unmeasured round of 20 pupils comes first. Prints each figure beside the reference, 1,000
// pupils against 100 beside the goal (12x; judged on five rounds of each size in turn, their
// medians, the means of the benchmark's three rounds printed beside them) and the longest GUI
// gap beside its goal (50 ms), as the median of the rounds' longest gaps (a loaded machine holds
// the thread now and then) beside the longest of all.

#include "../benchratio.h"
#include "../guigap.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "pngbytes.h"
#include "rankingitem.h"
#include "rankingportraits.h"
#include "rankingwidget.h"
#include "serviceenvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

namespace {

// pupils -> each round's longest GUI gap (ms) and the process's CPU time while portraits arrive
std::map<int, std::vector<double>> g_portraitGap;
std::map<int, std::vector<double>> g_rowsGap;
std::map<int, std::vector<double>> g_portraitCpu;
std::map<int, std::vector<double>> g_againMs;   // the list shown again on the same page

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double longest(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

QString faceUrl(const ServiceEnvironment &env, int n)
{
    return env.service.baseUrl() + QStringLiteral("/exam/faces/%1.png").arg(n);
}

void serve(ServiceEnvironment &env, int pupils)
{
    static const QByteArray png = pngBytes(QSize(64, 64), QColor(40, 150, 170));
    env.service.route("GET", QStringLiteral("/exam/faces/\\d+\\.png"), [](const LoopbackService::Request &) {
        LoopbackService::Reply reply = LoopbackService::Reply::text(png);
        reply.contentType = "image/png";
        return reply;
    });
    QJsonArray data;
    for (int i = 0; i < pupils; ++i)
        data.append(QJsonObject{{"userId", QString::number(100 + i)},
                                {"zhName", QStringLiteral("学生%1").arg(i)},
                                {"sums", QString::number(1000 - i)},
                                {"user_face", faceUrl(env, i)}});
    const QJsonObject myRank{{"my_rank", "0"}};
    env.service.route("GET", QStringLiteral("/exam/examrank/.*"),
                      LoopbackService::Reply::json(
                          QJsonDocument(QJsonObject{{"status", 200}, {"data", data}, {"myrank", myRank}}).toJson()));
}

// Whether every row of the page shows its portrait, asked every 2 ms while they arrive. The rows
// are listed once all are there and a row seen with its portrait is not asked again: asking all
// the rows at every poll would grow with the rows times the polls and weigh on the larger list.
class PortraitWatch
{
public:
    PortraitWatch(const RankingWidget &page, int rows) : m_page(page), m_rows(rows) {}
    bool operator()()
    {
        if (m_items.size() != m_rows) {
            m_items = m_page.shownItems();
            m_seen = 0;
            if (m_items.size() != m_rows)
                return false;
        }
        while (m_seen < m_rows && !m_items.at(m_seen)->headPortrait().isNull())
            ++m_seen;
        return m_seen == m_rows;
    }

private:
    const RankingWidget &m_page;
    const int m_rows;
    QList<RankingItem *> m_items;
    int m_seen = 0;
};

// Runs the event loop until done() holds (at most 60 s), asking every 2 ms: asking after every
// event would cost more than the page's own work.
void waitFor(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    qint64 asked = -2;
    while (clock.elapsed() < 60000) {
        if (clock.elapsed() >= asked + 2) {
            if (done())
                return;
            asked = clock.elapsed();
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 2);
    }
}

struct Round {
    double portraitsMs = 0, portraitsGap = 0, portraitsCpu = 0, rowsMs = 0, rowsGap = 0, againMs = 0;
    bool complete = false;
};

// A ranking page in the host, on the round's cache folder, shown.
RankingWidget *openPage(QWidget &host, const ServiceEnvironment &env)
{
    host.resize(1180, 720);
    auto *page = new RankingWidget(&host);
    page->resize(host.size());
    const QString dir = env.dir.filePath(QStringLiteral("Exam"));
    QDir().mkpath(dir);
    page->setCacheDir(dir);
    host.show();
    QApplication::processEvents();
    return page;
}

// loadData until every row shows its portrait, timed with the longest GUI gap meanwhile.
GuiGap loadUntilShown(RankingWidget &page, int pupils)
{
    return measureGuiGap([&] {
        page.loadData();
        waitFor(PortraitWatch(page, pupils));
    });
}

Round rankingRound(int pupils)
{
    Round r;
    ServiceEnvironment env(QStringLiteral("7"), QStringLiteral("open-1"));
    checkDatabase();
    serve(env, pupils);
    {
        QWidget host;
        RankingWidget *page = openPage(host, env);
        const double cpu = cpuMs();
        const GuiGap gap = loadUntilShown(*page, pupils);
        r.complete = everyRowHasItsPortrait(*page, pupils);
        r.portraitsMs = gap.totalMs;
        r.portraitsCpu = cpuMs() - cpu;
        r.portraitsGap = gap.longestMs;
        QApplication::processEvents();
    }
    {
        // A new page: every portrait is recorded, its file read once.
        QWidget host;
        RankingWidget *page = openPage(host, env);
        GuiGap gap = loadUntilShown(*page, pupils);
        r.complete = r.complete && everyRowHasItsPortrait(*page, pupils);
        r.rowsMs = gap.totalMs;
        r.rowsGap = gap.longestMs;
        QApplication::processEvents();
        // The same list once more on the same page (another subject and back).
        gap = loadUntilShown(*page, pupils);
        r.complete = r.complete && everyRowHasItsPortrait(*page, pupils);
        r.againMs = gap.totalMs;
        r.rowsGap = std::max(r.rowsGap, gap.longestMs);
    }
    MDatabaseManager::releaseConnection();
    return r;
}

const int kRoundsInTurn = 5;

void portraits(benchmark::State &state)
{
    const int pupils = int(state.range(0));
    for (auto _ : state) {
        const Round r = rankingRound(pupils);
        if (!r.complete)
            state.SkipWithError("not every portrait was shown");
        state.SetIterationTime(r.portraitsMs / 1000.0);
        g_portraitGap[pupils].push_back(r.portraitsGap);
        g_portraitCpu[pupils].push_back(r.portraitsCpu);
    }
}

void rows(benchmark::State &state)
{
    const int pupils = int(state.range(0));
    for (auto _ : state) {
        const Round r = rankingRound(pupils);
        if (!r.complete)
            state.SkipWithError("not every portrait was shown");
        state.SetIterationTime(r.rowsMs / 1000.0);
        g_rowsGap[pupils].push_back(r.rowsGap);
        g_againMs[pupils].push_back(r.againMs);
    }
}

void reference(benchmark::State &state)
{
    const int pupils = int(state.range(0));
    for (auto _ : state) {
        ServiceEnvironment env(QStringLiteral("7"), QStringLiteral("open-1"));
        serve(env, pupils);
        QElapsedTimer clock;
        clock.start();
        QNetworkAccessManager manager;
        int done = 0;
        int loaded = 0;
        for (int i = 0; i < pupils; ++i) {
            QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(faceUrl(env, i))));
            QObject::connect(reply, &QNetworkReply::finished, [&, reply, i] {
                const QString path = env.dir.filePath(QStringLiteral("face%1.png").arg(i));
                QFile file(path);
                if (file.open(QIODevice::WriteOnly))
                    file.write(reply->readAll());
                file.close();
                loaded += !QPixmap(path).isNull();
                ++done;
                reply->deleteLater();
            });
        }
        waitFor([&] { return done == pupils; });
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        if (loaded != pupils)
            state.SkipWithError("not every portrait was loaded");
    }
}

} // namespace

BENCHMARK(portraits)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(rows)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(reference)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // One unmeasured round first: fonts, style and pictures are loaded once per process.
    rankingRound(20);
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto time = [&reporter](const char *name, int pupils) {
        return reporter.times[std::string(name) + "/" + std::to_string(pupils) + "/iterations:3/manual_time"];
    };
    std::printf("\n");
    for (int pupils : {100, 1000}) {
        const double ref = time("reference", pupils);
        if (ref <= 0)
            continue;
        std::printf("%d pupils: portraits %.1f ms, rows from the records %.1f ms, shown again %.1f ms, "
                    "reference %.1f ms, ratio %.2f\n",
                    pupils, time("portraits", pupils), time("rows", pupils), median(g_againMs[pupils]), ref,
                    time("portraits", pupils) / ref);
        std::printf("%d pupils: longest GUI gap, median of the rounds (longest of all): %.1f ms (%.1f) while "
                    "portraits arrive, %.1f ms (%.1f) while rows are built (goal at most 50 ms)\n",
                    pupils, median(g_portraitGap[pupils]), longest(g_portraitGap[pupils]),
                    median(g_rowsGap[pupils]), longest(g_rowsGap[pupils]));
    }
    const double small = time("portraits", 100);
    if (small > 0) {
        std::printf("1,000 pupils against 100, means of 3: %.2f times the time, %.2f times the CPU time, "
                    "rows %.2f times, shown again %.2f times\n",
                    time("portraits", 1000) / small, median(g_portraitCpu[1000]) / median(g_portraitCpu[100]),
                    time("rows", 1000) / time("rows", 100), median(g_againMs[1000]) / median(g_againMs[100]));
        // The goal is judged on the two sizes in turn, so a slower or faster spell of the machine
        // (the disk above all: every portrait is written) falls on both.
        std::vector<double> few, many;
        for (int round = 0; round < kRoundsInTurn; ++round) {
            few.push_back(rankingRound(100).portraitsMs);
            many.push_back(rankingRound(1000).portraitsMs);
        }
        const double ratio = median(many) / median(few);
        std::printf("1,000 pupils against 100, in turn, median of %d: portraits %.1f ms beside %.1f ms, "
                    "%.2f times the time (goal at most 12)%s\n",
                    kRoundsInTurn, median(many), median(few), ratio, ratio <= 12 ? "" : "  MISSED");
    }
    return 0;
}
