// The practice data service against the sample platform, as a pupil goes through it: a paid
// package is bought with the pupil's coins, its plan opens, every question kind loads and is
// answered, wrong questions are re-examined, and the plan comments are read and written.

#include "mglobal.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "practicedatamag.h"
#include "testworkdir.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include <csignal>

// Drives one PracticeDataMag against a sample platform running as a separate process. The slots
// run in declared order and share state: buyAndPractise stores the paid plan's key in m_key, and
// questionKinds needs it to load questions. The service's app id also carries over from slot to
// slot, so each slot that depends on it sets it first.
class TestPracticeSample : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void buyAndPractise();
    void questionKinds_data();
    void questionKinds();
    void wrongQuestionsAndComments();

private:
    TestWorkDir *m_dir = nullptr;
    QProcess m_platform;
    PracticeDataMag *m_service = nullptr;
    QString m_examBase;
    QString m_key;
};

void TestPracticeSample::initTestCase()
{
    // The path is relative to the test binary, not to the current directory. A skip here skips the
    // test functions as well, while cleanupTestCase still runs with null pointers and an unstarted
    // process.
    const QString tool = QDir(QCoreApplication::applicationDirPath())
                             .absoluteFilePath("../../tools/sample-platform/sample-platform");
    if (!QFileInfo(tool).isExecutable())
        QSKIP("sample platform not built");
    MTimeouts::setCap(5000);
    m_dir = new TestWorkDir;
    g_sdcardPath.clear();
    g_dataRootPath.clear();
    m_platform.start(tool, {"--port", "0", "--services", m_dir->filePath("services.ini")});
    QVERIFY(m_platform.waitForStarted());
    // A started process may not have written its addresses yet. Waiting for the entry, not just
    // for the file, keeps reload() from reading too early.
    QTRY_VERIFY_WITH_TIMEOUT(m_dir->readFile("services.ini").contains("encyclopedia="), 10000);
    // The variable has to be set before reload(), and the base URL read after it. The loopback
    // check then stops the run if the addresses did not come from this platform.
    qputenv("TARVEL_SERVICES", m_dir->filePath("services.ini").toUtf8());
    MServiceConfig::reload();
    m_examBase = MServiceConfig::baseUrl(MServiceConfig::Exam);
    QVERIFY(m_examBase.startsWith("http://127.0.0.1:"));
    g_tarvelUid = "7";
    g_tarvelOpenid = "open-7";
    m_service = new PracticeDataMag(616, this);
}

void TestPracticeSample::cleanupTestCase()
{
    // The service goes first, while the platform it talks to is still running.
    delete m_service;
    if (m_platform.state() == QProcess::Running) {
        ::kill(pid_t(m_platform.processId()), SIGTERM);
        m_platform.waitForFinished(10000);
    }
    g_tarvelUid = QString();
    g_tarvelOpenid = QString();
    delete m_dir;
    MServiceConfig::reload();
}

void TestPracticeSample::buyAndPractise()
{
    m_service->setAppId(7103);
    PlanList plans;
    QVERIFY(m_service->getPlanList(m_examBase + "/plan/planlist/7103.json", plans));
    QCOMPARE(plans.size(), 5);
    QVERIFY(!m_service->isSubscribed());
    PlanObj plan = plans.first();
    // The call succeeds even for an unpaid plan. The refusal stands in the key text, so the return
    // value alone does not tell whether the plan is open.
    QVERIFY(m_service->getPlanKey(plan));
    QVERIFY(plan.exam_key.contains("redirect:subscribe"));

    PriceObj price;
    QVERIFY(m_service->getPrice(MServiceConfig::url(MServiceConfig::Market, "api/category/subscribing/616/zh/7103.json"), price));
    QCOMPARE(price.subscribe_price, QString("20"));
    // Only the difference is checked, so the starting balance may be anything that covers the
    // price: 100 coins must become 80.
    BalanceObj before;
    QVERIFY(m_service->getBalance(before));
    QString message;
    QVERIFY(m_service->subscribeExam(price.id, message));
    BalanceObj after;
    QVERIFY(m_service->getBalance(after));
    QCOMPARE(after.money.toInt(), before.money.toInt() - 20);

    // The dear package stays out of reach and costs nothing.
    m_service->setAppId(7104);
    QVERIFY(m_service->getPrice(MServiceConfig::url(MServiceConfig::Market, "api/category/subscribing/616/zh/7104.json"), price));
    QVERIFY(!m_service->subscribeExam(price.id, message));
    QVERIFY(message.contains(QString::fromUtf8("金币不足")));
    // This overwrites the balance from before the purchase. It is compared with the one read after
    // buying 7103, so a failed purchase that took coins would show.
    QVERIFY(m_service->getBalance(before));
    QCOMPARE(before.money, after.money);

    // Emptied so that first() comes from the new answer. The list is loaded again before
    // isSubscribed() is asked, now that the package is paid for.
    plans.clear();
    QVERIFY(m_service->getPlanList(m_examBase + "/plan/planlist/7103.json", plans));
    QVERIFY(m_service->isSubscribed());
    plan = plans.first();
    QVERIFY(m_service->getPlanKey(plan));
    QVERIFY(!plan.exam_key.contains("redirect:subscribe"));
    QCOMPARE(plan.count, QString("8"));
    QVERIFY(!m_service->initQS(plan.cid, plan.exam_key));
    QVERIFY(!m_service->initHomeworkQS(plan.exam_key, "hw-1"));
    // Stored last: a failed check above leaves the function early, the key stays empty and the
    // question rows are skipped.
    m_key = plan.exam_key;
}

void TestPracticeSample::questionKinds_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("rightAnswer");
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("descriptionPart");
    QTest::newRow("single, full-width") << 1 << "0" << "C" << "12.5" << "<br><br>A. 53<br>B. 61<br>C. 63<br>D. 73";
    QTest::newRow("multiple, full-width") << 2 << "1" << "A;C" << "12.5" << "<br>D. 33";
    // A semicolon parts the two answers and || parts the alternatives of one answer. The reply
    // sent for this row, 40;四十, takes one alternative from each part.
    QTest::newRow("typed, alternatives") << 3 << "2" << QString::fromUtf8("40||四十;四十||40") << "2.5" << "<input";
    QTest::newRow("picture") << 4 << "0" << "B" << "12.5" << "<br><img src=http://";
    QTest::newRow("select, score 100") << 5 << "3" << QString::fromUtf8("七") << "100" << "<select>";
    QTest::newRow("no-break spaces") << 6 << "0" << "D" << "12.5" << QString::fromUtf8("7 × 8 = ?");
    QTest::newRow("six answers") << 7 << "1" << "A;B;E" << "12.5" << "<br>F. ";
    QTest::newRow("empty answer list") << 8 << "2" << "10||15||20||25" << "12.5" << "</p><br>";
}

void TestPracticeSample::questionKinds()
{
    QFETCH(int, number);
    QFETCH(QString, type);
    QFETCH(QString, rightAnswer);
    QFETCH(QString, score);
    QFETCH(QString, descriptionPart);
    if (m_key.isEmpty())
        QSKIP("no exam key");
    QuestionObj q;
    QVERIFY(m_service->getQuestion(QString::number(number), m_key, q));
    QCOMPARE(q.question_type, type);
    QCOMPARE(q.question_right_answer, rightAnswer);
    QCOMPARE(q.question_score, score);
    // Only a part of the description is compared; on failure the whole text is printed.
    QVERIFY2(q.question_description.contains(descriptionPart), qPrintable(q.question_description));
    // True means the answer was taken, not that it was right: question 1 expects C, is sent A, and
    // must still return true.
    QVERIFY(m_service->commitAnswer(number == 3 ? QString::fromUtf8("40;四十") : QString("A"),
                                    QString::number(number), m_key));
}

void TestPracticeSample::wrongQuestionsAndComments()
{
    QuestionList wrong;
    QVERIFY(m_service->getWrongQsLs("55", wrong));
    QCOMPARE(wrong.size(), 3);
    QCOMPARE(wrong.at(0).id, QString("w55-1"));
    // Wrong questions get plain letters, as exam questions do, and no picture part.
    QCOMPARE(wrong.at(0).question_right_answer, QString("C"));
    QVERIFY(!wrong.at(1).question_description.contains("<img src=http"));
    QVERIFY(wrong.at(2).question_description.contains("<br>F. "));
    QVERIFY(!m_service->changedWrongRecord(wrong.at(0).id));

    m_service->setAppId(7101);
    CommentList comments;
    QVERIFY(m_service->getAppsComment(comments, 1, "0", true));
    QCOMPARE(comments.size(), 10);
    // Kept as a marker. After posting, the call with this id and false must return the new comment
    // alone, not the ten of the first page.
    const QString newest = comments.first().id;
    // The &, = and % have a meaning in URL-encoded data, so the text comes back whole only if it
    // was escaped on the way.
    QVERIFY(m_service->commitComment(QString::fromUtf8("好玩&有趣=100%"), 90));
    comments.clear();
    QVERIFY(m_service->getAppsComment(comments, 1, newest, false));
    QCOMPARE(comments.size(), 1);
    QCOMPARE(comments.first().content, QString::fromUtf8("好玩&有趣=100%"));
}

QTEST_MAIN(TestPracticeSample)
#include "tst_practicesample.moc"
