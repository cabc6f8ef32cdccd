#pragma once
// The screenshot tool the editor box opens: one picture of the whole desktop shown as a
// frameless window, in which the pupil drags out and adjusts a selection with a loupe beside
// the pointer, then hands it back (Done or a left double click), saves it or leaves.

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>

class ScreenshotWid : public QWidget
{
    Q_OBJECT
public:
    enum SelectionHandle {
        HandleLeft,
        HandleTopLeft,
        HandleBottomLeft,
        HandleRight,
        HandleTopRight,
        HandleBottomRight,
        HandleTop,
        HandleBottom,
        HandleMove,
        HandleNone
    };
    Q_ENUM(SelectionHandle)

    explicit ScreenshotWid(QWidget *parent = nullptr);

    // Read access for the owner and for tests.
    QRect selectionRect() const { return selection; }
    SelectionHandle currentHandle() const { return handle; }
    QRect loupeRectangle() const { return loupeRect; }
    QPixmap selectedPicture() const { return selectedPixmap; }
    bool isSelectionDone() const { return selectionDone; }
    bool isPressed() const { return pressed; }
    QString rgbLabel() const { return rgbText; }
    QWidget *actionBar() const { return funBar; }

    // The pointer shape shown over a handle.
    static Qt::CursorShape cursorFor(SelectionHandle h);

signals:
    void screenshorDone_signals(const QPixmap &pixmap);

public slots:
    void funBarClicked_slots();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateLoupe();
    void updateHandle(const QPoint &pos);
    void showFunBar(bool build);
    void updateRgb(const QPoint &pos);
    void handBack(const QPixmap &pixmap);
    void writeTips();

    SelectionHandle handle = HandleNone;
    QPixmap grab;
    QPixmap loupeSource;
    QPixmap selectedPixmap;
    QPoint pressPoint;
    QPoint cursorPos;
    QRect selection;
    QRect loupeRect;
    QSize loupeSize{120, 90};
    QSize loupeSourceSize{24, 18};
    bool pressed = false;
    bool selectionDone = false;
    bool handedBack = false;
    QImage grabImage;
    QString rgbText;
    QWidget *funBar = nullptr;
    QFont toolFont;
};
