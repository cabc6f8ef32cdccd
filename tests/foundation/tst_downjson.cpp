#include "downjson.h"
#include "loopbackservice.h"
#include "mtimeouts.h"

#include <QtTest>

namespace {

// A page that reads each body with getResult() inside its slot, as the reader window does,
// but only after the worker has gone on to later requests.
class LatePage : public QObject
{
public:
    explicit LatePage(DownJson *worker)
        : m_worker(worker)
    {
        connect(worker, &DownJson::finish_signals, this, [this](const QString &url, QNetworkReply::NetworkError error) {
            urls << url;
            bodies << m_worker->getResult();
            errors << int(error);
        });
    }
    QStringList urls;
    QStringList bodies;
    QList<int> errors;

private:
    DownJson *m_worker;
};

} // namespace

class TestDownJson : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void reportsInOrderEachWithItsOwnBody();
    void duplicatesAreQueuedOnce();
    void silentServerIsReportedEmpty();
    void postCarriesItsBody();
    void stopLeavesTheQueueUnreported();
    void stopForOneOwnerKeepsTheOthers();
    void restartNeverBlocksTheGuiThread();

private:
    QString url(const QString &path) const { return m_service->baseUrl() + path; }
    std::unique_ptr<LoopbackService> m_service;
};

void TestDownJson::init()
{
    // One time-out serves every request: the silent server runs into it, and a loaded
    // machine's answered request must still come in within it.
    MTimeouts::setCap(3000);
    m_service.reset(new LoopbackService);
    QVERIFY(m_service->start());
    m_service->route("*", "/page/.*", [](const LoopbackService::Request &r) {
        LoopbackService::Reply reply = LoopbackService::Reply::json(
            "{\"page\":\"" + r.path.toUtf8() + "\",\"text\":\"\xe4\xb8\xad\xe6\x96\x87\",\"body\":\"" + r.body + "\"}");
        reply.delayMs = r.param("delay").toInt();
        return reply;
    });
    LoopbackService::Reply hang;
    hang.hang = true;
    m_service->route("GET", "/hang", hang);
}

void TestDownJson::cleanup()
{
    m_service.reset();
}

void TestDownJson::reportsInOrderEachWithItsOwnBody()
{
    DownJson worker;
    LatePage page(&worker);
    const QStringList queued = {url("/page/1?delay=50"), url("/page/2"), url("/page/3"), url("/missing")};
    for (const QString &u : queued)
        worker.addDownloadTask(u, 1);
    // Let every request finish before the page's slots run: the bodies must still match.
    QVERIFY(worker.wait(30000));
    QVERIFY(page.urls.isEmpty());
    QTRY_COMPARE(page.urls.size(), 4);
    QCOMPARE(page.urls, queued);
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(page.bodies.at(i).contains(QString("\"page\":\"/page/%1\"").arg(i + 1)), qPrintable(page.bodies.at(i)));
        QVERIFY(page.bodies.at(i).contains(QString::fromUtf8("中文")));
        QCOMPARE(page.errors.at(i), 0);
    }
    QCOMPARE(page.errors.at(3), int(QNetworkReply::ContentNotFoundError));
}

void TestDownJson::duplicatesAreQueuedOnce()
{
    DownJson worker;
    LatePage page(&worker);
    worker.addDownloadTask(url("/page/a?delay=100"), 1);
    worker.addDownloadTask(url("/page/b"), 1);
    worker.addDownloadTask(url("/page/b"), 1);
    worker.addDownloadTask(url("/page/a?delay=100"), 1);   // in work: still queued, not again
    QTRY_COMPARE(page.urls.size(), 2);
    QTRY_VERIFY(!worker.isRunning());
    QCOMPARE(m_service->requestsTo("/page/b").size(), 1);
    // Once handled, the same URL is fetched again.
    worker.addDownloadTask(url("/page/b"), 1);
    QTRY_COMPARE(page.urls.size(), 3);
    QCOMPARE(m_service->requestsTo("/page/b").size(), 2);
}

void TestDownJson::silentServerIsReportedEmpty()
{
    DownJson worker;
    LatePage page(&worker);
    worker.addDownloadTask(url("/hang"), 1);
    worker.addDownloadTask(url("/page/next"), 1);
    QTRY_COMPARE_WITH_TIMEOUT(page.urls.size(), 2, 30000);
    QCOMPARE(page.urls.first(), url("/hang"));
    QCOMPARE(page.bodies.first(), QString());
    QVERIFY(page.errors.first() != 0);
    QVERIFY(page.bodies.at(1).contains("/page/next"));
}

void TestDownJson::postCarriesItsBody()
{
    DownJson worker;
    QList<QString> bodies;
    connect(&worker, &DownJson::finishBody_signals, this, [&](const QString &, QNetworkReply::NetworkError, const QString &body) {
        bodies << body;
    });
    worker.addPostTask(url("/page/p"), "a=1&b=%20");
    QTRY_COMPARE(bodies.size(), 1);
    QVERIFY(bodies.first().contains("a=1&b=%20"));
    const auto req = m_service->requestsTo("/page/p").first();
    QCOMPARE(req.method, QByteArray("POST"));
    QCOMPARE(req.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
}

void TestDownJson::stopLeavesTheQueueUnreported()
{
    DownJson worker;
    LatePage page(&worker);
    MTimeouts::setCap(20000);
    worker.addDownloadTask(url("/hang"), 1);
    worker.addDownloadTask(url("/page/later"), 1);
    QTRY_COMPARE(m_service->requestsTo("/hang").size(), 1);
    worker.stop();
    worker.addDownloadTask(url("/page/refused"), 1);
    QVERIFY(worker.wait(30000));
    QCoreApplication::processEvents();
    QVERIFY(page.urls.isEmpty());
    // After resetStop the entries left in the queue are worked off first.
    MTimeouts::setCap(3000);
    worker.resetStop();
    worker.addDownloadTask(url("/page/new"), 1);
    QTRY_COMPARE_WITH_TIMEOUT(page.urls.size(), 3, 30000);
    QCOMPARE(page.urls, QStringList({url("/hang"), url("/page/later"), url("/page/new")}));
}

void TestDownJson::stopForOneOwnerKeepsTheOthers()
{
    QObject viewer;
    QObject ranking;
    DownJson worker;
    LatePage page(&worker);
    MTimeouts::setCap(20000);
    worker.addDownloadTask(url("/hang"), 1, &viewer);
    worker.addDownloadTask(url("/page/v"), 1, &viewer);
    worker.addDownloadTask(url("/page/r"), 1, &ranking);
    QTRY_COMPARE(m_service->requestsTo("/hang").size(), 1);
    worker.stop(&viewer);
    QTRY_COMPARE(page.urls.size(), 1);
    QTRY_VERIFY(!worker.isRunning());
    QCOMPARE(page.urls, QStringList(url("/page/r")));
}

// The usual restart (stop, wait, resetStop, new request): the old run's finish notice arrives
// while the new run works and must not wait for it on the GUI thread.
void TestDownJson::restartNeverBlocksTheGuiThread()
{
    DownJson worker;
    LatePage page(&worker);
    MTimeouts::setCap(20000);
    worker.addDownloadTask(url("/hang"), 1);
    QTRY_COMPARE(m_service->requestsTo("/hang").size(), 1);
    worker.stop();
    QVERIFY(worker.wait(30000));
    // The stopped request is taken up again first and keeps the new run busy.
    MTimeouts::setCap(3000);
    worker.resetStop();
    worker.addDownloadTask(url("/page/next"), 1);
    QVERIFY(worker.isRunning());
    QTRY_COMPARE(m_service->requestsTo("/hang").size(), 2);
    // Delivers the old run's queued finish notice; the new run is still at work after it.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(worker.isRunning());
    QVERIFY(page.urls.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(page.urls.size(), 2, 30000);
}

QTEST_GUILESS_MAIN(TestDownJson)
#include "tst_downjson.moc"
