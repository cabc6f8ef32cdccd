/*
 * Drives the board through its own widgets, finding buttons and handles by object name, clicking
 * or dragging them, and then reading back the canvas, colours, styles and position. All tests but
 * the one on scaling open the board with getInstance over a Page window. That board is shared by
 * the whole process, so cleanup deletes what is left of it between tests and also resets the
 * colour chooser. Tests that depend on layout or painting show the board and wait until the window
 * is exposed before they measure or draw.
 */
#include "mhandwritingboard.h"
#include "msketchpadwid.h"
#include "touchinput.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTranslator>
#include <QtTest>

// The scratch board over an exam page: one board at a time, its tools, zoom and dragging.
class TestMHandwritingBoard : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void secondOpenReturnsTheSameBoard();
    void closingForgetsTheBoard();
    void zoomInStopsAtTheLimit();
    void zoomOutStopsAtTheArea();
    void toolSelectionSwapsStyles_data();
    void toolSelectionSwapsStyles();
    void onlyTheHandlesDrag_data();
    void onlyTheHandlesDrag();
    void scaleSetsButtonsAndInset_data();
    void scaleSetsButtonsAndInset();
    void colourChooser_data();
    void colourChooser();
    void handDragScrollsTheCanvas();
    void toolTipsFollowTheLanguage();
};

namespace {
struct Page
{
    QWidget window;
    Page()
    {
        window.resize(1000, 700);
        window.show();
    }
};

// Deferred deletions normally wait for an event loop to come round; sending them here makes the
// closed board go at once, so the next line can check that it has gone.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The names must match the object names the board gives its buttons; an unknown name yields null.
QPushButton *button(MHandwritingBoard *board, const char *name)
{
    return board->findChild<QPushButton *>(QLatin1String(name));
}
}

// Qt Test runs this after every test function and every data row, when the test's Page has already
// been destroyed. If the window took the board with it, currentInstance has to be null by now, or
// the board would be deleted twice.
void TestMHandwritingBoard::cleanup()
{
    // The chooser set in colourChooser refers to local variables of that test, so it must not stay
    // installed once they are gone.
    MHandwritingBoard::setColorChooser({});
    delete MHandwritingBoard::currentInstance();
}

void TestMHandwritingBoard::secondOpenReturnsTheSameBoard()
{
    Page page;
    MHandwritingBoard *board = MHandwritingBoard::getInstance(QRect(0, 0, 500, 700), &page.window);
    board->show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    QTest::mouseClick(board->canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    // The click leaves a dot of ink; an alpha above zero tells it from the transparent canvas.
    QVERIFY(qAlpha(board->canvas()->image().pixel(30, 30)) > 0);
    board->hide();   // slid out, still alive
    MHandwritingBoard *again = MHandwritingBoard::getInstance(QRect(100, 0, 300, 300), &page.window);
    QCOMPARE(again, board);
    // The rectangle of the second call is ignored while a board exists, so the old geometry and
    // the drawing both stay.
    QCOMPARE(again->geometry(), QRect(0, 0, 500, 700));
    QVERIFY(qAlpha(again->canvas()->image().pixel(30, 30)) > 0);
}

void TestMHandwritingBoard::closingForgetsTheBoard()
{
    Page page;
    QPointer<MHandwritingBoard> board = MHandwritingBoard::getInstance(QRect(0, 0, 500, 700), &page.window);
    board->show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    QTest::mouseClick(board->canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    QTest::mouseClick(button(board, "CloseButton"), Qt::LeftButton);
    flushDeletes();
    QVERIFY(!board);
    QVERIFY(!MHandwritingBoard::currentInstance());
    MHandwritingBoard *fresh = MHandwritingBoard::getInstance(QRect(0, 0, 500, 700), &page.window);
    fresh->show();
    // The canvas may not have its image right after show, and a pixel can only be read from one
    // that exists.
    QTRY_VERIFY(!fresh->canvas()->image().isNull());
    QCOMPARE(qAlpha(fresh->canvas()->image().pixel(30, 30)), 0);
    QCOMPARE(fresh->penColor(), QColor("#5500ff"));
}

void TestMHandwritingBoard::zoomInStopsAtTheLimit()
{
    Page page;
    MHandwritingBoard *board = MHandwritingBoard::getInstance(QRect(0, 0, 500, 600), &page.window);
    board->show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    // From 2000 one click adds 100 px to each side; at 2100 the next click changes nothing.
    board->canvas()->resize(2000, 2000);
    QTest::mouseClick(button(board, "ZoomButton"), Qt::LeftButton);
    QCOMPARE(board->canvas()->size(), QSize(2100, 2100));
    QTest::mouseClick(button(board, "ZoomButton"), Qt::LeftButton);
    QCOMPARE(board->canvas()->size(), QSize(2100, 2100));
}

void TestMHandwritingBoard::zoomOutStopsAtTheArea()
{
    Page page;
    MHandwritingBoard *board = MHandwritingBoard::getInstance(QRect(0, 0, 500, 600), &page.window);
    board->show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    auto *area = board->findChild<QScrollArea *>("SketchpadArea");
    QVERIFY(area);
    // The first sizing gives the canvas the area's size.
    QCOMPARE(board->canvas()->size(), area->size());
    // Only 50 px above the area's size, so the click has to stop exactly at that size and not go
    // below it.
    board->canvas()->resize(area->size() + QSize(50, 50));
    QTest::mouseClick(button(board, "ZoomOutButton"), Qt::LeftButton);
    QCOMPARE(board->canvas()->size(), area->size());
    board->zoomCanvas(-100);
    QCOMPARE(board->canvas()->size(), area->size());
    // Zooming out at the lower bound must leave no debt behind: the next 100 px count in full.
    board->zoomCanvas(100);
    QCOMPARE(board->canvas()->size(), area->size() + QSize(100, 100));
}

void TestMHandwritingBoard::toolSelectionSwapsStyles_data()
{
    QTest::addColumn<QString>("next");
    QTest::addColumn<int>("tool");
    QTest::newRow("eraser") << "EraserButton" << int(MSketchpadWid::Eraser);
    QTest::newRow("hand") << "MoveButton" << int(MSketchpadWid::Hand);
}

void TestMHandwritingBoard::toolSelectionSwapsStyles()
{
    QFETCH(QString, next);
    QFETCH(int, tool);
    Page page;
    MHandwritingBoard *board = MHandwritingBoard::getInstance(QRect(0, 0, 500, 600), &page.window);
    const QString folder = ":/other/handwritingboard/";
    QPushButton *pen = button(board, "PenButton");
    // The selected button has a style without a hover rule and the others have one, so exactly
    // this difference must change sides when another tool is picked.
    QCOMPARE(pen->styleSheet(), MHandwritingBoard::buttonStyle(folder, true));
    QCOMPARE(board->canvas()->tool, int(MSketchpadWid::Pen));
    QPushButton *other = board->findChild<QPushButton *>(next);
    // click() works on a button that is not on screen, so this test needs no shown board.
    other->click();
    QCOMPARE(pen->styleSheet(), MHandwritingBoard::buttonStyle(folder, false));
    QVERIFY(pen->styleSheet().contains("hover"));
    QCOMPARE(other->styleSheet(), MHandwritingBoard::buttonStyle(folder, true));
    QVERIFY(!other->styleSheet().contains("hover"));
    QCOMPARE(board->canvas()->tool, tool);
}

void TestMHandwritingBoard::onlyTheHandlesDrag_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("drags");
    QTest::newRow("handle below the tools") << "MTmp1Wid" << true;
    QTest::newRow("handle below close") << "MTmp2Wid" << true;
    QTest::newRow("pencil button") << "PenButton" << false;
    QTest::newRow("canvas") << "canvas" << false;
}

void TestMHandwritingBoard::onlyTheHandlesDrag()
{
    QFETCH(QString, target);
    QFETCH(bool, drags);
    Page page;
    MHandwritingBoard *board = MHandwritingBoard::getInstance(QRect(50, 40, 500, 600), &page.window);
    board->show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    QWidget *widget = target == "canvas" ? static_cast<QWidget *>(board->canvas())
                                         : board->findChild<QWidget *>(target);
    QVERIFY(widget);
    // The layout must have given the target a real height, so that the press at its centre lands
    // on it.
    QVERIFY(widget->height() > 20);
    const QPoint press(widget->width() / 2, widget->height() / 2);
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, press);
    TouchInput::move(widget, press + QPoint(3, 2));
    QCOMPARE(board->pos(), QPoint(50, 40));   // under 5 px
    // The whole way from the press counts, including the first small move: 50 + 30 and 40 + 20 put
    // the board at (80, 60). By the release a handle has moved along with the board, and the
    // release must not shift it further.
    TouchInput::move(widget, press + QPoint(30, 20));
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, press + QPoint(30, 20));
    QCOMPARE(board->pos(), drags ? QPoint(80, 60) : QPoint(50, 40));
}

void TestMHandwritingBoard::scaleSetsButtonsAndInset_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("inset");
    QTest::newRow("400") << 400 << 32 << 0;
    QTest::newRow("600") << 600 << 40 << 1;
}

void TestMHandwritingBoard::scaleSetsButtonsAndInset()
{
    QFETCH(int, side);
    // This variable hides the helper function of the same name, which is why the widgets below are
    // looked up with findChild and findChildren.
    QFETCH(int, button);
    QFETCH(int, inset);
    // Built directly and without a parent, so the size given here alone decides the scale.
    MHandwritingBoard board(QSize(side, side));
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    for (QPushButton *b : board.findChildren<QPushButton *>())
        QCOMPARE(b->size(), QSize(button, button));
    QCOMPARE(board.findChild<QWidget *>("MTmp1Wid")->width(), button);
    QCOMPARE(board.backgroundInset(), inset);
    const QImage shot = board.grab().toImage();
    // The background starts with its own first pixel just inside the frame: at (0, 0) when the
    // inset is 0, at (1, 1) when it is 1.
    const QColor tile = QPixmap(":/other/handwritingboard/background.png").toImage().pixelColor(0, 0);
    const QColor corner = shot.pixelColor(0, 0);
    if (inset == 0) {
        QCOMPARE(corner, tile);
    } else {
        QVERIFY(corner.red() < 80);   // the dark frame
        QCOMPARE(shot.pixelColor(1, 1), tile);
    }
}

void TestMHandwritingBoard::colourChooser_data()
{
    QTest::addColumn<QColor>("chosen");
    QTest::addColumn<QColor>("result");
    // An invalid colour stands for a cancelled dialog, and the pen must then keep the colour it
    // had.
    QTest::newRow("cancelled keeps the colour") << QColor() << QColor("#5500ff");
    QTest::newRow("a colour") << QColor(Qt::darkGreen) << QColor(Qt::darkGreen);
}

void TestMHandwritingBoard::colourChooser()
{
    QFETCH(QColor, chosen);
    QFETCH(QColor, result);
    Page page;
    MHandwritingBoard *board = MHandwritingBoard::getInstance(QRect(0, 0, 500, 600), &page.window);
    QWidget *parentSeen = nullptr;
    QColor initialSeen;
    // Replaces the dialog, which would otherwise block the test, and records what the board passes
    // to it.
    MHandwritingBoard::setColorChooser([&](const QColor &initial, QWidget *parent) {
        initialSeen = initial;
        parentSeen = parent;
        return chosen;
    });
    button(board, "ColorButton")->click();
    QCOMPARE(parentSeen, static_cast<QWidget *>(board));
    // The chooser is offered white, not the pen's current colour.
    QCOMPARE(initialSeen, QColor(Qt::white));
    QCOMPARE(board->penColor(), result);
    QCOMPARE(board->canvas()->penColor(), result);
    const QImage swatch = button(board, "ColorButton")->icon().pixmap(16, 16).toImage();
    QCOMPARE(swatch.pixelColor(8, 8), result);
}

void TestMHandwritingBoard::handDragScrollsTheCanvas()
{
    Page page;
    MHandwritingBoard *board = MHandwritingBoard::getInstance(QRect(0, 0, 500, 600), &page.window);
    board->show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    // Larger than the area in both directions, so the scroll bars have room for the values set
    // below.
    board->canvas()->resize(1500, 1500);
    auto *area = board->findChild<QScrollArea *>("SketchpadArea");
    area->horizontalScrollBar()->setValue(300);
    area->verticalScrollBar()->setValue(300);
    // The canvas follows the hand, so the bars move the opposite way: 300 - 40 = 260 across and
    // 300 + 20 = 320 down.
    board->mouseCanvas_slots(40, -20);
    QCOMPARE(area->horizontalScrollBar()->value(), 260);
    QCOMPARE(area->verticalScrollBar()->value(), 320);
}

void TestMHandwritingBoard::toolTipsFollowTheLanguage()
{
    Page page;
    MHandwritingBoard *board = MHandwritingBoard::getInstance(QRect(0, 0, 500, 600), &page.window);
    // Without a translator the tips are the English source texts.
    QCOMPARE(button(board, "PenButton")->toolTip(), QString("Pencil tool"));
    QTranslator chinese;
    QVERIFY(chinese.load(":/tr/doruv3/zh.qm"));
    // Installing or removing a translator announces a language change; processing events lets it
    // reach the buttons before their tips are read.
    QCoreApplication::installTranslator(&chinese);
    QCoreApplication::processEvents();
    QCOMPARE(button(board, "PenButton")->toolTip(), QString::fromUtf8("铅笔"));
    QCOMPARE(button(board, "CloseButton")->toolTip(), QString::fromUtf8("关闭"));
    QCoreApplication::removeTranslator(&chinese);
    QCoreApplication::processEvents();
    QCOMPARE(button(board, "ClearButton")->toolTip(), QString("Cleanup Canvas"));
}

QTEST_MAIN(TestMHandwritingBoard)
#include "tst_mhandwritingboard.moc"
