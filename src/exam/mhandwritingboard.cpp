/*
 * Runs a single scratch board: a canvas in a scroll area, between a column of tools and a close
 * button. getInstance creates the board or hands back the living one. Clicks arrive in
 * controlBtnClicked_slots, which tells the buttons apart by object name and changes the tool, the
 * colour or the canvas size, or closes the board. The canvas asks for scrolling through
 * moveCanvas_signals. The board itself is dragged by the two empty strips below the buttons, whose
 * rectangles resizeEvent records and the mouse handlers test.
 */
#include "mhandwritingboard.h"

#include "msketchpadwid.h"
#include "mthememanage.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// Becomes null by itself when the board is deleted, by its parent for instance, so the next
// getInstance makes a new one.
QPointer<MHandwritingBoard> g_board;
// Takes the place of the colour dialog when set. It belongs to no board and stays set when one
// closes.
MHandwritingBoard::ColorChooser g_chooser;

const char kAreaStyle[] = "QScrollArea#SketchpadArea{background-color:transparent;border:0px;}";
const char kVerticalBarStyle[] =
    "QScrollBar:vertical {background-color: transparent;width: 6px;margin: 0px;border-radius: 3px;}"
    "QScrollBar::handle:vertical {background: #7b4413;min-height: 20px;border-radius: 3px;}"
    "QScrollBar::add-line:vertical {background-color: transparent;height: 0px;border-radius: 3px;}"
    "QScrollBar::sub-line:vertical {background-color: transparent;height: 0px;border-radius: 3px;}";
const char kHorizontalBarStyle[] =
    "QScrollBar:horizontal {background: transparent;height: 6px;margin: 0px;border-radius: 3px;}"
    "QScrollBar::handle:horizontal {background: #7b4413;min-width: 20px;border-radius: 3px;}"
    "QScrollBar::add-line:horizontal {background: transparent;width: 0px;border-radius: 3px;}"
    "QScrollBar::sub-line:horizontal {background: transparent;width: 0px;border-radius: 3px;}";
const int kMaxCanvasWidth = 2048;

using ToolButton = MHandwritingBoard::ToolButton;
// The buttons in their column order; the close button stands alone on the right.
const ToolButton kToolButtons[] = {
    {"PenButton", QT_TRANSLATE_NOOP("MHandwritingBoard", "Pencil tool"), "pencil.png"},
    {"EraserButton", QT_TRANSLATE_NOOP("MHandwritingBoard", "Eraser tool"), "eraser.png"},
    {"MoveButton", QT_TRANSLATE_NOOP("MHandwritingBoard", "Hand tool"), "hand.png"},
    {"ColorButton", QT_TRANSLATE_NOOP("MHandwritingBoard", "Set the color"), ""},
    {"ZoomButton", QT_TRANSLATE_NOOP("MHandwritingBoard", "Zoom In"), "zoom-in.png"},
    {"ZoomOutButton", QT_TRANSLATE_NOOP("MHandwritingBoard", "Zoom Out"), "zoom-out.png"},
    {"ClearButton", QT_TRANSLATE_NOOP("MHandwritingBoard", "Cleanup Canvas"), "clear.png"},
};
const ToolButton kCloseButton = {"CloseButton", QT_TRANSLATE_NOOP("MHandwritingBoard", "Close"), "close.png"};
}

MHandwritingBoard *MHandwritingBoard::getInstance(const QRect &rect, QWidget *parent)
{
    // The rectangle and the parent count only when a board is created; a living board keeps its
    // own place and size.
    if (!g_board) {
        g_board = new MHandwritingBoard(rect.size(), parent);
        g_board->setGeometry(rect);
    }
    return g_board.data();
}

MHandwritingBoard *MHandwritingBoard::currentInstance()
{
    return g_board.data();
}

void MHandwritingBoard::setColorChooser(ColorChooser chooser)
{
    g_chooser = std::move(chooser);
}

MHandwritingBoard::MHandwritingBoard(const QSize &size, QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Set before the resize, so a smaller request is raised to 300 and the scale below cannot fall
    // under 300 / 500 = 0.6.
    setMinimumSize(300, 300);
    if (size.width() >= 1 && size.height() >= 1)
        resize(size);
    // The scale only shrinks: a board 400 wide gives 0.8 and buttons of 32 pixels, while one of
    // 500 or more gives 1 and buttons of 40. It is worked out once, so a later resize leaves the
    // buttons as they are.
    m_scaleX = qMin(1.0f, float(width() / 500.0));
    m_scaleY = qMin(1.0f, float(height() / 500.0));
    m_imageFolder = MThemeManage::getInstance(this)->getHandwritingBoardPath(QString());
    buildInterface();
    m_background = QPixmap(m_imageFolder + QStringLiteral("background.png"));
}

MHandwritingBoard::~MHandwritingBoard()
{
    // From here on currentInstance() gives null, and does not hand out a board that is being taken
    // down.
    if (g_board == this)
        g_board.clear();
}

QPushButton *MHandwritingBoard::makeButton(const ToolButton &tool, int side, int iconSide)
{
    auto *button = new QPushButton(this);
    button->setObjectName(QLatin1String(tool.name));
    button->setFocusPolicy(Qt::NoFocus);
    // The table keeps the untranslated text, so that changeEvent can translate it again for a new
    // language.
    button->setToolTip(tr(tool.tip));
    button->setFixedSize(side, side);
    if (*tool.icon)
        button->setIcon(QIcon(m_imageFolder + QLatin1String(tool.icon)));
    button->setIconSize(QSize(iconSide, iconSide));
    setButtonStyle(button, false);
    connect(button, &QPushButton::clicked, this, &MHandwritingBoard::controlBtnClicked_slots);
    return button;
}

void MHandwritingBoard::buildInterface()
{
    const int b = int(m_scaleX * 40.0);
    const int i = int(m_scaleX * 34.0);

    m_leftColumn = new QVBoxLayout;
    m_leftColumn->setContentsMargins(5, 10, 5, 10);
    m_leftColumn->setSpacing(6);
    QPushButton *pen = nullptr;
    for (const ToolButton &tool : kToolButtons) {
        const bool colour = QLatin1String(tool.name) == QLatin1String("ColorButton");
        QPushButton *button = makeButton(tool, b, colour ? b / 2 : i);
        // The first row of the table is the tool chosen at the start, so the order of the rows
        // matters here too.
        if (!pen)
            pen = button;
        m_leftColumn->addWidget(button);
    }
    // The empty strip takes the rest of the column's height. A plain QWidget ignores mouse events,
    // so a press on it reaches the board, which can then be dragged by it.
    auto *handle1 = new QWidget(this);
    handle1->setObjectName(QStringLiteral("MTmp1Wid"));
    handle1->setFixedWidth(b);
    m_leftColumn->addWidget(handle1);

    m_canvas = new MSketchpadWid(this);
    connect(m_canvas, &MSketchpadWid::moveCanvas_signals, this, &MHandwritingBoard::mouseCanvas_slots);
    m_canvas->setImageFolder(m_imageFolder);
    // A size of 0 x 0 marks a canvas that has not been sized yet; resizeEvent then gives it the
    // size of the scroll area.
    m_canvas->resize(0, 0);
    m_canvas->setPenColor(m_penColor);
    // Called once the buttons exist, because it also paints the colour button's swatch.
    setPenColor(m_penColor);

    auto *area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("SketchpadArea"));
    area->setFocusPolicy(Qt::NoFocus);
    area->setStyleSheet(QLatin1String(kAreaStyle));
    area->verticalScrollBar()->setStyleSheet(QLatin1String(kVerticalBarStyle));
    area->horizontalScrollBar()->setStyleSheet(QLatin1String(kHorizontalBarStyle));
    area->setWidget(m_canvas);
    area->setAutoFillBackground(true);

    m_rightColumn = new QVBoxLayout;
    m_rightColumn->setContentsMargins(3, 3, 3, 3);
    m_rightColumn->setSpacing(0);
    m_rightColumn->addWidget(makeButton(kCloseButton, b, i));
    auto *handle2 = new QWidget(this);
    handle2->setObjectName(QStringLiteral("MTmp2Wid"));
    handle2->setFixedWidth(b);
    m_rightColumn->addWidget(handle2);

    m_mainLayout = new QHBoxLayout(this);
    m_mainLayout->setContentsMargins(1, 1, 1, 1);
    m_mainLayout->setSpacing(0);
    m_mainLayout->addLayout(m_leftColumn);
    m_mainLayout->addWidget(area);
    m_mainLayout->addLayout(m_rightColumn);

    // Choosing the pen by a click takes the same path as the pupil's choice, so button style,
    // current tool and canvas agree. It has to follow the creation of the canvas, which selectTool
    // uses without a test.
    pen->click();
    m_canvas->setFocus(Qt::OtherFocusReason);
}

QString MHandwritingBoard::buttonStyle(const QString &folder, bool selected)
{
    // The selected style has no hover picture, so the current tool looks the same with the mouse
    // over it.
    if (selected) {
        return QStringLiteral("QPushButton{border-image:url(") + folder + QStringLiteral("button_select.png") + QStringLiteral(");}")
            + QStringLiteral("QPushButton:pressed{border-image:url(") + folder + QStringLiteral("button_select.png);}");
    }
    return QStringLiteral("QPushButton{border-image:url(") + folder + QStringLiteral("button_default.png") + QStringLiteral(");}")
        + QStringLiteral("QPushButton:hover{border-image:url(") + folder + QStringLiteral("button_hover.png);}")
        + QStringLiteral("QPushButton:pressed{border-image:url(") + folder + QStringLiteral("button_select.png);}");
}

void MHandwritingBoard::setButtonStyle(QPushButton *button, bool selected)
{
    button->setStyleSheet(buttonStyle(m_imageFolder, selected));
}

void MHandwritingBoard::selectTool(QPushButton *button, int tool)
{
    // No tool is current on the first call. The old button is reset before the new one is marked,
    // so clicking the current tool again leaves it marked.
    if (m_currentTool)
        setButtonStyle(m_currentTool, false);
    setButtonStyle(button, true);
    m_currentTool = button;
    m_canvas->tool = tool;
    m_canvas->update();
}

void MHandwritingBoard::controlBtnClicked_slots()
{
    // A direct call has no sender and does nothing.
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    const QString name = button->objectName();
    if (name == QLatin1String("PenButton")) {
        selectTool(button, MSketchpadWid::Pen);
    } else if (name == QLatin1String("EraserButton")) {
        selectTool(button, MSketchpadWid::Eraser);
    } else if (name == QLatin1String("MoveButton")) {
        selectTool(button, MSketchpadWid::Hand);
    } else if (name == QLatin1String("ColorButton")) {
        QPointer<MHandwritingBoard> self(this);
        // The choice starts from white, whatever the pen's colour is. A cancelled dialog gives an
        // invalid colour, and the pen then stays as it was.
        const QColor chosen = g_chooser ? g_chooser(Qt::white, this) : QColorDialog::getColor(Qt::white, this);
        // The dialog runs its own event loop: the board may have been closed meanwhile.
        if (self && chosen.isValid()) {
            m_penColor = chosen;
            setPenColor(chosen);
        }
    } else if (name == QLatin1String("ZoomButton")) {
        zoomCanvas(100);
    } else if (name == QLatin1String("ZoomOutButton")) {
        zoomCanvas(-100);
    } else if (name == QLatin1String("ClearButton")) {
        m_canvas->clearCanvas();
    } else if (name == QLatin1String("CloseButton")) {
        // The board deletes itself on closing, but only after control is back in the event loop,
        // so the clicked button lasts until its signal is done.
        close();
    }
}

void MHandwritingBoard::setPenColor(const QColor &colour)
{
    if (auto *button = findChild<QPushButton *>(QStringLiteral("ColorButton"))) {
        const int b = int(m_scaleX * 40.0);
        // The swatch is made at the button's full size and drawn at the icon size, which is half
        // of it: 40 pixels show as 20. qMax keeps the pixmap from being null.
        QPixmap swatch(qMax(1, b), qMax(1, b));
        swatch.fill(colour);
        button->setIcon(QIcon(swatch));
    }
    m_penColor = colour;
    if (m_canvas)
        m_canvas->setPenColor(colour);
}

void MHandwritingBoard::zoomCanvas(int delta)
{
    if (delta > 0) {
        // The limit is tested on the width before growing, so the last step may pass it: 2000
        // still grows to 2100, and then zooming in stops.
        if (m_canvas->width() >= kMaxCanvasWidth)
            return;
        // A step adds the same amount to both sides and is no factor: 600 x 400 becomes 700 x 500.
        m_canvas->resize(m_canvas->width() + delta, m_canvas->height() + delta);
    } else if (delta < 0) {
        auto *area = findChild<QScrollArea *>(QStringLiteral("SketchpadArea"));
        if (!area)
            return;
        // Each side stops at that of the scroll area: in an area 500 wide, a canvas of 550 goes to
        // 500 and not to 450.
        m_canvas->resize(qMax(area->width(), m_canvas->width() + delta),
                         qMax(area->height(), m_canvas->height() + delta));
    }
}

void MHandwritingBoard::mouseCanvas_slots(int x, int y)
{
    auto *area = findChild<QScrollArea *>(QStringLiteral("SketchpadArea"));
    if (!area)
        return;
    // Subtracting makes the canvas follow the movement: with the bar at 120, an x of 20 sets it to
    // 100 and the picture moves 20 to the right. The scroll bar itself holds the value within its
    // range.
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->value() - x);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() - y);
}

void MHandwritingBoard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    for (const ToolButton &tool : kToolButtons)
        if (auto *button = findChild<QPushButton *>(QLatin1String(tool.name)))
            button->setToolTip(tr(tool.tip));
    if (auto *button = findChild<QPushButton *>(QLatin1String(kCloseButton.name)))
        button->setToolTip(tr(kCloseButton.tip));
}

void MHandwritingBoard::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    m_dragStart = event->pos();
    m_dragging = false;
    // The strips are children of the board, so their rectangles and the press point share the
    // board's coordinates.
    for (const QRect &rect : qAsConst(m_dragRects))
        if (rect.contains(m_dragStart))
            m_dragging = true;
}

void MHandwritingBoard::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_dragging)
        return;
    // The offset is measured in the board's own coordinates, and the board moves under the
    // pointer. A press at x 10 that reaches 18 moves the board by 8, after which the pointer is at
    // 10 again; so m_dragStart must not be renewed. Offsets under 5 on both axes wait until they
    // add up.
    const QPoint offset = event->pos() - m_dragStart;
    if (qAbs(offset.x()) >= 5 || qAbs(offset.y()) >= 5)
        move(pos() + offset);
}

void MHandwritingBoard::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    m_dragging = false;
}

void MHandwritingBoard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    auto *area = findChild<QScrollArea *>(QStringLiteral("SketchpadArea"));
    // Only a canvas still at 0 x 0 is sized here; later resizes of the board keep its zoomed size.
    if (area && m_canvas && m_canvas->size().isNull())
        m_canvas->resize(area->size());
    // The layout moves the strips when the board changes size, so the old rectangles are dropped
    // and read anew.
    m_dragRects.clear();
    for (const char *name : {"MTmp1Wid", "MTmp2Wid"})
        if (auto *handle = findChild<QWidget *>(QLatin1String(name)))
            m_dragRects.append(handle->geometry());
}

void MHandwritingBoard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Black at 204 of 255, or 80 percent, covers the whole board. It stays visible as an edge as
    // wide as the inset, and everywhere when the background picture could not be loaded.
    painter.fillRect(rect(), QColor(0, 0, 0, 204));
    const int inset = backgroundInset();
    if (!m_background.isNull())
        painter.drawTiledPixmap(rect().adjusted(inset, inset, -inset, -inset), m_background, QPoint(0, 0));
}
