#pragma once
// The play and download button of the link rows of series and courses: one of two state
// pictures chosen by the play state, or a text with a one-pixel shadow without a play state.
// With play state 0 it lets mouse events through to the row beneath.

#include <QColor>
#include <QPixmap>
#include <QPushButton>
#include <QString>

class MRotateButton : public QPushButton
{
    Q_OBJECT
public:
    explicit MRotateButton(QWidget *parent = nullptr);

    void setPixmaps(const QString &first, const QString &second);
    // 0, 1, 2: downloading (progress ring and stop pictures); 3: downloaded (no picture);
    // 4: not downloaded (download picture).
    void setDownState(int state);
    int downState() const { return m_downState; }
    void setPlayState(int state);
    int playState() const { return m_playState; }
    void setColor(const QColor &color);
    void setProgress(float progress);
    int progress() const { return m_progress; }
    QString itemId() const { return m_itemId; }
    void setItemId(const QString &id) { m_itemId = id; }
    // The picture drawn under play state 1 (null when none).
    QPixmap firstPixmap() const { return m_first; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap scaledTo(const QPixmap &picture, double twelfths, double of) const;

    QPixmap m_first;
    QPixmap m_second;
    int m_progress = 0;
    int m_downState = 0;
    int m_playState = 0;
    QColor m_textColor = Qt::black;
    QString m_itemId;
};
