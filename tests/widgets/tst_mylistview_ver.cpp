// The vertical list view: taps and drags on rows, coasting into the ends, pull-to-refresh,
// load-more by pull, tap and auto-load, and lists that are empty or have no size.

#include "mlistitem.h"
#include "myflickableticker.h"
#include "mylistview_ver.h"
#include "myloadgbuttom.h"
#include "myloadgtop.h"
#include "touchinput.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {
// A 300x400 list of 50 px rows, by default 20 of them, 1000 px in all. Time comes from now and
// coasting from manual ticks, so gestures give the same result on each run.
struct ListFixture {
    explicit ListFixture(int rowCount = 20, bool refresh = true, bool loadMore = true)
    {
        list.resize(300, 400);
        list.setFlickClock([this] { return now; });
        list.flickTicker()->setManual(true);
        list.setRefreshEnabled(refresh);
        list.setLoadMoreEnabled(loadMore);
        addRows(rowCount);
        list.show();
    }
    void addRows(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto *row = new MListItem;
            row->setItemSize(QSize(300, 50));
            row->setText(QString("Row %1").arg(rows.size()));
            list.addItem(row);
            // The size is read before the append and so equals the new row's index. A second batch
            // therefore continues below the first.
            row->move(0, rows.size() * 50);
            row->show();
            rows.append(row);
        }
        // Counts all rows added so far, not just this batch, so the scroll range grows with later
        // pages.
        list.setContentSize(QSize(300, rows.size() * 50));
    }
    QWidget *targetAt(const QPoint &viewportPos)
    {
        QWidget *w = list.viewport()->childAt(viewportPos);
        // Where no child covers the point, as below a short list, the viewport itself receives the
        // gesture.
        return w ? w : list.viewport();
    }
    // Presses at `from` (viewport coordinates), moves in `steps` equal steps to `to`, 40 ms
    // apart on the fake clock, and releases there unless told not to.
    QWidget *drag(const QPoint &from, const QPoint &to, int steps = 10, bool release = true)
    {
        // The widget under the press receives the whole gesture, as with Qt's mouse grab, even
        // after the finger has left it.
        QWidget *target = targetAt(from);
        const QPoint start = list.viewport()->mapToGlobal(from);
        const QPoint end = list.viewport()->mapToGlobal(to);
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, target->mapFromGlobal(start));
        for (int i = 1; i <= steps; ++i) {
            // Time has to pass for the speed to be sampled: five moves cover 200 ms, enough for
            // the coasting test to see AutoScroll at release.
            now += 40;
            // The target scrolls with the content, so its local position is worked out anew for
            // each move. Multiplying before dividing keeps rounding from adding up, and the last
            // step lands exactly on the end point.
            TouchInput::move(target, target->mapFromGlobal(start + (end - start) * i / steps));
        }
        if (release)
            QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, target->mapFromGlobal(end));
        return target;
    }
    // Lets the spring-back finish and the queued request leave.
    void settle()
    {
        // The order matters: a load request leaves only after the spring-back has ended, so the
        // time line is finished first and queued calls are delivered afterwards.
        TouchInput::finishTimeLines(&list);
        QCoreApplication::processEvents();
    }
    void coast()
    {
        // Limits the ticks, so endless coasting shows up as a failed check and not as a hang.
        int guard = 500;
        while (list.flickTicker()->isActive() && guard--)
            list.flickTicker()->tick();
    }
    // Asked for at each use, because added rows move the end.
    int maximum() const { return list.verticalScrollBar()->maximum(); }

    MyListView_ver list;
    QList<MListItem *> rows;
    qint64 now = 1000;
};
}

class TestMyListViewVer : public QObject
{
    Q_OBJECT
private slots:
    void tapOnRowClicks();
    void dragScrollsAndCancelsTheRowTap();
    void coastingStopsAtTheEnds_data();
    void coastingStopsAtTheEnds();
    void shortPullSpringsBackWithoutRefresh();
    void pullPastTheThresholdRefreshesOnce();
    void loadMoreAtTheEndAndNotAgainWhileLoading();
    void footerTap_data();
    void footerTap();
    void noMoreDataNeverLoads();
    void shortContentHidesFooterAndNeverLoads();
    void resetListReturnsToTheTop();
    void enablingTheHeaderTwiceKeepsOne();
    void keysScroll();
    void emptyOrZeroSizedList();
};

void TestMyListViewVer::tapOnRowClicks()
{
    ListFixture f;
    QSignalSpy clicked(f.rows.at(2), &MListItem::clicked_signals);
    QTest::mouseClick(f.rows.at(2), Qt::LeftButton, Qt::NoModifier, QPoint(100, 25));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(f.list.scrollValue(), 0);
}

void TestMyListViewVer::dragScrollsAndCancelsTheRowTap()
{
    ListFixture f;
    QSignalSpy clicked(f.rows.at(5), &MListItem::clicked_signals);
    // y 275 lies in row 5, which spans 250 to 300. The drag goes 200 px up in steps of 20.
    QWidget *target = f.drag(QPoint(100, 275), QPoint(100, 75), 10);
    QCOMPARE(target, f.rows.at(5));
    QCOMPARE(clicked.count(), 0);
    // The first 20 px step only starts the drag; the content followed the other 180.
    QCOMPARE(f.list.scrollValue(), 180);
    // The holder is shifted only by the rubber band, so a drag within the range leaves it at the
    // origin.
    QCOMPARE(f.list.holder()->pos(), QPoint(0, 0));
}

void TestMyListViewVer::coastingStopsAtTheEnds_data()
{
    QTest::addColumn<int>("startValue");
    QTest::addColumn<int>("fingerMove");
    QTest::addColumn<bool>("towardsBottom");
    QTest::newRow("into the bottom") << 300 << -150 << true;
    QTest::newRow("into the top") << 300 << 150 << false;
}

void TestMyListViewVer::coastingStopsAtTheEnds()
{
    QFETCH(int, startValue);
    QFETCH(int, fingerMove);
    QFETCH(bool, towardsBottom);
    // Load-more is off so that arriving at the bottom cannot start a request.
    ListFixture f(20, true, false);
    f.list.setScrollValue(startValue);
    // The first 30 px step starts the drag and the other 120 scroll, so coasting begins at 420 or
    // at 180.
    f.drag(QPoint(100, 200), QPoint(100, 200 + fingerMove), 5);
    QCOMPARE(f.list.flickState(), int(MyFlickable::AutoScroll));
    f.coast();
    QCOMPARE(f.list.flickState(), int(MyFlickable::Steady));
    QCOMPARE(f.list.scrollValue(), towardsBottom ? f.maximum() : 0);
    // Coasting never stretches the rubber band: nothing is left to spring back.
    QCOMPARE(f.list.holder()->pos(), QPoint(0, 0));
    QVERIFY(f.list.timeLine()->state() != QTimeLine::Running);
}

void TestMyListViewVer::shortPullSpringsBackWithoutRefresh()
{
    ListFixture f;
    QSignalSpy loading(&f.list, &MyListViewAbs::startLoading_signals);
    f.drag(QPoint(100, 50), QPoint(100, 110), 3);
    // The running time line is the spring-back. At 60 px the header has not left Pull, so the
    // release must not refresh.
    QVERIFY(f.list.timeLine()->state() == QTimeLine::Running);
    QCOMPARE(f.list.header()->state(), int(MyLoadgTop::Pull));
    f.settle();
    QCOMPARE(f.list.holder()->pos(), QPoint(0, 0));
    QCOMPARE(loading.count(), 0);
}

void TestMyListViewVer::pullPastTheThresholdRefreshesOnce()
{
    ListFixture f;
    QSignalSpy loading(&f.list, &MyListViewAbs::startLoading_signals);
    MyLoadgTop *header = f.list.header();
    // The rubber band follows only part of the finger's way, so the pull is four header heights
    // long to get past the threshold. The finger stays down because Release must show before
    // anything is requested.
    f.drag(QPoint(100, 20), QPoint(100, 20 + 4 * header->height()), 12, false);
    QCOMPARE(header->state(), int(MyLoadgTop::Release));
    QVERIFY(f.list.holder()->y() > 0);
    QTest::mouseRelease(f.list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 300));
    f.settle();
    QCOMPARE(loading.count(), 1);
    // The argument is the kind of request: 1 for a refresh, 2 for loading more.
    QCOMPARE(loading.first().first().toInt(), 1);
    QCOMPARE(header->state(), int(MyLoadgTop::Loading));
    // The header stays open at its own height while loading.
    QCOMPARE(f.list.holder()->y(), header->height());

    // Pulling again while the refresh runs keeps it open and sends nothing more.
    f.drag(QPoint(100, 20), QPoint(100, 20 + 4 * header->height()), 12);
    f.settle();
    QCOMPARE(loading.count(), 1);
    QCOMPARE(f.list.holder()->y(), header->height());

    // The flag says whether the data has run out; true is what sets noMoreData() in a later test.
    // The header closes within this call, so no settle() is needed before the checks.
    f.list.loadFinished(false);
    QCOMPARE(header->state(), int(MyLoadgTop::Pull));
    QCOMPARE(f.list.holder()->y(), 0);
    // The closed header lies wholly above the visible top edge.
    QVERIFY(header->y() + header->height() <= 0);
}

void TestMyListViewVer::loadMoreAtTheEndAndNotAgainWhileLoading()
{
    ListFixture f;
    QSignalSpy loading(&f.list, &MyListViewAbs::startLoading_signals);
    MyLoadgButtom *footer = f.list.footer();
    QVERIFY(!footer->isHidden());
    // Reaching the end of the first page loads the second one by itself.
    f.drag(QPoint(100, 380), QPoint(100, 20), 9);
    f.coast();
    // The second drag reaches the end however far the first one coasted.
    f.drag(QPoint(100, 380), QPoint(100, 20), 9);
    f.coast();
    f.settle();
    QCOMPARE(f.list.scrollValue(), f.maximum());
    // Arriving at the end, and drags that continue there, must add up to a single request.
    QCOMPARE(loading.count(), 1);
    QCOMPARE(loading.first().first().toInt(), 2);
    QCOMPARE(footer->clewType(), int(MyLoadgButtom::Loading));
    QVERIFY(f.list.isLoading());

    // Pulling up past the footer while it loads sends nothing more.
    f.drag(QPoint(100, 380), QPoint(100, 80), 10);
    f.settle();
    QCOMPARE(loading.count(), 1);

    // The screen adds the second page; later pages need a pull past half the footer.
    f.addRows(20);
    f.list.loadFinished(false);
    QCOMPARE(footer->clewType(), int(MyLoadgButtom::SeeMore));
    // The 20 new rows moved the end 1000 px further, so the maximum is read again. Jumping there
    // does not load by itself this time, as the count below shows.
    f.list.setScrollValue(f.maximum());
    f.drag(QPoint(100, 380), QPoint(100, 380 - 3 * footer->height()), 6);
    // The list counts as loading from the release on, although the request is still to come. That
    // leaves no gap in which another pull could start a second load.
    QVERIFY(f.list.isLoading());
    QCOMPARE(loading.count(), 1);   // only once the spring-back has ended
    f.settle();
    QCOMPARE(footer->clewType(), int(MyLoadgButtom::Loading));
    QCOMPARE(loading.count(), 2);
    // Still 2, although this is the third page: the number names the kind of request, not a page.
    QCOMPARE(loading.last().first().toInt(), 2);
    QCOMPARE(f.list.holder()->y(), 0);
}

void TestMyListViewVer::footerTap_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("moveBy");
    QTest::addColumn<int>("requests");
    QTest::newRow("see more") << int(MyLoadgButtom::SeeMore) << 0 << 1;
    // A tap after a failed load is the way to try again, so it requests just like SeeMore.
    QTest::newRow("failed") << int(MyLoadgButtom::Failed) << 0 << 1;
    QTest::newRow("loading") << int(MyLoadgButtom::Loading) << 0 << 0;
    QTest::newRow("no more data") << int(MyLoadgButtom::NoMoreData) << 0 << 0;
    // 5 px is less than the 10 px that would start a drag, yet it is enough to cancel the footer
    // tap.
    QTest::newRow("moved press") << int(MyLoadgButtom::SeeMore) << 5 << 0;
}

void TestMyListViewVer::footerTap()
{
    QFETCH(int, type);
    QFETCH(int, moveBy);
    QFETCH(int, requests);
    ListFixture f;
    // A limit of 0 turns loading by itself off. It is set before the jump to the end, so a request
    // can come only from the tap.
    f.list.setAutoLoadLimit(0);
    f.list.setScrollValue(f.maximum());
    MyLoadgButtom *footer = f.list.footer();
    // Set directly, without a real load, so that a tap can be tried in each footer state.
    footer->setClewType(type);
    QSignalSpy loading(&f.list, &MyListViewAbs::startLoading_signals);
    const QPoint at(150, footer->height() / 2);
    QTest::mousePress(footer, Qt::LeftButton, Qt::NoModifier, at);
    if (moveBy)
        TouchInput::move(footer, at + QPoint(0, moveBy));
    QTest::mouseRelease(footer, Qt::LeftButton, Qt::NoModifier, at + QPoint(0, moveBy));
    f.settle();
    QCOMPARE(loading.count(), requests);
}

void TestMyListViewVer::noMoreDataNeverLoads()
{
    ListFixture f;
    f.list.loadFinished(true);
    QVERIFY(f.list.noMoreData());
    QSignalSpy loading(&f.list, &MyListViewAbs::startLoading_signals);
    // Three ways to load are tried after the data has run out: standing at the end, pulling past
    // it and calling the auto-load check.
    f.list.setScrollValue(f.maximum());
    f.drag(QPoint(100, 380), QPoint(100, 80), 10);
    f.settle();
    f.list.checkAutoLoad_slots();
    f.settle();
    QCOMPARE(loading.count(), 0);
    QCOMPARE(f.list.footer()->text(), QString("There is no more data"));
}

void TestMyListViewVer::shortContentHidesFooterAndNeverLoads()
{
    // Four rows take 200 px of the 400 px view, so there is nothing to scroll and no end to reach.
    ListFixture f(4);
    QSignalSpy loading(&f.list, &MyListViewAbs::startLoading_signals);
    QVERIFY(f.list.footer()->isHidden());
    // y 180 is in the last row. The pull can stretch the list, but it must come back to 0 without
    // a request.
    f.drag(QPoint(100, 180), QPoint(100, 20), 8);
    f.settle();
    QCOMPARE(loading.count(), 0);
    QCOMPARE(f.list.holder()->y(), 0);
}

void TestMyListViewVer::resetListReturnsToTheTop()
{
    ListFixture f;
    f.drag(QPoint(100, 380), QPoint(100, 80), 10);
    QVERIFY(f.list.scrollValue() > 0);
    f.list.resetList();
    QCOMPARE(f.list.scrollValue(), 0);
    // A reset list is as high as its viewport rather than 0, which leaves no scroll range.
    QCOMPARE(f.list.contentHeight(), f.list.viewport()->height());
    QVERIFY(f.list.footer()->isHidden());
}

void TestMyListViewVer::enablingTheHeaderTwiceKeepsOne()
{
    ListFixture f;
    f.list.setRefreshEnabled(true);
    QCOMPARE(f.list.findChildren<MyLoadgTop *>().size(), 1);
    f.list.setRefreshEnabled(false);
    // The search runs right after the call, with no event loop in between, so the header has to be
    // gone from the children at once.
    QCOMPARE(f.list.findChildren<MyLoadgTop *>().size(), 0);
    // Without a header a pull only stretches and springs back.
    QSignalSpy loading(&f.list, &MyListViewAbs::startLoading_signals);
    f.drag(QPoint(100, 20), QPoint(100, 380), 12);
    f.settle();
    QCOMPARE(loading.count(), 0);
    QCOMPARE(f.list.holder()->y(), 0);
}

void TestMyListViewVer::keysScroll()
{
    // With neither header nor footer action, the keys meet the plain ends of the list.
    ListFixture f(20, false, false);
    // This list takes key presses, whereas the horizontal one is driven by releases.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    f.list.handleKey(&down);
    QCOMPARE(f.list.scrollValue(), 20);
    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    // Five pages are more than the range holds, so the extra presses check that the value stops at
    // the end.
    for (int i = 0; i < 5; ++i)
        f.list.handleKey(&pageDown);
    QCOMPARE(f.list.scrollValue(), f.maximum());
    QKeyEvent pageUp(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    for (int i = 0; i < 5; ++i)
        f.list.handleKey(&pageUp);
    QCOMPARE(f.list.scrollValue(), 0);
}

void TestMyListViewVer::emptyOrZeroSizedList()
{
    // The sizes cover no area at all, a width without a height, and a normal view that simply has
    // no rows.
    for (const QSize &size : {QSize(0, 0), QSize(300, 0), QSize(300, 400)}) {
        MyListView_ver list;
        list.flickTicker()->setManual(true);
        list.resize(size);
        list.setRefreshEnabled(true);
        list.setLoadMoreEnabled(true);
        list.show();
        list.setContentSize(QSize(0, 0));
        QCOMPARE(list.itemCount(), 0);
        QTest::mousePress(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
        // One press goes 30 px down and then 60 px above its start, so both ends are pulled
        // although the content has no height.
        TouchInput::move(list.viewport(), QPoint(0, 30));
        TouchInput::move(list.viewport(), QPoint(0, -60));
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(0, -60));
        TouchInput::finishTimeLines(&list);
        QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        list.handleKey(&pageDown);
        // Reset, finish and failure are called with no rows and no load under way; they must cope
        // with that and leave the offset at 0.
        list.resetList();
        list.loadFinished(true);
        list.setLoadFailed();
        // Delivers calls still queued while the list exists, before the next size builds a new
        // one.
        QCoreApplication::processEvents();
        QCOMPARE(list.scrollValue(), 0);
    }
}

QTEST_MAIN(TestMyListViewVer)
#include "tst_mylistview_ver.moc"
