#pragma once
// A read-only text pane of the reader with the long-press selection: a press held for
// longPressMs() without moving more than 4 px switches to selection mode, the pointer then
// extends the selection, and the release reports it so the page can show the handles and the
// operation menu. MyTextWid (reader layouts) and MyTextBrowser (article pages) are this pane
// with their own font, style sheet and release rule. Text is always shown as typed: the pane
// opens no links and loads no resources.

#include <QPoint>
#include <QTextBrowser>
#include <QTextCursor>

class QTimer;

class ReaderTextPane : public QTextBrowser
{
    Q_OBJECT
public:
    // clampRelease: a release outside the pane is moved to its nearest edge before it ends the
    // selection.
    ReaderTextPane(bool clampRelease, QWidget *parent);

    // How long a press must be held before selection starts (600 ms; tests shorten it).
    static int longPressMs();
    static void setLongPressMs(int ms);

    // Service text is never interpreted as markup.
    void setText(const QString &text) { setPlainText(text); }

    QString selectedText() const;
    // When something is selected: clears it, zeroes both anchors, leaves selection mode.
    void clearSelection();
    // The two ends of the selection in the pane's parent (the pane's y added).
    QPoint beginAnchor() const;
    QPoint endAnchor() const;
    // which 1: extends the selection to point (pane coordinates), which becomes the end anchor;
    // which 0: starts the selection at point and extends it to the end anchor.
    void moveSelectionEdge(const QPoint &point, int which);

    bool isSelectionMode() const { return m_selectionMode; }
    bool isSelectionShown() const { return m_selectionShown; }
    bool isLongPressPending() const;
    int lineHeight() const;

    QVariant loadResource(int type, const QUrl &name) override;

signals:
    void showMenu_signal(int y);
    void updateCursorAnchor_signals(QPoint anchor);

public slots:
    void longPress_slots();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool pressOutsideSelection(const QPoint &press) const;
    int positionAt(const QPoint &point) const;

    QTimer *m_longPressTimer;
    bool m_selectionMode = false;
    QPoint m_pressPoint;
    QTextCursor m_selectionCursor;
    QPoint m_beginAnchor;
    QPoint m_endAnchor;
    bool m_pressed = false;
    bool m_selectionShown = false;
    const bool m_clampRelease;
};
