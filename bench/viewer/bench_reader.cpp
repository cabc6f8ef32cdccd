// The reader's work on a long item: 150 KB of HTML (300 paragraphs of Chinese and English, 30
// pictures) reduced to layout items, and the book layout over it offscreen: the time showItem
// takes until the first pages stand, and the time until the rest, laid out in slices on the
// event loop, is done. Beside the bare tokenizer run over the same bytes in the same run; the
// ratios are printed last.

#include "../benchratio.h"
#include "contglobals.h"
#include "contiteminfo.h"
#include "contview_hor.h"
#include "htmlparser.h"
#include "layoutmanager_cv.h"

#include <QApplication>
#include <QCoreApplication>
#include <QByteArray>
#include <QWidget>

#include <cstdio>

namespace {

QString longItemHtml()
{
    QString html;
    int picture = 0;
    for (int i = 0; html.toUtf8().size() < 150 * 1024 || i < 300; ++i) {
        html += QStringLiteral("<p>第%1段：春天来了，小朋友们走进公园，看见柳树发芽、桃花盛开，"
                               "燕子从南方飞回来，在屋檐下筑起新家。大家一边走一边说，"
                               "把看到的景色写进日记里。Spring is here, and the children "
                               "walk through the park &amp; write down what they see.</p>")
                    .arg(i + 1);
        if (i % 10 == 9 && picture < 30)
            html += QStringLiteral("<a href=\"http://h/index/%1.json\"><img src=\"http://h/p/%1.png\" "
                                   "width=\"640\" height=\"400\"/></a>")
                        .arg(picture++);
    }
    return html;
}

QWidget *window()
{
    static QWidget *w = [] {
        auto *widget = new QWidget;
        widget->resize(1200, 720);
        contApplyWindow(widget->size(), 1);
        return widget;
    }();
    return w;
}

void reduce(benchmark::State &state)
{
    const QString html = longItemHtml();
    LayoutManager_cv manager(nullptr);
    manager.setPageSize(QPoint(1200, 720));
    for (auto _ : state) {
        manager.parseHtml(html, 2);
        benchmark::DoNotOptimize(manager.itemList().size());
    }
}

void tokenize(benchmark::State &state)
{
    const QByteArray bytes = longItemHtml().toUtf8();
    for (auto _ : state) {
        xcc::HtmlParser parser;
        parser.parseHtml(bytes.constData(), true);
        benchmark::DoNotOptimize(parser.getHtmlNodeCount());
    }
}

ContItemInfo longItem()
{
    ContItemInfo item;
    item.setValue(ContItemInfo::Title, QStringLiteral("春天的公园"));
    item.setValue(ContItemInfo::CatName, QStringLiteral("自然"));
    item.setValue(ContItemInfo::TextContent, longItemHtml());
    return item;
}

// showItem until the first pages stand (each new item cancels the slices of the one before),
// or with the event loop run until the last slice has ended.
void layOut(benchmark::State &state, bool untilDone)
{
    ContItemInfo item = longItem();
    ContView_hor layout(window());
    layout.show();
    for (auto _ : state) {
        layout.showItem(&item);
        while (untilDone && !layout.isLayoutDone())
            QCoreApplication::processEvents();
        benchmark::DoNotOptimize(layout.column());
    }
}

BENCHMARK(reduce)->Unit(benchmark::kMillisecond);
BENCHMARK(tokenize)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(layOut, showItem, false)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(layOut, layoutDone, true)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double reduced = reporter.times["reduce"];
    const double shown = reporter.times["layOut/showItem/iterations:10"];
    const double done = reporter.times["layOut/layoutDone/iterations:3"];
    const double reference = reporter.times["tokenize"];
    if (reduced > 0 && shown > 0 && done > 0 && reference > 0) {
        std::printf("HTML reduced to layout items:     %.3f ms\n", reduced);
        std::printf("showItem, first pages shown:      %.3f ms\n", shown);
        std::printf("until the whole layout is done:   %.3f ms\n", done);
        std::printf("bare tokenizer, same bytes:       %.3f ms\n", reference);
        std::printf("ratio reducer / tokenizer:        %.2f\n", reduced / reference);
        std::printf("ratio showItem / tokenizer:       %.2f\n", shown / reference);
        std::printf("ratio layout done / tokenizer:    %.2f\n", done / reference);
    }
    return 0;
}
