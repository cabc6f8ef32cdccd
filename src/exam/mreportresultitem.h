#pragma once
// One knowledge point on the learning report's statistics page: its name, and for a child
// point a mastery bar with the percentage. A plain record that the page's result list keeps
// and paints; it has no widget of its own.

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QStringList>

class QFont;
class QFontMetrics;
class QPainter;
class QRect;

class MReportResultItem
{
public:
    void setName(const QString &name) { m_name = name; }
    QString name() const { return m_name; }
    void setParentPoint(bool parentPoint) { m_parent = parentPoint; }
    bool isParentPoint() const { return m_parent; }
    void setRatio(float ratio) { m_ratio = ratio; }
    float ratio() const { return m_ratio; }
    void setFillColor(const QColor &colour) { m_fill = colour; }
    QColor fillColor() const { return m_fill; }
    void setBarColor(const QColor &colour) { m_barColor = colour; }
    QColor barColor() const { return m_barColor; }
    // Row background, bar background, bar value. New paths drop the prepared pictures.
    void setImagePaths(const QStringList &paths);
    QStringList imagePaths() const { return m_paths; }

    // The percentage text shown beside the bar ("50%").
    static QString percentText(double percentage);
    QString percentText() const { return percentText(double(m_ratio) * 100); }

    // Prepares the three pictures for a row of this size whose bar is barHeight high (the
    // font's height); nothing when they are ready for that size already.
    void updatePixmaps(const QSize &rowSize, int barHeight);
    const QList<QPixmap> &pixmaps() const { return m_pixmaps; }

    // Paints the row into rect (its size is the row's size) with the font and its metrics.
    void paint(QPainter &painter, const QRect &rect, const QFont &font, const QFontMetrics &metrics) const;

private:
    QString m_name;
    bool m_parent = false;
    float m_ratio = 0;
    QColor m_fill = Qt::white;
    QColor m_barColor = QColor(242, 243, 245);
    QStringList m_paths;
    QList<QPixmap> m_pixmaps;
    QSize m_preparedSize;
    int m_preparedBar = -1;
};
