#pragma once
// The title strip of the monthly ranking: its title centred, in black over a white shadow.

#include <QWidget>

class RankingTopBar : public QWidget
{
    Q_OBJECT
public:
    explicit RankingTopBar(QWidget *parent = nullptr);
    void setTitle(const QString &title);
    QString title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
};
