#pragma once
// The flight of a picture between its place on the page and the middle of the screen, over a
// background that darkens (opening) or lightens (closing). Without a picture it ends at once.

#include <QPixmap>
#include <QWidget>

class QTimeLine;

class MyImgAnimation : public QWidget
{
    Q_OBJECT
public:
    explicit MyImgAnimation(QWidget *parent = nullptr);
    void setPicture(const QString &path, const QPoint &start);
    void playOpen();
    void playClose();
    bool hasPicture() const { return !m_picture.isNull(); }
    bool isClosing() const { return m_closing; }
    QPoint position() const { return m_pos; }
    QPoint startPosition() const { return m_start; }
    QPoint endPosition() const { return m_end; }
    QColor backgroundColor() const { return m_color; }
    QTimeLine *flightLine() const { return m_flight; }

signals:
    void quit_signals();
    void animationFinish_signals();

public slots:
    void animation_slots(int value);
    void backgroundColor_slots(int value);
    void timeLineFinish_slots();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void play(int from, int to, int colourFrom, int colourTo);

    QTimeLine *m_flight;
    QTimeLine *m_colour;
    QPixmap m_picture;
    QString m_path;
    QPoint m_pos;
    QPoint m_start;
    QPoint m_end;
    bool m_byY = false;
    double m_k = 0;
    double m_m = 0;
    bool m_closing = false;
    QColor m_color = Qt::transparent;
};

// The article viewer's overlay: the same flight.
class AnimationWid : public MyImgAnimation
{
    Q_OBJECT
public:
    using MyImgAnimation::MyImgAnimation;
};
