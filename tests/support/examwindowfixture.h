#pragma once
// Exam replies for tests of the timed exam windows: questions of a plan and wrong-question
// lists as the exam service writes them, routes on the loopback service that serve them, and
// the environment a window runs in. Header-only; only tests that link tarvel_exam use it.

#include "answeroutbox.h"
#include "contentactionsdouble.h"
#include "loopbackservice.h"
#include "mdatabasemanager.h"
#include "practicedatamag.h"
#include "serviceenvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <csignal>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace ExamReplies {

// One question: right answer "A" among four choices, 30 seconds, score 5, an explanation.
inline QJsonObject question(int n, const QString &score = QStringLiteral("5"))
{
    QJsonArray answers;
    for (const char *text : {"12", "15", "28", "33"})
        answers.append(QJsonObject{{"answer_description", QString::fromLatin1(text)},
                                   {"answer_explanation", QStringLiteral("因为")}});
    return QJsonObject{{"id", QStringLiteral("q%1").arg(n)},
                       {"question_type", "0"},
                       {"question_description", QStringLiteral("<p>第 %1 题：12 + %1 = ?</p>").arg(n)},
                       {"question_explanation", QStringLiteral("<p>想一想 %1</p>").arg(n)},
                       {"question_score", score},
                       {"question_timer", "30"},
                       {"question_right_answer", "A"},
                       {"cat_name", QStringLiteral("口算练习")},
                       {"answers", answers}};
}

inline QByteArray ok(const QJsonValue &data)
{
    return QJsonDocument(QJsonObject{{"status", 200}, {"statusText", "OK"}, {"data", data}}).toJson(QJsonDocument::Compact);
}

// A wrong-question list of the given scores (one question each).
inline QByteArray wrongList(const QStringList &scores)
{
    QJsonArray list;
    for (int i = 0; i < scores.size(); ++i)
        list.append(question(i + 1, scores.at(i)));
    return ok(list);
}

// Generation, answers and amendments answer "OK"; question n of any key is question(n).
inline void routeExam(LoopbackService &service)
{
    const QByteArray okEmpty = ok(QJsonObject());
    service.route("POST", QStringLiteral("/exam/plan/planquestiongen/.*"), LoopbackService::Reply::json(okEmpty));
    service.route("POST", QStringLiteral("/exam/answer/.*"), LoopbackService::Reply::json(okEmpty));
    service.route("GET", QStringLiteral("/exam/amend/.*"), LoopbackService::Reply::json(okEmpty));
    service.route("GET", QStringLiteral("/exam/question/\\d+/[^/]+\\.json"), [](const LoopbackService::Request &req) {
        const int n = req.path.section('/', 3, 3).toInt();
        return LoopbackService::Reply::json(ok(question(n)));
    });
}

} // namespace ExamReplies

// A fresh installation with the exam routes, a recording content-action facade, a practice
// data service and a shown parent for the windows; the parent goes (with its windows) before
// the service.
struct ExamWindowEnvironment {
    ExamWindowEnvironment()
        : env(QStringLiteral("u7"), QStringLiteral("op7"))
    {
        ExamReplies::routeExam(env.service);
        data = new PracticeDataMag(616);
        parent = new QWidget;
        parent->resize(1200, 720);
        parent->show();
    }
    ~ExamWindowEnvironment()
    {
        delete parent;
        data->stop();
        delete data;
        // Answers kept on disk belong to this installation: nothing of them goes on sending,
        // and the next test opens its own database.
        AnswerOutbox::releaseKept();
        MDatabaseManager::releaseConnection();
    }
    ExamWindowEnvironment(const ExamWindowEnvironment &) = delete;
    ExamWindowEnvironment &operator=(const ExamWindowEnvironment &) = delete;

    ServiceEnvironment env;
    ContentActionsDouble facade;
    PracticeDataMag *data = nullptr;
    QWidget *parent = nullptr;
};

// The sample platform (built with the tests) serving a fresh installation as the sample pupil,
// for tests of the windows on the sample practice. Stopped when it goes, even after a failure.
class ExamSamplePlatform
{
public:
    ExamSamplePlatform()
    {
        MTimeouts::setCap(5000);
        g_sdcardPath.clear();
        g_dataRootPath.clear();
        const QString tool = QDir(QCoreApplication::applicationDirPath())
                                 .absoluteFilePath(QStringLiteral("../../tools/sample-platform/sample-platform"));
        m_process.start(tool, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--services"),
                               dir.filePath(QStringLiteral("services.ini"))});
        if (!m_process.waitForStarted())
            return;
        started = QTest::qWaitFor([this] { return dir.readFile(QStringLiteral("services.ini")).contains("encyclopedia="); }, 10000);
        qputenv("TARVEL_SERVICES", dir.filePath(QStringLiteral("services.ini")).toUtf8());
        MServiceConfig::reload();
        g_tarvelUid = QStringLiteral("7");
        g_tarvelOpenid = QStringLiteral("open-7");
    }
    ~ExamSamplePlatform()
    {
        if (m_process.state() == QProcess::Running) {
            ::kill(pid_t(m_process.processId()), SIGTERM);
            m_process.waitForFinished(10000);
        }
        g_tarvelUid = QString();
        g_tarvelOpenid = QString();
        qunsetenv("TARVEL_SERVICES");
        MServiceConfig::reload();
        g_sdcardPath.clear();
        g_dataRootPath.clear();
    }
    ExamSamplePlatform(const ExamSamplePlatform &) = delete;
    ExamSamplePlatform &operator=(const ExamSamplePlatform &) = delete;

    bool isRunning() const { return started && m_process.state() == QProcess::Running; }

    TestWorkDir dir;   // first: the working directory the rest lives in
    bool started = false;

private:
    QProcess m_process;
};
