#pragma once
// One pane of the full-screen picture pager: the picture fitted and centred, a placeholder
// while there is none; a double click stretches it over the pane.

#include <QPixmap>
#include <QWidget>

class MyChildImg : public QWidget
{
    Q_OBJECT
public:
    explicit MyChildImg(QWidget *parent = nullptr);
    void setPicture(const QString &path);
    QString path() const { return m_path; }
    bool hasPicture() const { return !m_picture.isNull(); }
    QPoint pictureOffset() const { return m_offset; }
    QSize pictureSize() const { return m_picture.size(); }
    bool isStretched() const { return m_stretched; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPixmap m_picture;
    QPixmap m_placeholder;
    QPoint m_offset;
    QString m_path;
    bool m_stretched = false;
};

// The article viewer's pane: the same pane.
class ChildImgView : public MyChildImg
{
    Q_OBJECT
public:
    using MyChildImg::MyChildImg;
};

// Fits a picture into an area as the picture views do: by height into a landscape area, by
// width into a portrait one, never enlarged.
QPixmap fitPicture(const QPixmap &picture, const QSize &area);
