#pragma once
// The shade behind the sign-in window: a child of the window underneath (the home screen's main
// window) that dims it and draws the sign-in window's soft drop shadow, following the window
// when it is dragged. Created by MLoginWindow::exec() and deleted when the window is left.

#include <QPointer>
#include <QWidget>

class MSignInBackdrop : public QWidget
{
public:
    MSignInBackdrop(QWidget *host, QWidget *window);

    // The largest visible top-level window other than window, or null.
    static QWidget *hostFor(const QWidget *window);
    // The window's rectangle in this widget's coordinates.
    QRect windowRect() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QWidget> m_window;
};
