// The horizontal pager: page snapping in the direction of the last movement, vertical drags,
// drags that leave the pager, presses while snapping, and pagers without pages or width.

#include "mflickcharm.h"
#include "mhscrollwidget.h"
#include "touchinput.h"

#include <QSignalSpy>
#include <QTimeLine>
#include <QtTest>

namespace {
// A shown pager of 400 x 300 with pages of the same size, so page n is in view when contentX() is
// -400 x n.
struct Pager {
    explicit Pager(int pages = 3)
    {
        pager.resize(400, 300);
        pager.show();
        for (int i = 0; i < pages; ++i) {
            auto *page = new QWidget;
            page->resize(400, 300);
            pager.addPage(page);
        }
    }
    // Presses at the first point, moves through the others and releases at the last. The list must
    // not be empty. With release false the button stays down, and the caller has to release it.
    void drag(const QList<QPoint> &points, bool release = true)
    {
        QTest::mousePress(&pager, Qt::LeftButton, Qt::NoModifier, points.first());
        for (int i = 1; i < points.size(); ++i)
            TouchInput::move(&pager, points.at(i));
        if (release)
            QTest::mouseRelease(&pager, Qt::LeftButton, Qt::NoModifier, points.last());
    }
    MHScrollWidget pager;
};
}

class TestMHScrollWidget : public QObject
{
    Q_OBJECT
private slots:
    void releaseSnapsOnePage_data();
    void releaseSnapsOnePage();
    void verticalDragNeverMovesThePages();
    void leavingThePagerSnapsAtOnce();
    void pressesWhileSnappingAreIgnored();
    void pageCountAndSetPageSize();
    void noPagesOrNoWidth();
};

void TestMHScrollWidget::releaseSnapsOnePage_data()
{
    QTest::addColumn<int>("startPage");
    QTest::addColumn<QList<QPoint>>("points");
    QTest::addColumn<int>("endPage");
    const QList<QPoint> left = {{300, 150}, {280, 150}, {200, 150}, {120, 150}};
    const QList<QPoint> right = {{100, 150}, {120, 150}, {200, 150}, {280, 150}};
    // Ends 190 pixels left of the press, but the last step goes 10 to the right. That step
    // decides, so page 1 turns back to 0.
    const QList<QPoint> leftThenBack = {{300, 150}, {280, 150}, {100, 150}, {110, 150}};
    QTest::newRow("left drag turns forward") << 0 << left << 1;
    QTest::newRow("right drag turns back") << 2 << right << 1;
    QTest::newRow("last movement decides") << 1 << leftThenBack << 0;
    QTest::newRow("first page springs back") << 0 << right << 0;
    QTest::newRow("last page springs back") << 2 << left << 2;
}

void TestMHScrollWidget::releaseSnapsOnePage()
{
    QFETCH(int, startPage);
    QFETCH(QList<QPoint>, points);
    QFETCH(int, endPage);
    Pager p;
    p.pager.setCurrentPage(startPage);
    // The page number and the position are set to match, page 2 at -800, before the spy is
    // attached, so neither call is counted.
    p.pager.setContentX(-startPage * 400);
    QSignalSpy changed(&p.pager, &MHScrollWidget::pageChanged);
    p.drag(points);
    QCOMPARE(p.pager.charm()->state(), int(MFlickCharm::Snapping));
    // Exactly one time line runs the snap; ending it by hand saves waiting for the animation.
    QCOMPARE(TouchInput::finishTimeLines(&p.pager), 1);
    QCOMPARE(p.pager.charm()->state(), int(MFlickCharm::Steady));
    QCOMPARE(p.pager.currentPage(), endPage);
    QCOMPARE(p.pager.contentX(), -endPage * 400);
    // Also holds for the rows that spring back: the signal comes once even when the page stays the
    // same.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toInt(), endPage);
}

void TestMHScrollWidget::verticalDragNeverMovesThePages()
{
    Pager p;
    // 200 pixels down with 12 of sideways drift, which must not move the pages.
    p.drag({{200, 50}, {205, 80}, {210, 140}, {212, 250}});
    TouchInput::finishTimeLines(&p.pager);
    QCOMPARE(p.pager.contentX(), 0);
    QCOMPARE(p.pager.currentPage(), 0);
}

void TestMHScrollWidget::leavingThePagerSnapsAtOnce()
{
    Pager p;
    // The last point lies 30 pixels beyond the left edge, and the button is still down.
    p.drag({{300, 150}, {250, 150}, {100, 150}, {-30, 150}}, false);
    QCOMPARE(p.pager.charm()->state(), int(MFlickCharm::Snapping));
    // The page number changes when the snap starts, before the movement has ended.
    QCOMPARE(p.pager.currentPage(), 1);
    // The late release must not turn a second page.
    QTest::mouseRelease(&p.pager, Qt::LeftButton, Qt::NoModifier, QPoint(-30, 150));
    TouchInput::finishTimeLines(&p.pager);
    QCOMPARE(p.pager.contentX(), -400);
}

void TestMHScrollWidget::pressesWhileSnappingAreIgnored()
{
    Pager p;
    p.drag({{300, 150}, {250, 150}, {150, 150}});
    QCOMPARE(p.pager.charm()->state(), int(MFlickCharm::Snapping));
    // The same drag again during the snap; if it were taken, the pager would end on page 2 at
    // -800.
    p.drag({{300, 150}, {250, 150}, {150, 150}});
    TouchInput::finishTimeLines(&p.pager);
    QCOMPARE(p.pager.currentPage(), 1);
    QCOMPARE(p.pager.contentX(), -400);
}

void TestMHScrollWidget::pageCountAndSetPageSize()
{
    Pager p(1);
    QCOMPARE(p.pager.pageCount(), 1);
    // One wide page holding the tiles of several screens.
    p.pager.setPageSize(0, QSize(1000, 300));
    // 1000 / 400 is 2.5 screens, rounded up to 3, so the last one is only half filled.
    QCOMPARE(p.pager.pageCount(), 3);
    // Page numbers out of range are held to the nearest valid one: 7 becomes 2, and -3 becomes 0.
    p.pager.setCurrentPage(7);
    QCOMPARE(p.pager.currentPage(), 2);
    p.pager.setCurrentPage(-3);
    QCOMPARE(p.pager.currentPage(), 0);
    p.pager.setPageSize(5, QSize(10, 10));   // no such page: nothing happens
    QCOMPARE(p.pager.pageCount(), 3);
}

void TestMHScrollWidget::noPagesOrNoWidth()
{
    MHScrollWidget empty;
    empty.resize(400, 300);
    QCOMPARE(empty.pageCount(), 0);
    empty.setCurrentPage(3);
    QCOMPARE(empty.currentPage(), 0);
    // With no pages there is nowhere to scroll to, so the position stays at 0.
    empty.charm()->scrollToPage(2);
    TouchInput::finishTimeLines(&empty);
    QCOMPARE(empty.contentX(), 0);

    MHScrollWidget narrow;
    narrow.resize(0, 0);
    auto *page = new QWidget;
    page->resize(100, 100);
    narrow.addPage(page);
    // A page was added, but a pager of width 0 cannot be divided into screens, so it counts none.
    QCOMPARE(narrow.pageCount(), 0);
    narrow.charm()->scrollToPage(1);
    TouchInput::finishTimeLines(&narrow);
    QCOMPARE(narrow.currentPage(), 0);
}

QTEST_MAIN(TestMHScrollWidget)
#include "tst_mhscrollwidget.moc"
