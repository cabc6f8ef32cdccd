/*
 * Shows one of several footer texts in a label and paints a spinner beside the loading text.
 * setClewType() stores the type, writes the text and starts a 50 ms timer; each tick moves m_frame
 * on and repaints, and paintEvent() draws that frame. The timer is not stopped when the type
 * changes but by the next tick that finds another type. Mouse events are watched for a tap and
 * then ignored, so the parent can handle them too.
 */
#include "myloadgbuttom.h"

#include "mloadingspinner.h"
#include "mlog.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

MyLoadgButtom::MyLoadgButtom(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    setStyleSheet("QLabel{background-color:transparent;}");
    m_sizePicture = QPixmap(QStringLiteral(":/r_udavo/loading_smal.png"));
}

int MyLoadgButtom::preferredHeight() const
{
    if (!m_sizePicture.isNull())
        return 2 * m_sizePicture.height();
    return 2 * fontMetrics().height();
}

void MyLoadgButtom::setTextStyle(int pixelSize, const QColor &colour)
{
    const QColor c = colour.isValid() ? colour : QColor(Qt::black);
    setStyleSheet(QString("QLabel{background-color:transparent;font-size:%1px;color:%2;}").arg(pixelSize).arg(c.name()));
}

void MyLoadgButtom::setClewType(int type)
{
    MLOG_WARN() << "------------------MyLoadgButtom::setClewType::" << type;
    m_type = type;
    switch (type) {
    case Loading:
        m_frame = 0;
        // A timer left from an earlier Loading may still run; m_spinning keeps it from being
        // started again.
        if (!m_spinning) {
            m_spinning = true;
            m_timer.start(50, this);
        }
        break;
    case Hidden:
        // Clearing the text also keeps changeEvent() from writing into a hidden footer.
        hide();
        clear();
        break;
    default:
        break;
    }
    if (type == SeeMore || type == Loading || type == NoMoreData || type == Failed) {
        show();
        writeText();
    }
    update();
}

void MyLoadgButtom::writeText()
{
    switch (m_type) {
    case SeeMore:
        setText(tr("Pull-up or Click see more"));
        break;
    case Loading:
        setText(tr("Loading..."));
        break;
    case NoMoreData:
        setText(tr("There is no more data"));
        break;
    case Failed:
        setText(tr("Loading failed,please click reset loading..."));
        break;
    default:
        break;
    }
}

void MyLoadgButtom::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A footer hidden or not given a kind yet stays empty.
    if (event->type() == QEvent::LanguageChange && !text().isEmpty())
        writeText();
}

void MyLoadgButtom::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QLabel::timerEvent(event);
        return;
    }
    m_frame = (m_frame + 1) % MLoadingSpinner::frameCount;
    update();
    // Checked on the tick, so a return to Loading within 50 ms simply goes on with the running
    // timer.
    if (m_type != Loading) {
        m_timer.stop();
        m_spinning = false;
    }
}

void MyLoadgButtom::paintEvent(QPaintEvent *event)
{
    if (m_type == Loading) {
        // This painter must end with the block, before QLabel::paintEvent() opens its own on the
        // same widget.
        QPainter painter(this);
        const int h = height();
        // Integer steps of ten: a height of 55 gives 5 * 9 = 45, and the spinner starts 5 pixels
        // down.
        const int s = (h / 10) * 9;
        const int textWidth = fontMetrics().horizontalAdvance(text());
        MLoadingSpinner::paint(painter, QRect(width() / 2 - textWidth / 2 - s - 20, (h - s) / 2, s, s), m_frame);
    }
    QLabel::paintEvent(event);
}

void MyLoadgButtom::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    m_moved = false;
    m_pressPos = event->pos();
    event->ignore();
}

void MyLoadgButtom::mouseMoveEvent(QMouseEvent *event)
{
    // A vertical move of 4 pixels still counts as a tap; 5 makes it a drag.
    if (m_pressed && qAbs(event->pos().y() - m_pressPos.y()) > 4)
        m_moved = true;
    event->ignore();
}

void MyLoadgButtom::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && !m_moved && (m_type == SeeMore || m_type == Failed);
    m_pressed = m_moved = false;
    event->ignore();
    if (click)
        emit clicked_slots();
}
