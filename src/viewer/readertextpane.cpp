/*
 * Turns mouse input on a text pane into either a selection or events left to the parent widget. A
 * press starts the timer; if it fires, selection mode is on, moves extend m_selectionCursor and
 * the release emits the menu position. Until then events are ignored, so that the parent can act
 * on them. The selection is held twice, in m_selectionCursor and in the widget's own cursor, and
 * the first must be copied to the second to be seen. Selection mode outlasts the release and ends
 * in clearSelection.
 */
#include "readertextpane.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

namespace {
// Shared by all panes; a new value counts from the next press, as a running timer keeps its
// interval.
int s_longPressMs = 600;
constexpr int moveTolerance = 4;
} // namespace

ReaderTextPane::ReaderTextPane(bool clampRelease, QWidget *parent)
    : QTextBrowser(parent)
    , m_longPressTimer(new QTimer(this))
    , m_clampRelease(clampRelease)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setAcceptRichText(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_longPressTimer->setSingleShot(true);
    connect(m_longPressTimer, &QTimer::timeout, this, &ReaderTextPane::longPress_slots);
}

int ReaderTextPane::longPressMs()
{
    return s_longPressMs;
}

void ReaderTextPane::setLongPressMs(int ms)
{
    s_longPressMs = ms;
}

QVariant ReaderTextPane::loadResource(int, const QUrl &)
{
    return QVariant();
}

QString ReaderTextPane::selectedText() const
{
    return textCursor().selectedText();
}

void ReaderTextPane::clearSelection()
{
    QTextCursor cursor = textCursor();
    // Both cursors are checked because a drag changes m_selectionCursor apart from the widget's
    // own.
    if (!cursor.hasSelection() && !m_selectionCursor.hasSelection())
        return;
    cursor.clearSelection();
    setTextCursor(cursor);
    m_selectionCursor.clearSelection();
    m_beginAnchor = QPoint();
    m_endAnchor = QPoint();
    m_selectionMode = false;
    m_selectionShown = false;
}

QPoint ReaderTextPane::beginAnchor() const
{
    return m_beginAnchor + QPoint(0, y());
}

QPoint ReaderTextPane::endAnchor() const
{
    return m_endAnchor + QPoint(0, y());
}

bool ReaderTextPane::isLongPressPending() const
{
    return m_longPressTimer->isActive();
}

int ReaderTextPane::lineHeight() const
{
    // mousePressEvent divides by this, hence at least 1.
    return qMax(1, QFontMetrics(font()).height());
}

int ReaderTextPane::positionAt(const QPoint &point) const
{
    return cursorForPosition(point).position();
}

void ReaderTextPane::moveSelectionEdge(const QPoint &point, int which)
{
    // A null cursor has no document, and setPosition on it would do nothing.
    if (m_selectionCursor.isNull())
        m_selectionCursor = QTextCursor(document());
    if (which == 1) {
        m_selectionCursor.setPosition(positionAt(point), QTextCursor::KeepAnchor);
        m_endAnchor = point;
    } else {
        // Without KeepAnchor this moves both ends of the cursor, dropping the old start; the next
        // call stretches it to the end anchor again.
        m_selectionCursor.setPosition(positionAt(point));
        m_selectionCursor.setPosition(positionAt(m_endAnchor), QTextCursor::KeepAnchor);
    }
    setTextCursor(m_selectionCursor);
}

void ReaderTextPane::longPress_slots()
{
    // Stops a pending timer too when the slot is called directly, so it cannot fire a second time.
    m_longPressTimer->stop();
    m_selectionMode = true;
}

bool ReaderTextPane::pressOutsideSelection(const QPoint &press) const
{
    // Both coordinates must pass. With anchors (50, 40) and (120, 80), a press at (30, 20) or
    // (150, 90) is outside, one at (60, 60) is not.
    return (press.y() <= m_beginAnchor.y() && press.x() < m_beginAnchor.x())
        || (press.y() >= m_endAnchor.y() && press.x() > m_endAnchor.x());
}

void ReaderTextPane::mousePressEvent(QMouseEvent *event)
{
    m_longPressTimer->stop();
    m_pressPoint = event->pos();
    m_pressed = true;
    if (m_selectionShown && pressOutsideSelection(m_pressPoint))
        m_selectionShown = false;
    if (m_selectionShown) {
        // This press only moves the start of the shown selection; with m_pressed false, the moves
        // and the release that follow are ignored.
        m_pressed = false;
        emit updateCursorAnchor_signals(m_pressPoint + QPoint(0, y()));
        moveSelectionEdge(m_pressPoint, 0);
        event->accept();
        return;
    }
    m_selectionCursor = cursorForPosition(m_pressPoint);
    const int line = lineHeight();
    // The anchor drops to the bottom of the pressed line: with 20 px lines, y = 50 gives (50 / 20
    // + 1) * 20 = 60.
    m_beginAnchor = QPoint(m_pressPoint.x(), (m_pressPoint.y() / line + 1) * line);
    // In selection mode the timer is not needed: the next move selects at once.
    if (!m_selectionMode)
        m_longPressTimer->start(s_longPressMs);
    event->ignore();
}

void ReaderTextPane::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        event->ignore();
        return;
    }
    const QPoint delta = event->pos() - m_pressPoint;
    // Small moves add up, since m_pressPoint stays put below the limit: 3 px and 3 px more make 6
    // and cancel the long press, while exactly 4 does not.
    if (qAbs(delta.x()) > moveTolerance || qAbs(delta.y()) > moveTolerance) {
        m_longPressTimer->stop();
        m_pressPoint = event->pos();
    }
    if (!m_selectionMode) {
        event->ignore();
        return;
    }
    moveSelectionEdge(event->pos(), 1);
    event->accept();
}

void ReaderTextPane::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        event->ignore();
        return;
    }
    m_longPressTimer->stop();
    m_pressed = false;
    if (!m_selectionMode) {
        event->ignore();
        return;
    }
    QPoint release = event->pos();
    // For example, a release at (-12, 30) becomes (0, 30).
    if (m_clampRelease)
        release = QPoint(qBound(0, release.x(), width()), qBound(0, release.y(), height()));
    m_endAnchor = release;
    if (m_selectionCursor.isNull())
        m_selectionCursor = QTextCursor(document());
    m_selectionCursor.setPosition(positionAt(release), QTextCursor::KeepAnchor);
    if (m_selectionCursor.hasSelection()) {
        setTextCursor(m_selectionCursor);
        m_selectionShown = true;
        // A selection on the first line of a pane at the top would give a negative position,
        // which the menu owners take as "hide": it is kept at 0 or more.
        emit showMenu_signal(qMax(0, qMin(m_beginAnchor.y(), m_endAnchor.y()) + y() - lineHeight()));
    }
    event->accept();
}

void ReaderTextPane::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Keeps the base class from selecting the word under the pointer, which would bypass the long
    // press.
    event->ignore();
}

// Left empty so that the base class does not react when the pane loses focus.
void ReaderTextPane::focusOutEvent(QFocusEvent *)
{
}
