#pragma once
// The touch tile base: turns press, move and release into pressed(), releaseed(), clicked()
// and a state code, with an optional press animation of its own geometry. By default every
// mouse event travels on to the parent, so a tile inside a scroll container still drags it.

#include <QRect>
#include <QWidget>

class QPropertyAnimation;

namespace MScroll {
Q_NAMESPACE
enum MouseState { Pressed = 1, LongPressed = 2, Cancelled = 3, Released = 4 };
Q_ENUM_NS(MouseState)
}

class MScrollAbstractItem : public QWidget
{
    Q_OBJECT
public:
    explicit MScrollAbstractItem(QWidget *parent = nullptr);

    void setAnimationEnabled(bool enabled);
    bool isAnimationEnabled() const { return m_animationEnabled; }
    void setPassEvents(bool pass);
    void setDragDetect(bool detect);
    void setAnimationOffset(int offset);
    int pressState() const { return m_pressState; }
    QRect restRect() const { return m_restRect; }

public slots:
    void animationFinished();
    void onLongPressed();

signals:
    void mouseStateChanged(MScroll::MouseState state);
    void pressed();
    void releaseed();
    void clicked();
    void longPressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Draws the style-sheet background (PE_Widget).
    void paintStyledBackground();

private:
    void onReleaseAnimationFinished();
    QRect pressedRect() const;

    int m_pressState = 0;
    QPoint m_pressPos;
    QPropertyAnimation *m_pressAnimation;
    QPropertyAnimation *m_releaseAnimation;
    bool m_animationEnabled = false;
    bool m_passEvents = true;
    bool m_dragDetect = true;
    QRect m_restRect;
    int m_animationOffset = 5;
    bool m_captureRest = true;
    bool m_clickPending = false;
};
