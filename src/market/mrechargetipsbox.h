#pragma once
// The insufficient-balance box: a light veil over the calling page with a centred panel that
// shows the pupil's coin balance, greets them and points to the web site to buy coins; its
// "I know" button counts down and the box closes by itself. The course and practice pages
// create it over themselves, show it and start the count-down (10000 ms).

#include "moutsidetap.h"

#include <QBasicTimer>
#include <QWidget>

class MCButton;
class QLabel;
class QTimer;

class MRechargeTipsBox : public QWidget
{
    Q_OBJECT
public:
    // text: the name, "@", the balance (a further "@" ends the balance). The parent is
    // required: the box takes its size.
    MRechargeTipsBox(const QString &text, QWidget *parent);

    // Starts counting down from ms two seconds from now.
    void startCountDown(int ms);

    QString name() const { return m_name; }
    QString balance() const { return m_balance; }
    int remaining() const { return m_remaining; }
    QLabel *panel() const { return m_panel; }
    MCButton *button() const { return m_button; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *hintLabel() const { return m_hint; }
    // The two-second wait before the count shows, and the id of the one-second tick (0 when
    // not counting): tests drive both instead of waiting.
    QTimer *delayTimer() const { return m_delay; }
    int countDownTimerId() const { return m_timer.timerId(); }

public slots:
    void startTimer();
    void mClose();

protected:
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void placeButton(const QString &sizingText);
    QString buttonText() const;

    QLabel *m_panel;
    QLabel *m_title;
    QLabel *m_coin;
    QLabel *m_hint;
    MCButton *m_button;
    QTimer *m_delay;
    float m_sx;
    float m_sy;
    int m_titleFont;
    QString m_name;
    QString m_balance;
    QString m_folder;
    QBasicTimer m_timer;
    int m_remaining = 10000;
    bool m_counting = false;
    MOutsideTap m_tap;
};
