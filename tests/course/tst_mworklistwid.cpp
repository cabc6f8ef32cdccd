// The homework list and the related courses view: pages of sixteen plans, the footer after
// short and full pages, refreshes on top, the tip while empty, reused rows after clear, the
// tapped plan, and the related view that only ever shows its tip.

#include "mlistitem.h"
#include "mrelatedcoursewid.h"
#include "mworklistwid.h"
#include "mylistview_ver.h"
#include "myloadgbuttom.h"

#include <QLabel>
#include "mglobal.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// Plan n has the id 500100 + n and carries n in its title, so plans(1, 5) ends with 500105. The
// tags in the title let the tests see that rows keep markup as it was written.
QList<CourseItemObj> plans(int from, int count)
{
    QList<CourseItemObj> list;
    for (int n = from; n < from + count; ++n) {
        CourseItemObj plan;
        plan.id = QString::number(500100 + n);
        plan.title = QStringLiteral("第%1次作业 <i>口算</i>").arg(n);
        list << plan;
    }
    return list;
}

// Rows outlive a clear() as hidden spares, so those are left out. isHidden() is true only for rows
// hidden themselves, so rows scrolled out of a low window still count.
QStringList shownTexts(const MWorkListWid &list)
{
    QStringList texts;
    for (MListItem *row : list.rows())
        if (!row->isHidden())
            texts << row->text();
    return texts;
}

// Gives null when there is no such label. A label that was merely hidden would still be found, so
// the tests that expect null require the tip to be gone altogether.
QLabel *tip(QWidget *list)
{
    return list->findChild<QLabel *>(QStringLiteral("MClewLabel"));
}
} // namespace

class TestMWorkListWid : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { g_themePath = QStringLiteral(":/"); }
    void pages_data();
    void pages();
    void emptyAnswerChangesOnlyTheTip();
    void refreshGoesBeforeTheFirstPlan();
    void clearReusesRowsWithoutStaleOnes();
    void tappedPlan();
    void loadIfEmptyAsksOnTheNextTurn();
    void relatedCoursesShowTheirTip();
};

void TestMWorkListWid::pages_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<bool>("noMore");   // after the answer that brought them
    QTest::addColumn<int>("nextPage");

    // The next page is held / 16 + 1 in whole numbers: 15 gives 1, 16 gives 2, 31 gives 2 and 32
    // gives 3. A short last page is thus asked for again, while a full one moves on, since it
    // cannot tell whether more plans follow.
    QTest::newRow("15 plans: all there") << 15 << true << 1;
    QTest::newRow("16 plans: maybe more") << 16 << false << 2;
    QTest::newRow("31 plans") << 31 << true << 2;
    QTest::newRow("32 plans") << 32 << false << 3;
}

void TestMWorkListWid::pages()
{
    QFETCH(int, held);
    QFETCH(bool, noMore);
    QFETCH(int, nextPage);
    MWorkListWid list;
    list.resize(600, 100);
    list.show();
    QSignalSpy done(&list, &MWorkListWid::loadDone_signals);
    // Hands the plans over as the service would, in pages: 31 plans go as 1 to 16 and then 17 to
    // 31, the second page holding min(16, 15) = 15.
    for (int from = 1; from <= held; from += 16)
        list.setPlans(plans(from, qMin(16, held - from + 1)), true);
    // Rounds up to the number of pages, (31 + 15) / 16 = 2, as each answer reports itself done
    // once.
    QCOMPARE(done.count(), (held + 15) / 16);
    QCOMPARE(list.planCount(), held);
    QCOMPARE(list.listView()->noMoreData(), noMore);
    QCOMPARE(shownTexts(list).last(), QStringLiteral("%1.  第%1次作业 <i>口算</i>").arg(held));

    QSignalSpy requests(&list, &MWorkListWid::requestData_signals);
    // 2 asks for the page after the plans held, 1 asks for the first page again, and 0 asks for
    // nothing, so three calls leave two requests.
    list.loadData_slots(2);
    list.loadData_slots(1);
    list.loadData_slots(0);
    QCOMPARE(requests.count(), 2);
    QCOMPARE(requests.at(0), QVariantList({2, nextPage}));
    QCOMPARE(requests.at(1), QVariantList({1, 1}));
    QVERIFY(!tip(&list));
}

void TestMWorkListWid::emptyAnswerChangesOnlyTheTip()
{
    MWorkListWid list;
    list.resize(600, 100);
    list.show();
    list.setPlans({}, true);
    QVERIFY(tip(&list));
    QCOMPARE(tip(&list)->text(), QStringLiteral("No homework at this time"));
    QVERIFY(tip(&list)->isVisible());

    list.setPlans(plans(1, 16), true);
    QVERIFY(!tip(&list));
    // The footer is where the full page left it; an empty page does not touch it.
    list.listView()->footer()->setClewType(MyLoadgButtom::Loading);
    list.setPlans({}, true);
    // The footer would have left Loading if the empty page had set it, so this value serves as a
    // marker.
    QCOMPARE(list.listView()->footer()->clewType(), int(MyLoadgButtom::Loading));
    QCOMPARE(list.planCount(), 16);
    QVERIFY(!tip(&list));

    // A failed page shows the failure and keeps the plans.
    list.loadFailed();
    QCOMPARE(list.listView()->footer()->clewType(), int(MyLoadgButtom::Failed));
    QCOMPARE(list.planCount(), 16);
}

void TestMWorkListWid::refreshGoesBeforeTheFirstPlan()
{
    MWorkListWid list;
    list.resize(600, 400);
    list.show();
    list.setPlans(plans(1, 2), true);
    // Numbers follow the place in the list and not the plan, so plan 1 appears both as row 1 and
    // as row 3.
    list.setPlans(plans(1, 2), false);   // no de-duplication
    QCOMPARE(shownTexts(list), QStringList({"1.  第1次作业 <i>口算</i>", "2.  第2次作业 <i>口算</i>",
                                            "3.  第1次作业 <i>口算</i>", "4.  第2次作业 <i>口算</i>"}));
    // Rows are centred and three pixels apart.
    const QList<MListItem *> rows = list.rows();
    for (int i = 1; i < rows.size(); ++i)
        QCOMPARE(rows.at(i)->y(), rows.at(i - 1)->y() + rows.at(i - 1)->height() + 3);
}

void TestMWorkListWid::clearReusesRowsWithoutStaleOnes()
{
    MWorkListWid list;
    list.resize(600, 400);
    list.show();
    list.setPlans(plans(1, 20), true);
    // Keeps the row pointers, so the comparison after the clear is about the same objects in the
    // same order and not about equal texts. Three of the twenty are then shown again and seventeen
    // stay hidden.
    const QList<MListItem *> rows = list.rows();
    list.clear();
    QCOMPARE(list.planCount(), 0);
    QVERIFY(shownTexts(list).isEmpty());
    list.setPlans(plans(101, 3), true);
    QCOMPARE(list.rows(), rows);   // no row was made or lost
    QCOMPARE(shownTexts(list), QStringList({"1.  第101次作业 <i>口算</i>", "2.  第102次作业 <i>口算</i>",
                                            "3.  第103次作业 <i>口算</i>"}));
    QSignalSpy requests(&list, &MWorkListWid::requestData_signals);
    // Three plans make a short page, so page 1 is asked for again; the twenty held before the
    // clear no longer count.
    list.loadData_slots(2);
    QCOMPARE(requests.first(), QVariantList({2, 1}));
}

void TestMWorkListWid::tappedPlan()
{
    MWorkListWid list;
    list.resize(600, 400);
    list.show();
    // Before any tap there is no current plan, and a default one with an empty id comes back.
    QCOMPARE(list.getCurrentPlan().id, QString());
    list.setPlans(plans(1, 5), true);
    QSignalSpy clicked(&list, &MWorkListWid::clicked_signals);
    // Index 3 is the fourth row, plan 4, hence the id 500104 below.
    emit list.rows().at(3)->clicked_signals();
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(list.getCurrentPlan().id, QStringLiteral("500104"));
    // A row left over from a longer course is no plan.
    list.clear();
    list.setPlans(plans(1, 2), true);
    // Five rows exist but only two plans, so index 3 has no plan behind it. The tap must be
    // dropped, and the count stays at 1.
    emit list.rows().at(3)->clicked_signals();
    QCOMPARE(clicked.count(), 1);
}

void TestMWorkListWid::loadIfEmptyAsksOnTheNextTurn()
{
    MWorkListWid list;
    QSignalSpy requests(&list, &MWorkListWid::requestData_signals);
    // The return value says that a request will follow. The signal itself comes only once the
    // event loop runs, so the count is still 0 here.
    QVERIFY(list.loadIfEmpty());
    QCOMPARE(requests.count(), 0);
    QTRY_COMPARE(requests.count(), 1);
    QCOMPARE(requests.first(), QVariantList({2, 1}));
    list.setPlans(plans(1, 3), true);
    QVERIFY(!list.loadIfEmpty());
    // Lets a wrongly queued request come out before the count is checked.
    QCoreApplication::processEvents();
    QCOMPARE(requests.count(), 1);
}

void TestMWorkListWid::relatedCoursesShowTheirTip()
{
    MRelatedCourseWid related;
    related.resize(600, 400);
    related.show();
    QSignalSpy requests(&related, &MRelatedCourseWid::requestData_signals);
    QVERIFY(related.startLoad());
    // Read without waiting: unlike loadIfEmpty(), startLoad() has sent its request by the time it
    // returns.
    QCOMPARE(requests.first(), QVariantList({2, 1}));
    // Called twice because a repeated call must keep to the one label and not lay a second over
    // it.
    related.updatePlaceholder();
    related.updatePlaceholder();
    QCOMPARE(related.findChildren<QLabel *>(QStringLiteral("MClewLabel")).size(), 1);
    QCOMPARE(tip(&related)->text(), QStringLiteral("No related courses recommended"));
    QVERIFY(tip(&related)->isVisible());
    QCOMPARE(related.getCurrentItem().id, QString());
}

QTEST_MAIN(TestMWorkListWid)
#include "tst_mworklistwid.moc"
