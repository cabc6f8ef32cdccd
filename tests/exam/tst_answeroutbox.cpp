// Answers on their way to the exam service: one that fails is kept and goes again with the next
// answer or after a growing wait, a few times; an answer the service took never goes again; no
// answer is on its way twice at once; at the end the answers still unsent are counted. Kept
// answers live on disk: they outlast their exam and the program, go for their own pupil only,
// and the outbox of the kept answers sends them when the service answers again.

#include "answeroutbox.h"
#include "hostilereplies.h"
#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mtimeouts.h"
#include "serviceenvironment.h"
#include "testworkdir.h"

#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {
// A service that answers with the outcomes given, in order ('+' takes, '-' fails; past the end
// it takes), and records the numbers it was sent.
struct ScriptedService {
    QString outcomes;
    QStringList sent;
    std::function<void()> during;   // runs inside the wait of the first send
    bool operator()(const AnswerOutbox::Answer &a)
    {
        sent << a.number;
        if (during) {
            const auto run = std::move(during);
            during = nullptr;
            run();
        }
        const int i = sent.size() - 1;
        return i >= outcomes.size() || outcomes.at(i) == QLatin1Char('+');
    }
};

AnswerOutbox::Answer answer(int n)
{
    return {QStringLiteral("A"), QString::number(n), QStringLiteral("K1"), QString()};
}

// The program ends and starts again: nothing of the last run is left in memory but the files.
void restart()
{
    AnswerOutbox::releaseKept();
    QVERIFY(MDatabaseManager::releaseConnection());
}
} // namespace

class TestAnswerOutbox : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keptAnswersGoWithTheNext_data();
    void keptAnswersGoWithTheNext();
    void retriesAFewTimesWithGrowingWaits();
    void anAnswerGivenDuringASendGoesAfterIt();
    void finishTriesOnceMoreAndCounts_data();
    void finishTriesOnceMoreAndCounts();
    void goneDuringASend();
    void keptAnswersOutlastTheirExam_data();
    void keptAnswersOutlastTheirExam();
    void onlyTheSignedInPupilsAnswersGo();
    void keptAnswersGoWhenTheServiceAnswersAgain_data();
    void keptAnswersGoWhenTheServiceAnswersAgain();

private:
    int m_savedCap = MTimeouts::cap();
    std::unique_ptr<TestWorkDir> m_dir;
};

void TestAnswerOutbox::init()
{
    m_dir = std::make_unique<TestWorkDir>();
    QVERIFY(m_dir->isValid());
    g_tarvelUid = QStringLiteral("7");
}

void TestAnswerOutbox::cleanup()
{
    MTimeouts::setCap(m_savedCap);
    AnswerOutbox::releaseKept();
    MDatabaseManager::releaseConnection();
    g_tarvelUid = QString();
    m_dir.reset();
}

void TestAnswerOutbox::keptAnswersGoWithTheNext_data()
{
    QTest::addColumn<QString>("outcomes");
    QTest::addColumn<int>("answers");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<int>("unsent");
    QTest::newRow("all taken") << "++" << 2 << QStringList{"1", "2"} << 0;
    QTest::newRow("a failed one goes first with the next") << "-++" << 2 << QStringList{"1", "1", "2"} << 0;
    QTest::newRow("a failure ends the round") << "--" << 2 << QStringList{"1", "1"} << 2;
    QTest::newRow("taken ones never go again") << "+-+" << 2 << QStringList{"1", "2"} << 1;
    QTest::newRow("two kept, both go with the third") << "+--+++" << 4
                                                      << QStringList{"1", "2", "2", "2", "3", "4"} << 0;
}

void TestAnswerOutbox::keptAnswersGoWithTheNext()
{
    QFETCH(QString, outcomes);
    QFETCH(int, answers);
    QFETCH(QStringList, sent);
    QFETCH(int, unsent);
    ScriptedService service{outcomes, {}, nullptr};
    AnswerOutbox outbox([&service](const AnswerOutbox::Answer &a) { return service(a); });
    for (int n = 1; n <= answers; ++n)
        outbox.send(answer(n));
    QCOMPARE(service.sent, sent);
    QCOMPARE(outbox.unsent(), unsent);
}

void TestAnswerOutbox::retriesAFewTimesWithGrowingWaits()
{
    MTimeouts::setCap(0);
    QVERIFY(AnswerOutbox::retryWait(0) >= 1000);
    QVERIFY(AnswerOutbox::retryWait(1) > AnswerOutbox::retryWait(0));
    QVERIFY(AnswerOutbox::retryWait(2) > AnswerOutbox::retryWait(1));

    MTimeouts::setCap(5);
    ScriptedService service{QStringLiteral("------+"), {}, nullptr};
    AnswerOutbox outbox([&service](const AnswerOutbox::Answer &a) { return service(a); });
    outbox.send(answer(1));
    QTRY_COMPARE(service.sent.size(), 1 + AnswerOutbox::kRetries);
    auto *timer = outbox.findChild<QTimer *>();
    QVERIFY(timer);
    QTRY_VERIFY(!timer->isActive());
    QCOMPARE(service.sent.size(), 1 + AnswerOutbox::kRetries);   // then it waits for the next answer
    QCOMPARE(outbox.unsent(), 1);
    // The next answer takes the kept one along, and the retries start afresh after a failure.
    service.outcomes = QStringLiteral("----+-");   // then 1 is taken, 2 fails once
    outbox.send(answer(2));
    QCOMPARE(service.sent.mid(4), (QStringList{"1", "2"}));
    QCOMPARE(outbox.unsent(), 1);
    QVERIFY(timer->isActive());
    QTRY_COMPARE(outbox.unsent(), 0);
    QCOMPARE(service.sent.mid(4), (QStringList{"1", "2", "2"}));
}

// A second answer given while the first waits for the service (the pupil moves on during the
// wait) is not sent beside it, but right after it, once.
void TestAnswerOutbox::anAnswerGivenDuringASendGoesAfterIt()
{
    ScriptedService service{QStringLiteral("++"), {}, nullptr};
    AnswerOutbox outbox([&service](const AnswerOutbox::Answer &a) { return service(a); });
    bool inner = true;
    service.during = [&] {
        QVERIFY(outbox.isSending());
        inner = outbox.send(answer(2));
        QCOMPARE(service.sent, QStringList{"1"});
    };
    QVERIFY(outbox.send(answer(1)));
    QVERIFY(!inner);
    QCOMPARE(service.sent, (QStringList{"1", "2"}));
    QCOMPARE(outbox.unsent(), 0);
}

void TestAnswerOutbox::finishTriesOnceMoreAndCounts_data()
{
    QTest::addColumn<QString>("outcomes");
    QTest::addColumn<int>("unsent");
    QTest::addColumn<int>("sends");
    QTest::newRow("service back") << "--++" << 0 << 4;
    QTest::newRow("still away") << "----" << 2 << 3;
    QTest::newRow("nothing kept") << "++" << 0 << 2;
}

void TestAnswerOutbox::finishTriesOnceMoreAndCounts()
{
    QFETCH(QString, outcomes);
    QFETCH(int, unsent);
    QFETCH(int, sends);
    MTimeouts::setCap(0);   // no retry on its own within the test
    ScriptedService service{outcomes, {}, nullptr};
    AnswerOutbox outbox([&service](const AnswerOutbox::Answer &a) { return service(a); });
    outbox.send(answer(1));
    outbox.send(answer(2));
    QCOMPARE(outbox.finish(), unsent);
    QCOMPARE(service.sent.size(), sends);
    QVERIFY(!outbox.findChild<QTimer *>()->isActive());
}

// The owner goes while an answer is on its way: nothing of the outbox is touched after.
void TestAnswerOutbox::goneDuringASend()
{
    auto *owner = new QObject;
    ScriptedService service{QStringLiteral("-"), {}, nullptr};
    auto *outbox = new AnswerOutbox([&service](const AnswerOutbox::Answer &a) { return service(a); }, owner);
    service.during = [&] { delete owner; };
    QVERIFY(!outbox->send(answer(1)));
    QCOMPARE(service.sent, QStringList{"1"});
}

void TestAnswerOutbox::keptAnswersOutlastTheirExam_data()
{
    QTest::addColumn<QString>("outcomes");      // of the first exam's sends
    QTest::addColumn<bool>("closeDuringSecond"); // the exam closes while the second round waits
    QTest::addColumn<QStringList>("resent");     // what goes after the restart
    QTest::newRow("none taken") << "---" << false << QStringList{"1", "2"};
    QTest::newRow("first taken, second not") << "+--" << false << QStringList{"2"};
    QTest::newRow("taken as its exam closed") << "-+" << true << QStringList{"2"};
}

// An exam ends (or closes) with answers unsent, the program starts again, and a new outbox
// sends what the first could not, in order, and nothing the service took.
void TestAnswerOutbox::keptAnswersOutlastTheirExam()
{
    QFETCH(QString, outcomes);
    QFETCH(bool, closeDuringSecond);
    QFETCH(QStringList, resent);
    MTimeouts::setCap(0);   // no retry on its own within the test
    auto *owner = new QObject;
    ScriptedService first{outcomes, {}, nullptr};
    QPointer<AnswerOutbox> outbox = new AnswerOutbox([&first](const AnswerOutbox::Answer &a) { return first(a); }, owner);
    outbox->send(answer(1));
    if (closeDuringSecond) {
        first.during = [&] { delete owner; };
        outbox->send(answer(2));   // sends 1 (taken while the exam closes); 2 never goes
        QVERIFY(!outbox);
    } else {
        outbox->send(answer(2));
        outbox->finish();
        delete owner;
    }
    restart();

    ScriptedService second{QString(), {}, nullptr};
    AnswerOutbox next([&second](const AnswerOutbox::Answer &a) { return second(a); });
    QCOMPARE(next.unsent(), resent.size());
    QCOMPARE(next.finish(), 0);
    QCOMPARE(second.sent, resent);
    AnswerOutbox later([&second](const AnswerOutbox::Answer &a) { return second(a); });
    QCOMPARE(later.finish(), 0);
    QCOMPARE(second.sent, resent);   // nothing twice
}

// Pupil 7's answers wait while pupil 8 is signed in: 8's go alone, 7's go when 7 is back.
void TestAnswerOutbox::onlyTheSignedInPupilsAnswersGo()
{
    MTimeouts::setCap(0);
    ScriptedService away{QStringLiteral("----"), {}, nullptr};
    {
        AnswerOutbox seven([&away](const AnswerOutbox::Answer &a) { return away(a); });
        seven.send(answer(1));
        seven.send(answer(2));
        QCOMPARE(seven.finish(), 2);
    }
    restart();
    g_tarvelUid = QStringLiteral("8");
    QStringList sent;
    auto service = [&sent](const AnswerOutbox::Answer &a) {
        sent << a.pupil + "/" + a.number;
        return true;
    };
    AnswerOutbox eight(service);
    QVERIFY(eight.send(answer(3)));
    QCOMPARE(eight.finish(), 0);
    QCOMPARE(sent, QStringList{"8/3"});
    // A sign-out during an exam keeps its answers with the pupil who started it.
    AnswerOutbox started(service);
    started.setPupil(QStringLiteral("7"));
    QVERIFY(!started.send(answer(4)));
    QCOMPARE(started.unsent(), 3);
    QCOMPARE(sent, QStringList{"8/3"});

    g_tarvelUid = QStringLiteral("7");
    AnswerOutbox back(service);
    QCOMPARE(back.finish(), 0);
    QCOMPARE(sent, (QStringList{"8/3", "7/1", "7/2", "7/4"}));
}

void TestAnswerOutbox::keptAnswersGoWhenTheServiceAnswersAgain_data()
{
    QTest::addColumn<LoopbackService::Reply>("failure");
    for (const auto &row : HostileReplies::replies(R"({"status":200,"statusText":"OK","data":{}})",
                                                   R"({"status":500,"statusText":"ERROR"})"))
        QTest::newRow(qPrintable(row.first)) << row.second;
}

// The outbox of the kept answers against the exam service: while the service fails, the
// answers stay; after a restart the start of the program sends them, each once, as the
// service reads them.
void TestAnswerOutbox::keptAnswersGoWhenTheServiceAnswersAgain()
{
    QFETCH(LoopbackService::Reply, failure);
    ServiceEnvironment env(QStringLiteral("7"), QStringLiteral("op7"));
    QVERIFY(env.started);
    MTimeouts::setCap(300);   // the answers' time-out and the waits between rounds
    {
        AnswerOutbox exam([](const AnswerOutbox::Answer &) { return false; });
        exam.send({QStringLiteral("北京;上海 & 5%"), QStringLiteral("1"), QStringLiteral("K1"), QString()});
        exam.send({QStringLiteral("C"), QStringLiteral("2"), QStringLiteral("K1"), QString()});
        QCOMPARE(exam.finish(), 2);
    }
    env.service.route("POST", "/exam/answer/.*", failure);
    AnswerOutbox::sendKeptLater(0);
    QTRY_VERIFY(env.service.requestsTo("/exam/answer/.*").size() >= 2);   // a later round too
    QCOMPARE(AnswerOutbox::kept()->unsent(), 2);
    for (const LoopbackService::Request &r : env.service.requestsTo("/exam/answer/.*"))
        QCOMPARE(r.path, QString("/exam/answer/1/K1.json"));   // the first failure ends each round

    restart();
    env.service.clearRequests();
    auto taken = std::make_shared<std::atomic<int>>(0);
    env.service.route("POST", "/exam/answer/.*", [taken](const LoopbackService::Request &) {
        ++*taken;
        return LoopbackService::Reply::json(R"({"status":200,"statusText":"OK","data":{}})");
    });
    AnswerOutbox::sendKeptAfterStart();
    QTRY_COMPARE(AnswerOutbox::kept()->unsent(), 0);
    const QList<LoopbackService::Request> sent = env.service.requestsTo("/exam/answer/.*");
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(0).path, QString("/exam/answer/1/K1.json"));
    QCOMPARE(sent.at(0).param("useranswer"), QStringLiteral("北京;上海 & 5%"));
    QCOMPARE(sent.at(1).path, QString("/exam/answer/2/K1.json"));
    QCOMPARE(sent.at(1).body, QByteArray("useranswer=C"));
    QVERIFY(!AnswerOutbox::kept()->findChild<QTimer *>()->isActive());
    QCOMPARE(taken->load(), 2);
}

QTEST_MAIN(TestAnswerOutbox)
#include "tst_answeroutbox.moc"
