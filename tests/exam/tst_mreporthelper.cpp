// The learning report's data against a hostile loopback service: the exact addresses of both
// requests (values that could leave their path segment included), the flattening of the
// statistics, which replies count as success, and the newest request winning on one object.

#include "mreporthelper.h"
#include "serviceenvironment.h"

#include <QPointer>
#include <QTimer>
#include <QtTest>

// Each test scripts the replies of a local LoopbackService, calls MReportHelper's blocking
// getters, then checks the returned flag, the filled list and, for addresses, the service's
// request log. Qt Test runs init and cleanup around every test function and every data row, so
// routes and logged requests do not carry over between cases. Routes have to be set before the
// helper is called. The last three tests rely on the getters running an event loop while they
// wait: timers fire inside the pending call to start a second request, abort it or delete the
// helper.
Q_DECLARE_METATYPE(LoopbackService::Reply)

class TestMReportHelper : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void statisticsAddress_data();
    void statisticsAddress();
    void categoryAddressAndRecords();
    void flattensOneLevelOfChildren();
    void successRule_data();
    void successRule();
    void newestRequestWins();
    void abortEndsTheWait();
    void deletedWhileWaiting();

private:
    // Owned here and replaced for each run; it is a pointer so that cleanup can destroy it at a
    // chosen moment, before the configuration is reloaded.
    ServiceEnvironment *m_env = nullptr;
};

void TestMReportHelper::init()
{
    m_env = new ServiceEnvironment(QStringLiteral("u 7"), QStringLiteral("o"));
    QVERIFY(m_env->started);
}

void TestMReportHelper::cleanup()
{
    // Helpers created with this object as parent would otherwise live until the whole test object
    // dies. They go first, while the service they talked to still exists, and this also covers a
    // test that returned early on a failed check.
    qDeleteAll(findChildren<MReportHelper *>());
    delete m_env;
    m_env = nullptr;
    MServiceConfig::reload();
}

void TestMReportHelper::statisticsAddress_data()
{
    QTest::addColumn<QString>("gradeId");
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "33" << "u 7" << "/exam/plan/categorystatistics/33/zh/u 7/2.json";
    // An empty id leaves two adjacent slashes in the path rather than dropping the segment or
    // refusing the request.
    QTest::newRow("empty grade still sent") << "" << "u 7" << "/exam/plan/categorystatistics//zh/u 7/2.json";
    QTest::newRow("nobody signed in") << "33" << "0" << "/exam/plan/categorystatistics/33/zh/0/2.json";
    // A grade id holding "/", "?" and "#" stays one segment: the query keeps only page and limit.
    QTest::newRow("separators encoded") << "1/2?page=9#x" << "u 7"
                                        << "/exam/plan/categorystatistics/1/2?page=9#x/zh/u 7/2.json";
    QTest::newRow("chinese") << "三年级" << "u 7" << "/exam/plan/categorystatistics/三年级/zh/u 7/2.json";
}

void TestMReportHelper::statisticsAddress()
{
    QFETCH(QString, gradeId);
    QFETCH(QString, uid);
    QFETCH(QString, path);
    // The user segment of the address comes from this global, so it must be set before the call;
    // it overrides whatever init set up for the row.
    g_tarvelUid = uid;
    m_env->service.route("GET", QStringLiteral("/exam/plan/.*"),
                         LoopbackService::Reply::json(R"({"statusText":"OK","data":[]})"));
    MReportHelper helper;
    QList<ReportStatObj> list;
    QVERIFY(helper.getReportResult(gradeId, list));
    const QList<LoopbackService::Request> log = m_env->service.requests();
    QCOMPARE(log.size(), 1);
    // The expected paths hold plain spaces, "?" and Chinese text, so the comparison is on the
    // decoded path. Had the "?" of "1/2?page=9#x" been sent raw, the path would have ended at
    // "1/2".
    QCOMPARE(log.first().path, path);
    // The count matters because queryItemValue returns only the first match and would not reveal
    // an extra item.
    QCOMPARE(log.first().query.queryItems().size(), 2);
    QCOMPARE(log.first().query.queryItemValue(QStringLiteral("page")), QStringLiteral("1"));
    QCOMPARE(log.first().query.queryItemValue(QStringLiteral("limit")), QStringLiteral("60"));
}

void TestMReportHelper::categoryAddressAndRecords()
{
    m_env->service.route("GET", QStringLiteral("/exam/examcategory/.*"),
                         LoopbackService::Reply::json(R"({"statusText":"OK","data":[
                             {"id":42,"cat_name":"数学","icon":"a.png"},{"id":"43","cat_name":"English"},{}]})"));
    MReportHelper helper;
    // The language becomes the file name at the end of this address, here "en.json". The
    // statistics tests leave it untouched and get "zh".
    helper.m_language = QStringLiteral("en");
    QList<ReportTypeObj> list;
    list.append({QStringLiteral("kept"), QString(), QString()});
    QVERIFY(helper.getTypeList(QStringLiteral("3545?x=1"), list));
    QCOMPARE(m_env->service.requests().size(), 1);
    QCOMPARE(m_env->service.requests().first().path, QStringLiteral("/exam/examcategory/3545?x=1/en.json"));
    QVERIFY(m_env->service.requests().first().query.isEmpty());
    QCOMPARE(list.size(), 4);   // appended to what the list held
    // The reply carries 42 as a JSON number and "43" as a string; a numeric id has to arrive as
    // plain text.
    QCOMPARE(list.at(1).id, QStringLiteral("42"));
    QCOMPARE(list.at(1).name, QStringLiteral("数学"));
    QCOMPARE(list.at(1).icon, QStringLiteral("a.png"));
    QCOMPARE(list.at(2).icon, QString());
    // The empty object {} still yields a record, with its fields empty, so one incomplete entry
    // neither fails the call nor shifts the others.
    QCOMPARE(list.at(3).id, QString());
}

void TestMReportHelper::flattensOneLevelOfChildren()
{
    m_env->service.route("GET", QStringLiteral("/exam/plan/.*"), LoopbackService::Reply::json(R"({"statusText":"OK","data":[
        {"id":1,"name":"P1","isparent":true,"tstatis":0,"children":[
            {"id":11,"name":"C1","isparent":false,"tstatis":0.85,
             "children":[{"id":111,"name":"grandchild","isparent":false,"tstatis":1}]},
            {"id":12,"name":"C2","isparent":false,"tstatis":"0.5"},
            {"id":13,"name":"C3","isparent":false,"tstatis":1}]},
        {"id":2,"name":"P2","isparent":true,"tstatis":0,"children":[]}]})"));
    MReportHelper helper;
    QList<ReportStatObj> list;
    QVERIFY(helper.getReportResult(QStringLiteral("5"), list));
    QStringList names;
    for (const ReportStatObj &r : list)
        names << r.name;
    // Each parent is followed directly by its own children, in reply order. The grandchild under
    // C1 is left out, and P2 with an empty children array adds just itself.
    QCOMPARE(names, QStringList({"P1", "C1", "C2", "C3", "P2"}));
    // JSON booleans are stored as the words "true" and "false".
    QCOMPARE(list.at(0).isparent, QStringLiteral("true"));
    QCOMPARE(list.at(1).isparent, QStringLiteral("false"));
    // A number and a quoted number end up in the same textual form: 0.85 here, and "0.5" for the
    // next record.
    QCOMPARE(list.at(1).tstatis, QStringLiteral("0.85"));
    QCOMPARE(list.at(2).tstatis, QStringLiteral("0.5"));
    QCOMPARE(list.at(1).id, QStringLiteral("11"));
}

void TestMReportHelper::successRule_data()
{
    // A custom type can be a data column only because it is declared as a metatype above.
    QTest::addColumn<LoopbackService::Reply>("reply");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("records");
    using R = LoopbackService::Reply;
    const QByteArray one = R"({"statusText":"OK","data":[{"id":1,"name":"a","isparent":false,"tstatis":1}]})";
    QTest::newRow("OK with points") << R::json(one) << true << 1;
    QTest::newRow("OK without points") << R::json(R"({"statusText":"OK","data":[]})") << true << 0;
    QTest::newRow("OK without data") << R::json(R"({"statusText":"OK"})") << true << 0;
    // The status word is matched case-sensitively. This row and the next carry a record on
    // purpose, to show that a refused reply leaves the list empty.
    QTest::newRow("lower case ok") << R::json(R"({"statusText":"ok","data":[{"id":1}]})") << false << 0;
    QTest::newRow("error") << R::json(R"({"statusText":"error","data":[{"id":1}]})") << false << 0;
    QTest::newRow("not json") << R::text("alert(1)") << false << 0;
    // The top level must be an object; an array is refused even though its element says OK.
    QTest::newRow("a list") << R::json(R"([{"statusText":"OK"}])") << false << 0;
    R cut = R::json(one);
    cut.cutAfter = 20;
    QTest::newRow("cut half way") << cut << false << 0;
    // The HTTP status does not decide the result: with code 500 the body's "OK" still counts and
    // its record is delivered.
    R server = R::json(one, 500);
    QTest::newRow("server error with an OK body") << server << true << 1;
}

void TestMReportHelper::successRule()
{
    QFETCH(LoopbackService::Reply, reply);
    QFETCH(bool, result);
    QFETCH(int, records);
    // The pattern covers both the statistics and the category addresses, so one reply drives both
    // getters and they must agree on result and record count.
    m_env->service.route("GET", QStringLiteral("/exam/.*"), reply);
    MReportHelper helper;
    QList<ReportStatObj> stats;
    QCOMPARE(helper.getReportResult(QStringLiteral("5"), stats), result);
    QCOMPARE(stats.size(), records);
    QList<ReportTypeObj> types;
    QCOMPARE(helper.getTypeList(QStringLiteral("5"), types), result);
    QCOMPARE(types.size(), records);
}

void TestMReportHelper::newestRequestWins()
{
    LoopbackService::Reply hang;
    hang.hang = true;
    m_env->service.route("GET", QStringLiteral("/exam/examcategory/slow/.*"), hang);
    m_env->service.route("GET", QStringLiteral("/exam/examcategory/fast/.*"),
                         LoopbackService::Reply::json(R"({"statusText":"OK","data":[{"id":"1","cat_name":"x"}]})"));
    auto *helper = new MReportHelper(this);
    bool secondResult = false;
    QList<ReportTypeObj> second;
    // Fires while the "slow" call below is still waiting, so the second call runs nested inside
    // the first. It finishes with its own data, and only then can the outer call return, with
    // false.
    QTimer::singleShot(30, helper, [&] { secondResult = helper->getTypeList(QStringLiteral("fast"), second); });
    QList<ReportTypeObj> first;
    QVERIFY(!helper->getTypeList(QStringLiteral("slow"), first));
    QVERIFY(first.isEmpty());
    QVERIFY(secondResult);
    QCOMPARE(second.size(), 1);
    // Checked after both calls have unwound: the overtaken request must not leave the helper
    // marked as busy.
    QVERIFY(!helper->isWaiting());
    // The object still serves the next request.
    QList<ReportTypeObj> third;
    QVERIFY(helper->getTypeList(QStringLiteral("fast"), third));
}

void TestMReportHelper::abortEndsTheWait()
{
    LoopbackService::Reply hang;
    hang.hang = true;
    m_env->service.route("GET", QStringLiteral("/exam/.*"), hang);
    MReportHelper helper;
    // The route never answers, so this abort is what the test counts on to end the wait; the
    // getter then reports failure.
    QTimer::singleShot(30, &helper, [&] { helper.abort(); });
    QList<ReportStatObj> list;
    QVERIFY(!helper.getReportResult(QStringLiteral("1"), list));
    QVERIFY(!helper.isWaiting());
}

void TestMReportHelper::deletedWhileWaiting()
{
    LoopbackService::Reply hang;
    hang.hang = true;
    m_env->service.route("GET", QStringLiteral("/exam/.*"), hang);
    // The helper is on the heap because it is destroyed in the middle of its own call, and
    // QPointer turns null when that happens. The parent lets cleanup remove it if the timer never
    // got to run.
    QPointer<MReportHelper> helper = new MReportHelper(this);
    // The timer's context is the test object, not the helper, since the helper is what the
    // callback destroys.
    QTimer::singleShot(30, this, [&] { delete helper.data(); });
    QList<ReportStatObj> list;
    // Control comes back into a member function whose object is gone, so after its wait the getter
    // must notice this and return false without touching members or the list.
    QVERIFY(!helper->getReportResult(QStringLiteral("1"), list));
    QVERIFY(helper.isNull());
    QVERIFY(list.isEmpty());
}

QTEST_MAIN(TestMReportHelper)
#include "tst_mreporthelper.moc"
