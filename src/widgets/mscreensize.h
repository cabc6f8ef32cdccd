#pragma once
// The size of the desktop the widget kit scales its dialogs and tiles by.

#include <QGuiApplication>
#include <QScreen>
#include <QPointF>
#include <QSize>

inline QSize mDesktopSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1200, 720);
}

// Message dialogs and the parent-password prompt are drawn for a 1600 x 960 desktop; the
// horizontal and vertical factors from that design size to the given desktop.
inline QPointF mDialogScale(const QSize &desktop)
{
    return QPointF(desktop.width() / 1600.0, desktop.height() / 960.0);
}
