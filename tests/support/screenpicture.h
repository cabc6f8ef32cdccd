#pragma once
// What a window shows on the screen, and where two such pictures differ.
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QVector>
#include <QWidget>

// The window's backing store, painted piece by piece, not a fresh rendering of its widgets.
inline QImage onScreen(QWidget *window)
{
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The pixels where two pictures of the same size differ, as runs along each row.
inline QRegion differing(const QImage &a, const QImage &b)
{
    QVector<QRect> runs;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y))
                continue;
            const int start = x;
            while (x < a.width() && a.pixel(x, y) != b.pixel(x, y))
                ++x;
            runs << QRect(start, y, x - start, 1);
        }
    }
    QRegion region;
    region.setRects(runs.constData(), runs.size());
    return region;
}
