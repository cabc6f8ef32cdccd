#pragma once
// A touch tile whose picture fills the tile at an adjustable scale (centred) and opacity:
// home-screen tiles, title-bar and back buttons, row arrows.

#include "mscrollabstractitem.h"

#include <QPixmap>

class MScrollAnimItem : public MScrollAbstractItem
{
    Q_OBJECT
public:
    explicit MScrollAnimItem(QWidget *parent = nullptr);
    MScrollAnimItem(const QString &picturePath, QWidget *parent);

    void setPixmap(const QPixmap &pixmap);
    void setPixmap(const QString &path);
    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }
    // 1.0 stretches the picture over the whole tile; 0.5 draws it at half size, centred.
    void setScale(double scale);
    double scale() const { return m_scale; }
    QPixmap pixmap() const { return m_pixmap; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_pixmap;
    double m_opacity = 1.0;
    double m_scale = 1.0;
};
