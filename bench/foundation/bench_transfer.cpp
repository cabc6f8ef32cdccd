// Transfers: the ranged download worker fetching a 200 MB file from the loopback service,
// beside curl fetching the same file from the same server in the same run (best of three
// each, files on a memory file system where there is one); then the picture-cache trim over
// a cache of 20,000 pictures with their rows, beside "du -sk" walking the same folder.
// Ratios are printed last: download throughput ours / curl, folder walk du time / ours.

#include "downfilethread.h"
#include "loopbackservice.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mpicturecache.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const qint64 kFileBytes = 200LL * 1024 * 1024;
const int kRounds = 3;
const int kPictures = 20000;
const QByteArray *g_expected = nullptr;

bool sameAsServed(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.readAll() == *g_expected;
}

QString scratchBase()
{
    return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

double oursSeconds(const QString &url, const QString &folder)
{
    QFile::remove(DownFileThread::targetPath(folder, url));
    DownFileThread worker(folder);
    QEventLoop loop;
    bool ok = false;
    QObject::connect(&worker, &DownFileThread::downFinish_signals, &loop, [&](int, bool success) { ok = success; });
    QObject::connect(&worker, &DownFileThread::threadFinish_signals, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    worker.start(url, 0, 0, 1, folder);
    loop.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (!ok || !sameAsServed(DownFileThread::targetPath(folder, url)))
        std::printf("download failed or differs from what was served\n");
    return seconds;
}

double curlSeconds(const QString &url, const QString &folder, bool ranged)
{
    const QString out = folder + QStringLiteral("/curl.bin");
    QFile::remove(out);
    QElapsedTimer clock;
    clock.start();
    QStringList args = {QStringLiteral("-s"), QStringLiteral("-o"), out, url};
    if (ranged)
        args << QStringLiteral("-r") << QStringLiteral("0-");
    const int code = QProcess::execute(QStringLiteral("curl"), args);
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (code != 0 || !sameAsServed(out))
        std::printf("curl failed (%d)\n", code);
    return seconds;
}

// A data root with 20,000 pictures of 4 KiB (80 MB, well over the 50 MB budget), each
// with its row; a tenth are history pictures and a tenth favourites.
void buildCache(const QString &root)
{
    const QByteArray picture(4096, 'p');
    MDatabaseManager db;
    db.openDatabase();
    QSqlDatabase connection = QSqlDatabase::database(MDatabaseManager::connectionName());
    connection.transaction();
    for (int i = 0; i < kPictures; ++i) {
        const QString folder = root + QStringLiteral("m%1/picture/").arg(i % 20);
        if (i < 20)
            QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("p%1.png").arg(i);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(picture);
        const bool history = i % 10 == 1;
        const bool favourite = i % 10 == 2;
        db.execSql(QStringLiteral("INSERT INTO onlinepicturecache (pathname, isFavorite, isHistory, size, time) VALUES (?,?,?,?,?)"),
                   nullptr, {path, favourite ? "true" : "false", history ? "true" : "false", 4.0, double(1700000000000LL + i)});
        if (history)
            db.insertRecoderToHistory(QStringLiteral("h%1").arg(i), "5", "t", path, "u", "7");
        if (favourite)
            db.insertRecoderToFavorite(QStringLiteral("f%1").arg(i), "5", "t", path, "u", "", "", "7");
    }
    connection.commit();
}

double duSeconds(const QString &root)
{
    QElapsedTimer clock;
    clock.start();
    QProcess du;
    du.start(QStringLiteral("du"), {QStringLiteral("-sk"), root});
    du.waitForFinished(-1);
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));

    QTemporaryDir scratch(scratchBase() + QStringLiteral("/bench_transfer-XXXXXX"));
    const QString folder = scratch.path();

    // --- download ---
    LoopbackService service;
    if (!service.start()) {
        std::printf("loopback service did not start\n");
        return 1;
    }
    QByteArray body(int(kFileBytes), Qt::Uninitialized);
    for (qint64 i = 0; i < kFileBytes; ++i)
        body[int(i)] = char((i * 31) ^ (i >> 12));
    LoopbackService::Reply file = LoopbackService::Reply::text(body);
    file.contentType = "application/octet-stream";
    file.ranges = true;
    service.route("GET", "/files/big.bin", file);
    file.body.clear();
    g_expected = &body;
    const QString url = service.baseUrl() + QStringLiteral("/files/big.bin");

    double ours = 1e9, curl = 1e9, curlRanged = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        ours = qMin(ours, oursSeconds(url, folder));
        curl = qMin(curl, curlSeconds(url, folder, false));
        curlRanged = qMin(curlRanged, curlSeconds(url, folder, true));
    }
    service.stop();
    const double mb = double(kFileBytes) / (1024.0 * 1024.0);
    std::printf("download of %.0f MB over loopback (best of %d)\n", mb, kRounds);
    std::printf("  DownFileThread %10.1f MB/s  (%.3f s)\n", mb / ours, ours);
    std::printf("  curl           %10.1f MB/s  (%.3f s)\n", mb / curl, curl);
    std::printf("  curl -r 0-     %10.1f MB/s  (%.3f s)\n", mb / curlRanged, curlRanged);
    QFile::remove(folder + QStringLiteral("/curl.bin"));
    QFile::remove(DownFileThread::targetPath(folder, url));

    // --- picture-cache trim ---
    QDir::setCurrent(folder);
    if (!checkDatabase()) {
        std::printf("database could not be made\n");
        return 1;
    }
    const QString root = folder + QStringLiteral("/data/tarvel/doruv3/");
    QDir().mkpath(root);
    buildCache(root);

    double walk = 1e9, du = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        const double kb = MPictureCache::folderSizeKb(root);
        walk = qMin(walk, clock.nsecsElapsed() / 1e9);
        du = qMin(du, duSeconds(root));
        if (kb < MPictureCache::kBudgetKb)
            std::printf("cache smaller than expected: %.0f KiB\n", kb);
    }
    QElapsedTimer clock;
    clock.start();
    const QStringList chosen = MPictureCache::clearPictureCache(root);
    const double trim = clock.nsecsElapsed() / 1e9;
    std::printf("picture cache of %d files (%.0f KiB)\n", kPictures, kPictures * 4.0);
    std::printf("  trim (walk, select, delete rows) %8.1f ms, %d pictures chosen\n", trim * 1000, int(chosen.size()));
    std::printf("  folderSizeKb walk                %8.1f ms\n", walk * 1000);
    std::printf("  du -sk walk                      %8.1f ms\n", du * 1000);

    std::printf("\nratio download throughput DownFileThread / curl: %.2f\n", curl / ours);
    std::printf("ratio folder walk du / folderSizeKb:             %.2f\n", du / walk);
    MDatabaseManager::releaseConnection();
    return 0;
}
