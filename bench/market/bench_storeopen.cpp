// The store's first opening: where the GUI thread's time goes when the home screen's store tile
// opens the store window in a fresh process. Each step of the opener (constructor, resize and
// show, mode and download manager, initWidget, the first turn of the event loop that lays out
// and paints the window) is timed on the wall clock and in thread CPU time, then the same
// opening once more in the same process (everything warm), each followed by the time until
// the page has loaded and is painted. A second, fresh process times the
// pieces of initWidget cold one by one: the first web view (the web engine starting), a second
// web view, the whole store page widget. The page comes from the loopback test service; no goal.
// Run with QT_QPA_PLATFORM=offscreen.

#include "../guigap.h"
#include "loopbackservice.h"
#include "mglobal.h"
#include "mmarketview.h"
#include "mmarketweb.h"
#include "mmarketwebwidget.h"
#include "mserviceconfig.h"
#include "storeservice.h"
#include "testworkdir.h"
#include "tpadownloadmanager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

namespace {

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Step {
    double wallMs = 0;
    double cpuMs = 0;
};

Step timed(const std::function<void()> &work)
{
    QElapsedTimer clock;
    const double cpu = threadCpuMs();
    clock.start();
    work();
    return Step{clock.nsecsElapsed() / 1e6, threadCpuMs() - cpu};
}

void print(const char *name, const Step &step)
{
    std::printf("  %-46s %8.1f ms wall %8.1f ms CPU\n", name, step.wallMs, step.cpuMs);
}

// The opener's calls in its order, as the home screen's store tile makes them.
void openStore(TPADownloadManager &manager, const QString &url, const char *title)
{
    std::printf("%s\n", title);
    MMarketView *view = nullptr;
    QWidget home;
    home.resize(1280, 800);
    home.show();
    QCoreApplication::processEvents();
    Step total;
    auto add = [&total](const char *name, const Step &step) {
        print(name, step);
        total.wallMs += step.wallMs;
        total.cpuMs += step.cpuMs;
    };
    add("constructor", timed([&] { view = new MMarketView(&home); }));
    add("resize, object name, show", timed([&] {
            view->resize(home.size());
            view->setObjectName(QStringLiteral("store"));
            view->show();
        }));
    add("mode and download manager", timed([&] {
            manager.setMode(0);
            view->setDownloadManager(&manager);
            view->setUrl(url);
        }));
    add("initWidget", timed([&] { view->initWidget(); }));
    add("first event loop turn (layout, paint)", timed([&] { QCoreApplication::processEvents(); }));
    print("together", total);
    QSignalSpy finished(view->webView(), &QWebView::loadFinished);
    GuiGap gap;
    const Step page = timed([&] {
        gap = measureGuiGap([&] {
            if (finished.isEmpty())
                finished.wait(5000);
            QCoreApplication::processEvents();
        });
    });
    print("then until the page has loaded and is painted", page);
    std::printf("  %-46s %8.1f ms\n", "  longest GUI gap meanwhile", gap.longestMs);
    delete view;
    QCoreApplication::processEvents();
}

// initWidget's pieces, each cold in this process.
void pieces()
{
    std::printf("initWidget's pieces, cold, one by one in a fresh process\n");
    std::unique_ptr<MMarketWeb> first;
    print("first web view (the web engine starts)", timed([&] { first = std::make_unique<MMarketWeb>(); }));
    std::unique_ptr<MMarketWeb> second;
    print("second web view", timed([&] { second = std::make_unique<MMarketWeb>(); }));
    std::unique_ptr<MMarketWebWidget> widget;
    print("store page widget (web view, bars, list)",
          timed([&] { widget = std::make_unique<MMarketWebWidget>(); }));
    print("first load call (about:blank)", timed([&] { first->load(QUrl(QStringLiteral("about:blank"))); }));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestWorkDir dir;
    LoopbackService service;
    if (!serveStorePage(service, dir, "<html><head><title>store</title></head><body><h1>store</h1></body></html>"))
        return 1;

    if (app.arguments().contains(QStringLiteral("--pieces"))) {
        pieces();
        return 0;
    }
    TPADownloadManager manager;
    const QString url = service.baseUrl() + QStringLiteral("/web/store/home.html?isass=1");
    openStore(manager, url, "first opening of the store (fresh process)");
    openStore(manager, url, "second opening (same process)");
    std::fflush(stdout);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--pieces")});
    child.waitForFinished(60000);
    return 0;
}
