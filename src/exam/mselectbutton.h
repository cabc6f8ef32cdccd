#pragma once
// A selector of the learning report's query page: its caption or chosen name over a coloured
// bar, with an arrow (closed, open) or a spinner while its list loads.

#include <QBasicTimer>
#include <QColor>
#include <QPixmap>
#include <QPushButton>

class MSelectButton : public QPushButton
{
    Q_OBJECT
public:
    enum State { Closed = 0, Open = 1, Loading = 2 };

    MSelectButton(const QString &imagePath, QWidget *parent = nullptr);

    void setState(int state);
    int state() const { return m_state; }
    // Back to the caption with nothing chosen.
    void reset();
    QString key() const { return m_key; }
    QString value() const { return m_value; }
    bool isSpinning() const { return m_timer.isActive(); }

    QString m_title;
    QString m_text;
    QString m_key;
    QString m_value;
    QColor m_fillColor;
    QColor m_textColor;
    QPixmap m_background;

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_state = Closed;
    QBasicTimer m_timer;
    int m_angle = 0;
    QString m_imagePath;
    QPixmap m_arrow;
};
