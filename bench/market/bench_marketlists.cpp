// The store's and the series' long lists filled as a pupil meets them: the store's download
// list opened on 1,000 installed packages beside 100 (each with its own icon file), and the
// series comments tab given 1,000 comments beside 100 (the theme's row pictures). Each fill
// runs the event loop until the last row stands and the paint it asked for is done, while a
// 10 ms timer ticks; printed are the medians of five rounds of each size taken in turn, the
// ratio of the two sizes (goal: within 12 where the larger takes 100 ms or more) and the
// longest GUI gap (goal: at most 50 ms). BENCH_ROUNDS=N sets the rounds.
// Run with QT_QPA_PLATFORM=offscreen.

#include "../guigap.h"
#include "mappcommentitem.h"
#include "mappscomment.h"
#include "mdownloaditem.h"
#include "mdownloaditemdelegate.h"
#include "mmarketdownloadview.h"
#include "pngbytes.h"
#include "testworkdir.h"

#include <QApplication>
#include <QDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

const int kFew = 100;
const int kMany = 1000;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Installed store packages as the download manager reads them from its records: each package's
// folder holds its own icon.
std::vector<std::unique_ptr<MDownloadItem>> installedPackages(const TestWorkDir &dir, int count)
{
    std::vector<std::unique_ptr<MDownloadItem>> items;
    const QByteArray icon = pngBytes(QSize(96, 96), QColor(40, 150, 210));
    for (int i = 0; i < count; ++i) {
        const QString folder = QStringLiteral("packages/p%1").arg(i);
        dir.writeFile(folder + QStringLiteral("/icon.png"), icon);
        auto item = std::make_unique<MDownloadItem>();
        item->title = QStringLiteral("古诗三百首 第%1册").arg(i + 1);
        item->appId = QString::number(5000 + i);
        item->iconUrl = dir.filePath(folder + QStringLiteral("/icon.png"));
        item->state = MDownloadItem::Installed;
        item->totalBytes = 1048576.0 * (i % 40 + 1);
        items.push_back(std::move(item));
    }
    return items;
}

struct Round {
    double fillMs = 0;
    double gapMs = 0;
};

// The download list on the store page's place, opened and filled with every item.
Round downloadList(const std::vector<std::unique_ptr<MDownloadItem>> &items)
{
    QWidget page;
    page.resize(1200, 680);
    auto *view = new MMarketDownloadView(&page);
    view->resize(page.size());
    page.show();
    settle();
    QList<MDownloadItem *> list;
    for (const auto &item : items)
        list << item.get();
    const GuiGap gap = measureGuiGap([&] {
        view->addItems(list, 0);
        while (view->rows().size() < list.size())
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    });
    return Round{gap.totalMs, gap.longestMs};
}

QList<CommentObj> comments(int count)
{
    QList<CommentObj> list;
    for (int i = 0; i < count; ++i) {
        CommentObj c;
        c.id = QString::number(count - i);
        c.zhName = QStringLiteral("小朋友%1").arg(i % 37);
        c.content = i % 7 == 0 ? QStringLiteral("这个故事很好听，我每天晚上都听一遍，还讲给妹妹听。我最喜欢小兔子和大灰狼的那一段。")
                               : QStringLiteral("好听！");
        c.u_face = QStringLiteral("http://h/face%1.png").arg(i % 37);
        c.dateline = QStringLiteral("2026-05-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        list << c;
    }
    return list;
}

// The series comments tab (the theme's row pictures) answered with one page of comments.
Round seriesComments(const QList<CommentObj> &list)
{
    QWidget page;
    page.resize(1200, 600);
    auto *tab = new MAppsComment(2, &page);
    tab->setScale(1.0f, 1.0f);
    tab->setItemHeight(80);
    tab->resize(1000, 600);
    page.show();
    settle();
    const GuiGap gap = measureGuiGap([&] {
        tab->addComments(list, true);
        while (tab->rows().size() < list.size())
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    });
    return Round{gap.totalMs, gap.longestMs};
}

void report(const char *title, const std::function<Round(int)> &run, int rounds)
{
    std::vector<double> few, many, fewGaps, manyGaps;
    run(kFew);   // one unmeasured round: the pictures and fonts are loaded once per process
    for (int r = 0; r < rounds; ++r) {
        const Round a = run(kFew);
        few.push_back(a.fillMs);
        fewGaps.push_back(a.gapMs);
        const Round b = run(kMany);
        many.push_back(b.fillMs);
        manyGaps.push_back(b.gapMs);
    }
    const double f = median(few);
    const double m = median(many);
    std::printf("\n%s, median of %d rounds (worst)\n", title, rounds);
    std::printf("  %-32s %10.1f ms (%.1f)\n", "1,000 rows", m, *std::max_element(many.begin(), many.end()));
    std::printf("  %-32s %10.1f ms (%.1f)\n", "100 rows (reference)", f, *std::max_element(few.begin(), few.end()));
    if (f > 0)
        std::printf("  %-32s ratio %.2f (goal <= 12 where 1,000 take 100 ms or more)%s\n", "", m / f,
                    m < 100 || m / f <= 12 ? "" : "  MISSED");
    const double g1 = median(fewGaps);
    const double g2 = median(manyGaps);
    std::printf("  %-32s %10.1f ms (%.1f) (goal <= 50)%s\n", "longest GUI gap, 100 rows", g1,
                *std::max_element(fewGaps.begin(), fewGaps.end()), g1 <= 50 ? "" : "  MISSED");
    std::printf("  %-32s %10.1f ms (%.1f) (goal <= 50)%s\n", "longest GUI gap, 1,000 rows", g2,
                *std::max_element(manyGaps.begin(), manyGaps.end()), g2 <= 50 ? "" : "  MISSED");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestWorkDir dir;
    const int rounds = qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("BENCH_ROUNDS") : 5;
    const auto few = installedPackages(dir, kFew);
    const auto many = installedPackages(dir, kMany);
    report("Store download list, installed packages, until the last row stands and is painted",
           [&](int n) { return downloadList(n == kFew ? few : many); }, rounds);
    const QList<CommentObj> fewComments = comments(kFew);
    const QList<CommentObj> manyComments = comments(kMany);
    report("Series comments tab, until the last row stands and is painted",
           [&](int n) { return seriesComments(n == kFew ? fewComments : manyComments); }, rounds);
    return 0;
}
