// The installed-package grid of the my-course browser with many packages, each with its own
// 128 x 128 icon: the longest time the GUI thread is held (10 ms timer) from the browser's
// first event until every tile and icon stands, beside the goal of 50 ms and beside the same
// icons read and smooth-scaled in one pass on the GUI thread (what a grid built in one pass
// holds the thread for at least). Best and worst of three openings after one unmeasured one.

#include "../guigap.h"
#include "browserenvironment.h"
#include "mdatabasemanager.h"
#include "mpackagefolders.h"
#include "msubmoduleflatstylewidget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSqlQuery>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>

namespace {

const int kRounds = 3;
const double kGoalMs = 50;

void waitFor(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Installs `count` packages of category 653 for the signed-in pupil; returns their icon files.
QStringList installPackages(int count)
{
    QStringList icons;
    MDatabaseManager db;
    db.openDatabase();
    db.execSql(QStringLiteral("BEGIN"));
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("课程%1").arg(i);
        const QString folder = QDir::current().absoluteFilePath(QStringLiteral("pkgs/") + name + QStringLiteral(".tpa"));
        QDir().mkpath(folder);
        QImage icon(128, 128, QImage::Format_ARGB32);
        QPainter painter(&icon);
        QLinearGradient shade(0, 0, 128, 128);
        shade.setColorAt(0, QColor::fromHsv((i * 37) % 360, 200, 230));
        shade.setColorAt(1, QColor::fromHsv((i * 37 + 90) % 360, 160, 120));
        painter.fillRect(icon.rect(), shade);
        painter.end();
        const QString file = folder + QStringLiteral("/icon.png");
        icon.save(file, "PNG");
        icons << file;
        const QString stored = MPackageFolders::toStoredForm(folder);
        db.insertRecoderToAppinfo(MPackageFolders::toStoredForm(name), stored, stored, QString(), QStringLiteral("tpa"),
                                  653, name, QStringLiteral("u7"));
    }
    db.execSql(QStringLiteral("COMMIT"));
    return icons;
}

struct Opening {
    double longestGapMs = 0;
    double totalMs = 0;
};

Opening openGrid(QWidget *home, int count)
{
    // Built outside the watch: the grid itself starts from the event loop.
    auto *browser = new MSubmoduleFlatStyleWidget(653, QStringLiteral("mycourse"), home);
    browser->show();
    const GuiGap gap = measureGuiGap([&] {
        waitFor([&] {
            return browser->localTileList().size() == count
                   && QThreadPool::globalInstance()->activeThreadCount() == 0;
        });
        QCoreApplication::processEvents();
    });
    if (browser->localTileList().size() != count)
        std::printf("  (%d tiles of %d)\n", int(browser->localTileList().size()), count);
    delete browser;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return Opening{gap.longestMs, gap.totalMs};
}

double onePassIconsMs(const QStringList &icons)
{
    QElapsedTimer clock;
    clock.start();
    for (const QString &file : icons) {
        QPixmap picture(file);
        picture = picture.scaled(180, 180, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // BENCH_PACKAGES=N measures another number of packages.
    const int count = qEnvironmentVariableIsSet("BENCH_PACKAGES") ? qMax(1, qEnvironmentVariableIntValue("BENCH_PACKAGES"))
                                                                : 1000;
    BrowserTestBed bed;
    if (!bed.ready) {
        std::printf("test bed did not start\n");
        return 1;
    }
    const QStringList icons = installPackages(count);

    // One unmeasured opening first: the page's own pictures and fonts are read once per run.
    openGrid(&bed.home, count);
    double bestGap = 1e9, worstGap = 0, bestTotal = 1e9, onePass = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        const Opening o = openGrid(&bed.home, count);
        std::printf("  opening %d: longest GUI gap %.3f ms, all standing after %.3f ms\n", round + 1, o.longestGapMs,
                    o.totalMs);
        bestGap = std::min(bestGap, o.longestGapMs);
        worstGap = std::max(worstGap, o.longestGapMs);
        bestTotal = std::min(bestTotal, o.totalMs);
        onePass = std::min(onePass, onePassIconsMs(icons));
    }
    std::printf("\nMy-course grid of %d installed packages, %d openings\n", count, kRounds);
    std::printf("  %-34s %9.3f ms (best %.3f)\n", "longest GUI gap, worst opening", worstGap, bestGap);
    std::printf("  %-34s %9.3f ms\n", "until every tile and icon stands", bestTotal);
    std::printf("  %-34s %9.3f ms\n", "icons read and scaled in one pass", onePass);
    std::printf("  %-34s ratio to the goal %.2f (goal %.0f ms)%s\n", "", worstGap / kGoalMs, kGoalMs,
                worstGap <= kGoalMs ? "" : "  MISSED");
    return 0;
}
