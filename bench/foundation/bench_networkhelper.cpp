// Large transfers through MNetworkHelper: a 50 MB body read into memory (getDataByBlock, with
// the body limit raised above it) and saved to a file (saveToFileByBlack) from the loopback
// service while a 10 ms timer ticks on the GUI thread. Prints the longest gap between two
// ticks and the transfer time beside a plain QNetworkAccessManager reply read with one
// readAll() when it has finished, measured in the same run.

#include "../guigap.h"
#include "loopbackservice.h"
#include "mbodylimit.h"
#include "mnetworkhelper.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QVector>

#include <cstdio>
#include <functional>

namespace {

const int kBytes = 50 * 1000 * 1000;
const int kRounds = 5;

struct Figures {
    double gapMs = 0;       // worst of the rounds
    double timeMs = 1e9;    // best of the rounds
    QVector<double> gaps;   // each round's longest gap
};

// Runs work once to warm up (the first network access of a process sets up Qt's network
// state), then kRounds times under a 10 ms timer on this thread.
Figures measure(const std::function<void()> &work)
{
    Figures f;
    work();
    for (int round = 0; round < kRounds; ++round) {
        const GuiGap gap = measureGuiGap(work);
        f.gapMs = qMax(f.gapMs, gap.longestMs);
        f.gaps << gap.longestMs;
        f.timeMs = qMin(f.timeMs, gap.totalMs);
    }
    return f;
}

void print(const char *name, const Figures &f)
{
    std::printf("  %-28s %8.1f ms longest GUI gap  %8.1f ms transfer   rounds:", name, f.gapMs,
                f.timeMs);
    for (double gap : f.gaps)
        std::printf(" %.1f", gap);
    std::printf(" ms\n");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    LoopbackService service;
    if (!service.start()) {
        std::printf("loopback service did not start\n");
        return 1;
    }
    QByteArray body(kBytes, 'x');
    for (int i = 0; i < kBytes; i += 4096)
        body[i] = char('a' + (i / 4096) % 26);
    service.route("GET", "/big.bin", LoopbackService::Reply::text(body));
    const QString url = service.baseUrl() + QStringLiteral("/big.bin");
    MBodyLimit::setBytes(qint64(64) << 20);
    QTemporaryDir dir;

    const Figures memory = measure([&] {
        MNetworkHelper helper;
        if (helper.getDataByBlock(url, 0).size() != kBytes)
            std::printf("getDataByBlock: wrong size\n");
    });
    const Figures file = measure([&] {
        MNetworkHelper helper;
        if (!helper.saveToFileByBlack(url, dir.filePath(QStringLiteral("big.bin")), 0))
            std::printf("saveToFileByBlack failed\n");
    });
    const Figures plain = measure([&] {
        QNetworkAccessManager manager;
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(url)));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        if (reply->readAll().size() != kBytes)
            std::printf("plain reply: wrong size\n");
        delete reply;
    });
    service.stop();

    std::printf("%d-byte body from the loopback service, 10 ms GUI timer (gap: worst of %d, "
                "time: best of %d)\n", kBytes, kRounds, kRounds);
    print("getDataByBlock", memory);
    print("saveToFileByBlack", file);
    print("QNetworkReply + readAll", plain);
    std::printf("\nratio longest GUI gap getDataByBlock / plain reply: %.2f\n",
                memory.gapMs / plain.gapMs);
    std::printf("ratio longest GUI gap saveToFileByBlack / plain reply: %.2f\n",
                file.gapMs / plain.gapMs);
    std::printf("ratio transfer time getDataByBlock / plain reply: %.2f\n",
                memory.timeMs / plain.timeMs);
    return 0;
}
