// The horizontal paged list: drags and edge taps turn one page, keys report the ends, and a
// view without width does nothing.

#include "mylistview_hor.h"
#include "touchinput.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {
// A 400 px wide view with 1200 px of content by default, which makes three pages at scroll values
// 0, 400 and 800.
struct Strip {
    explicit Strip(int contentWidth = 1200)
    {
        list.resize(400, 300);
        list.show();
        list.setContentSize(QSize(contentWidth, 300));
    }
    // Equal start and end positions make this a tap. The page turn is animated by a time line,
    // which is finished here so that callers read the final scroll value.
    void drag(int fromX, int toX)
    {
        QTest::mousePress(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(fromX, 150));
        TouchInput::drag(list.viewport(), QPoint(fromX, 150), QPoint(toX, 150), 4, [] {});
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(toX, 150));
        TouchInput::finishTimeLines(&list);
    }
    void key(int k)
    {
        // The event goes straight to handleKey(), so focus does not matter. This list is driven
        // with key releases.
        QKeyEvent event(QEvent::KeyRelease, k, Qt::NoModifier);
        list.handleKey(&event);
        TouchInput::finishTimeLines(&list);
    }
    MyListView_hor list;
};
}

class TestMyListViewHor : public QObject
{
    Q_OBJECT
private slots:
    void releaseTurnsOnePage_data();
    void releaseTurnsOnePage();
    void keysAtTheEnds();
    void lastPageAlignsWithTheRightEdge();
    void zeroWidthDoesNothing();
};

void TestMyListViewHor::releaseTurnsOnePage_data()
{
    QTest::addColumn<int>("startPage");
    QTest::addColumn<int>("fromX");
    QTest::addColumn<int>("toX");
    QTest::addColumn<int>("endPage");
    QTest::addColumn<int>("signals_");
    // 380 px of drag still turns a single page: direction decides, not distance. The next row
    // turns one with 20 px.
    QTest::newRow("long drag left turns one page") << 0 << 390 << 10 << 1 << 1;
    QTest::newRow("short drag left") << 1 << 200 << 180 << 2 << 1;
    QTest::newRow("drag right") << 2 << 100 << 300 << 1 << 1;
    // The outer quarters of the 400 px view begin at 300 and end at 100, so taps at 350 and 50
    // turn a page and one at 200 does not.
    QTest::newRow("tap right quarter") << 0 << 350 << 350 << 1 << 1;
    QTest::newRow("tap left quarter") << 1 << 50 << 50 << 0 << 1;
    QTest::newRow("tap in the middle") << 1 << 200 << 200 << 1 << 0;
    // A drag at an end is silent, unlike a key, which reports the end with page -1.
    QTest::newRow("forward drag on the last page") << 2 << 300 << 100 << 2 << 0;
    QTest::newRow("back drag on the first page") << 0 << 100 << 300 << 0 << 0;
}

void TestMyListViewHor::releaseTurnsOnePage()
{
    QFETCH(int, startPage);
    QFETCH(int, fromX);
    QFETCH(int, toX);
    QFETCH(int, endPage);
    QFETCH(int, signals_);
    Strip s;
    s.list.horizontalScrollBar()->setValue(startPage * 400);
    QSignalSpy pages(&s.list, &MyListViewAbs::nextPage_signals);
    s.drag(fromX, toX);
    QCOMPARE(s.list.scrollValue(), endPage * 400);
    QCOMPARE(pages.count(), signals_);
    if (signals_) {
        // The first argument tells what happened: 2 for a turned page, 0 for a key at the first
        // page and 1 for a key at the last. The second is the new page, or -1 at an end.
        QCOMPARE(pages.first().at(0).toInt(), 2);
        QCOMPARE(pages.first().at(1).toInt(), endPage);
    }
}

void TestMyListViewHor::keysAtTheEnds()
{
    Strip s;
    QSignalSpy pages(&s.list, &MyListViewAbs::nextPage_signals);
    s.key(Qt::Key_Left);
    // takeFirst() also removes the signal, so later checks start from the next one.
    QCOMPARE(pages.takeFirst(), QList<QVariant>({0, -1}));
    s.key(Qt::Key_Right);
    s.key(Qt::Key_PageDown);
    QCOMPARE(s.list.scrollValue(), 800);
    QCOMPARE(pages.takeFirst(), QList<QVariant>({2, 1}));
    QCOMPARE(pages.takeFirst(), QList<QVariant>({2, 2}));
    s.key(Qt::Key_Right);
    QCOMPARE(pages.takeFirst(), QList<QVariant>({1, -1}));
    QCOMPARE(s.list.scrollValue(), 800);
    // Vertical keys neither scroll nor report anything here.
    s.key(Qt::Key_Up);
    QVERIFY(pages.isEmpty());
}

void TestMyListViewHor::lastPageAlignsWithTheRightEdge()
{
    Strip s(1000);   // two and a half pages
    s.drag(300, 100);
    // The range ends at 1000 - 400 = 600, so the second turn goes from 400 to 600 and not to 800.
    s.drag(300, 100);
    QCOMPARE(s.list.scrollValue(), 600);
    s.list.resetList();
    QCOMPARE(s.list.scrollValue(), 0);
}

void TestMyListViewHor::zeroWidthDoesNothing()
{
    // Built without Strip, which would give the view a width of 400.
    MyListView_hor list;
    list.resize(0, 0);
    list.show();
    list.setContentSize(QSize(0, 0));
    QSignalSpy pages(&list, &MyListViewAbs::nextPage_signals);
    QTest::mousePress(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
    TouchInput::move(list.viewport(), QPoint(-20, 0));
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(-20, 0));
    QKeyEvent right(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    list.handleKey(&right);
    TouchInput::finishTimeLines(&list);
    QCOMPARE(list.scrollValue(), 0);
    // End reports with -1 and page 0 are accepted; without a width there can be no second page.
    for (const QList<QVariant> &args : pages)
        QVERIFY(args.at(1).toInt() < 1);
}

QTEST_MAIN(TestMyListViewHor)
#include "tst_mylistview_hor.moc"
