/*
 * Drives a single download worker without the manager and compares its signals, requests and files
 * with what is expected. A run goes from a HEAD request for the size to a GET with a range, whose
 * bytes collect in a .part file that becomes the target on success. watch() records the signals in
 * a Run, and tests wait for its idle count before they look at results. Failure keeps the partial
 * file for a later resume, while stop() deletes it.
 */
#include "downfilethread.h"
#include "loopbackservice.h"
#include "mtimeouts.h"
#include "testworkdir.h"

#include <QDir>
#include <QtTest>

namespace {

// A byte depends only on its index, so content(4096) equals the first 4096 bytes of the served
// body and can stand for an earlier partial download. The i / 251 term breaks the 256-byte repeat:
// byte 256 is (1792 + 1) & 0xff = 1, byte 0 is 0.
QByteArray content(int size)
{
    QByteArray out;
    out.reserve(size);
    for (int i = 0; i < size; ++i)
        out.append(char((i * 7 + i / 251) & 0xff));
    return out;
}

struct Run {
    // Kept as a list so that a missing, repeated or foreign report fails the comparison.
    QList<QPair<int, bool>> finishes;
    QList<float> percents;
    QList<qint64> sizes;
    qint64 total = 0;
    // Counts how often the worker reported that its run was over, whether it succeeded, failed or
    // was stopped.
    int idle = 0;
};

// The worker is also the context object, so the lambdas run in the thread it lives in and the
// connections end with it. They hold a bare pointer: run must stay alive while signals can still
// arrive.
void watch(DownFileThread *worker, Run *run)
{
    QObject::connect(worker, &DownFileThread::downFinish_signals, worker, [run](int id, bool ok) { run->finishes.append({id, ok}); });
    QObject::connect(worker, &DownFileThread::downProgress_signals, worker, [run](int, qint64 size, float percent, float) {
        run->sizes.append(size);
        run->percents.append(percent);
    });
    QObject::connect(worker, &DownFileThread::taskFileSize_signals, worker, [run](int, qint64 total) { run->total = total; });
    QObject::connect(worker, &DownFileThread::threadFinish_signals, worker, [run] { ++run->idle; });
}

} // namespace

class TestDownFileThread : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rangedDownload_data();
    void rangedDownload();
    void sizeProbeWithoutLengthFails();
    void cutConnectionFailsAndKeepsTheBytes();
    void stopDeletesThePartialFile();

private:
    QString url(const QString &path) const { return m_service->baseUrl() + path; }
    QByteArray readFile(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<LoopbackService> m_service;
    QString m_folder;
    QByteArray m_body;
};

void TestDownFileThread::init()
{
    MTimeouts::setCap(2000);
    m_dir.reset(new TestWorkDir);
    m_folder = m_dir->filePath("downloads");
    QDir().mkpath(m_folder);
    m_body = content(300000);
    m_service.reset(new LoopbackService);
    QVERIFY(m_service->start());
    LoopbackService::Reply ranged = LoopbackService::Reply::text(m_body);
    ranged.contentType = "application/octet-stream";
    ranged.ranges = true;
    m_service->route("GET", "/files/ranged.tpa", ranged);
    LoopbackService::Reply whole = ranged;
    // Ignores the range header and sends the full body from byte 0.
    whole.ranges = false;
    m_service->route("GET", "/files/whole.tpa", whole);
    // A server that refuses any range but the start.
    const QByteArray body = m_body;
    m_service->route("GET", "/files/picky.tpa", [body](const LoopbackService::Request &r) {
        LoopbackService::Reply reply = LoopbackService::Reply::text(body);
        reply.contentType = "application/octet-stream";
        reply.ranges = true;
        // HEAD is let through so that the size probe succeeds; only a GET that starts elsewhere
        // gets 416, and a retry from 0 is served.
        if (r.method == "GET" && r.header("range") != "bytes=0-")
            reply = LoopbackService::Reply::text("", 416);
        return reply;
    });
}

void TestDownFileThread::cleanup()
{
    m_service.reset();
    m_dir.reset();
}

void TestDownFileThread::rangedDownload_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("partial");      // what the partial file holds before
    QTest::addColumn<QByteArray>("rangeSent");
    // The range sent starts at the smaller of the offset and the partial file's size. With offset
    // 4096 and 13096 bytes on disk it is 4096 and the tail is dropped; with offset 9000 and 100
    // bytes it is 100, since starting at 9000 would leave a hole.
    QTest::newRow("from the start") << "/files/ranged.tpa" << 0 << QByteArray() << QByteArray("bytes=0-");
    QTest::newRow("resume appends") << "/files/ranged.tpa" << 4096 << content(4096) << QByteArray("bytes=4096-");
    QTest::newRow("stale tail is cut") << "/files/ranged.tpa" << 4096 << content(4096) + QByteArray(9000, 'z') << QByteArray("bytes=4096-");
    QTest::newRow("partial shorter than offset") << "/files/ranged.tpa" << 9000 << content(100) << QByteArray("bytes=100-");
    // The 'g' filler does not match the body, so bytes wrongly kept across the restart would fail
    // the content check.
    QTest::newRow("200 restarts") << "/files/whole.tpa" << 4096 << QByteArray(4096, 'g') << QByteArray("bytes=4096-");
    QTest::newRow("416 restarts") << "/files/picky.tpa" << 4096 << QByteArray(4096, 'g') << QByteArray("bytes=4096-");
}

void TestDownFileThread::rangedDownload()
{
    QFETCH(QString, path);
    QFETCH(int, offset);
    QFETCH(QByteArray, partial);
    QFETCH(QByteArray, rangeSent);
    // Taken from the worker's own naming, so the seeded .part file is the one it will look for.
    const QString target = DownFileThread::targetPath(m_folder, url(path));
    if (!partial.isEmpty())
        QVERIFY(m_dir->writeFile("downloads/" + QFileInfo(target).fileName() + ".part", partial));

    DownFileThread worker(m_folder);
    Run run;
    watch(&worker, &run);
    QVERIFY(worker.start(url(path), offset, 0, 7, QString()));
    // The refused call must leave the running task alone: id 8 may not appear in the finishes
    // below.
    QVERIFY(!worker.start(url(path), 0, 0, 8, QString()));   // busy
    QTRY_COMPARE_WITH_TIMEOUT(run.idle, 1, 10000);
    QCOMPARE(run.finishes, (QList<QPair<int, bool>>{{7, true}}));
    QCOMPARE(run.total, qint64(m_body.size()));
    QCOMPARE(run.percents.last(), 100.0f);
    QCOMPARE(run.sizes.last(), qint64(m_body.size()));
    QVERIFY(readFile(target) == m_body);
    QVERIFY(!QFileInfo::exists(DownFileThread::partialPath(target)));
    const auto gets = m_service->requestsTo(path);
    // In the 416 row this is the refused attempt; the restart from 0 comes after it.
    QCOMPARE(gets.at(1).header("range"), rangeSent);   // the first is the size probe
    QVERIFY(worker.isIdle());
    // An idle worker holds no task id, here shown as -1.
    QCOMPARE(worker.taskId(), -1);
}

void TestDownFileThread::sizeProbeWithoutLengthFails()
{
    LoopbackService::Reply streamed = LoopbackService::Reply::text(m_body);
    streamed.omitLength = true;
    m_service->route("GET", "/files/stream.tpa", streamed);
    DownFileThread worker(m_folder);
    Run run;
    watch(&worker, &run);
    QVERIFY(worker.start(url("/files/stream.tpa"), 0, 0, 3, QString()));
    QTRY_COMPARE(run.idle, 1);
    QCOMPARE(run.finishes, (QList<QPair<int, bool>>{{3, false}}));
    // Without a length the run ends at the probe: no GET follows, and no partial file is created.
    QCOMPARE(m_service->requestsTo("/files/stream.tpa").size(), 1);
    QCOMPARE(m_service->requestsTo("/files/stream.tpa").first().method, QByteArray("HEAD"));
    QVERIFY(QDir(m_folder).entryList(QDir::Files).isEmpty());
}

void TestDownFileThread::cutConnectionFailsAndKeepsTheBytes()
{
    LoopbackService::Reply cut = LoopbackService::Reply::text(m_body);
    cut.ranges = true;
    cut.cutAfter = 100000;
    m_service->route("GET", "/files/cut.tpa", cut);
    DownFileThread worker(m_folder);
    Run run;
    watch(&worker, &run);
    QVERIFY(worker.start(url("/files/cut.tpa"), 0, 0, 4, QString()));
    QTRY_COMPARE(run.idle, 1);
    QCOMPARE(run.finishes, (QList<QPair<int, bool>>{{4, false}}));
    const QString target = DownFileThread::targetPath(m_folder, url("/files/cut.tpa"));
    QVERIFY(!QFileInfo::exists(target));
    const QByteArray kept = readFile(DownFileThread::partialPath(target));
    // How many bytes reach the disk before the break is not fixed, so only the bounds are checked.
    // What was kept must be a true start of the body, or a resume would build on wrong data.
    QVERIFY(kept.size() > 0 && kept.size() <= 100000);
    QVERIFY(m_body.startsWith(kept));
}

void TestDownFileThread::stopDeletesThePartialFile()
{
    LoopbackService::Reply hang;
    hang.hang = true;
    m_service->route("GET", "/files/slow.tpa", [hang, this](const LoopbackService::Request &r) {
        return r.method == "HEAD" ? LoopbackService::Reply::text(m_body) : hang;
    });
    DownFileThread worker(m_folder);
    Run run;
    watch(&worker, &run);
    QVERIFY(worker.start(url("/files/slow.tpa"), 0, 0, 5, QString()));
    // HEAD plus the hanging GET: at two requests the worker is in the transfer itself, not in the
    // probe.
    QTRY_COMPARE(m_service->requestsTo("/files/slow.tpa").size(), 2);
    const QString partial = DownFileThread::partialPath(DownFileThread::targetPath(m_folder, url("/files/slow.tpa")));
    // The partial file exists before a byte of the body has come in.
    QVERIFY(QFileInfo::exists(partial));
    worker.stop();
    QTRY_COMPARE(run.idle, 1);
    // A stopped run goes idle without a finish report, neither success nor failure.
    QVERIFY(run.finishes.isEmpty());
    QVERIFY(!QFileInfo::exists(partial));
    QVERIFY(worker.isIdle());
}

QTEST_GUILESS_MAIN(TestDownFileThread)
#include "tst_downfilethread.moc"
