// The lesson list: which page it asks for by what it holds, the footer after short and full
// pages, numbers across pages, the "Try" mark and the selection of modes 1 and 2.

#include "courselistwid.h"
#include "mcourselinkitem.h"
#include "mrotatebutton.h"
#include "mylistview_ver.h"
#include "myloadgbuttom.h"

#include "mglobal.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// Lesson n gets the id 500100 + n, so tests can work out ids from numbers. States run through n %
// 3 and so never reach 3 except at trialAt; the default -1 matches no lesson. lessons(1, 6, 1)
// gives the states 3, 2, 0, 1, 2, 0.
QList<CourseItemObj> lessons(int from, int count, int trialAt = -1)
{
    QList<CourseItemObj> list;
    for (int n = from; n < from + count; ++n) {
        CourseItemObj item;
        item.id = QString::number(500100 + n);
        // The tags in the title let a test check that the row keeps them as plain characters.
        item.title = QStringLiteral("第%1课 <b>静夜思</b>").arg(n);
        item.broadcastUrl = QStringLiteral("http://h/course_%1.mp3").arg(n);
        item.state = n == trialAt ? 3 : (n % 3);
        list << item;
    }
    return list;
}
} // namespace

class TestCourseListWid : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { g_themePath = QStringLiteral(":/"); }
    void paging_data();
    void paging();
    void numbersContinueAcrossPages();
    void tryMarkOnlyOnState3();
    void selection_data();
    void selection();
    void clearDropsRowsAndTaps();
};

// A page holds 15 lessons and the next page follows from the rows held: none asks for page 1, 15
// for page 2, 30 for page 3. A page with fewer than 15 ends the list, an empty one included.
void TestCourseListWid::paging_data()
{
    QTest::addColumn<QList<int>>("pages");      // sizes of the pages answered so far
    QTest::addColumn<bool>("noMore");           // the footer after the last answer
    QTest::addColumn<int>("requestedPage");     // asked for by the footer; 0: nothing, -1: not checked

    QTest::newRow("empty list asks for page 1") << QList<int>() << false << 1;
    QTest::newRow("one lesson is all") << QList<int>{1} << true << 0;
    QTest::newRow("fourteen lessons are all") << QList<int>{14} << true << 0;
    QTest::newRow("a full page asks for page 2") << QList<int>{15} << false << 2;
    QTest::newRow("two full pages ask for page 3") << QList<int>{15, 15} << false << 3;
    QTest::newRow("a short second page ends it") << QList<int>{15, 4} << true << -1;
    QTest::newRow("an empty page ends it") << QList<int>{15, 0} << true << -1;
}

void TestCourseListWid::paging()
{
    QFETCH(QList<int>, pages);
    QFETCH(bool, noMore);
    QFETCH(int, requestedPage);

    CourseListWid list(1);
    list.resize(600, 30);   // every row overflows the view, so the footer shows
    list.show();
    int from = 1;
    for (int size : pages) {
        // from is the number of the next lesson, so from - 1 is the total: for pages of 15 and 4
        // it goes 1, 16, 20 and the list must hold 19.
        list.appendItems(lessons(from, size));
        from += size;
    }
    QCOMPARE(list.count(), from - 1);
    QCOMPARE(list.rows().size(), from - 1);
    // Without any answer the footer's state says nothing yet, so it isn't checked for the
    // untouched list.
    if (!pages.isEmpty())
        QCOMPARE(list.listView()->noMoreData(), noMore);

    // Created after the filling, so it counts only what the two calls below ask for.
    QSignalSpy requests(&list, &CourseListWid::requestData_signals);
    list.loadMore_slots(1);   // the list has no pull-to-refresh
    QCOMPARE(requests.count(), 0);
    list.loadMore_slots(2);
    if (requestedPage == 0) {
        QCOMPARE(requests.count(), 0);
        QVERIFY(list.listView()->noMoreData());
    } else if (requestedPage > 0) {
        QCOMPARE(requests.count(), 1);
        // The signal passes on the direction it was called with, 2 for the footer, followed by the
        // page wanted.
        QCOMPARE(requests.first().at(0).toInt(), 2);
        QCOMPARE(requests.first().at(1).toInt(), requestedPage);
    }
}

void TestCourseListWid::numbersContinueAcrossPages()
{
    CourseListWid list(1);
    list.resize(600, 300);
    list.show();
    list.appendItems(lessons(1, 15));
    const QList<MCourseLinkItem *> firstRows = list.rows();
    list.appendItems(lessons(16, 15));
    // Compares pointers, so rebuilding the earlier rows when a page is added would fail even if
    // they looked the same.
    QCOMPARE(list.rows().mid(0, 15), firstRows);   // the first page's rows stay
    MCourseLinkItem *sixteenth = list.rows().at(15);
    QCOMPARE(sixteenth->number(), 16);
    QCOMPARE(sixteenth->playButton()->text(), QStringLiteral("16"));
    QCOMPARE(sixteenth->data().id, QStringLiteral("500116"));
    QCOMPARE(sixteenth->text(), QStringLiteral("第16课 <b>静夜思</b>"));
    // Rows are stacked without gaps in lesson order.
    for (int i = 1; i < list.rows().size(); ++i)
        QCOMPARE(list.rows().at(i)->y(), list.rows().at(i - 1)->y() + list.rows().at(i - 1)->height());
    // Thirty rows of at least 50 pixels each; a height that still covered only the first page
    // would fall short.
    QVERIFY(list.listView()->contentHeight() >= 30 * 50);
}

void TestCourseListWid::tryMarkOnlyOnState3()
{
    CourseListWid list(1);
    list.resize(600, 300);
    list.show();
    list.appendItems(lessons(1, 6, 1));
    QCOMPARE(list.rows().at(0)->markText(), QStringLiteral("Try"));
    for (int i = 1; i < 6; ++i)
        QVERIFY2(list.rows().at(i)->markText().isEmpty(), qPrintable(QString::number(i)));

    // The mark is drawn in red at the right of the row.
    MCourseLinkItem *row = list.rows().at(0);
    const QImage image = row->grab().toImage();
    int red = 0;
    // Only the right quarter is searched, from x 450 in a row 600 wide, so red elsewhere in the
    // row doesn't count as the mark.
    for (int x = row->width() * 3 / 4; x < row->width(); ++x)
        for (int y = 0; y < row->height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            // Adds 1 for a clearly red pixel and 0 otherwise. The limits leave out the paler
            // pixels at the edges of the letters.
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    QVERIFY(red > 0);
}

// The last column is the index of the row tapped last, which the list remembers in both modes,
// even in mode 1 where nothing is selected.
void TestCourseListWid::selection_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("taps");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("clicked");

    QTest::newRow("mode 1 never selects") << 1 << QList<int>{0, 2} << QList<int>() << 2;
    QTest::newRow("mode 2 selects the tapped row") << 2 << QList<int>{0} << QList<int>{0} << 0;
    QTest::newRow("mode 2 keeps exactly one") << 2 << QList<int>{0, 2, 1} << QList<int>{1} << 1;
    QTest::newRow("mode 2 tapping it again") << 2 << QList<int>{1, 1} << QList<int>{1} << 1;
}

void TestCourseListWid::selection()
{
    QFETCH(int, mode);
    QFETCH(QList<int>, taps);
    QFETCH(QList<int>, selected);
    QFETCH(int, clicked);

    CourseListWid list(mode);
    list.resize(600, 300);
    list.show();
    list.appendItems(lessons(1, 3));
    QSignalSpy spy(&list, &CourseListWid::clicked_signals);
    for (int tap : taps)
        emit list.rows().at(tap)->clicked_signals();
    // Each tap is passed on, also a second one on the row already selected.
    QCOMPARE(spy.count(), taps.size());
    QList<int> nowSelected;
    for (int i = 0; i < list.rows().size(); ++i)
        if (list.rows().at(i)->isSelected())
            nowSelected << i;
    QCOMPARE(nowSelected, selected);
    // The index counts from 0 and lessons from 1, hence the extra 1: index 2 is lesson 3 with id
    // 500103.
    QCOMPARE(list.getClickedItem().id, QString::number(500100 + clicked + 1));
}

void TestCourseListWid::clearDropsRowsAndTaps()
{
    CourseListWid list(2);
    list.resize(600, 300);
    list.show();
    list.appendItems(lessons(1, 15));
    // Shows when the row is really destroyed. The list drops it from rows() at once, but the
    // object may go only when the event loop runs, so its end is polled below.
    QPointer<MCourseLinkItem> old = list.rows().first();
    list.clear();
    QCOMPARE(list.count(), 0);
    QVERIFY(list.rows().isEmpty());
    // The remembered tap must go with the rows, or the list would report a lesson it no longer
    // holds.
    QCOMPARE(list.getClickedItem().id, QString());
    QSignalSpy requests(&list, &CourseListWid::requestData_signals);
    list.loadMore_slots(2);
    QCOMPARE(requests.first().at(1).toInt(), 1);   // a cleared list starts at page 1
    QTRY_VERIFY(!old);
    list.appendItems(lessons(1, 2));
    QCOMPARE(list.rows().first()->number(), 1);
    QVERIFY(!list.rows().first()->isSelected());
}

QTEST_MAIN(TestCourseListWid)
#include "tst_courselistwid.moc"
