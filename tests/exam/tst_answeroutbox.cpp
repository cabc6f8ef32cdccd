// Answers on their way to the exam service: one that fails is kept and goes again with the next
// answer or after a growing wait, a few times; an answer the service took never goes again; no
// answer is on its way twice at once; at the end the answers still unsent are counted.

#include "answeroutbox.h"
#include "mtimeouts.h"

#include <QTimer>
#include <QtTest>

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
    return {QStringLiteral("A"), QString::number(n), QStringLiteral("K1")};
}
} // namespace

class TestAnswerOutbox : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { MTimeouts::setCap(m_savedCap); }
    void keptAnswersGoWithTheNext_data();
    void keptAnswersGoWithTheNext();
    void retriesAFewTimesWithGrowingWaits();
    void anAnswerGivenDuringASendGoesAfterIt();
    void finishTriesOnceMoreAndCounts_data();
    void finishTriesOnceMoreAndCounts();
    void goneDuringASend();

private:
    int m_savedCap = MTimeouts::cap();
};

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

QTEST_MAIN(TestAnswerOutbox)
#include "tst_answeroutbox.moc"
