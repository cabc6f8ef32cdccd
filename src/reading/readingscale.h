#pragma once
// The reading screens' scale: every length is drawn for a 1600 x 960 desktop and multiplied by
// the desktop's width / 1600 (x and widths) or height / 960 (y and heights), truncated toward
// zero. A factor that comes out as 0 counts as 1.

#include <QRect>
#include <QSize>

struct ReadingScale {
    double x = 1.0;
    double y = 1.0;

    static ReadingScale forDesktop(const QSize &desktop)
    {
        ReadingScale s;
        s.x = desktop.width() / 1600.0;
        s.y = desktop.height() / 960.0;
        if (s.x == 0)
            s.x = 1;
        if (s.y == 0)
            s.y = 1;
        return s;
    }
    int w(int design) const { return int(design * x); }
    int h(int design) const { return int(design * y); }
    QRect rect(int left, int top, int width, int height) const
    {
        return QRect(w(left), h(top), w(width), h(height));
    }
    QSize size(int width, int height) const { return QSize(w(width), h(height)); }
};
