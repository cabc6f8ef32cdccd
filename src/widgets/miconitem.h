#pragma once
// A small tile: a square icon with a caption under it. A tap on the icon (without moving
// 5 pixels or more since the press) is reported as clicked_signals(), after the release has
// been handled, so the tile can sit in a dragged list. The owner keeps free text in data().

#include <QWidget>

struct MIconItemData;

class MIconItem : public QWidget
{
    Q_OBJECT
public:
    explicit MIconItem(QWidget *parent = nullptr);
    ~MIconItem() override;

    // A path that does not load keeps the previous icon.
    void setIcon(const QString &path);
    QString iconPath() const;
    void setCornerPixmap(const QPixmap &picture);
    void setText(const QString &text);
    QString text() const;
    void setColors(const QColor &normal, const QColor &pressed);
    void setData(const QString &data);
    QString data() const;
    int iconSize() const;

signals:
    void clicked_signals();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    MIconItemData *d;
};
