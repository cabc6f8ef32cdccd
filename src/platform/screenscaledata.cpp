/*
 * Turns the desktop's logical DPI and size into the two factors pages scale by. The DPI rules
 * divide by the 160 base, pass the ratio through damped() and then lift low results in their own
 * way; the web-site rule takes its horizontal factor from widths instead. The desktop getters
 * share primary() and use fixed values when it gives null.
 */
#include "screenscaledata.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

const double kDesignDpi = 160.0;

// 72 DPI gives 0.45, lifted to 0.45 + 0.55 * 0.2 = 0.56; 240 DPI gives 1.5, damped to 1.1. The
// test is strict, so 96 DPI stays at 0.6.
double uniformFromDpi(double dpi)
{
    double s = ScreenScaleData::damped(dpi / kDesignDpi);
    if (s < 0.6)
        s = s + (1.0 - s) * 0.2;
    return s;
}

double perAxisFromDpi(double dpi)
{
    return std::max(0.7, ScreenScaleData::damped(dpi / kDesignDpi));
}

ScreenScaleData make(double x, double y, const QSize &desktop)
{
    ScreenScaleData d;
    d.screenWidth = desktop.width();
    d.screenHeight = desktop.height();
    d.xScale = x;
    d.yScale = y;
    return d;
}

// Null without a GUI application, so the getters also work under a plain core application.
const QScreen *primary()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
               ? QGuiApplication::primaryScreen()
               : nullptr;
}

} // namespace

double ScreenScaleData::damped(double raw)
{
    return raw > 1.0 ? 1.0 + (raw - 1.0) * 0.2 : raw;
}

ScreenScaleData ScreenScaleData::fromDpiUniform(double dpiX, double, const QSize &desktop)
{
    const double s = uniformFromDpi(dpiX);
    return make(s, s, desktop);
}

ScreenScaleData ScreenScaleData::fromDpiUniformSmaller(double dpiX, double dpiY,
                                                       const QSize &desktop)
{
    const double s = uniformFromDpi(std::min(dpiX, dpiY));
    return make(s, s, desktop);
}

ScreenScaleData ScreenScaleData::fromDpiUniformVertical(double, double dpiY, const QSize &desktop)
{
    const double s = uniformFromDpi(dpiY);
    return make(s, s, desktop);
}

ScreenScaleData ScreenScaleData::fromDpiPerAxis(double dpiX, double dpiY, const QSize &desktop)
{
    return make(perAxisFromDpi(dpiX), perAxisFromDpi(dpiY), desktop);
}

ScreenScaleData ScreenScaleData::fromWebSite(double dpiY, const QSize &desktop, int designWidth,
                                             int)
{
    // The cast keeps the fraction: 1920 over 1200 gives 1.6, not 1. This factor is not damped.
    const double x = designWidth > 0 ? double(desktop.width()) / designWidth : 1.0;
    return make(x, perAxisFromDpi(dpiY), desktop);
}

double ScreenScaleData::desktopDpiX()
{
    const QScreen *s = primary();
    return s ? s->logicalDotsPerInchX() : 96.0;
}

double ScreenScaleData::desktopDpiY()
{
    const QScreen *s = primary();
    return s ? s->logicalDotsPerInchY() : 96.0;
}

QSize ScreenScaleData::desktopSize()
{
    const QScreen *s = primary();
    return s ? s->geometry().size() : QSize(1200, 720);
}
