/*
 * Mouse events drive a state machine: a press leads to Pressed, enough vertical movement to
 * ManualScroll, and the release to AutoScroll, or to Rebound if the area was pulled past an end.
 * The ticker measures the finger's speed during the drag and then uses it to coast. Both dragging
 * and coasting go through scrollTo(), which sets the hidden scroll bar's value, shifts m_area for
 * the rubber band and places m_bar. The time line brings a shifted area back to 0 and returns the
 * state to Steady.
 */
#include "mvscrollwidget.h"

#include "mlog.h"
#include "myflickable.h"
#include "myflickableticker.h"

#include <QApplication>
#include <QEasingCurve>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeLine>
#include <QTimer>

MVScrollWidget::MVScrollWidget(bool passEvents, QWidget *parent)
    : QWidget(parent), m_passEvents(passEvents)
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_sx = screen->geometry().width() / 1200.0;
    m_area = new QScrollArea(this);
    m_area->setStyleSheet("QScrollArea{background-color:transparent; border:0px solid transparent;}");
    m_area->move(0, 0);
    // The built-in bars are never shown, but the vertical one still holds the scroll range and
    // value that the rest of the class reads.
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_bar = new QWidget(this);
    m_bar->setAttribute(Qt::WA_StyledBackground);
    m_bar->setStyleSheet(QString("background-color:#645fab; border-radius:%1px;").arg(int(4 * m_sx)));
    m_bar->hide();

    m_ticker = new MyFlickableTicker([this] { onTick(); });
    m_ticker->setParent(this);

    m_timeLine = new QTimeLine(300, this);
    m_timeLine->setEasingCurve(QEasingCurve::OutCurve);
    connect(m_timeLine, &QTimeLine::frameChanged, this, &MVScrollWidget::onBackScroll);
    connect(m_timeLine, &QTimeLine::finished, this, &MVScrollWidget::onBackScrollFinished);

    m_hideTimer = new QTimer(this);
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(1000);
    connect(m_hideTimer, &QTimer::timeout, this, &MVScrollWidget::onHideScrollBar);
}

MVScrollWidget::~MVScrollWidget()
{
    // The ticker is a child and is destroyed only in the base destructor; stopping it here keeps
    // its callback from running on a partly destroyed object.
    m_ticker->stop();
}

// The scroll area takes ownership of content and deletes the widget it held before.
void MVScrollWidget::setWidget(QWidget *content)
{
    m_area->setWidget(content);
}

QWidget *MVScrollWidget::widget() const
{
    return m_area->widget();
}

int MVScrollWidget::scrollValue() const
{
    return m_area->verticalScrollBar()->value();
}

void MVScrollWidget::setScrollBarVisible(bool visible)
{
    if (m_bar)
        m_bar->setVisible(visible);
}

// The bar's share of the view equals the view's share of the content: a view of 600 over content
// of 2400 gives 150. It is never shorter than 10, and without content it fills the height.
int MVScrollWidget::barLength() const
{
    const int h = m_area->height();
    const int c = widget() ? widget()->height() : 0;
    return c > 0 ? qMax(10, h * h / c) : qMax(10, h);
}

int MVScrollWidget::barX() const
{
    return m_area->width() - int(10 * m_sx);
}

void MVScrollWidget::showBarAt(int y)
{
    m_bar->resize(int(8 * m_sx), barLength());
    m_bar->move(barX(), y);
    m_bar->show();
    // The bar and the scroll area are siblings, so it has to be raised to stay on top.
    m_bar->raise();
}

// Only y is used. Past either end, a drag shifts the whole area by half the excess, while coasting
// just stops at the limit because the scroll bar clamps its value.
void MVScrollWidget::scrollTo(const QPoint &position)
{
    const int y = position.y();
    QScrollBar *bar = m_area->verticalScrollBar();
    const int h = m_area->height();
    const int c = widget() ? widget()->height() : 0;

    // Page index of the offset, never below 0 nor past the last page of the content.
    int page = (y == 0 || h <= 0) ? 0 : y / h;
    // With a view of 600 and content of 2400, offset 1300 is page 2 and the last page is 3.
    page = qMax(0, qMin(page, h > 0 ? c / h - 1 : 0));
    if (page != m_currentPage) {
        // Emitted before the fields change, so the second argument is the offset at which the
        // previous page was entered, and currentPage() still returns the old page in a receiver.
        emit pageChanged(y, m_pageOffset);
        m_currentPage = page;
        m_pageOffset = y;
    }

    const int min = bar->minimum();
    const int max = bar->maximum();
    if (m_state == ManualScroll && y < min) {
        bar->setValue(min);
        const int d = (min - y) / 2;
        m_area->move(0, d);
        m_displaced = true;
        showBarAt(d);
    } else if (m_state == ManualScroll && y > max) {
        bar->setValue(max);
        const int d = (y - max) / 2;
        m_area->move(0, -d);
        // m_displaced stays set until the rebound ends, so continued pulling does not emit
        // scrollEnd() with every move.
        const bool first = !m_displaced;
        m_displaced = true;
        showBarAt(h - barLength() - d);
        if (first)
            emit scrollEnd();
    } else {
        bar->setValue(y);
        // Halfway through, at 900 of 1800, a bar of 150 in a view of 600 sits at 225. With no
        // scroll range it is placed above the widget, out of sight.
        const int barY = max > 0 ? int(double(y) / max * (h - barLength())) : -barLength() - 10;
        showBarAt(barY);
    }
}

void MVScrollWidget::resizeEvent(QResizeEvent *event)
{
    m_area->resize(size());
    QWidget::resizeEvent(event);
}

void MVScrollWidget::wheelEvent(QWheelEvent *event)
{
    QScrollBar *bar = m_area->verticalScrollBar();
    if (bar->value() >= bar->maximum())
        emit scrollEnd();
    // Ignoring the event lets it travel on to the parent.
    event->ignore();
}

void MVScrollWidget::mousePressEvent(QMouseEvent *event)
{
    // Queued events are delivered first, so other slots may run before the press is handled.
    QCoreApplication::processEvents();
    handelMouseEvent(event);
}

void MVScrollWidget::mouseMoveEvent(QMouseEvent *event)
{
    handelMouseEvent(event);
}

void MVScrollWidget::mouseReleaseEvent(QMouseEvent *event)
{
    handelMouseEvent(event);
    QCoreApplication::processEvents();
}

// The base handlers ignore the event, which passes it to the parent. Without m_passEvents it stays
// accepted and ends here.
void MVScrollWidget::handOn(QMouseEvent *event)
{
    if (!m_passEvents)
        return;
    switch (event->type()) {
    case QEvent::MouseButtonPress: QWidget::mousePressEvent(event); break;
    case QEvent::MouseMove: QWidget::mouseMoveEvent(event); break;
    case QEvent::MouseButtonRelease: QWidget::mouseReleaseEvent(event); break;
    default: break;
    }
}

void MVScrollWidget::beginDragOrRebase(QMouseEvent *event)
{
    const QPoint d = m_pressPos - event->pos();
    if (d.manhattanLength() < QApplication::startDragDistance()) {
        // Short moves shift the reference point, so the distance is measured from the previous
        // move and not from the original press.
        m_pressPos = event->pos();
        return;
    }
    // A mostly horizontal gesture is given up: back in Steady, its further moves are only handed
    // on, so a parent can use them.
    if (qAbs(d.x()) > qAbs(d.y())) {
        m_state = Steady;
        m_pressPos = event->pos();
        handOn(event);
        return;
    }
    m_state = ManualScroll;
    // Starts the speed measurement here; otherwise the first tick would measure from an old drag's
    // position.
    m_dragPos = m_pointer;
    if (!m_ticker->isActive())
        m_ticker->start(20);
}

void MVScrollWidget::handelMouseEvent(QMouseEvent *event)
{
    const QEvent::Type type = event->type();
    m_pointer = event->globalPos();
    switch (m_state) {
    case Steady:
        if (type == QEvent::MouseButtonPress && event->buttons() == Qt::LeftButton) {
            m_state = Pressed;
            m_pressPos = event->pos();
            m_startOffset = QPoint(0, scrollValue());
        }
        handOn(event);
        break;
    case Pressed:
    case Stop:
        if (type == QEvent::MouseButtonRelease) {
            m_state = Steady;
            handOn(event);
        } else if (type == QEvent::MouseMove) {
            beginDragOrRebase(event);
        }
        break;
    case ManualScroll:
        if (type == QEvent::MouseMove) {
            // Moving the finger up by 30 from a start offset of 200 asks for 230.
            scrollTo(m_startOffset - (event->pos() - m_pressPos));
        } else if (type == QEvent::MouseButtonRelease) {
            if (m_displaced) {
                m_state = Rebound;
                m_timeLine->stop();
                // The area's y is the current displacement, for example 40 or -40, and the frames
                // count from it to 0.
                m_timeLine->setFrameRange(m_area->y(), 0);
                m_timeLine->start();
            } else {
                m_state = AutoScroll;
            }
            handOn(event);
        }
        break;
    case AutoScroll:
        if (type == QEvent::MouseButtonPress) {
            // A press during coasting halts it; the start offset is read again because the content
            // has moved since the last press.
            m_speed = QPoint();
            m_state = Stop;
            m_pressPos = event->pos();
            m_startOffset = QPoint(0, scrollValue());
            handOn(event);
        } else if (type == QEvent::MouseButtonRelease) {
            m_state = Steady;
            m_speed = QPoint();
            handOn(event);
        }
        break;
    // Only Rebound gets here: input is logged and dropped until the area is back in place.
    default:
        MLOG_WARN() << "MVScrollWidget::handelMouseEvent" << event << m_state;
        break;
    }
}

// During a drag the speed is the pointer's movement in one tick. Coasting caps it at 40 and takes
// off 1 per tick, so a full-speed release runs for 40 ticks of 20 ms, about 0.8 seconds. The tick
// after it reaches Steady stops the ticker and starts the timer that hides the bar.
void MVScrollWidget::onTick()
{
    if (m_state == ManualScroll) {
        m_speed = m_pointer - m_dragPos;
        m_dragPos = m_pointer;
    } else if (m_state == AutoScroll) {
        m_speed = decaySpeed(m_speed, 1, 40);
        scrollTo(QPoint(-m_speed.x(), scrollValue() - m_speed.y()));
        if (m_speed.isNull())
            m_state = Steady;
    } else {
        m_ticker->stop();
        m_hideTimer->start();
    }
}

void MVScrollWidget::onBackScroll(int frame)
{
    const int h = m_area->height();
    // The sign tells which end was pulled, and the bar keeps to the area's edge there. Frame 0 has
    // no sign, so the area's y from the previous frame decides, which is why the area is moved
    // only afterwards.
    if (frame > 0)
        m_bar->move(barX(), frame);
    else if (frame < 0)
        m_bar->move(barX(), h - barLength() + frame);
    else
        m_bar->move(barX(), m_area->y() > 0 ? 0 : h - barLength());
    m_area->move(0, frame);
}

void MVScrollWidget::onBackScrollFinished()
{
    m_state = Steady;
    m_ticker->stop();
    m_displaced = false;
    m_hideTimer->start();
}

void MVScrollWidget::onHideScrollBar()
{
    m_bar->hide();
}
