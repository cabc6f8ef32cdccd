// The series data service against a hostile loopback service: the exact addresses and bodies
// it sends, what it reads from good, empty, cut and foreign replies, the abort rules while a
// request waits, stop() during a slow request, and the shared picture worker.

#include "appsdatamagager.h"
#include "downfile.h"
#include "loopbackservice.h"
#include "mglobal.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "testworkdir.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

// Lets QtTest keep a whole reply in a data column, as addColumn and QFETCH do below.
Q_DECLARE_METATYPE(LoopbackService::Reply)

namespace {
// The bracketed land_ids string splits into 3 and 4. The aid of 15 marks a series that costs
// something, which later changes how its subscription link is classified.
const QByteArray kDescription = R"({"status":200,"data":[{"id":"7","title":"儿歌串烧","aid":"15","land_ids":"[3][4]","img_arr":[[{"img_i":"http://h/p1.png"}]],"star":80}]})";
// Each usable entry is a list holding one object. The empty list and the bare object stand between
// two good entries to show that reading goes on after them. The aid occurs once as text and once
// as a number.
const QByteArray kItems = R"({"data":[[{"id":1,"title":"一","broadcast_url":"http://h/1.mp3","aid":"0"}],[],{"id":2,"title":"object, not a list"},[{"id":3,"title":"订阅","broadcast_url":"http://h/redirect:subscribe/3","aid":0}]]})";
const QByteArray kAccepted = R"({"status":200,"statusText":"OK","data":{"id":1001}})";
// The ids run downwards and the second comment has no zhName, so sorting or insisting on a name
// would show.
const QByteArray kComments = R"({"data":[{"id":5,"zhName":"小明","content":"很好"},{"id":4,"content":"不错"}]})";
}

class TestAppsDataMagager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void requestAddresses_data();
    void requestAddresses();
    void submitBodyIsEncodedAndLeadsWithAmpersand();
    void descriptionReply_data();
    void descriptionReply();
    void foreignDetailLinkIsRefused();
    void itemsReadListsAndClassifyBySeriesAid();
    void commentsInReplyOrder();
    void postCountsOnlyWhenAccepted_data();
    void postCountsOnlyWhenAccepted();
    void commentRequestAbortsAWaitingOne();
    void stopDuringASlowRequest();
    void stopWhenIdle();
    void serviceDeletedDuringTheWait();
    void picturesAreCachedAndAnnouncedToEveryService();
    void sharedWorkerDeletedByAnotherOwner();

private:
    AppsDataMagager *makeService(bool exam = false, const QString &link = QString());
    LoopbackService *m_loop = nullptr;
    TestWorkDir *m_dir = nullptr;
};

void TestAppsDataMagager::init()
{
    MTimeouts::setCap(3000);
    m_dir = new TestWorkDir;
    g_sdcardPath.clear();
    g_dataRootPath.clear();
    m_loop = new LoopbackService;
    QVERIFY(m_loop->start());
    // The service has to be started first, since the file directs the configuration to its
    // address, and reload() has to follow the writing to pick that address up.
    QVERIFY(m_loop->writeServicesFile(m_dir->filePath("services.ini")));
    MServiceConfig::reload();
    // The space, & and = are deliberate: the expected addresses must contain u%207 and
    // op%26en%3D1, which plain values would not prove.
    g_tarvelUid = "u 7";
    g_tarvelOpenid = "op&en=1";
}

void TestAppsDataMagager::cleanup()
{
    g_tarvelUid = QString();
    g_tarvelOpenid = QString();
    delete m_loop;
    m_loop = nullptr;
    delete m_dir;
    m_dir = nullptr;
    // Reloaded last, after the service and the directory with its services.ini have been deleted,
    // so the next test does not start from this configuration.
    MServiceConfig::reload();
}

// An empty link selects the series' detail address on the loopback service. The number 4057 comes
// back as module in the items query, and exam switches the comment addresses from
// /market/cloud/video to /exam/plan. The service is a child of the test object, so one that a test
// does not delete lives on past cleanup().
AppsDataMagager *TestAppsDataMagager::makeService(bool exam, const QString &link)
{
    auto *service = new AppsDataMagager(link.isEmpty() ? m_loop->baseUrl() + "/market/cloud/video/view/7.json" : link,
                                        4057, exam, this);
    service->setAppId("7");
    return service;
}

void TestAppsDataMagager::requestAddresses_data()
{
    QTest::addColumn<bool>("exam");
    QTest::addColumn<int>("kind");   // 0 items, 1 older comments, 2 newer comments, 3 post
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    // The second argument follows the first directly in the path: "3" and 中 give 3%E4%B8%AD.
    QTest::newRow("items") << false << 0 << "/market/cloud/video/index/7/3%E4%B8%AD/page:2/limit:15/lan:zh.json"
                           << "uid=u%207&module=4057&openid=op%26en%3D1";
    // Older comments use the parameter e and 10 in the path, newer ones the parameter s and 20;
    // the number before that is the caller's first value.
    QTest::newRow("older comments") << false << 1 << "/market/cloud/video/comment/7/3/10.json" << "e=0";
    QTest::newRow("newer comments") << false << 2 << "/market/cloud/video/comment/7/1/20.json" << "s=31";
    QTest::newRow("exam comments") << true << 1 << "/exam/plan/comment/7/3/10.json" << "e=0";
    QTest::newRow("post") << false << 3 << "/market/cloud/video/comment/7.json" << "";
    QTest::newRow("exam post") << true << 3 << "/exam/plan/comment/7.json" << "";
}

void TestAppsDataMagager::requestAddresses()
{
    QFETCH(bool, exam);
    QFETCH(int, kind);
    QFETCH(QString, path);
    QFETCH(QString, query);
    // One reply serves all four kinds: the status satisfies the post, and an empty data list is
    // still a successful answer for items and comments.
    m_loop->route("*", ".*", LoopbackService::Reply::json(R"({"status":200,"statusText":"OK","data":[]})"));
    AppsDataMagager *service = makeService(exam);
    QList<AppLinkObj> items;
    QList<CommentObj> comments;
    QString url;
    switch (kind) {
    case 0:
        QVERIFY(service->getAppsList("3", "中", "15", "2", items));
        url = service->itemsUrl("3", "中", "15", "2");
        break;
    case 1:
        QVERIFY(service->getAppsComment(comments, "3", "0", true));
        url = service->commentsUrl("3", "0", true);
        break;
    case 2:
        QVERIFY(service->getAppsComment(comments, "1", "31", false));
        url = service->commentsUrl("1", "31", false);
        break;
    default:
        QVERIFY(service->submitComment("x", "80"));
        url = service->submitUrl();
    }
    // Compares the address builder with the literal text first; the recorded request is then
    // compared with the same text, so builder and sender cannot drift apart.
    QCOMPARE(url, m_loop->baseUrl() + path + (query.isEmpty() ? QString() : "?" + query));
    const QList<LoopbackService::Request> seen = m_loop->requests();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().method, QByteArray(kind == 3 ? "POST" : "GET"));
    // The recorded path is already decoded, so the expected one is decoded too. The query below is
    // compared in its encoded form.
    QCOMPARE(seen.first().path, QUrl::fromPercentEncoding(path.toUtf8()));
    QCOMPARE(seen.first().query.toString(QUrl::FullyEncoded), query);
}

void TestAppsDataMagager::submitBodyIsEncodedAndLeadsWithAmpersand()
{
    // With a fixed time the whole body can be compared. The space becomes %20, not +, and the
    // text's own & and = become %26 and %3D, so they cannot be taken for separators.
    QCOMPARE(AppsDataMagager::submitBody("u 7", "a&b=c 好", "80", 1700000000),
             QByteArray("&uid=u%207&content=a%26b%3Dc%20%E5%A5%BD&star=80&dc=1700000000"));

    m_loop->route("POST", ".*", LoopbackService::Reply::json(kAccepted));
    AppsDataMagager *service = makeService();
    // Taken before the post, it is the lower bound for the time in seconds that the body carries
    // as dc.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    QVERIFY(service->submitComment("1+1=2 & 好听", "0"));
    // value(0) yields an empty request if none arrived, so the test fails on a comparison instead
    // of reading past the end.
    const LoopbackService::Request req = m_loop->requests().value(0);
    QVERIFY(req.body.startsWith("&uid=u%207&content="));
    QCOMPARE(req.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
    // Plus, equals and ampersand come back unchanged after decoding, which an unencoded body would
    // not achieve.
    QCOMPARE(req.param("content"), QString("1+1=2 & 好听"));
    QCOMPARE(req.param("star"), QString("0"));
    QVERIFY(req.param("dc").toLongLong() >= before);
}

void TestAppsDataMagager::descriptionReply_data()
{
    QTest::addColumn<LoopbackService::Reply>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("landIds");
    QTest::newRow("first of data") << LoopbackService::Reply::json(kDescription) << true << "儿歌串烧" << QStringList{"3", "4"};
    // Without a data member the reply's own top level is read as the description.
    QTest::newRow("top-level object") << LoopbackService::Reply::json(R"({"title":"顶层","land_ids":"[9]"})") << true
                                      << "顶层" << QStringList{"9"};
    // The call succeeds with nothing to read, so the old title becomes empty, and a missing
    // land_ids gives a list with one empty string, not an empty list.
    QTest::newRow("empty data list reads the top level") << LoopbackService::Reply::json(R"({"data":[]})") << true << ""
                                                         << QStringList{""};
    // Neither the HTTP code 500 nor the status inside the body matters here; a readable
    // description is enough.
    QTest::newRow("failure status is not examined") << LoopbackService::Reply::json(R"({"status":500,"data":[{"title":"t"}]})", 500)
                                                    << true << "t" << QStringList{""};
    // From here on the replies are unusable. The call returns false and the caller's object keeps
    // its "old" title and empty id list.
    QTest::newRow("not json") << LoopbackService::Reply::text("<html>oops</html>") << false << "old" << QStringList{};
    QTest::newRow("empty object") << LoopbackService::Reply::json("{}") << false << "old" << QStringList{};
    QTest::newRow("bare list") << LoopbackService::Reply::json("[1,2]") << false << "old" << QStringList{};
    LoopbackService::Reply cut = LoopbackService::Reply::json(kDescription);
    cut.cutAfter = 20;
    QTest::newRow("cut half way") << cut << false << "old" << QStringList{};
}

void TestAppsDataMagager::descriptionReply()
{
    QFETCH(LoopbackService::Reply, reply);
    QFETCH(bool, ok);
    QFETCH(QString, title);
    QFETCH(QStringList, landIds);
    // Routes are patterns, hence the escaped dot.
    m_loop->route("GET", "/market/cloud/video/view/7\\.json", reply);
    AppsDataMagager *service = makeService();
    AppsDesObj d;
    // The preset title shows whether a failed call left the object alone.
    d.title = "old";
    QCOMPARE(service->getAppsDescription(d), ok);
    QCOMPARE(d.title, title);
    QCOMPARE(d.landIds, landIds);
    // Applies to good and failed replies alike: the service must be free for the next request
    // afterwards.
    QVERIFY(!service->isBusy());
}

void TestAppsDataMagager::foreignDetailLinkIsRefused()
{
    // The local file exists and holds a well-formed description, so a false result comes from
    // refusing the link and not from missing or unreadable data.
    QFile secret(m_dir->filePath("secret.json"));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write(R"({"title":"local file"})");
    secret.close();
    AppsDataMagager *service = makeService(false, QUrl::fromLocalFile(secret.fileName()).toString());
    AppsDesObj d;
    QVERIFY(!service->getAppsDescription(d));
    QCOMPARE(d.title, QString());
}

void TestAppsDataMagager::itemsReadListsAndClassifyBySeriesAid()
{
    m_loop->route("GET", "/market/cloud/video/view/7\\.json", LoopbackService::Reply::json(kDescription));
    m_loop->route("GET", "/market/cloud/video/index/.*", LoopbackService::Reply::json(kItems));
    AppsDataMagager *service = makeService();
    QList<AppLinkObj> before;
    // The items are fetched once before the description and once after it, from the same reply.
    // Any difference in linkKind therefore comes from what the service remembered of the series in
    // between.
    QVERIFY(service->getAppsList("", "", "15", "1", before));
    QCOMPARE(before.size(), 2);
    QCOMPARE(before.at(1).linkKind, 2);   // no series aid known yet: the subscription is free
    AppsDesObj d;
    QVERIFY(service->getAppsDescription(d));
    QList<AppLinkObj> items;
    QVERIFY(service->getAppsList("", "", "15", "1", items));
    QCOMPARE(items.size(), 2);            // the empty list and the bare object are skipped
    QCOMPARE(items.at(0).title, QString("一"));
    // The ordinary address stays at kind 2 although the series now costs 15; only the subscription
    // link changes.
    QCOMPARE(items.at(0).linkKind, 2);
    QCOMPARE(items.at(1).linkKind, 1);    // the series costs 15: its subscription link is bought
}

void TestAppsDataMagager::commentsInReplyOrder()
{
    m_loop->route("GET", "/market/cloud/video/comment/.*", LoopbackService::Reply::json(kComments));
    AppsDataMagager *service = makeService();
    QList<CommentObj> comments;
    QVERIFY(service->getAppsComment(comments, "1", "0", true));
    QCOMPARE(comments.size(), 2);
    QCOMPARE(comments.at(0).id, QString("5"));
    QCOMPARE(comments.at(0).zhName, QString("小明"));
    QCOMPARE(comments.at(1).content, QString("不错"));
}

// Together the rows fix the rule for an accepted post: the HTTP code must be a success, the body
// must be JSON, and a status or statusText that is present must say 200 or OK. At least one of the
// two has to be there.
void TestAppsDataMagager::postCountsOnlyWhenAccepted_data()
{
    QTest::addColumn<LoopbackService::Reply>("reply");
    QTest::addColumn<bool>("taken");
    QTest::newRow("accepted") << LoopbackService::Reply::json(kAccepted) << true;
    QTest::newRow("status code only") << LoopbackService::Reply::json(R"({"status":200})") << true;
    QTest::newRow("201 created") << LoopbackService::Reply::json(R"({"statusText":"OK"})", 201) << true;
    QTest::newRow("empty body") << LoopbackService::Reply::json("") << false;
    QTest::newRow("500 error page") << LoopbackService::Reply::text("<html>Internal Server Error</html>", 500) << false;
    // The body alone would be accepted, so this row shows that the HTTP code is examined as well.
    QTest::newRow("403 with an accepted body") << LoopbackService::Reply::json(kAccepted, 403) << false;
    QTest::newRow("404 error page") << LoopbackService::Reply::text("Not Found", 404) << false;
    QTest::newRow("refusal inside a 200") << LoopbackService::Reply::json(R"({"status":403,"statusText":"forbidden"})") << false;
    QTest::newRow("status 200 but failed text") << LoopbackService::Reply::json(R"({"status":200,"statusText":"FAIL"})") << false;
    // Valid JSON behind a successful code, but with neither status nor statusText it does not
    // count as accepted.
    QTest::newRow("reply that says nothing") << LoopbackService::Reply::json(R"({"data":[]})") << false;
    QTest::newRow("not json") << LoopbackService::Reply::text("OK") << false;
    LoopbackService::Reply cut = LoopbackService::Reply::json(kAccepted);
    cut.cutAfter = 12;
    QTest::newRow("cut half way") << cut << false;
}

void TestAppsDataMagager::postCountsOnlyWhenAccepted()
{
    QFETCH(LoopbackService::Reply, reply);
    QFETCH(bool, taken);
    m_loop->route("POST", ".*", reply);
    AppsDataMagager *service = makeService();
    QCOMPARE(service->submitComment("好", "50"), taken);
    // Also holds for refused and cut replies: a comment is sent once and not repeated.
    QCOMPARE(m_loop->requests().size(), 1);
    QVERIFY(!service->isBusy());
}

void TestAppsDataMagager::commentRequestAbortsAWaitingOne()
{
    LoopbackService::Reply hang;
    hang.hang = true;
    m_loop->route("GET", "/market/cloud/video/view/7\\.json", hang);
    m_loop->route("GET", "/market/cloud/video/comment/.*", LoopbackService::Reply::json(kComments));
    AppsDataMagager *service = makeService();
    bool commentsOk = false;
    QList<CommentObj> comments;
    // The timer fires inside the event loop in which getAppsDescription() waits. The comment
    // request runs to its end in there, so commentsOk is already set when the outer call returns
    // false.
    QTimer::singleShot(0, this, [&] { commentsOk = service->getAppsComment(comments, "1", "0", true); });
    AppsDesObj d;
    QVERIFY(!service->getAppsDescription(d));   // aborted by the comment request
    QVERIFY(commentsOk);
    QCOMPARE(comments.size(), 2);
    QVERIFY(!service->isBusy());
}

void TestAppsDataMagager::stopDuringASlowRequest()
{
    LoopbackService::Reply hang;
    hang.hang = true;
    m_loop->route("GET", ".*", hang);
    AppsDataMagager *service = makeService();
    QSignalSpy quit(service, &AppsDataMagager::quit_signals);
    // Starts as true, so finding it false proves that the timer ran and that stop() met a request
    // under way.
    bool stopped = true;
    QTimer::singleShot(0, this, [&] { stopped = service->stop(); });
    AppsDesObj d;
    QVERIFY(!service->getAppsDescription(d));
    QVERIFY(!stopped);
    // stop() returned false, and quit_signals follows once the aborted request has ended; a caller
    // can wait for it before letting go of the service.
    QCOMPARE(quit.count(), 1);
    // Forgets the aborted request, so the empty list checked below speaks for the later calls
    // only.
    m_loop->clearRequests();
    QList<AppLinkObj> items;
    // Stopping is final: items, comments and posts are refused before anything reaches the
    // network, and no further quit_signals is sent.
    QVERIFY(!service->getAppsList("", "", "15", "1", items));
    QList<CommentObj> comments;
    QVERIFY(!service->getAppsComment(comments, "1", "0", true));
    QVERIFY(!service->submitComment("x", "10"));
    QVERIFY(m_loop->requests().isEmpty());
    QCOMPARE(quit.count(), 1);
}

void TestAppsDataMagager::stopWhenIdle()
{
    AppsDataMagager *service = makeService();
    QSignalSpy quit(service, &AppsDataMagager::quit_signals);
    // With no request waiting, stop() returns true and sends no signal, so a caller must not wait
    // for one in this case.
    QVERIFY(service->stop());
    QCOMPARE(quit.count(), 0);
    AppsDesObj d;
    QVERIFY(!service->getAppsDescription(d));
    QVERIFY(m_loop->requests().isEmpty());
}

void TestAppsDataMagager::serviceDeletedDuringTheWait()
{
    LoopbackService::Reply hang;
    hang.hang = true;
    m_loop->route("GET", ".*", hang);
    // The guarded pointer turns null on deletion, which the last check relies on.
    QPointer<AppsDataMagager> service = makeService();
    QTimer::singleShot(0, this, [&] { delete service.data(); });
    AppsDesObj d;
    // The object is deleted while its own method waits. The method must still return false, so
    // after the wait it may not use its members without checking that the object is alive.
    QVERIFY(!service->getAppsDescription(d));
    QVERIFY(service.isNull());
}

void TestAppsDataMagager::picturesAreCachedAndAnnouncedToEveryService()
{
    m_loop->route("GET", "/market/pictures/a\\.png", LoopbackService::Reply::text("PNGDATA"));
    // Answers addresses under this path with failures, which supplies the picture that cannot be
    // fetched.
    m_loop->routeFailures("/market/bad");
    AppsDataMagager *series = makeService();
    AppsDataMagager *course = makeService();
    QSignalSpy seriesSpy(series, &AppsDataMagager::downFileFinish_signals);
    QSignalSpy courseSpy(course, &AppsDataMagager::downFileFinish_signals);
    const QString url = m_loop->baseUrl() + "/market/pictures/a.png";
    QString path;
    // Without an address there is no file name, so the path stays empty. For an address not yet
    // cached, the result is also false but the path already names where the picture will go.
    QVERIFY(!series->isFileCached(QString(), path));
    QVERIFY(path.isEmpty());
    QVERIFY(!series->isFileCached(url, path));
    QVERIFY(path.startsWith(series->getPictureDir()));
    // The failing picture is queued first, so the good one arrives only if the worker carries on
    // after a failure.
    series->addDownTask(m_loop->baseUrl() + "/market/bad/missing.png", false);
    series->addDownTask(url, false);
    QTRY_COMPARE(seriesSpy.count(), 1);   // the failed picture is not announced
    QCOMPARE(seriesSpy.first().at(0).toString(), url);
    QCOMPARE(seriesSpy.first().at(1).toString(), series->getLocalPath(url));
    // The second service asked for nothing and is still told, because both listen to the one
    // shared worker.
    QCOMPARE(courseSpy.count(), 1);
    QVERIFY(series->isFileCached(url, path));
    QCOMPARE(path, series->getLocalPath(url));
    // A failed download leaves no file that a later isFileCached() could take for the picture.
    QVERIFY(!QFileInfo::exists(series->getLocalPath(m_loop->baseUrl() + "/market/bad/missing.png")));
    delete course;   // one service going does not stop the other's pictures
    QVERIFY(series->stop());
}

void TestAppsDataMagager::sharedWorkerDeletedByAnotherOwner()
{
    m_loop->route("GET", "/market/pictures/b\\.png", LoopbackService::Reply::text("PNGDATA"));
    AppsDataMagager *series = makeService();
    QSignalSpy spy(series, &AppsDataMagager::downFileFinish_signals);
    // Deletes the worker that the service was created with, so its next task has to find or create
    // another one.
    delete DownFile::sharedInstance();   // the worker's owner went away
    const QString url = m_loop->baseUrl() + "/market/pictures/b.png";
    series->addDownTask(url, false);     // a new shared worker serves the service
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toString(), url);
    // This time no task follows, so stop() and the deletion of the service run with no shared
    // worker in place.
    delete DownFile::sharedInstance();
    QVERIFY(series->stop());             // no stale worker is touched
    delete series;
}

// The class with Q_OBJECT is declared in a source file, so its generated moc code has to be
// included at the end, after the class.
QTEST_MAIN(TestAppsDataMagager)
#include "tst_appsdatamagager.moc"
