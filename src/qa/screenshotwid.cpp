/*
 * Shows a frozen copy of the desktop in a frameless window and lets the pupil cut a rectangle out
 * of it. The mouse handlers work in two phases split by selectionDone: first a drag draws the
 * rectangle, then the handle found while hovering moves or resizes it. Each drag step cuts
 * selectedPixmap from the frozen copy again, so the frame, handles and loupe that paintEvent draws
 * never get into the picture. A double click or the action bar ends the tool; handBack emits the
 * picture once and then closes the window, which deletes itself.
 */
#include "screenshotwid.h"

#include "mcbutton.h"
#include "mfilepicker.h"
#include "mscreengrabber.h"

#include <QCursor>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <cstdlib>

namespace {

// The buttons of the action bar, right to left: name, tip and picture.
const struct {
    // Serves as the button's object name: funBarClicked_slots picks the action by it and writeTips
    // finds the button by it, so a renamed entry needs the same change in the slot.
    const char *name;
    const char *tip;
    const char *picture;
} kBarButtons[] = {
    {"DoneButton", QT_TRANSLATE_NOOP("QObject", "Screenshot completed"), ":/image/flat/ss_done.png"},
    {"RemoveButton", QT_TRANSLATE_NOOP("QObject", "Exit Screenshot"), ":/image/flat/ss_remove.png"},
    {"SaveButton", QT_TRANSLATE_NOOP("QObject", "Save Screenshot"), ":/image/flat/ss_save.png"},
    {"ShareButton", QT_TRANSLATE_NOOP("QObject", "Share Screenshot"), ":/image/flat/ss_share.png"},
};

} // namespace

// The desktop is grabbed before this window is shown, so the tool is not in its own picture.
// updateRgb reads grabImage, which therefore has to be filled first. The window sits at 0,0, and
// the global cursor position is used directly as a position in the window.
ScreenshotWid::ScreenshotWid(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Without tracking, moves arrive only while a button is held, and neither the loupe nor the
    // hover handles would follow the mouse.
    setMouseTracking(true);
    grab = MScreenGrabber::instance()->grabDesktop();
    grabImage = grab.toImage();
    resize(grab.size());
    move(0, 0);
    cursorPos = QCursor::pos();
    loupeRect = QRect(cursorPos.x() + 30, cursorPos.y() + 30, loupeSize.width(),
                      loupeSize.height());
    loupeSource = grab.copy(cursorPos.x() - loupeSourceSize.width() / 2,
                            cursorPos.y() - loupeSourceSize.height() / 2,
                            loupeSourceSize.width(), loupeSourceSize.height());
    updateRgb(cursorPos);
    toolFont = font();
    toolFont.setPixelSize(12);
    setFont(toolFont);
}

// mousePressEvent reads the cursor's shape back to learn whether a handle is under the mouse, so a
// real handle must not map to the arrow.
Qt::CursorShape ScreenshotWid::cursorFor(SelectionHandle h)
{
    switch (h) {
    case HandleLeft:
    case HandleRight:
        return Qt::SizeHorCursor;
    case HandleTopLeft:
    case HandleBottomRight:
        return Qt::SizeFDiagCursor;
    case HandleBottomLeft:
    case HandleTopRight:
        return Qt::SizeBDiagCursor;
    case HandleTop:
    case HandleBottom:
        return Qt::SizeVerCursor;
    case HandleMove:
        return Qt::SizeAllCursor;
    case HandleNone:
        break;
    }
    return Qt::ArrowCursor;
}

// A position outside the grabbed image reads as black, since pixelColor needs valid coordinates.
void ScreenshotWid::updateRgb(const QPoint &pos)
{
    QColor c;
    if (grabImage.valid(pos))
        c = grabImage.pixelColor(pos);
    else
        c = QColor(0, 0, 0);
    rgbText = QStringLiteral("RGB:(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// Puts the loupe 30 pixels right of and below the cursor, or on the other side where it would
// leave the window. With a loupe 100 wide in a window 1920 wide, a cursor at x 1850 gives 1880 +
// 100 > 1920, so x becomes 1850 - 100 - 30 = 1720. The height test adds three text lines for the
// strip that paintEvent draws under the loupe.
void ScreenshotWid::updateLoupe()
{
    const int fh = QFontMetrics(toolFont).height();
    int x = cursorPos.x() + 30;
    if (x + loupeSize.width() > width())
        x = cursorPos.x() - loupeSize.width() - 30;
    int y = cursorPos.y() + 30;
    if (loupeSize.height() + 3 * fh + y > height())
        y = cursorPos.y() - (3 * (fh / 2) + 30) - loupeSize.height();
    loupeRect = QRect(x, y, loupeSize.width(), loupeSize.height());
    loupeSource = grab.copy(cursorPos.x() - loupeSourceSize.width() / 2,
                            cursorPos.y() - loupeSourceSize.height() / 2,
                            loupeSourceSize.width(), loupeSourceSize.height());
}

// Runs only while no button drags, so the handle found here stays fixed for the whole drag that
// follows.
void ScreenshotWid::updateHandle(const QPoint &pos)
{
    const int px = pos.x();
    const int py = pos.y();
    const int left = selection.left();
    const int top = selection.top();
    const int right = selection.right();
    const int bottom = selection.bottom();
    if (!selection.adjusted(-4, -4, 4, 4).contains(pos)) {
        handle = HandleNone;
    } else if (selection.adjusted(4, 4, -4, -4).contains(pos)) {
        handle = HandleMove;
    } else {
        // QRect::right() is left + width - 1, so the right and bottom ranges are shifted by one to
        // centre on the drawn edge. A selection at 100 with width 200 has right() 299 and its edge
        // at 300: the left handle takes 97 to 103, the right one 297 to 303.
        const bool nearLeft = left - 4 < px && px < left + 4;
        const bool nearTop = top - 4 < py && py < top + 4;
        const bool nearRight = right - 3 < px && px < right + 5;
        const bool nearBottom = bottom - 3 < py && py < bottom + 5;
        if (nearLeft)
            handle = nearTop ? HandleTopLeft : nearBottom ? HandleBottomLeft : HandleLeft;
        else if (nearTop)
            handle = nearRight ? HandleTopRight : HandleTop;
        else if (nearRight)
            handle = nearBottom ? HandleBottomRight : HandleRight;
        else if (nearBottom)
            handle = HandleBottom;
        else
            handle = HandleNone;
    }
    setCursor(cursorFor(handle));
}

void ScreenshotWid::mousePressEvent(QMouseEvent *event)
{
    if (selectionDone) {
        // A right click on a finished selection only drops it and returns to the drawing phase;
        // with no finished selection it closes the tool.
        if (event->button() == Qt::RightButton) {
            selection = QRect();
            selectionDone = false;
            if (funBar)
                funBar->hide();
        }
        // The cursor shape is tested as well because handles reach three pixels outside the
        // selection, where contains() is false.
        if ((selection.isValid() && selection.contains(event->pos()))
            || cursor().shape() != Qt::ArrowCursor) {
            pressed = true;
            cursorPos = event->pos();
            updateLoupe();
        }
        pressPoint = event->pos();
        update();
        return;
    }
    if (event->button() == Qt::RightButton) {
        close();
        return;
    }
    pressed = true;
    pressPoint = event->pos();
    update();
}

void ScreenshotWid::mouseMoveEvent(QMouseEvent *event)
{
    cursorPos = event->pos();
    updateRgb(cursorPos);
    if (!selectionDone) {
        updateLoupe();
        if (pressed) {
            // Taking the smaller coordinate and the absolute difference lets the drag go in any
            // direction: pressed at (300,200) with the cursor at (100,250) gives x 100, y 200,
            // size 200 x 50.
            selection = QRect(std::min(pressPoint.x(), cursorPos.x()),
                              std::min(pressPoint.y(), cursorPos.y()),
                              std::abs(cursorPos.x() - pressPoint.x()),
                              std::abs(cursorPos.y() - pressPoint.y()));
            selectedPixmap = grab.copy(selection);
        }
    } else if (pressed) {
        if (handle != HandleNone) {
            const int dx = cursorPos.x() - pressPoint.x();
            const int dy = cursorPos.y() - pressPoint.y();
            // The start point moves along, so each event adds just the step since the last one;
            // with a fixed start the offsets would add up and the selection would run ahead of the
            // mouse.
            pressPoint = cursorPos;
            int x = selection.x();
            int y = selection.y();
            int w = selection.width();
            int h = selection.height();
            // Dragging a left or top edge changes position and size by opposite amounts, which
            // keeps the opposite edge still: x 100, w 200 and dx 10 become 110 and 190, and both
            // end at 300.
            switch (handle) {
            case HandleMove: x += dx; y += dy; break;
            case HandleLeft: x += dx; w -= dx; break;
            case HandleRight: w += dx; break;
            case HandleTop: y += dy; h -= dy; break;
            case HandleBottom: h += dy; break;
            case HandleTopLeft: x += dx; y += dy; w -= dx; h -= dy; break;
            case HandleBottomLeft: x += dx; w -= dx; h += dy; break;
            case HandleTopRight: y += dy; w += dx; h -= dy; break;
            case HandleBottomRight: w += dx; h += dy; break;
            case HandleNone: break;
            }
            if (handle != HandleMove)
                updateLoupe();
            // A moved selection stops at the window's border with its size kept: 200 wide at x
            // 1800 in a window of 1920 is put back to 1720.
            if (x <= 0)
                x = 0;
            else if (x + w >= width())
                x = width() - w;
            if (y <= 0)
                y = 0;
            else if (y + h >= height())
                y = height() - h;
            selection = QRect(x, y, std::abs(w), std::abs(h));
            // The bar travels with a moved selection but is hidden during a resize; the release
            // shows it again at its new place.
            if (handle == HandleMove)
                showFunBar(false);
            else if (funBar)
                funBar->hide();
        }
        selectedPixmap = grab.copy(selection);
    } else {
        updateHandle(cursorPos);
    }
    update();
}

void ScreenshotWid::mouseReleaseEvent(QMouseEvent *)
{
    pressed = false;
    // A click without a drag leaves a selection without area, which is not valid, so the tool
    // stays in the drawing phase and no bar appears.
    if (selection.isValid()) {
        selectionDone = true;
        showFunBar(true);
    }
    update();
}

void ScreenshotWid::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        if (!selectedPixmap.isNull()) {
            handBack(selectedPixmap);
            // Returns at once because the window may already be deleted when handBack comes back;
            // no member may be used after it.
            return;
        }
        update();
        return;
    }
    if (!selection.contains(event->pos()))
        close();
}

void ScreenshotWid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        event->ignore();
}

void ScreenshotWid::handBack(const QPixmap &pixmap)
{
    // Sending the picture waits for the service: the tool leaves the screen first, and the
    // conversation that owns it may close, taking the tool along, before the send returns.
    QPointer<ScreenshotWid> self(this);
    hide();
    // A slot of the signal may wait in an event loop, and input handled there can lead here again;
    // the flag keeps the picture from being sent twice.
    if (!handedBack) {
        handedBack = true;
        // The callers pass selectedPixmap by reference, and that member goes away if the tool is
        // deleted during the signal; the local copy lives until the emit returns.
        const QPixmap picture = pixmap;
        emit screenshorDone_signals(picture);
    }
    if (self)
        close();
}

// Places the bar at the selection, creating it on first use if build is true; with false and no
// bar yet, nothing happens.
void ScreenshotWid::showFunBar(bool build)
{
    if (!funBar && build) {
        funBar = new QWidget(this);
        funBar->setObjectName(QStringLiteral("FunBarWidget"));
        auto *layout = new QHBoxLayout(funBar);
        layout->setContentsMargins(4, 1, 4, 1);
        layout->setSpacing(4);
        funBar->setStyleSheet(QStringLiteral(
            "QWidget#FunBarWidget{background-color:rgb(222,238,255);"
            "border-color:rgba(78,153,210,255);border:1px;}"));
        // Four buttons of 28, three gaps of 4 and two margins of 4 need 132 pixels of the 136; the
        // height is exactly 28 plus the margins of 1.
        funBar->resize(136, 30);
        funBar->setAttribute(Qt::WA_StyledBackground);
        MCButton *buttons[4];
        for (int i = 0; i < 4; ++i) {
            auto *b = new MCButton(funBar);
            b->setObjectName(QLatin1String(kBarButtons[i].name));
            b->setFixedSize(28, 28);
            b->setHoverColor(QColor(42, 135, 228, 255));
            b->setImage(QLatin1String(kBarButtons[i].picture));
            connect(b, &QPushButton::clicked, this, &ScreenshotWid::funBarClicked_slots);
            buttons[i] = b;
        }
        layout->addWidget(buttons[3]);
        layout->addWidget(buttons[2]);
        layout->addWidget(buttons[1]);
        layout->addWidget(buttons[0]);
        writeTips();
        funBar->show();
    }
    if (!funBar)
        return;
    funBar->show();
    // The bar ends flush with the selection's right side: right() 299 gives x 299 - 136 + 1 = 164.
    // It goes below if more than its height is free there, else above. In a window 1080 high, a
    // bottom of 1000 leaves 74 and puts it at 1006, while 1060 leaves 14 and sends it above. The
    // clamps then keep it from starting off the screen.
    int x = selection.right() - funBar->width() + 1;
    int y;
    if (height() - selection.bottom() - 6 > funBar->height())
        y = selection.bottom() + 6;
    else
        y = selection.top() - funBar->height() - 5;
    if (x <= 0)
        x = 0;
    if (y <= 0)
        y = 0;
    funBar->move(x, y);
}

// The action bar's tips, in the pupil's language.
void ScreenshotWid::writeTips()
{
    if (!funBar)
        return;
    for (const auto &button : kBarButtons) {
        // The lookup goes through QObject::tr because the table marks its texts for the "QObject"
        // context; the class's own tr would search another one.
        if (auto *b = funBar->findChild<MCButton *>(QLatin1String(button.name)))
            b->setToolTip(QObject::tr(button.tip));
    }
}

void ScreenshotWid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        writeTips();
}

void ScreenshotWid::funBarClicked_slots()
{
    QObject *s = sender();
    if (!s)
        return;
    const QString name = s->objectName();
    if (name == QLatin1String("DoneButton")) {
        handBack(selectedPixmap);
    } else if (name == QLatin1String("SaveButton")) {
        const QString proposed = MFilePicker::startFolder(QStandardPaths::PicturesLocation)
                                 + QLatin1Char('/')
                                 + QString::number(QDateTime::currentSecsSinceEpoch())
                                 + QStringLiteral(".png");
        const QString file = MFilePicker::instance()->getSaveFileName(
            this, tr("Save File"), proposed,
            QStringLiteral("PNG (*.png);; JPEG (*.jpg);; BMP (*.bmp)"));
        // A cancelled dialog gives an empty name: nothing is written, and the tool closes all the
        // same. QPixmap::save takes the format from the file's suffix.
        if (!file.isEmpty())
            selectedPixmap.save(file);
        close();
    } else if (name == QLatin1String("RemoveButton") || name == QLatin1String("ShareButton")) {
        close();
    }
}

void ScreenshotWid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setFont(toolFont);
    p.drawPixmap(0, 0, grab);
    const QColor accent(75, 198, 254);
    if (selection.isValid()) {
        // The whole window is darkened first and the selected part drawn over it again, so it
        // alone keeps its full brightness.
        p.fillRect(rect(), QColor(0, 0, 0, 150));
        p.drawPixmap(selection, selectedPixmap);
        p.setPen(QPen(accent, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(selection);
        const int l = selection.left();
        const int t = selection.top();
        const int w = selection.width();
        const int h = selection.height();
        p.setPen(QPen(accent, 6, Qt::SolidLine, Qt::SquareCap));
        // The dots sit at l + w and t + h, one past right() and bottom(), because drawRect with a
        // pen of 1 draws its far edges there.
        const QPoint dots[] = {{l, t}, {l + w / 2, t}, {l + w, t}, {l, t + h / 2},
                               {l, t + h}, {l + w, t + h}, {l + w / 2, t + h}, {l + w, t + h / 2}};
        p.drawPoints(dots, 8);
    }
    // The loupe helps to place an edge, so it shows while drawing or resizing, not while the
    // selection is moved or at rest.
    const bool resizing = pressed && handle != HandleMove && handle != HandleNone;
    if (!selectionDone || resizing) {
        const int fh = QFontMetrics(toolFont).height();
        p.drawPixmap(loupeRect, loupeSource);
        p.setPen(QPen(QColor(50, 50, 50), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(loupeRect);
        p.setPen(QPen(accent, 3));
        const int midY = loupeRect.top() + loupeRect.height() / 2;
        const int midX = loupeRect.left() + loupeRect.width() / 2;
        p.drawLine(loupeRect.left() + 10, midY, loupeRect.right() - 9, midY);
        p.drawLine(midX, loupeRect.top() + 10, midX, loupeRect.bottom() - 9);
        p.fillRect(QRect(loupeRect.left(), loupeRect.bottom() + 1, loupeRect.width(), 3 * fh),
                   QColor(50, 50, 50));
        p.setPen(Qt::white);
        // Baselines are spaced by one and a quarter line heights: with fh 16 they lie 20 and 40
        // pixels into the strip, which is 48 high.
        const int base = loupeRect.bottom() + 1 + fh + fh / 4;
        p.drawText(loupeRect.left() + 5, base,
                   QStringLiteral("%1 x %2").arg(cursorPos.x()).arg(cursorPos.y()));
        p.drawText(loupeRect.left() + 5, base + fh + fh / 4, rgbText);
    }
}
