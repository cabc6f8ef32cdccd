// Transfers: the ranged download worker fetching a 200 MB file from the loopback service,
// beside curl fetching the same file from the same server in the same run (best of three
// each, files on a memory file system where there is one); then the picture-cache trim over
// a cache of 20,000 pictures with their rows in three mixes (mostly plain pictures, all
// history pictures, all favourites), each beside "du -sk" walking the same folder.
// Ratios are printed last: download throughput ours / curl, folder walk du time / ours,
// trim time / du time.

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

// 200 × 1024 × 1024 is 209,715,200, which still fits the int that sizes the QByteArray in main.
const qint64 kFileBytes = 200LL * 1024 * 1024;
const int kRounds = 3;
const int kPictures = 20000;
// Borrowed pointer to the body that main serves. It must be set before the first download is
// checked, because sameAsServed dereferences it without a null test, and it is valid only inside
// main's download block.
const QByteArray *g_expected = nullptr;

// Reads the whole file into memory and compares it byte for byte. Both callers stop their clock
// first, so this cost stays out of the measured times.
bool sameAsServed(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.readAll() == *g_expected;
}

// A memory file system keeps disk speed out of the comparison between the two downloaders.
QString scratchBase()
{
    return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

// Times one download from the start call until the worker's finish signal ends the local event
// loop. A failed or differing download is only printed, and its time is still returned.
double oursSeconds(const QString &url, const QString &folder)
{
    // Each round starts without the file left by the round before.
    QFile::remove(DownFileThread::targetPath(folder, url));
    DownFileThread worker(folder);
    QEventLoop loop;
    bool ok = false;
    // Passing the loop as context makes the lambda run in this thread even if the signal comes
    // from another one, so ok needs no lock. It stays false if the signal never arrives.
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

// The time includes starting the curl process. With ranged set, "-r 0-" asks for the same bytes as
// one open-ended range from byte 0.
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
    // Without -f, curl exits with 0 even on an HTTP error and saves the error page, so the content
    // is compared as well as the exit code.
    if (code != 0 || !sameAsServed(out))
        std::printf("curl failed (%d)\n", code);
    return seconds;
}

enum class Mix { Plain, History, Favourite };

const char *mixName(Mix mix)
{
    switch (mix) {
    case Mix::Plain: return "plain (10% history, 10% favourites)";
    case Mix::History: return "history-heavy (all history)";
    case Mix::Favourite: return "favourite-heavy (all favourites)";
    }
    // Reached only by a value outside the enum.
    return "";
}

// A data root with 20,000 pictures of 4 KiB (80 MB, well over the 50 MB budget), each
// with its row; the mix decides which are history pictures and which favourites.
void buildCache(const QString &root, Mix mix)
{
    const QByteArray picture(4096, 'p');
    MDatabaseManager db;
    db.openDatabase();
    // The same named connection is fetched after openDatabase so that the inserts below can be
    // grouped in one transaction rather than committed one by one.
    QSqlDatabase connection = QSqlDatabase::database(MDatabaseManager::connectionName());
    connection.transaction();
    for (int i = 0; i < kPictures; ++i) {
        const QString folder = root + QStringLiteral("m%1/picture/").arg(i % 20);
        // The first 20 pictures meet each of the 20 folders once, so later ones need no mkpath:
        // picture 45 goes to m5/picture/p45.png.
        if (i < 20)
            QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("p%1.png").arg(i);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(picture);
        // In the plain mix, remainders 1 and 2 never overlap: of 20,000 pictures, 2,000 are
        // history, 2,000 favourites and 16,000 neither.
        const bool history = mix == Mix::History || (mix == Mix::Plain && i % 10 == 1);
        const bool favourite = mix == Mix::Favourite || (mix == Mix::Plain && i % 10 == 2);
        // The flags are stored as the texts "true" and "false", the size as 4096 / 1024 = 4.0, and
        // the time rises by one per picture, so no two rows share a time.
        db.execSql(QStringLiteral("INSERT INTO onlinepicturecache (pathname, isFavorite, isHistory, size, time) VALUES (?,?,?,?,?)"),
                   nullptr, {path, favourite ? "true" : "false", history ? "true" : "false", 4.0, double(1700000000000LL + i)});
        // The history or favourite record carries the same path as the cache row, which ties the
        // two together.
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
    // -1 waits without a limit, in place of QProcess's default of 30 seconds.
    du.waitForFinished(-1);
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

// Returns 1 only when the service or a database cannot be set up; wrong downloads and an
// undersized cache are just printed.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));

    QTemporaryDir scratch(scratchBase() + QStringLiteral("/bench_transfer-XXXXXX"));
    const QString folder = scratch.path();

    // "--trim" runs the picture-cache part alone.
    const bool trimOnly = app.arguments().contains(QStringLiteral("--trim"));
    // Start values far above any real time, so the first round's qMin replaces them.
    double ours = 1e9, curl = 1e9, curlRanged = 1e9;
    if (!trimOnly) {
        // --- download ---
        LoopbackService service;
        if (!service.start()) {
            std::printf("loopback service did not start\n");
            return 1;
        }
        // Left uninitialized because the loop below writes every byte.
        QByteArray body(int(kFileBytes), Qt::Uninitialized);
        // The first term repeats every 256 bytes, and the second changes with each 4096-byte
        // block: byte 0 is 0, byte 4096 is 1. Blocks less than 1 MiB apart therefore differ, and
        // swapping them shows up in the comparison.
        for (qint64 i = 0; i < kFileBytes; ++i)
            body[int(i)] = char((i * 31) ^ (i >> 12));
        LoopbackService::Reply file = LoopbackService::Reply::text(body);
        file.contentType = "application/octet-stream";
        file.ranges = true;
        service.route("GET", "/files/big.bin", file);
        file.body.clear();
        g_expected = &body;
        const QString url = service.baseUrl() + QStringLiteral("/files/big.bin");

        // The three downloads take turns within a round, so a change in machine load during the
        // run touches all of them.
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
        // Frees two 200 MB files, possibly held in memory, before the picture folders are built.
        QFile::remove(folder + QStringLiteral("/curl.bin"));
        QFile::remove(DownFileThread::targetPath(folder, url));
    }

    // --- picture-cache trim, one fresh working folder and database per mix ---
    struct TrimFigures {
        // walk and du keep the best round and so start high; trim is assigned from a single run.
        double walk = 1e9, du = 1e9, trim = 0;
        int chosen = 0;
    };
    const Mix mixes[] = {Mix::Plain, Mix::History, Mix::Favourite};
    TrimFigures figures[3];
    for (int m = 0; m < 3; ++m) {
        const QString work = folder + QStringLiteral("/mix%1").arg(m);
        QDir().mkpath(work);
        // The previous mix's connection is dropped before the current folder changes, so that
        // checkDatabase works on this mix's own database.
        MDatabaseManager::releaseConnection();
        QDir::setCurrent(work);
        if (!checkDatabase()) {
            std::printf("database could not be made\n");
            return 1;
        }
        const QString root = work + QStringLiteral("/data/tarvel/doruv3/");
        QDir().mkpath(root);
        buildCache(root, mixes[m]);
        TrimFigures &fig = figures[m];
        for (int round = 0; round < kRounds; ++round) {
            QElapsedTimer clock;
            clock.start();
            const double kb = MPictureCache::folderSizeKb(root);
            fig.walk = qMin(fig.walk, clock.nsecsElapsed() / 1e9);
            fig.du = qMin(fig.du, duSeconds(root));
            if (kb < MPictureCache::kBudgetKb)
                std::printf("cache smaller than expected: %.0f KiB\n", kb);
        }
        // The trim runs once, after all the walks, because it deletes rows and a second run would
        // start from a different state.
        QElapsedTimer clock;
        clock.start();
        fig.chosen = int(MPictureCache::clearPictureCache(root).size());
        fig.trim = clock.nsecsElapsed() / 1e9;
        // Leaves the working folder and closes its database before the folder is removed.
        QDir::setCurrent(folder);
        MDatabaseManager::releaseConnection();
        QDir(work).removeRecursively();
    }
    for (int m = 0; m < 3; ++m) {
        const TrimFigures &fig = figures[m];
        std::printf("picture cache of %d files (%.0f KiB), %s\n", kPictures, kPictures * 4.0, mixName(mixes[m]));
        std::printf("  trim (walk, select, delete rows) %8.1f ms, %d pictures chosen\n", fig.trim * 1000, fig.chosen);
        std::printf("  folderSizeKb walk                %8.1f ms\n", fig.walk * 1000);
        std::printf("  du -sk walk                      %8.1f ms\n", fig.du * 1000);
    }

    // Throughput is the inverse of time, so ours / curl becomes curl time over our time: 0.3 s
    // against 0.2 s prints 1.50.
    if (!trimOnly)
        std::printf("\nratio download throughput DownFileThread / curl: %.2f\n", curl / ours);
    for (int m = 0; m < 3; ++m) {
        const TrimFigures &fig = figures[m];
        // The two ratios point opposite ways: with du at 20 ms, the walk at 10 ms and the trim at
        // 50 ms they print 2.00 (higher is better) and 2.50 (lower is better).
        std::printf("%-37s folder walk du / folderSizeKb: %.2f   trim / du: %.2f\n", mixName(mixes[m]),
                    fig.du / fig.walk, fig.trim / fig.du);
    }
    return 0;
}
