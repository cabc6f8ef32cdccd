// A re-exam of wrong questions from the loopback service in the adult exam window: the list
// read, the board built, each question shown (to the question's loadDone_signals), answered,
// judged and moved on from; beside it, measured in the same run, one fetch of the same list with
// QNetworkAccessManager, QJsonDocument::fromJson and a QTextDocument layout of every question's
// text. Runs at 100 and at 1,000 questions; prints both ratios and the growth from 100 to 1,000.
// Also the opening of the re-exam as the practice page opens it (the list read, the board built,
// question 1 shown and painted): 1,000 questions beside 100, five rounds of each size in turn
// and their medians (goal: within 12 times where the 1,000 take 100 ms or more), and the longest
// GUI gap (10 ms timer) while 1,000 open with the list's reply held back 300 ms, median of five
// rounds (goal: at most 50 ms).
// The flow runs as in the client: pending changes are painted and posted events delivered by a
// turn of the event loop when a question has been set and again in the pause after a commit.
// The question view's fixed first wait before it reports a painted question (a 100 ms timer)
// is not part of the figure: the report is asked for once the question is painted. The 100 ms
// pause after a commit is likewise taken at once. Each side runs once unmeasured before its
// three measured rounds, so what is loaded once per process (art, fonts, style sheets, the
// network stack) is not counted against the first round. Answers are wrong, so no correction
// request is sent. Run with QT_QPA_PLATFORM=offscreen.

#include "../benchratio.h"
#include "../guigap.h"
#include "examwindowfixture.h"
#include "mexamquestionwid.h"
#include "mhtmlviewwid.h"
#include "questionview.h"
#include "questionviewmge.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<ExamWindowEnvironment> g_fixture;

void serveList(int count, int delayMs = 0)
{
    QStringList scores;
    for (int i = 0; i < count; ++i)
        scores << (i % 2 ? QStringLiteral("2.5") : QStringLiteral("5"));
    LoopbackService::Reply reply = LoopbackService::Reply::json(ExamReplies::wrongList(scores));
    reply.delayMs = delayMs;
    g_fixture->env.service.route("GET", QStringLiteral("/exam/wrongquestions/.*"), reply);
}

// Waits until the window's question on show has been painted and reported by its text view.
void waitPainted(MExamQuestionWid *window)
{
    MHTmlViewWid *html = window->viewManager()->view()->htmlView();
    bool done = false;
    auto connection = QObject::connect(html, &MHTmlViewWid::loadDone_signals, [&done] { done = true; });
    QCoreApplication::processEvents();   // painted as the client paints any change
    html->loadDone_slots();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(connection);
}

// A new window opening a re-exam of count questions as the practice page opens it: the list
// read, the board built by the posted start, question 1 shown and painted. The window stays
// open; true when question 1 came.
bool openExam(std::unique_ptr<MExamQuestionWid> &window, int count)
{
    window.reset(new MExamQuestionWid(g_fixture->parent, QSize(1200, 720)));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setDataManager(g_fixture->data);
    window->setExamMode(ExamQuestionAbs::WrongExam);
    window->show();
    window->startWrongExam(QStringLiteral("5"), count);
    QElapsedTimer limit;
    limit.start();
    while (window->shownNumber() != 1 && limit.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (window->shownNumber() != 1)
        return false;
    waitPainted(window.get());
    return true;
}

void closeExam(std::unique_ptr<MExamQuestionWid> &window)
{
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One re-exam of count questions in a new window; returns how many questions were shown.
int runExam(int count)
{
    auto *window = new MExamQuestionWid(g_fixture->parent, QSize(1200, 720));
    window->setDataManager(g_fixture->data);
    window->setExamMode(ExamQuestionAbs::WrongExam);
    window->show();
    window->startWrongExam(QStringLiteral("5"), count);
    window->delayInit_slots();
    int shown = 0;
    for (int n = 1; n <= count; ++n) {
        if (window->shownNumber() != n)
            break;
        waitPainted(window);
        window->commitAnswer_slots(QStringLiteral("B"));
        QCoreApplication::processEvents();   // the pause after a commit: a turn of the event loop
        ++shown;
        if (n < count)
            window->delayQs_slots();
    }
    delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return shown;
}

void reExam(benchmark::State &state)
{
    const int count = int(state.range(0));
    serveList(count);
    runExam(count);   // unmeasured: the art at this board's size, fonts and style sheets load once
    for (auto _ : state) {
        const int shown = runExam(count);
        benchmark::DoNotOptimize(shown);
        if (shown != count) {
            state.SkipWithError("question not shown");
            break;
        }
    }
}

// One fetch of the list, its parse and a layout of every question's text; returns the number
// of questions read.
int referencePass(QNetworkAccessManager &manager, const QUrl &url)
{
    QNetworkReply *reply = manager.get(QNetworkRequest(url));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonArray list = QJsonDocument::fromJson(reply->readAll()).object().value("data").toArray();
    reply->deleteLater();
    qreal height = 0;
    for (const QJsonValue &entry : list) {
        const QJsonObject q = entry.toObject();
        QString text = q.value("question_description").toString() + QStringLiteral("<br>");
        int letter = 0;
        for (const QJsonValue &answer : q.value("answers").toArray())
            text += QStringLiteral("<br>%1. %2").arg(QChar('A' + letter++)).arg(answer.toObject().value("answer_description").toString());
        QTextDocument document;
        document.setHtml(text);
        document.setTextWidth(700);
        height += document.size().height();
    }
    benchmark::DoNotOptimize(height);
    return list.size();
}

QUrl listUrl()
{
    return QUrl(g_fixture->env.service.baseUrl() + QStringLiteral("/exam/wrongquestions/u7/zh/5.json"));
}

void reference(benchmark::State &state)
{
    const int count = int(state.range(0));
    serveList(count);
    QNetworkAccessManager manager;
    referencePass(manager, listUrl());   // unmeasured, as for the exam: the network stack starts
    for (auto _ : state) {
        if (referencePass(manager, listUrl()) != count) {
            state.SkipWithError("list not read");
            break;
        }
    }
}

} // namespace

BENCHMARK(reExam)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(reference)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

namespace {

// The opening of a re-exam, five rounds of each size in turn after one unmeasured opening of
// each, then the GUI gaps at 1,000 with the reply held back; false when a question did not come.
bool opening()
{
    const int rounds = 5;
    std::vector<double> few, many, gaps;
    std::unique_ptr<MExamQuestionWid> window;
    for (int round = -1; round < rounds; ++round) {
        for (int count : {100, 1000}) {
            serveList(count);
            QElapsedTimer clock;
            clock.start();
            const bool shown = openExam(window, count);
            const double ms = clock.nsecsElapsed() / 1e6;
            closeExam(window);
            if (!shown) {
                std::printf("opening %d questions: question 1 not shown\n", count);
                return false;
            }
            if (round >= 0)
                (count == 100 ? few : many).push_back(ms);
        }
    }
    serveList(1000, 300);
    for (int round = 0; round < rounds; ++round) {
        bool shown = false;
        gaps.push_back(measureGuiGap([&] { shown = openExam(window, 1000); }).longestMs);
        closeExam(window);
        if (!shown) {
            std::printf("opening 1000 questions: question 1 not shown\n");
            return false;
        }
    }
    const double ratio = median(few) > 0 ? median(many) / median(few) : 0;
    std::printf("\nOpening a re-exam until question 1 is painted, median of %d rounds in turn\n", rounds);
    std::printf("  %-36s %10.1f ms\n", "1,000 questions", median(many));
    std::printf("  %-36s %10.1f ms\n", "100 questions (reference)", median(few));
    std::printf("  %-36s ratio %.2f (goal <= 12 where 1,000 take 100 ms or more)%s\n", "", ratio,
                ratio <= 12 || median(many) < 100 ? "" : "  MISSED");
    const double gap = median(gaps);
    std::printf("  %-36s %10.1f ms (longest %.1f) (goal <= 50)%s\n", "longest GUI gap, 1,000, reply in 300 ms", gap,
                *std::max_element(gaps.begin(), gaps.end()), gap <= 50 ? "" : "  MISSED");
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    g_fixture = std::make_unique<ExamWindowEnvironment>();
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char *n : {"100", "1000"}) {
        const double ours = reporter.times[std::string("reExam/") + n + "/iterations:3"];
        const double ref = reporter.times[std::string("reference/") + n + "/iterations:3"];
        if (ref > 0)
            std::printf("%s questions: re-exam %.1f ms, reference %.1f ms, ratio %.2f\n", n, ours, ref, ours / ref);
    }
    const double small = reporter.times["reExam/100/iterations:3"];
    const double large = reporter.times["reExam/1000/iterations:3"];
    if (small > 0)
        std::printf("1,000 questions against 100: %.2f times the time\n", large / small);
    const bool opened = opening();
    g_fixture.reset();
    return opened ? 0 : 1;
}
