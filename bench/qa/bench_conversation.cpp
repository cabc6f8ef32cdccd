// Opening a conversation: the latest ten messages (loadData) and the whole history page
// (loadAllData, until its last bubble is built and the Return button shows) of a question with
// 2,000 stored messages beside one with 200, in the same run. The history grows with the
// messages (goal: at most 10x for ten times the messages); the latest ten do not (goal: at most
// 2x). While the history of 2,000 is built and while it is closed with its Return button, the
// GUI thread never stops for long (goal: no gap over 50 ms between two ticks of a 10 ms timer,
// the median of five rounds); the time the Return tap itself takes is shown too.
// The history page's goal is judged on the two sizes timed in turn, the median of nine openings
// each, so a slower or faster spell of the machine falls on both (the means of three openings,
// one size after the other, are printed beside it).
// Run with QT_QPA_PLATFORM=offscreen.

#include "../benchratio.h"
#include "../guigap.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mglobal.h"
#include "mqamessage.h"
#include "mquestiondialoglistwidget.h"
#include "testworkdir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void store(qint64 question, int count, qint64 firstId)
{
    MDatabaseManager db;
    QSqlDatabase::database().transaction();
    for (int i = 0; i < count; ++i) {
        MQaMessage message;
        message.msgId = firstId + i;
        message.questionId = question;
        message.msgContent = QStringLiteral("第%1条消息：老师，这道题我还是不太明白，可以再讲一遍吗？").arg(i);
        message.userType = i % 2 ? QStringLiteral("1") : QStringLiteral("0");
        message.sendTime = QStringLiteral("2026-12-14 10:00:00");
        message.ucUid = g_tarvelUid.value();
        message.insert(db);
    }
    QSqlDatabase::database().commit();
}

void openLatest(benchmark::State &state)
{
    const QString question = QString::number(state.range(0));
    for (auto _ : state) {
        MQuestionDialogListWidget view(QSize(600, 648));
        view.setQuestionInfo(question, QString(), QString(), QString());
        view.loadData();
        benchmark::DoNotOptimize(view.isLoaded());
    }
}

// Opens the history page and lets the event loop run until its Return button shows.
QWidget *openPage(MQuestionDialogListWidget &view)
{
    view.loadAllData();
    QWidget *page = view.findChild<QWidget *>(QStringLiteral("historypage"));
    QWidget *back = page ? page->findChild<QWidget *>(QStringLiteral("return")) : nullptr;
    while (back && back->isHidden())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // What the page posted (layout and polish requests, paints) runs before the pupil can tap.
    QCoreApplication::processEvents();
    return page;
}

// Closes the page as its Return button does and lets the deletion run; returns how long the
// tap itself took (ms).
double closePage(QWidget *page)
{
    QPointer<QWidget> guard(page);
    QElapsedTimer tap;
    tap.start();
    if (auto *back = page->findChild<QWidget *>(QStringLiteral("return")))
        QMetaObject::invokeMethod(back, "clicked");
    const double answered = tap.nsecsElapsed() / 1e6;
    while (guard) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return answered;
}

const int kAlternatingRounds = 9;
const int kCloseRounds = 5;

// One opening of a question's history page, timed until its Return button shows; then closed.
double timedOpening(const QString &question)
{
    MQuestionDialogListWidget view(QSize(600, 648));
    view.setQuestionInfo(question, QString(), QString(), QString());
    view.show();
    view.loadData();
    QElapsedTimer clock;
    clock.start();
    QWidget *page = openPage(view);
    const double ms = clock.nsecsElapsed() / 1e6;
    if (page)
        closePage(page);
    return ms;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double longest(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

void openHistory(benchmark::State &state)
{
    const QString question = QString::number(state.range(0));
    MQuestionDialogListWidget view(QSize(600, 648));
    view.setQuestionInfo(question, QString(), QString(), QString());
    view.show();
    view.loadData();
    for (auto _ : state) {
        QWidget *page = openPage(view);
        state.PauseTiming();
        closePage(page);
        state.ResumeTiming();
    }
}

// Question 200 holds 200 messages, question 2000 holds 2,000.
BENCHMARK(openLatest)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(openHistory)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestWorkDir dir;
    checkDatabase();
    g_tarvelUid = QStringLiteral("1001");
    store(200, 200, 1);
    store(2000, 2000, 100001);
    benchmark::Initialize(&argc, argv);
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double latest200 = reporter.times["openLatest/200"];
    const double latest2000 = reporter.times["openLatest/2000"];
    const double history200 = reporter.times["openHistory/200/iterations:3"];
    const double history2000 = reporter.times["openHistory/2000/iterations:3"];
    if (latest200 > 0 && latest2000 > 0)
        std::printf("latest ten: 2,000 messages %.2f ms, 200 messages %.2f ms, ratio %.2f (goal 2)\n",
                    latest2000, latest200, latest2000 / latest200);
    if (history200 > 0 && history2000 > 0)
        std::printf("history page, mean of 3: 2,000 messages %.1f ms, 200 messages %.1f ms, ratio %.2f\n",
                    history2000, history200, history2000 / history200);
    const double cpu200 = reporter.cpuTimes["openHistory/200/iterations:3"];
    const double cpu2000 = reporter.cpuTimes["openHistory/2000/iterations:3"];
    if (cpu200 > 0 && cpu2000 > 0)
        std::printf("history page, CPU time, mean of 3: 2,000 messages %.1f ms, 200 messages %.1f ms, ratio %.2f\n",
                    cpu2000, cpu200, cpu2000 / cpu200);
    if (history200 > 0 && history2000 > 0) {
        // The two sizes in turn, so a slower or faster spell of the machine falls on both.
        std::vector<double> small, large;
        for (int round = 0; round < kAlternatingRounds; ++round) {
            small.push_back(timedOpening(QStringLiteral("200")));
            large.push_back(timedOpening(QStringLiteral("2000")));
        }
        const double a = median(large);
        const double b = median(small);
        std::printf("history page, in turn, median of %d: 2,000 messages %.1f ms, 200 messages %.1f ms, "
                    "ratio %.2f (goal 10)%s\n",
                    kAlternatingRounds, a, b, a / b, a / b <= 10 ? "" : "  MISSED");
    }

    // Built and closed five times each: the medians of the longest gaps (longest of all beside).
    MQuestionDialogListWidget view(QSize(600, 648));
    view.setQuestionInfo(QStringLiteral("2000"), QString(), QString(), QString());
    view.show();
    view.loadData();
    std::vector<double> openGaps, closeGaps, closeMs, answerMs;
    for (int round = 0; round < kCloseRounds; ++round) {
        QWidget *page = nullptr;
        const GuiGap open = measureGuiGap([&] { page = openPage(view); });
        openGaps.push_back(open.longestMs);
        if (!page)
            break;
        double answered = 0;
        const GuiGap close = measureGuiGap([&] { answered = closePage(page); });
        closeGaps.push_back(close.longestMs);
        closeMs.push_back(close.totalMs);
        answerMs.push_back(answered);
    }
    if (!openGaps.empty())
        std::printf("history page of 2,000: longest GUI gap while it is built, median of %d (longest of all) "
                    "%.1f ms (%.1f) (goal 50)%s\n",
                    int(openGaps.size()), median(openGaps), longest(openGaps), median(openGaps) > 50 ? "  MISSED" : "");
    if (!closeGaps.empty()) {
        std::printf("history page of 2,000 closed: the Return tap answered in %.1f ms, the page gone after %.1f ms "
                    "(medians of %d)\n",
                    median(answerMs), median(closeMs), int(closeGaps.size()));
        std::printf("history page of 2,000 closed: longest GUI gap, median of %d (longest of all) %.1f ms (%.1f) "
                    "(goal 50)%s\n",
                    int(closeGaps.size()), median(closeGaps), longest(closeGaps), median(closeGaps) > 50 ? "  MISSED" : "");
    }
    return 0;
}
