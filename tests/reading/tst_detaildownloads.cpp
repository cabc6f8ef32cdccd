// The channel reader's detail workers: articles reported with the position they were asked
// for, only whole 2xx replies written, stops during a wait, and picture file names; and the
// viewer's callback.

#include "compressedbody.h"
#include "downloaddetailjsonthread.h"
#include "downloaddetailpicthread.h"
#include "mbodylimit.h"
#include "mycallback.h"
#include "readingcache.h"
#include "readingfixture.h"

#include <QtTest>

// Drives the JSON and picture workers against a loopback shop that each test gets fresh, then
// checks signals, cache folders and the shop's request log against each other. A test queues
// addresses with addTask or addTasks, waits with the QTRY macros while the worker runs, and then
// compares what was reported with what was written. Several tests shorten or lengthen the shared
// time limit in MTimeouts, which cleanup puts back. The last test leaves the workers aside and
// calls the viewer's callback object directly.
class TestDetailDownloads : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void twoTapsOnOneArticleKeepTheirPositions();
    void failedArticleWritesNothing_data();
    void failedArticleWritesNothing();
    void stopDuringAWaitEndsWithoutSignal();
    void pictureNames_data();
    void pictureNames();
    void compressedPictureKeepsTheBodyAsSent_data();
    void compressedPictureKeepsTheBodyAsSent();
    void callBackRefusesNegativePositions();

private:
    // Reads the address from the current shop, so it may only be called between init and cleanup.
    QString base() const { return m_shop->service.baseUrl(); }
    ReadingShop *m_shop = nullptr;
};

// Qt Test runs this before each test function and again before each data row, so request counts
// and cache folders are judged per row.
void TestDetailDownloads::init()
{
    m_shop = new ReadingShop;
    QVERIFY(ReadingCache::createFolders());
    m_shop->service.routeFailures("/fail");
    // The 1500 ms delay only counts as late for a test that sets its cap below it; under the usual
    // 3000 ms the reply would arrive in time.
    m_shop->service.route("GET", "/slow/article.json", [](const LoopbackService::Request &) {
        LoopbackService::Reply reply = LoopbackService::Reply::json("{\"data\":{}}");
        reply.delayMs = 1500;
        return reply;
    });
}

// Runs after a failed check too, so a cap of 300 or 20000 ms set by one test does not leak into
// the next.
void TestDetailDownloads::cleanup()
{
    delete m_shop;
    m_shop = nullptr;
    MTimeouts::setCap(3000);
}

// Both tasks share one address and so one cache file; only the position tells the two signals
// apart. Merging equal addresses in the queue would lose position 3 or 7.
void TestDetailDownloads::twoTapsOnOneArticleKeepTheirPositions()
{
    DownloadDetailJsonThread thread;
    QSignalSpy done(&thread, &DownloadDetailJsonThread::downloadJsonFinished);
    const QString url = base() + "/readingshop/product/812.json";
    thread.addTask(url, 3);
    thread.addTask(url, 7);
    QTRY_COMPARE(done.size(), 2);
    const QString path = ReadingCache::jsonPath(url);
    QCOMPARE(done.at(0).at(0).toInt(), 3);
    QCOMPARE(done.at(1).at(0).toInt(), 7);
    QCOMPARE(done.at(0).at(1).toString(), path);
    QVERIFY(QFile(path).size() > 0);
    QTRY_VERIFY(thread.isFinished());
}

void TestDetailDownloads::failedArticleWritesNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("requested");
    QTest::newRow("500") << "/fail/broken.png" << true;
    QTest::newRow("404") << "/fail/missing.png" << true;
    QTest::newRow("cut half way") << "/fail/cut.png" << true;
    QTest::newRow("empty body") << "/fail/empty.png" << true;
    QTest::newRow("late") << "/slow/article.json" << true;
    QTest::newRow("file link") << "file:///etc/hostname" << false;
    QTest::newRow("no host") << "http:///x.json" << false;
}

void TestDetailDownloads::failedArticleWritesNothing()
{
    QFETCH(QString, path);
    QFETCH(bool, requested);
    // Far below the 1500 ms of the slow route, so the late row ends by the time limit, while the
    // other rows fail on their own.
    MTimeouts::setCap(300);
    // Rows with a colon are complete addresses and are used as they stand; the others are paths on
    // the loopback shop.
    const QString url = path.contains(':') ? path : base() + path;
    DownloadDetailJsonThread thread;
    QSignalSpy done(&thread, &DownloadDetailJsonThread::downloadJsonFinished);
    QSignalSpy failed(&thread, &DownloadDetailJsonThread::downloadJsonFailed);
    thread.addTask(url, 4);
    QTRY_COMPARE(failed.size(), 1);
    QCOMPARE(failed.first().first().toInt(), 4);
    QTRY_VERIFY(thread.isFinished());
    QCOMPARE(done.size(), 0);
    const QString file = ReadingCache::jsonPath(url);
    // An address may have no cache path at all, which is as good here as a path without a file.
    QVERIFY(file.isEmpty() || !QFileInfo::exists(file));
    // Looks at the whole folder, so a partial file left under some other name is caught as well.
    QCOMPARE(QDir(ReadingCache::jsonFolder()).entryList(QDir::Files).size(), 0);
    // The file link and the address without a host must be refused before anything is sent, yet
    // still report a failure for their position.
    QCOMPARE(m_shop->service.requests().isEmpty(), !requested);
}

// Each worker hangs on its first address with a second one queued behind it. The stop has to end
// the wait, empty the queue and keep both workers silent.
void TestDetailDownloads::stopDuringAWaitEndsWithoutSignal()
{
    DownloadDetailJsonThread articles;
    DownloadDetailPicThread pictures;
    QSignalSpy articleDone(&articles, &DownloadDetailJsonThread::downloadJsonFinished);
    QSignalSpy articleFailed(&articles, &DownloadDetailJsonThread::downloadJsonFailed);
    QSignalSpy pictureDone(&pictures, &DownloadDetailPicThread::downloadPicFinished);
    articles.addTask(base() + "/fail/hang.png", 0);
    articles.addTask(base() + "/readingshop/product/1.json", 1);
    pictures.addTasks({base() + "/fail/hang.png", base() + "/readingshop/pictures/a.png"});
    // Both workers must have sent their request before the stop, otherwise it would hit a worker
    // that is not waiting yet.
    QTRY_COMPARE(m_shop->service.requestsTo("/fail/hang.png").size(), 2);
    articles.stopDownloads();
    pictures.stopDownloads();
    // The cap is 3 s: ending well before it shows the stop, not the time limit, ended the wait.
    QTRY_VERIFY_WITH_TIMEOUT(articles.isFinished() && pictures.isFinished(), 1000);
    // Lets signals still queued for this thread arrive, so that a late one is counted by the next
    // check.
    QCoreApplication::processEvents();
    QCOMPARE(articleDone.size() + articleFailed.size() + pictureDone.size(), 0);
    QCOMPARE(articles.queuedCount(), 0);
    QCOMPARE(pictures.queuedCount(), 0);
    // Still the two hanging requests: neither of the queued second addresses was sent after the
    // stop.
    QCOMPARE(m_shop->service.requests().size(), 2);

    // A new request starts the worker again.
    articles.addTask(base() + "/readingshop/product/2.json", 2);
    QTRY_COMPARE(articleDone.size(), 1);
}

void TestDetailDownloads::pictureNames_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "BASE/readingshop/pictures/a.png" << "a.png";
    // Taking the text after the last slash of the whole address would give "200"; the name has to
    // come from the path without its query.
    QTest::newRow("query") << "BASE/readingshop/pictures/b.png?w=100/200" << "b.png";
    QTest::newRow("chinese") << QString::fromUtf8("BASE/readingshop/pictures/图.png") << QString::fromUtf8("图.png");
    QTest::newRow("no slash") << "c.png" << "";
    // As a file name this last segment would point at the folder above the picture folder.
    QTest::newRow("dot dot") << "BASE/readingshop/pictures/.." << "";
    QTest::newRow("ends in slash") << "BASE/readingshop/pictures/" << "";
    QTest::newRow("file link") << "file:///etc/hostname" << "";
}

void TestDetailDownloads::pictureNames()
{
    QFETCH(QString, url);
    QFETCH(QString, name);
    url.replace("BASE", base());
    DownloadDetailPicThread thread;
    QSignalSpy done(&thread, &DownloadDetailPicThread::downloadPicFinished);
    // A good picture after it shows when the one in question has been dealt with.
    const QString marker = base() + "/readingshop/pictures/marker.png";
    thread.addTasks({url, marker});
    QTRY_VERIFY(!done.isEmpty() && done.last().first().toString() == marker);
    QTRY_VERIFY(thread.isFinished());
    const QStringList files = QDir(ReadingCache::pictureFolder()).entryList(QDir::Files);
    if (name.isEmpty()) {
        // Only the marker was reported, so an address without a usable name is passed over without
        // a signal and does not hold up the queue.
        QCOMPARE(done.size(), 1);
        QCOMPARE(files, QStringList{"marker.png"});
        // The one request is the marker's: the refused address never reached the shop.
        QCOMPARE(m_shop->service.requests().size(), 1);
    } else {
        QCOMPARE(done.size(), 2);
        QCOMPARE(done.first().at(0).toString(), url);
        QCOMPARE(done.first().at(1).toString(), ReadingCache::pictureFolder() + name);
        QVERIFY(files.contains(name));
        QCOMPARE(QFile(ReadingCache::pictureFolder() + name).size(), ReadingShop::png(QSize(120, 80)).size());
    }
}

void TestDetailDownloads::compressedPictureKeepsTheBodyAsSent_data()
{
    QTest::addColumn<bool>("streamed");
    QTest::newRow("with a length") << false;
    QTest::newRow("streamed") << true;
}

// A picture served compressed though asked for as it is (about 0.6 MB of gzip that inflates
// to 640 MiB): the file keeps the bytes as sent, never a body inflated in one piece on the way.
void TestDetailDownloads::compressedPictureKeepsTheBodyAsSent()
{
    QFETCH(bool, streamed);
    // Static, so the body is built once and shared by both rows.
    static const QByteArray bomb = CompressedBody::gzipOfZeros(qint64(640) << 20);
    MTimeouts::setCap(20000);
    LoopbackService::Reply reply = CompressedBody::reply(bomb, "gzip", "image/png");
    reply.omitLength = streamed;
    m_shop->service.route("GET", "/zipped/bomb.png", reply);

    DownloadDetailPicThread thread;
    QSignalSpy done(&thread, &DownloadDetailPicThread::downloadPicFinished);
    bool ended = false;
    // Memory is measured around the whole download, since a body inflated and then thrown away
    // would leave no trace in the file.
    const qint64 peakGrowthMb = CompressedBody::peakGrowthMbDuring([&] {
        thread.addTasks({base() + "/zipped/bomb.png"});
        // Twice the 20 s cap, so a download that runs into its limit can still end before this
        // wait gives up.
        ended = QTest::qWaitFor([&] { return thread.isFinished(); }, 40000);
    });
    QVERIFY(ended);
    // 300 MB lies well above the 0.6 MB sent and well below the 640 MiB inflated; a negative
    // growth fails as well.
    QVERIFY2(peakGrowthMb >= 0 && peakGrowthMb < 300, qPrintable(QStringLiteral("peak grew by %1 MB").arg(peakGrowthMb)));
    const qint64 largest = CompressedBody::largestFileUnder(ReadingCache::pictureFolder());
    QVERIFY2(largest <= MBodyLimit::bytes(), qPrintable(QString::number(largest)));
    QCOMPARE(done.size(), 1);
    QFile file(ReadingCache::pictureFolder() + "bomb.png");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY2(file.readAll() == bomb, qPrintable(QString::number(file.size())));
}

// The position is checked before it is used as an index, and with a null constructor argument
// position 0 has nothing to return either. Requesting a list of one picture must still emit its
// signal once.
void TestDetailDownloads::callBackRefusesNegativePositions()
{
    MyCallBack callBack(nullptr);
    QVERIFY(!callBack.getNextCont(-1));
    QVERIFY(!callBack.getNextCont(0));   // no page behind it
    QSignalSpy images(&callBack, &MyCallBack::requestImage_signals);
    callBack.requestImage({"http://h/a.png"});
    QCOMPARE(images.size(), 1);
}

QTEST_MAIN(TestDetailDownloads)
#include "tst_detaildownloads.moc"
