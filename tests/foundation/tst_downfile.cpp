/*
 * Runs a DownFile worker against a local HTTP service and checks three things: what it reports,
 * which requests reached the service, and which files end up in the cache folder. Tasks go in
 * through addDownloadTask(), the worker handles them in order on its own thread, and Collector
 * gathers the finished signals on the test's thread. Tests wait for a number of reports first, and
 * often for the worker to end, before they look at requests or files. Each test gets a new service
 * and folder, while the time-out cap is shared by the whole run.
 */
#include "downfile.h"
#include "loopbackservice.h"
#include "mtimeouts.h"
#include "testworkdir.h"

#include <QDir>
#include <QtTest>

namespace {

// The url is the task as it was queued, and downUrl the address the file is named after. They
// differ after a permanent move: a task for /start.png answered with 301 reports downUrl
// /pic/moved.png and a savePath built from that. The error is kept as int, with 0 for no error.
struct Report {
    QString url;
    QString savePath;
    QString downUrl;
    int error;
};

// Collects the worker's reports on the test's thread, as a page would receive them.
class Collector : public QObject
{
public:
    // Passing this as the context makes Qt queue the call to the collector's thread when the
    // signal comes from the worker's thread. The list therefore needs no lock, but it grows only
    // while the test processes events, as waitFor() does.
    explicit Collector(DownFile *worker)
    {
        connect(worker, QOverload<const QString &, const QString &, const QString &, QNetworkReply::NetworkError>::of(&DownFile::downFileFinish_signals),
                this, [this](const QString &url, const QString &path, const QString &downUrl, QNetworkReply::NetworkError error) {
                    reports.append({url, path, downUrl, int(error)});
                });
    }
    // Returns as soon as at least this many reports are in, or gives up after 30 seconds. More may
    // follow, so tests that need the exact list also wait for the worker to end.
    bool waitFor(int count) { return QTest::qWaitFor([&] { return reports.size() >= count; }, 30000); }
    QStringList urls() const
    {
        QStringList out;
        for (const Report &r : reports)
            out << r.url;
        return out;
    }
    QList<Report> reports;
};

// The body depends on the path alone, without the query, so a delayed address has the same body as
// a plain one: /pic/a.png?delay=100 gives "picture of /pic/a.png".
QByteArray bodyFor(const QString &path)
{
    return "picture of " + path.toUtf8();
}

} // namespace

class TestDownFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void queueOrderAndDeduplication();
    void cachedFileIsNotFetched();
    void removedFolderIsMadeAgain();
    void failuresLeaveNoFile_data();
    void failuresLeaveNoFile();
    void unsyncedFileTakesItsNameWhole();
    void redirectProbe_data();
    void redirectProbe();
    void onlyWebAddressesAreFetched_data();
    void onlyWebAddressesAreFetched();
    void stopForOneOwnerKeepsTheOthers();
    void stopWaitResetStop();
    void sharedInstanceLivesWithTheApplication();

private:
    // The service is started anew for every test, so full addresses can only be built inside a
    // test; data rows carry paths or a placeholder instead.
    QString url(const QString &path) const { return m_service->baseUrl() + path; }

    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<LoopbackService> m_service;
    QString m_cache;
};

void TestDownFile::initTestCase()
{
    // One time-out serves every download: a silent server runs into it, and a loaded
    // machine's answered download must still come in within it.
    MTimeouts::setCap(3000);
}

void TestDownFile::init()
{
    m_dir.reset(new TestWorkDir);
    m_service.reset(new LoopbackService);
    QVERIFY(m_service->start());
    m_cache = m_dir->filePath("cache");
    QDir().mkpath(m_cache);
    // Answers GET only. A test that queues a task with the redirect flag adds a HEAD route of its
    // own for the probe.
    m_service->route("GET", "/pic/.*", [](const LoopbackService::Request &r) {
        LoopbackService::Reply reply = LoopbackService::Reply::text(bodyFor(r.path));
        // Text that is no number converts to 0, so only addresses with a delay value keep the
        // worker waiting.
        reply.delayMs = r.param("delay").toInt();
        return reply;
    });
}

void TestDownFile::cleanup()
{
    m_service.reset();
    m_dir.reset();
}

void TestDownFile::queueOrderAndDeduplication()
{
    DownFile worker;
    worker.setDefaultDir(m_cache);
    Collector got(&worker);
    // The delay keeps the first task busy while the others are queued. The second a then repeats a
    // task not yet finished and the second b one still waiting, so five calls must end in three
    // reports and three requests.
    const QString a = url("/pic/a.png?delay=100");
    worker.addDownloadTask(a, false);
    worker.addDownloadTask(url("/pic/b.png"), false);
    worker.addDownloadTask(a, false);
    worker.addDownloadTask(url("/pic/c.png"), false);
    worker.addDownloadTask(url("/pic/b.png"), false);
    QVERIFY(got.waitFor(3));
    // Waiting for the worker to end makes sure no further request is still to come when the
    // requests are counted.
    QTRY_VERIFY(!worker.isRunning());
    QCOMPARE(got.urls(), QStringList({a, url("/pic/b.png"), url("/pic/c.png")}));
    QCOMPARE(m_service->requestsTo("/pic/.*").size(), 3);
    for (const Report &r : got.reports) {
        QCOMPARE(r.error, 0);
        QCOMPARE(r.savePath, worker.getSavePath(r.url));
        QFile f(r.savePath);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bodyFor(QUrl(r.url).path()));
    }
    // The file name is the whole URL run together, query included.
    QCOMPARE(QFileInfo(worker.getSavePath(a)).fileName(),
             QString("http127.0.0.1%1pica.png?delay=100").arg(m_service->port()));
}

void TestDownFile::removedFolderIsMadeAgain()
{
    // The data folder of a new installation may be cleared after the worker was given its
    // folder: the picture is still saved, in a folder made again.
    const QString folder = m_dir->filePath("data/pictures");
    QVERIFY(QDir().mkpath(folder));
    DownFile worker;
    worker.setDefaultDir(folder);
    // Removes the parent as well, so the worker has to make two levels again and not just the last
    // folder.
    QVERIFY(QDir(m_dir->filePath("data")).removeRecursively());
    Collector got(&worker);
    worker.addDownloadTask(url("/pic/after.png"), false);
    QVERIFY(got.waitFor(1));
    QCOMPARE(got.reports.first().error, 0);
    QFile saved(got.reports.first().savePath);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), bodyFor("/pic/after.png"));
    QCOMPARE(QFileInfo(saved).absolutePath(), QFileInfo(folder).absoluteFilePath());
}

void TestDownFile::cachedFileIsNotFetched()
{
    DownFile worker;
    worker.setDefaultDir(m_cache);
    Collector got(&worker);
    const QString cached = url("/pic/cached.png");
    // The file is put under the very name the worker would use, which is what makes it count as
    // cached.
    QVERIFY(m_dir->writeFile("cache/" + QFileInfo(worker.getSavePath(cached)).fileName(), "old"));
    worker.addDownloadTask(cached, false);
    worker.addDownloadTask(url("/pic/fresh.png"), false);
    // Only one report is awaited for two tasks: without the redirect flag a cached address is
    // skipped and gives no report at all.
    QVERIFY(got.waitFor(1));
    QTRY_VERIFY(!worker.isRunning());
    QCOMPARE(got.urls(), QStringList({url("/pic/fresh.png")}));
    QCOMPARE(m_service->requestsTo("/pic/cached.png").size(), 0);

    // With the redirect flag the cached file is reported at once, without a download.
    m_service->route("HEAD", "/pic/cached.png", LoopbackService::Reply::text("", 200));
    worker.addDownloadTask(cached, true);
    QVERIFY(got.waitFor(2));
    QCOMPARE(got.reports.last().error, 0);
    QCOMPARE(got.reports.last().savePath, worker.getSavePath(cached));
    QCOMPARE(m_service->requestsTo("/pic/cached.png").size(), 1);   // the probe only
}

void TestDownFile::failuresLeaveNoFile_data()
{
    // The unsynced rows repeat some of the failures because the two write modes must leave the
    // folder equally clean.
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("synced");
    QTest::newRow("not found") << "/missing.png" << true << true;
    QTest::newRow("server error") << "/broken.png" << true << true;
    QTest::newRow("cut short") << "/cut.png" << true << true;
    QTest::newRow("empty body") << "/empty.png" << true << true;
    QTest::newRow("never answers") << "/hang.png" << true << true;
    QTest::newRow("unanswered redirect") << "/loop.png" << true << true;
    QTest::newRow("folder not writable") << "/pic/ok.png" << false << true;
    QTest::newRow("unsynced, cut short") << "/cut.png" << true << false;
    QTest::newRow("unsynced, empty body") << "/empty.png" << true << false;
    QTest::newRow("unsynced, never answers") << "/hang.png" << true << false;
    QTest::newRow("unsynced, folder not writable") << "/pic/ok.png" << false << false;
}

void TestDownFile::failuresLeaveNoFile()
{
    QFETCH(QString, path);
    QFETCH(bool, writable);
    QFETCH(bool, synced);
    m_service->routeFailures(QString());
    // The redirect leads to a port where no server is expected, so the first answer succeeds and
    // the failure comes only while following it.
    m_service->route("GET", "/loop.png", LoopbackService::Reply::redirect("http://127.0.0.1:1/x.png", 307));

    // A file where the folder should be: the folder can be neither found nor made.
    QVERIFY(m_dir->writeFile("blocked", "a file"));
    // A path below an ordinary file cannot be created by any account, whereas permission bits
    // would not stop a privileged one.
    const QString folder = writable ? m_cache : m_dir->filePath("blocked/folder");
    const DownFile::Write write = synced ? DownFile::Write::Synced : DownFile::Write::Unsynced;
    DownFile worker;
    worker.setDefaultDir(folder);
    Collector got(&worker);
    worker.addDownloadTask(url(path), false, folder, nullptr, write);
    // A second, sound task shows that a failure, even one that ran into the time-out, does not end
    // the queue.
    worker.addDownloadTask(url("/pic/next.png"), false, folder, nullptr, write);
    QVERIFY(got.waitFor(2));
    QCOMPARE(got.reports.first().url, url(path));
    QVERIFY(got.reports.first().error != 0);
    QVERIFY(!QFileInfo::exists(worker.getSavePath(url(path))));
    // With a blocked folder the second download has nowhere to go either, so success and folder
    // content are checked only for the usable one.
    if (writable) {
        // The next task still runs, and nothing half-written is left behind, not even a
        // hidden temporary file.
        QCOMPARE(got.reports.at(1).error, 0);
        QCOMPARE(QDir(m_cache).entryList(QDir::Files | QDir::Hidden),
                 QStringList(QFileInfo(worker.getSavePath(url("/pic/next.png"))).fileName()));
    }
}

// A file written without a sync still takes its name only once whole: under the longest name a
// URL can give (its temporary name must not grow it), moved on redirect, and beside a file
// another worker stored meanwhile under the same name.
void TestDownFile::unsyncedFileTakesItsNameWhole()
{
    m_service->route("HEAD", "/start.png", LoopbackService::Reply::redirect("/pic/moved.png", 301));
    // With 300 letters the name passes the 255 bytes that common file systems allow, so the worker
    // must shorten it. The check below expects exactly 255 bytes, which leaves no room for a
    // longer temporary name.
    const QString longUrl = url("/pic/" + QString(300, QLatin1Char('n')) + ".png");
    const QString moved = url("/start.png");
    const QString slow = url("/pic/taken.png?delay=150");
    DownFile worker;
    Collector got(&worker);
    worker.addDownloadTask(longUrl, false, m_cache, nullptr, DownFile::Write::Unsynced);
    worker.addDownloadTask(moved, true, m_cache, nullptr, DownFile::Write::Unsynced);
    worker.addDownloadTask(slow, false, m_cache, nullptr, DownFile::Write::Unsynced);
    // While the slow body is on its way, another writer stores the same name.
    QTRY_COMPARE(m_service->requestsTo("/pic/taken.png").size(), 1);
    // getSavePath() takes no folder, so the default is set before asking it. The tasks queued
    // above carry their own folder.
    worker.setDefaultDir(m_cache);
    const QString taken = worker.getSavePath(slow);
    // The other writer stores the same bytes the service sends, so the content check holds
    // whichever of the two files is kept.
    QVERIFY(m_dir->writeFile("cache/" + QFileInfo(taken).fileName(), bodyFor("/pic/taken.png")));
    QVERIFY(got.waitFor(3));
    QTRY_VERIFY(!worker.isRunning());

    QStringList names;
    for (const Report &r : got.reports) {
        QCOMPARE(r.error, 0);
        QFile f(r.savePath);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(r.savePath));
        // The expected body follows downUrl, not the task's address: the task for /start.png must
        // hold the body of /pic/moved.png.
        QCOMPARE(f.readAll(), bodyFor(QUrl(r.downUrl).path()));
        names << QFileInfo(r.savePath).fileName();
    }
    QCOMPARE(QFileInfo(got.reports.at(0).savePath).fileName().toUtf8().size(), 255);
    QCOMPARE(got.reports.at(1).savePath, worker.getSavePath(url("/pic/moved.png")));
    names.sort();
    // Hidden files are listed too, so a leftover temporary file would make the lists differ. Both
    // lists are sorted the same way because the reports come in task order and the folder listing
    // has an order of its own.
    QStringList onDisk = QDir(m_cache).entryList(QDir::Files | QDir::Hidden);
    onDisk.sort();
    QCOMPARE(onDisk, names);
}

void TestDownFile::redirectProbe_data()
{
    // Only a permanent move changes the name a file is saved under. After 302 the file keeps the
    // name of the original address, although its content comes from the new one.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("savedFrom");
    QTest::newRow("moved for good") << 301 << "/pic/moved.png";
    QTest::newRow("found") << 302 << "/start.png";
    QTest::newRow("plain") << 200 << "/start.png";
}

void TestDownFile::redirectProbe()
{
    QFETCH(int, status);
    QFETCH(QString, savedFrom);
    // HEAD answers the probe and GET the download. GET redirects in every row, even when the probe
    // saw a plain 200, so the body is that of /pic/moved.png throughout and only the reported
    // address and file name vary.
    m_service->route("HEAD", "/start.png", status == 200 ? LoopbackService::Reply::text("", 200)
                                                          : LoopbackService::Reply::redirect("/pic/moved.png", status));
    m_service->route("GET", "/start.png", LoopbackService::Reply::redirect("/pic/moved.png", status == 200 ? 302 : status));
    DownFile worker;
    worker.setDefaultDir(m_cache);
    Collector got(&worker);
    worker.addDownloadTask(url("/start.png"), true);
    QVERIFY(got.waitFor(1));
    const Report r = got.reports.first();
    QCOMPARE(r.url, url("/start.png"));
    QCOMPARE(r.error, 0);
    QCOMPARE(r.downUrl, url(savedFrom));
    QCOMPARE(r.savePath, worker.getSavePath(url(savedFrom)));
    QFile f(r.savePath);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bodyFor("/pic/moved.png"));
}

// Addresses named by a service (the task itself or a Location header) are fetched only when
// they are web addresses; anything else is a failed download that copies nothing into the cache.
void TestDownFile::onlyWebAddressesAreFetched_data()
{
    QTest::addColumn<QString>("task");      // "<base>" stands for the service's address
    QTest::addColumn<bool>("redirect");
    // The first three rows put the address into the task itself, the next two into the answer to
    // the probe, and the last into a redirect met during the download, so each way in is covered.
    QTest::newRow("file task") << "file:///etc/hostname" << false;
    QTest::newRow("data task") << "data:image/png;base64,iVBORw0KGgo=" << false;
    QTest::newRow("relative task") << "/etc/hostname" << false;
    QTest::newRow("moved to file") << "<base>/movefile.png" << true;
    QTest::newRow("moved to data") << "<base>/movedata.png" << true;
    QTest::newRow("followed redirect to file") << "<base>/followfile.png" << false;
}

void TestDownFile::onlyWebAddressesAreFetched()
{
    QFETCH(QString, task);
    QFETCH(bool, redirect);
    const QString local = m_dir->filePath("secret.txt");
    QVERIFY(m_dir->writeFile("secret.txt", "private"));
    // The target is an existing, readable file, so the failure expected below cannot come from a
    // missing one.
    const QByteArray fileUrl = QUrl::fromLocalFile(local).toEncoded();
    // Routed for every method, so the probe and a download would get the same answer.
    m_service->route("*", "/movefile.png", LoopbackService::Reply::redirect(fileUrl, 301));
    m_service->route("*", "/movedata.png", LoopbackService::Reply::redirect("data:text/plain,private", 301));
    m_service->route("*", "/followfile.png", LoopbackService::Reply::redirect(fileUrl, 302));
    task.replace("<base>", m_service->baseUrl());

    DownFile worker;
    worker.setDefaultDir(m_cache);
    Collector got(&worker);
    worker.addDownloadTask(task, redirect);
    worker.addDownloadTask(url("/pic/next.png"), false);
    QVERIFY(got.waitFor(2));
    QCOMPARE(got.reports.first().url, task);
    QVERIFY(got.reports.first().error != 0);
    QCOMPARE(got.reports.at(1).error, 0);
    // The folder may hold the sound task's file and nothing else, so a refused address must not
    // leave even an empty file.
    QCOMPARE(QDir(m_cache).entryList(QDir::Files),
             QStringList(QFileInfo(worker.getSavePath(url("/pic/next.png"))).fileName()));
}

void TestDownFile::stopForOneOwnerKeepsTheOthers()
{
    // The pages serve only as owner marks for tasks. Declared before the worker, they are
    // destroyed after it, so it never holds a pointer to a page that is gone.
    QObject pageA;
    QObject pageB;
    DownFile worker;
    worker.setDefaultDir(m_cache);
    Collector got(&worker);
    m_service->routeFailures(QString());
    // The silent server would otherwise run into the usual 3 seconds by itself; with 20 it is
    // still pending when the stop comes. The cap is shared, so it is set back below for the tests
    // that follow.
    MTimeouts::setCap(20000);
    worker.addDownloadTask(url("/hang.png"), false, &pageA);
    worker.addDownloadTask(url("/pic/a2.png"), false, &pageA);
    worker.addDownloadTask(url("/pic/shared.png"), false, &pageA);
    // Both pages want the same address. It stays one download with two owners and is reported
    // once.
    worker.addDownloadTask(url("/pic/shared.png"), false, &pageB);
    worker.addDownloadTask(url("/pic/b.png"), false, &pageB);
    QTRY_COMPARE(m_service->requestsTo("/hang.png").size(), 1);
    // The hanging download and a2 belong to page A alone and are dropped without a report. The
    // shared picture stays because page B still wants it, and b is untouched, which leaves two
    // reports.
    worker.stop(&pageA);
    QVERIFY(got.waitFor(2));
    QTRY_VERIFY(!worker.isRunning());
    MTimeouts::setCap(3000);
    QCOMPARE(got.urls(), QStringList({url("/pic/shared.png"), url("/pic/b.png")}));
    // Stopping for one owner does not put the worker into the stopped state, so it goes on taking
    // tasks.
    QVERIFY(!worker.isStopped());
}

void TestDownFile::stopWaitResetStop()
{
    DownFile worker;
    worker.setDefaultDir(m_cache);
    Collector got(&worker);
    worker.addDownloadTask(url("/pic/1.png?delay=200"), false);
    worker.addDownloadTask(url("/pic/2.png"), false);
    // Stops only once the first request has reached the service, so that one download is under way
    // and one is waiting.
    QTRY_COMPARE(m_service->requestsTo("/pic/1.png").size(), 1);
    worker.stop();
    worker.addDownloadTask(url("/pic/refused.png"), false);
    // The thread must have ended before resetStop(), so that the stop has taken effect on the
    // running download before it is withdrawn.
    QVERIFY(worker.wait(5000));
    worker.resetStop();
    worker.addDownloadTask(url("/pic/3.png"), false);
    QVERIFY(got.waitFor(1));
    QTRY_VERIFY(!worker.isRunning());
    // Neither the interrupted, the waiting nor the refused task is reported, not even as an error;
    // a caller waiting for one of them would get no signal.
    QCOMPARE(got.urls(), QStringList({url("/pic/3.png")}));
    QVERIFY(!QFileInfo::exists(worker.getSavePath(url("/pic/1.png?delay=200"))));
}

void TestDownFile::sharedInstanceLivesWithTheApplication()
{
    DownFile *shared = DownFile::sharedInstance();
    QCOMPARE(DownFile::sharedInstance(), shared);
    // As a child of the application object, the instance is deleted together with it, so callers
    // must neither delete it nor use it after the application has ended.
    QCOMPARE(shared->parent(), QCoreApplication::instance());
}

// Creates a QCoreApplication without a GUI; the queued reports and the shared instance's parent
// both depend on it.
QTEST_GUILESS_MAIN(TestDownFile)
#include "tst_downfile.moc"
