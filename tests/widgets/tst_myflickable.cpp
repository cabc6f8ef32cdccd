// The kinetic engine on its own: threshold, rubber band, speed sampling and coasting, driven
// by a fake clock and a manual ticker.

#include "myflickable.h"
#include "myflickableticker.h"

#include <QMouseEvent>
#include <QtTest>

namespace {
// A content of 1000 pixels in a 200 pixel view: scroll range 0..800, offset bounded like the lists.
class Board : public MyFlickable
{
public:
    // The clock lambda reads the member through this, so a test moves time on by adding to now.
    Board()
    {
        setScrollRange(0, 800);
        setFlickClock([this] { return now; });
        flickTicker()->setManual(true);
    }
    QPoint flickOffset() const override { return offset; }
    // Requests past an end are stored as that end and x is dropped, so a pull beyond the content
    // is visible in overscroll and not in offset.
    void setFlickOffset(const QPoint &p) override { offset = QPoint(0, qBound(0, p.y(), 800)); }
    void setOverscroll(int distance, int) override { overscroll.append(distance); }

    // All events use x 50, which keeps the gestures purely vertical.
    void press(int y)
    {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(50, y), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        flickPress(&e);
    }
    void move(int y)
    {
        // As in a real Qt move event, no button caused it, while the left one is listed as held.
        QMouseEvent e(QEvent::MouseMove, QPointF(50, y), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        flickMove(&e);
    }
    void release(int y)
    {
        QMouseEvent e(QEvent::MouseButtonRelease, QPointF(50, y), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        flickRelease(&e);
    }
    // Steps the manual ticker until it stops; returns the offsets after each step.
    QList<int> coast(int limit = 500)
    {
        QList<int> steps;
        // The limit ends the loop even if the ticker never stops; the callers then fail on their
        // state checks.
        while (flickTicker()->isActive() && limit-- > 0) {
            flickTicker()->tick();
            steps.append(offset.y());
        }
        return steps;
    }

    qint64 now = 1000;
    QPoint offset;
    QList<int> overscroll;
};
}

class TestMyFlickable : public QObject
{
    Q_OBJECT
private slots:
    void dragThreshold_data();
    void dragThreshold();
    void rubberBandAskedPastEitherEnd_data();
    void rubberBandAskedPastEitherEnd();
    void flickCoastsAndSlowsDown();
    void coastingStopsAtTheEnd();
    void pressWhileCoastingStops();
    void quickFlickWithoutSampleDoesNotCoast();
    void decaySpeed_data();
    void decaySpeed();
};

void TestMyFlickable::dragThreshold_data()
{
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("state");
    // The threshold is exclusive: 10 px is still a press, 11 px is a drag.
    QTest::newRow("10 px stays pressed") << 10 << int(MyFlickable::Pressed);
    QTest::newRow("11 px scrolls") << 11 << int(MyFlickable::ManualScroll);
    QTest::newRow("-11 px scrolls") << -11 << int(MyFlickable::ManualScroll);
}

void TestMyFlickable::dragThreshold()
{
    QFETCH(int, distance);
    QFETCH(int, state);
    Board board;
    board.offset = QPoint(0, 400);
    // Assigning the field does not pass through the engine, so the start position is handed to it
    // as well.
    board.setOffset(board.offset);
    board.press(300);
    board.move(300 + distance);
    QCOMPARE(board.flickState(), state);
    QCOMPARE(board.offset.y(), 400);   // entering the drag does not jump by the threshold
    // In the scrolling rows the finger goes 50 px beyond the move that began the drag, so 400
    // becomes 350. In the 10 px row this is the move that begins the drag, so the offset is still
    // 400.
    board.move(300 + distance + 50);
    QCOMPARE(board.offset.y(), state == MyFlickable::ManualScroll ? 350 : 400);
}

void TestMyFlickable::rubberBandAskedPastEitherEnd_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("fingerMove");
    QTest::addColumn<int>("expected");
    // The band stretches by a third of the finger's way: 30 px asks for 10, positive at the top
    // and negative at the bottom.
    QTest::newRow("30 past the top") << 0 << 30 << 10;
    QTest::newRow("30 past the bottom") << 800 << -30 << -10;
}

void TestMyFlickable::rubberBandAskedPastEitherEnd()
{
    QFETCH(int, start);
    QFETCH(int, fingerMove);
    QFETCH(int, expected);
    Board board;
    board.offset = QPoint(0, start);
    board.setOffset(board.offset);
    board.press(300);
    // These 20 px are used up by entering the drag, so just the following 30 px count as pull.
    board.move(300 + (fingerMove > 0 ? 20 : -20));   // enters the drag
    board.move(300 + (fingerMove > 0 ? 20 : -20) + fingerMove);
    QVERIFY(!board.overscroll.isEmpty());
    QCOMPARE(board.overscroll.last(), expected);
}

void TestMyFlickable::flickCoastsAndSlowsDown()
{
    Board board;
    board.offset = QPoint(0, 100);
    board.setOffset(board.offset);
    board.press(400);
    board.move(380);          // drag starts, time stamp 1000
    // 150 ms is long enough for a speed sample to be taken on the next move;
    // quickFlickWithoutSampleDoesNotCoast() uses 50 ms, which is not.
    board.now += 150;
    board.move(100);          // sample: speed -280 over the last 150 ms
    QCOMPARE(board.flickState(), int(MyFlickable::ManualScroll));
    const int atRelease = board.offset.y();
    // 100 plus the 280 px moved after the drag began; the first 20 px are not scrolled.
    QCOMPARE(atRelease, 380);
    board.release(100);
    QCOMPARE(board.flickState(), int(MyFlickable::AutoScroll));
    // Speed has the finger's sign, so a negative value makes the offset grow.
    QCOMPARE(board.flickSpeed(), QPoint(0, -70));   // -280 / 4

    const QList<int> steps = board.coast();
    QVERIFY(!steps.isEmpty());
    // First step at most 63 pixels (clamped to 64, then slowed by 1), then one pixel less each.
    QCOMPARE(steps.first() - atRelease, 63);
    QCOMPARE(steps.at(1) - steps.first(), 62);
    QCOMPARE(board.flickState(), int(MyFlickable::Steady));
    QVERIFY(!board.flickTicker()->isActive());
    // Unbounded, 380 + 2016 would be 2396, so the end at 800 decides the result here.
    QCOMPARE(board.offset.y(), qMin(800, atRelease + 63 * 64 / 2));
}

void TestMyFlickable::coastingStopsAtTheEnd()
{
    Board board;
    board.offset = QPoint(0, 650);
    board.setOffset(board.offset);
    board.press(400);
    board.move(380);
    board.now += 150;
    board.move(300);            // 730, speed -80 -> -20 per step after release
    board.release(300);
    QCOMPARE(board.flickState(), int(MyFlickable::AutoScroll));
    const QList<int> steps = board.coast();
    // 19 + 18 + 17 + 16 reach 800 exactly; the next step passes the end and coasting stops
    // there, long before the speed has decayed, without bouncing.
    QCOMPARE(steps, QList<int>({749, 767, 784, 800, 800}));
    QCOMPARE(board.offset.y(), 800);
    QCOMPARE(board.flickState(), int(MyFlickable::Steady));
    // Running into the end while coasting must not ask for a stretch; that is reserved for a
    // finger pulling.
    QVERIFY(board.overscroll.isEmpty());
}

void TestMyFlickable::pressWhileCoastingStops()
{
    Board board;
    board.press(400);
    board.move(380);
    board.now += 150;
    board.move(200);
    board.release(200);
    // One tick gets the content moving, so the next press catches it in flight.
    board.flickTicker()->tick();
    QCOMPARE(board.flickState(), int(MyFlickable::AutoScroll));
    // A press during coasting enters Stop, not Pressed, and its release leads straight to Steady
    // without coasting again.
    board.press(250);
    QCOMPARE(board.flickState(), int(MyFlickable::Stop));
    QVERIFY(!board.flickTicker()->isActive());
    const int caught = board.offset.y();
    board.release(250);
    QCOMPARE(board.flickState(), int(MyFlickable::Steady));
    QCOMPARE(board.offset.y(), caught);
}

void TestMyFlickable::quickFlickWithoutSampleDoesNotCoast()
{
    Board board;
    board.press(400);
    board.move(380);
    board.now += 50;
    // 180 px is a long way, but with no sample there is no speed, so the release goes straight to
    // Steady.
    board.move(200);
    board.release(200);
    QCOMPARE(board.flickState(), int(MyFlickable::Steady));
    QVERIFY(!board.flickTicker()->isActive());
}

void TestMyFlickable::decaySpeed_data()
{
    QTest::addColumn<QPoint>("speed");
    QTest::addColumn<int>("max");
    QTest::addColumn<QPoint>("expected");
    // The limit applies before the slowdown: 100 becomes 64, then 63. Each axis keeps its own
    // sign.
    QTest::newRow("clamped then slowed") << QPoint(100, -100) << 64 << QPoint(63, -63);
    QTest::newRow("slowed") << QPoint(5, -5) << 40 << QPoint(4, -4);
    // 1 slows to 0, and an axis already at 0 must not swing to the other side.
    QTest::newRow("zero stays") << QPoint(0, 1) << 40 << QPoint(0, 0);
}

void TestMyFlickable::decaySpeed()
{
    QFETCH(QPoint, speed);
    QFETCH(int, max);
    QFETCH(QPoint, expected);
    // The leading :: is needed because the test slot of the same name hides the free function.
    QCOMPARE(::decaySpeed(speed, 1, max), expected);
}

QTEST_MAIN(TestMyFlickable)
#include "tst_myflickable.moc"
