/*
 * Paints a status line, a time line and either a turning arrow or a spinner, all following
 * m_state. moveEvent() switches between Pull and Release by the widget's own position, while
 * Loading comes from a caller of setState(). One timer serves both animations through
 * animationStep(), and m_angle changes its meaning with them: degrees from 0 to 180 for the arrow,
 * a frame from 0 to 5 for the spinner.
 */
#include "myloadgtop.h"

#include "mloadingspinner.h"
#include "mthememanage.h"

#include <QDateTime>
#include <QPainter>
#include <QTimerEvent>

MyLoadgTop::MyLoadgTop(QWidget *parent) : QWidget(parent)
{
    m_bigFont = font();
    m_bigFont.setPixelSize(22);
    m_smallFont = font();
    m_smallFont.setPixelSize(17);
    m_arrow = QPixmap(MThemeManage::getInstance(this)->getPublicPath(QStringLiteral("ic_pulltorefresh_arrow.png")));
    setUpdateTime();
    hide();
}

void MyLoadgTop::setTextStyle(int bigPixelSize, int smallPixelSize, const QColor &colour)
{
    // QFont takes only pixel sizes above 0, hence the lower bound of 1.
    m_bigFont.setPixelSize(qMax(1, bigPixelSize));
    m_smallFont.setPixelSize(qMax(1, smallPixelSize));
    m_textColor = colour.isValid() ? colour : QColor(Qt::black);
    update();
}

void MyLoadgTop::setUpdateTime()
{
    m_updated = QDateTime::currentDateTime();
    writeTexts();
}

void MyLoadgTop::writeTexts()
{
    // Built from the stored moment, so a language change rewrites the words but keeps the time.
    m_time = tr("Last updated:") + m_updated.toString("yyyy-MM-dd hh:mm:ss");
    // Nothing is said before the list gives the header a state.
    if (m_status.isEmpty())
        return;
    if (m_state == Pull)
        m_status = tr("Drop-down can refresh");
    else if (m_state == Release)
        m_status = tr("Loose to refresh");
    else if (m_state == Loading)
        m_status = tr("Loading");
    else
        return;
    m_status += QStringLiteral("...");
}

void MyLoadgTop::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    writeTexts();
    update();
}

int MyLoadgTop::preferredHeight() const
{
    return QFontMetrics(m_bigFont).height() + 2 * QFontMetrics(m_smallFont).height() + 15;
}

void MyLoadgTop::setState(int state)
{
    const int previous = m_state;
    m_state = state;
    if (state == Pull) {
        // Turns the arrow back: 179, 144, 109, 74, 39, 4, then 0 after six ticks. If a turn is
        // still under way, nothing restarts here; animationStep() goes on from the present angle
        // in the other direction.
        if (previous == Release && !m_animating) {
            m_angle = 179;
            m_animating = true;
            m_timer.start(50, this);
        } else if (previous == Loading) {
            // m_angle still holds a spinner frame here, which would tilt the arrow by a few
            // degrees.
            m_angle = 0;
        }
    } else if (state == Release) {
        if (previous == Pull && !m_animating) {
            m_angle = 1;
            m_animating = true;
            m_timer.start(40, this);
        } else if (previous == Loading) {
            m_angle = 0;
        }
    } else if (state == Loading) {
        // Loading drops a half-done turn and restarts the same timer at the spinner's pace.
        m_angle = 0;
        m_animating = false;
        m_timer.start(60, this);
        m_updated = QDateTime::currentDateTime();
    }
    // Must not be empty, or writeTexts() would return before writing the status.
    m_status = QStringLiteral("...");   // written below for the state
    writeTexts();
    show();
    update();
}

void MyLoadgTop::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    animationStep();
}

void MyLoadgTop::animationStep()
{
    if (m_animating) {
        m_angle += m_state == Release ? 35 : -35;
        if (m_angle >= 180 || m_angle <= 0) {
            m_angle = qBound(0, m_angle, 180);
            m_animating = false;
            m_timer.stop();
        }
    } else if (m_state == Loading) {
        m_angle = (m_angle + 1) % 6;
    } else {
        // Reached on the first tick after Loading was left without a new turn.
        m_timer.stop();
    }
    update();
}

void MyLoadgTop::moveEvent(QMoveEvent *event)
{
    // With a height of 100 the limit is -20: at y = -20 Pull becomes Release, at -21 it goes back.
    // Loading is not touched by moves.
    const int threshold = -(height() / 5);
    if (y() >= threshold && m_state == Pull)
        setState(Release);
    else if (y() < threshold && m_state == Release)
        setState(Pull);
    QWidget::moveEvent(event);
}

void MyLoadgTop::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int w = width();
    const int h = height();
    const QFontMetrics big(m_bigFont);
    const QFontMetrics small(m_smallFont);

    painter.setPen(m_textColor);
    painter.setFont(m_bigFont);
    painter.drawText((w - big.horizontalAdvance(m_status)) / 2, big.height() + 15, m_status);
    painter.setFont(m_smallFont);
    const int timeX = (w - small.horizontalAdvance(m_time)) / 2;
    painter.drawText(timeX, 2 * big.height() + 15, m_time);

    if (m_state == Loading) {
        // The spinner is half the header's height and ends 20 pixels left of the time text.
        MLoadingSpinner::paint(painter, QRect(timeX - h / 2 - 20, (h - h / 2) / 2, h / 2, h / 2), m_angle);
    } else if (!m_arrow.isNull()) {
        const int x = timeX - m_arrow.width() - 20;
        const int y = (h - m_arrow.height()) / 2;
        // The origin moves to the arrow's centre so that it turns in place; the picture is then
        // drawn from minus half its size.
        painter.translate(x + m_arrow.width() / 2.0, y + m_arrow.height() / 2.0);
        painter.rotate(m_angle);
        painter.drawPixmap(QPointF(-m_arrow.width() / 2.0, -m_arrow.height() / 2.0), m_arrow);
    }
}
