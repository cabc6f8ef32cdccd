/*
 * Shared ground for the series detail pages: it measures the desktop against a 1220 by 720 design,
 * finds the theme's pictures and paints ratings and covers into pixmaps the caller owns. The
 * factors are fixed in the constructor, so a derived page can use them for its own layout from the
 * start. Once a data service is handed over, each picture it finishes reaches the virtual
 * downPictureFinish_slots().
 */
#include "appsdetailabs.h"

#include "appsdatamagager.h"
#include "mfoldlabel.h"
#include "mraruduzudozihomewidget.h"
#include "mthememanage.h"

#include <QPainter>
#include <QPalette>
#include <QTextEdit>

AppsDetailAbs::AppsDetailAbs(QWidget *parent)
    : QWidget(parent)
{
    // The series pages are laid out for 1220 design pixels across, 720 down.
    const QSize desktop = MRaruduZudoziHomewidget::desktopSize();
    m_xs = desktop.width() / 1220.0f;
    m_ys = desktop.height() / 720.0f;
    m_theme = MThemeManage::getInstance(this);
    m_folder = m_theme->getAppsDesPath(QString());
    m_star.load(m_theme->getPublicPath(QStringLiteral("stars.png")));
    m_starSel.load(m_theme->getPublicPath(QStringLiteral("starsSel.png")));
}

void AppsDetailAbs::setDataManager(AppsDataMagager *service)
{
    m_service = service;
    // The connection names a virtual slot, so the derived page's override runs. A second call with
    // the same service would connect again and deliver each picture twice.
    if (service)
        connect(service, &AppsDataMagager::downFileFinish_signals, this, &AppsDetailAbs::downPictureFinish_slots);
}

void AppsDetailAbs::setBackgroundImage(const QString &path, bool keepSize)
{
    setAutoFillBackground(true);
    QPixmap picture(path);
    if (!keepSize && !picture.isNull() && !size().isEmpty())
        picture = picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPalette palette;
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(picture));
    setPalette(palette);
}

void AppsDetailAbs::paintStars(QPixmap *target, int score)
{
    if (!target || target->isNull())
        return;
    const int halves = score / 10;
    target->fill(Qt::transparent);
    if (m_star.isNull())
        return;
    QPainter painter(target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_star.height() != target->height())
        m_star = m_star.scaledToHeight(target->height(), Qt::SmoothTransformation);
    if (m_star.width() * 5 > target->width())
        m_star = m_star.scaledToWidth(qMax(1, target->width() / 5), Qt::SmoothTransformation);
    // The selected star takes the plain star's exact size, because the loop cuts both pictures at
    // the same half-width.
    if (!m_starSel.isNull())
        m_starSel = m_starSel.scaled(m_star.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int w = m_star.width();
    const int h = m_star.height();
    const int top = (target->height() - h) / 2;
    const int half = w / 2;
    int x = 0;
    for (int i = 0; i < 10; ++i) {
        // Score 70 gives 7 halves: three full stars and the left half of the fourth are selected.
        // An odd width loses nothing, as the right half takes w - half pixels.
        const QPixmap &picture = (i < halves && !m_starSel.isNull()) ? m_starSel : m_star;
        if (i % 2 == 0)
            painter.drawPixmap(x, top, picture, 0, 0, half, h);
        else
            painter.drawPixmap(x, top, picture, half, 0, w - half, h);
        x = ((i + 1) / 2) * w + (i % 2 == 0 ? half : 0);
    }
}

void AppsDetailAbs::paintCover(QPixmap *target, const QString &path)
{
    if (!target || target->isNull())
        return;
    QPixmap picture(path);
    if (picture.isNull())
        return;
    if (width() > 0)
        picture = picture.scaledToWidth(width(), Qt::SmoothTransformation);
    QPainter painter(target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target->rect(), picture);
}

int AppsDetailAbs::getSeparatorLen(QTextEdit *edit)
{
    return edit ? MFoldLabel::visibleCharacters(edit) : 0;
}
