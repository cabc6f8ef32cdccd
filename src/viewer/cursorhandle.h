#pragma once
// A selection handle: a small picture that the pupil drags to move one end of a text
// selection. The point under the finger stays fixed while dragging; moves of one pixel are
// ignored so a resting finger does not shake the selection. MyCursor and MyCursorWid are this
// handle with their own picture.

#include <QPixmap>
#include <QPoint>
#include <QWidget>

class CursorHandle : public QWidget
{
    Q_OBJECT
public:
    // fallbackSize: the handle's size when the picture does not load (empty keeps the default).
    CursorHandle(const QPixmap &picture, const QSize &fallbackSize, QWidget *parent);

    bool isPressed() const { return m_pressed; }

signals:
    void cursorMove_signals(int x, int y);
    void mouseRelease_signals();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPoint m_pressPos;
    bool m_pressed = false;
    QPixmap m_picture;
};
