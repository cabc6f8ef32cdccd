#pragma once
// The load-more footer below the last row of a vertical list: "Pull-up or Click see more",
// "Loading..." with a spinner, "There is no more data", hidden, or the failure text.
// A tap in the first or the failure type emits clicked_slots().

#include <QBasicTimer>
#include <QLabel>
#include <QPixmap>

class MyLoadgButtom : public QLabel
{
    Q_OBJECT
public:
    explicit MyLoadgButtom(QWidget *parent = nullptr);

    enum Type { SeeMore = 0, Loading = 1, NoMoreData = 2, Hidden = 3, Failed = 4 };
    void setClewType(int type);
    int clewType() const { return m_type; }
    int preferredHeight() const;
    void setTextStyle(int pixelSize, const QColor &colour);

signals:
    void clicked_slots();

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void writeText();   // the text for the footer's kind, in the language of the moment

    int m_type = SeeMore;
    int m_frame = 0;
    QPixmap m_sizePicture;
    bool m_spinning = false;
    bool m_pressed = false;
    bool m_moved = false;
    QPoint m_pressPos;
    QBasicTimer m_timer;
};
