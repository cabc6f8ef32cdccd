/*
 * Draws the demo pages' sample pictures with QPainter and prepares the pages' background and
 * language. Icons run from a palette colour through a painted tile to a PNG in the temporary
 * folder, whose path is returned for callers that load by path. The pixmap helpers need a running
 * QGuiApplication. Apart from those files, the only state kept between calls is the language
 * switch's run-once flag.
 */
#include "demoart.h"

#include "mplatformplugin.h"
#include "mstartup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSettings>
#include <QWidget>

namespace DemoArt {

QColor palette(int index)
{
    static const QColor colours[] = {QColor("#ff8a65"), QColor("#4fc3f7"), QColor("#81c784"), QColor("#ffd54f"),
                                     QColor("#ba68c8"), QColor("#f06292"), QColor("#4db6ac"), QColor("#9575cd")};
    // The double modulo wraps negative indexes too: -3 % 8 is -3, plus 8 gives 5, the sixth
    // colour.
    return colours[((index % 8) + 8) % 8];
}

void saveLandscape(const QString &path, int seed)
{
    static const QColor palette[] = {QColor(255, 138, 61), QColor(123, 211, 137), QColor(76, 201, 240),
                                     QColor(123, 140, 222), QColor(255, 209, 102), QColor(255, 179, 71)};
    QImage image(QSize(520, 340), QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The seed must not be negative, since % would keep its sign; seed 4 takes sky 4 and hills 5
    // and 0.
    p.fillRect(image.rect(), palette[seed % 6].lighter(150));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 209, 102));
    p.drawEllipse(QPoint(420, 80), 42, 42);
    p.setBrush(palette[(seed + 1) % 6]);
    // Both hills reach down to y 480, past the 340 pixel picture, so only their tops show.
    p.drawEllipse(QRect(-120, 220, 460, 260));
    p.setBrush(palette[(seed + 2) % 6]);
    p.drawEllipse(QRect(200, 240, 480, 240));
    p.end();
    image.save(path, "PNG");
}

QPixmap tile(int index, const QString &letter, const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor base = palette(index);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, base.lighter(115));
    gradient.setColorAt(1, base.darker(110));
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    const qreal radius = qMin(size.width(), size.height()) * 0.18;
    p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1, 1, -1, -1), radius, radius);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(QPointF(size.width() * 0.8, size.height() * 0.2), size.width() * 0.25, size.height() * 0.25);
    QFont font("WenQuanYi Micro Hei");
    // Half the height, but at least 8, as a pixel size must be positive: 96 gives 48, 10 gives 8.
    font.setPixelSize(qMax(8, int(size.height() * 0.5)));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, letter);
    return pixmap;
}

static QString tempPath(const QString &name)
{
    return QDir::temp().filePath(QStringLiteral("tarvel-gallery-") + name + QStringLiteral(".png"));
}

QString savedIcon(int index, const QString &letter)
{
    // The name holds the index alone, so a later call with the same index replaces the picture.
    const QString path = tempPath(QStringLiteral("icon%1").arg(index));
    tile(index, letter, QSize(96, 96)).save(path);
    return path;
}

QString savedChevron()
{
    const QString path = tempPath(QStringLiteral("chevron"));
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor("#9a96c8"), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path2;
    path2.moveTo(17, 9);
    path2.lineTo(32, 24);
    path2.lineTo(17, 39);
    p.drawPath(path2);
    p.end();
    pixmap.save(path);
    return path;
}

void stylePage(QWidget *page)
{
    page->setObjectName(QStringLiteral("demoPage"));
    // A QWidget subclass paints its style sheet background only with this attribute.
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(QStringLiteral("QWidget#demoPage{background-color:#f6f5ff;}"));
}

void speakChinese()
{
    static bool installed = false;
    if (installed)
        return;
    // Set before the language test, so a refusal is final as well: platform.ini is read once, from
    // the folder current at the first call.
    installed = true;
    // A language fixed in the working folder's platform.ini wins: en_US keeps the English screens.
    const QString fixed = QSettings(QStringLiteral("platform.ini"), QSettings::IniFormat)
                              .value(QStringLiteral("platform/language")).toString();
    if (!fixed.isEmpty() && !MPlatformPlugin::isChinese(fixed))
        return;
    MStartup::installTranslator(QCoreApplication::instance());
}

}
