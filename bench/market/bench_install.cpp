// Installing a 50 MB package of 2,000 files through InstallThread, beside Debian's
// "unzip -P" unpacking the same archive into an empty folder, in the same run.
// The thread runs with the application id "0" (unpack only, as the online package opener
// uses it), so both sides do the same work: decrypt, inflate and write every file.

#include "installthread.h"
#include "samplepackages.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kFiles = 2000;
constexpr qint64 kBytes = 50LL * 1024 * 1024;

QString g_archive;
QString g_scratch;
double g_ours = 1e9;
double g_unzip = 1e9;
int g_round = 0;

QString freshFolder()
{
    const QString folder = g_scratch + QStringLiteral("/round%1").arg(++g_round);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

void BM_InstallThread(benchmark::State &state)
{
    for (auto _ : state) {
        const QString root = freshFolder();
        QElapsedTimer clock;
        clock.start();
        InstallThread thread(g_archive, 653, QStringLiteral("1:0"));
        thread.setParams({}, g_archive, root);
        thread.wait();
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (!thread.succeeded())
            state.SkipWithError("install failed");
        state.SetIterationTime(seconds);
        g_ours = std::min(g_ours, seconds);
        QDir(root).removeRecursively();
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_UnzipP(benchmark::State &state)
{
    for (auto _ : state) {
        const QString root = freshFolder();
        QElapsedTimer clock;
        clock.start();
        // The reference tool takes the password on its command line; only this benchmark runs it.
        const int code = QProcess::execute(QStringLiteral("unzip"),
                                           {QStringLiteral("-q"), QStringLiteral("-n"), QStringLiteral("-P"),
                                            SamplePackages::defaultPassword(), g_archive, QStringLiteral("-d"), root});
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (code != 0)
            state.SkipWithError("unzip failed (is Debian's unzip installed?)");
        state.SetIterationTime(seconds);
        g_unzip = std::min(g_unzip, seconds);
        QDir(root).removeRecursively();
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/bench_install-XXXXXX"));
    g_scratch = scratch.path();
    g_archive = g_scratch + QStringLiteral("/big.tpa");
    if (!SamplePackages::writeArchive(g_archive, SamplePackages::bulkPackage(QStringLiteral("Big.tpa"), kFiles, kBytes))) {
        std::printf("could not write the archive\n");
        return 1;
    }
    std::printf("archive: %d files, %.0f MB unpacked, %.1f MB packed\n", kFiles, kBytes / 1048576.0,
                QFileInfo(g_archive).size() / 1048576.0);

    benchmark::RegisterBenchmark("InstallThread", BM_InstallThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("unzip -P", BM_UnzipP)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\nbest InstallThread %.3f s, best unzip -P %.3f s\n", g_ours, g_unzip);
    std::printf("ratio InstallThread / unzip -P: %.2f (goal: at most 1.5)\n", g_ours / g_unzip);
    return 0;
}
