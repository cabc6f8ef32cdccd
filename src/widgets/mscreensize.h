#pragma once
// The size of the desktop the widget kit scales its dialogs and tiles by.

#include <QGuiApplication>
#include <QScreen>
#include <QSize>

inline QSize mDesktopSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1200, 720);
}
