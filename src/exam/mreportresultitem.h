#pragma once
// One knowledge point on the learning report's statistics page: its name, and for a child
// point a mastery bar with the percentage. Rows are pooled and reused by the page.

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

class MReportResultItem : public QWidget
{
    Q_OBJECT
public:
    explicit MReportResultItem(QWidget *parent = nullptr);

    void setName(const QString &name) { m_name = name; }
    QString name() const { return m_name; }
    void setParentPoint(bool parentPoint) { m_parent = parentPoint; }
    bool isParentPoint() const { return m_parent; }
    void setRatio(float ratio) { m_ratio = ratio; }
    float ratio() const { return m_ratio; }
    void setFillColor(const QColor &colour) { m_fill = colour; }
    void setBarColor(const QColor &colour) { m_barColor = colour; }
    // Row background, bar background, bar value.
    void setImagePaths(const QStringList &paths) { m_paths = paths; }

    // The percentage text shown beside the bar ("50%").
    static QString percentText(double percentage);
    QString percentText() const { return percentText(double(m_ratio) * 100); }

    // Prepares the three pictures for the current size.
    void updatePixmaps();
    const QList<QPixmap> &pixmaps() const { return m_pixmaps; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_name;
    bool m_parent = false;
    float m_ratio = 0;
    QColor m_fill = Qt::white;
    QColor m_barColor = QColor(242, 243, 245);
    QStringList m_paths;
    QList<QPixmap> m_pixmaps;
};
