#pragma once
// Ties the text selection of a reader layout together: the two handles, the operation menu
// beside the selection, and the text pane that reported it. Handles and menu live on the
// layout's parent (the reader window) so they stay put while the layout scrolls; the chosen
// operation leaves through textOperator_signals with the selected text. Owned by its layout.

#include "childmenuhor.h"
#include "mycursor.h"
#include "readertextpane.h"

#include <QAbstractSlider>
#include <QObject>
#include <QPoint>
#include <QPointer>

class CursorManager : public QObject
{
    Q_OBJECT
public:
    explicit CursorManager(QWidget *owner);

    // Position of the layout's scrolling area in the handles' parent.
    void setOffset(const QPoint &offset);
    // The layout's vertical scroll bar; its value is the scroll offset (0 without one).
    void setScrollBar(QAbstractSlider *scrollBar);
    // Hides the menu and the handles and clears the selection of the pane being handled.
    void hideAll();
    bool isShown() const;

    MyCursor *beginCursor() const { return m_beginCursor; }
    MyCursor *endCursor() const { return m_endCursor; }
    ChildMenuHor *menu() const { return m_menu; }
    ReaderTextPane *pane() const { return m_pane; }

protected:
    // Keeps the menu's items in the current language when the language changes.
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // Operation ids: 0 copy, 1 search, 2 translation, 3 encyclopedia, 4 forwarding.
    void textOperator_signals(QString text, int operation);

public slots:
    void selectMenu_slots(int index);
    void cursorRelease_slots();
    void begCursorMove_slots(int x, int y);
    void endCursorMove_slots(int x, int y);
    void showMenu_slots(int y);
    void updateCursorLocal_slots(QPoint anchor);

private:
    // Columns of the page for the current pane (at least 1).
    int columns() const;
    QPoint paneOrigin() const;
    int scroll() const;
    void placeMenu();
    void moveEdge(MyCursor *handle, int x, int y, int which);
    void takeSender();
    void hideHandles();
    static QString menuText();

    QPointer<MyCursor> m_beginCursor;
    QPointer<MyCursor> m_endCursor;
    QPointer<ChildMenuHor> m_menu;
    QPointer<QAbstractSlider> m_scrollBar;
    // Guarded: the layouts delete pooled panes, possibly while their selection shows.
    QPointer<ReaderTextPane> m_pane;
    int m_pageWidth = 0;
    QPoint m_offset;
};
