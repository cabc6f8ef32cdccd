// The vertical touch scroll container: a drag on a tile scrolls and cancels the tap, a tap
// clicks, coasting driven by the manual ticker, the rubber band and scrollEnd(), and empty
// or zero-sized content.

#include "mscrollitem.h"
#include "myflickableticker.h"
#include "mvscrollwidget.h"
#include "touchinput.h"

#include <QScrollArea>
#include <QSignalSpy>
#include <QTimeLine>
#include <QtTest>

namespace {
// A 300x400 view over rows of 100 px. The default content of 1200 px gives a scroll range of 0 to
// 800. Coasting advances only when a test ticks the manual ticker, so results do not depend on
// real time.
struct Fixture {
    Fixture(int contentHeight = 1200)
    {
        view.resize(300, 400);
        content = new QWidget;
        content->resize(300, contentHeight);
        for (int i = 0; i < contentHeight / 100; ++i) {
            auto *tile = new MScrollItem(content);
            // Tile i covers y from i * 100 + 10 for 80 px, leaving 20 px gaps. Tests pick press
            // points from this: y 250 at scroll 0 is the middle of tile 2.
            tile->setGeometry(10, i * 100 + 10, 280, 80);
            tiles.append(tile);
        }
        view.setWidget(content);
        view.ticker()->setManual(true);
        view.show();
    }
    // Sends a move to whatever tile lies under the global point's original tile.
    void moveTo(MScrollItem *tile, const QPoint &global) { TouchInput::move(tile, tile->mapFromGlobal(global)); }
    // The global point is mapped at the moment of release because the tile moves with the content.
    // A local position saved at the press would no longer match the finger.
    void releaseAt(MScrollItem *tile, const QPoint &global)
    {
        QTest::mouseRelease(tile, Qt::LeftButton, Qt::NoModifier, tile->mapFromGlobal(global));
    }
    // A vertical drag in 20 px steps from `from` (view coordinates), ticking between moves.
    void dragOn(MScrollItem *tile, const QPoint &from, int distance, bool release = true)
    {
        const QPoint start = view.mapToGlobal(from);
        QTest::mousePress(tile, Qt::LeftButton, Qt::NoModifier, tile->mapFromGlobal(start));
        // Whole steps only: a distance of 130 would make 6 steps and end 120 px from the start.
        const int steps = qAbs(distance) / 20;
        QPoint at = start;
        for (int i = 1; i <= steps; ++i) {
            at = start + QPoint(0, distance > 0 ? 20 * i : -20 * i);
            moveTo(tile, at);
            // One tick per 20 px move gives a speed of 20 px per tick at release, the figure the
            // coasting test counts down from.
            view.ticker()->tick();
        }
        if (release)
            releaseAt(tile, at);
    }
    MVScrollWidget view;
    QWidget *content;
    QList<MScrollItem *> tiles;
};
}

class TestMVScrollWidget : public QObject
{
    Q_OBJECT
private slots:
    void tapClicksTheTile();
    void dragScrollsAndCancelsTheTap();
    void coastingSlowsDownAndStops();
    void pullPastTheBottomEmitsScrollEndOnceAndSpringsBack();
    void pullPastTheTopEmitsNothing();
    void horizontalMoveDoesNotScroll();
    void emptyOrZeroSizedContent_data();
    void emptyOrZeroSizedContent();
};

void TestMVScrollWidget::tapClicksTheTile()
{
    Fixture f;
    QSignalSpy clicked(f.tiles.at(1), &MScrollAbstractItem::clicked);
    QTest::mouseClick(f.tiles.at(1), Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(f.view.scrollValue(), 0);
    QCOMPARE(f.view.state(), int(MVScrollWidget::Steady));
}

void TestMVScrollWidget::dragScrollsAndCancelsTheTap()
{
    Fixture f;
    MScrollItem *tile = f.tiles.at(2);
    QSignalSpy clicked(tile, &MScrollAbstractItem::clicked);
    // Six steps up from the middle of tile 2. The expected scroll value is the full 120, so no
    // part of the drag is lost to a start threshold.
    f.dragOn(tile, QPoint(150, 250), -120);
    QCOMPARE(clicked.count(), 0);
    // The content follows the finger from where it was pressed.
    QCOMPARE(f.view.scrollValue(), 120);
    QVERIFY(f.view.scrollBar()->isVisible());
}

void TestMVScrollWidget::coastingSlowsDownAndStops()
{
    // 3000 px of content allows scrolling to 2600, so a 200 px drag and 190 px of coasting finish
    // well before the bottom and the sum is not cut short.
    Fixture f(3000);
    f.dragOn(f.tiles.at(3), QPoint(150, 350), -200);
    QCOMPARE(f.view.state(), int(MVScrollWidget::AutoScroll));
    const int atRelease = f.view.scrollValue();
    QList<int> steps;
    // Bounds the loop, so a ticker that keeps running fails the checks below instead of hanging
    // the test.
    int guard = 200;
    while (f.view.ticker()->isActive() && guard--) {
        f.view.ticker()->tick();
        steps.append(f.view.scrollValue());
    }
    QCOMPARE(f.view.state(), int(MVScrollWidget::Steady));
    QVERIFY(!f.view.ticker()->isActive());
    // 20 px per tick slows by one each tick: 19 + 18 + ... + 1.
    QCOMPARE(steps.first() - atRelease, 19);
    QCOMPARE(f.view.scrollValue(), atRelease + 19 * 20 / 2);
}

void TestMVScrollWidget::pullPastTheBottomEmitsScrollEndOnceAndSpringsBack()
{
    Fixture f;
    f.view.scrollTo(QPoint(0, 800));   // the bottom
    QSignalSpy end(&f.view, &MVScrollWidget::scrollEnd);
    // At scroll 800 the last tile lies at y 310 to 390 of the view, so y 350 hits it. The finger
    // stays down to keep the band stretched for the next checks.
    f.dragOn(f.tiles.last(), QPoint(150, 350), -200, false);
    QCOMPARE(end.count(), 1);
    QVERIFY(f.view.scrollArea()->y() < 0);
    // The drag went 200 px up from y 350, so this releases where the finger already is and adds no
    // movement.
    f.releaseAt(f.tiles.last(), f.view.mapToGlobal(QPoint(150, 150)));
    QCOMPARE(f.view.state(), int(MVScrollWidget::Rebound));
    // Presses during the spring-back are ignored.
    QTest::mousePress(f.tiles.last(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(f.view.state(), int(MVScrollWidget::Rebound));
    QTest::mouseRelease(f.tiles.last(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(TouchInput::finishTimeLines(&f.view), 1);
    QCOMPARE(f.view.scrollArea()->pos(), QPoint(0, 0));
    QCOMPARE(f.view.state(), int(MVScrollWidget::Steady));
    QCOMPARE(f.view.scrollValue(), 800);
    // Neither the later pull steps nor the spring-back may send the signal again.
    QCOMPARE(end.count(), 1);
}

void TestMVScrollWidget::pullPastTheTopEmitsNothing()
{
    Fixture f;
    QSignalSpy end(&f.view, &MVScrollWidget::scrollEnd);
    f.dragOn(f.tiles.first(), QPoint(150, 50), 200, false);
    QVERIFY(f.view.scrollArea()->y() > 0);
    QCOMPARE(end.count(), 0);
}

void TestMVScrollWidget::horizontalMoveDoesNotScroll()
{
    Fixture f;
    MScrollItem *tile = f.tiles.at(1);
    QTest::mousePress(tile, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    // 40 px across and 5 px down makes the gesture horizontal. The next move goes 55 px down
    // within the same press and still must not scroll.
    TouchInput::move(tile, QPoint(80, 45));
    QCOMPARE(f.view.state(), int(MVScrollWidget::Steady));
    TouchInput::move(tile, QPoint(80, 100));
    QTest::mouseRelease(tile, Qt::LeftButton, Qt::NoModifier, QPoint(80, 100));
    QCOMPARE(f.view.scrollValue(), 0);
}

void TestMVScrollWidget::emptyOrZeroSizedContent_data()
{
    QTest::addColumn<bool>("withContent");
    QTest::addColumn<QSize>("viewSize");
    QTest::addColumn<QSize>("contentSize");
    // The invalid QSize() is never used, since this row sets no content.
    QTest::newRow("no content") << false << QSize(300, 400) << QSize();
    // Without a height there is no page size to divide the offset by, and the page must still come
    // out as 0.
    QTest::newRow("zero-sized view") << true << QSize(0, 0) << QSize(300, 900);
    QTest::newRow("zero-height content") << true << QSize(300, 400) << QSize(300, 0);
    QTest::newRow("content shorter than the view") << true << QSize(300, 400) << QSize(300, 150);
}

void TestMVScrollWidget::emptyOrZeroSizedContent()
{
    QFETCH(bool, withContent);
    QFETCH(QSize, viewSize);
    QFETCH(QSize, contentSize);
    MVScrollWidget view;
    view.ticker()->setManual(true);
    view.resize(viewSize);
    view.show();
    if (withContent) {
        auto *content = new QWidget;
        content->resize(contentSize);
        view.setWidget(content);
    }
    QSignalSpy pages(&view, &MVScrollWidget::pageChanged);
    // Offsets inside, past the end and below zero are requested, and the page has to remain 0 for
    // all rows of the table.
    for (int y : {0, 50, 400, 1000, -30})
        view.scrollTo(QPoint(0, y));
    QCOMPARE(view.currentPage(), 0);
    // A drag on the view itself: short content only stretches, and springs back.
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    TouchInput::move(&view, QPoint(1, 40));
    TouchInput::move(&view, QPoint(1, 80));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(1, 80));
    TouchInput::finishTimeLines(&view);
    // Any coasting left from the drag must run out before the state can be compared with Steady.
    while (view.ticker()->isActive())
        view.ticker()->tick();
    QCOMPARE(view.state(), int(MVScrollWidget::Steady));
    // The number of page signals is left open; what counts is that none carries a negative page.
    for (const QList<QVariant> &args : pages)
        QVERIFY(args.at(0).toInt() >= 0);
}

QTEST_MAIN(TestMVScrollWidget)
#include "tst_mvscrollwidget.moc"
