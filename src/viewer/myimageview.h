#pragma once
// A picture block of the article page: the top part of a picture, cut to the room the column
// has; a placeholder until the file is on disk; a tap reports where the picture stands.

#include <QPixmap>
#include <QWidget>

class MyImageView : public QWidget
{
    Q_OBJECT
public:
    MyImageView(int width, QWidget *parent = nullptr);
    void setBlockWidth(int width);
    void setPicture(const QString &path, int maxHeight);
    void setPictureAndNotify(const QString &path);
    void setFixedPictureHeight(int height) { m_fixedHeight = height; }
    QPoint pictureOffset() const;
    bool hasPicture() const { return !m_picture.isNull(); }
    QString path() const { return m_path; }
    int blockWidth() const { return m_blockWidth; }

signals:
    void imageResize_signal();
    void pressImg_signal(int x, int y, QString path);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showPlaceholder();

    QPixmap m_picture;
    QPixmap m_placeholder;
    QString m_path;
    bool m_moved = false;
    bool m_pressed = false;
    QPoint m_press;
    int m_blockWidth = 0;
    int m_fixedHeight = 0;
};

#include "conttitlebar.h"
#include "conttypewidget.h"

// The article page's title block: the reader's title bar with fonts from the article size.
class TitleView : public ContTitleBar
{
    Q_OBJECT
public:
    explicit TitleView(QWidget *parent = nullptr);
};

// The article page's category badge: the reader's badge with the article size.
class TypeWidget : public ContTypeWidget
{
    Q_OBJECT
public:
    explicit TypeWidget(QWidget *parent = nullptr);
    // Sets the text and height; with randomize a page-wide badge picks its side at random,
    // without it the badge keeps its side.
    void setType(const QString &text, bool randomize);
};
