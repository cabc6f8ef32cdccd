#pragma once
// The pop-up that explains an answered question: it dims the exam window, shows a framed
// dialog in the middle and, inside the frame, the explanation's HTML in a scrolling list.
// A tap outside the content (not a drag) or quit_slots closes it; it deletes itself then.
// Created by the exam window, which relays picture arrivals to it.
#include "mscreensize.h"

#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QWidget>

class MHTmlViewWid;
class MyListView_ver;
class QLabel;

class MAnalyzeBox : public QWidget
{
    Q_OBJECT
public:
    // folder and fontSize are kept for the callers; the content font is the parent's + 2.
    MAnalyzeBox(const QString &folder, int fontSize, QWidget *parent, const QSize &screen = mDesktopSize());

    void setPictureDir(const QString &folder);
    void setContent(const QString &html);
    void pictureDone(const QString &url, const QString &file);

    // The content area in box coordinates: taps inside it keep the box.
    QRect contentRect() const;
    MHTmlViewWid *htmlView() const { return m_html; }
    MyListView_ver *listView() const { return m_list; }
    QSize frameSize() const { return m_frameSize; }

signals:
    void downImg_signals(const QString &url);
    void playUrl_signals(const QString &url);

public slots:
    void quit_slots();
    void htmlViewSize_slots(const QSize &size);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QPixmap m_dim;
    QPixmap m_frame;
    QSize m_frameSize = QSize(-1, -1);
    QLabel *m_frameLabel = nullptr;
    QLabel *m_content = nullptr;
    MyListView_ver *m_list = nullptr;
    MHTmlViewWid *m_html = nullptr;
    float m_sx = 1;
    float m_sy = 1;
    bool m_pressed = false;
    bool m_moved = false;
    QPoint m_pressPoint;
};
