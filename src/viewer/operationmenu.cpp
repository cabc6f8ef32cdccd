/*
 * Lays out a row of text items over prepared pictures and turns a press and release into a chosen
 * index. The pictures are loaded once, at construction; setItems then derives the widths from them
 * and must run before the menu is shown, or showEvent starts no unfolding. Hit testing, painting
 * and the mouse handlers share the pressed x, the pressed rectangle and the selected index, and
 * painting sets the last two again.
 */
#include "operationmenu.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QTimeLine>

namespace {
// Indexed by Piece, so both orders must match; each pressed picture follows its normal one because
// paintEvent adds 1 to reach it.
const char *const pieceNames[] = {"menu_left.png",  "menu_left_press.png",  "menu_center.png",
                                  "menu_center_press.png", "menu_right.png", "menu_right_press.png"};
} // namespace

OperationMenu::OperationMenu(const QString &folder, double scale, const QFont &font, QWidget *parent)
    : QWidget(parent)
    , m_folder(folder)
    , m_scale(scale)
    , m_opening(new QTimeLine(170, this))
{
    setFont(font);
    m_opening->setEasingCurve(QEasingCurve::Linear);
    connect(m_opening, &QTimeLine::frameChanged, this, &OperationMenu::anition_slots);
    for (int piece = 0; piece < PieceCount; ++piece)
        m_pieces[piece] = loadPiece(Piece(piece));
}

QPixmap OperationMenu::loadPiece(Piece piece) const
{
    QPixmap picture(m_folder + QLatin1String(pieceNames[piece]));
    if (picture.isNull() || qFuzzyCompare(m_scale, 1.0))
        return picture;
    // The width is cut to a whole number: 45 px at scale 1.5 gives 67. The floor of 1 keeps a tiny
    // scale from asking for an empty picture.
    return picture.scaledToWidth(qMax(1, int(picture.width() * m_scale)), Qt::SmoothTransformation);
}

void OperationMenu::setItems(const QString &text)
{
    m_items = text.split(QLatin1Char('@'));
    m_endWidth = m_pieces[Left].width();
    int width = 2 * m_endWidth;
    int height = m_pieces[Left].height();
    if (m_items.size() > 2) {
        m_middleWidth = m_pieces[Center].width();
        // With 60 px ends and 50 px middles, four items give 2 * 60 + 2 * 50 = 220.
        width += m_middleWidth * (m_items.size() - 2);
        height = m_pieces[Center].height();
    }
    m_fullSize = QSize(width, height);
    m_aspect = width > 0 ? double(height) / width : 0;
    resize(m_fullSize);
}

int OperationMenu::itemWidth(int i) const
{
    return (i == 0 || i == m_items.size() - 1) ? m_endWidth : m_middleWidth;
}

QRect OperationMenu::itemRect(int i) const
{
    int x = 0;
    for (int j = 0; j < i; ++j)
        x += itemWidth(j);
    return QRect(x, 0, itemWidth(i), m_fullSize.height());
}

int OperationMenu::itemAtX(int px) const
{
    int x = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        const int w = itemWidth(i);
        // Both edges are excluded: with 60 px ends, x = 0 and x = 60 hit nothing. paintEvent uses
        // the same test, so the highlight and the choice agree.
        if (px > x && px < x + w)
            return i;
        x += w;
    }
    return -1;
}

void OperationMenu::anition_slots(int width)
{
    // The last frame takes the stored size, free of rounding. Before that the height follows the
    // width: a 220 x 44 menu is 22 high at width 110.
    if (width >= m_fullSize.width())
        resize(m_fullSize);
    else
        resize(width, int(width * m_aspect));
}

void OperationMenu::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_fullSize.width() <= 0)
        return;
    m_opening->stop();
    m_opening->setFrameRange(0, m_fullSize.width());
    // Collapsed before the timeline starts, so the menu does not begin at the full size left by
    // setItems.
    resize(0, 0);
    m_opening->start();
}

void OperationMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFontMetrics metrics(font());
    int x = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        const int w = itemWidth(i);
        const bool first = i == 0, last = i == m_items.size() - 1;
        Piece piece = first ? Left : (last ? Right : Center);
        const bool pressed = m_pressX > x && m_pressX < x + w && !m_movedOut;
        if (pressed) {
            // Uses the current height, so a press during unfolding gets a rectangle that fits what
            // is drawn.
            m_pressedRect = QRect(x, 0, w, height());
            m_selectedIndex = i;
            piece = Piece(piece + 1);
        }
        const QPixmap &picture = m_pieces[piece];
        painter.drawPixmap(x, 0, picture);
        painter.setPen(pressed ? Qt::black : Qt::white);
        const QString &text = m_items.at(i);
        painter.drawText(x + (picture.width() - metrics.horizontalAdvance(text)) / 2, height() / 2, text);
        x += picture.width();
    }
}

void OperationMenu::mousePressEvent(QMouseEvent *event)
{
    m_pressX = event->pos().x();
    m_movedOut = false;
    m_selectedIndex = itemAtX(m_pressX);
    m_pressedRect = m_selectedIndex >= 0 ? itemRect(m_selectedIndex) : QRect();
    event->accept();
    update();
}

void OperationMenu::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressX >= 0 && !m_pressedRect.contains(event->pos())) {
        // Stays set if the pointer comes back; only the next press resets it.
        m_movedOut = true;
        m_selectedIndex = -1;
    }
    event->accept();
    update();
}

void OperationMenu::mouseReleaseEvent(QMouseEvent *event)
{
    const bool chosen = m_pressX >= 0 && !m_movedOut && m_selectedIndex >= 0
        && m_pressedRect.contains(event->pos());
    const int index = m_selectedIndex;
    // No item spans -1, so the repaint drops the highlight.
    m_pressX = -1;
    event->accept();
    update();
    if (chosen) {
        m_selectedIndex = -1;
        // Hidden before the signal goes out, so a slot that shows the menu again is not undone
        // here.
        hide();
        emit selectIndex_signal(index);
    }
}
