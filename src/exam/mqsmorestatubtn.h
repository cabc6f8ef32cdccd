#pragma once
// One numbered button of the exam's question board; its picture shows the question's status
// (0 on show, 1 answered right, 2 answered wrong, 3 any other). Owned by MQsListWid.

#include <QPixmap>
#include <QPushButton>

#include <memory>

struct KeptDigits;

class MQsMoreStatuBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit MQsMoreStatuBtn(int style, QWidget *parent = nullptr);
    // With the theme's folders of the status pictures ("qs") and of the digit pictures
    // ("chrIcon") already looked up: a board of many buttons looks them up once.
    MQsMoreStatuBtn(int style, const QString &imageFolder, const QString &digitFolder, QWidget *parent = nullptr);

    void setNumber(const QString &text);
    // Repaints only when the status really changes: the exam sets every button at each question.
    void setStatus(int status);
    int status() const { return m_status; }
    QString number() const { return m_number; }

    void setScale(float scale) { m_scale = scale; }
    void setLastInRow(bool last) { m_lastInRow = last; }
    bool isLastInRow() const { return m_lastInRow; }
    // The picture of the status shown (shared by the buttons of a board), without the number:
    // the number is drawn over it when the button is painted. None for the children's board
    // on show or open (its digits stand alone).
    QPixmap currentPicture() const;

    // What lies under the button, at its size and place (its board gives it while the button
    // stands wholly in view over an opaque panel): the button then paints every pixel itself,
    // its piece of the backdrop and its look over it, and a new mark repaints the button
    // alone, not the panel and board under it. A null picture, or one of another size, goes
    // back to painting over the board, as does a resize or a move.
    // The backdrop may also be given as the area of a larger picture (the board's) under the
    // button.
    void setBackdrop(const QPixmap &backdrop, const QRect &area = QRect());
    bool hasBackdrop() const { return !m_backdrop.isNull(); }
    // The part of backdrop under a widget of the given size: area (the whole picture when
    // null) when the picture holds it and it has that size, else a null rectangle.
    static QRect backdropPart(const QPixmap &backdrop, const QRect &area, const QSize &size);

protected:
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The status picture (unless withFace is false) and the number over it.
    void drawLook(QPainter &painter, bool withFace = true) const;
    // The button's piece of the backdrop with its status picture drawn on it, kept for every
    // button that stands on the same piece with the same status (null where not kept).
    QPixmap keptLook(const QPainter &painter) const;
    void drawNumber(QPainter &painter, const QSize &face) const;
    bool drawKeptDigits(QPainter &painter, const QPointF &start) const;
    QPixmap scaledPicture(const QString &file) const;

    int m_style;
    QString m_imageFolder;
    QString m_digitFolder;
    mutable QPixmap m_faces[4];     // each status's picture at m_facesWidth, once looked up
    mutable int m_facesLooked = 0;  // the statuses looked up, a bit each
    mutable int m_facesWidth = -1;
    // Each status's kept look as last found, with what it was found for.
    struct Look {
        qint64 backdrop = 0;
        QRect area;
        qint64 face = 0;
        QPixmap picture;
    };
    mutable Look m_looks[4];
    QPixmap m_backdrop;
    QRect m_backdropArea;     // the part of m_backdrop under the button
    QPoint m_backdropPlace;   // where the button stood when given it
    // The digits of the number's look last drawn (shared by the buttons of that look).
    mutable std::shared_ptr<const KeptDigits> m_digits;
    QString m_number;
    mutable QPointF m_start;     // where the number starts in a face of m_startFace's size
    mutable QSize m_startFace;   // invalid: not measured
    int m_status = 3;
    int m_shownStatus = 3;   // the last status with a picture (0 to 3)
    float m_scale = 0;
    bool m_lastInRow = false;
};
