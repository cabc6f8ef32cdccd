#pragma once
// The two scale factors a page lays out its design coordinates with, and the rules that
// derive them from the desktop's logical DPI and size. Every page that names a rule gets
// exactly the same numbers; a scaled value is a double product truncated toward zero.

#include <QSize>

struct ScreenScaleData
{
    double xScale = 1.0;
    double yScale = 1.0;
    int screenWidth = 0;
    int screenHeight = 0;

    // A raw factor above 1 keeps a fifth of its excess; 1 or less stays.
    static double damped(double raw);
    // Uniform rule over the horizontal DPI; below 0.6 pulled a fifth of the way toward 1.
    static ScreenScaleData fromDpiUniform(double dpiX, double dpiY, const QSize &desktop);
    // The same rule over the smaller of both DPI values (question list, conversation view).
    static ScreenScaleData fromDpiUniformSmaller(double dpiX, double dpiY, const QSize &desktop);
    // The same rule over the vertical DPI (settings screen).
    static ScreenScaleData fromDpiUniformVertical(double dpiX, double dpiY, const QSize &desktop);
    // Each axis damped on its own and raised to at least 0.7 (gifts page).
    static ScreenScaleData fromDpiPerAxis(double dpiX, double dpiY, const QSize &desktop);
    // Website manager: horizontal factor desktop width / design width, vertical as the
    // per-axis rule; the design height does not enter.
    static ScreenScaleData fromWebSite(double dpiY, const QSize &desktop, int designWidth,
                                       int designHeight);

    // The desktop's logical DPI and size (primary screen; 96 DPI and 1200 x 720 without one).
    static double desktopDpiX();
    static double desktopDpiY();
    static QSize desktopSize();

    // int(value * scale): truncation toward zero, never rounding.
    static int scaled(double value, double scale) { return int(value * scale); }
};
