// The Type pop-up of a course page: it slides in with the tab's types and away on a second
// press; the Notes tab offers a new text note without asking the platform; a chosen type is
// sent with every lesson request until another type or another course, the Forum tab shares
// it, "All" brings back the whole list; many types wrap and the panel grows.

#include "coursewindowfixture.h"

#include "courselistwid.h"
#include "mnotewid.h"
#include "newnoteedit.h"

#include <QPushButton>

class TestCourseTypePopup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensAndToggles();
    void notesTabOffersANewNote();
    void chosenTypeStays();
    void manyTypesWrap();

private:
    QList<QPushButton *> openPopup();
    CourseWindowFixture f;
    QPointer<CourseDesWid> window;
    CourseDetailWid *page = nullptr;
};

void TestCourseTypePopup::init()
{
    QVERIFY(f.setUp());
    window = f.open();
    QVERIFY(window);
    page = window->detailPage();
}

void TestCourseTypePopup::cleanup()
{
    f.tearDown();
}

QList<QPushButton *> TestCourseTypePopup::openPopup()
{
    QMetaObject::invokeMethod(page, "optionsClicked_slots");
    QWidget *panel = page->findChild<QWidget *>("TagsWidget");
    if (!panel)
        return {};
    QList<QPushButton *> buttons = panel->findChildren<QPushButton *>();
    std::sort(buttons.begin(), buttons.end(), [](QPushButton *a, QPushButton *b) {
        return a->objectName().mid(10).toInt() < b->objectName().mid(10).toInt();
    });
    return buttons;
}

void TestCourseTypePopup::opensAndToggles()
{
    page->sortPageChanged_slots(2);
    const QList<QPushButton *> buttons = openPopup();
    QCOMPARE(buttons.size(), 4);   // three types and "All"
    QCOMPARE(buttons.first()->objectName(), QStringLiteral("TabButton-0"));
    QCOMPARE(buttons.first()->text(), QStringLiteral("类型1"));
    QCOMPARE(buttons.last()->text(), QStringLiteral("All"));
    QWidget *dim = page->findChild<QWidget *>("OptionWid");
    QVERIFY(dim);
    QCOMPARE(dim->size(), page->size());
    QWidget *panel = dim->findChild<QWidget *>("TagsWidget");
    QTRY_COMPARE(panel->y(), page->tabPage("CourseListWid")->mapTo(page, QPoint(0, 0)).y());   // slid in
    QCOMPARE(f.loop->requestsTo(CourseWindowFixture::kTags).size(), 1);

    // The second press slides it away; the types are kept for the next opening.
    QMetaObject::invokeMethod(page, "optionsClicked_slots");
    QTRY_VERIFY(!page->findChild<QWidget *>("OptionWid"));
    QCOMPARE(openPopup().size(), 4);
    QCOMPARE(f.loop->requestsTo(CourseWindowFixture::kTags).size(), 1);
}

void TestCourseTypePopup::notesTabOffersANewNote()
{
    page->sortPageChanged_slots(4);
    f.loop->clearRequests();
    const QList<QPushButton *> buttons = openPopup();
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.first()->text(), QStringLiteral("New Text Notes"));
    QVERIFY(f.loop->requestsTo(CourseWindowFixture::kTags).isEmpty());
    QVERIFY(f.loop->requestsTo(CourseWindowFixture::kWorkTags).isEmpty());
    buttons.first()->click();
    QTRY_VERIFY(!page->findChild<QWidget *>("OptionWid"));
    auto *notes = qobject_cast<MNoteWid *>(page->tabPage("NotesListWid"));
    QVERIFY(notes);
    QTRY_VERIFY(notes->findChild<NewNoteEdit *>() && notes->findChild<NewNoteEdit *>()->isVisible());
}

void TestCourseTypePopup::chosenTypeStays()
{
    page->sortPageChanged_slots(2);
    f.loop->clearRequests();
    openPopup().at(1)->click();   // 类型2, id 92
    QList<LoopbackService::Request> sent = f.loop->requestsTo(CourseWindowFixture::kLessons);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.last().param("tag_id"), QStringLiteral("92"));
    QVERIFY(sent.last().path.contains("/page:1/"));
    QCOMPARE(page->lessons()->count(), 15);
    page->lessons()->loadMore_slots(2);
    QCOMPARE(f.loop->requestsTo(CourseWindowFixture::kLessons).last().param("tag_id"), QStringLiteral("92"));

    // The Forum tab is the same list with the same choice.
    page->sortPageChanged_slots(5);
    QTRY_VERIFY(!page->findChild<QWidget *>("OptionWid"));
    const QList<QPushButton *> forumTypes = openPopup();
    QCOMPARE(forumTypes.size(), 4);
    forumTypes.last()->click();   // "All"
    QCOMPARE(f.loop->requestsTo(CourseWindowFixture::kLessons).last().param("tag_id"), QStringLiteral("0"));
    QTRY_VERIFY(!page->findChild<QWidget *>("OptionWid"));
    openPopup().at(2)->click();   // 类型3, id 93
    QCOMPARE(f.loop->requestsTo(CourseWindowFixture::kLessons).last().param("tag_id"), QStringLiteral("93"));

    // Another course starts unfiltered.
    QMetaObject::invokeMethod(window, "operator_slots", Q_ARG(QString, "refresh"),
                              Q_ARG(QString, "cloud/video/view/5003.json@5003"));
    QTRY_COMPARE(page->description().id, QStringLiteral("5003"));
    QTRY_VERIFY(page->tabStrip());
    f.loop->clearRequests();
    page->sortPageChanged_slots(2);
    QCOMPARE(f.loop->requestsTo(CourseWindowFixture::kLessons).last().param("tag_id"), QStringLiteral("0"));
}

void TestCourseTypePopup::manyTypesWrap()
{
    f.tagCount = 40;
    page->sortPageChanged_slots(2);
    const QList<QPushButton *> buttons = openPopup();
    QCOMPARE(buttons.size(), 41);
    QWidget *panel = page->findChild<QWidget *>("TagsWidget");
    QSet<int> rows;
    for (QPushButton *b : buttons) {
        rows.insert(b->y());
        QVERIFY2(b->geometry().right() < panel->width(), qPrintable(b->objectName()));
    }
    QVERIFY(rows.size() >= 3);
    QCOMPARE(buttons.last()->y(), *std::max_element(rows.begin(), rows.end()));
    QVERIFY(panel->height() > 150 * (window->height() / 720.0));
    QVERIFY(panel->height() >= buttons.last()->geometry().bottom());
}

QTEST_MAIN(TestCourseTypePopup)
#include "tst_coursetypepopup.moc"
