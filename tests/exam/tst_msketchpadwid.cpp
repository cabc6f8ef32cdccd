/*
 * Feeds a sketchpad widget synthetic mouse and touch input and judges it by the pixels of its
 * picture, mostly by their alpha. A case builds its own Pad, so no ink carries over, waits until
 * the window is exposed and only then sends input. Events are sent straight to the widget, and the
 * picture is read back afterwards. Dragging the canvas is also judged by the offsets it signals,
 * and there the picture has to stay as it was.
 */
#include "msketchpadwid.h"
#include "touchinput.h"

#include <QSignalSpy>
#include <QTouchDevice>
#include <QtTest>

// The sketchpad judged on its own picture: what a pupil's strokes leave there.
class TestMSketchpadWid : public QObject
{
    Q_OBJECT
private slots:
    void clickLeavesOneDot();
    void dragLeavesContinuousRoundStroke();
    void newPressDoesNotJoinTheLastStroke();
    void eraserAtTheCornerIsClipped();
    void resizeKeepsOrCutsTheDrawing();
    // Qt Test pairs this with the next slot by the _data suffix and runs that slot once per row.
    void handDragsReportOffsets_data();
    void handDragsReportOffsets();
    void clearEmptiesThePicture();
    void touchDrawsLikeTheMouse();
};

namespace {

// The constructor only shows the widget. Waiting for exposure is left to the test functions,
// because QVERIFY has to return from the test itself to stop it.
struct Pad
{
    MSketchpadWid widget;
    Pad()
    {
        widget.setPenColor(Qt::red);
        widget.resize(200, 150);
        widget.show();
    }
    // The point has to lie inside the current picture, so after a resize wait for the new size
    // first.
    int alpha(int x, int y) const { return qAlpha(widget.image().pixel(x, y)); }
    QRect inked() const
    {
        // A null rectangle united with another gives the other, so a blank picture yields QRect(),
        // which tests compare with. Even the faintest antialiased pixel widens the box.
        QRect box;
        const QImage &image = widget.image();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0)
                    box |= QRect(x, y, 1, 1);
        return box;
    }
};

void moveWith(QWidget *widget, const QPoint &pos, Qt::KeyboardModifiers modifiers)
{
    // A move is caused by no button, so the held left one appears only in the buttons state.
    QMouseEvent event(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(widget, &event);
}

void stroke(QWidget *widget, const QPoint &from, const QPoint &to)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    TouchInput::drag(widget, from, to, 10, [] {});
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
}

}

void TestMSketchpadWid::clickLeavesOneDot()
{
    Pad pad;
    QVERIFY(QTest::qWaitForWindowExposed(&pad.widget));
    QCOMPARE(pad.widget.image().size(), QSize(200, 150));
    QCOMPARE(pad.inked(), QRect());
    QTest::mouseClick(&pad.widget, Qt::LeftButton, Qt::NoModifier, QPoint(50, 60));
    const QRect dot = pad.inked();
    QVERIFY(dot.contains(QPoint(50, 60)));
    QVERIFY2(dot.width() >= 2 && dot.width() <= 4 && dot.height() >= 2 && dot.height() <= 4,
             qPrintable(QString("dot %1 x %2").arg(dot.width()).arg(dot.height())));
    // A pixel's red, green and blue are read apart from its alpha, so a black dot would fail here.
    QCOMPARE(QColor(pad.widget.image().pixel(50, 60)).red() > 0, true);
}

void TestMSketchpadWid::dragLeavesContinuousRoundStroke()
{
    Pad pad;
    QVERIFY(QTest::qWaitForWindowExposed(&pad.widget));
    stroke(&pad.widget, QPoint(20, 40), QPoint(120, 40));
    // Both ends count, and alpha above 200 of 255 also rules out faint joints between the
    // segments.
    for (int x = 20; x <= 120; ++x)
        QVERIFY2(pad.alpha(x, 40) > 200, qPrintable(QString("gap at %1").arg(x)));
    // Round caps reach a little past both ends; the stroke is three pixels thick.
    QVERIFY(pad.alpha(19, 40) > 0);
    QVERIFY(pad.alpha(121, 40) > 0);
    // Three pixels thick around row 40 means about 1.5 to each side, so rows 37 and 43 stay blank.
    QCOMPARE(pad.alpha(70, 43), 0);
    QCOMPARE(pad.alpha(70, 37), 0);
    // Antialiased: the edge rows are partly covered.
    QVERIFY(pad.alpha(70, 39) > 0 || pad.alpha(70, 41) > 0);
}

void TestMSketchpadWid::newPressDoesNotJoinTheLastStroke()
{
    Pad pad;
    QVERIFY(QTest::qWaitForWindowExposed(&pad.widget));
    stroke(&pad.widget, QPoint(20, 20), QPoint(60, 20));
    QTest::mouseClick(&pad.widget, Qt::LeftButton, Qt::NoModifier, QPoint(140, 120));
    // (100, 70) is halfway between the stroke's end (60, 20) and the click (140, 120), where a
    // joining line would pass.
    QCOMPARE(pad.alpha(100, 70), 0);
    // Even when the release of a stroke never arrived (a touch that was lost).
    QTest::mousePress(&pad.widget, Qt::LeftButton, Qt::NoModifier, QPoint(20, 100));
    TouchInput::drag(&pad.widget, QPoint(20, 100), QPoint(40, 100), 4, [] {});
    QTest::mousePress(&pad.widget, Qt::LeftButton, Qt::NoModifier, QPoint(180, 20));
    // Again the midpoint, here of (40, 100) and (180, 20).
    QCOMPARE(pad.alpha(110, 60), 0);
    QVERIFY(pad.alpha(180, 20) > 0);
}

void TestMSketchpadWid::eraserAtTheCornerIsClipped()
{
    Pad pad;
    QVERIFY(QTest::qWaitForWindowExposed(&pad.widget));
    // These strokes are drawn before the tool changes. They run on to x = 80, leaving ink on both
    // sides of the erased square's right edge.
    for (int y : {5, 12, 30})
        stroke(&pad.widget, QPoint(1, y), QPoint(80, y));
    pad.widget.tool = MSketchpadWid::Eraser;
    // QTest takes (0, 0) for "the middle": send the corner press itself.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), pad.widget.mapToGlobal(QPoint(0, 0)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&pad.widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 0), pad.widget.mapToGlobal(QPoint(0, 0)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&pad.widget, &release);
    QCOMPARE(pad.widget.image().size(), QSize(200, 150));
    // Columns 0 to 19 are blank and 25 is still inked, so the square's right edge falls between
    // them.
    for (int y : {5, 12}) {
        for (int x = 0; x < 20; ++x)
            QCOMPARE(pad.alpha(x, y), 0);
        QVERIFY(pad.alpha(25, y) > 0);
    }
    QVERIFY(pad.alpha(10, 30) > 0);   // below the square
}

void TestMSketchpadWid::resizeKeepsOrCutsTheDrawing()
{
    Pad pad;
    QVERIFY(QTest::qWaitForWindowExposed(&pad.widget));
    // This dot lies inside 200 x 150 and 300 x 220 but outside 100 x 80.
    QTest::mouseClick(&pad.widget, Qt::LeftButton, Qt::NoModifier, QPoint(150, 100));
    pad.widget.resize(300, 220);
    QTRY_COMPARE(pad.widget.image().size(), QSize(300, 220));
    QVERIFY(pad.alpha(150, 100) > 0);
    QCOMPARE(pad.alpha(250, 200), 0);
    pad.widget.resize(100, 80);
    // The cut has to have happened before the pad grows again, or the dot might survive.
    QTRY_COMPARE(pad.widget.image().size(), QSize(100, 80));
    pad.widget.resize(200, 150);
    QTRY_COMPARE(pad.widget.image().size(), QSize(200, 150));
    QCOMPARE(pad.alpha(150, 100), 0);
}

void TestMSketchpadWid::handDragsReportOffsets_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<bool>("control");
    QTest::newRow("hand") << int(MSketchpadWid::Hand) << false;
    QTest::newRow("pencil with Ctrl") << int(MSketchpadWid::Pen) << true;
    QTest::newRow("eraser with Ctrl") << int(MSketchpadWid::Eraser) << true;
}

void TestMSketchpadWid::handDragsReportOffsets()
{
    QFETCH(int, tool);
    QFETCH(bool, control);
    Pad pad;
    QVERIFY(QTest::qWaitForWindowExposed(&pad.widget));
    // Something to lose if the drag erased or drew.
    stroke(&pad.widget, QPoint(10, 50), QPoint(190, 50));
    // Later painting in the widget can't alter this copy, as QImage detaches on write.
    const QImage before = pad.widget.image();
    pad.widget.tool = tool;
    const Qt::KeyboardModifiers modifiers = control ? Qt::ControlModifier : Qt::NoModifier;
    QSignalSpy moved(&pad.widget, &MSketchpadWid::moveCanvas_signals);
    QTest::mousePress(&pad.widget, Qt::LeftButton, modifiers, QPoint(50, 50));
    moveWith(&pad.widget, QPoint(53, 54), modifiers);
    // A move of (3, 4) from the press is too small to be reported.
    QCOMPARE(moved.count(), 0);
    moveWith(&pad.widget, QPoint(60, 50), modifiers);
    moveWith(&pad.widget, QPoint(40, 70), modifiers);
    // Offsets count from the press at (50, 50), not from the previous move: (40, 70) gives (-10,
    // 20), where a step from (60, 50) would give (-20, 20).
    QCOMPARE(moved.count(), 2);
    // The outer parentheses keep the macro from splitting the list at its comma.
    QCOMPARE(moved.at(0), (QList<QVariant>{10, 0}));
    QCOMPARE(moved.at(1), (QList<QVariant>{-10, 20}));
    QTest::mouseRelease(&pad.widget, Qt::LeftButton, modifiers, QPoint(40, 70));
    QCOMPARE(pad.widget.image(), before);
}

void TestMSketchpadWid::clearEmptiesThePicture()
{
    Pad pad;
    QVERIFY(QTest::qWaitForWindowExposed(&pad.widget));
    stroke(&pad.widget, QPoint(10, 10), QPoint(100, 100));
    pad.widget.clearCanvas();
    QCOMPARE(pad.inked(), QRect());
    QCOMPARE(pad.widget.image().size(), QSize(200, 150));
}

// A finger reaches the pad as mouse events that Qt makes from the touch.
void TestMSketchpadWid::touchDrawsLikeTheMouse()
{
    Pad pad;
    QVERIFY(QTest::qWaitForWindowExposed(&pad.widget));
    QTouchDevice *device = QTest::createTouchDevice();
    // Each touchEvent() temporary sends its points when it is destroyed at the end of the
    // statement, so press, moves and release arrive as separate events.
    QTest::touchEvent(&pad.widget, device).press(0, QPoint(30, 80), &pad.widget);
    for (int x = 40; x <= 150; x += 10)
        QTest::touchEvent(&pad.widget, device).move(0, QPoint(x, 80), &pad.widget);
    QTest::touchEvent(&pad.widget, device).release(0, QPoint(150, 80), &pad.widget);
    QCoreApplication::processEvents();
    for (int x = 30; x <= 150; ++x)
        QVERIFY2(pad.alpha(x, 80) > 200, qPrintable(QString("gap at %1").arg(x)));
    QCOMPARE(pad.alpha(90, 85), 0);
}

// Provides a main() with the QApplication that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestMSketchpadWid)
#include "tst_msketchpadwid.moc"
