#pragma once
// The scratch board of the exam windows: tool buttons on the left, a scrollable sketchpad in the
// middle, a close button on the right, dragged by its two empty handles. One board at a time;
// closing deletes it with its drawing. Owned by the exam window it lies over.

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class MSketchpadWid;

class MHandwritingBoard : public QWidget
{
    Q_OBJECT
public:
    // The existing board unchanged, or a new one with the rectangle as geometry.
    static MHandwritingBoard *getInstance(const QRect &rect, QWidget *parent);
    // The board that exists now, or null.
    static MHandwritingBoard *currentInstance();

    // Asks the pupil for a colour; an invalid colour means cancelled.
    using ColorChooser = std::function<QColor(const QColor &initial, QWidget *board)>;
    // Replaces the colour dialog (tests); an empty function restores QColorDialog.
    static void setColorChooser(ColorChooser chooser);

    // One button of the board: object name, tool tip (source text) and icon file.
    struct ToolButton
    {
        const char *name;
        const char *tip;
        const char *icon;
    };

    MHandwritingBoard(const QSize &size, QWidget *parent = nullptr);
    ~MHandwritingBoard() override;

    MSketchpadWid *canvas() const { return m_canvas; }
    QColor penColor() const { return m_penColor; }
    void setPenColor(const QColor &colour);
    void zoomCanvas(int delta);
    // The side of the background inset on every side (0 below full scale, 1 at full scale).
    int backgroundInset() const { return int(m_scaleX); }
    static QString buttonStyle(const QString &folder, bool selected);

public slots:
    void controlBtnClicked_slots();
    void mouseCanvas_slots(int x, int y);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void buildInterface();
    QPushButton *makeButton(const ToolButton &tool, int side, int iconSide);
    void setButtonStyle(QPushButton *button, bool selected);
    void selectTool(QPushButton *button, int tool);

    MSketchpadWid *m_canvas = nullptr;
    QHBoxLayout *m_mainLayout = nullptr;
    QVBoxLayout *m_leftColumn = nullptr;
    QVBoxLayout *m_rightColumn = nullptr;
    QPushButton *m_currentTool = nullptr;
    QList<QRect> m_dragRects;
    QString m_imageFolder;
    QPixmap m_background;
    QColor m_penColor = QColor(QStringLiteral("#5500ff"));
    QPoint m_dragStart;
    bool m_dragging = false;
    float m_scaleX = 1;
    float m_scaleY = 1;
};
