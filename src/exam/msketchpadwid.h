#pragma once
// The drawing surface of the handwriting board: one in-memory picture that pencil strokes are
// drawn into and eraser squares cut out of; hand drags (or Ctrl drags) are reported so the
// board can scroll it. Nothing is saved. Owned by MHandwritingBoard.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

// The drawing and the state of the stroke under way.
struct SketchpadData
{
    QImage image;
    bool pressed = false;
    QPoint lastPoint;
    QPoint currentPoint;   // (0, 0): none
    QColor penColor;
    QColor backgroundColor = Qt::transparent;
    int eraserSize = 40;
    int penWidth = 3;
    bool cursorInside = false;
    QString imageFolder;
};

class MSketchpadWid : public QWidget
{
    Q_OBJECT
public:
    enum Tool { Pen = 0, Eraser = 1, Hand = 2 };

    explicit MSketchpadWid(QWidget *parent = nullptr);
    ~MSketchpadWid() override;

    int tool = Pen;   // written by the board, followed by update()

    void clearCanvas();
    void setPenColor(const QColor &colour) { m_data->penColor = colour; }
    QColor penColor() const { return m_data->penColor; }
    void setImageFolder(const QString &folder) { m_data->imageFolder = folder; }
    const QImage &image() const { return m_data->image; }
    const SketchpadData &data() const { return *m_data; }

signals:
    void moveCanvas_signals(int x, int y);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyToolCursor();
    void strokeStep();
    QPoint eraserCentre() const;

    SketchpadData *m_data;
};
