#pragma once
// A page for widget tests that counts the mouse presses its children let through (for
// widgets that must pass presses on so the page underneath can still drag or flick).

#include <QMouseEvent>
#include <QWidget>

class PressRecorder : public QWidget
{
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};
