// The paged online lists of the module browsers over the loopback service, each figure beside a
// reference measured in the same run:
//  - a long list paged to its end: the build of the last page beside the first page's;
//  - a page of 20 tiles from the page memory beside the same tiles made directly;
//  - one scroll step with repaint at the full list beside a list of 20 tiles;
//  - one page's 20 pictures, uncached through the picture runnables beside one
//    QNetworkAccessManager fetching the same addresses, and cached, shown on their tiles,
//    beside QPixmap loading the files onto the same labels.
// Runs at the sample size (1,000 items) and at ten times it (10,000 items), each list paged as
// the pupil pages it (scrolled to its end, then the next page asked for), and prints the peak
// memory of the process; BENCH_TRACE=1 also prints every 25th page's GUI-thread CPU and page
// faults.

#include "browserenvironment.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mpicturecache.h"
#include "mpicturegetrunnable.h"
#include "mscrollitem.h"
#include "msubmoduleflatstylewidget.h"
#include "mvscrollwidget.h"
#include "platformdouble.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QScrollArea>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

const int kRounds = 3;
const int kPictures = 20;
const int kPageRepeats = 5;   // builds of one page of 20 (from the page memory and directly), scroll runs

// The browser of module 112 with the page memory in reach, so the first page can be built from
// the service again.
class BenchBrowser : public MSubmoduleFlatStyleWidget
{
public:
    explicit BenchBrowser(QWidget *parent)
        : MSubmoduleFlatStyleWidget(112, QStringLiteral("onlinecourse"), parent)
    {
    }
    void forgetPages()
    {
        pageCache.clear();
        pageCountCache.clear();
    }
    void awaitLabel(const QString &url, QLabel *label) { pictureTargets[url].append(label); }
    MVScrollWidget *scroller() const { return itemScroll; }
};

double msSince(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

// CPU time of the calling (GUI) thread: what building a page costs this thread, without the
// time the shared machine gives to other programs.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

long threadFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void waitFor(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void drainPool()
{
    waitFor([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

struct ListFigures {
    double firstPage = 1e9, lastPage = 1e9;          // wall time, page 1 and the last page
    double firstPagesCpu = 1e9, lastPagesCpu = 1e9;  // GUI-thread CPU, median of the first / last ten
    double cachedPage = 1e9, directPage = 1e9, replacingLong = 1e9;
    double cachedPageCpu = 1e9, directPageCpu = 1e9;   // GUI-thread CPU, best of kPageRepeats
    double scrollFull = 1e9, scrollSmall = 1e9;
};

// The tiles a cached page shows, made directly: the same widgets, pictures from the files.
double directTilesMs(QWidget *host, const std::vector<QString> &pictures, double *cpuMs)
{
    QElapsedTimer clock;
    clock.start();
    const double cpuStart = threadCpuMs();
    auto *content = new QWidget(host);
    content->resize(1200, 1400);
    const QPixmap background(QStringLiteral(":/image/web_icon_backgr.png"));
    QPixmap star(QStringLiteral(":/public/stars.png"));
    star = star.scaledToHeight(star.height() / 2, Qt::SmoothTransformation);
    for (int i = 0; i < 20; ++i) {
        auto *tile = new MScrollItem(content);
        tile->setGeometry(12 + (i % 5) * 238, 10 + (i / 5) * 340, 228, 333);
        QPalette palette = tile->palette();
        palette.setBrush(QPalette::Window, background.scaled(tile->size(), Qt::IgnoreAspectRatio));
        tile->setPalette(palette);
        tile->setAutoFillBackground(true);
        auto *picture = new QLabel(tile);
        picture->setGeometry(24, 14, 180, 180);
        picture->setScaledContents(true);
        picture->setPixmap(QPixmap(pictures.at(size_t(i) % pictures.size())));
        auto *caption = new QLabel(QStringLiteral("条目%1").arg(i), tile);
        caption->setGeometry(14, 195, 200, 50);
        caption->setWordWrap(true);
        caption->setStyleSheet(QStringLiteral("QWidget{font:20px}"));
        auto *stars = new QLabel(tile);
        stars->setGeometry(14, 286, 200, 40);
        QPixmap row(200, 50);
        row.fill(Qt::transparent);
        QPainter painter(&row);
        for (int s = 0; s < 10; ++s)
            painter.drawPixmap(QPoint((s / 2) * star.width() + (s % 2) * star.width() / 2, 0), star,
                               QRect(s % 2 ? star.width() / 2 : 0, 0, star.width() / 2, star.height()));
        painter.end();
        stars->setPixmap(row);
        auto *mark = new QLabel(tile);
        mark->setGeometry(158, 0, 65, 64);
        tile->show();
        QCoreApplication::processEvents();
    }
    content->show();
    QCoreApplication::processEvents();
    const double ms = msSince(clock);
    *cpuMs = threadCpuMs() - cpuStart;
    delete content;
    return ms;
}

double scrollStepMs(QWidget *window, MVScrollWidget *scroller, int steps)
{
    QWidget *content = scroller->widget();
    const int room = qMax(1, content->height() - scroller->height());
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < steps; ++i) {
        scroller->scrollTo(QPoint(0, (i * 37) % room));
        window->repaint();
    }
    return msSince(clock) / steps;
}

ListFigures measureList(int pages, int rounds)
{
    ListFigures f;
    for (int round = 0; round < rounds; ++round) {
        // Each round starts on memory given back to the system: its first pages must not run on
        // memory the rounds before freed while its last pages ask the system for new memory.
        malloc_trim(0);
        BrowserTestBed bed;
        bed.env.listPages = pages;
        QWidget &home = bed.home;
        {
            auto *browser = new BenchBrowser(&home);
            waitFor([&] { return browser->placedTiles() > 0 && !browser->loading(); });

            // Page 1 from the service again, under the same conditions as the later pages.
            browser->forgetPages();
            std::vector<double> cpu;
            std::vector<long> faults;
            QElapsedTimer clock;
            clock.start();
            double cpuStart = threadCpuMs();
            browser->initWebItemWidget();
            f.firstPage = qMin(f.firstPage, msSince(clock));
            cpu.push_back(threadCpuMs() - cpuStart);
            faults.push_back(0);

            double last = 0;
            for (int page = 2; page <= pages; ++page) {
                clock.restart();
                cpuStart = threadCpuMs();
                const long f0 = threadFaults();
                // As the pupil asks for it: the list scrolled to its end, then the next page.
                MVScrollWidget *scroller = browser->scroller();
                scroller->scrollTo(QPoint(0, qMax(0, scroller->widget()->height() - scroller->height())));
                emit scroller->scrollEnd();
                last = msSince(clock);
                faults.push_back(threadFaults() - f0);
                cpu.push_back(threadCpuMs() - cpuStart);
            }
            f.lastPage = qMin(f.lastPage, last);
            if (qEnvironmentVariableIsSet("BENCH_TRACE")) {
                for (size_t k = 0; k < cpu.size(); k += 25)
                    std::printf("  page %zu: %.2f ms, %ld faults\n", k + 1, cpu[k], faults[k]);
            }
            const size_t ten = std::min<size_t>(10, cpu.size());
            f.firstPagesCpu = qMin(f.firstPagesCpu, median(std::vector<double>(cpu.begin(), cpu.begin() + long(ten))));
            f.lastPagesCpu = qMin(f.lastPagesCpu, median(std::vector<double>(cpu.end() - long(ten), cpu.end())));
            if (browser->placedTiles() != pages * 20)
                std::printf("  (round %d: %d tiles placed of %d)\n", round, browser->placedTiles(), pages * 20);
            drainPool();
            // Back at the top, its pictures held again before the steps are timed.
            browser->scroller()->scrollTo(QPoint(0, 0));
            drainPool();

            for (int repeat = 0; repeat < kPageRepeats; ++repeat)
                f.scrollFull = qMin(f.scrollFull, scrollStepMs(&home, browser->scroller(), 40));

            // Page 1 from the page memory: first in place of the long grid (its tiles go during
            // the build), then in place of a page of 20.
            clock.restart();
            browser->initWebItemWidget();
            f.replacingLong = qMin(f.replacingLong, msSince(clock));
            drainPool();
            for (int repeat = 0; repeat < kPageRepeats; ++repeat) {
                clock.restart();
                const double cpuStart = threadCpuMs();
                browser->initWebItemWidget();
                f.cachedPage = qMin(f.cachedPage, msSince(clock));
                f.cachedPageCpu = qMin(f.cachedPageCpu, threadCpuMs() - cpuStart);
                drainPool();
            }
            for (int repeat = 0; repeat < kPageRepeats; ++repeat)
                f.scrollSmall = qMin(f.scrollSmall, scrollStepMs(&home, browser->scroller(), 40));

            std::vector<QString> files;
            for (const ItemDataObj *item : browser->gridItems())
                files.push_back(browser->picturePath(item->picture));
            for (int repeat = 0; repeat < kPageRepeats; ++repeat) {
                double cpu = 0;
                f.directPage = qMin(f.directPage, directTilesMs(&home, files, &cpu));
                f.directPageCpu = qMin(f.directPageCpu, cpu);
            }
            // The next round (and the next size) fetches its pictures again, its first pages as
            // its last: pages shown from the files of an earlier round would be cheaper.
            const QString pictures = browser->pictureFolder();
            delete browser;
            drainPool();
            QDir(pictures).removeRecursively();
        }
    }
    return f;
}

struct PictureFigures {
    double runnables = 1e9, manager = 1e9;
    double cachedShown = 1e9, pixmapShown = 1e9;
};

PictureFigures measurePictures()
{
    PictureFigures f;
    BrowserTestBed bed;
    BrowserEnvironment &env = bed.env;
    QWidget &home = bed.home;
    auto *browser = new BenchBrowser(&home);
    waitFor([&] { return browser->placedTiles() > 0 && !browser->loading(); });
    drainPool();
    const QString folder = browser->pictureFolder();
    QDir().mkpath(folder);

    std::vector<QLabel *> labels;
    for (int i = 0; i < kPictures; ++i) {
        auto *label = new QLabel(&home);
        label->setGeometry(12 + (i % 5) * 238, 10 + (i / 5) * 170, 180, 160);
        label->show();
        labels.push_back(label);
    }

    int arrived = 0;
    // One runnable per picture, as the grid starts them (decoding and scaling it for its label),
    // each shown on its label.
    const auto startRunnables = [&](const QStringList &urls) {
        arrived = 0;
        for (int i = 0; i < kPictures; ++i) {
            browser->awaitLabel(urls.at(i), labels.at(size_t(i)));
            auto *runnable = new MPictureGetRunnable(browser);
            runnable->setTask(folder + QStringLiteral("::") + urls.at(i));
            runnable->setPictureSize(labels.at(size_t(i))->size());
            QObject::connect(runnable, &MPictureGetRunnable::pictureReady, browser, &MModuleBrowser::itemDrawImage);
            QObject::connect(runnable, &MPictureGetRunnable::pictureReady, [&arrived] { ++arrived; });
            QThreadPool::globalInstance()->start(runnable);
        }
    };
    for (int round = 0; round < kRounds; ++round) {
        QStringList urls;
        for (int i = 0; i < kPictures; ++i)
            urls << env.pictureUrl(QStringLiteral("bench%1_%2").arg(round).arg(i));

        // Uncached, through the runnables, each picture drawn onto its label.
        QElapsedTimer clock;
        clock.start();
        startRunnables(urls);
        waitFor([&] { return arrived == kPictures; });
        f.runnables = qMin(f.runnables, msSince(clock));
        drainPool();

        // The same addresses through one access manager, each body decoded onto its label.
        {
            QNetworkAccessManager manager;
            int done = 0;
            clock.restart();
            for (int i = 0; i < kPictures; ++i) {
                QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(urls.at(i))));
                QLabel *label = labels.at(size_t(i));
                QObject::connect(reply, &QNetworkReply::finished, [reply, label, &done] {
                    QPixmap pixmap;
                    pixmap.loadFromData(reply->readAll());
                    label->setPixmap(pixmap.scaled(label->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
                    reply->deleteLater();
                    ++done;
                });
            }
            waitFor([&] { return done == kPictures; });
            f.manager = qMin(f.manager, msSince(clock));
        }

        // Cached: the runnables read the files, the labels are drawn.
        clock.restart();
        startRunnables(urls);
        waitFor([&] { return arrived == kPictures; });
        home.repaint();
        f.cachedShown = qMin(f.cachedShown, msSince(clock));
        drainPool();

        clock.restart();
        for (int i = 0; i < kPictures; ++i) {
            QPixmap pixmap(MPictureCache::localPath(folder + QStringLiteral("::") + urls.at(i)));
            QLabel *label = labels.at(size_t(i));
            label->setPixmap(pixmap.scaled(label->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
        home.repaint();
        f.pixmapShown = qMin(f.pixmapShown, msSince(clock));
    }
    delete browser;
    drainPool();
    return f;
}

void printRatio(const char *what, const char *ours, double a, const char *reference, double b, double goal)
{
    std::printf("  %-34s %-26s %9.3f ms\n", what, ours, a);
    std::printf("  %-34s %-26s %9.3f ms\n", "", reference, b);
    std::printf("  %-34s ratio %.2f (goal %.1f)%s\n", "", a / b, goal, a / b <= goal ? "" : "  MISSED");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // BENCH_ITEMS=3000 measures one size only.
    QList<int> sizes{1000, 10000};
    if (qEnvironmentVariableIsSet("BENCH_ITEMS"))
        sizes = {qMax(20, qEnvironmentVariableIntValue("BENCH_ITEMS"))};
    for (int items : sizes) {
        const int pages = items / 20;
        const int rounds = kRounds;
        const ListFigures f = measureList(pages, rounds);
        std::printf("\nA list of %d items (%d pages of 20) over the loopback, best of %d\n", items, pages, rounds);
        printRatio("page build, GUI-thread CPU", QString::asprintf("pages %d-%d, median", qMax(1, pages - 9), pages)
                                                     .toUtf8().constData(),
                   f.lastPagesCpu, QString::asprintf("pages 1-%d, median", qMin(10, pages)).toUtf8().constData(),
                   f.firstPagesCpu, 1.2);
        std::printf("  %-34s %-26s %9.3f ms\n", "page build, wall time", QString::asprintf("page %d", pages).toUtf8().constData(),
                    f.lastPage);
        std::printf("  %-34s %-26s %9.3f ms\n", "", "page 1", f.firstPage);
        printRatio("page of 20 tiles, GUI-thread CPU", "from the page memory", f.cachedPageCpu, "tiles made directly",
                   f.directPageCpu, 1.5);
        std::printf("  %-34s %-26s %9.3f ms\n", "page of 20 tiles, wall time", "from the page memory", f.cachedPage);
        std::printf("  %-34s %-26s %9.3f ms\n", "", "tiles made directly", f.directPage);
        std::printf("  %-34s %-26s %9.3f ms\n", "", "(in place of the long grid)", f.replacingLong);
        printRatio("scroll step with repaint", QString::asprintf("%d tiles", items).toUtf8().constData(), f.scrollFull,
                   "20 tiles", f.scrollSmall, 1.5);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("\nPeak memory of the process: %ld MB\n", usage.ru_maxrss / 1024);
    const PictureFigures p = measurePictures();
    std::printf("\nOne page's %d pictures, best of %d\n", kPictures, kRounds);
    printRatio("uncached", "picture runnables", p.runnables, "one QNetworkAccessManager", p.manager, 1.2);
    printRatio("cached, shown on their tiles", "picture runnables", p.cachedShown, "QPixmap from the files",
               p.pixmapShown, 2.5);
    return 0;
}
