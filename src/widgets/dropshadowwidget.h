#pragma once
// A top-level window without frame or title bar that the user moves by pressing the left
// button anywhere on it and dragging. It paints nothing: subclasses fill their background.

#include <QPoint>
#include <QRect>
#include <QWidget>

class DropShadowWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DropShadowWidget(QWidget *parent = nullptr);

    bool isDragging() const { return m_dragging; }
    // The area the pointer must stay in while dragging: the desktop's available area
    // shrunk by 5 pixels on each side, fixed at construction.
    QRect dragArea() const { return m_dragArea; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint m_dragOffset;
    bool m_dragging = false;
    QRect m_dragArea;
};
