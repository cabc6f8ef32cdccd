// A pencil stroke on the sketchpad through mouse events (press, 400 moves, release) on a
// 2048 x 2048 canvas, beside the same 400 segments painted straight into an image of that size
// with the same pen, measured in the same run; the ratio is printed last.
// Run with QT_QPA_PLATFORM=offscreen.

#include "../benchratio.h"
#include "msketchpadwid.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace {

// Times one synthetic mouse stroke handled by the widget against the same polyline drawn with
// QPainter, so the ratio shows what event handling and the widget add to plain painting. Both
// benchmarks take their points from strokePoint, which keeps the two paths identical. main runs
// them through one reporter, reads both times back by function name and prints the ratio only when
// both are positive.
const int kSide = 2048;
const int kMoves = 400;

// Stays inside the canvas: x runs from 100 at i = 0 to 1700 at i = 400, and y stays between 700
// and 1300.
QPoint strokePoint(int i)
{
    return QPoint(100 + i * 4, 1000 + int(300 * std::sin(i / 25.0)));
}

void send(QWidget *pad, QEvent::Type type, const QPoint &pos, Qt::MouseButtons buttons)
{
    // A move changes no button, so its button argument is NoButton and the held one appears only
    // in buttons.
    QMouseEvent event(type, pos, pos, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(pad, &event);
}

void sketchpadStroke(benchmark::State &state)
{
    MSketchpadWid pad;
    pad.setPenColor(Qt::blue);
    pad.resize(kSide, kSide);
    // Qt holds back the resize event of a widget that has not been shown, so it is delivered by
    // hand before the first stroke.
    QResizeEvent resize(QSize(kSide, kSide), QSize());
    QApplication::sendEvent(&pad, &resize);
    for (auto _ : state) {
        send(&pad, QEvent::MouseButtonPress, strokePoint(0), Qt::LeftButton);
        for (int i = 1; i <= kMoves; ++i)
            send(&pad, QEvent::MouseMove, strokePoint(i), Qt::LeftButton);
        send(&pad, QEvent::MouseButtonRelease, strokePoint(kMoves), Qt::NoButton);
        benchmark::DoNotOptimize(pad.image().constBits());
    }
}

void directPainting(benchmark::State &state)
{
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (auto _ : state) {
        for (int i = 1; i <= kMoves; ++i) {
            // Opening a painter for each segment counts its setup 400 times per iteration, as when
            // every move is painted separately.
            QPainter painter(&image);
            painter.setPen(QPen(QBrush(Qt::blue), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setRenderHint(QPainter::Antialiasing);
            painter.drawLine(strokePoint(i - 1), strokePoint(i));
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(sketchpadStroke)->Unit(benchmark::kMillisecond);
BENCHMARK(directPainting)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.times["sketchpadStroke"];
    const double reference = reporter.times["directPainting"];
    if (ours > 0 && reference > 0)
        std::printf("sketchpad stroke %.3f ms, direct painting %.3f ms, ratio %.2f\n", ours, reference, ours / reference);
    return 0;
}
