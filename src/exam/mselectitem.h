#pragma once
// One choice in the learning report's selector list: a centred name that is chosen when
// released without having been dragged (the list scrolls by dragging).

#include <QPoint>
#include <QWidget>

class MSelectItem : public QWidget
{
    Q_OBJECT
public:
    explicit MSelectItem(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }

signals:
    void clicked_signals();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QPoint m_pressPos;
    bool m_moved = false;
};
