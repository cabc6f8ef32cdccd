// A re-exam of wrong questions from the loopback service in the adult exam window: the list
// read, the board built, each question shown (to the question's loadDone_signals), answered,
// judged and moved on from; beside it, measured in the same run, one fetch of the same list with
// QNetworkAccessManager, QJsonDocument::fromJson and a QTextDocument layout of every question's
// text. Runs at 100 and at 1,000 questions; prints both ratios and the growth from 100 to 1,000.
// The flow runs as in the client: pending changes are painted and posted events delivered by a
// turn of the event loop when a question has been set and again in the pause after a commit.
// The question view's fixed first wait before it reports a painted question (a 100 ms timer)
// is not part of the figure: the report is asked for once the question is painted. The 100 ms
// pause after a commit is likewise taken at once. Each side runs once unmeasured before its
// three measured rounds, so what is loaded once per process (art, fonts, style sheets, the
// network stack) is not counted against the first round. Answers are wrong, so no correction
// request is sent. Run with QT_QPA_PLATFORM=offscreen.

#include "../benchratio.h"
#include "examwindowfixture.h"
#include "mexamquestionwid.h"
#include "mhtmlviewwid.h"
#include "questionview.h"
#include "questionviewmge.h"

#include <QApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<ExamWindowEnvironment> g_fixture;

void serveList(int count)
{
    QStringList scores;
    for (int i = 0; i < count; ++i)
        scores << (i % 2 ? QStringLiteral("2.5") : QStringLiteral("5"));
    g_fixture->env.service.route("GET", QStringLiteral("/exam/wrongquestions/.*"),
                                 LoopbackService::Reply::json(ExamReplies::wrongList(scores)));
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
        MHTmlViewWid *html = window->viewManager()->view()->htmlView();
        bool done = false;
        auto connection = QObject::connect(html, &MHTmlViewWid::loadDone_signals, [&done] { done = true; });
        QCoreApplication::processEvents();   // painted as the client paints any change
        html->loadDone_slots();
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QObject::disconnect(connection);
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

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    g_fixture = std::make_unique<ExamWindowEnvironment>();
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_fixture.reset();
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
    return 0;
}
