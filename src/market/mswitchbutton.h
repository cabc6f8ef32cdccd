#pragma once
// A painted two-state switch made of two pictures that fill it (the series pages' Chinese /
// English switch). A band of enabledHeight pixels at the end the switch already points to
// takes no presses; a completed click flips the state and reports it.

#include <QPixmap>
#include <QWidget>

class MSwitchButton : public QWidget
{
    Q_OBJECT
public:
    explicit MSwitchButton(QWidget *parent = nullptr);

    void setEnabledHeight(int height);
    // Call once the switch has its final size: the state pictures are scaled to its height.
    void setPictures(const QString &off, const QString &on, const QString &pressed);
    bool state() const { return m_state; }
    bool isPressed() const { return m_pressed; }
    void setToggleOnClick(bool on) { m_toggle = on; }

signals:
    void clicked_signals(bool state);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool inInactiveBand(int y) const;

    bool m_state = false;
    bool m_pressed = false;
    int m_enabledHeight = 0;
    bool m_toggle = true;
    QPoint m_point;
    QPixmap m_off;
    QPixmap m_on;
    QPixmap m_pressedPicture;
};
