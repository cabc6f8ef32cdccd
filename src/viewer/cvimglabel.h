#pragma once
// The inner label of a reader picture view: shows the picture, draws the grey placeholder
// while there is none and the pressed highlight, and reports a tap (a press and release
// without moving 5 px). Presses and moves travel on to the list, so a flick still works.

#include <QLabel>

class CvImgLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CvImgLabel(QWidget *parent = nullptr);

    void setClickable(bool clickable) { m_clickable = clickable; }
    bool isClickable() const { return m_clickable; }
    bool hasPicture() const;
    // Size of the picture shown (empty without one).
    QSize pictureSize() const;
    QRect pictureRect() const { return m_pictureRect; }
    bool isHighlighted() const { return m_clickable && m_pressed && !m_moved && hasPicture(); }

signals:
    void clicked_signals();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_pressed = false;
    bool m_moved = false;
    int m_pressX = 0;
    int m_pressY = 0;
    bool m_clickable = true;
    QRect m_pictureRect;
};
