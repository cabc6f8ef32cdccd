// The course comment list: the pages it asks for, the footer after load-more and refresh,
// where refreshed comments go, the empty-list tip and its button, the alternating looks, the
// commenters' pictures and the paging anchors across load-more, refresh and clear.

#include "coursecomment.h"
#include "mappcommentitem.h"
#include "mcbutton.h"
#include "mylistview_ver.h"
#include "myloadgbuttom.h"

#include <QLabel>
#include "mglobal.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// count comments with ids firstId, firstId - 1, ... (newest first, as the service sends).
QList<CommentObj> comments(int count, int firstId)
{
    QList<CommentObj> list;
    for (int i = 0; i < count; ++i) {
        CommentObj c;
        c.id = QString::number(firstId - i);
        c.zhName = QStringLiteral("小朋友%1").arg(i);
        c.content = QStringLiteral("<img src=\"file:///etc/passwd\">老师讲得很清楚");
        // The modulo makes picture addresses repeat: four comments get face0, face1, face2 and
        // face0 again, so rows 0 and 3 belong to one commenter as far as pictures go.
        c.u_face = QStringLiteral("http://h/face%1.png").arg(i % 3);
        // The day runs from 1 to 9 and starts over, so it stays one digit and the leading zero in
        // the pattern still gives a well-formed date.
        c.dateline = QStringLiteral("2026-09-0%1").arg(i % 9 + 1);
        list << c;
    }
    return list;
}

// Sorts by y rather than relying on the order of rows(), and leaves out hidden rows, so the ids
// come back as a reader sees them from top to bottom.
QStringList shownIds(const CourseComment &list)
{
    QList<MAppCommentItem *> rows = list.rows();
    std::sort(rows.begin(), rows.end(), [](MAppCommentItem *a, MAppCommentItem *b) { return a->y() < b->y(); });
    QStringList ids;
    for (MAppCommentItem *row : rows)
        if (!row->isHidden())
            ids << row->getCommentData().id;
    return ids;
}

// Takes one pixel near the top right corner as a sample of the row's background. The row has to be
// at least 3 pixels wide and 4 high, or the point lies outside the image.
QRgb corner(QWidget *row)
{
    return row->grab().toImage().pixel(row->width() - 3, 3);
}
} // namespace

// Each test builds its own list on the stack, gives it a size and shows it, so nothing but the
// global theme path carries over from one test to the next.
class TestCourseComment : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { g_themePath = QStringLiteral(":/"); }
    void requests_data();
    void requests();
    void footer_data();
    void footer();
    void refreshGoesOnTopLastFirst();
    void placeholderWhileEmpty();
    void rowsAlternateByShownPosition();
    void onePictureForEveryRowOfTheCommenter();
    void anchors();
};

void TestCourseComment::requests_data()
{
    // For kind 2 the expected page is held / 10 + 1 in whole numbers: 0 gives 1, 10 gives 2 and 25
    // gives 3, so a part-filled page counts as not yet fetched. Kind 1 asks for page 1 whatever is
    // held.
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("page");   // 0: no request

    QTest::newRow("first page") << 0 << 2 << 1;
    QTest::newRow("second page") << 10 << 2 << 2;
    QTest::newRow("third page") << 25 << 2 << 3;
    QTest::newRow("refresh") << 25 << 1 << 1;
    QTest::newRow("other kinds ask nothing") << 10 << 3 << 0;
}

void TestCourseComment::requests()
{
    QFETCH(int, held);
    QFETCH(int, kind);
    QFETCH(int, page);
    CourseComment list(1);
    list.resize(600, 300);
    list.show();
    if (held)
        list.addComments(comments(held, 100), true);
    // The spy is attached after the held comments went in, so it counts only what loadData_slots
    // itself emits.
    QSignalSpy spy(&list, &CourseComment::requestData_signals);
    list.loadData_slots(kind);
    QCOMPARE(spy.count(), page ? 1 : 0);
    if (page) {
        QCOMPARE(spy.first().at(0).toInt(), kind);
        QCOMPARE(spy.first().at(1).toInt(), page);
    }
    // The page's first request: more for an empty list, a refresh otherwise.
    spy.clear();
    // startLoad returns true when nothing is held and asks for kind 2; with comments held it
    // returns false and asks for kind 1. Both ask for page 1.
    QCOMPARE(list.startLoad(), held == 0);
    QCOMPARE(spy.first().at(0).toInt(), held == 0 ? 2 : 1);
    QCOMPARE(spy.first().at(1).toInt(), 1);
}

void TestCourseComment::footer_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<bool>("append");
    QTest::addColumn<int>("received");
    QTest::addColumn<bool>("noMore");

    // A page is full at 10: 9 received ends the list, 10 leaves it open. After a refresh the count
    // held before it decides: 20 is whole pages, so more may follow, while 23 means the last page
    // was short. Judging by the new total would wrongly end the 20 case, as 20 + 2 = 22.
    QTest::newRow("9 more: the end") << 10 << true << 9 << true;
    QTest::newRow("10 more: maybe more") << 10 << true << 10 << false;
    QTest::newRow("refresh after 20") << 20 << false << 2 << false;
    QTest::newRow("refresh after 23") << 23 << false << 2 << true;
}

void TestCourseComment::footer()
{
    QFETCH(int, held);
    QFETCH(bool, append);
    QFETCH(int, received);
    QFETCH(bool, noMore);
    CourseComment list(1);
    list.resize(600, 200);
    list.show();
    // Feeds the held comments in pages as the service would: 23 becomes 10, 10 and 3, with ids
    // running on downwards from 1000.
    for (int done = 0; done < held; done += 10)
        list.addComments(comments(qMin(10, held - done), 1000 - done), true);
    // Whatever the held pages left, the footer is ready again before the answer.
    list.listView()->footer()->setClewType(MyLoadgButtom::SeeMore);
    QSignalSpy done(&list, &CourseComment::loadDone_signals);
    // Older comments start at id 500 and refreshed ones at 2000, on either side of the held ids,
    // so no id appears twice.
    list.addComments(comments(received, append ? 500 : 2000), append);
    QCOMPARE(done.count(), 1);
    QCOMPARE(list.listView()->noMoreData(), noMore);
    QCOMPARE(list.getCommentCount(), held + received);
}

void TestCourseComment::refreshGoesOnTopLastFirst()
{
    CourseComment list(1);
    list.resize(600, 300);
    list.show();
    list.addComments(comments(5, 10), true);
    list.addComments(comments(3, 13), false);   // 13, 12, 11
    // The batch arrives as 13, 12, 11 and each comment goes in at the very top, so the last to
    // arrive, 11, ends up first. The held rows keep their order below.
    QCOMPARE(shownIds(list), QStringList({"11", "12", "13", "10", "9", "8", "7", "6"}));
    // Rows are stacked from the top without gaps.
    int y = 0;
    QList<MAppCommentItem *> rows = list.rows();
    // Each row must start where the heights before it add up to, which also requires rows() to be
    // in top-to-bottom order.
    for (MAppCommentItem *row : rows) {
        QCOMPARE(row->y(), y);
        y += row->height();
    }
    // Service text is drawn as it stands, never as markup.
    QCOMPARE(list.rows().first()->text(), comments(1, 1).first().content);
}

void TestCourseComment::placeholderWhileEmpty()
{
    CourseComment list(1);
    list.resize(600, 400);
    list.setNoDataText(QStringLiteral("<b>还没有讨论</b>."), QStringLiteral("马上讨论"));
    list.show();
    // A new list has no tip yet; it takes an answer, here an empty page, to bring it up.
    QVERIFY(!list.noDataWidget());
    list.addComments({}, true);
    QWidget *tip = list.noDataWidget();
    QVERIFY(tip);
    QVERIFY(tip->isVisible());
    auto *label = tip->findChild<QLabel *>();
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("<b>还没有讨论</b>."));
    QCOMPARE(label->textFormat(), Qt::PlainText);
    auto *button = tip->findChild<MCButton *>();
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("马上讨论"));
    QVERIFY(button->y() > label->y() + label->height());

    QSignalSpy add(&list, &CourseComment::newComment_signals);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(add.count(), 1);

    // A failed load keeps the one tip; the next comments take it away.
    list.loadFailed();
    // Searching by object name finds a second tip that noDataWidget(), which returns a single
    // pointer, would not reveal.
    QCOMPARE(list.findChildren<QWidget *>("NoDataWidget").size(), 1);
    // The QPointer turns null when the widget is really destroyed. The list must forget the tip at
    // once, but the deletion may wait for the event loop, hence the retrying check below.
    QPointer<QWidget> gone = tip;
    list.addComments(comments(2, 5), false);
    QVERIFY(!list.noDataWidget());
    QTRY_VERIFY(!gone);
}

void TestCourseComment::rowsAlternateByShownPosition()
{
    CourseComment list(1);
    list.resize(600, 300);
    list.show();
    list.addComments(comments(4, 20), true);
    // This copy keeps pointing at the same widgets, so after the refresh rows.at(0) is still the
    // old first row although it now stands second.
    const QList<MAppCommentItem *> rows = list.rows();
    QVERIFY(corner(rows.at(0)) == corner(rows.at(2)));
    QVERIFY(corner(rows.at(1)) == corner(rows.at(3)));
    QVERIFY(corner(rows.at(0)) != corner(rows.at(1)));
    // A refresh of one row shifts every position: the old first row takes the odd look.
    const QRgb even = corner(rows.at(0));
    const QRgb odd = corner(rows.at(1));
    list.addComments(comments(1, 30), false);
    QCOMPARE(corner(list.rows().at(0)), even);
    QCOMPARE(corner(rows.at(0)), odd);
    QCOMPARE(corner(rows.at(1)), even);
}

void TestCourseComment::onePictureForEveryRowOfTheCommenter()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("face.png");
    QImage face(40, 40, QImage::Format_RGB32);
    face.fill(QColor(0, 120, 255));
    QVERIFY(face.save(path));

    CourseComment list(1);
    list.resize(600, 300);
    list.show();
    QSignalSpy wanted(&list, &CourseComment::requestFile_signals);
    list.addComments(comments(4, 20), true);   // faces 0, 1, 2, 0
    // Four rows give four requests although only three addresses differ: the fourth asks for face0
    // again.
    QCOMPARE(wanted.count(), 4);
    QCOMPARE(wanted.at(3).at(0).toString(), QStringLiteral("http://h/face0.png"));

    QList<QImage> before;
    for (MAppCommentItem *row : list.rows())
        before << row->grab().toImage();
    list.setUserIcon(QStringLiteral("http://h/face0.png"), path);
    QList<bool> changed;
    // Compares each row with its own earlier image by index. Only rows 0 and 3 carry face0, so
    // only they may change.
    for (int i = 0; i < list.rows().size(); ++i)
        changed << (list.rows().at(i)->grab().toImage() != before.at(i));
    QCOMPARE(changed, QList<bool>({true, false, false, true}));
}

void TestCourseComment::anchors()
{
    CourseComment list(1);
    list.resize(600, 300);
    list.show();
    QCOMPARE(list.getCommentId(true), 0);
    QCOMPARE(list.getCommentId(false), 0);
    list.addComments(comments(10, 25), true);   // 25 .. 16
    // With true the answer is the lowest id held, with false the highest.
    QCOMPARE(list.getCommentId(true), 16);
    QCOMPARE(list.getCommentId(false), 25);
    list.addComments(comments(10, 15), true);   // 15 .. 6: older pages lower the anchor
    QCOMPARE(list.getCommentId(true), 6);
    QCOMPARE(list.getCommentId(false), 25);
    list.addComments(comments(2, 31), false);   // a refresh raises the other
    QCOMPARE(list.getCommentId(true), 6);
    QCOMPARE(list.getCommentId(false), 31);

    // Another course starts from scratch: its refresh is not anchored at this one's id.
    list.clear();
    QCOMPARE(list.getCommentCount(), 0);
    QCOMPARE(list.getCommentId(true), 0);
    QCOMPARE(list.getCommentId(false), 0);
    // Had the old anchors survived clear(), ids 5 to 3 would leave the upper one at 31 instead of
    // 5.
    list.addComments(comments(3, 5), true);
    QCOMPARE(list.getCommentId(true), 3);
    QCOMPARE(list.getCommentId(false), 5);
    // Ids that are no number do not move the anchors.
    QList<CommentObj> odd = comments(1, 1);
    // QString::toInt turns "abc" into 0, which taken as an id would drag the lower anchor from 3
    // down to 0.
    odd.first().id = QStringLiteral("abc");
    list.addComments(odd, true);
    QCOMPARE(list.getCommentId(true), 3);
}

QTEST_MAIN(TestCourseComment)
#include "tst_coursecomment.moc"
