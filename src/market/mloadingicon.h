#pragma once
// The rotating sign in the store's toolbar while a page loads.

#include <QPixmap>
#include <QWidget>

class QTimer;

class MLoadingIcon : public QWidget
{
    Q_OBJECT
public:
    explicit MLoadingIcon(QWidget *parent = nullptr);

    void setPixmap(const QPixmap &pixmap);
    double angle() const { return m_angle; }
    bool isRotating() const;

public slots:
    void startRotate();
    void stopRotate();
    void rotatePix();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_pixmap;
    double m_angle = 0;
    QTimer *m_timer;
};
