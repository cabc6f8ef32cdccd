// Replies read into memory end once they pass the memory limit, with or without an announced
// length: every reader gives a long body up while it is still arriving, never after reading it
// whole. A compressed body counts by the bytes it inflates to, and ordinary compressed replies
// read as before.

#include "compressedbody.h"
#include "downfile.h"
#include "loopbackservice.h"
#include "mbodylimit.h"
#include "mdownloader.h"
#include "mjsondownandanalysis.h"
#include "mnetworkhelper.h"
#include "mreplycheck.h"
#include "mtimeouts.h"
#include "mtransferfetch.h"
#include "testworkdir.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QtTest>

using Reply = LoopbackService::Reply;

class TestBodyLimit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void longBodiesAreGivenUpWhileTheyArrive_data();
    void longBodiesAreGivenUpWhileTheyArrive();
    void compressedRepliesRead_data();
    void compressedRepliesRead();
    void announcedLengthOfTheArrivingBody_data();
    void announcedLengthOfTheArrivingBody();
    void compressedBombsAreRefusedWithinTheBound_data();
    void compressedBombsAreRefusedWithinTheBound();
    void filesKeepTheBodyAsSent_data();
    void filesKeepTheBodyAsSent();

private:
    LoopbackService *m_service = nullptr;
};

namespace {
const qint64 kLimit = 64 * 1024;
// Far more than the limit and than what the sockets on both sides can hold between them (the
// kernel may let them grow to tens of megabytes).
const qint64 kBody = qint64(256) << 20;
const int kWaitMs = 20000;

// The readers of compressed replies: those handing back bytes, the list reader and the reading
// list reader (which keeps its page in a cache file first).
const char *const kCompressedReaders[] = {"downloader", "transfer", "helper", "page", "list",
                                          "reading list"};

// A list page both list readers read: one record titled kTitle, four pages.
const QByteArray kTitle = "Spring \u6625";
const QByteArray kListPage = R"({"status":200,"data":[[{"id":1,"title":"Spring \u6625","cat_name":"Spring \u6625"}]],"paging":{"pageCount":4}})";

// What reader made of url: the bytes it handed back, or for the list readers the page count
// and the titles; empty when it refused the reply. The reading list reader keeps its page in
// dir's reading cache.
QByteArray readBack(const QString &reader, const QString &url, const TestWorkDir *dir = nullptr)
{
    if (reader == QLatin1String("downloader")) {
        MDownloader downloader;
        return downloader.get(url, kWaitMs);
    }
    if (reader == QLatin1String("transfer")) {
        QNetworkAccessManager manager;
        MTransferFetch fetch(&manager);
        fetch.setTimeout(kWaitMs);
        const MTransferFetch::Result result = fetch.get(QNetworkRequest(QUrl(url)));
        return result.ok() ? result.body : QByteArray();
    }
    if (reader == QLatin1String("helper")) {
        MNetworkHelper helper;
        return helper.getDataByBlock(url, kWaitMs);
    }
    if (reader == QLatin1String("page")) {
        MJsonDownAndAnalysis page;
        QByteArray data;
        return page.downloadData(url, data, kWaitMs) ? data : QByteArray();
    }
    MJsonDownAndAnalysis loader;
    QStringList titles;
    int pages = 0;
    if (reader == QLatin1String("list")) {
        QList<ItemDataObj *> list;
        pages = loader.analysisItemList(url, QString(), list, kWaitMs);
        for (const ItemDataObj *item : list)
            titles << item->title;
        qDeleteAll(list);
    } else {
        ReadItemDataList list;
        if (!dir || !QDir().mkpath(dir->filePath("cloudReader/json")))
            return "no reading cache";
        pages = loader.analysisCategoryArticleList(url, dir->filePath("cloudReader/json/page.json"),
                                                   list, kWaitMs);
        for (const ReadItemData *item : list)
            titles << item->title;
        qDeleteAll(list);
    }
    if (pages == 0 && titles.isEmpty())
        return QByteArray();
    return QByteArray::number(pages) + '|' + titles.join('|').toUtf8();
}

// The downloaders that write a body to a file.
const char *const kFileDownloaders[] = {"helper file", "helper probed file", "helper resumed file",
                                        "queued files", "transfer to a file"};

struct FileDownload {
    bool ended = false;   // the call returned or the download was reported
    bool ok = false;      // reported as a good download
    QString path;         // where the file goes
};

// Downloads url with downloader into a file in dir.
FileDownload downloadToFile(const QString &downloader, const QString &url, const TestWorkDir &dir)
{
    FileDownload got;
    got.path = dir.filePath(QStringLiteral("download.bin"));
    if (downloader == QLatin1String("helper file")) {
        MNetworkHelper helper;
        got.ok = helper.saveToFileByBlack(url, got.path, kWaitMs);
        got.ended = true;
    } else if (downloader == QLatin1String("helper probed file")) {
        MNetworkHelper helper;
        got.ok = helper.downloadFileByBlock(url, got.path, kWaitMs);
        got.ended = true;
    } else if (downloader == QLatin1String("helper resumed file")) {
        MNetworkHelper helper;
        got.ok = helper.breakpointResume(url, got.path, kWaitMs);
        got.ended = true;
    } else if (downloader == QLatin1String("queued files")) {
        const QString folder = dir.filePath(QStringLiteral("queued"));
        QDir().mkpath(folder);
        DownFile worker;
        worker.setDefaultDir(folder);
        int error = -1;
        QObject::connect(&worker, QOverload<const QString &, const QString &, QNetworkReply::NetworkError>::of(&DownFile::downFileFinish_signals),
                         &worker, [&error](const QString &, const QString &, QNetworkReply::NetworkError e) { error = int(e); });
        got.path = worker.getSavePath(url);
        worker.addDownloadTask(url, false);
        got.ended = QTest::qWaitFor([&] { return error >= 0; }, kWaitMs + 10000);
        got.ok = error == 0;
        worker.stop();
        worker.wait();
    } else {
        QNetworkAccessManager manager;
        MTransferFetch fetch(&manager);
        fetch.setTimeout(kWaitMs);
        QFile file(got.path);
        if (!file.open(QIODevice::WriteOnly))
            return got;
        fetch.setDataHandler([&file](QNetworkReply *reply) {
            const QByteArray block = reply->readAll();
            return file.write(block) == block.size();
        });
        const MTransferFetch::Result result = fetch.get(QNetworkRequest(QUrl(url)));
        file.close();
        got.ended = true;
        got.ok = result.ok() && result.status == 200;
        if (!got.ok)
            file.remove();
    }
    return got;
}

bool readsRecords(const QString &reader)
{
    return reader == QLatin1String("list") || reader == QLatin1String("reading list");
}
} // namespace

void TestBodyLimit::init()
{
    MTimeouts::setCap(kWaitMs);
    MBodyLimit::setBytes(kLimit);
    m_service = new LoopbackService;
    QVERIFY(m_service->start());
}

void TestBodyLimit::cleanup()
{
    delete m_service;
    m_service = nullptr;
    MBodyLimit::setBytes(0);
    MTimeouts::setCap(3000);
}

void TestBodyLimit::longBodiesAreGivenUpWhileTheyArrive_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<bool>("chunked");
    for (const char *reader : {"downloader", "transfer", "helper", "page"}) {
        QTest::addRow("%s, streamed without a length", reader) << QString::fromLatin1(reader) << true;
        QTest::addRow("%s, with a length", reader) << QString::fromLatin1(reader) << false;
    }
}

void TestBodyLimit::longBodiesAreGivenUpWhileTheyArrive()
{
    QFETCH(QString, reader);
    QFETCH(bool, chunked);
    Reply big = Reply::text(QByteArray());
    big.generatedLength = kBody;
    big.omitLength = chunked;
    m_service->route("GET", "/big", big);

    const QByteArray body = readBack(reader, m_service->baseUrl() + "/big");
    QVERIFY2(body.isEmpty(), body.right(40).constData());
    // Stopping the service waits for its writer, which ends once the client has gone.
    m_service->stop();
    const qint64 sent = m_service->generatedBytesSent();
    QVERIFY2(sent < kBody / 2, qPrintable(QStringLiteral("%1 of %2 bytes sent").arg(sent).arg(kBody)));
}

void TestBodyLimit::compressedRepliesRead_data()
{
    using namespace CompressedBody;
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("body");     // as sent
    QTest::addColumn<bool>("streamed");       // without a length
    QTest::addColumn<bool>("read");           // else refused
    QTest::addColumn<QByteArray>("plain");

    // Long enough to take several blocks on the way, compressed or not.
    QByteArray padding;
    for (int i = 0; i < 20000; ++i)
        padding += "{\"id\":" + QByteArray::number(i) + ",\"title\":\"row\"},";
    const QByteArray page = QByteArray(kListPage).replace(R"({"status")",
                                                          R"({"rows":[)" + padding + R"({}],"status")");
    const QByteArray gzipped = gzip(page);
    for (const char *name : kCompressedReaders) {
        const QString reader = QString::fromLatin1(name);
        QTest::addRow("%s: gzip", name) << reader << QByteArray("gzip") << gzipped << false << true << page;
        QTest::addRow("%s: gzip streamed", name) << reader << QByteArray("gzip") << gzipped << true << true << page;
        QTest::addRow("%s: deflate", name) << reader << QByteArray("deflate") << compress(page, Zlib) << false << true << page;
        QTest::addRow("%s: bare deflate", name) << reader << QByteArray("deflate") << compress(page, RawDeflate) << true << true << page;
        // A cut stream announces the length it has, so only its own end can tell.
        QTest::addRow("%s: gzip cut short", name) << reader << QByteArray("gzip") << gzipped.left(gzipped.size() / 2) << false << false << page;
        QTest::addRow("%s: gzip that is not", name) << reader << QByteArray("gzip") << page << false << false << page;
    }
}

void TestBodyLimit::compressedRepliesRead()
{
    QFETCH(QString, reader);
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, body);
    QFETCH(bool, streamed);
    QFETCH(bool, read);
    QFETCH(QByteArray, plain);
    MBodyLimit::setBytes(0);   // the page is longer than the test's limit, far below the default
    TestWorkDir dir;
    LoopbackService::Reply reply = CompressedBody::reply(body, encoding);
    reply.omitLength = streamed;
    m_service->route("GET", "/shop/page.json", reply);

    const QByteArray got = readBack(reader, m_service->baseUrl() + "/shop/page.json", &dir);
    if (!read) {
        QVERIFY2(got.isEmpty(), got.left(60).constData());
    } else if (readsRecords(reader)) {
        QCOMPARE(got, "4|" + kTitle);
    } else {
        QVERIFY2(got == plain, qPrintable(QStringLiteral("%1 bytes").arg(got.size())));
    }
}

namespace {
// A finished reply carrying only the headers given, as the network layer hands them on.
class HeadersOnlyReply : public QNetworkReply
{
public:
    explicit HeadersOnlyReply(const QByteArray &contentLength)
    {
        if (!contentLength.isNull())
            setRawHeader("Content-Length", contentLength);
        setFinished(true);
    }
    void abort() override {}

protected:
    qint64 readData(char *, qint64) override { return -1; }
};
} // namespace

void TestBodyLimit::announcedLengthOfTheArrivingBody_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<qint64>("length");
    QTest::newRow("plain") << QByteArray("25") << qint64(25);
    // After a followed redirect the network layer may keep the redirect's length in front.
    QTest::newRow("redirect's length kept in front") << QByteArray("0, 25") << qint64(25);
    QTest::newRow("none") << QByteArray() << qint64(-1);
    QTest::newRow("not a number") << QByteArray("many") << qint64(-1);
    QTest::newRow("negative") << QByteArray("-4") << qint64(-1);
}

// The length a body is checked against is the one announced for that body.
void TestBodyLimit::announcedLengthOfTheArrivingBody()
{
    QFETCH(QByteArray, header);
    QFETCH(qint64, length);
    HeadersOnlyReply reply(header);
    QCOMPARE(announcedLength(&reply), length);
    QVERIFY(bodyArrivedWhole(&reply, 25));
}

void TestBodyLimit::compressedBombsAreRefusedWithinTheBound_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<bool>("streamed");
    for (const char *reader : kCompressedReaders) {
        QTest::addRow("%s, with a length", reader) << QString::fromLatin1(reader) << false;
        QTest::addRow("%s, streamed", reader) << QString::fromLatin1(reader) << true;
    }
}

// About 0.6 MB of gzip that inflates to 640 MiB, read with the limit the client runs with.
void TestBodyLimit::compressedBombsAreRefusedWithinTheBound()
{
    QFETCH(QString, reader);
    QFETCH(bool, streamed);
    static const QByteArray bomb = CompressedBody::gzipOfZeros(qint64(640) << 20);
    QVERIFY(bomb.size() < 2 * 1024 * 1024);
    MBodyLimit::setBytes(0);
    TestWorkDir dir;
    LoopbackService::Reply reply = CompressedBody::reply(bomb);
    reply.omitLength = streamed;
    m_service->route("GET", "/shop/page.json", reply);

    // The GUI thread is busy for a moment while the body arrives, as when it paints: whatever
    // the network layer does with the body meanwhile is counted too.
    QTimer::singleShot(0, [] { QThread::msleep(300); });
    CompressedBody::resetPeakMemory();
    const qint64 before = CompressedBody::statusKb("VmRSS:");
    const QByteArray got = readBack(reader, m_service->baseUrl() + "/shop/page.json", &dir);
    const qint64 peakGrowthMb = (CompressedBody::statusKb("VmHWM:") - before) / 1024;
    QVERIFY2(got.isEmpty(), qPrintable(QString::number(got.size())));
    QVERIFY2(before > 0 && peakGrowthMb < 300, qPrintable(QStringLiteral("peak grew by %1 MB").arg(peakGrowthMb)));
    // Nothing near its inflated size was kept on disk either.
    const QFileInfo page(dir.filePath("cloudReader/json/page.json"));
    QVERIFY2(!page.exists() || page.size() <= MBodyLimit::bytes(), qPrintable(QString::number(page.size())));
}

void TestBodyLimit::filesKeepTheBodyAsSent_data()
{
    QTest::addColumn<QString>("downloader");
    QTest::addColumn<bool>("bomb");        // else an ordinary body, not compressed
    QTest::addColumn<bool>("streamed");    // without a length
    for (const char *name : kFileDownloaders) {
        const QString downloader = QString::fromLatin1(name);
        QTest::addRow("%s: gzip bomb with a length", name) << downloader << true << false;
        QTest::addRow("%s: gzip bomb streamed", name) << downloader << true << true;
        QTest::addRow("%s: plain with a length", name) << downloader << false << false;
        QTest::addRow("%s: plain streamed", name) << downloader << false << true;
    }
}

// A download to a file keeps the body as the service sent it: a service that compresses
// though asked not to leaves its compressed bytes, never a body inflated in one piece on the
// way (about 0.6 MB of gzip that inflates to 640 MiB), and an ordinary body arrives whole.
void TestBodyLimit::filesKeepTheBodyAsSent()
{
    QFETCH(QString, downloader);
    QFETCH(bool, bomb);
    QFETCH(bool, streamed);
    static const QByteArray bombBody = CompressedBody::gzipOfZeros(qint64(640) << 20);
    QByteArray plain;
    for (int i = 0; i < 300000; ++i)
        plain += char((i * 131 + i / 7) & 0xff);
    const QByteArray sent = bomb ? bombBody : plain;
    MBodyLimit::setBytes(0);
    TestWorkDir dir;
    LoopbackService::Reply reply = bomb ? CompressedBody::reply(bombBody, "gzip", "image/png")
                                        : LoopbackService::Reply::text(plain);
    if (!bomb)
        reply.contentType = "application/octet-stream";
    reply.omitLength = streamed;
    m_service->route("GET", "/files/picture.png", reply);

    FileDownload got;
    const qint64 peakGrowthMb = CompressedBody::peakGrowthMbDuring([&] {
        got = downloadToFile(downloader, m_service->baseUrl() + "/files/picture.png", dir);
    });
    QVERIFY(got.ended);
    QVERIFY2(peakGrowthMb >= 0 && peakGrowthMb < 300, qPrintable(QStringLiteral("peak grew by %1 MB").arg(peakGrowthMb)));
    const qint64 largest = CompressedBody::largestFileUnder(dir.path());
    QVERIFY2(largest <= MBodyLimit::bytes(), qPrintable(QString::number(largest)));
    QVERIFY(got.ok);
    QFile file(got.path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    QVERIFY2(kept == sent, qPrintable(QStringLiteral("%1 bytes kept of %2 sent").arg(kept.size()).arg(sent.size())));
}

QTEST_MAIN(TestBodyLimit)
#include "tst_bodylimit.moc"
