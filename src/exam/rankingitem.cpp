/*
 * Paints one ranking row from stored pictures and texts, and turns a still tap into a signal.
 * setData prepares the rank picture and setHeadPortrait the portrait; paintEvent only draws what
 * they left. Both sizes derive from the current height, so the row must have its final size before
 * either is called. A pooled row goes through resetItem before it takes new data.
 */
#include "rankingitem.h"

#include "mglobal.h"
#include "mlog.h"
#include "mscreensize.h"
#include "themepicture.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// Whether any part of the widget lies inside all its parents: a row scrolled out of the list's
// view does not. Such a row is painted when it comes into view anyway; asking it for a repaint
// now would only have it weighed against all the rows at the next paint.
bool withinParents(const QWidget *widget)
{
    QRect shown = widget->rect();
    QPoint offset;
    // offset is the parent's origin in the widget's own coordinates: for a row 100 high at y = 700
    // in a parent 600 high, the parent spans -700 to -101 and misses the row's 0 to 99.
    for (const QWidget *w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        offset -= w->pos();
        shown &= QRect(offset, w->parentWidget()->size());
        if (shown.isEmpty())
            return false;
    }
    return true;
}
} // namespace

ItemDataObj RankRow::make(const QString &userId, const QString &name, const QString &score, const QString &rank,
                          const QString &face)
{
    ItemDataObj row;
    row.picture = userId;
    row.link = name;
    row.detailLink = score;
    row.star = rank;
    row.hasLowerLevel = face;
    return row;
}

RankingItem::RankingItem(QWidget *parent)
    : QWidget(parent)
{
    // Margins and fonts scale from a 1200 by 720 design: a desktop 900 high gives a factor of
    // 1.25, so m_marginY is 18 and the fonts are 22 and 25 pixels.
    const QSize desktop = mDesktopSize();
    m_scaleX = desktop.width() / 1200.0f;
    const float scaleY = desktop.height() / 720.0f;
    m_marginX = int(15 * m_scaleX);
    m_marginY = int(15 * scaleY);
    m_normalFont = font();
    m_normalFont.setPixelSize(qMax(1, int(18 * scaleY)));
    m_boldFont = font();
    m_boldFont.setPixelSize(qMax(1, int(20 * scaleY)));
    m_boldFont.setWeight(QFont::Bold);
}

void RankingItem::setData(const ItemDataObj &row)
{
    m_data = row;
    bool isNumber = false;
    const int rank = RankRow::rank(row).toInt(&isNumber);
    const int c = height() / 2;
    QPixmap picture;
    if (isNumber && rank >= 1 && rank <= 3) {
        picture.load(themePicture(QStringLiteral("image/exam/hat_%1.png").arg(rank)));
        if (!picture.isNull())
            picture = picture.scaled(c, c, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else if (isNumber && rank >= 4) {
        // Rank 12 in a row 100 high gives a 50 by 50 picture with digits 25 wide.
        picture = numberPixmap(QString::number(rank), QStringLiteral("b+"), QSize(c, c));
    }
    // A rank that is no number or is below 1, or a hat that fails to load, keeps the earlier
    // badge; resetItem clears it.
    if (!picture.isNull())
        m_badge = picture;
    update();
}

QPixmap RankingItem::numberPixmap(const QString &digits, const QString &suffix, const QSize &size)
{
    QPixmap out(size);
    out.fill(Qt::transparent);
    const int n = digits.size();
    if (n == 0 || size.isEmpty())
        return out;
    QPixmap zero(QStringLiteral(":/appsdes/chrIcon/0%1.png").arg(suffix));
    if (zero.isNull())
        return out;
    // The zero picture sets one cell size for all the digits, so they line up. A single digit
    // fills the height; several share it as their total width, which fits the square setData asks
    // for.
    zero = n == 1 ? zero.scaledToHeight(size.height(), Qt::SmoothTransformation)
                  : zero.scaledToWidth(qMax(1, size.height() / n), Qt::SmoothTransformation);
    const int cw = zero.width();
    const int ch = zero.height();
    int x = (size.width() - n * cw) / 2;
    const int y = (size.height() - ch) / 2;
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const QChar ch0 : digits) {
        const QPixmap digit(QStringLiteral(":/appsdes/chrIcon/%1%2.png").arg(ch0).arg(suffix));
        if (!digit.isNull())
            painter.drawPixmap(QRect(x, y, cw, ch), digit);
        // Advances even when a digit's picture is missing, so the others keep their places.
        x += cw;
    }
    return out;
}

void RankingItem::setHeadPortrait(const QString &path)
{
    setHeadPortrait(QPixmap(path));
}

void RankingItem::setHeadPortrait(const QPixmap &picture)
{
    // A null picture leaves the portrait already held.
    if (!picture.isNull()) {
        const int side = qMax(1, height() - 2 * m_marginY);
        m_portrait = picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (isVisible() && withinParents(this))
        update();
}

// Also clears the hint and the clickable flag, which setData does not touch: a reused row would
// otherwise keep those of its former pupil.
void RankingItem::resetItem()
{
    m_data = ItemDataObj();
    m_badge = QPixmap();
    m_portrait = QPixmap();
    m_hint.clear();
    m_clickable = false;
    update();
}

void RankingItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    const int h = height();
    const int w = width();
    const int mx = m_marginX;
    int x = mx;
    if (!m_badge.isNull()) {
        painter.drawPixmap(x, (h - m_badge.height()) / 2, m_badge);
        x += m_badge.width() + mx;
    } else {
        // Leaves the width a badge would take, so names stay aligned.
        x += h / 2 + mx;
    }
    painter.setPen(QColor(150, 150, 150, 150));
    if (!m_portrait.isNull()) {
        painter.drawPixmap(x, (h - m_portrait.height()) / 2, m_portrait);
        x += m_portrait.width() + mx;
    } else {
        const int r = int(3 * m_scaleX);
        painter.drawRoundedRect(QRect(x, mx, h - 2 * mx, h - 2 * mx), r, r, Qt::RelativeSize);
        x += h - 2 * m_marginY + mx;
    }
    painter.setFont(m_normalFont);
    const QFontMetrics fm(m_normalFont);
    const QString name = RankRow::name(m_data);
    const int baseline = fm.height() / 2 + h / 2;
    painter.setPen(Qt::white);
    painter.drawText(x - 1, baseline - 1, name);
    painter.setPen(Qt::black);
    painter.drawText(x, baseline, name);
    if (!m_hint.isEmpty()) {
        QFont small = m_normalFont;
        small.setPixelSize(qMax(1, m_normalFont.pixelSize() - 2));
        const int textWidth = fm.horizontalAdvance(m_hint);
        painter.setFont(small);
        painter.setPen(Qt::blue);
        // Centred in the space right of a square of side h - 2 * mx: with w 800, h 100, mx 15 and
        // textWidth 200 it starts at 335.
        painter.drawText((w - h + 2 * mx - textWidth) / 2 + h - 2 * mx, baseline, m_hint);
        painter.setPen(Qt::black);
    }
    painter.setFont(m_boldFont);
    const QFontMetrics bold(m_boldFont);
    const QString score = RankRow::score(m_data);
    painter.drawText(w - mx - bold.horizontalAdvance(score), bold.height() / 2 + h / 2, score);
    painter.drawLine(mx, h - 1, w - mx, h - 1);
}

void RankingItem::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    m_moved = false;
    m_pressPos = event->pos();
    // Ignored, as in the other two handlers, so that the parent gets the event too.
    event->ignore();
}

void RankingItem::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint d = event->pos() - m_pressPos;
    // Five pixels on either axis make the press a drag until the next press; 4 across and 3 down
    // is still a tap.
    if ((!m_moved && m_pressed && qAbs(d.x()) >= 5) || qAbs(d.y()) >= 5)
        m_moved = true;
    event->ignore();
}

void RankingItem::mouseReleaseEvent(QMouseEvent *event)
{
    MLOG_DEBUG() << m_moved << "-------mouseReleaseEvent--------" << m_clickable;
    // The signal carries no row: RankingWidget finds it through sender().
    if (!m_moved && m_clickable)
        emit clicked_signals();
    m_pressed = false;
    event->ignore();
}
