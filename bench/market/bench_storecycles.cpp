// The store opened and closed as the home screen does it (window made, download manager and
// list set, page loaded from the loopback test service, closed by its close button and
// deleted), ten times after two unmeasured openings: the resident memory after each closing and
// its growth per cycle, beside the same cycles of the store page's web view alone, of the
// toolkit's own web view, and of that view with the web engine's memory caches emptied after
// each closing (the reference: what a page costs that is truly let go). Goal: the store keeps
// at most 0.1 MB a cycle more than the reference (other screens' cycles swing by about that
// much). The resident size is read after
// glibc has given back the freed memory it can (malloc_trim), so the figure counts what is
// still held. BENCH_CYCLES=N sets the cycles, BENCH_PACKAGES=N the installed packages in the
// download list (100 by default); --store-only runs the store's cycles alone (for heaptrack).
// Run with QT_QPA_PLATFORM=offscreen.

#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mglobal.h"
#include "mmarketview.h"
#include "mmarketweb.h"
#include "pngbytes.h"
#include "storeservice.h"
#include "testworkdir.h"
#include "tpadownloadmanager.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QWebSettings>
#include <QWebView>

#include <malloc.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

double residentMb()
{
    malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// One cycle of the store as the home screen opens and closes it.
void storeCycle(QWidget *home, TPADownloadManager *manager, const QString &url)
{
    auto *view = new MMarketView(home);
    view->resize(home->size());
    view->setObjectName(QStringLiteral("store"));
    view->show();
    manager->setMode(0);
    view->setDownloadManager(manager);
    view->setUrl(url);
    view->initWidget();
    QSignalSpy finished(view->webView(), &QWebView::loadFinished);
    if (finished.isEmpty())
        finished.wait(10000);
    QCoreApplication::processEvents();
    QObject::connect(view, &MMarketView::closeSignal, view, &QObject::deleteLater);
    view->onBack();
    settle();
}

// A web view alone loading the same page: the store page's own or the toolkit's; `release`
// empties the web engine's memory caches once the view is gone.
template <typename View>
void webViewCycle(QWidget *home, const QString &url, bool release)
{
    auto *view = new View(home);
    view->resize(home->size());
    view->show();
    QSignalSpy finished(view, &QWebView::loadFinished);
    view->load(QUrl(url));
    if (finished.isEmpty())
        finished.wait(10000);
    QCoreApplication::processEvents();
    view->close();
    view->deleteLater();
    settle();
    if (release) {
        QWebSettings::clearMemoryCaches();
        settle();
    }
}

struct Growth {
    double perCycle = 0;
    std::vector<double> after;
};

Growth cycles(int count, const std::function<void()> &cycle)
{
    cycle();
    cycle();
    Growth g;
    const double start = residentMb();
    for (int i = 0; i < count; ++i) {
        cycle();
        g.after.push_back(residentMb());
    }
    g.perCycle = (g.after.back() - start) / count;
    return g;
}

void print(const char *name, const Growth &g)
{
    std::printf("  %-34s %+7.3f MB a cycle; after each:", name, g.perCycle);
    for (double mb : g.after)
        std::printf(" %.1f", mb);
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestWorkDir dir;
    LoopbackService service;
    const QByteArray html = "<html><head><title>store</title></head><body><h1>store</h1>"
                            "<img src=\"/web/store/a.png\"><script>var x = [];"
                            "for (var i = 0; i < 1000; ++i) x.push({n: i});</script></body></html>";
    const bool served = serveStorePage(service, dir, html, [](LoopbackService &s) {
        LoopbackService::Reply png = LoopbackService::Reply::text(pngBytes(QSize(120, 120), Qt::darkCyan));
        png.contentType = "image/png";
        s.route("GET", QStringLiteral("/web/store/a\\.png"), png);
    });
    if (!served)
        return 1;
    const int count = qEnvironmentVariableIntValue("BENCH_CYCLES") > 0 ? qEnvironmentVariableIntValue("BENCH_CYCLES") : 10;
    const int packages = qEnvironmentVariableIsSet("BENCH_PACKAGES") ? qEnvironmentVariableIntValue("BENCH_PACKAGES") : 100;

    // Installed packages in the manager's records, as a pupil's store lists them.
    checkDatabase();
    {
        MDatabaseManager db;
        for (int i = 0; i < packages; ++i) {
            const QString folder = dir.filePath(QStringLiteral("packages/p%1").arg(i));
            dir.writeFile(QStringLiteral("packages/p%1/icon.png").arg(i), pngBytes(QSize(96, 96), Qt::darkGreen));
            db.insertRecoderToAppinfo(QStringLiteral("Package %1").arg(i), folder, folder, QString(), QStringLiteral("tpa"),
                                      653, QString::number(100 + i), QStringLiteral("5"));
        }
    }
    TPADownloadManager manager;
    manager.setCategoryId(653);
    manager.initDownloaHistoryList();

    QWidget home;
    home.resize(1280, 800);
    home.show();
    settle();
    const QString url = service.baseUrl() + QStringLiteral("/web/store/home.html?isass=1");
    std::printf("Store opened and closed %d times (after two unmeasured), resident memory\n", count);
    const Growth store = cycles(count, [&] { storeCycle(&home, &manager, url); });
    print("store window", store);
    if (app.arguments().contains(QStringLiteral("--store-only")))
        return 0;
    const Growth page = cycles(count, [&] { webViewCycle<MMarketWeb>(&home, url, false); });
    print("the store page's web view alone", page);
    const Growth kept = cycles(count, [&] { webViewCycle<QWebView>(&home, url, false); });
    print("toolkit's web view", kept);
    const Growth bare = cycles(count, [&] { webViewCycle<QWebView>(&home, url, true); });
    print("caches emptied after (reference)", bare);
    std::printf("  %-34s %+7.3f MB a cycle (goal: <= 0.1)%s\n", "store beyond the reference",
                store.perCycle - bare.perCycle, store.perCycle - bare.perCycle <= 0.1 ? "" : "  MISSED");
    return 0;
}
