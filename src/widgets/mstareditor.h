#pragma once
// A caption followed by five stars that the pupil fills in half-star steps by tapping or
// dragging; score() is 0 to 100 in steps of 10. Read-only when not editable.

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

class MStarEditor : public QWidget
{
    Q_OBJECT
public:
    MStarEditor(const QString &caption, bool editable, QWidget *parent = nullptr);

    // Each picture that loads replaces the current one; the widget is resized to fit.
    void setStarPixmaps(const QString &normalPath, const QString &selectedPath);
    int score() const;
    // How many of the ten half stars a score of 0 to 100 lights: one for every ten points, so
    // a score shows as the editor that gave it showed it. Every star row reads scores so.
    static int litHalves(int score);
    QRect starArea() const { return m_starArea; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void selectAt(int x, int y);

    QString m_caption;
    QPixmap m_normalStar;
    QPixmap m_selectedStar;
    int m_selection = -1;
    QRect m_starArea;
    int m_pressX = 0;
    int m_pressY = 0;
    bool m_editable = false;
    QColor m_textColor = Qt::black;
    int m_starsEnd = 0;
    float m_sx = 1.0f;
    float m_sy = 1.0f;
};
