// Touch tiles: tap, drag-cancel, release outside, the press animation and its delayed click,
// swallowed presses, and painting with unset or tiny rectangles.

#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "touchinput.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QtTest>

// Lets a QVariant hold the enum, which the value calls on the recorded signal arguments depend on.
Q_DECLARE_METATYPE(MScroll::MouseState)

class TestMScrollItem : public QObject
{
    Q_OBJECT
private slots:
    // QSignalSpy looks up argument types by name at run time, so the enum must be registered
    // before the first spy on mouseStateChanged is made.
    void initTestCase() { qRegisterMetaType<MScroll::MouseState>(); }
    void sequence_data();
    void sequence();
    void dragDetectOffNeverCancels();
    void animatedClickArrivesAfterTheAnimation();
    void animatedDragNeverClicks();
    void swallowedPressNeverClicks();
    void pressAnimationShrinksAndReturns();
    void eventsTravelToTheParent();
    void paintsWithoutRectanglesOrRoom();
    void animItemScale();
};

void TestMScrollItem::sequence_data()
{
    QTest::addColumn<int>("moveBy");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("lastState");
    QTest::addColumn<int>("clicks");
    const int d = QApplication::startDragDistance();
    QTest::newRow("tap") << 0 << QPoint(20, 20) << int(MScroll::Released) << 1;
    QTest::newRow("move below the distance") << d - 1 << QPoint(20, 20) << int(MScroll::Released) << 1;
    QTest::newRow("move of exactly the distance cancels") << d << QPoint(20, 20) << int(MScroll::Cancelled) << 0;
    // The state still ends as Released here, unlike a drag, but x = 200 is beyond the 80 px tile,
    // so no click follows.
    QTest::newRow("release outside") << 0 << QPoint(200, 20) << int(MScroll::Released) << 0;
}

// Plays one gesture and checks the signals around it: always two state changes, Pressed first, and
// one release signal even when the gesture was cancelled. Only the last state and the click count
// differ between the rows.
void TestMScrollItem::sequence()
{
    QFETCH(int, moveBy);
    QFETCH(QPoint, releaseAt);
    QFETCH(int, lastState);
    QFETCH(int, clicks);
    MScrollItem tile;
    tile.resize(80, 80);
    QSignalSpy clicked(&tile, &MScrollAbstractItem::clicked);
    QSignalSpy states(&tile, &MScrollAbstractItem::mouseStateChanged);
    QSignalSpy released(&tile, &MScrollAbstractItem::releaseed);
    QTest::mousePress(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // Splits the distance over both axes, so the sum of the two is what counts. With a distance of
    // 10 the pointer moves 5 right and 5 down, which must cancel although neither axis reaches 10
    // and the straight line is only about 7.
    if (moveBy)
        TouchInput::move(&tile, QPoint(20 + moveBy / 2, 20 + moveBy - moveBy / 2));
    QTest::mouseRelease(&tile, Qt::LeftButton, Qt::NoModifier, releaseAt);
    QCOMPARE(clicked.count(), clicks);
    QCOMPARE(released.count(), 1);
    QCOMPARE(states.count(), 2);
    QCOMPARE(states.first().first().value<MScroll::MouseState>(), MScroll::Pressed);
    QCOMPARE(int(states.last().first().value<MScroll::MouseState>()), lastState);
    QCOMPARE(tile.pressState(), 0);
}

// The move covers 50 px on each axis, far over the drag distance, and ends inside the tile. With
// detection off only the release position decides, so it clicks.
void TestMScrollItem::dragDetectOffNeverCancels()
{
    MScrollItem tile;
    tile.resize(80, 80);
    tile.setDragDetect(false);
    QSignalSpy clicked(&tile, &MScrollAbstractItem::clicked);
    QTest::mousePress(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    TouchInput::move(&tile, QPoint(60, 60));
    QTest::mouseRelease(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
    QCOMPARE(clicked.count(), 1);
}

void TestMScrollItem::animatedClickArrivesAfterTheAnimation()
{
    QWidget parent;
    MScrollItem tile(&parent);
    tile.setGeometry(10, 10, 80, 80);
    tile.setAnimationEnabled(true);
    QSignalSpy clicked(&tile, &MScrollAbstractItem::clicked);
    QTest::mousePress(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // Ends the press animation first, because a press or release that meets a running animation is
    // handled differently.
    TouchInput::finishAnimations(&tile);
    QTest::mouseRelease(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QCOMPARE(clicked.count(), 0);   // not during the release event
    // The click hangs on the end of the release animation, so it appears only once this call has
    // run it to its end.
    QCOMPARE(TouchInput::finishAnimations(&tile), 1);
    QCOMPARE(clicked.count(), 1);
    // The click is delivered once: a later release animation does not repeat it.
    QTest::mousePress(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // Moving 40 px down cancels this press, so the release animation that follows has no click of
    // its own and would expose a leftover from the first tap.
    TouchInput::move(&tile, QPoint(20, 60));
    QTest::mouseRelease(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(20, 60));
    TouchInput::finishAnimations(&tile);
    QCOMPARE(clicked.count(), 1);
}

void TestMScrollItem::animatedDragNeverClicks()
{
    QWidget parent;
    MScrollItem tile(&parent);
    tile.setGeometry(10, 10, 80, 80);
    tile.setAnimationEnabled(true);
    QSignalSpy clicked(&tile, &MScrollAbstractItem::clicked);
    QTest::mousePress(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // A move of 20 px cancels the press while the press animation is still running.
    TouchInput::move(&tile, QPoint(20, 40));
    // The release lies inside the tile, as it does when the tile moved with a scrolled content.
    QTest::mouseRelease(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(20, 40));
    TouchInput::finishAnimations(&tile);
    QCOMPARE(clicked.count(), 0);
    // The tile must come back to its exact place and size even though the gesture was cancelled
    // half way.
    QCOMPARE(tile.geometry(), QRect(10, 10, 80, 80));
}

void TestMScrollItem::swallowedPressNeverClicks()
{
    QWidget parent;
    MScrollItem tile(&parent);
    tile.setGeometry(10, 10, 80, 80);
    tile.setAnimationEnabled(true);
    QSignalSpy clicked(&tile, &MScrollAbstractItem::clicked);
    QSignalSpy states(&tile, &MScrollAbstractItem::mouseStateChanged);
    QSignalSpy pressed(&tile, &MScrollAbstractItem::pressed);
    // The press animation still runs: the next press is swallowed.
    QTest::mousePress(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    TouchInput::move(&tile, QPoint(20, 60));    // cancels the first press
    QTest::mouseRelease(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(20, 60));
    QTest::mousePress(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // The swallowed press still sends its pressed signal, but the tile does not count as held, so
    // the press state stays 0.
    QCOMPARE(pressed.count(), 2);
    QCOMPARE(tile.pressState(), 0);
    QTest::mouseRelease(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // The release after a swallowed press reports Cancelled, which lets listeners close the pair
    // without taking it for a tap.
    QCOMPARE(states.last().first().value<MScroll::MouseState>(), MScroll::Cancelled);
    TouchInput::finishAnimations(&tile);
    QCOMPARE(clicked.count(), 0);
}

// An offset of -2 pulls in every side by 2 px: the corner goes from 100 to 102 and the size from
// 60 to 60 - 4 = 56. The release must restore the starting rectangle exactly, or repeated taps
// would make the tile creep.
void TestMScrollItem::pressAnimationShrinksAndReturns()
{
    QWidget parent;
    MScrollAnimItem tile(&parent);
    tile.setGeometry(100, 100, 60, 60);
    tile.setAnimationEnabled(true);
    tile.setAnimationOffset(-2);
    QTest::mousePress(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    TouchInput::finishAnimations(&tile);
    QCOMPARE(tile.geometry(), QRect(102, 102, 56, 56));
    QTest::mouseRelease(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    TouchInput::finishAnimations(&tile);
    QCOMPARE(tile.geometry(), QRect(100, 100, 60, 60));
}

void TestMScrollItem::eventsTravelToTheParent()
{
    // The parent records what reaches it; a tile that does not pass events keeps them.
    struct Recorder : QWidget {
        int presses = 0;
        // Takes the place of the default handler, so each press that the tile lets through is
        // counted once and goes no further.
        void mousePressEvent(QMouseEvent *) override { ++presses; }
    } parent;
    MScrollItem passing(&parent);
    passing.setGeometry(0, 0, 50, 50);
    MScrollItem keeping(&parent);
    keeping.setGeometry(60, 0, 50, 50);
    keeping.setPassEvents(false);
    QTest::mousePress(&passing, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mousePress(&keeping, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Two presses were sent and one arrives: the count would be 2 if the second tile let its press
    // through, and 0 if the first kept it.
    QCOMPARE(parent.presses, 1);
}

void TestMScrollItem::paintsWithoutRectanglesOrRoom()
{
    MScrollItem tile(":/public/ic_pulltorefresh_arrow.png", nullptr);
    tile.resize(80, 80);
    QImage image(tile.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    // Draws without the window background, so the white fill survives wherever the tile paints
    // nothing.
    tile.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(image.pixelColor(40, 40), QColor(Qt::white));   // no rectangle set: nothing shows
    // A rectangle 4 px high cannot hold a line of text, and the picture below has a rectangle but
    // no file. Painting must get through both.
    tile.setText("A title far too long for the tile", QRect(0, 70, 80, 4));   // lower than a line
    tile.setPixmap(":/missing.png", QRect(0, 0, 80, 60));
    tile.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    tile.resize(0, 0);
    tile.setText("x", QRect(0, 0, 0, 0));
    // The tile is now 0 x 0, but a null image cannot be painted on, so the target keeps one pixel.
    QImage tiny(1, 1, QImage::Format_ARGB32);
    tile.render(&tiny);
}

// Tells the scales apart by two pixels. A centred picture at half size covers about 25 to 75 of
// the 100 px tile, so (50, 50) is red and (10, 10) stays white. At full size the 20 px picture is
// stretched out to (10, 10) as well.
void TestMScrollItem::animItemScale()
{
    QPixmap red(20, 20);
    red.fill(Qt::red);
    MScrollAnimItem tile;
    tile.resize(100, 100);
    tile.setPixmap(red);
    tile.setScale(0.5);
    QImage image(tile.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    tile.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(image.pixelColor(50, 50), QColor(Qt::red));
    QCOMPARE(image.pixelColor(10, 10), QColor(Qt::white));
    tile.setScale(1.0);
    // The image is not cleared in between. That is fine here because (10, 10) was still white, so
    // red can only come from this paint.
    tile.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(image.pixelColor(10, 10), QColor(Qt::red));
}

QTEST_MAIN(TestMScrollItem)
#include "tst_mscrollitem.moc"
