#pragma once
// The exam's question board: the plan's score and time and a numbered button for each
// question in view, in rows (5 with row pictures for the children's window, 4 plain for the
// normal one).
// Owned by its exam window, which marks each question's status and follows selQs_signals.
// A board with more rows than it can show scrolls by whole rows (wheel or drag), and brings
// the question on show into view a page at a time.

#include <QFont>
#include <QFontMetrics>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QVector>
#include <QWidget>

class MQsMoreStatuBtn;

class MQsListWid : public QWidget
{
    Q_OBJECT
public:
    MQsListWid(int style, float sx, float sy, QWidget *parent = nullptr);

    // Adds buttons up to count (existing ones stay, none are removed).
    void setQuestionCount(int count, const QString &score, const QString &time);
    void setStatus(int index, int status);

    static QString formatDuration(int seconds);

    // A button for every question, in order (those not made yet are made now); from then on
    // each question keeps its own.
    QList<MQsMoreStatuBtn *> buttons() const;
    QList<int> rowTops() const { return m_rowTops; }
    int buttonSize() const { return m_buttonWidth; }
    int columns() const { return m_columns; }
    // The first row in view, and the last row it can be (0 when every row fits).
    int firstRow() const { return m_firstRow; }
    int lastFirstRow() const;
    void scrollToRow(int row);

    // What lies under the board, at its size and place (the normal board, whose rows have no
    // pictures): each button wholly in view is given its piece, so a new mark repaints that
    // button alone. A null picture, or one of another size, takes the pieces back, as does a
    // resize or a move; the children's board keeps painting its rows under its buttons.
    // The backdrop may also be given as the area of a larger picture (its parent's) under the
    // board.
    void setBackdrop(const QPixmap &backdrop, const QRect &area = QRect());
    bool hasBackdrop() const { return !m_backdrop.isNull(); }

signals:
    void selQs_signals(int index);

public slots:
    void clickedBtn_slots();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutButtons(int top);
    QFont scoreFont() const;
    int scoreBaseline(const QFontMetrics &fm) const;
    int buttonsTop() const;
    void layoutRows();
    QPoint placeOf(int column, int row) const;
    // The button of a question, on first use taken from those waiting or made.
    MQsMoreStatuBtn *button(int index) const;
    MQsMoreStatuBtn *makeButton() const;
    void assign(MQsMoreStatuBtn *button, int index) const;
    MQsMoreStatuBtn *release(int index);
    int rowCount() const;
    int wholeRowsInView() const;
    void placeRows();
    void bringRowIntoView(int row);
    bool dragTo(int globalY);
    void givePiece(MQsMoreStatuBtn *button) const;

    int m_style;
    float m_sx;
    float m_sy;
    // One place per question; a button is made when first needed, or handed over from a
    // question that left the view (null while the question has none).
    mutable QVector<MQsMoreStatuBtn *> m_buttons;
    mutable QVector<MQsMoreStatuBtn *> m_spare;   // hidden, no question's
    mutable bool m_ownButtons = false;   // every question was given a button of its own
    // The status set for a question while it has no button, plus one (0: none set).
    QVector<qint8> m_statuses;
    QFont m_buttonFont;
    QString m_imageFolder;   // the theme's folders of the buttons' pictures
    QString m_digitFolder;
    int m_count = 0;
    int m_buttonWidth = -1;
    int m_buttonHeight = -1;
    int m_spacing;
    int m_leftMargin;
    int m_columns;
    QPixmap m_background;
    QPixmap m_rowPicture;
    QPixmap m_rowBackground;
    QString m_scoreLabel;
    QString m_timeLabel;
    QString m_scoreText;
    QString m_timeText;
    QList<int> m_rowTops;
    QPixmap m_backdrop;
    QRect m_backdropArea;     // the part of m_backdrop under the board
    QPoint m_backdropPlace;   // where the board stood when given it

    // Scrolling: rows move by whole rows, so a row is either in view or hidden.
    bool m_laidOut = false;
    int m_buttonsTop = 0;     // the first row's top when laid out
    int m_rowStep = 0;
    int m_columnStep = 0;
    int m_rowHeight = 0;
    int m_firstRow = 0;
    int m_shownFirst = 0;     // the rows whose buttons are shown
    int m_shownLast = -1;
    int m_wantedRow = -1;     // asked for before the buttons were placed
    int m_wheelDelta = 0;
    bool m_pressed = false;
    bool m_dragging = false;
    int m_pressY = 0;
    int m_pressRow = 0;
};
