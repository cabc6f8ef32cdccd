#pragma once
// A touch tile with a picture drawn into a target rectangle and a word-wrapped, elided text
// in a text rectangle; style sheets give it a background.

#include "mscrollabstractitem.h"

#include <QPixmap>

class MScrollItem : public MScrollAbstractItem
{
    Q_OBJECT
public:
    explicit MScrollItem(QWidget *parent = nullptr);
    MScrollItem(const QString &picturePath, QWidget *parent);

    void setPixmap(const QPixmap &pixmap);
    void setPixmap(const QPixmap &pixmap, const QRect &target);
    void setPixmap(const QString &path);
    void setPixmap(const QString &path, const QRect &target);
    void setText(const QString &text, const QRect &target);

    QPixmap pixmap() const { return m_pixmap; }
    QString text() const { return m_text; }
    QRect pixmapRect() const { return m_pixmapRect; }
    QRect textRect() const { return m_textRect; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_pixmap;
    QString m_text;
    QRect m_pixmapRect;
    QRect m_textRect;
};
