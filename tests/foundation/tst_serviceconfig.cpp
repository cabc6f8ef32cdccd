/*
 * Checks how service addresses and time-outs are worked out, and that the loopback service used
 * for such tests answers byte ranges properly. The tests that need addresses start a
 * LoopbackService, write its address to a services file in a TestWorkDir and then call
 * MServiceConfig::reload(), in that order, before asking for a URL. Configuration and time-out cap
 * are shared by the whole process, so a test sets the state it needs itself, and the cap is put
 * back afterwards.
 */
#include "loopbackservice.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "testworkdir.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

class TestServiceConfig : public QObject
{
    Q_OBJECT
private slots:
    void addressesComeFromTheServicesFile();
    void missingFileGivesDefaults();
    void timeoutCap_data();
    void timeoutCap();
    void loopbackServesRoutesAndRanges();
    void dotIdsNeverMoveTheRequest_data();
    void dotIdsNeverMoveTheRequest();
};

// Each service has its own path below the common address, such as "/account" or "/qa". A path may
// be given with or without its leading slash: "/a/b.json" and "x" are both joined with exactly
// one.
void TestServiceConfig::addressesComeFromTheServicesFile()
{
    TestWorkDir dir;
    LoopbackService service;
    QVERIFY(service.start());
    QVERIFY(service.writeServicesFile(dir.filePath("services.ini")));
    MServiceConfig::reload();
    QVERIFY(MServiceConfig::isConfigured());
    QCOMPARE(MServiceConfig::baseUrl(MServiceConfig::Account), service.baseUrl() + "/account");
    QCOMPARE(MServiceConfig::url(MServiceConfig::Market, "/a/b.json"), service.baseUrl() + "/market/a/b.json");
    QCOMPARE(MServiceConfig::url(MServiceConfig::QuestionsAnswers, "x"), service.baseUrl() + "/qa/x");
}

void TestServiceConfig::dotIdsNeverMoveTheRequest_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("refused");
    QTest::newRow("dot dot") << ".." << true;
    QTest::newRow("dot") << "." << true;
    // An encoded dot means the same as a plain one in a URL, so "%2E%2E" would also act as a
    // parent step and has to be refused in this form too.
    QTest::newRow("encoded dot dot") << "%2E%2E" << true;
    // Only a segment that is exactly one or two dots is special; more dots, or a dot within a
    // name, are ordinary text.
    QTest::newRow("three dots") << "..." << false;
    QTest::newRow("dot in a name") << "a.b" << false;
    QTest::newRow("chinese") << QString::fromUtf8("数学") << false;
}

// An id of "." or ".." put into a path would be removed by the URL as a dot segment and send
// the request to another path of the service (users/../admin): such a path gives no address.
void TestServiceConfig::dotIdsNeverMoveTheRequest()
{
    QFETCH(QString, id);
    QFETCH(bool, refused);
    TestWorkDir dir;
    LoopbackService service;
    QVERIFY(service.start());
    QVERIFY(service.writeServicesFile(dir.filePath("services.ini")));
    MServiceConfig::reload();
    // The query holds "../y" in each row, so the accepted ids also show that dots after the "?" do
    // not count.
    const QString url = MServiceConfig::url(MServiceConfig::Account, "users/" + id + "/profile?x=../y");
    if (refused) {
        QVERIFY(url.isEmpty());
    } else {
        QVERIFY(!url.isEmpty());
        QVERIFY(url.startsWith(service.baseUrl() + "/account/users/"));
    }
    QVERIFY(!MServiceConfig::url(MServiceConfig::Account, "users/1.json?back=..").isEmpty());
}

// With TARVEL_SERVICES unset the reload finds no services file. Addresses then fall back to
// built-in https ones, and a value asked for by key gives the default passed by the caller.
void TestServiceConfig::missingFileGivesDefaults()
{
    TestWorkDir dir;
    qunsetenv("TARVEL_SERVICES");
    MServiceConfig::reload();
    QVERIFY(!MServiceConfig::isConfigured());
    QVERIFY(MServiceConfig::baseUrl(MServiceConfig::Exam).startsWith("https://"));
    QCOMPARE(MServiceConfig::installationValue("productKey", "dflt"), QString("dflt"));
}

// The cap only ever shortens a positive wait: 60000 under a cap of 200 becomes 200, while 50 stays
// 50. A cap of 0 is no cap, and a documented wait of 0 or less passes unchanged, because it stands
// for no limit.
void TestServiceConfig::timeoutCap_data()
{
    QTest::addColumn<int>("cap");
    QTest::addColumn<int>("documented");
    QTest::addColumn<int>("expected");
    QTest::newRow("no cap") << 0 << 60000 << 60000;
    QTest::newRow("capped") << 200 << 60000 << 200;
    QTest::newRow("below cap") << 200 << 50 << 50;
    QTest::newRow("no limit stays") << 200 << 0 << 0;
    QTest::newRow("negative stays") << 200 << -1 << -1;
}

void TestServiceConfig::timeoutCap()
{
    QFETCH(int, cap);
    QFETCH(int, documented);
    QFETCH(int, expected);
    const int previous = MTimeouts::cap();
    MTimeouts::setCap(cap);
    QCOMPARE(MTimeouts::effective(documented), expected);
    MTimeouts::setCap(previous);
}

// Downloads that resume depend on these answers, so the test asks with a plain
// QNetworkAccessManager and no loader in between.
void TestServiceConfig::loopbackServesRoutesAndRanges()
{
    LoopbackService service;
    QVERIFY(service.start());
    LoopbackService::Reply file = LoopbackService::Reply::text("0123456789");
    file.ranges = true;
    service.route("GET", "/files/.*", file);

    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(service.baseUrl() + "/files/a.bin"));
    req.setRawHeader("Range", "bytes=4-");
    QNetworkReply *reply = nam.get(req);
    QEventLoop loop;
    // The request is asynchronous, so the event loop has to run until the reply reports its end.
    // Each new reply needs its own connection to the loop.
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 206);
    QCOMPARE(reply->readAll(), QByteArray("456789"));
    // Ten bytes have the positions 0 to 9, so "bytes=4-" gives the six bytes 4 to 9, and the total
    // follows the slash.
    QCOMPARE(reply->rawHeader("Content-Range"), QByteArray("bytes 4-9/10"));
    reply->deleteLater();
    QCOMPARE(service.requestsTo("/files/.*").size(), 1);

    // Past the end: 416.
    req.setRawHeader("Range", "bytes=10-");
    reply = nam.get(req);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 416);
    reply->deleteLater();

    // A route without range support answers 200 with the whole body.
    service.route("GET", "/plain/.*", LoopbackService::Reply::text("0123456789"));
    QNetworkRequest plain(QUrl(service.baseUrl() + "/plain/a.bin"));
    plain.setRawHeader("Range", "bytes=4-");
    reply = nam.get(plain);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QCOMPARE(reply->readAll(), QByteArray("0123456789"));
    reply->deleteLater();
}

QTEST_MAIN(TestServiceConfig)
#include "tst_serviceconfig.moc"
