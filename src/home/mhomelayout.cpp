/*
 * Turns a theme's INI file into tile positions on the real desktop. readDescription() puts the
 * design size and the two ratios into the caller's HomeScreenInfo and swaps in a new process-wide
 * list of rectangles, which tileRects() hands out. Those rectangles stay in design units;
 * placeTile() multiplies by the ratios only when it positions a tile. The caller must therefore
 * set desktopWidth and desktopHeight before readDescription(), and a changed desktop size needs
 * fresh ratios before tiles are placed again.
 */
#include "mhomelayout.h"

#include "homescreeninfo.h"
#include "mhometiles.h"
#include "mscrollanimitem.h"

#include <QPixmap>
#include <QSettings>

namespace MHomeLayout {

namespace {
QVector<QRect> &rects()
{
    static QVector<QRect> tileRects;
    return tileRects;
}
} // namespace

QRect defaultTileRect()
{
    return QRect(22, 13, 110, 110);
}

namespace {
// The largest design coordinate or size a theme may give: tiles scaled from it by the desktop
// ratio still fit in an int, and a hostile theme cannot throw them off-screen by overflow.
const int kMaxDesignExtent = 16384;
} // namespace

// One bad number rejects the whole value: "10, 20, 100, 100" gives that rectangle, while "10, -5,
// 100, 100" gives the default. Empty parts are skipped before counting and numbers after the
// fourth are ignored.
QRect parseTileRect(const QString &value)
{
    const QStringList parts = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.size() < 4)
        return defaultTileRect();
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok || numbers[i] < 0 || numbers[i] > kMaxDesignExtent)
            return defaultTileRect();
    }
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

void readDescription(const QString &path, HomeScreenInfo &info)
{
    QSettings description(path, QSettings::IniFormat);
    description.beginGroup(QStringLiteral("background"));
    info.designWidth = description.value(QStringLiteral("width"), 1200).toInt();
    info.designHeight = description.value(QStringLiteral("height"), 720).toInt();
    description.endGroup();
    // A broken design size must not make the ratios infinite or huge.
    if (info.designWidth <= 0 || info.designWidth > kMaxDesignExtent)
        info.designWidth = 1200;
    if (info.designHeight <= 0 || info.designHeight > kMaxDesignExtent)
        info.designHeight = 720;
    // The cast keeps the fraction: a desktop 1800 wide over a design of 1200 gives 1.5, where
    // integer division would give 1.
    info.widthRatio = double(info.desktopWidth) / info.designWidth;
    info.heightRatio = double(info.desktopHeight) / info.designHeight;

    const QString fallback = QStringLiteral("22, 13, 110, 110");
    // Filled in the order of homeTileKeys(), so an index means the same tile in both lists. A key
    // the theme lacks still adds an entry, which keeps later indexes in step.
    QVector<QRect> read;
    description.beginGroup(QStringLiteral("homepage"));
    for (const QString &key : homeTileKeys()) {
        // A value holding commas comes back as a list when it is not quoted.
        const QVariant value = description.value(key, fallback);
        const QString text = value.type() == QVariant::StringList
                ? value.toStringList().join(QLatin1Char(','))
                : value.toString();
        read.append(parseTileRect(text));
    }
    description.endGroup();
    rects() = read;
}

const QVector<QRect> &tileRects()
{
    return rects();
}

QString tilePicturePath(const QString &themeRoot, const QString &key, const QString &language)
{
    return QStringLiteral("%1image/%2_%3.png").arg(themeRoot, key, language);
}

QString tilePressedPicturePath(const QString &themeRoot, const QString &key, const QString &language)
{
    return QStringLiteral("%1image/%2_%3_press.png").arg(themeRoot, key, language);
}

void placeTile(MScrollAnimItem *tile, const QPixmap &picture, const QRect &designRect,
               const HomeScreenInfo &info)
{
    tile->setDragDetect(false);
    // The size comes from the picture, not from designRect, whose width and height are unused
    // here. With a ratio of 1.5, a picture 110 wide becomes 165 and a design x of 22 becomes 33.
    tile->resize(int(picture.width() * info.widthRatio), int(picture.height() * info.heightRatio));
    tile->move(int(designRect.x() * info.widthRatio), int(designRect.y() * info.heightRatio));
    tile->setStyleSheet(QStringLiteral("background-color:transparent;"));
    tile->setPixmap(picture);
    tile->setAnimationEnabled(true);
    // The cast drops the fraction towards zero: a ratio of 1.5 gives -7.5, hence an offset of -7.
    tile->setAnimationOffset(int(info.heightRatio * -5));
    tile->show();
}

// A lastResizeMs of 0 means no earlier notification. With 5000 as the last one, a call at 5400
// waits 1000 ms and a call at 6000 does not wait.
int relayoutDelay(qint64 lastResizeMs, qint64 nowMs)
{
    if (lastResizeMs == 0)
        return 0;
    return lastResizeMs + 1000 > nowMs ? 1000 : 0;
}

} // namespace MHomeLayout
