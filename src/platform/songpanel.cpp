/*
 * Paints a gradient panel with a picture or a drawn note, a title and up to two lyric lines. The
 * setters only store their value and ask for a repaint; paintEvent() works out the whole layout
 * afresh from the widget's size, so nothing has to be kept in step on a resize. Each box is placed
 * from the bottom of the one above it.
 */
#include "songpanel.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

const QColor kDeep(43, 45, 66);
const QColor kDusk(61, 64, 91);
const QColor kSun(255, 209, 102);
const QColor kSky(76, 201, 240);

// A quaver: two round heads joined by a beam, drawn in the square around centre.
void drawNote(QPainter &p, const QPointF &centre, qreal side)
{
    const qreal head = side * 0.16;
    const QPointF left(centre.x() - side * 0.2, centre.y() + side * 0.22);
    const QPointF right(centre.x() + side * 0.22, centre.y() + side * 0.14);
    const qreal stem = side * 0.5;
    p.setPen(Qt::NoPen);
    p.setBrush(kSun);
    p.drawEllipse(left, head * 1.15, head);
    p.drawEllipse(right, head * 1.15, head);
    // Round caps close the corners where the stems meet the thicker beam.
    QPen pen(kSun, side * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    const QPointF leftTop(left.x() + head * 1.05, left.y() - stem);
    const QPointF rightTop(right.x() + head * 1.05, right.y() - stem);
    p.drawLine(QPointF(left.x() + head * 1.05, left.y()), leftTop);
    p.drawLine(QPointF(right.x() + head * 1.05, right.y()), rightTop);
    pen.setWidthF(side * 0.11);
    p.setPen(pen);
    p.drawLine(leftTop, rightTop);
}

} // namespace

SongPanel::SongPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("songPanel"));
    // Qt does not clear the background under this attribute, so paintEvent() must cover every
    // pixel itself; the gradient fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SongPanel::setTitle(const QString &title)
{
    m_title = title;
    update();
}

void SongPanel::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void SongPanel::setLyrics(const QString &current, const QString &next)
{
    // Unchanged lines cost no repaint, so a caller may pass the same pair repeatedly.
    if (current == m_current && next == m_next)
        return;
    m_current = current;
    m_next = next;
    update();
}

void SongPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0, kDusk);
    sky.setColorAt(1, kDeep);
    p.fillRect(area, sky);
    // Two soft rings in the corners, as on the home screen.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 14));
    p.drawEllipse(QPointF(area.width() * 0.08, area.height() * 0.12), area.height() * 0.3, area.height() * 0.3);
    p.setBrush(QColor(kSky.red(), kSky.green(), kSky.blue(), 22));
    p.drawEllipse(QPointF(area.width() * 0.95, area.height() * 0.95), area.height() * 0.4, area.height() * 0.4);

    const bool lyrics = !m_current.isEmpty() || !m_next.isEmpty();
    // Sizes follow the shorter side. A 1000 x 500 panel with lyrics has unit 500 and a badge of
    // 210 from y 40 to 250; the title box then starts at 270, the current line at 345 and the next
    // at 402.5, ending at 442.5.
    const qreal unit = std::min(area.width(), area.height());
    // The picture (or the note) in the upper part, the title under it, the lyrics at the foot.
    const qreal side = unit * (lyrics ? 0.42 : 0.5);
    const QRectF badge(area.center().x() - side / 2, area.height() * (lyrics ? 0.08 : 0.14), side, side);
    if (!m_picture.isNull()) {
        // Fits the whole picture into the badge and centres it: 400 x 200 in a badge of 210
        // becomes 210 x 105. Small pictures are enlarged too.
        const QSizeF fitted = QSizeF(m_picture.size()).scaled(badge.size(), Qt::KeepAspectRatio);
        const QRectF target(badge.center().x() - fitted.width() / 2, badge.center().y() - fitted.height() / 2,
                            fitted.width(), fitted.height());
        QPainterPath rounded;
        rounded.addRoundedRect(target, unit * 0.03, unit * 0.03);
        // The clip must be undone by restore(), or the title and lyrics below would be cut away.
        p.save();
        p.setClipPath(rounded);
        p.drawImage(target, m_picture);
        p.restore();
    } else {
        p.setBrush(QColor(255, 255, 255, 28));
        p.setPen(QPen(QColor(255, 255, 255, 60), unit * 0.008));
        p.drawEllipse(badge);
        drawNote(p, badge.center(), side * 0.8);
    }

    QFont font = p.font();
    // The lower bound keeps text legible on a small panel and the pixel size above zero, which Qt
    // requires.
    font.setPixelSize(std::max(12, int(unit * 0.07)));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    const QRectF titleBox(area.width() * 0.06, badge.bottom() + unit * 0.04, area.width() * 0.88, unit * 0.1);
    // The metrics must come from the same font the painter has now, or the text would be shortened
    // to the wrong width.
    p.drawText(titleBox, Qt::AlignHCenter | Qt::AlignTop,
               QFontMetrics(font).elidedText(m_title, Qt::ElideRight, int(titleBox.width())));
    if (!lyrics)
        return;
    // The font is still bold from the title; only the next line turns that off.
    font.setPixelSize(std::max(12, int(unit * 0.065)));
    p.setFont(font);
    p.setPen(kSun);
    const QRectF currentBox(area.width() * 0.04, titleBox.bottom() + unit * 0.05, area.width() * 0.92, unit * 0.1);
    p.drawText(currentBox, Qt::AlignHCenter | Qt::AlignTop,
               QFontMetrics(font).elidedText(m_current, Qt::ElideRight, int(currentBox.width())));
    font.setBold(false);
    font.setPixelSize(std::max(11, int(unit * 0.05)));
    p.setFont(font);
    p.setPen(QColor(255, 255, 255, 150));
    const QRectF nextBox(currentBox.left(), currentBox.bottom() + unit * 0.015, currentBox.width(), unit * 0.08);
    p.drawText(nextBox, Qt::AlignHCenter | Qt::AlignTop,
               QFontMetrics(font).elidedText(m_next, Qt::ElideRight, int(nextBox.width())));
}
