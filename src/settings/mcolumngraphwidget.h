#pragma once
// The bar chart of the statistics page: one bar per share (0 to 1) standing on a grey
// baseline, its percentage written above it. The settings screen replaces the shares.

#include <QList>
#include <QWidget>

class MColumnGraphWidget : public QWidget
{
    Q_OBJECT
public:
    // Factors from the desktop's DPI, each damped and at least 0.7.
    explicit MColumnGraphWidget(QWidget *parent = nullptr);
    MColumnGraphWidget(double xScale, double yScale, QWidget *parent);

    void setShares(const QList<double> &shares);
    QList<double> shares() const { return m_shares; }
    // The label of a share: "33%" for 0.33, "0%" for nothing.
    static QString shareText(double share);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<double> m_shares;
    double m_sx = 1.0;
    double m_sy = 1.0;
};
