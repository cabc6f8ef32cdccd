#pragma once
// The small horizontal pop-up menu of text operations ("Copy", "Search", ...): one picture per
// item (rounded ends for the first and the last), unfolding from the left in 170 ms each time
// it is shown. An item is chosen by pressing and releasing on it; sliding off cancels the
// choice until the next press. ChildMenuHor (reader layouts) and ChildMenu (article pages) are
// this menu with their own pictures and font.

#include <QPixmap>
#include <QRect>
#include <QStringList>
#include <QWidget>

class QTimeLine;

class OperationMenu : public QWidget
{
    Q_OBJECT
public:
    // folder: where the six pictures "menu_left.png", "menu_left_press.png", ... are;
    // scale: factor applied to every picture's width (height in proportion).
    OperationMenu(const QString &folder, double scale, const QFont &font, QWidget *parent);

    // Items separated by "@" (empty parts kept); sizes the menu to its full size.
    void setItems(const QString &text);
    QStringList items() const { return m_items; }
    // The size when fully open ((-1, -1) before setItems).
    QSize fullSize() const { return m_fullSize; }
    int endWidth() const { return m_endWidth; }
    int middleWidth() const { return m_middleWidth; }
    int selectedIndex() const { return m_selectedIndex; }
    // The rectangle of item i at full size.
    QRect itemRect(int i) const;

signals:
    void selectIndex_signal(int index);

public slots:
    void anition_slots(int width);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum Piece { Left, LeftPress, Center, CenterPress, Right, RightPress, PieceCount };
    QPixmap loadPiece(Piece piece) const;
    int itemWidth(int i) const;
    // The item whose span holds x strictly inside, or -1.
    int itemAtX(int x) const;

    int m_pressX = -1;
    QStringList m_items;
    bool m_movedOut = false;
    int m_selectedIndex = -1;
    QRect m_pressedRect;
    QPixmap m_pieces[PieceCount];
    int m_endWidth = 0;
    int m_middleWidth = 0;
    QString m_folder;
    QSize m_fullSize = QSize(-1, -1);
    double m_aspect = 0;
    double m_scale = 1;
    QTimeLine *m_opening;
};
