/*
 * Exercises the two ways of fetching pictures, a thread with its own queue and runnables on a
 * pool, against a local HTTP service. A task names a target folder and an address; the picture is
 * stored in that folder, recorded as a row in the database and signalled to a receiver on the
 * test's thread. The tests check these three results together with the number of requests the
 * service saw, which tells a download from a file served from disk. Signals cross threads, so they
 * arrive only while the test runs its event loop. One test makes a program-wide stop and therefore
 * has to run last.
 */
#include "loopbackservice.h"
#include "mbodylimit.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mpicturecache.h"
#include "mpicturegetrunnable.h"
#include "mpicturegetthread.h"
#include "mtimeouts.h"
#include "mtransferfetch.h"
#include "pngbytes.h"
#include "testworkdir.h"

#include <QDateTime>
#include <QDir>
#include <QScopeGuard>
#include <QThreadPool>
#include <QtTest>

namespace {

// The defaults stand for a missing row, so callers test exists before trusting the numbers.
struct Row {
    bool exists = false;
    double size = 0;
    double time = 0;
};

// Opens the database on the calling thread for each query, so it sees what other threads have
// already written.
Row pictureRow(const QString &path)
{
    MDatabaseManager db;
    db.openDatabase();
    QSqlQuery q = db.execSql("SELECT size, time FROM onlinepicturecache WHERE pathname = ?", nullptr, {path});
    Row row;
    if (q.next()) {
        row.exists = true;
        row.size = q.value(0).toDouble();
        row.time = q.value(1).toDouble();
    }
    return row;
}

// Receives the pictures on the test's thread, as a page does.
class Page : public QObject
{
public:
    // A template because the thread and the runnable are separate classes that both offer
    // getAPicture. With this object as the connection's context, the lambda runs on the page's
    // thread, so the lists need no lock, and the connection ends when the page is destroyed.
    template <typename Fetcher>
    void listen(Fetcher *fetcher)
    {
        connect(fetcher, &Fetcher::getAPicture, this, [this](const QString &url, const QByteArray &bytes) {
            urls << url;
            bodies << bytes;
        });
    }
    QStringList urls;
    QList<QByteArray> bodies;
};

} // namespace

class TestPictureFetchers : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void secondTaskServedFromDisk();
    void failedPictureLeavesNothing_data();
    void failedPictureLeavesNothing();
    void emptyCachedFileIsFetchedAgain();
    void stopEndsTheDownloadAndEmptiesTheQueue();
    void runnableOnThePool();
    void runnableDecodesAtTheSizeAsked();
    void burstOfPicturesKeepsEveryRow();
    void rowsFollowTheDatabaseFile_data();
    void rowsFollowTheDatabaseFile();
    void runnableStoppedBeforeItRuns();
    // Last: the stop it makes holds for the rest of the program.
    void closingEndsAStalledPicture();

private:
    // Builds the task text the fetchers take: target folder, two colons, then the full address.
    QString task(const QString &path) const { return m_folder + "::" + m_service->baseUrl() + path; }
    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<LoopbackService> m_service;
    QString m_folder;
};

// Makes the folder before the database and the service, since both the database and the pictures
// live in it. The time-out cap is set again here because several tests change it.
void TestPictureFetchers::init()
{
    MTimeouts::setCap(2000);
    m_dir.reset(new TestWorkDir);
    QVERIFY(checkDatabase());
    m_folder = m_dir->filePath("data/tarvel/doruv3/m/picture/");
    QDir().mkpath(m_folder);
    m_service.reset(new LoopbackService);
    QVERIFY(m_service->start());
    // The body repeats the request path without its query, so a test can tell which address a
    // picture came from. These bytes are not a real image.
    m_service->route("GET", "/img/.*", [](const LoopbackService::Request &r) {
        LoopbackService::Reply reply = LoopbackService::Reply::text("PNG:" + r.path.toUtf8());
        reply.contentType = "image/png";
        return reply;
    });
}

// Takes things down in reverse: the service, then the connection, and the folder holding the
// database file last.
void TestPictureFetchers::cleanup()
{
    m_service.reset();
    QVERIFY(MDatabaseManager::releaseConnection());
    m_dir.reset();
}

// Asks for the same address twice and expects two deliveries but one request. The local name drops
// the query, so "a.png?v=1" is stored as a.png, while the signalled address keeps it.
void TestPictureFetchers::secondTaskServedFromDisk()
{
    MPictureGetThread thread;
    Page page;
    page.listen(&thread);
    thread.addTask(task("/img/a.png?v=1"));
    QTRY_COMPARE(page.urls.size(), 1);
    // The row is read only after the thread has ended, since the signal's arrival alone does not
    // show that the row is written.
    QTRY_VERIFY(!thread.isRunning());
    const QString local = m_folder + "a.png";
    const Row first = pictureRow(local);
    QVERIFY(first.exists);
    // The row records KiB as a fraction: the 14-byte body "PNG:/img/a.png" gives 14 / 1024.
    QCOMPARE(first.size, QFileInfo(local).size() / 1024.0);
    QCOMPARE(m_dir->readFile("data/tarvel/doruv3/m/picture/a.png"), QByteArray("PNG:/img/a.png"));

    thread.addTask(task("/img/a.png?v=1"));
    QTRY_COMPARE(page.urls.size(), 2);
    QTRY_VERIFY(!thread.isRunning());
    QCOMPARE(page.urls, QStringList({m_service->baseUrl() + "/img/a.png?v=1", m_service->baseUrl() + "/img/a.png?v=1"}));
    QCOMPARE(page.bodies.at(1), QByteArray("PNG:/img/a.png"));
    QCOMPARE(m_service->requestsTo("/img/a.png").size(), 1);
    // Serving from disk must not move the time of last use backwards.
    QVERIFY(pictureRow(local).time >= first.time);
}

void TestPictureFetchers::failedPictureLeavesNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("not found") << "/bad/missing.png";
    QTest::newRow("server error") << "/bad/broken.png";
    QTest::newRow("cut short") << "/bad/cut.png";
    QTest::newRow("empty body") << "/bad/empty.png";
    QTest::newRow("never answers") << "/bad/hang.png";
    // The address ends in a slash, so there is no file name to store the picture under, even
    // though the service has a route for it.
    QTest::newRow("names no file") << "/img/";
    // Addresses a service may name that are not web addresses, and bodies too large to keep.
    QTest::newRow("file address") << "file:<secret>";
    QTest::newRow("data address") << "data:image/png;base64,iVBORw0KGgo=";
    QTest::newRow("redirect to file") << "/bad/tofile.png";
    QTest::newRow("oversized") << "/bad/huge.png";
}

// Queues a picture that must fail, followed by one that must succeed. Once after.png has arrived
// and the thread has ended, a single address, file and row prove that the failure left nothing
// behind and did not block the queue.
void TestPictureFetchers::failedPictureLeavesNothing()
{
    QFETCH(QString, path);
    m_service->routeFailures("/bad");
    // Every request is given the time-out the silent server runs into: a loaded machine's
    // answered picture must still come in within it.
    MTimeouts::setCap(3000);
    QVERIFY(m_dir->writeFile("secret/private.png", "PRIVATE"));
    // A file address pointing at a file that really exists, so reading it would succeed if the
    // fetcher followed it.
    const QByteArray secret = QUrl::fromLocalFile(m_dir->filePath("secret/private.png")).toEncoded();
    m_service->route("GET", "/bad/tofile.png", LoopbackService::Reply::redirect(secret, 302));
    m_service->route("GET", "/bad/huge.png", LoopbackService::Reply::text(QByteArray(300 * 1024, 'p')));
    // 64 KiB leaves room for the small bodies but not for the 300 KiB one. The guard sets the
    // limit back to 0 even when a failed check returns early.
    MBodyLimit::setBytes(64 * 1024);
    auto restoreLimit = qScopeGuard([] { MBodyLimit::setBytes(0); });
    // The data rows are built before init() makes the folder, so the file address can only be
    // filled in here. A data address is passed on unchanged, and other paths get the service's
    // base address.
    const QString address = path.startsWith("file:")
        ? QString::fromUtf8(secret) : path.startsWith("data:") ? path : m_service->baseUrl() + path;

    MPictureGetThread thread;
    Page page;
    page.listen(&thread);
    thread.addTask(m_folder + "::" + address);
    thread.addTask(task("/img/after.png"));
    // The wait is longer than usual because the failing picture may first use up its 3000 ms
    // time-out.
    QTRY_COMPARE_WITH_TIMEOUT(page.urls.size(), 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!thread.isRunning(), 30000);
    QCOMPARE(page.urls, QStringList(m_service->baseUrl() + "/img/after.png"));
    QCOMPARE(QDir(m_folder).entryList(QDir::Files), QStringList("after.png"));
    MDatabaseManager db;
    db.openDatabase();
    QSqlQuery q = db.execSql("SELECT pathname FROM onlinepicturecache");
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString();
    QCOMPARE(rows, QStringList(m_folder + "after.png"));
}

// An empty cached file is not delivered as a picture. The first task only removes it and signals
// nothing; the second then finds no file and downloads it.
void TestPictureFetchers::emptyCachedFileIsFetchedAgain()
{
    QVERIFY(m_dir->writeFile("data/tarvel/doruv3/m/picture/z.png", ""));
    MPictureGetThread thread;
    Page page;
    page.listen(&thread);
    thread.addTask(task("/img/z.png"));
    QTRY_VERIFY(!QFileInfo::exists(m_folder + "z.png"));
    QTRY_VERIFY(!thread.isRunning());
    QVERIFY(page.urls.isEmpty());
    thread.addTask(task("/img/z.png"));
    QTRY_COMPARE(page.urls.size(), 1);
    QTRY_VERIFY(QFileInfo::exists(m_folder + "z.png"));
}

void TestPictureFetchers::stopEndsTheDownloadAndEmptiesTheQueue()
{
    LoopbackService::Reply hang;
    hang.hang = true;
    m_service->route("GET", "/img/hang.png", hang);
    MTimeouts::setCap(0);   // only the stop can end this download
    MPictureGetThread thread;
    Page page;
    page.listen(&thread);
    thread.addTask(task("/img/hang.png"));
    thread.addTask(task("/img/queued.png"));
    // Waits until the request has reached the service, so the stop hits a running download while
    // the second task is still queued.
    QTRY_COMPARE(m_service->requestsTo("/img/hang.png").size(), 1);
    thread.stop();
    QVERIFY(thread.wait(5000));
    MTimeouts::setCap(2000);
    // Delivers any signal already posted to this thread; without it the empty list would prove
    // nothing.
    QCoreApplication::processEvents();
    QVERIFY(page.urls.isEmpty());
    QVERIFY(QDir(m_folder).entryList(QDir::Files).isEmpty());
    // A later task starts the thread again with a fresh queue.
    thread.addTask(task("/img/later.png"));
    QTRY_COMPARE(page.urls, QStringList(m_service->baseUrl() + "/img/later.png"));
    // If the old queue had survived the stop, queued.png would have been requested before
    // later.png.
    QCOMPARE(m_service->requestsTo("/img/queued.png").size(), 0);
}

void TestPictureFetchers::runnableOnThePool()
{
    // Declared before the pool so that it is destroyed after it: the pool's destructor waits for
    // its runnables, which refer to the page.
    Page page;
    QThreadPool pool;
    for (int i = 0; i < 6; ++i) {
        auto *runnable = new MPictureGetRunnable(&page);
        page.listen(runnable);
        runnable->setTask(task(QString("/img/tile%1.png").arg(i)));
        pool.start(runnable);
    }
    QVERIFY(pool.waitForDone(10000));
    // waitForDone() blocks this thread without running its event loop, so the six signals are
    // delivered only here.
    QTRY_COMPARE(page.urls.size(), 6);
    QCOMPARE(QDir(m_folder).entryList(QDir::Files).size(), 6);
    QVERIFY(pictureRow(m_folder + "tile3.png").exists);
}

// With a size set, the picture comes decoded and scaled on the pool thread; a body that is no
// picture (the fake bodies of the other routes) comes as a null image, from the net as from disk.
void TestPictureFetchers::runnableDecodesAtTheSizeAsked()
{
    const QByteArray png = pngBytes(QSize(8, 4), Qt::darkCyan);
    m_service->route("GET", "/real/.*", [png](const LoopbackService::Request &) {
        LoopbackService::Reply reply = LoopbackService::Reply::text(png);
        reply.contentType = "image/png";
        return reply;
    });
    for (int round = 0; round < 2; ++round) {   // the second from the files of the first
        QObject page;
        QThreadPool pool;
        QMap<QString, QImage> images;
        int bodies = 0;
        for (const QString &path : {QStringLiteral("/real/tile.png"), QStringLiteral("/img/fake.png")}) {
            auto *runnable = new MPictureGetRunnable(&page);
            runnable->setTask(task(path));
            // Setting a size switches the result from getAPicture to pictureReady, which is why
            // the count of bodies must stay 0.
            runnable->setPictureSize(QSize(180, 120));
            connect(runnable, &MPictureGetRunnable::pictureReady, &page,
                    [&images](const QString &url, const QImage &image) { images.insert(QUrl(url).path(), image); });
            connect(runnable, &MPictureGetRunnable::getAPicture, &page, [&bodies] { ++bodies; });
            pool.start(runnable);
        }
        QVERIFY(pool.waitForDone(10000));
        QTRY_COMPARE(images.size(), 2);
        QCOMPARE(images.value("/real/tile.png").size(), QSize(180, 120));
        QCOMPARE(images.value("/real/tile.png").pixelColor(90, 60), QColor(Qt::darkCyan));
        QVERIFY(images.value("/img/fake.png").isNull());
        QCOMPARE(bodies, 0);
        // Still one request after the second round, so that round was decoded from the stored
        // file.
        QCOMPARE(m_service->requestsTo("/real/tile.png").size(), 1);
    }
}

// Pictures arriving together share their row writes: every picture of the burst, fetched or
// served from disk, still has exactly one row once its runnable has ended.
void TestPictureFetchers::burstOfPicturesKeepsEveryRow()
{
    const int count = 24;
    // The first round downloads the 24 pictures; the second finds them on disk and must only renew
    // their rows.
    for (bool cached : {false, true}) {
        Page page;
        QThreadPool pool;
        // Eight threads for 24 pictures make the row writes overlap.
        pool.setMaxThreadCount(8);
        // Milliseconds, the unit the time column is compared in.
        const double before = QDateTime::currentMSecsSinceEpoch();
        for (int i = 0; i < count; ++i) {
            auto *runnable = new MPictureGetRunnable(&page);
            page.listen(runnable);
            runnable->setTask(task(QString("/img/burst%1.png").arg(i)));
            pool.start(runnable);
        }
        QVERIFY(pool.waitForDone(10000));
        for (int i = 0; i < count; ++i) {
            const QString path = m_folder + QString("burst%1.png").arg(i);
            // Read without retrying: a runnable must not end before its row is in the database.
            const Row row = pictureRow(path);
            QVERIFY2(row.exists, qPrintable(path));
            QCOMPARE(row.size, QFileInfo(path).size() / 1024.0);
            if (cached)
                QVERIFY(row.time >= before);   // the use is recorded
        }
        MDatabaseManager db;
        db.openDatabase();
        QSqlQuery rows = db.execSql("SELECT COUNT(*) FROM onlinepicturecache");
        QVERIFY(rows.next());
        // Equal to the number of pictures in both rounds, so serving from disk adds no second row.
        QCOMPARE(rows.value(0).toInt(), count);
        QTRY_COMPARE(page.urls.size(), count);
    }
    // 48 tasks in all, but only the first 24 reached the service.
    QCOMPARE(m_service->requestsTo("/img/burst.*").size(), count);
}

// A pool thread keeps its database connection from picture to picture; the next picture's
// row still lands in the file the program uses now: after the file was removed and made
// again, and after the working folder changed.
void TestPictureFetchers::rowsFollowTheDatabaseFile_data()
{
    QTest::addColumn<bool>("newFolder");
    QTest::newRow("file made again") << false;
    QTest::newRow("new working folder") << true;
}

void TestPictureFetchers::rowsFollowTheDatabaseFile()
{
    QFETCH(bool, newFolder);
    Page page;
    // One thread that never expires serves both pictures (waiting for the pool to be done
    // would end it).
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    pool.setExpiryTimeout(-1);
    // Fetches one picture and waits until the thread is idle but still alive, so the next call
    // runs on the same thread with the connection it kept. The list is cleared so that each call
    // can wait for exactly one address.
    auto fetch = [&](const QString &name) {
        auto *runnable = new MPictureGetRunnable(&page);
        page.listen(runnable);
        runnable->setTask(task("/img/" + name));
        pool.start(runnable);
        QTRY_COMPARE(page.urls.size(), 1);
        QTRY_COMPARE(pool.activeThreadCount(), 0);
        page.urls.clear();
    };
    fetch("first.png");
    QVERIFY(pictureRow(m_folder + "first.png").exists);

    // Releases the connection before its file is removed or left behind.
    QVERIFY(MDatabaseManager::releaseConnection());
    std::unique_ptr<TestWorkDir> other;
    if (newFolder) {
        other.reset(new TestWorkDir);
        // task() reads m_folder, so the second picture goes to the new folder; init() sets it
        // again for the next test.
        m_folder = other->filePath("data/tarvel/doruv3/m/picture/");
    } else {
        QVERIFY(QFile::remove(MDatabaseManager::databaseFilePath()));
    }
    QVERIFY(checkDatabase());
    QDir().mkpath(m_folder);
    fetch("second.png");
    QVERIFY(QFileInfo::exists(m_folder + "second.png"));
    QVERIFY(pictureRow(m_folder + "second.png").exists);
    // Its absence shows that the query reads the new database and not the old one.
    QVERIFY(!pictureRow(m_folder + "first.png").exists);
    // Comes before the end of the function, where the second folder is destroyed along with its
    // database.
    QVERIFY(MDatabaseManager::releaseConnection());
}

// Covers two runnables that reach the pool with nothing left to do: one told to stop before it
// starts, and one whose page is already deleted. Neither may send a request, and the pool must
// still finish.
void TestPictureFetchers::runnableStoppedBeforeItRuns()
{
    Page page;
    QThreadPool pool;
    auto *stopped = new MPictureGetRunnable(&page);
    page.listen(stopped);
    stopped->setTask(task("/img/never.png"));
    stopped->timeout();
    pool.start(stopped);

    // A page that closed before the pool reached its tile.
    auto *closing = new Page;
    auto *orphan = new MPictureGetRunnable(closing);
    orphan->setTask(task("/img/orphan.png"));
    delete closing;
    pool.start(orphan);

    QVERIFY(pool.waitForDone(5000));
    QCoreApplication::processEvents();
    QVERIFY(page.urls.isEmpty());
    QVERIFY(m_service->requestsTo("/img/.*").isEmpty());
}

void TestPictureFetchers::closingEndsAStalledPicture()
{
    // A tile's picture still waiting on a server that never answers when the program closes:
    // the pool must still come to an end, and no half picture is kept.
    LoopbackService::Reply hang;
    hang.hang = true;
    m_service->route("GET", "/img/stalled.png", hang);
    MTimeouts::setCap(0);
    auto restore = qScopeGuard([] { MTimeouts::setCap(2000); });
    Page page;
    QThreadPool pool;
    auto *runnable = new MPictureGetRunnable(&page);
    page.listen(runnable);
    runnable->setTask(task("/img/stalled.png"));
    pool.start(runnable);
    // The stop must find the download in progress; stopping earlier would only test a runnable
    // that never began.
    QTRY_COMPARE(m_service->requestsTo("/img/stalled.png").size(), 1);

    // Acts on the whole program and is not undone, as the late runnable below shows by sending no
    // request.
    MTransferFetch::stopAll();
    QVERIFY(pool.waitForDone(5000));
    QCoreApplication::processEvents();
    QVERIFY(page.urls.isEmpty());
    QVERIFY(QDir(m_folder).entryList(QDir::Files).isEmpty());

    // Nothing new starts after the stop.
    auto *late = new MPictureGetRunnable(&page);
    late->setTask(task("/img/late.png"));
    pool.start(late);
    QVERIFY(pool.waitForDone(5000));
    QCOMPARE(m_service->requestsTo("/img/late.png").size(), 0);
}

// A core application is enough, since decoding and scaling a QImage needs no GUI application.
QTEST_GUILESS_MAIN(TestPictureFetchers)
#include "tst_picturefetchers.moc"
