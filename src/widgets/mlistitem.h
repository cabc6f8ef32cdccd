#pragma once
// The base of every list row: badge, icon, elided text and a right-hand arrow over a
// background that follows the press and selection. Taps become clicked_signals(), horizontal
// swipes leftRightMove_signals(); every mouse event travels on so the list around can flick.

#include <QColor>
#include <QPixmap>
#include <QWidget>

class QPainter;

class MListItem : public QWidget
{
    Q_OBJECT
public:
    explicit MListItem(QWidget *parent = nullptr);

    void setItemSize(const QSize &size);
    void setText(const QString &text, bool bold = false);
    QString text() const { return m_text; }
    void setTextColor(const QColor &normal, const QColor &pressed);
    void setSelectedTextColor(const QColor &color);
    void setLineColor(const QColor &color);
    void setBackgroundColor(const QColor &normal, const QColor &pressed);
    void setBackgroundPixmap(const QString &normalPath, const QString &pressedPath);
    void setTiledBackground(const QString &normalPath, const QString &pressedPath);
    void setSelectedPixmap(const QString &path);
    void setIcon(const QString &path, int size = 0, int alignment = Qt::AlignVCenter);
    void setRightPixmap(const QString &path, int width = 0);
    void setMargins(int left, int right = -1);
    void margins(int &left, int &right) const;
    void setSpacing(int spacing);
    int spacing() const { return m_spacing; }
    void setTextLines(int lines);
    void setSwipeEnabled(bool enabled);
    void setNumber(int number);
    void setNumberVisible(bool visible, int number);
    bool isSelected() const { return m_selected; }

public slots:
    virtual void setSelected(bool selected);
    virtual void reset();
    void clicked_slots();

signals:
    void clicked_signals();
    void leftRightMove_signals();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // The pen colour of the text: highlighted while pressed or selected.
    QColor textPenColor(bool highlighted) const;
    // The lines a text was written in (split at its line breaks); each starts a line of its own
    // when drawn and wraps when it is wider than the row.
    static QStringList writtenLines(const QString &text);

    bool m_pressed = false;
    bool m_moved = false;
    QPoint m_pressPos;
    bool m_tiled = false;
    QPixmap m_normalBg;        // the backgrounds at the row's size, built when painted
    QPixmap m_pressedBg;
    QPixmap m_selectedBg;
    QString m_text;
    QColor m_lineColor;
    QColor m_textColor;
    QColor m_pressedTextColor;
    QColor m_bgColor;
    QColor m_pressedBgColor;
    QPixmap m_icon;
    int m_iconAlignment = Qt::AlignVCenter;
    QPixmap m_rightPixmap;
    QColor m_selectedTextColor;
    bool m_iconSet = false;
    bool m_rightSet = false;
    int m_iconSize = 0;
    int m_rightWidth = 0;
    bool m_selected = false;
    int m_leftMargin = 5;
    int m_rightMargin = 5;
    int m_spacing = 10;
    int m_textLines = 0;
    bool m_swipeEnabled = false;
    QString m_numberText;
    int m_badgeWidth = 0;
    QSize m_itemSize = QSize(-1, -1);

private:
    void setBackgroundSources(const QString &normalPath, const QString &pressedPath);
    void buildBackgrounds();
    void drawBackground(QPainter &painter, bool pressed);

    QPixmap m_normalSource;    // as loaded; a valid fill colour wins over a picture
    QPixmap m_pressedSource;
    QColor m_normalFill;
    QColor m_pressedFill;
    QSize m_bgBuiltFor;        // the size m_normalBg and m_pressedBg were built for
};
