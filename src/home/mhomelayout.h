#pragma once
// Reads the theme description "themeconfig.ini" for the home screen (design size and the
// rectangle of each tile) and places the tiles on the desktop by the ratio of the two sizes.

#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

class QPixmap;
class QWidget;
class MScrollAnimItem;
struct HomeScreenInfo;

namespace MHomeLayout {

// The rectangle of a tile that the theme does not give (or gives unreadable).
QRect defaultTileRect();

// "x, y, w, h" (spaces around the numbers allowed). A value with fewer than four numbers, or
// one that is not a number, gives defaultTileRect().
QRect parseTileRect(const QString &value);

// Reads the design size (section "background") and the tile rectangles (section "homepage")
// of the description at path into info and into tileRects(); a missing file gives the
// defaults: 1200 x 720 and every tile at defaultTileRect(). Sets the ratios from the desktop.
void readDescription(const QString &path, HomeScreenInfo &info);

// The tile rectangles last read, one per tile key in table order (process-wide).
const QVector<QRect> &tileRects();

// "<theme root>image/<key>_<language>.png", and the pressed look beside it.
QString tilePicturePath(const QString &themeRoot, const QString &key, const QString &language);
QString tilePressedPicturePath(const QString &themeRoot, const QString &key, const QString &language);

// Sizes a tile from its picture and places it at its design position, both scaled by the
// ratios; the press shrinks it by heightRatio x 5 pixels on each edge.
void placeTile(MScrollAnimItem *tile, const QPixmap &picture, const QRect &designRect,
               const HomeScreenInfo &info);

// How long to wait before re-laying the tiles after a desktop resize notification: 1000 ms
// while notifications follow each other closer than that, else 0.
int relayoutDelay(qint64 lastResizeMs, qint64 nowMs);

} // namespace MHomeLayout
