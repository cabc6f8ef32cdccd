/*
 * Drives MNetworkHelper over real sockets on the local host: text calls, HEAD, downloads, resuming
 * and uploads. Most tests set a route on the loopback service, make a blocking call and compare
 * both its result and the requests the service recorded. Two small servers further down show raw
 * bytes and connections. Each row gets a new service and folder, while the time-out cap and the
 * body limit are shared by the process and must be put back. The blocking calls keep handling
 * events, which the abort, deletion and second-call tests rely on.
 */
#include "loopbackservice.h"
#include "mbodylimit.h"
#include "mnetworkhelper.h"
#include "mreplycheck.h"
#include "mtimeouts.h"
#include "testworkdir.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <memory>

using Reply = LoopbackService::Reply;

class TestNetworkHelper : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void textOperations_data();
    void textOperations();
    void textOperationsEndOnTimeoutAndAbort_data();
    void textOperationsEndOnTimeoutAndAbort();
    void zeroOrNegativeTimeoutWaitsForTheReply_data();
    void zeroOrNegativeTimeoutWaitsForTheReply();
    void earlyTimedCallDoesNotEndALaterCall();
    void idleTimeoutChangesNothing();
    void formValuesArriveUnchanged_data();
    void formValuesArriveUnchanged();
    void logSafeUrlDropsQuery();

    void headReportsStatusAndLocation_data();
    void headReportsStatusAndLocation();

    void fileDownloads_data();
    void fileDownloads();
    void failedDownloadsLeaveNoFile_data();
    void failedDownloadsLeaveNoFile();
    void downloadFollowsOnlyOneMovedOrFound_data();
    void downloadFollowsOnlyOneMovedOrFound();
    void unopenableTargetSendsNothing();
    void nonBlockingDownload();
    void fileNameAppearsOnlyWhenComplete_data();
    void fileNameAppearsOnlyWhenComplete();
    void resumeSendsRangeAndAppends_data();
    void resumeSendsRangeAndAppends();

    void uploadBodyIsHeadFileTail();
    void uploadDeviceInSmallChunks();
    void uploadOfMissingFileSendsNothing();

    void helperDeletedDuringTheWait();

    void onlyWholeRepliesAreReturned_data();
    void onlyWholeRepliesAreReturned();
    void largeBodiesArriveWhole_data();
    void largeBodiesArriveWhole();
    void bodyInLargePagesArrivesWhole();
    void largeBodyEndingEarlyLeavesNothing_data();
    void largeBodyEndingEarlyLeavesNothing();
    void pageFaulterLeavesTheBytesAlone();
    void secondCallDuringAWaitIsRefused_data();
    void secondCallDuringAWaitIsRefused();
    void callBeforeTheEndedCallReturnsIsRefused();
    void redirectsOnlyToWebAddresses_data();
    void redirectsOnlyToWebAddresses();
    void uploadTraceKeepsOneLine();

    void textCallsKeepTheirConnection_data();
    void textCallsKeepTheirConnection();
    void abandonedCallClosesItsConnection_data();
    void abandonedCallClosesItsConnection();
    void workerCallsCloseWithTheirThread();

private:
    QByteArray payload(int size) const;
    LoopbackService *m_service = nullptr;
    TestWorkDir *m_dir = nullptr;
};

// Makes repeatable content in which a lost or shifted byte shows: each letter is seven places
// after the one before, so payload(4) is "ahov". The pattern repeats after 26 bytes.
QByteArray TestNetworkHelper::payload(int size) const
{
    QByteArray b;
    b.reserve(size);
    for (int i = 0; i < size; ++i)
        b.append(char('a' + (i * 7) % 26));
    return b;
}

void TestNetworkHelper::initTestCase()
{
    // Positive limits above 3000 ms, such as the 10000 some calls pass, are cut down to this cap.
    // A limit of 0 still means waiting without end.
    MTimeouts::setCap(3000);
}

void TestNetworkHelper::init()
{
    m_dir = new TestWorkDir;
    m_service = new LoopbackService;
    QVERIFY(m_service->start());
}

void TestNetworkHelper::cleanup()
{
    delete m_service;   // wakes any route that still hangs
    m_service = nullptr;
    delete m_dir;
    m_dir = nullptr;
}

void TestNetworkHelper::textOperations_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("status");
    QTest::newRow("get") << QByteArray("GET") << 200;
    QTest::newRow("delete") << QByteArray("DELETE") << 200;
    QTest::newRow("post") << QByteArray("POST") << 200;
    // An error page's body is still the result.
    QTest::newRow("get error page") << QByteArray("GET") << 500;
    QTest::newRow("post error page") << QByteArray("POST") << 404;
}

void TestNetworkHelper::textOperations()
{
    QFETCH(QByteArray, method);
    QFETCH(int, status);
    // The body names the method, so a reply meant for another kind of call would be noticed.
    m_service->route(method, "/x/item", Reply::json("{\"v\":\"" + method + "\"}", status));
    MNetworkHelper helper;
    const QString url = m_service->baseUrl() + "/x/item";
    QByteArray body;
    if (method == "GET")
        body = helper.getDataByBlock(url, 2000);
    else if (method == "DELETE")
        body = helper.deleteDataByBlock(url, 2000);
    else
        body = helper.postDataByBlock(url, "a=1&b=2", 2000);
    QCOMPARE(body, "{\"v\":\"" + method + "\"}");
    const auto requests = m_service->requestsTo("/x/item");
    // Exactly one request, also for the rows with an error status: the helper does not try again.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, method);
    if (method == "POST") {
        QCOMPARE(requests.first().body, QByteArray("a=1&b=2"));
        QCOMPARE(requests.first().header("content-type"), QByteArray("application/x-www-form-urlencoded"));
    }
}

void TestNetworkHelper::textOperationsEndOnTimeoutAndAbort_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<bool>("abortByTimer");
    for (const char *m : {"GET", "DELETE", "POST"}) {
        QTest::newRow(QByteArray(m) + " time-out") << QByteArray(m) << false;
        QTest::newRow(QByteArray(m) + " abort") << QByteArray(m) << true;
    }
}

void TestNetworkHelper::textOperationsEndOnTimeoutAndAbort()
{
    QFETCH(QByteArray, method);
    QFETCH(bool, abortByTimer);
    Reply hang;
    hang.hang = true;
    m_service->route("*", "/slow", hang);
    MNetworkHelper helper;
    // Aborting: no limit of its own, a caller's timer ends it. Time-out: 40 ms.
    const int limit = abortByTimer ? 0 : 40;
    // The timer fires while the call below waits, because that wait runs an event loop on this
    // thread.
    if (abortByTimer)
        QTimer::singleShot(40, &helper, &MNetworkHelper::timeout);
    const QString url = m_service->baseUrl() + "/slow";
    // Starts with text, so that the empty value checked at the end can only come from the call.
    QByteArray body = "unchanged";
    if (method == "GET")
        body = helper.getDataByBlock(url, limit);
    else if (method == "DELETE")
        body = helper.deleteDataByBlock(url, limit);
    else
        body = helper.postDataByBlock(url, "x=1", limit);
    QVERIFY(body.isEmpty());
}

void TestNetworkHelper::zeroOrNegativeTimeoutWaitsForTheReply_data()
{
    QTest::addColumn<int>("timeout");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -5;
}

void TestNetworkHelper::zeroOrNegativeTimeoutWaitsForTheReply()
{
    QFETCH(int, timeout);
    // Every positive limit is capped far below the reply's delay: only "no limit" gets it.
    MTimeouts::setCap(10);
    Reply slow = Reply::json("{\"late\":1}");
    slow.delayMs = 150;
    m_service->route("GET", "/late", slow);
    MNetworkHelper helper;
    const QByteArray body = helper.getDataByBlock(m_service->baseUrl() + "/late", timeout);
    // Put back before the comparison, because a failing QCOMPARE returns at once and would leave
    // the 10 ms cap to the tests that follow.
    MTimeouts::setCap(3000);
    QCOMPARE(body, QByteArray("{\"late\":1}"));
}

// Two calls on one helper, the first with a limit and the second without. The first must take its
// timer with it when it ends.
void TestNetworkHelper::earlyTimedCallDoesNotEndALaterCall()
{
    m_service->route("GET", "/quick", Reply::json("q"));
    Reply slow = Reply::json("s");
    // Longer than the 1000 ms limit of the first call. A timer left running would fire within this
    // wait and the second body would come back empty.
    slow.delayMs = 1500;
    m_service->route("GET", "/slower", slow);
    MNetworkHelper helper;
    // A limit a loaded machine's quick reply meets.
    QCOMPARE(helper.getDataByBlock(m_service->baseUrl() + "/quick", 1000), QByteArray("q"));
    // The first call's limit would have passed during this one.
    QCOMPARE(helper.getDataByBlock(m_service->baseUrl() + "/slower", 0), QByteArray("s"));
}

void TestNetworkHelper::idleTimeoutChangesNothing()
{
    m_service->route("GET", "/ok", Reply::json("fine"));
    MNetworkHelper helper;
    // No call is running, so the abort has nothing to end and must not be remembered for the next
    // call.
    helper.timeout();
    QCOMPARE(helper.getDataByBlock(m_service->baseUrl() + "/ok", 2000), QByteArray("fine"));
    QString location;
    helper.timeout();
    QCOMPARE(helper.headByBlock(m_service->baseUrl() + "/ok", location, 2000), 200);
}

void TestNetworkHelper::formValuesArriveUnchanged_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("plain") << "pupil_01-a.b~" << "pupil_01-a.b~";
    QTest::newRow("ampersand equals plus") << "a&b=c+d" << "a%26b%3Dc%2Bd";
    // A space is written as "%20" and not as "+", and a slash is encoded too, so a value can stand
    // as one segment of a path.
    QTest::newRow("space slash question") << "x y/z?w#" << "x%20y%2Fz%3Fw%23";
    // Each character takes three bytes in UTF-8, and each byte becomes one "%XX" group.
    QTest::newRow("chinese") << QString::fromUtf8("小明") << "%E5%B0%8F%E6%98%8E";
    QTest::newRow("percent") << "100%" << "100%25";
}

// Sends the same value as a form field, in a query and in a path, and checks that the service
// reads back what was put in.
void TestNetworkHelper::formValuesArriveUnchanged()
{
    QFETCH(QString, value);
    QFETCH(QString, encoded);
    QCOMPARE(MNetworkHelper::encodeValue(value), encoded);

    m_service->route("*", "/echo/.*", Reply::json("ok"));
    MNetworkHelper helper;
    const QByteArray body = MNetworkHelper::formBody({{"email", value}, {"lang", "zh"}});
    helper.postDataByBlock(m_service->baseUrl() + "/echo/form", body, 2000);
    helper.getDataByBlock(m_service->baseUrl() + "/echo/q?uid=" + MNetworkHelper::encodeValue(value)
                              + "&token=t",
                          2000);
    // (The loopback service decodes paths twice, so a "%" cannot be checked in a path.)
    const bool checkPath = !value.contains('%');
    if (checkPath)
        helper.getDataByBlock(m_service->baseUrl() + "/echo/p/" + MNetworkHelper::encodeValue(value) + ".json", 2000);
    const auto requests = m_service->requests();
    // The calls block one after another, so the requests are in the order of the code: form first,
    // then query, then path. The row with "%" has only the first two.
    QCOMPARE(requests.size(), checkPath ? 3 : 2);
    QCOMPARE(requests.at(0).param("email"), value);
    QCOMPARE(requests.at(0).param("lang"), QString("zh"));
    QCOMPARE(requests.at(1).param("uid"), value);
    QCOMPARE(requests.at(1).param("token"), QString("t"));
    if (checkPath)
        QCOMPARE(requests.at(2).path, "/echo/p/" + value + ".json");
}

void TestNetworkHelper::logSafeUrlDropsQuery()
{
    // User name, password, query and fragment are dropped, while host, port and path stay.
    QCOMPARE(MNetworkHelper::logSafeUrl("http://u:pw@h:8/users/islogin?uid=1&token=secret#f"),
             QString("http://h:8/users/islogin"));
}

void TestNetworkHelper::headReportsStatusAndLocation_data()
{
    QTest::addColumn<QString>("route");     // "" = a port nobody listens on
    QTest::addColumn<int>("expectedStatus");
    QTest::addColumn<QString>("expectedLocation");
    QTest::newRow("found") << "found" << 302 << "http://elsewhere/pic.png";
    QTest::newRow("moved") << "moved" << 301 << "http://elsewhere/pic.png";
    QTest::newRow("ok") << "ok" << 200 << "";
    // No route of this name is set, so the 404 is the service's own answer.
    QTest::newRow("not found") << "missing" << 404 << "";
    // When the limit ends the wait, the call reports 404 as if the page were missing. A refused
    // connection gives 0 instead.
    QTest::newRow("no answer") << "hang" << 404 << "";
    QTest::newRow("refused") << "" << 0 << "";
}

void TestNetworkHelper::headReportsStatusAndLocation()
{
    QFETCH(QString, route);
    QFETCH(int, expectedStatus);
    QFETCH(QString, expectedLocation);
    // The routes are set for GET but answer the HEAD requests of this test as well.
    m_service->route("GET", "/found", Reply::redirect("http://elsewhere/pic.png", 302));
    m_service->route("GET", "/moved", Reply::redirect("http://elsewhere/pic.png", 301));
    m_service->route("GET", "/ok", Reply::text("body"));
    Reply hang;
    hang.hang = true;
    m_service->route("GET", "/hang", hang);

    QString base = m_service->baseUrl();
    if (route.isEmpty()) {
        // A service that is started and stopped again leaves an address on which nobody listens,
        // so the connection is refused at once.
        LoopbackService closed;
        QVERIFY(closed.start());
        base = closed.baseUrl();
        closed.stop();
    }
    MNetworkHelper helper;
    // A reply without a Location must empty the caller's string, not leave the old value in it.
    QString location = "stale";
    // Only the route that never answers needs the short limit; the others get room to
    // answer on a busy machine.
    const int limit = route == QLatin1String("hang") ? 60 : 10000;
    QCOMPARE(helper.headByBlock(base + "/" + route, location, limit), expectedStatus);
    QCOMPARE(location, expectedLocation);
}

void TestNetworkHelper::fileDownloads_data()
{
    QTest::addColumn<int>("operation");   // 0 save, 1 download with probe, 2 resume
    QTest::newRow("saveToFileByBlack") << 0;
    QTest::newRow("downloadFileByBlock") << 1;
    QTest::newRow("breakpointResume") << 2;
}

// Runs the three blocking ways to fetch a file through the same checks: the old content is
// replaced, the finished signal comes once, and no temporary file stays.
void TestNetworkHelper::fileDownloads()
{
    QFETCH(int, operation);
    const QByteArray content = payload(200000);
    Reply r = Reply::text(content);
    r.ranges = true;
    m_service->route("GET", "/file.bin", r);
    const QString target = m_dir->filePath("file.bin");
    // The target exists beforehand, so the comparison of the content shows that it is replaced and
    // not added to.
    QVERIFY(m_dir->writeFile("file.bin", "an older, longer file that must be replaced entirely........"));

    MNetworkHelper helper;
    // Both spies must be in place before the call, as the signals are sent while it blocks.
    QSignalSpy progress(&helper, &MNetworkHelper::updateDataReadProgress);
    QSignalSpy finished(&helper, &MNetworkHelper::downloadFinished);
    const QString url = m_service->baseUrl() + "/file.bin";
    bool ok = false;
    if (operation == 0)
        ok = helper.saveToFileByBlack(url, target, 2000);
    else if (operation == 1)
        ok = helper.downloadFileByBlock(url, target, 2000);
    else
        ok = helper.breakpointResume(url, target, 2000);
    QVERIFY(ok);
    QCOMPARE(m_dir->readFile("file.bin"), content);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!progress.isEmpty());
    // The first argument counts the bytes so far, so the last report has to equal the whole size,
    // 200000.
    QCOMPARE(progress.last().at(0).toLongLong(), qint64(content.size()));
    QVERIFY(!QFile::exists(target + ".tmp"));
}

void TestNetworkHelper::failedDownloadsLeaveNoFile_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("failure");
    // The numbers choose the operation as in fileDownloads(). Three operations with four failures
    // each make twelve rows.
    for (int op = 0; op < 3; ++op) {
        const QByteArray name = QByteArray::number(op);
        QTest::newRow(name + " error status") << op << "status";
        QTest::newRow(name + " connection dropped") << op << "cut";
        QTest::newRow(name + " time-out") << op << "timeout";
        QTest::newRow(name + " aborted") << op << "abort";
    }
}

// Lets each operation fail in each way, starting with an old file under the target name. The call
// must return false, send no finished signal and leave neither the target nor its ".tmp" file.
void TestNetworkHelper::failedDownloadsLeaveNoFile()
{
    QFETCH(int, operation);
    QFETCH(QString, failure);
    const QByteArray content = payload(100000);
    Reply r = Reply::text(content);
    if (failure == "status")
        r = Reply::text("<html>gone</html>", 404);
    else if (failure == "cut")
        r.cutAfter = 30000, r.ranges = true;
    else
        r.hang = true;
    m_service->route("GET", "/file.bin", r);

    const QString target = m_dir->filePath("got.bin");
    QVERIFY(m_dir->writeFile("got.bin", "previous"));
    // A resumed download starts from what an earlier one left, so this row checks that a failure
    // clears away that part as well.
    if (operation == 2)
        QVERIFY(m_dir->writeFile("got.bin.tmp", payload(1024)));
    MNetworkHelper helper;
    QSignalSpy finished(&helper, &MNetworkHelper::downloadFinished);
    // Only the time-out rows get a limit. In the others the call would wait for ever, so only the
    // failure under test can end it.
    const int limit = failure == "timeout" ? 50 : 0;
    if (failure == "abort")
        QTimer::singleShot(50, &helper, &MNetworkHelper::timeout);
    const QString url = m_service->baseUrl() + "/file.bin";
    bool ok = true;
    if (operation == 0)
        ok = helper.saveToFileByBlack(url, target, limit);
    else if (operation == 1)
        ok = helper.downloadFileByBlock(url, target, limit);
    else
        ok = helper.breakpointResume(url, target, limit);
    QVERIFY(!ok);
    // The earlier file is gone too: after a failed call the name holds neither old nor partial
    // content.
    QVERIFY(!QFile::exists(target));
    QVERIFY(!QFile::exists(target + ".tmp"));
    QCOMPARE(finished.count(), 0);
}

void TestNetworkHelper::downloadFollowsOnlyOneMovedOrFound_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("followed");
    QTest::newRow("301") << 301 << true;
    QTest::newRow("302") << 302 << true;
    // 303 and 307 are redirects as well, but the download does not go after them.
    QTest::newRow("303") << 303 << false;
    QTest::newRow("307") << 307 << false;
}

void TestNetworkHelper::downloadFollowsOnlyOneMovedOrFound()
{
    QFETCH(int, status);
    QFETCH(bool, followed);
    const QString real = m_service->baseUrl() + "/real.bin";
    Reply redirect = Reply::redirect(real.toUtf8(), status);
    // With a body of its own the redirect page could be mistaken for the file, which is what the
    // rows that are not followed check.
    redirect.body = "redirect page";
    m_service->route("GET", "/asked.bin", redirect);
    m_service->route("GET", "/real.bin", Reply::text("real content"));
    MNetworkHelper helper;
    const QString target = m_dir->filePath("out.bin");
    // A redirect not followed leaves no file: its page is not the file asked for.
    QCOMPARE(helper.downloadFileByBlock(m_service->baseUrl() + "/asked.bin", target, 2000), followed);
    const auto gets = m_service->requests();
    // A probe may come before the download, so the test looks at the last request only: it must be
    // a GET for the address the file is finally taken from.
    QVERIFY(!gets.isEmpty());
    QCOMPARE(gets.last().method, QByteArray("GET"));
    QCOMPARE(gets.last().path, followed ? QString("/real.bin") : QString("/asked.bin"));
    if (followed)
        QCOMPARE(m_dir->readFile("out.bin"), QByteArray("real content"));
    else
        QVERIFY(!QFile::exists(target));
    QVERIFY(!QFile::exists(target + ".tmp"));
    // Fetched without the probe, even a redirect the probe would follow is refused.
    if (status == 302) {
        QVERIFY(!helper.saveToFileByBlack(m_service->baseUrl() + "/asked.bin", m_dir->filePath("plain.bin"), 2000));
        QVERIFY(!QFile::exists(m_dir->filePath("plain.bin")));
    }
}

void TestNetworkHelper::unopenableTargetSendsNothing()
{
    m_service->route("GET", "/file.bin", Reply::text("x"));
    MNetworkHelper helper;
    // The folders in between do not exist, so no file can be opened under this path.
    const QString target = m_dir->filePath("no/such/folder/file.bin");
    const QString url = m_service->baseUrl() + "/file.bin";
    QVERIFY(!helper.saveToFileByBlack(url, target, 2000));
    QVERIFY(!helper.downloadFileByBlock(url, target, 2000));
    QVERIFY(!helper.breakpointResume(url, target, 2000));
    helper.downloadFile(url, target);
    // Checked once for all four calls. The target is opened before anything is sent, so not even a
    // probe goes out.
    QVERIFY(m_service->requests().isEmpty());
}

void TestNetworkHelper::nonBlockingDownload()
{
    const QByteArray content = payload(50000);
    m_service->route("GET", "/file.bin", Reply::text(content));
    m_service->route("GET", "/gone.bin", Reply::text("no", 404));
    MNetworkHelper helper;
    QSignalSpy finished(&helper, &MNetworkHelper::downloadFinished);
    helper.downloadFile(m_service->baseUrl() + "/file.bin", m_dir->filePath("a.bin"));
    // downloadFile() returns before the file is there. The spy's wait runs the event loop that
    // lets the transfer go on.
    QVERIFY(finished.wait(3000));
    QCOMPARE(m_dir->readFile("a.bin"), content);

    // An error status: no signal and no file. The next call shows the helper is usable.
    helper.downloadFile(m_service->baseUrl() + "/gone.bin", m_dir->filePath("b.bin"));
    QTRY_VERIFY(m_service->requestsTo("/gone.bin").size() >= 2);   // probe and GET
    QVERIFY(helper.getDataByBlock(m_service->baseUrl() + "/file.bin", 2000) == content);
    // The count stays at the one good download: neither the failed one nor the text call in
    // between sends the signal.
    QCOMPARE(finished.count(), 1);
    QVERIFY(!QFile::exists(m_dir->filePath("b.bin")));
}

void TestNetworkHelper::fileNameAppearsOnlyWhenComplete_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("short name") << QStringLiteral("c.png");
    // 251 letters and ".png" make 255 bytes, the longest file name that common Linux file systems
    // take. A temporary name made by adding to it would be too long to open.
    QTest::newRow("name of 255 bytes") << QString(251, QLatin1Char('n')) + QStringLiteral(".png");
}

void TestNetworkHelper::fileNameAppearsOnlyWhenComplete()
{
    QFETCH(QString, name);
    const QByteArray content = payload(40000);
    Reply slow = Reply::text(content);
    // The delay leaves time to look at the folder after the request has arrived and before the
    // body does.
    slow.delayMs = 150;
    m_service->route("GET", "/slow.bin", slow);
    MNetworkHelper helper;
    QSignalSpy finished(&helper, &MNetworkHelper::downloadFinished);
    const QString target = m_dir->filePath(name);
    helper.downloadFile(m_service->baseUrl() + "/slow.bin", target);
    // While the body is on its way, another reader must not find a file under the name.
    QTRY_VERIFY(!m_service->requestsTo("/slow.bin").isEmpty());
    QVERIFY(!QFile::exists(target));
    QVERIFY(finished.wait(3000));
    QCOMPARE(m_dir->readFile(name), content);
    // Nothing else is left beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void TestNetworkHelper::resumeSendsRangeAndAppends_data()
{
    QTest::addColumn<int>("existing");
    QTest::addColumn<bool>("serverRanges");
    QTest::newRow("no temporary file") << 0 << true;
    QTest::newRow("1024 bytes already") << 1024 << true;
    // Such a service sends all 70000 bytes from the start. Added to the 1024 already there they
    // would make 71024, so the helper has to start the file again.
    QTest::newRow("service ignores the range") << 1024 << false;
}

// Starts with a given number of bytes in the ".tmp" file and checks the range asked for, the
// joined content and that the temporary file is gone.
void TestNetworkHelper::resumeSendsRangeAndAppends()
{
    QFETCH(int, existing);
    QFETCH(bool, serverRanges);
    const QByteArray content = payload(70000);
    Reply r = Reply::text(content);
    r.ranges = serverRanges;
    m_service->route("GET", "/big.bin", r);
    // With 0 bytes no temporary file is made at all, rather than an empty one.
    if (existing > 0)
        QVERIFY(m_dir->writeFile("big.bin.tmp", content.left(existing)));
    QVERIFY(m_dir->writeFile("big.bin", "stale target"));

    MNetworkHelper helper;
    QVERIFY(helper.breakpointResume(m_service->baseUrl() + "/big.bin", m_dir->filePath("big.bin"), 2000));
    const auto gets = m_service->requests();
    // The range is sent even when there is nothing to resume: "bytes=0-" without a temporary file,
    // "bytes=1024-" with one.
    QCOMPARE(gets.last().header("range"), "bytes=" + QByteArray::number(existing) + "-");
    QCOMPARE(m_dir->readFile("big.bin"), content);
    QVERIFY(!QFile::exists(m_dir->filePath("big.bin.tmp")));
}

// Reads one raw HTTP request (the loopback service takes multipart bodies apart) and answers it.
class RawHttpCapture : public QObject
{
public:
    // listen() gets no port, so the system picks a free one, and url() reads it back for the
    // caller.
    RawHttpCapture() { m_server.listen(QHostAddress::LocalHost); connect(&m_server, &QTcpServer::newConnection, this, &RawHttpCapture::accept); }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path); }
    // Filled while the request arrives. The header text ends before the blank line, so its last
    // line has no line break.
    QByteArray headers;
    QByteArray body;

private:
    // There is one buffer for the whole object, so it can take a single request. KeepAliveServer
    // below keeps a buffer for each connection instead.
    void accept()
    {
        QTcpSocket *socket = m_server.nextPendingConnection();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            m_buffer += socket->readAll();
            const int end = m_buffer.indexOf("\r\n\r\n");
            // Data arrives in pieces of any size. The handler returns until the blank line is
            // there, and below until the announced number of body bytes has followed it.
            if (end < 0)
                return;
            headers = m_buffer.left(end);
            const QRegularExpression re("content-length: *(\\d+)", QRegularExpression::CaseInsensitiveOption);
            // Without a length header the captured text is empty and reads as 0, so the request is
            // taken to have no body.
            const qint64 length = re.match(QString::fromLatin1(headers)).captured(1).toLongLong();
            if (m_buffer.size() - end - 4 < length)
                return;
            body = m_buffer.mid(end + 4);
            // The length must match the body exactly: {"statusText":"OK"} has 19 characters.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 19\r\n"
                          "Connection: close\r\n\r\n{\"statusText\":\"OK\"}");
            socket->disconnectFromHost();
        });
    }
    QTcpServer m_server;
    QByteArray m_buffer;
};

// Builds the expected multipart body byte by byte, with the boundary taken from the request's own
// header, and compares it with what came over the wire.
void TestNetworkHelper::uploadBodyIsHeadFileTail()
{
    RawHttpCapture capture;
    const QByteArray content = payload(90000);
    // The quotes would end the quoted file name in the part header too early. The expected body
    // has the name without them, as "voice 1.wav".
    QVERIFY(m_dir->writeFile("voice \"1\".wav", content));

    MNetworkHelper helper;
    QSignalSpy progress(&helper, &MNetworkHelper::updateDataReadProgress);
    const QByteArray reply = helper.upload(capture.url("/upload"), "", m_dir->filePath("voice \"1\".wav"),
                                           QString::fromUtf8("密"), "desc");
    QCOMPARE(reply, QByteArray("{\"statusText\":\"OK\"}"));
    // The boundary itself starts with two dashes. In the body two more come before it, so the
    // delimiter lines start with four.
    const QRegularExpression typeRe("content-type: *multipart/form-data; boundary=(--\\d+)\r\n",
                                    QRegularExpression::CaseInsensitiveOption);
    // The captured headers lack their last line break. It is added back, since the pattern needs
    // one even if the content type is the last header.
    const auto match = typeRe.match(QString::fromLatin1(capture.headers + "\r\n"));
    QVERIFY2(match.hasMatch(), capture.headers.constData());
    const QByteArray boundary = match.captured(1).toLatin1();
    // The line break in front belongs to the delimiter and not to the part before it, so the
    // file's content is followed by it directly.
    const QByteArray sep = "\r\n--" + boundary + "\r\n";
    const QByteArray expected = "--" + boundary + "\r\n"
        + "Content-Disposition: form-data; name=\"action\"\r\n\r\nfile_upload" + sep
        + "Content-Disposition: form-data; name=\"upload\"; filename=\"voice 1.wav\"\r\n"
        + "Content-Type: application/octet-stream\r\n\r\n" + content + sep
        + "Content-Disposition: form-data; name=\"password\"\r\n\r\n" + QString::fromUtf8("密").toUtf8() + sep
        + "Content-Disposition: form-data; name=\"description\"\r\n\r\ndesc" + sep
        + "Content-Disposition: form-data; name=\"agree\"\r\n\r\n1" + "\r\n--" + boundary + "--\r\n";
    QCOMPARE(capture.body.size(), expected.size());
    // Compared with a plain == after the sizes, so a difference does not print 90000 bytes.
    QVERIFY(capture.body == expected);
    qint64 most = 0;   // the network stack reports (0, 0) once the upload is done
    for (const auto &args : progress)
        most = qMax(most, args.at(0).toLongLong());
    QCOMPARE(most, qint64(expected.size()));
}

// Reads the upload device, which joins head, file and tail into one stream, with different read
// sizes and compares the joined result.
void TestNetworkHelper::uploadDeviceInSmallChunks()
{
    const QByteArray content = payload(1000);
    QVERIFY(m_dir->writeFile("f.bin", content));
    const QByteArray head = "HEAD-BLOCK-";
    const QByteArray tail = "-TAIL-BLOCK";
    // Head and tail have 11 bytes each, so most of these sizes cross the seams at uneven places.
    // 5000 is more than the whole stream of 1022 bytes and reaches its end in one request.
    for (int chunk : {1, 3, 7, 10, 64, 5000}) {
        QUpFile device(m_dir->filePath("f.bin"), head, tail);
        QVERIFY(device.openFile());
        // Unbuffered, so the small reads reach the device itself. Otherwise QIODevice would fetch
        // larger blocks and the seams would not be tested at each size.
        QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        QCOMPARE(device.size(), qint64(head.size() + content.size() + tail.size()));
        QByteArray all;
        while (true) {
            const QByteArray part = device.read(chunk);
            if (part.isEmpty())
                break;
            QVERIFY(part.size() <= chunk);
            all += part;
        }
        QCOMPARE(all, head + content + tail);
        // A rewind (the network stack resends after a dropped connection) starts over.
        QVERIFY(device.seek(5));
        QCOMPARE(device.read(20), (head + content).mid(5, 20));
        // Must stand before the write: it announces the warning, and the test fails if the warning
        // does not come.
        QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QUpFile): ReadOnly device");
        QVERIFY(device.write("x") < 0);
    }
}

void TestNetworkHelper::uploadOfMissingFileSendsNothing()
{
    m_service->route("POST", "/upload", Reply::json("{}"));
    MNetworkHelper helper;
    // An empty reply is the sign of failure, and the file is looked for before the service is
    // contacted.
    QVERIFY(helper.upload(m_service->baseUrl() + "/upload", "", m_dir->filePath("none.wav"), "", "").isEmpty());
    QVERIFY(m_service->requests().isEmpty());
}

// A slot run during the wait may delete the helper. The blocked call must then return a failure
// without touching the object again.
void TestNetworkHelper::helperDeletedDuringTheWait()
{
    Reply hang;
    hang.hang = true;
    m_service->route("GET", "/slow", hang);
    QByteArray body = "unchanged";
    bool fileResult = true;
    {
        // On the heap, because the timer deletes it in the middle of the call. After the call the
        // pointer is dead and is not used again.
        auto *helper = new MNetworkHelper;
        QTimer::singleShot(30, [helper] { delete helper; });
        body = helper->getDataByBlock(m_service->baseUrl() + "/slow", 0);
    }
    {
        auto *helper = new MNetworkHelper;
        QTimer::singleShot(30, [helper] { delete helper; });
        fileResult = helper->downloadFileByBlock(m_service->baseUrl() + "/slow", m_dir->filePath("d.bin"), 0);
    }
    QVERIFY(body.isEmpty());
    QVERIFY(!fileResult);
}

void TestNetworkHelper::onlyWholeRepliesAreReturned_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("failure");
    for (const char *m : {"GET", "DELETE", "POST"}) {
        QTest::newRow(QByteArray(m) + " connection dropped") << QByteArray(m) << "cut";
        QTest::newRow(QByteArray(m) + " too large announced") << QByteArray(m) << "large";
        QTest::newRow(QByteArray(m) + " too large streamed") << QByteArray(m) << "largeStreamed";
        QTest::newRow(QByteArray(m) + " service down") << QByteArray(m) << "down";
    }
}

// Half a reply is no reply: the sign-in window must see a network failure, not parse the
// part that arrived before the connection dropped. Bodies past the memory limit fail alike.
void TestNetworkHelper::onlyWholeRepliesAreReturned()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, failure);
    MBodyLimit::setBytes(64 * 1024);
    // A failing check leaves the function early, so the shared limit is put back by a guard and
    // not by a last line.
    auto restore = qScopeGuard([] { MBodyLimit::setBytes(0); });
    Reply r = Reply::json("{\"status\":200,\"user\":\"" + QByteArray(200 * 1024, 'u') + "\"}");
    // The body is about 5000 bytes, well under the 64 KiB limit, so that only the cut after 20
    // bytes can make the call fail.
    if (failure == "cut")
        r = Reply::json("{\"status\":200,\"user\":\"" + QByteArray(5000, 'u') + "\"}"), r.cutAfter = 20;
    // Without an announced length the helper cannot turn the body down from its headers and must
    // notice the excess while reading.
    r.omitLength = failure == "largeStreamed";
    m_service->route(method, "/x/item", r);
    m_service->route("GET", "/x/after", Reply::json("{\"ok\":1}"));
    const QString url = m_service->baseUrl() + "/x/item";
    // The address was taken while the service still ran, so the call goes to a port that has just
    // been closed.
    if (failure == "down")
        m_service->stop();
    MNetworkHelper helper;
    QByteArray body = "unchanged";
    if (method == "GET")
        body = helper.getDataByBlock(url, 2000);
    else if (method == "DELETE")
        body = helper.deleteDataByBlock(url, 2000);
    else
        body = helper.postDataByBlock(url, "a=1", 2000);
    QVERIFY2(body.isEmpty(), body.left(40).constData());
    // The helper serves the next call as usual.
    if (failure != "down")
        QCOMPARE(helper.getDataByBlock(m_service->baseUrl() + "/x/after", 2000), QByteArray("{\"ok\":1}"));
}

void TestNetworkHelper::largeBodiesArriveWhole_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<bool>("announced");
    QTest::addColumn<int>("extra");   // bytes past the memory limit
    for (const char *m : {"GET", "POST", "FILE"}) {
        for (bool announced : {true, false}) {
            const QByteArray name = QByteArray(m) + (announced ? " with length" : " streamed");
            // The pair of rows marks the edge: a body of exactly the limit is returned, and one
            // more byte empties the result of a text call.
            QTest::newRow(name + ", exactly the limit") << QByteArray(m) << announced << 0;
            QTest::newRow(name + ", one byte over") << QByteArray(m) << announced << 1;
        }
    }
}

// Bodies of many read blocks arrive byte for byte, in memory up to the limit exactly; one
// byte more fails a text call. Files are not bound by the memory limit.
void TestNetworkHelper::largeBodiesArriveWhole()
{
    QFETCH(QByteArray, method);
    QFETCH(bool, announced);
    QFETCH(int, extra);
    // The odd 17 bytes keep the size from being a whole number of read blocks, so a short last
    // block is covered as well.
    const int limit = 3 * 1024 * 1024 + 17;
    MBodyLimit::setBytes(limit);
    auto restore = qScopeGuard([] { MBodyLimit::setBytes(0); });
    QByteArray payload(limit + extra, Qt::Uninitialized);
    // Adding i / 4093 moves the pattern on by one letter every 4093 bytes, so a block that is
    // swapped or repeated shows even if its length is a multiple of 26.
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char('a' + (i * 7 + i / 4093) % 26);
    Reply r = Reply::text(payload);
    r.omitLength = !announced;
    m_service->route("*", "/big.bin", r);
    const QString url = m_service->baseUrl() + "/big.bin";
    MNetworkHelper helper;
    // The file is held to no limit, so both the exact size and the byte too many must arrive in
    // full.
    if (method == "FILE") {
        const QString target = m_dir->filePath("big.bin");
        QVERIFY(helper.saveToFileByBlack(url, target, 5000));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == payload);
        return;
    }
    const QByteArray body = method == "GET" ? helper.getDataByBlock(url, 5000)
                                            : helper.postDataByBlock(url, "a=1", 5000);
    if (extra > 0) {
        QVERIFY(body.isEmpty());
    } else {
        QCOMPARE(body.size(), payload.size());
        QVERIFY(body == payload);
        // The status of the last call is still to be had from the helper after its body was
        // returned.
        QCOMPARE(helper.lastStatus(), 200);
    }
}

// A body big enough to be kept in large pages arrives byte for byte, announced or streamed
// (a streamed one grows its buffer as it goes).
void TestNetworkHelper::bodyInLargePagesArrivesWhole()
{
    // The 5 extra bytes leave a last page that is only partly filled.
    QByteArray payload(9 * 1024 * 1024 + 5, Qt::Uninitialized);
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char('a' + (i * 13 + i / 4099) % 26);
    // One body with a length and one without, so the buffer is once given its size beforehand and
    // once has to grow.
    for (bool announced : {true, false}) {
        Reply r = Reply::text(payload);
        r.omitLength = !announced;
        m_service->route("*", "/huge.bin", r);
        MNetworkHelper helper;
        const QByteArray body = helper.getDataByBlock(m_service->baseUrl() + "/huge.bin", 5000);
        QCOMPARE(body.size(), payload.size());
        QVERIFY(body == payload);
    }
}

void TestNetworkHelper::largeBodyEndingEarlyLeavesNothing_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("connection dropped") << "cut";
    QTest::newRow("over the memory limit") << "limit";
}

// A large announced body gets its room mapped in the background; when the reply ends early
// that work stops with it: the call fails cleanly and the helper serves the next call.
void TestNetworkHelper::largeBodyEndingEarlyLeavesNothing()
{
    QFETCH(QString, ending);
    // 6 MiB is half the body, so the call must fail on size. In the other row 0 puts the usual
    // limit back and only the cut ends the reply.
    MBodyLimit::setBytes(ending == "limit" ? 6 * 1024 * 1024 : 0);
    auto restore = qScopeGuard([] { MBodyLimit::setBytes(0); });
    Reply r = Reply::text(payload(12 * 1024 * 1024));
    // The reply stops after 600 KiB of the announced 12 MiB, when most of the room is still
    // unused.
    if (ending == "cut")
        r.cutAfter = 600 * 1024;
    m_service->route("GET", "/huge.bin", r);
    m_service->route("GET", "/after", Reply::json("{\"ok\":1}"));
    MNetworkHelper helper;
    QVERIFY(helper.getDataByBlock(m_service->baseUrl() + "/huge.bin", 5000).isEmpty());
    // The second call on the same helper shows that nothing of the first is still in its way.
    QCOMPARE(helper.getDataByBlock(m_service->baseUrl() + "/after", 5000), QByteArray("{\"ok\":1}"));
}

// The worker maps pages while the data is written into them, and is stopped half way or
// let run to the end: every byte written stays as it was written.
void TestNetworkHelper::pageFaulterLeavesTheBytesAlone()
{
    // The 123 extra bytes end the buffer inside a page, so the last page and the last block are
    // shorter than the others.
    const int size = 24 * 1024 * 1024 + 123;
    for (bool stopEarly : {true, false}) {
        QByteArray buffer;
        // The worker gets a bare pointer, so the buffer must not move. With the full size
        // reserved, the growing resize() calls below stay in the same memory.
        buffer.reserve(size);
        BodyPageFaulter faulter;
        faulter.start(buffer.data(), size);
        for (int at = 0; at < size; at += 64 * 1024) {
            const int n = qMin(64 * 1024, size - at);
            buffer.resize(at + n);
            // Each page of 4096 bytes is filled with its own letter: page 0 with "a", page 1 with
            // "b", and page 26 with "a" again.
            for (int page = at; page < at + n; page += 4096)
                std::memset(buffer.data() + page, 'a' + (page / 4096) % 26, size_t(qMin(4096, at + n - page)));
            // From the first block past a third of the buffer on, stop() is called on each pass,
            // so it must bear being called when the worker has already stopped.
            if (stopEarly && at >= size / 3)
                faulter.stop();
        }
        // The worker has to be at rest before the buffer is checked and freed. In the pass without
        // an early stop this is the first call.
        faulter.stop();
        QVERIFY(!faulter.isRunning());
        // One byte of each page is compared with the letter written into it.
        for (int at = 0; at < size; at += 4096)
            QCOMPARE(buffer.at(at), char('a' + (at / 4096) % 26));
    }
}

void TestNetworkHelper::secondCallDuringAWaitIsRefused_data()
{
    QTest::addColumn<QString>("second");
    QTest::newRow("text") << "text";
    QTest::newRow("head") << "head";
    QTest::newRow("file") << "file";
    QTest::newRow("non-blocking file") << "async";
    QTest::newRow("upload") << "upload";
}

// A page asks for its balance while its list still loads, on one helper: the second call
// fails at once and sends nothing; the first one still gets its reply.
void TestNetworkHelper::secondCallDuringAWaitIsRefused()
{
    QFETCH(QString, second);
    // The list is answered once the second call has been tried, however late that comes.
    auto tried = std::make_shared<std::promise<void>>();
    const std::shared_future<void> secondTried = tried->get_future().share();
    m_service->route("GET", "/list", [secondTried](const LoopbackService::Request &) {
        // Bounded, so that the service's handler ends at some time even if the second call is
        // never made.
        secondTried.wait_for(std::chrono::seconds(30));
        return Reply::json("{\"list\":1}");
    });
    m_service->route("*", "/balance", Reply::json("{\"balance\":1}"));
    QVERIFY(m_dir->writeFile("up.txt", "x"));
    MNetworkHelper helper;
    QByteArray secondBody = "unchanged";
    int secondStatus = -1;
    bool secondFile = true;
    bool secondRan = false;
    const QString balance = m_service->baseUrl() + "/balance";
    // Fires inside the event loop of the first call, which is how a second call can reach a helper
    // that is still waiting.
    QTimer::singleShot(20, &helper, [&] {
        secondRan = true;
        QString location;
        if (second == "text")
            secondBody = helper.getDataByBlock(balance, 2000);
        else if (second == "head")
            secondStatus = helper.headByBlock(balance, location, 2000);
        else if (second == "file")
            secondFile = helper.saveToFileByBlack(balance, m_dir->filePath("b.json"), 2000);
        else if (second == "async")
            helper.downloadFile(balance, m_dir->filePath("b.json"));
        else
            secondBody = helper.upload(balance, "l", m_dir->filePath("up.txt"), "p", "d");
        // Set only after the second call has returned. The first reply therefore cannot arrive
        // earlier and turn the overlap into two calls in a row.
        tried->set_value();
    });
    // Without a limit of its own, the first call can only end by its reply.
    const QByteArray first = helper.getDataByBlock(m_service->baseUrl() + "/list", 0);
    // Without this the test would also pass if the timer had never fired.
    QVERIFY(secondRan);
    QCOMPARE(first, QByteArray("{\"list\":1}"));
    QVERIFY(m_service->requestsTo("/balance").isEmpty());
    // The rows that fetch no text leave the starting value, and the text and upload rows must get
    // an empty body.
    QVERIFY(secondBody.isEmpty() || secondBody == "unchanged");
    // A refused HEAD call answers 404, as one that times out does. In the other rows the value
    // stays at -1.
    QVERIFY(secondStatus == -1 || secondStatus == 404);
    QVERIFY(!QFile::exists(m_dir->filePath("b.json")));
    if (second == "file")
        QVERIFY(!secondFile);
    // Once the first call has ended, the helper takes calls again.
    QCOMPARE(helper.getDataByBlock(balance, 2000), QByteArray("{\"balance\":1}"));
}

// The page ends the waiting call and asks again at once, before the ended call has come back to
// its caller (as when the reply finishes and a timer fires in the same pass of the loop): the
// second call is refused, so the ended call keeps its own reply and state.
void TestNetworkHelper::callBeforeTheEndedCallReturnsIsRefused()
{
    Reply hang;
    hang.hang = true;
    m_service->route("GET", "/list", hang);
    m_service->route("*", "/balance", Reply::json("{\"balance\":1}"));
    MNetworkHelper helper;
    const QString balance = m_service->baseUrl() + "/balance";
    QByteArray second = "unchanged";
    bool ended = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &helper, [&] {
        // Waits until the service has recorded the request, so the abort meets a call that is
        // really under way. Once it has been tried, later ticks do nothing.
        if (ended || m_service->requestsTo("/list").isEmpty())
            return;
        ended = true;
        helper.timeout();
        // This runs on the stack of the first call, which has been told to end but has not
        // returned yet.
        second = helper.getDataByBlock(balance, 10000);
    });
    poll.start(10);
    const QByteArray first = helper.getDataByBlock(m_service->baseUrl() + "/list", 0);
    poll.stop();
    QVERIFY(ended);
    QVERIFY(first.isEmpty());
    // An empty body alone could also come from a failed request, so the next check makes sure that
    // no request went out.
    QVERIFY(second.isEmpty());
    QVERIFY(m_service->requestsTo("/balance").isEmpty());
    // Once the ended call has returned, the helper takes calls again.
    QCOMPARE(helper.getDataByBlock(balance, 10000), QByteArray("{\"balance\":1}"));
}

void TestNetworkHelper::redirectsOnlyToWebAddresses_data()
{
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<int>("status");
    QTest::newRow("moved to file") << QByteArray("file://<secret>") << 301;
    QTest::newRow("found at file") << QByteArray("file://<secret>") << 302;
    QTest::newRow("moved to data") << QByteArray("data:text/plain,private") << 301;
}

// A redirect probe follows a Location only to a web address; a download sent elsewhere fails
// and copies nothing.
void TestNetworkHelper::redirectsOnlyToWebAddresses()
{
    QFETCH(QByteArray, location);
    QFETCH(int, status);
    QVERIFY(m_dir->writeFile("secret.txt", "private"));
    // The folder is known only at run time, so the rows carry a marker. The row with "data:" has
    // none and stays as it is.
    location.replace("<secret>", m_dir->filePath("secret.txt").toUtf8());
    m_service->route("GET", "/pic.png", Reply::redirect(location, status));
    MNetworkHelper helper;
    const QString target = m_dir->filePath("pic.png");
    QVERIFY(!helper.downloadFileByBlock(m_service->baseUrl() + "/pic.png", target, 2000));
    QVERIFY(!QFile::exists(target));
    // The resuming download has its own path to the target and is held to the same rule, including
    // its temporary file.
    QVERIFY(!helper.breakpointResume(m_service->baseUrl() + "/pic.png", target, 2000));
    QVERIFY(!QFile::exists(target));
    QVERIFY(!QFile::exists(target + ".tmp"));
}

// A file name holding CR/LF must not split the upload trace into forged log lines.
void TestNetworkHelper::uploadTraceKeepsOneLine()
{
    m_service->route("POST", "/up", Reply::json("{\"ok\":1}"));
    const QString name = "a\r\nFORGED line.txt";
    QVERIFY(m_dir->writeFile(name, "content"));
    // A message handler is a plain function pointer, so the lambda can capture nothing and needs a
    // static list. It is emptied first, as it outlives the test.
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        messages << text;
    });
    MNetworkHelper helper;
    // Label and description hold line breaks too, so each value the trace may print is covered,
    // not only the file name.
    const QByteArray body = helper.upload(m_service->baseUrl() + "/up", "label\nx", m_dir->filePath(name), "p", "desc\r\n");
    // The former handler comes back before the checks, so that their own output does not end up in
    // the list.
    qInstallMessageHandler(previous);
    QCOMPARE(body, QByteArray("{\"ok\":1}"));
    bool traced = false;
    for (const QString &m : messages) {
        QVERIFY2(!m.contains('\n') && !m.contains('\r'), qPrintable(m));
        traced = traced || m.contains("FORGED");
    }
    // Without a traced name the loop above would have proved nothing, since a silent upload has no
    // broken lines either.
    QVERIFY(traced);
}

// Answers every request on the connection it came on and keeps the connection open, as web
// services do; "/hang" is never answered. Counts connections opened and closed, and keeps the
// head of each request. Every answer sets a cookie.
class KeepAliveServer : public QObject
{
public:
    KeepAliveServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, &KeepAliveServer::accept);
    }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path); }
    int opened = 0;
    // Raised from a socket signal, so it changes only while this thread's event loop runs. Tests
    // have to wait for it with a QTRY macro.
    int closed = 0;
    QList<QByteArray> heads;
    std::function<void()> onHang;   // called when a request for /hang has come in

private:
    void accept()
    {
        // One newConnection signal can stand for several waiting connections, so all of them are
        // taken.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            ++opened;
            // Each connection has its own buffer, shared with its lambda and freed together with
            // it.
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::disconnected, this, [this] { ++closed; });
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                *buffer += socket->readAll();
                // One signal can bring several requests or a part of one. The loop takes out each
                // complete request and leaves an unfinished one in the buffer for the next signal.
                for (;;) {
                    const int end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    const QByteArray head = buffer->left(end);
                    const QRegularExpression re("content-length: *(\\d+)", QRegularExpression::CaseInsensitiveOption);
                    const int length = re.match(QString::fromLatin1(head)).captured(1).toInt();
                    if (buffer->size() - end - 4 < length)
                        return;
                    // Head, the four bytes of the blank line and body go together, so the next
                    // request starts at position 0.
                    buffer->remove(0, end + 4 + length);
                    // Counted before the check for "/hang", so an unanswered request also uses up
                    // a number: the reply after it says 2.
                    heads << head;
                    if (head.contains(" /hang ")) {
                        // Runs inside this socket's signal handler, so a callback should only
                        // schedule what it wants to do to the client.
                        if (onHang)
                            onHang();
                        continue;
                    }
                    // A reply to HEAD has no body, though it still announces a length. Other
                    // replies carry the number of requests so far, which tells the tests which
                    // request was answered.
                    const QByteArray body = head.startsWith("HEAD ") ? QByteArray() : QByteArray("{\"n\":") + QByteArray::number(heads.size()) + "}";
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nSet-Cookie: session=s1; Path=/\r\n"
                                  "Content-Length: " + QByteArray::number(head.startsWith("HEAD ") ? 2 : body.size()) + "\r\n\r\n" + body);
                }
            });
        }
    }
    QTcpServer m_server;
};

void TestNetworkHelper::textCallsKeepTheirConnection_data()
{
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("oneHelper");
    QTest::newRow("two gets, two helpers") << QStringList{"GET", "GET"} << false;
    QTest::newRow("post then get, one helper") << QStringList{"POST", "GET"} << true;
    QTest::newRow("head, delete, post, three helpers") << QStringList{"HEAD", "DELETE", "POST"} << false;
}

// Text calls one after another, from one helper or several, reuse the connection the first
// opened (no new handshake per call), and a cookie the service sets is never sent back.
void TestNetworkHelper::textCallsKeepTheirConnection()
{
    QFETCH(QStringList, calls);
    QFETCH(bool, oneHelper);
    KeepAliveServer server;
    MNetworkHelper shared;
    for (int i = 0; i < calls.size(); ++i) {
        // Destroyed at the end of each pass. In the rows with several helpers the connection
        // therefore has to outlive the helper that opened it.
        MNetworkHelper own;
        MNetworkHelper &helper = oneHelper ? shared : own;
        const QString url = server.url(QStringLiteral("/call%1").arg(i));
        if (calls.at(i) == "HEAD") {
            QString location;
            QCOMPARE(helper.headByBlock(url, location, 2000), 200);
            continue;
        }
        QByteArray body;
        if (calls.at(i) == "GET")
            body = helper.getDataByBlock(url, 2000);
        else if (calls.at(i) == "DELETE")
            body = helper.deleteDataByBlock(url, 2000);
        else
            body = helper.postDataByBlock(url, "a=1", 2000);
        // HEAD calls count as well: in the row that starts with one, the DELETE is the second
        // request and gets {"n":2}.
        QCOMPARE(body, "{\"n\":" + QByteArray::number(i + 1) + "}");
    }
    QCOMPARE(server.heads.size(), calls.size());
    QCOMPARE(server.opened, 1);
    // The line break in front ties the match to the start of a header line, and lower case covers
    // any spelling of the name.
    for (const QByteArray &head : qAsConst(server.heads))
        QVERIFY2(!head.toLower().contains("\r\ncookie:"), head.constData());
}

void TestNetworkHelper::abandonedCallClosesItsConnection_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("helper deleted during the wait") << "deleted";
    QTest::newRow("time-out") << "timeout";
    QTest::newRow("aborted") << "aborted";
}

// A call that ends without its reply takes its request back: the connection it waits on is
// closed (the service stops working for nobody), and the next call gets its reply.
void TestNetworkHelper::abandonedCallClosesItsConnection()
{
    QFETCH(QString, end);
    KeepAliveServer server;
    auto *helper = new MNetworkHelper;
    // Turns null when the helper is deleted during its wait, which tells the rows apart and makes
    // the delete below do nothing in that one.
    QPointer<MNetworkHelper> alive(helper);
    // The call ends once its request is in (the time-out leaves a loaded machine time to send it).
    if (end == "deleted")
        server.onHang = [helper] { QTimer::singleShot(0, helper, [helper] { delete helper; }); };
    else if (end == "aborted")
        server.onHang = [helper] { QTimer::singleShot(0, helper, &MNetworkHelper::timeout); };
    // Only the time-out row has a limit. The other two would wait without end if the server's
    // callback did not come.
    const QByteArray body = helper->getDataByBlock(server.url("/hang"), end == "timeout" ? 1000 : 0);
    QVERIFY(body.isEmpty());
    QCOMPARE(bool(alive), end != "deleted");
    delete alive.data();
    // The server hears of the closing through its own event loop, so the test keeps that running
    // until the count changes.
    QTRY_COMPARE_WITH_TIMEOUT(server.closed, 1, 30000);
    MNetworkHelper next;
    // The hanging request was the first one, so this reply carries 2. The new helper must not
    // inherit the abandoned connection.
    QCOMPARE(next.getDataByBlock(server.url("/next"), 10000), QByteArray("{\"n\":2}"));
}

// Calls made in a worker thread share that thread's connection, and it closes when the thread
// ends: nothing of the thread is left behind.
void TestNetworkHelper::workerCallsCloseWithTheirThread()
{
    KeepAliveServer server;
    QByteArrayList bodies;
    // The server lives in the main thread and answers only while events are handled there, so the
    // two calls depend on the wait further down.
    QThread *worker = QThread::create([&server, &bodies] {
        for (int i = 0; i < 2; ++i) {
            // A new helper for each call, so it is the thread and not the helper that keeps the
            // connection.
            MNetworkHelper helper;
            bodies << helper.getDataByBlock(server.url("/work"), 2000);
        }
    });
    worker->start();
    // Keeps the main event loop running while it waits. A plain wait() would stop the server and
    // leave the worker without replies.
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 5000);
    delete worker;
    // Read only after the thread has ended, so the list needs no lock. The outer brackets keep the
    // macro from splitting it at the comma.
    QCOMPARE(bodies, (QByteArrayList{"{\"n\":1}", "{\"n\":2}"}));
    QCOMPARE(server.opened, 1);
    // The closing reaches the server a moment after the thread has ended, so it is waited for and
    // not checked at once.
    QTRY_COMPARE_WITH_TIMEOUT(server.closed, 1, 2000);
}

QTEST_MAIN(TestNetworkHelper)
#include "tst_networkhelper.moc"
