#include "compressedbody.h"
#include "loopbackservice.h"
#include "mbodylimit.h"
#include "mnetworktool.h"
#include "testworkdir.h"

#include <QSignalSpy>
#include <QtTest>

#include <atomic>

using TarvelTools::MNetworkTool;

// The tool kit's client: the resumable package download (resume after a cut, a refused range,
// errors and stops) and the blocking calls it hands to the client's network helper.
class TestNetworkTool : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void resumeDownloadsWholeFile();
    void resumeContinuesCutDownload();
    void stalePartialStartsOver_data();
    void stalePartialStartsOver();
    void failuresPause_data();
    void failuresPause();
    void errorRepliesEndOnce_data();
    void errorRepliesEndOnce();
    void timeoutPausesAndRestartContinues();
    void compressedPackageKeepsTheBodyAsSent_data();
    void compressedPackageKeepsTheBodyAsSent();
    void blockingCalls();
    void timeoutEndsBlockingCall();

private:
    static QByteArray body(int size);
    QString url(const QString &path) const { return m_service->baseUrl() + path; }

    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<LoopbackService> m_service;
};

QByteArray TestNetworkTool::body(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 7) & 0xff);
    return bytes;
}

void TestNetworkTool::init()
{
    m_dir = std::make_unique<TestWorkDir>();
    m_service = std::make_unique<LoopbackService>();
    QVERIFY(m_service->start());
}

void TestNetworkTool::cleanup()
{
    m_service.reset();
    m_dir.reset();
}

void TestNetworkTool::resumeDownloadsWholeFile()
{
    const QByteArray bytes = body(300000);
    LoopbackService::Reply reply = LoopbackService::Reply::text(bytes);
    reply.ranges = true;
    m_service->route("GET", "/pkg/1.tpa", reply);

    MNetworkTool tool;
    QSignalSpy finished(&tool, &MNetworkTool::downloadFinished);
    QSignalSpy paused(&tool, &MNetworkTool::downloadPaused);
    QSignalSpy progress(&tool, &MNetworkTool::updateDataReadProgress);
    const QString path = m_dir->filePath("1.tpa");
    tool.breakpointResume(url("/pkg/1.tpa"), path);
    // Returns before anything is reported: callers hold a lock across the call.
    QCOMPARE(finished.count() + paused.count() + progress.count(), 0);
    QVERIFY(tool.isTransferRunning());

    QVERIFY(finished.wait(5000));
    QCOMPARE(paused.count(), 0);
    QCOMPARE(m_dir->readFile("1.tpa"), bytes);
    QVERIFY(!QFile::exists(MNetworkTool::partialPath(path)));
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last().at(0).toLongLong(), qint64(bytes.size()));
    QVERIFY(!tool.isTransferRunning());
}

void TestNetworkTool::resumeContinuesCutDownload()
{
    const QByteArray bytes = body(200000);
    const qint64 cut = 70000;
    m_service->route("GET", "/pkg/2.tpa", [&](const LoopbackService::Request &request) {
        LoopbackService::Reply reply = LoopbackService::Reply::text(bytes);
        if (request.header("range").isEmpty())
            reply.cutAfter = cut;
        else
            reply.ranges = true;
        return reply;
    });

    MNetworkTool tool;
    QSignalSpy finished(&tool, &MNetworkTool::downloadFinished);
    QSignalSpy paused(&tool, &MNetworkTool::downloadPaused);
    const QString path = m_dir->filePath("2.tpa");
    tool.breakpointResume(url("/pkg/2.tpa"), path);
    QVERIFY(paused.wait(5000));
    QCOMPARE(finished.count(), 0);
    const qint64 held = paused.first().first().toLongLong();
    QVERIFY(held > 0 && held <= cut);
    QVERIFY(!QFile::exists(path));   // a cut body never counts as complete
    QCOMPARE(QFileInfo(MNetworkTool::partialPath(path)).size(), held);

    tool.breakpointResume(url("/pkg/2.tpa"), path);
    QVERIFY(finished.wait(5000));
    QCOMPARE(m_dir->readFile("2.tpa"), bytes);
    const auto requests = m_service->requestsTo("/pkg/2.tpa");
    // The resume is one ranged request from what the file holds. (The network stack may send
    // the first, cut request again by itself when the closed connection reset before any of
    // its reply was read; that one carries no range.)
    int ranged = 0;
    for (const auto &request : requests)
        ranged += request.header("range").isEmpty() ? 0 : 1;
    QCOMPARE(ranged, 1);
    QCOMPARE(requests.last().header("range"), "bytes=" + QByteArray::number(held) + '-');
}

void TestNetworkTool::stalePartialStartsOver_data()
{
    QTest::addColumn<QByteArray>("partial");
    QTest::addColumn<bool>("serverRanges");
    // Longer than the package: the server refuses the range with 416.
    QTest::newRow("range refused") << QByteArray(250000, 'x') << true;
    // A server without ranges sends the whole body with 200.
    QTest::newRow("no ranges") << QByteArray(1000, 'x') << false;
}

void TestNetworkTool::stalePartialStartsOver()
{
    QFETCH(QByteArray, partial);
    QFETCH(bool, serverRanges);
    const QByteArray bytes = body(200000);
    LoopbackService::Reply reply = LoopbackService::Reply::text(bytes);
    reply.ranges = serverRanges;
    m_service->route("GET", "/pkg/3.tpa", reply);
    const QString path = m_dir->filePath("3.tpa");
    QVERIFY(m_dir->writeFile("3.tpa.part", partial));

    MNetworkTool tool;
    QSignalSpy finished(&tool, &MNetworkTool::downloadFinished);
    tool.breakpointResume(url("/pkg/3.tpa"), path);
    QVERIFY(finished.wait(5000));
    QCOMPARE(m_dir->readFile("3.tpa"), bytes);
}

void TestNetworkTool::failuresPause_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("404") << "/fail/missing.png";
    QTest::newRow("500") << "/fail/broken.png";
    QTest::newRow("cut") << "/fail/cut.png";
    QTest::newRow("redirect to file") << "/fail/tofile";
    QTest::newRow("not http") << "file:///etc/passwd";
}

void TestNetworkTool::failuresPause()
{
    QFETCH(QString, path);
    m_service->routeFailures("/fail");
    m_service->route("GET", "/fail/tofile", LoopbackService::Reply::redirect("file:///etc/passwd"));
    const QString target = m_dir->filePath("4.tpa");

    MNetworkTool tool;
    QSignalSpy finished(&tool, &MNetworkTool::downloadFinished);
    QSignalSpy paused(&tool, &MNetworkTool::downloadPaused);
    tool.breakpointResume(path.startsWith("file:") ? path : url(path), target);
    QVERIFY(paused.wait(5000));
    QCOMPARE(finished.count(), 0);
    QVERIFY(!QFile::exists(target));
    // Nothing of an error page lands in the partial file either.
    if (path != "/fail/cut.png")
        QCOMPARE(paused.first().first().toLongLong(), 0);
}

namespace {
std::atomic<int> g_doubleErrors{0};
QtMessageHandler g_previousHandler = nullptr;
void countDoubleErrors(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("must only be called once")))
        ++g_doubleErrors;
    g_previousHandler(type, context, message);
}
}

void TestNetworkTool::errorRepliesEndOnce_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("404 with a page") << 404;
    QTest::newRow("500 with a page") << 500;
    QTest::newRow("503 with a page") << 503;
}

// A download the server answers with an error page is given up without a second error on
// its reply (the network layer warns "must only be called once" when that happens). The
// error arrives at varying moments, so each case runs several times.
void TestNetworkTool::errorRepliesEndOnce()
{
    QFETCH(int, status);
    m_service->route("GET", "/err/.*", LoopbackService::Reply::text(body(40000), status));
    g_doubleErrors = 0;
    g_previousHandler = qInstallMessageHandler(countDoubleErrors);
    for (int i = 0; i < 25; ++i) {
        const QString target = m_dir->filePath(QStringLiteral("err%1.tpa").arg(i));
        MNetworkTool tool;
        QSignalSpy paused(&tool, &MNetworkTool::downloadPaused);
        tool.breakpointResume(url(QStringLiteral("/err/%1.tpa").arg(i)), target);
        QVERIFY(paused.wait(5000));
        QVERIFY(!QFile::exists(target));
    }
    qInstallMessageHandler(g_previousHandler);
    QCOMPARE(g_doubleErrors.load(), 0);
}

void TestNetworkTool::timeoutPausesAndRestartContinues()
{
    const QByteArray bytes = body(100000);
    std::atomic<int> calls{0};
    m_service->route("GET", "/pkg/5.tpa", [&](const LoopbackService::Request &) {
        LoopbackService::Reply reply = LoopbackService::Reply::text(bytes);
        reply.ranges = true;
        reply.hang = calls.fetch_add(1) == 0;   // the first request never answers
        return reply;
    });
    const QString path = m_dir->filePath("5.tpa");

    MNetworkTool tool;
    QSignalSpy finished(&tool, &MNetworkTool::downloadFinished);
    QSignalSpy paused(&tool, &MNetworkTool::downloadPaused);
    tool.breakpointResume(url("/pkg/5.tpa"), path);
    QTRY_COMPARE_WITH_TIMEOUT(calls.load(), 1, 5000);
    tool.timeout();
    // Restarted before the stop is through: the new start takes over, no pause is reported.
    tool.breakpointResume(url("/pkg/5.tpa"), path);
    QVERIFY(finished.wait(5000));
    QCOMPARE(paused.count(), 0);
    QCOMPARE(m_dir->readFile("5.tpa"), bytes);

    // A stop with no restart reports the pause.
    calls = 0;
    QFile::remove(path);
    tool.breakpointResume(url("/pkg/5.tpa"), path);
    QTRY_COMPARE_WITH_TIMEOUT(calls.load(), 1, 5000);
    tool.timeout();
    QVERIFY(paused.wait(5000));
    QCOMPARE(paused.first().first().toLongLong(), 0);
}

void TestNetworkTool::compressedPackageKeepsTheBodyAsSent_data()
{
    QTest::addColumn<bool>("resumed");   // else the blocking download to a file
    QTest::addColumn<bool>("streamed");
    QTest::newRow("resumed, with a length") << true << false;
    QTest::newRow("resumed, streamed") << true << true;
    QTest::newRow("blocking, with a length") << false << false;
    QTest::newRow("blocking, streamed") << false << true;
}

// A package served compressed though asked for as it is (about 0.6 MB of gzip that inflates
// to 640 MiB): the file keeps the bytes as sent, never a body inflated in one piece on the
// way; unpacking then refuses it as it would any package that is not one.
void TestNetworkTool::compressedPackageKeepsTheBodyAsSent()
{
    QFETCH(bool, resumed);
    QFETCH(bool, streamed);
    static const QByteArray bomb = CompressedBody::gzipOfZeros(qint64(640) << 20);
    LoopbackService::Reply reply = CompressedBody::reply(bomb, "gzip", "application/octet-stream");
    reply.omitLength = streamed;
    m_service->route("GET", "/pkg/bomb.tpa", reply);

    MNetworkTool tool;
    QSignalSpy finished(&tool, &MNetworkTool::downloadFinished);
    QSignalSpy paused(&tool, &MNetworkTool::downloadPaused);
    const QString path = m_dir->filePath("bomb.tpa");
    bool ok = false;
    const qint64 peakGrowthMb = CompressedBody::peakGrowthMbDuring([&] {
        if (resumed) {
            tool.breakpointResume(url("/pkg/bomb.tpa"), path);
            ok = QTest::qWaitFor([&] { return !finished.isEmpty() || !paused.isEmpty(); }, 40000)
                 && !finished.isEmpty();
        } else {
            ok = tool.saveToFileByBlack(url("/pkg/bomb.tpa"), path, 20000);
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(!tool.isTransferRunning(), 20000);
    QVERIFY2(peakGrowthMb >= 0 && peakGrowthMb < 300, qPrintable(QStringLiteral("peak grew by %1 MB").arg(peakGrowthMb)));
    const qint64 largest = CompressedBody::largestFileUnder(m_dir->path());
    QVERIFY2(largest <= MBodyLimit::bytes(), qPrintable(QString::number(largest)));
    QVERIFY(ok);
    QVERIFY2(m_dir->readFile("bomb.tpa") == bomb, qPrintable(QString::number(QFileInfo(path).size())));
}

void TestNetworkTool::blockingCalls()
{
    m_service->route("GET", "/api/get", LoopbackService::Reply::json("{\"a\":\"中文\"}"));
    m_service->route("POST", "/api/post", [](const LoopbackService::Request &request) {
        return LoopbackService::Reply::text(request.body);
    });
    m_service->route("DELETE", "/api/del", LoopbackService::Reply::text("gone"));
    m_service->route("POST", "/api/up", [](const LoopbackService::Request &request) {
        // The server library takes the parts apart; the form type is what arrives here.
        return LoopbackService::Reply::text(request.header("content-type").startsWith("multipart/form-data") ? "ok" : "no");
    });
    m_service->route("GET", "/api/file", LoopbackService::Reply::text(body(5000)));
    QVERIFY(m_dir->writeFile("note.txt", "file-bytes-here"));

    MNetworkTool tool;
    QCOMPARE(QString::fromUtf8(tool.getDataByBlock(url("/api/get"), 3000)), QString("{\"a\":\"中文\"}"));
    QCOMPARE(tool.postDataByBlock(url("/api/post"), "x=1&y=%E4", 3000), QByteArray("x=1&y=%E4"));
    QCOMPARE(tool.deleteDataByBlock(url("/api/del"), 3000), QByteArray("gone"));
    QCOMPARE(tool.upload(url("/api/up"), QString(), m_dir->filePath("note.txt"), QString(), QString()),
             QByteArray("ok"));
    QSignalSpy progress(&tool, &MNetworkTool::updateDataReadProgress);
    QVERIFY(tool.saveToFileByBlack(url("/api/file"), m_dir->filePath("f.bin"), 3000));
    QCOMPARE(m_dir->readFile("f.bin"), body(5000));
    QVERIFY(!progress.isEmpty());
    QVERIFY(!tool.saveToFileByBlack(url("/api/missing"), m_dir->filePath("g.bin"), 3000));
    QVERIFY(!QFile::exists(m_dir->filePath("g.bin")));
}

void TestNetworkTool::timeoutEndsBlockingCall()
{
    LoopbackService::Reply hang;
    hang.hang = true;
    m_service->route("GET", "/api/hang", hang);
    MNetworkTool tool;
    QTimer::singleShot(50, &tool, &MNetworkTool::timeout);
    QVERIFY(tool.getDataByBlock(url("/api/hang"), 0).isEmpty());
    tool.timeout();   // nothing waits: nothing happens
}

QTEST_MAIN(TestNetworkTool)
#include "tst_mnetworktool.moc"
