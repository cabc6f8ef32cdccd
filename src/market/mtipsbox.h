#pragma once
// The coin shortfall box of the web store: the pupil's balance with a coin, a notice saying the
// coins do not cover the price and where to get more, and an "I know" button counting down
// from ten before the box closes by itself. Covers its parent and deletes itself when closed.

#include "mclosekeypress.h"

#include <QBasicTimer>
#include <QPoint>
#include <QString>
#include <QWidget>

class MCButton;
class QLabel;

class MTipsBox : public QWidget
{
    Q_OBJECT
public:
    // text: the greeting name, "@" and the balance.
    explicit MTipsBox(const QString &text, QWidget *parent = nullptr);

    void setCountdown(int msecs) { m_countdown = msecs; }
    int countdown() const { return m_countdown; }
    QLabel *frame() const { return m_frame; }
    MCButton *button() const { return m_button; }
    QString notice() const;

public slots:
    void mClose();
    void startTimer();

protected:
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeButton(const QString &text);
    // The balance line, the notice and the button in the current language, sized to them.
    void retranslate();
    QString buttonText() const;

    QLabel *m_frame;
    QLabel *m_balanceLabel;
    QLabel *m_coin;
    QLabel *m_message;
    QString m_name;
    QString m_balance;
    QString m_folder;
    QBasicTimer m_timer;
    int m_countdown = 10000;
    bool m_counting = false;
    bool m_pressedOutside = false;
    bool m_moved = false;
    QPoint m_pressPos;
    MCloseKeyPress m_closeKey;   // a key release acts only after its own press here
    float m_sx = 1;
    float m_sy = 1;
    MCButton *m_button;
};
