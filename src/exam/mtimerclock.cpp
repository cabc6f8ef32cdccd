#include "mtimerclock.h"

#include "examdigits.h"
#include "keptpicture.h"
#include "mthememanage.h"
#include "mtimeouts.h"
#include "ninepatch.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QTimer>

namespace {
// The times drawn in a font, shared by the clocks that use it: each exam window has a clock
// of its own, and every one shows the same few times. Bounded: a full table starts again.
struct SharedTimesTable;

QHash<QString, QPixmap> &sharedTimes()
{
    return tableKeptUntilQuit<SharedTimesTable, QHash<QString, QPixmap>>();
}
} // namespace

MTimerClock::MTimerClock(int style, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &MTimerClock::timeOut_slots);
}

int MTimerClock::tickInterval()
{
    return MTimeouts::effective(1000);
}

bool MTimerClock::isRunning() const
{
    return m_timer->isActive();
}

qint64 MTimerClock::now() const
{
    if (m_clock)
        return m_clock();
    static QElapsedTimer steady;
    if (!steady.isValid())
        steady.start();
    return steady.elapsed();
}

int MTimerClock::tickRun() const
{
    const qint64 run = m_tickRun + (m_timer->isActive() ? qMax<qint64>(0, now() - m_tickStarted) : 0);
    // A late tick still leaves a little of itself to run.
    return int(qBound<qint64>(0, run, tickInterval() - 1));
}

int MTimerClock::nextTickIn() const
{
    return tickInterval() - qBound(0, m_tickRun, tickInterval() - 1);
}

void MTimerClock::runTimer()
{
    m_tickStarted = now();
    m_timer->start(nextTickIn());
}

void MTimerClock::start(int seconds, int tickRun)
{
    m_timer->stop();
    m_tickRun = seconds >= 0 ? qBound(0, tickRun, tickInterval() - 1) : 0;
    m_seconds = qMax(0, seconds);
    refreshText();
    if (seconds >= 0)
        runTimer();
}

void MTimerClock::toggle()
{
    if (m_timer->isActive()) {
        m_tickRun = tickRun();
        m_timer->stop();
    } else if (m_seconds > 0) {
        runTimer();
    }
}

void MTimerClock::setIcon(const QString &path)
{
    m_iconPath = path;
    m_icon = m_resized ? keptPictureOfHeight(path, qMax(1, height())) : keptPicture(path);
    m_rendered.clear();   // the digits of style 0 take the room the icon leaves
    forgetFace();
    update();
}

void MTimerClock::setBackdrop(const QPixmap &backdrop)
{
    m_backdrop = m_style == 1 && backdrop.size() == size() ? backdrop : QPixmap();
    m_backdropPlace = pos();
    forgetFace();
    setAttribute(Qt::WA_OpaquePaintEvent, !m_backdrop.isNull());
    update();
}

void MTimerClock::setBackgroundImage(const QString &path)
{
    m_backgroundPath = path;
    rebuildBackground();
    forgetFace();
    update();
}

void MTimerClock::rebuildBackground()
{
    if (m_backgroundPath.isEmpty() || width() <= 0 || height() <= 0)
        return;
    m_background = keptNinePatch(m_backgroundPath, size());
}

// The count never goes below 0: a clock started at 0 times out at its first tick and still
// shows 00:00.
void MTimerClock::timeOut_slots()
{
    // The next tick is a whole one again.
    m_tickRun = 0;
    if (m_timer->isActive()) {
        m_tickStarted = now();
        if (m_timer->interval() != tickInterval())
            m_timer->start(tickInterval());
    }
    if (m_seconds > 0)
        --m_seconds;
    refreshText();
    if (m_seconds <= 0) {
        m_timer->stop();
        emit timeOut_slgnals();
    } else if (m_seconds == 5) {
        emit timeOutReady_signals();
    }
}

QString MTimerClock::formatClock(int seconds)
{
    seconds = qMax(0, seconds);
    const int minutes = seconds / 60;
    const int rest = seconds - minutes * 60;
    return QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(rest, 2, 10, QLatin1Char('0'));
}

// Where the time's picture is drawn (as the paint places it).
QRect MTimerClock::timeRect() const
{
    if (m_textPixmap.isNull())
        return QRect();
    const int th = m_textPixmap.height();
    if (m_style == 0)
        return QRect(m_icon.width(), (height() - th) / 2 + th / 4, m_textPixmap.width(), th);
    return QRect(width() - height() / 2 - m_textPixmap.width(), (height() - th) / 2, m_textPixmap.width(), th);
}

void MTimerClock::refreshText()
{
    // A new time repaints where the old and the new time's pictures lie, not the whole face.
    const QRect before = timeRect();
    const QString text = formatClock(m_seconds);
    const auto it = m_rendered.constFind(text);
    if (it != m_rendered.constEnd()) {
        if (text == m_text && it->cacheKey() == m_textPixmap.cacheKey())
            return;   // already on show
        m_text = text;
        m_textPixmap = *it;
    } else {
        renderText(text);
        if (m_rendered.size() >= 16)
            m_rendered.clear();
        m_rendered.insert(text, m_textPixmap);
    }
    const QRect changed = before | timeRect();
    if (changed.isEmpty())
        update();
    else
        update(changed);
}

void MTimerClock::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        m_rendered.clear();   // the next refresh renders in the new font
}

void MTimerClock::renderText(const QString &text)
{
    m_text = text;
    if (m_style == 1) {
        QHash<QString, QPixmap> &shared = sharedTimes();
        const QString key = font().key() + QLatin1Char('|') + text;
        const auto kept = shared.constFind(key);
        if (kept != shared.constEnd()) {
            m_textPixmap = *kept;
            return;
        }
        if (shared.size() >= 256)
            shared.clear();
        const QFontMetrics fm(font());
        m_textPixmap = QPixmap(qMax(1, fm.horizontalAdvance(text) + fm.height()), qMax(1, fm.height()));
        m_textPixmap.fill(Qt::transparent);
        QPainter painter(&m_textPixmap);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font());
        painter.setPen(Qt::white);
        const int x = (m_textPixmap.width() - fm.horizontalAdvance(text)) / 2;
        painter.drawText(x, m_textPixmap.height() / 2 + fm.height() / 2, text);
        painter.end();
        shared.insert(key, m_textPixmap);
        return;
    }

    const int w = width() - m_icon.width();
    const int h = height() / 10 * 6;
    if (w <= 0 || h <= 0) {
        m_textPixmap = QPixmap();
        return;
    }
    m_textPixmap = QPixmap(w, h);
    m_textPixmap.fill(Qt::transparent);
    QSize cell = examDigitCellForHeight(h * 0.6);
    if (cell.width() * 5 > w)
        cell = examDigitCellForWidth(width() / 5.0);
    const QString folder = MThemeManage::getInstance(this)->getOnlineTestPath(QStringLiteral("chrIcon"), QString());
    QPainter painter(&m_textPixmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(m_textPixmap.rect(),
                       keptPicture(MThemeManage::getInstance(this)->getOnlineTestPath(QStringLiteral("qs"), QStringLiteral("timeView.png"))));
    drawExamDigits(painter, folder, text, QStringLiteral("w"),
                   QPoint((w - 5 * cell.width()) / 2, (h - cell.height()) / 2), cell);
}

void MTimerClock::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_resized = true;
    if (!m_iconPath.isEmpty()) {
        // Scale from the original picture so repeated resizes do not blur it.
        const QPixmap scaled = keptPictureOfHeight(m_iconPath, qMax(1, height() - 15));
        if (!scaled.isNull())
            m_icon = scaled;
    }
    if (m_style == 1) {
        const int wanted = height() / 10 * 8;
        QFont f = font();
        f.setWeight(75);
        // Each size tried loads a font: the answer for a font and height is kept for every
        // later clock (one per exam window).
        static QHash<QString, int> found;
        const QString key = f.key() + QLatin1Char('@') + QString::number(wanted);
        int pixel = found.value(key, 0);
        if (pixel == 0) {
            // The smallest size from 18 to 58 whose line is at least as high, else 59; the
            // height grows with the size, so halving the range finds it in a few loads.
            int low = 18;
            int high = 59;
            while (low < high) {
                const int middle = (low + high) / 2;
                f.setPixelSize(middle);
                if (QFontMetrics(f).height() >= wanted)
                    high = middle;
                else
                    low = middle + 1;
            }
            pixel = low;
            found.insert(key, pixel);
        }
        f.setPixelSize(pixel);
        setFont(f);
    }
    if (m_background.size() != size())
        rebuildBackground();   // the one made for this size (when the picture was set) stands
    forgetFace();
    if (!m_backdrop.isNull() && m_backdrop.size() != size())
        setBackdrop(QPixmap());   // the parent's picture under the old size no longer fits
    m_rendered.clear();
    refreshText();
}

// Style 1 under the time: the background (a grey rounded box without a picture) and the icon.
void MTimerClock::drawFace(QPainter &painter)
{
    if (!m_background.isNull()) {
        painter.drawPixmap(0, 0, m_background);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(153, 153, 153));
        painter.drawRoundedRect(QRect(5, 5, width() - 10, height() - 10), 3, 3);
    }
    painter.drawPixmap(m_icon.width(), (height() - m_icon.height()) / 2, m_icon);
}

void MTimerClock::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (!m_backdrop.isNull() && pos() != m_backdropPlace)
        setBackdrop(QPixmap());   // another part of the parent lies under it now
}

void MTimerClock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_style == 0) {
        painter.drawPixmap(0, 0, m_icon);
        painter.drawPixmap(timeRect().topLeft(), m_textPixmap);
        return;
    }
    if (!m_backdrop.isNull()) {
        // Drawn once onto what lies under the clock; each new time copies it.
        if (m_face.isNull()) {
            m_face = m_backdrop;
            QPainter face(&m_face);
            face.setRenderHint(QPainter::Antialiasing);
            drawFace(face);
        }
        painter.drawPixmap(0, 0, timedFace());
        return;
    }
    drawFace(painter);
    painter.drawPixmap(timeRect().topLeft(), m_textPixmap);
}

// The face goes with what it was drawn from (backdrop, background, icon, size), and with it
// the faces kept with a time on them.
void MTimerClock::forgetFace()
{
    m_face = QPixmap();
    m_timedFaces.clear();
}

const QPixmap &MTimerClock::timedFace()
{
    const qint64 time = m_textPixmap.cacheKey();
    for (const TimedFace &kept : qAsConst(m_timedFaces)) {
        if (kept.time == time)
            return kept.picture;
    }
    if (m_timedFaces.size() >= 4)
        m_timedFaces.removeFirst();
    TimedFace made;
    made.time = time;
    made.picture = m_face;
    QPainter painter(&made.picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(timeRect().topLeft(), m_textPixmap);
    painter.end();
    m_timedFaces.append(made);
    return m_timedFaces.last().picture;
}
