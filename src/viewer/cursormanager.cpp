/*
 * Places two drag handles and a menu around the selection of one text pane and feeds handle drags
 * back into that pane. A pane's signal enters through showMenu_slots or updateCursorLocal_slots,
 * where takeSender keeps the pane for the later steps. The pane origin and the scroll value
 * convert between pane and host coordinates in both directions, so the two mappings have to change
 * together. Picking a menu entry sends out the selected text and ends the selection.
 */
#include "cursormanager.h"

#include "childmenuhor.h"
#include "mycursor.h"
#include "readertextpane.h"

#include <QAbstractSlider>
#include <QEvent>

CursorManager::CursorManager(QWidget *owner)
    : QObject(owner)
{
    QWidget *host = owner->parentWidget() ? owner->parentWidget() : owner;
    m_menu = new ChildMenuHor(host);
    m_menu->setItems(menuText());
    m_menu->hide();
    m_menu->installEventFilter(this);
    connect(m_menu, &ChildMenuHor::selectIndex_signal, this, &CursorManager::selectMenu_slots);
    m_beginCursor = new MyCursor(host);
    m_endCursor = new MyCursor(host);
    for (MyCursor *handle : {m_beginCursor.data(), m_endCursor.data()}) {
        handle->hide();
        connect(handle, &MyCursor::mouseRelease_signals, this, &CursorManager::cursorRelease_slots);
    }
    connect(m_beginCursor, &MyCursor::cursorMove_signals, this, &CursorManager::begCursorMove_slots);
    connect(m_endCursor, &MyCursor::cursorMove_signals, this, &CursorManager::endCursorMove_slots);
    m_pageWidth = host->width();
}

QString CursorManager::menuText()
{
    return tr("Copy@Search@Translation@Wikipedia@Forwarding");
}

bool CursorManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_menu && event->type() == QEvent::LanguageChange)
        m_menu->setItems(menuText());
    return QObject::eventFilter(watched, event);
}

void CursorManager::setOffset(const QPoint &offset)
{
    m_offset = offset;
}

void CursorManager::setScrollBar(QAbstractSlider *scrollBar)
{
    m_scrollBar = scrollBar;
}

void CursorManager::hideHandles()
{
    if (m_beginCursor)
        m_beginCursor->hide();
    if (m_endCursor)
        m_endCursor->hide();
}

void CursorManager::hideAll()
{
    if (m_menu)
        m_menu->hide();
    if (m_pane)
        m_pane->clearSelection();
    // Forgotten after clearing, so a later handle move or menu pick finds no pane and does
    // nothing.
    m_pane = nullptr;
    hideHandles();
}

bool CursorManager::isShown() const
{
    return (m_beginCursor && m_beginCursor->isVisible()) || (m_endCursor && m_endCursor->isVisible());
}

int CursorManager::scroll() const
{
    return m_scrollBar ? m_scrollBar->value() : 0;
}

int CursorManager::columns() const
{
    if (!m_pane || m_pane->width() <= 0)
        return 1;
    // A page of 1000 with a pane of 480 gives 2 columns; a pane wider than the page gives 0,
    // raised to 1 so that callers can divide by it.
    return qMax(1, m_pageWidth / m_pane->width());
}

QPoint CursorManager::paneOrigin() const
{
    if (!m_pane)
        return m_offset;
    const int paneX = m_pane->x();
    int originX = paneX;
    // A pane on a later page is mapped back to the same column of the first: with a page of 1000
    // and 2 columns, x 2500 leaves 500, which is column 1 and origin 500. columns() cannot exceed
    // the page width here, so columnWidth is at least 1.
    if (paneX >= m_pageWidth && m_pageWidth > 0) {
        const int columnWidth = m_pageWidth / columns();
        originX = columnWidth * ((paneX % m_pageWidth) / columnWidth);
    }
    return QPoint(originX + m_offset.x(), m_offset.y());
}

void CursorManager::takeSender()
{
    // sender() is null on a direct call and may be another kind of object; the pane already held
    // then stays current.
    if (auto *pane = qobject_cast<ReaderTextPane *>(sender()))
        m_pane = pane;
}

void CursorManager::placeMenu()
{
    if (!m_menu || !m_beginCursor || !m_endCursor)
        return;
    const QSize full = m_menu->fullSize();
    const int hh = m_beginCursor->height();
    MyCursor *upper = m_beginCursor->y() < m_endCursor->y() ? m_beginCursor : m_endCursor;
    // The menu goes above the upper handle if it fits: handle at 300 and 40 high, menu 80 high,
    // gives 300 - 80 - 20 = 200. With the handle at 60 the result is -40, so the menu goes 60
    // below the top of the lower handle.
    int y = upper->y() - full.height() - hh / 2;
    if (y < 0) {
        MyCursor *lower = m_endCursor->y() < m_beginCursor->y() ? m_beginCursor : m_endCursor;
        y = lower->y() + hh / 2 * 3;
    }
    int x = 0;
    if (m_pane) {
        const int count = columns();
        const int centred = (m_pageWidth - full.width()) / 2;
        if (count < 2 || m_pageWidth <= 0) {
            x = centred;
        } else {
            // With a page of 1000 and 2 columns, a pane at x 1500 is in column 500 / 500 = 1, the
            // last, so the menu ends at the right page edge.
            const int column = (m_pane->x() % m_pageWidth) / (m_pageWidth / count);
            if (column == 0)
                x = 10;
            else if (column == count - 1)
                x = m_pageWidth - full.width();
            else
                x = centred;
        }
    }
    m_menu->move(x, y);
    m_menu->show();
    m_menu->raise();
}

void CursorManager::updateCursorLocal_slots(QPoint anchor)
{
    takeSender();
    if (!m_pane || !m_beginCursor)
        return;
    // The handle's centre stands on the anchor, as the drag mapping below expects.
    const QPoint origin = paneOrigin();
    m_beginCursor->move(anchor.x() + origin.x() - m_beginCursor->width() / 2, origin.y() + anchor.y() - scroll());
    m_beginCursor->show();
    m_beginCursor->raise();
    placeMenu();
}

void CursorManager::showMenu_slots(int y)
{
    takeSender();
    if (y < 0 || !m_pane) {
        if (m_menu)
            m_menu->hide();
        hideHandles();
        return;
    }
    if (!m_beginCursor || !m_endCursor)
        return;
    const QPoint begin = m_pane->beginAnchor();
    const QPoint end = m_pane->endAnchor();
    // QPoint::isNull is true for (0, 0), which counts here as no anchor; the menu is then placed
    // by the positions the handles last had.
    if (begin.isNull() || end.isNull()) {
        hideHandles();
    } else {
        const QPoint origin = paneOrigin();
        const int offsetY = origin.y() - scroll();
        m_beginCursor->move(begin.x() + origin.x() - m_beginCursor->width() / 2, begin.y() + offsetY);
        m_endCursor->move(end.x() + origin.x() - m_endCursor->width() / 2, end.y() + offsetY);
        m_beginCursor->show();
        m_endCursor->show();
        m_beginCursor->raise();
        m_endCursor->raise();
    }
    placeMenu();
}

void CursorManager::cursorRelease_slots()
{
    placeMenu();
}

void CursorManager::moveEdge(MyCursor *handle, int x, int y, int which)
{
    if (!m_pane || !handle)
        return;
    const QPoint origin = paneOrigin();
    // Inverse of the placing in showMenu_slots: a handle 40 wide at x 180 with origin 100 gives 20
    // + 180 - 100 = 100, the anchor x that put it there. The menu stays hidden from here until
    // cursorRelease_slots places it again.
    m_pane->moveSelectionEdge(QPoint(handle->width() / 2 + x - origin.x(), scroll() + y - origin.y() - m_pane->y()),
                              which);
    if (m_menu)
        m_menu->hide();
}

void CursorManager::begCursorMove_slots(int x, int y)
{
    moveEdge(m_beginCursor, x, y, 0);
}

void CursorManager::endCursorMove_slots(int x, int y)
{
    moveEdge(m_endCursor, x, y, 1);
}

void CursorManager::selectMenu_slots(int index)
{
    if (!m_pane)
        return;
    const QString text = m_pane->selectedText();
    emit textOperator_signals(text, index);
    if (m_menu)
        m_menu->hide();
    // Tested again because a receiver of the signal may have deleted the pane, which empties the
    // QPointer.
    if (m_pane)
        m_pane->clearSelection();
    m_pane = nullptr;
    hideHandles();
}
