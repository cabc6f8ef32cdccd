#pragma once
// The home screen's measures: desktop and design size, the scale between them, the language of
// the tile pictures, the click lock and the store's download manager. One per home screen.

#include <QObject>
#include <QPointer>
#include <QString>

struct HomeScreenInfo
{
    int desktopWidth = 0;
    int desktopHeight = 0;
    int designWidth = 1200;
    int designHeight = 720;
    double widthRatio = 1.0;
    double heightRatio = 1.0;
    QString language = QStringLiteral("zh");
    // The click lock: the tile whose tap is being handled or whose page is open.
    QPointer<QObject> openingTile;
    // The store's download manager (a TPADownloadManager when the store is built in).
    QPointer<QObject> downloadManager;

    HomeScreenInfo() = default;
    HomeScreenInfo(const HomeScreenInfo &) = delete;
    HomeScreenInfo &operator=(const HomeScreenInfo &) = delete;
};
