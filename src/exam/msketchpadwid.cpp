/*
 * Keeps a drawing in one image and shows it over a white widget background, which appears wherever
 * the image is transparent. Presses and left-button moves set lastPoint and currentPoint, then
 * strokeStep changes the image and requests a repaint of just the area touched; paintEvent copies
 * that area and adds the eraser's outline on top, so the outline never becomes part of the
 * drawing. Hand and Ctrl drags leave the image alone and only emit a signal.
 */
#include "msketchpadwid.h"

#include <QMouseEvent>
#include <QPainter>

MSketchpadWid::MSketchpadWid(QWidget *parent)
    : QWidget(parent)
    , m_data(new SketchpadData)
{
    // The drawing stays anchored at the top left when the size changes, so growing the widget
    // needs only the new strips painted.
    setAttribute(Qt::WA_StaticContents);
    // Without tracking, moves with no button held would not arrive and the eraser outline could
    // not follow the pointer.
    setAttribute(Qt::WA_MouseTracking);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::white));
    setPalette(pal);
    setAutoFillBackground(true);
    setFocus(Qt::OtherFocusReason);
}

MSketchpadWid::~MSketchpadWid()
{
    delete m_data;
}

void MSketchpadWid::clearCanvas()
{
    m_data->image = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    m_data->image.fill(m_data->backgroundColor);
    update();
}

void MSketchpadWid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    QImage fresh(size(), QImage::Format_ARGB32_Premultiplied);
    fresh.fill(m_data->backgroundColor);
    if (!m_data->image.isNull() && !fresh.isNull()) {
        QPainter painter(&fresh);
        // The old drawing is copied unscaled to the top left; shrinking cuts off the rest for
        // good, and growing again does not bring it back.
        painter.drawImage(0, 0, m_data->image);
    }
    m_data->image = fresh;
}

void MSketchpadWid::applyToolCursor()
{
    if (tool == Pen) {
        setCursor(QCursor(QPixmap(m_data->imageFolder + QStringLiteral("pen_cursor.png"))));
    } else if (tool == Eraser) {
        // A fully transparent cursor hides the pointer, since paintEvent draws the eraser's square
        // in its place.
        QPixmap none(20, 20);
        none.fill(Qt::transparent);
        setCursor(QCursor(none));
    } else {
        setCursor(Qt::OpenHandCursor);
    }
}

void MSketchpadWid::enterEvent(QEvent *)
{
    m_data->cursorInside = true;
    applyToolCursor();
    update();
}

void MSketchpadWid::leaveEvent(QEvent *)
{
    m_data->cursorInside = false;
    update();
}

static bool isControlDrag(const QMouseEvent *event)
{
    // An exact comparison: Ctrl together with Shift does not count.
    return event->modifiers() == Qt::ControlModifier;
}

void MSketchpadWid::mousePressEvent(QMouseEvent *event)
{
    m_data->pressed = true;
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_data->lastPoint = event->pos();
    // A new press never continues the previous stroke.
    m_data->currentPoint = QPoint();
    if (isControlDrag(event)) {
        setCursor(Qt::OpenHandCursor);
        return;
    }
    if (tool == Hand)
        setCursor(Qt::ClosedHandCursor);
    strokeStep();
}

void MSketchpadWid::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    const bool left = event->buttons() & Qt::LeftButton;
    if (left && (isControlDrag(event) || tool == Hand)) {
        const int dx = event->pos().x() - m_data->lastPoint.x();
        const int dy = event->pos().y() - m_data->lastPoint.y();
        // lastPoint is not advanced here, so the signal carries the whole offset from it and not
        // the step since the last signal. After a press at (100, 100), a move to (103, 100) emits
        // nothing and one to (108, 100) emits (8, 0).
        if (qAbs(dx) >= 5 || qAbs(dy) >= 5)
            emit moveCanvas_signals(dx, dy);
    } else if (left) {
        m_data->currentPoint = event->pos();
        strokeStep();
    } else if (event->buttons() == Qt::NoButton && tool == Eraser) {
        m_data->lastPoint = event->pos();
        update();
    }
}

void MSketchpadWid::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    m_data->pressed = false;
    if (event->button() == Qt::LeftButton)
        applyToolCursor();
    m_data->currentPoint = QPoint();
}

QPoint MSketchpadWid::eraserCentre() const
{
    return m_data->currentPoint.isNull() ? m_data->lastPoint : m_data->currentPoint;
}

void MSketchpadWid::strokeStep()
{
    SketchpadData &d = *m_data;
    if (d.image.isNull())
        return;
    if (tool == Pen) {
        QPainter painter(&d.image);
        painter.setPen(QPen(QBrush(d.penColor), d.penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setRenderHint(QPainter::Antialiasing);
        if (!d.currentPoint.isNull()) {
            painter.drawLine(d.lastPoint, d.currentPoint);
        } else {
            painter.drawPoint(d.lastPoint);
            // A press alone leaves a dot; setting both points equal gives the update below a valid
            // area around it.
            d.currentPoint = d.lastPoint;
        }
        // The margin covers the round caps and smoothed edges outside the line: a width of 3 gives
        // 1 + 2 = 3 pixels on each side.
        const int grow = d.penWidth / 2 + 2;
        update(QRect(d.lastPoint, d.currentPoint).normalized().adjusted(-grow, -grow, grow, grow));
        d.lastPoint = d.currentPoint;
    } else if (tool == Eraser) {
        const QPoint p = eraserCentre();
        const int s = d.eraserSize;
        const QRect square = QRect(p.x() - s / 2, p.y() - s / 2, s, s) & d.image.rect();
        if (!square.isEmpty()) {
            QPainter painter(&d.image);
            // Source mode replaces pixels; with the default blending, painting transparent would
            // change nothing.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(square, Qt::transparent);
        }
        if (!d.currentPoint.isNull())
            d.lastPoint = d.currentPoint;
        // Reaches three eraser sizes beyond the square on each side to wipe the outline at its
        // previous place too. With size 40 at (100, 100) it starts at -40 and spans 280, enough
        // for a jump of up to 120 pixels between events.
        update(QRect(p.x() - s / 2 - 3 * s, p.y() - s / 2 - 3 * s, 7 * s, 7 * s));
    }
}

void MSketchpadWid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), m_data->image, event->rect());
    if (tool == Eraser && m_data->cursorInside) {
        painter.setPen(QPen(QBrush(Qt::black), 1, Qt::DashDotLine, Qt::SquareCap, Qt::BevelJoin));
        const QPoint p = eraserCentre();
        const int s = m_data->eraserSize;
        painter.drawRect(QRect(p.x() - s / 2, p.y() - s / 2, s, s));
    }
}
