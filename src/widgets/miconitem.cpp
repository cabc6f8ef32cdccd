#include "miconitem.h"

#include <QColor>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

struct MIconItemData {
    QString caption;
    QString iconPath;
    QString data;
    QPixmap icon;
    QPixmap corner;
    bool pressed = false;
    bool moved = false;
    int pressX = 0;
    int pressY = 0;
    int iconSize = 0;
    QColor normalColor = Qt::black;
    QColor pressedColor = Qt::white;
};

namespace {
const int kMoveThreshold = 5;

int iconSideFor(int width)
{
    return int(width / 11.0 * 10);
}
} // namespace

MIconItem::MIconItem(QWidget *parent)
    : QWidget(parent)
    , d(new MIconItemData)
{
}

MIconItem::~MIconItem()
{
    delete d;
}

void MIconItem::setIcon(const QString &path)
{
    QPixmap picture(path);
    if (!picture.isNull()) {
        d->iconPath = path;
        d->iconSize = iconSideFor(width());
        if (d->iconSize <= 0)
            d->icon = picture;
        else if (picture.width() == picture.height())
            d->icon = picture.scaledToWidth(d->iconSize, Qt::SmoothTransformation);
        else
            d->icon = picture.scaled(d->iconSize, d->iconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    update();
}

QString MIconItem::iconPath() const { return d->iconPath; }

void MIconItem::setCornerPixmap(const QPixmap &picture)
{
    d->corner = picture;
    if (!picture.isNull() && width() / 2 > 0)
        d->corner = picture.scaledToWidth(width() / 2, Qt::SmoothTransformation);
    update();
}

void MIconItem::setText(const QString &text)
{
    d->caption = text;
    update();
}

QString MIconItem::text() const { return d->caption; }

void MIconItem::setColors(const QColor &normal, const QColor &pressed)
{
    d->normalColor = normal;
    d->pressedColor = pressed;
    update();
}

void MIconItem::setData(const QString &data) { d->data = data; }
QString MIconItem::data() const { return d->data; }
int MIconItem::iconSize() const { return d->iconSize; }

void MIconItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    d->iconSize = iconSideFor(width());
}

void MIconItem::mousePressEvent(QMouseEvent *event)
{
    d->pressX = event->x();
    d->pressY = event->y();
    d->pressed = true;
    d->moved = false;
    update();
    QWidget::mousePressEvent(event);
}

void MIconItem::mouseMoveEvent(QMouseEvent *event)
{
    if (!d->moved && (qAbs(event->x() - d->pressX) >= kMoveThreshold
                      || qAbs(event->y() - d->pressY) >= kMoveThreshold)) {
        d->moved = true;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void MIconItem::mouseReleaseEvent(QMouseEvent *event)
{
    const int s = d->iconSize;
    const bool onIcon = event->x() >= 0 && event->y() >= 0 && event->x() <= s && event->y() <= s;
    if (d->pressed && !d->moved && onIcon)
        QTimer::singleShot(0, this, &MIconItem::clicked_signals);
    d->pressed = false;
    d->moved = false;
    update();
    QWidget::mouseReleaseEvent(event);
}

void MIconItem::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int h = height();
    const int s = d->iconSize;
    const int m = (w - s) / 2;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setPen(Qt::NoPen);
    const QRect square(m, m, s, s);
    const bool hasIcon = !d->icon.isNull();
    if (hasIcon) {
        const int at = (w - d->icon.width()) / 2;
        painter.drawPixmap(at, at, d->icon);
    } else {
        painter.setBrush(QColor(200, 200, 200, 125));
        painter.drawRoundedRect(square, 8, 8);
    }
    if (d->pressed && !d->moved) {
        painter.setBrush(hasIcon ? QColor(200, 200, 200, 125) : QColor(80, 80, 80, 85));
        painter.drawRoundedRect(square, 8, 8);
    }
    if (!d->caption.isEmpty()) {
        painter.setPen(d->pressed || d->moved ? d->pressedColor : d->normalColor);
        const QFontMetrics fm(font());
        const QString shown = fm.elidedText(d->caption, Qt::ElideRight, w);
        painter.drawText((w - fm.horizontalAdvance(shown)) / 2, h - fm.height() / 2, shown);
    }
    if (!d->corner.isNull())
        painter.drawPixmap(w - d->corner.width(), 0, d->corner);
}
