// Page readers: a market list page of 1,000 items read through analysisItemList from the
// loopback service, beside the same loader fetching the same bytes and running
// QJsonDocument::fromJson on them in the same run (the least any reader has to do). Then a
// 10,000-item page read while a 10 ms timer ticks on the GUI thread: the longest gap between
// two ticks, beside the longest gap while the same page is only fetched.

#include "../guigap.h"
#include "loopbackservice.h"
#include "mjsondownandanalysis.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>

#include <cstdio>
#include <functional>

namespace {

const int kRounds = 15;

// A page as the market service sends it: each element a one-element list holding the item,
// with members the reader does not use beside those it does.
QByteArray itemPage(int items)
{
    QByteArray body("{\"status\":200,\"paging\":{\"current\":1,\"pageCount\":9},\"data\":[");
    for (int i = 0; i < items; ++i) {
        if (i)
            body += ',';
        const QByteArray n = QByteArray::number(i);
        body += "[{\"id\":" + n + ",\"title\":\"第 " + n + " 课 Lesson " + n
                + "\",\"face_path\":\"http://pictures.invalid/face/" + n
                + ".png\",\"broadcast_url\":\"http://media.invalid/play/" + n
                + ".mp4\",\"detail_link\":\"http://market.invalid/detail?id=" + n
                + "\",\"star\":" + QByteArray::number(i % 101)
                + ",\"is_has_lower_level\":false,\"price\":2.5,\"downloads\":12345,"
                  "\"summary\":\"一段简短的介绍 a short description of the lesson\","
                  "\"tags\":[\"math\",\"grade 2\"]}]";
    }
    body += "]}";
    return body;
}

double msOf(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LoopbackService service;
    if (!service.start()) {
        std::printf("loopback service did not start\n");
        return 1;
    }
    const QByteArray small = itemPage(1000);
    const QByteArray large = itemPage(10000);
    service.route("GET", "/market/small.json", LoopbackService::Reply::json(small));
    service.route("GET", "/market/large.json", LoopbackService::Reply::json(large));
    const QString smallUrl = service.baseUrl() + QStringLiteral("/market/small.json");
    const QString largeUrl = service.baseUrl() + QStringLiteral("/market/large.json");

    MJsonDownAndAnalysis loader;
    auto readPage = [&](const QString &url, int expected) {
        QList<ItemDataObj *> list;
        loader.analysisItemList(url, QString(), list, 0);
        if (list.size() != expected)
            std::printf("reader gave %d records, not %d\n", int(list.size()), expected);
        qDeleteAll(list);
    };
    auto fetchAndParse = [&](const QString &url) {
        QByteArray body;
        loader.downloadData(url, body, 0);
        if (QJsonDocument::fromJson(body).isNull())
            std::printf("page does not parse\n");
    };
    auto fetchOnly = [&](const QString &url) {
        QByteArray body;
        loader.downloadData(url, body, 0);
    };

    readPage(smallUrl, 1000);   // opens the connection, warms the allocator
    double reader = 1e9, peer = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        reader = qMin(reader, msOf([&] { readPage(smallUrl, 1000); }));
        peer = qMin(peer, msOf([&] { fetchAndParse(smallUrl); }));
    }
    double readerGap = 0, fetchGap = 0;
    for (int round = 0; round < 3; ++round) {
        readerGap = qMax(readerGap, measureGuiGap([&] { readPage(largeUrl, 10000); }).longestMs);
        fetchGap = qMax(fetchGap, measureGuiGap([&] { fetchOnly(largeUrl); }).longestMs);
    }
    service.stop();

    std::printf("market list page of 1,000 items (%d bytes), best of %d\n", int(small.size()),
                kRounds);
    std::printf("  analysisItemList          %8.2f ms\n", reader);
    std::printf("  fetch + fromJson          %8.2f ms\n", peer);
    std::printf("market list page of 10,000 items (%d bytes), 10 ms GUI timer, worst of 3\n",
                int(large.size()));
    std::printf("  analysisItemList          %8.2f ms longest GUI gap\n", readerGap);
    std::printf("  fetch only                %8.2f ms longest GUI gap\n", fetchGap);
    std::printf("\nratio time analysisItemList / (fetch + fromJson), 1,000 items: %.2f\n",
                reader / peer);
    std::printf("ratio longest GUI gap analysisItemList / fetch only, 10,000 items: %.2f\n",
                readerGap / fetchGap);
    return 0;
}
