// Store downloads: three packages of 50 MB fetched at once by the store's resumable transfer
// from the loopback service, beside three curl transfers of the same files started together
// (best of three each, files on a memory file system where there is one). The ratio of the
// throughputs, ours / curl, is printed last.

#include "loopbackservice.h"
#include "mnetworktool.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

using TarvelTools::MNetworkTool;

namespace {

// 52,428,800 bytes, which fits in an int, as the buffer size and index casts in main require.
const qint64 kFileBytes = 50LL * 1024 * 1024;
const int kFiles = 3;
const int kRounds = 3;

QString scratchBase()
{
    return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

// A missing file has size 0 and so fails too. Only the length is compared, not the content.
bool sameSize(const QString &path)
{
    return QFileInfo(path).size() == kFileBytes;
}

double oursSeconds(const QStringList &urls, const QString &folder)
{
    // Owns the tools until the function returns, since the transfers go on after the loop that
    // starts them. Being declared before the event loop, they are destroyed after it, when its
    // connections are already gone.
    std::vector<std::unique_ptr<MNetworkTool>> tools;
    QEventLoop loop;
    int done = 0;
    bool ok = true;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < urls.size(); ++i) {
        const QString path = folder + QStringLiteral("/ours%1.tpa").arg(i);
        QFile::remove(path);
        // With a partial file left from the round before, the transfer could resume instead of
        // fetching all 50 MB.
        QFile::remove(MNetworkTool::partialPath(path));
        tools.push_back(std::make_unique<MNetworkTool>());
        MNetworkTool *tool = tools.back().get();
        // The path is captured by copy because it ends with this pass of the loop; the counters
        // outlive loop.exec() and are captured by reference.
        QObject::connect(tool, &MNetworkTool::downloadFinished, &loop, [&, path] {
            ok = ok && sameSize(path);
            if (++done == urls.size())
                loop.quit();
        });
        // A paused transfer counts as failed but still raises the counter, so the event loop ends
        // instead of waiting for a finish that may not come.
        QObject::connect(tool, &MNetworkTool::downloadPaused, &loop, [&](qint64) {
            ok = false;
            if (++done == urls.size())
                loop.quit();
        });
        tool->breakpointResume(urls.at(i), path);
    }
    loop.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (!ok)
        std::printf("a store download failed\n");
    return seconds;
}

double curlSeconds(const QStringList &urls, const QString &folder)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < urls.size(); ++i) {
        const QString out = folder + QStringLiteral("/curl%1.bin").arg(i);
        QFile::remove(out);
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), out, urls.at(i)});
    }
    bool ok = true;
    // The wait stands before ok in the condition, so every process is waited for even after one
    // has failed. The -1 turns off the time limit.
    for (auto &process : processes)
        ok = process->waitForFinished(-1) && process->exitCode() == 0 && ok;
    // Read before the size checks, so these stay out of curl's time; starting the processes is
    // included.
    const double seconds = clock.nsecsElapsed() / 1e9;
    // Without its fail option curl exits with 0 even on an HTTP error page, so the size check is
    // what catches one.
    for (int i = 0; i < urls.size(); ++i)
        ok = ok && sameSize(folder + QStringLiteral("/curl%1.bin").arg(i));
    if (!ok)
        std::printf("a curl transfer failed\n");
    return seconds;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    QTemporaryDir scratch(scratchBase() + QStringLiteral("/bench_store_XXXXXX"));
    LoopbackService service;
    if (!scratch.isValid() || !service.start()) {
        std::printf("no scratch folder or loopback service\n");
        return 1;
    }
    QStringList urls;
    for (int f = 0; f < kFiles; ++f) {
        // The buffer may start uninitialized because the loop below writes every byte.
        QByteArray body(int(kFileBytes), Qt::Uninitialized);
        // The factor is 31, 32 or 33 by file, so the bodies differ, and the shifted term changes
        // the pattern every 4096 bytes. In the first file byte 0 is 0, while byte 4096 is 0 ^ 1 =
        // 1.
        for (qint64 i = 0; i < kFileBytes; ++i)
            body[int(i)] = char((i * (31 + f)) ^ (i >> 12));
        LoopbackService::Reply file = LoopbackService::Reply::text(body);
        file.contentType = "application/octet-stream";
        file.ranges = true;
        const QString path = QStringLiteral("/market/app/download/0/1/%1/5/1/49.tpa").arg(f + 1);
        service.route("GET", path, file);
        urls << service.baseUrl() + path;
    }
    // Start values far above any real round, so the first result replaces them.
    double ours = 1e9, curl = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        ours = qMin(ours, oursSeconds(urls, scratch.path()));
        curl = qMin(curl, curlSeconds(urls, scratch.path()));
    }
    service.stop();
    const double mb = kFiles * double(kFileBytes) / (1024.0 * 1024.0);
    std::printf("%d parallel downloads of %.0f MB over loopback (best of %d)\n", kFiles, mb / kFiles, kRounds);
    std::printf("  MNetworkTool::breakpointResume %10.1f MB/s  (%.3f s)\n", mb / ours, ours);
    std::printf("  curl x3                        %10.1f MB/s  (%.3f s)\n", mb / curl, curl);
    // Throughput is size over time, so the sizes cancel and the times swap places: 0.30 s for ours
    // and 0.24 s for curl give 0.80. Above 1 the store's transfer is the faster one.
    std::printf("\nratio download throughput MNetworkTool / curl: %.2f\n", curl / ours);
    return 0;
}
