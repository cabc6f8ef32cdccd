/*
 * Checks how a service reply is fetched and how it is read. The parsing tests hand bytes straight
 * to MServiceReply, once as variant maps and once as JSON objects, and expect the same from both.
 * The download tests start a LoopbackService, set up a route and call a MJsonDownAndAnalysis
 * loader, which returns only when the exchange has ended, failed or been given up. The time-out
 * cap and the body limit are shared by the process, so a test that changes one puts it back before
 * its checks.
 */
#include "loopbackservice.h"
#include "mbodylimit.h"
#include "mjsondownandanalysis.h"
#include "mservicereply.h"
#include "mtimeouts.h"
#include "testworkdir.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using Reply = LoopbackService::Reply;

class TestServiceReply : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void envelope_data();
    void envelope();
    void valuesReadAsText_data();
    void valuesReadAsText();
    void bareListsAndPaging();

    void downloadDataReturnsTheBody();
    void timeoutEmptiesAndSetsTheFlag_data();
    void timeoutEmptiesAndSetsTheFlag();
    void zeroTimeoutWaits();
    void downloadFileWritesOrRemoves_data();
    void downloadFileWritesOrRemoves();
    void downloadFileIntoMissingFolder();
    void lateReplyAfterTimeoutChangesNothing();
    void garbageAndDroppedConnectionsReadAsFailure_data();
    void garbageAndDroppedConnectionsReadAsFailure();
    void oversizedPagesFail_data();
    void oversizedPagesFail();
};

// Runs once before all tests. The waits passed to the loader below are at most 2000 ms, so this
// cap does not shorten them.
void TestServiceReply::initTestCase()
{
    MTimeouts::setCap(3000);
}

// The three ways to mark success are independent of each other: each row satisfies at most one.
// The data count does not depend on success, so the row with status 500 still has its one element.
void TestServiceReply::envelope_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("byStatus");
    QTest::addColumn<bool>("byStatusText");
    QTest::addColumn<bool>("bySuccess");
    QTest::addColumn<int>("dataCount");

    QTest::newRow("status 200") << QByteArray("{\"status\":200,\"data\":[{\"id\":1},{\"id\":2}]}") << true << false << false << 2;
    QTest::newRow("status as text") << QByteArray("{\"status\":\"200\",\"data\":[]}") << true << false << false << 0;
    QTest::newRow("status 500") << QByteArray("{\"status\":500,\"data\":[{}]}") << false << false << false << 1;
    QTest::newRow("statusText OK") << QByteArray("{\"statusText\":\"OK\",\"data\":[{}]}") << false << true << false << 1;
    // The comparison is case-sensitive: "ok" is no success.
    QTest::newRow("statusText ok lower") << QByteArray("{\"statusText\":\"ok\"}") << false << false << false << 0;
    QTest::newRow("success true") << QByteArray("{\"success\":true,\"data\":[{},{},{}]}") << false << false << true << 3;
    QTest::newRow("success false") << QByteArray("{\"success\":false}") << false << false << false << 0;
    QTest::newRow("empty body") << QByteArray() << false << false << false << 0;
    QTest::newRow("whitespace") << QByteArray(" \r\n") << false << false << false << 0;
    QTest::newRow("html error page") << QByteArray("<html><body>502 Bad Gateway</body></html>") << false << false << false << 0;
    // A truncated document is dropped as a whole. The element that had arrived complete is not
    // counted.
    QTest::newRow("cut in the middle") << QByteArray("{\"status\":200,\"data\":[{\"id\":1},") << false << false << false << 0;
    // The length is given because the text starts with a zero byte, where a plain C string would
    // end: 3 garbage bytes and 14 of JSON make 17.
    QTest::newRow("garbage bytes") << QByteArray("\x00\xff\xfe{\"status\":200}", 17) << false << false << false << 0;
    // The reply is parsed as JSON and not evaluated, so a script that would return a good status
    // counts as unreadable.
    QTest::newRow("script, not data") << QByteArray("(function(){return {status:200}})()") << false << false << false << 0;
    // The three bytes of the mark are skipped before parsing; the object behind them is read as
    // usual.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF{\"status\":200}") << true << false << false << 0;
    // The envelope has to be the outermost object; a status inside a list element is not looked
    // at.
    QTest::newRow("bare list") << QByteArray("[{\"status\":200}]") << false << false << false << 0;
}

// Asks for all three kinds of success on the same body, so a row also fails when a wrong marker is
// accepted.
void TestServiceReply::envelope()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, byStatus);
    QFETCH(bool, byStatusText);
    QFETCH(bool, bySuccess);
    QFETCH(int, dataCount);
    const QVariantMap reply = MServiceReply::parseMap(body);
    QCOMPARE(MServiceReply::isSuccess(reply, MServiceReply::StatusCode), byStatus);
    QCOMPARE(MServiceReply::isSuccess(reply, MServiceReply::StatusText), byStatusText);
    QCOMPARE(MServiceReply::isSuccess(reply, MServiceReply::SuccessFlag), bySuccess);
    QCOMPARE(MServiceReply::dataList(reply).size(), dataCount);
    // Read straight from the parsed document, the envelope tells the same.
    const QJsonObject object = MServiceReply::parseObject(body);
    QCOMPARE(MServiceReply::isSuccess(object, MServiceReply::StatusCode), byStatus);
    QCOMPARE(MServiceReply::isSuccess(object, MServiceReply::StatusText), byStatusText);
    QCOMPARE(MServiceReply::isSuccess(object, MServiceReply::SuccessFlag), bySuccess);
    QCOMPARE(MServiceReply::dataList(object).size(), dataCount);
}

// Pins down how a JSON value turns into text: whole numbers without fraction or exponent, booleans
// as words, and null, objects and lists as an empty text.
void TestServiceReply::valuesReadAsText_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("expected");
    QTest::newRow("integer") << QByteArray("12") << "12";
    QTest::newRow("large integer") << QByteArray("100000") << "100000";
    // Larger than 2147483647, so the text must not be made by way of an int.
    QTest::newRow("user id beyond int") << QByteArray("12345678901") << "12345678901";
    QTest::newRow("whole number written with a fraction") << QByteArray("12.0") << "12";
    QTest::newRow("fraction") << QByteArray("2.5") << "2.5";
    QTest::newRow("negative") << QByteArray("-11") << "-11";
    QTest::newRow("true") << QByteArray("true") << "true";
    QTest::newRow("false") << QByteArray("false") << "false";
    QTest::newRow("null") << QByteArray("null") << "";
    QTest::newRow("text") << QByteArray("\"abc\"") << "abc";
    QTest::newRow("chinese utf-8") << QByteArray("\"\xE5\xB0\x8F\xE6\x98\x8E\"") << QString::fromUtf8("小明");
    QTest::newRow("chinese escaped") << QByteArray("\"\\u5c0f\\u660e\"") << QString::fromUtf8("小明");
    QTest::newRow("object") << QByteArray("{\"a\":1}") << "";
    QTest::newRow("list") << QByteArray("[1,2]") << "";
    QTest::newRow("largest int") << QByteArray("2147483647") << "2147483647";
    // One below the smallest 32-bit int, -2147483648.
    QTest::newRow("just past int") << QByteArray("-2147483649") << "-2147483649";
    // This is 2 to the power of 54. Doubles hold every whole number only up to 2 to the power of
    // 53, but this one is exact and has to appear with all its digits.
    QTest::newRow("beyond exact doubles") << QByteArray("18014398509481984") << "18014398509481984";
    // Too large for an integer type, so here the exponent form remains.
    QTest::newRow("huge") << QByteArray("1e300") << "1e+300";
    QTest::newRow("exponent, whole") << QByteArray("1e3") << "1000";
    QTest::newRow("negative zero") << QByteArray("-0") << "0";
    QTest::newRow("tiny fraction") << QByteArray("0.1") << "0.1";
    QTest::newRow("number as text") << QByteArray("\"200\"") << "200";
    QTest::newRow("boolean as text") << QByteArray("\"true\"") << "true";
    QTest::newRow("empty text") << QByteArray("\"\"") << "";
}

// Wraps each value in an object with the single member "v", because the readers work on members.
// An absent member reads like null: an empty text, and 0 as a number.
void TestServiceReply::valuesReadAsText()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, expected);
    const QVariantMap reply = MServiceReply::parseMap("{\"v\":" + json + "}");
    QCOMPARE(MServiceReply::text(reply, "v"), expected);
    QCOMPARE(MServiceReply::text(reply, "missing"), QString());
    if (json == "12")
        QCOMPARE(reply.value("v").toInt(), 12);
    // The document readers give every value exactly as the maps do, numbers included.
    const QJsonObject object = MServiceReply::parseObject("{\"v\":" + json + "}");
    QCOMPARE(MServiceReply::text(object, QLatin1String("v")), MServiceReply::text(reply, "v"));
    QCOMPARE(MServiceReply::text(object, QLatin1String("missing")), QString());
    // number() has to agree with QVariant::toInt() for each row, not just for small integers: the
    // text "200" gives 200, and an object or list gives 0.
    QCOMPARE(MServiceReply::number(object, QLatin1String("v")), reply.value("v").toInt());
    QCOMPARE(MServiceReply::number(object, QLatin1String("missing")), 0);
}

// Covers the shapes a page can take besides the plain envelope, first through the variant maps and
// then through the JSON objects.
void TestServiceReply::bareListsAndPaging()
{
    const QByteArray list = "[{\"id\":\"1\"},{\"id\":\"2\"}]";
    QCOMPARE(MServiceReply::parseList(list).size(), 2);
    // Each parser accepts one outer shape only. The wrong one gives an empty result, so a caller
    // cannot tell it from an empty page.
    QVERIFY(MServiceReply::parseMap(list).isEmpty());
    QVERIFY(MServiceReply::parseList("{\"a\":1}").isEmpty());

    const QVariantMap paged = MServiceReply::parseMap(
        "{\"status\":200,\"data\":[],\"paging\":{\"current\":2,\"pageCount\":7},\"count\":30}");
    QVERIFY(MServiceReply::isSuccess(paged, MServiceReply::StatusCode));
    QVERIFY(MServiceReply::dataList(paged).isEmpty());
    QCOMPARE(MServiceReply::currentPage(paged), 2);
    QCOMPARE(MServiceReply::pageCount(paged), 7);
    QCOMPARE(MServiceReply::text(paged, "count"), QString("30"));
    // Without paging information the page count is 0, not 1.
    QCOMPARE(MServiceReply::pageCount(MServiceReply::parseMap("{}")), 0);

    // Pages whose elements are lists with the object first, and pages whose data is one object.
    const QVariantMap nested = MServiceReply::parseMap("{\"data\":[[{\"title\":\"t\"}]],\"x\":{\"data\":{\"k\":\"v\"}}}");
    QCOMPARE(MServiceReply::dataList(nested).first().toList().first().toMap().value("title").toString(), QString("t"));
    QCOMPARE(MServiceReply::dataMap(nested.value("x").toMap()).value("k").toString(), QString("v"));

    // The same from the parsed document.
    QCOMPARE(MServiceReply::parseArray(list).size(), 2);
    QVERIFY(MServiceReply::parseObject(list).isEmpty());
    QVERIFY(MServiceReply::parseArray("{\"a\":1}").isEmpty());
    const QJsonObject pagedObject = MServiceReply::parseObject(
        "{\"status\":200,\"data\":[],\"paging\":{\"current\":2,\"pageCount\":7},\"count\":30}");
    QCOMPARE(MServiceReply::currentPage(pagedObject), 2);
    QCOMPARE(MServiceReply::pageCount(pagedObject), 7);
    // "paging" is there but is a list and not an object, which reads the same as if it were
    // absent.
    QCOMPARE(MServiceReply::pageCount(MServiceReply::parseObject("{\"paging\":[1]}")), 0);
    QJsonObject inner;
    const QJsonArray elements = MServiceReply::parseArray(R"([[{"title":"t"}],[],{"title":"u"},[7],"x"])");
    // The result tells whether the element is a list with something in it, not whether an object
    // was found. So [7] gives true with an empty inner, while the empty list, the bare object and
    // the text give false.
    QVERIFY(MServiceReply::nestedObject(elements.at(0), inner));
    QCOMPARE(MServiceReply::text(inner, QLatin1String("title")), QString("t"));
    QVERIFY(!MServiceReply::nestedObject(elements.at(1), inner));
    QVERIFY(!MServiceReply::nestedObject(elements.at(2), inner));
    // inner held the title "t" from element 0, so finding it empty proves that it was cleared and
    // that no record can inherit values from the one before.
    QVERIFY(inner.isEmpty());
    QVERIFY(MServiceReply::nestedObject(elements.at(3), inner));   // a list, but not of an object
    QVERIFY(inner.isEmpty());
    QVERIFY(!MServiceReply::nestedObject(elements.at(4), inner));
}

// Fetches two pages with one loader and counts the signals: downloadFinish comes once for each
// download.
void TestServiceReply::downloadDataReturnsTheBody()
{
    TestWorkDir dir;
    LoopbackService service;
    QVERIFY(service.start());
    service.route("GET", "/page.json", Reply::json("{\"status\":200,\"data\":[{\"title\":\"\xE8\xAF\xBE\"}]}"));
    service.route("GET", "/empty.json", Reply::json(""));
    MJsonDownAndAnalysis loader;
    QSignalSpy finish(&loader, &MJsonDownAndAnalysis::downloadFinish);
    QByteArray data;
    QVERIFY(loader.downloadData(service.baseUrl() + "/page.json", data, 2000));
    const QVariantMap reply = MServiceReply::parseMap(data);
    QVERIFY(MServiceReply::isSuccess(reply, MServiceReply::StatusCode));
    QCOMPARE(MServiceReply::dataList(reply).first().toMap().value("title").toString(), QString::fromUtf8("课"));
    QVERIFY(!loader.isTimedOut());

    // An empty body is a successful download into memory, although it parses to an empty map. A
    // download into a file treats it as a failure, as the "empty body" row further down shows. The
    // variable still holds the first page here, so it must be emptied too.
    QVERIFY(loader.downloadData(service.baseUrl() + "/empty.json", data, 2000));
    QVERIFY(data.isEmpty());
    QVERIFY(MServiceReply::parseMap(data).isEmpty());
    QCOMPARE(finish.count(), 2);
}

// The same outcome is expected for both ways to give up: the loader's own limit, and a caller that
// invokes timeout() from outside.
void TestServiceReply::timeoutEmptiesAndSetsTheFlag_data()
{
    QTest::addColumn<bool>("abortByCaller");
    QTest::newRow("own time-out") << false;
    QTest::newRow("caller aborts") << true;
}

void TestServiceReply::timeoutEmptiesAndSetsTheFlag()
{
    QFETCH(bool, abortByCaller);
    TestWorkDir dir;
    LoopbackService service;
    QVERIFY(service.start());
    Reply hang;
    hang.hang = true;
    service.route("GET", "/slow.json", hang);
    service.route("GET", "/ok.json", Reply::json("{\"status\":200}"));
    MJsonDownAndAnalysis loader;
    QSignalSpy finish(&loader, &MJsonDownAndAnalysis::downloadFinish);
    // Has to be scheduled before the download, since the call below blocks; the timer fires while
    // the loader waits.
    if (abortByCaller)
        QTimer::singleShot(40, &loader, &MJsonDownAndAnalysis::timeout);
    QByteArray data = "old";
    // In the caller's case the wait is 0, which means no limit, so only the timer above can end
    // the download. The old content of data must be gone afterwards.
    QVERIFY(!loader.downloadData(service.baseUrl() + "/slow.json", data, abortByCaller ? 0 : 40));
    QVERIFY(data.isEmpty());
    QVERIFY(loader.isTimedOut());
    // The signal comes for a download that was given up as well, so code waiting for it is
    // released.
    QCOMPARE(finish.count(), 1);

    // The same loader serves the next page, into a file this time.
    QVERIFY(loader.downloadFile(service.baseUrl() + "/ok.json", dir.filePath("ok.json"), 2000));
    // The flag describes the last download only; starting a new one resets it.
    QVERIFY(!loader.isTimedOut());
    QCOMPARE(dir.readFile("ok.json"), QByteArray("{\"status\":200}"));
}

// A wait of 0 means no limit, and the cap must not turn it into one. With a cap of 10 ms and a
// reply after 150 ms the download would fail if the cap applied.
void TestServiceReply::zeroTimeoutWaits()
{
    LoopbackService service;
    QVERIFY(service.start());
    Reply late = Reply::json("{\"status\":200}");
    late.delayMs = 150;
    service.route("GET", "/late.json", late);
    MTimeouts::setCap(10);
    MJsonDownAndAnalysis loader;
    QByteArray data;
    const bool ok = loader.downloadData(service.baseUrl() + "/late.json", data, 0);
    // Put back before the checks, because a failed one leaves the method at once.
    MTimeouts::setCap(3000);
    QVERIFY(ok);
    QCOMPARE(data, QByteArray("{\"status\":200}"));
}

// The file is kept only for status 200 with a complete body that is not empty. A redirect counts
// as a failure too, since it is not followed.
void TestServiceReply::downloadFileWritesOrRemoves_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<bool>("fileKept");
    QTest::newRow("complete") << 200 << false << true;
    QTest::newRow("not found") << 404 << false << false;
    QTest::newRow("error status") << 500 << false << false;
    QTest::newRow("redirect not followed") << 302 << false << false;
    QTest::newRow("connection dropped") << 200 << true << false;
    QTest::newRow("empty body") << 200 << false << false;
}

void TestServiceReply::downloadFileWritesOrRemoves()
{
    QFETCH(int, status);
    QFETCH(bool, cut);
    QFETCH(bool, fileKept);
    TestWorkDir dir;
    LoopbackService service;
    QVERIFY(service.start());
    // The row "empty body" has the same columns as "complete" and is told apart by its name only,
    // so renaming it changes what it tests.
    const QByteArray body = QByteArray(QTest::currentDataTag()) == "empty body"
        ? QByteArray() : "{\"status\":200,\"data\":[" + QByteArray(5000, ' ') + "]}";
    Reply r = Reply::json(body, status);
    // The connection ends after 100 of a little over 5000 bytes, in the middle of the body.
    if (cut)
        r.cutAfter = 100;
    service.route("GET", "/list.json", r);
    // An older file lies at the target. After a failure it must be gone as well, so that stale
    // content is not taken for the new reply.
    QVERIFY(dir.writeFile("cache/list.json", "a much longer stale cache file from an earlier visit ........."));
    MJsonDownAndAnalysis loader;
    QSignalSpy finished(&loader, &MJsonDownAndAnalysis::downloadFinished);
    // A failed download is reported as failed: false and a non-zero code, and no file.
    QCOMPARE(loader.downloadFile(service.baseUrl() + "/list.json", dir.filePath("cache/list.json"), 2000),
             fileKept);
    QVERIFY(!loader.isTimedOut());
    QCOMPARE(QFile::exists(dir.filePath("cache/list.json")), fileKept);
    if (fileKept)
        QCOMPARE(dir.readFile("cache/list.json"), body);
    QCOMPARE(finished.count(), 1);
    // The signal carries 0 on success and another number on failure, and has to agree with the
    // returned value.
    QCOMPARE(finished.first().first().toInt() == 0, fileKept);
    // Nothing half-written is left beside it.
    QCOMPARE(QDir(dir.filePath("cache")).entryList(QDir::Files).size(), fileKept ? 1 : 0);
}

// The target folder is not created by the loader. The download fails with the code -1, reports
// once, and does not count as timed out, so a caller can tell it from a slow service.
void TestServiceReply::downloadFileIntoMissingFolder()
{
    TestWorkDir dir;
    LoopbackService service;
    QVERIFY(service.start());
    service.route("GET", "/list.json", Reply::json("{}"));
    MJsonDownAndAnalysis loader;
    QSignalSpy finished(&loader, &MJsonDownAndAnalysis::downloadFinished);
    QVERIFY(!loader.downloadFile(service.baseUrl() + "/list.json", dir.filePath("no/such/dir/list.json"), 2000));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toInt(), -1);
    QVERIFY(!loader.isTimedOut());
}

// The first download gives up after 20 ms, its reply is due after 80 ms, and the second reply
// takes 150 ms. The abandoned reply therefore falls due while the same loader waits for the next
// one, and it must neither end that wait, nor mix into its data, nor create a file.
void TestServiceReply::lateReplyAfterTimeoutChangesNothing()
{
    TestWorkDir dir;
    LoopbackService service;
    QVERIFY(service.start());
    Reply late = Reply::json("{\"late\":true}");
    late.delayMs = 80;
    service.route("GET", "/late.json", late);
    Reply later = Reply::json("{\"second\":true}");
    later.delayMs = 150;
    service.route("GET", "/second.json", later);
    MJsonDownAndAnalysis loader;
    QVERIFY(!loader.downloadFile(service.baseUrl() + "/late.json", dir.filePath("late.json"), 20));
    QVERIFY(loader.isTimedOut());
    // While the second call waits, the first reply would have arrived.
    QByteArray data;
    QVERIFY(loader.downloadData(service.baseUrl() + "/second.json", data, 2000));
    QCOMPARE(data, QByteArray("{\"second\":true}"));
    QVERIFY(!QFile::exists(dir.filePath("late.json")));
}

void TestServiceReply::garbageAndDroppedConnectionsReadAsFailure_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("garbage bytes") << "garbage";
    QTest::newRow("connection dropped") << "cut";
    QTest::newRow("service down") << "down";
}

void TestServiceReply::garbageAndDroppedConnectionsReadAsFailure()
{
    QFETCH(QString, kind);
    LoopbackService service;
    QVERIFY(service.start());
    QByteArray garbage;
    // 131 is odd, so each run of 256 steps yields every byte value once, zero included. The
    // content is the same on each run, so a failure can be repeated.
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 131 + 7) & 0xff));
    Reply r = Reply::json(garbage);
    // The comma makes both assignments one statement, so the cut applies only to this kind.
    if (kind == "cut")
        r = Reply::json("{\"status\":200,\"data\":[{\"id\":1}," + QByteArray(4000, ' ') + "]}"), r.cutAfter = 30;
    service.route("GET", "/page.json", r);
    // Built before the service is stopped, so the loader gets a real address where nobody listens
    // any more.
    const QString url = service.baseUrl() + "/page.json";
    if (kind == "down")
        service.stop();
    MJsonDownAndAnalysis loader;
    QByteArray data;
    // Only a whole reply is handed back: half a page is a failed exchange.
    QCOMPARE(loader.downloadData(url, data, 2000), kind == "garbage");
    // A dropped or refused connection is an error of its own and leaves the time-out flag alone.
    QVERIFY(!loader.isTimedOut());
    if (kind != "garbage")
        QVERIFY(data.isEmpty());
    // Whether the data is garbage or empty, parsing gives an empty map, so a caller that checks
    // only the envelope still sees a failure.
    const QVariantMap reply = MServiceReply::parseMap(data);
    QVERIFY(!MServiceReply::isSuccess(reply, MServiceReply::StatusCode));
    QVERIFY(MServiceReply::dataList(reply).isEmpty());
}

// An announced length tells the size before the body comes. Without one it shows only while the
// bytes arrive, so the limit has to hold in both cases.
void TestServiceReply::oversizedPagesFail_data()
{
    QTest::addColumn<bool>("announced");
    QTest::newRow("length announced") << true;
    QTest::newRow("streamed without length") << false;
}

// A page read into memory stops at the body limit and fails; a page under it is whole.
void TestServiceReply::oversizedPagesFail()
{
    QFETCH(bool, announced);
    MBodyLimit::setBytes(64 * 1024);
    LoopbackService service;
    QVERIFY(service.start());
    // The padding alone is 409600 bytes, against a limit of 65536.
    Reply big = Reply::json("{\"status\":200,\"pad\":\"" + QByteArray(400 * 1024, 'x') + "\"}");
    big.omitLength = !announced;
    service.route("GET", "/big.json", big);
    Reply small = Reply::json("{\"status\":200}");
    small.omitLength = !announced;
    service.route("GET", "/small.json", small);
    MJsonDownAndAnalysis loader;
    QByteArray data = "old";
    const bool bigOk = loader.downloadData(service.baseUrl() + "/big.json", data, 2000);
    // Copied because the next download reuses data, and the checks come only after both downloads.
    const QByteArray bigData = data;
    const bool smallOk = loader.downloadData(service.baseUrl() + "/small.json", data, 2000);
    // The small limit is lifted before the checks, since a failed one returns at once and would
    // leave it in force for the next row.
    MBodyLimit::setBytes(0);
    QVERIFY(!bigOk);
    QVERIFY(bigData.isEmpty());
    QVERIFY(smallOk);
    QCOMPARE(data, QByteArray("{\"status\":200}"));
}

QTEST_MAIN(TestServiceReply)
#include "tst_servicereply.moc"
