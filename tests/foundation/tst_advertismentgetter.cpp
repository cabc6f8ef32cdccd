// The advertisement list and the simple downloader it fetches with.

#include "loopbackservice.h"
#include "madvertismentgetter.h"
#include "mbodylimit.h"
#include "mdownloader.h"
#include "mtimeouts.h"
#include "platformdouble.h"

#include <QtTest>

using Reply = LoopbackService::Reply;

class TestAdvertismentGetter : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void advertisments_data();
    void advertisments();
    void timeOutGivesNothing();
    void dismissingTheProgressDialogAborts();

    void downloaderReturnsOnlySuccessfulBodies_data();
    void downloaderReturnsOnlySuccessfulBodies();
    void downloaderDropsACutBody();
    void earlierTimeOutDoesNotCutALaterCall();
    void zeroTimeOutWaitsForTheReply();
    void downloaderDeletedDuringTheWait();
    void downloaderDropsBodiesPastTheLimit();

private:
    // Built on each call because the base address belongs to the service of the running test;
    // valid only between init() and cleanup(). The path has to match the routes set below.
    QString url() const { return m_service->baseUrl() + "/market/ad/index/5/59/zh.json"; }
    LoopbackService *m_service = nullptr;
};

void TestAdvertismentGetter::init()
{
    // Longer time-outs are lowered to this cap, so a request for 6000 ms waits 3000 at most, while
    // 100 ms stays 100. Setting it before each test also undoes a change left behind when a failed
    // comparison ends a test early.
    MTimeouts::setCap(3000);
    m_service = new LoopbackService;
    QVERIFY(m_service->start());
}

void TestAdvertismentGetter::cleanup()
{
    delete m_service;
    m_service = nullptr;
}

void TestAdvertismentGetter::advertisments_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("warning");

    // A fragment without the outer braces, to be joined to different statusText values. The middle
    // entry has no type_data and yields an empty name, so the names keep the positions of the
    // entries.
    const QByteArray three = R"("data":[{"type_data":{"fileName":"a.png"}},{"id":2},{"type_data":{"fileName":"c.png"}}])";
    QTest::newRow("OK") << R"({"statusText":"OK",)" + three + "}" << 200
                        << QStringList{"a.png", "", "c.png"} << QString();
    QTest::newRow("ok") << R"({"statusText":"ok",)" + three + "}" << 200
                        << QStringList{"a.png", "", "c.png"} << QString();
    QTest::newRow("Ok") << R"({"statusText":"Ok",)" + three + "}" << 200
                        << QStringList{"a.png", "", "c.png"} << QString();
    QTest::newRow("empty data, no warning") << QByteArray(R"({"statusText":"ok","data":[]})") << 200
                                            << QStringList() << QString();
    // A missing list counts as an empty one and gives no warning.
    QTest::newRow("missing data") << QByteArray(R"({"statusText":"ok"})") << 200 << QStringList() << QString();
    // The case of "ok" does not matter, but the whole value has to match: "okay" is refused.
    QTest::newRow("begins with ok") << R"({"statusText":"okay",)" + three + "}" << 200 << QStringList()
                                    << "An error occurred during download json";
    QTest::newRow("missing statusText") << "{" + three + "}" << 200 << QStringList()
                                        << "An error occurred during download json";
    // Valid JSON, yet the top level is a list, so there is no statusText to find; the warning
    // differs from the one for unparsable text.
    QTest::newRow("bare list") << QByteArray(R"([{"statusText":"ok"}])") << 200 << QStringList()
                               << "An error occurred during download json";
    QTest::newRow("garbage") << QByteArray("<html>busy</html>") << 200 << QStringList()
                             << "An error occurred during parsing";
    QTest::newRow("empty body") << QByteArray() << 200 << QStringList() << "json is empty";
    // The downloader returns nothing for an error status, so this ends with the same warning as an
    // empty body.
    QTest::newRow("error page") << QByteArray("oops") << 500 << QStringList() << "json is empty";
    // An error reply is no list, however much its body looks like one.
    QTest::newRow("404 with a good-looking body") << R"({"statusText":"ok",)" + three + "}" << 404
                                                  << QStringList() << "json is empty";
    QTest::newRow("500 with a good-looking body") << R"({"statusText":"ok",)" + three + "}" << 500
                                                  << QStringList() << "json is empty";
    QTest::newRow("200 with an error status inside") << R"({"statusText":"error",)" + three + "}" << 200
                                                     << QStringList() << "An error occurred during download json";
    QTest::newRow("Chinese file name")
        << QByteArray("{\"statusText\":\"ok\",\"data\":[{\"type_data\":{\"fileName\":\"\xe5\xb9\xbf\xe5\x91\x8a.png\"}}]}")
        << 200 << QStringList{QString::fromUtf8("\xe5\xb9\xbf\xe5\x91\x8a.png")} << QString();
}

void TestAdvertismentGetter::advertisments()
{
    QFETCH(QByteArray, body);
    QFETCH(int, httpStatus);
    QFETCH(QStringList, names);
    QFETCH(QString, warning);
    m_service->route("GET", "/market/ad/index/5/59/zh.json", Reply::json(body, httpStatus));
    // Has to be announced before the call. The test also fails if the announced warning never
    // comes, so this checks the text as well.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    MAdvertismentGetter getter;
    QCOMPARE(getter.getAdvertisments(url(), 6000), names);
}

void TestAdvertismentGetter::timeOutGivesNothing()
{
    Reply late = Reply::json(R"({"statusText":"ok","data":[{"type_data":{"fileName":"a.png"}}]})");
    // The reply comes 1400 ms after the limit of 100 ms, a gap wide enough for a slow machine.
    late.delayMs = 1500;
    m_service->route("GET", "/market/ad/index/5/59/zh.json", late);
    QTest::ignoreMessage(QtWarningMsg, "json is empty");
    MAdvertismentGetter getter;
    QCOMPARE(getter.getAdvertisments(url(), 100), QStringList());
}

void TestAdvertismentGetter::dismissingTheProgressDialogAborts()
{
    PlatformDouble platform;
    // Answered late: only the dismissal can make the list come back empty.
    Reply late = Reply::json(R"({"statusText":"ok","data":[{"type_data":{"fileName":"a.png"}}]})");
    late.delayMs = 1500;
    m_service->route("GET", "/market/ad/index/5/59/zh.json", late);
    QTest::ignoreMessage(QtWarningMsg, "json is empty");
    MAdvertismentGetter getter;
    // The dialog has to be up before the timer can dismiss it.
    platform.plugin()->showProgressDialog(QString());
    // Fires while getAdvertisments() waits, which works because that wait keeps the event loop
    // running.
    QTimer::singleShot(50, [&platform] { platform.userDismissesProgressDialog(); });
    // A time-out of 0 sets no limit, which leaves the dismissal as the only early end.
    QCOMPARE(getter.getAdvertisments(url(), 0), QStringList());
}

void TestAdvertismentGetter::downloaderReturnsOnlySuccessfulBodies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("returned");
    QTest::newRow("200") << 200 << QByteArray("body");
    QTest::newRow("204 without a body") << 204 << QByteArray();
    QTest::newRow("404") << 404 << QByteArray();
    QTest::newRow("410") << 410 << QByteArray();
    QTest::newRow("500") << 500 << QByteArray();
    QTest::newRow("503") << 503 << QByteArray();
}

void TestAdvertismentGetter::downloaderReturnsOnlySuccessfulBodies()
{
    QFETCH(int, status);
    QFETCH(QByteArray, returned);
    // Error statuses carry "body" too, so an empty result shows that it was dropped and not merely
    // absent. A 204 reply may not have a body in HTTP.
    m_service->route("GET", "/x", Reply::text(status == 204 ? QByteArray() : QByteArray("body"), status));
    MDownloader downloader;
    QCOMPARE(downloader.get(m_service->baseUrl() + "/x", 2000), returned);
    // One request even after a 503: failures are not retried.
    QCOMPARE(m_service->requestsTo("/x").size(), 1);
}

void TestAdvertismentGetter::downloaderDropsACutBody()
{
    Reply cut = Reply::text(QByteArray(40000, 'c'));
    // The connection ends after 1000 of 40000 bytes; the part that did arrive must not be returned
    // as if it were whole.
    cut.cutAfter = 1000;
    m_service->route("GET", "/cut", cut);
    MDownloader downloader;
    QCOMPARE(downloader.get(m_service->baseUrl() + "/cut", 2000), QByteArray());
}

void TestAdvertismentGetter::earlierTimeOutDoesNotCutALaterCall()
{
    Reply quick = Reply::text("first");
    quick.delayMs = 50;
    Reply slower = Reply::text("second");
    slower.delayMs = 1800;
    m_service->route("GET", "/first", quick);
    m_service->route("GET", "/second", slower);
    // One downloader for both calls, since a timer left over from the first could only disturb the
    // second on the same object.
    MDownloader downloader;
    // The first limit leaves a loaded machine room for a quick reply.
    QCOMPARE(downloader.get(m_service->baseUrl() + "/first", 1500), QByteArray("first"));
    // Had the first call's 1.5 s limit survived, it would end this one before its reply.
    MTimeouts::setCap(6000);
    // A leftover limit would fire about 1450 ms into this call, before the reply at 1800 ms.
    QCOMPARE(downloader.get(m_service->baseUrl() + "/second", 6000), QByteArray("second"));
    MTimeouts::setCap(3000);
}

void TestAdvertismentGetter::zeroTimeOutWaitsForTheReply()
{
    Reply late = Reply::text("late");
    late.delayMs = 300;
    m_service->route("GET", "/late", late);
    MTimeouts::setCap(100);   // a positive limit would end it; 0 means none
    MDownloader downloader;
    QCOMPARE(downloader.get(m_service->baseUrl() + "/late", 0), QByteArray("late"));
    // The 1000 ms asked for are lowered to the cap of 100, less than the 300 ms the reply takes.
    QCOMPARE(downloader.get(m_service->baseUrl() + "/late", 1000), QByteArray());
    MTimeouts::setCap(3000);
}

void TestAdvertismentGetter::downloaderDeletedDuringTheWait()
{
    Reply hang;
    hang.hang = true;
    m_service->route("GET", "/hang", hang);
    // On the heap, because the timer deletes it while get() is still waiting.
    auto *downloader = new MDownloader;
    QTimer::singleShot(50, [downloader] { delete downloader; });
    // The call must come back empty without touching the deleted object. The pointer dangles
    // afterwards, so nothing may use or delete it again.
    QCOMPARE(downloader->get(m_service->baseUrl() + "/hang", 2000), QByteArray());
}

void TestAdvertismentGetter::downloaderDropsBodiesPastTheLimit()
{
    // 65536 bytes against a body of 307200.
    MBodyLimit::setBytes(64 * 1024);
    Reply big = Reply::text(QByteArray(300 * 1024, 'b'));
    // Without an announced length the excess can be noticed only while the body is being read.
    big.omitLength = true;
    m_service->route("GET", "/big", big);
    m_service->route("GET", "/small", Reply::text("small"));
    MDownloader downloader;
    const QByteArray dropped = downloader.get(m_service->baseUrl() + "/big", 2000);
    // The same downloader has to work normally after a dropped body.
    const QByteArray kept = downloader.get(m_service->baseUrl() + "/small", 2000);
    // Reset before the checks: a failed one leaves the function at once, and init() does not
    // restore this limit for the next test.
    MBodyLimit::setBytes(0);
    QVERIFY(dropped.isEmpty());
    QCOMPARE(kept, QByteArray("small"));
}

QTEST_MAIN(TestAdvertismentGetter)
#include "tst_advertismentgetter.moc"
