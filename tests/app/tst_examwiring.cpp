// The practice screens as the client registers them: a plan package of a module browser opens
// the adult plan list with its item's title; a course's homework opens in the course window's
// colours; the wrong-question page of a course is the single-course page; a re-exam opens the
// adult container; the container's exam windows are the adult and the children's windows.

#include "coursewindowfixture.h"

#include "coursedeswid.h"
#include "homeregistration.h"
#include "itemdataobj.h"
#include "mexamquestionbabywid.h"
#include "mexamquestionwid.h"
#include "mhomeregistry.h"
#include "mmodulebrowser.h"
#include "practiceexamwindow.h"
#include "practicelist.h"
#include "practicelist_kids.h"
#include "practicewid.h"
#include "wrongquestion.h"

class TestExamWiring : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void examWindows();
    void browserPlanPackage();
    void courseHomework_data();
    void courseHomework();
    void courseWrongQuestions();
    void reExam();

private:
    CourseWindowFixture f;
};

void TestExamWiring::init()
{
    QVERIFY(f.setUp());
    MHomeRegistry::clear();
    HomeRegistration::registerHomeScreen();
}

void TestExamWiring::cleanup()
{
    f.tearDown();
    // The homework test leaves a factory here that refers to its own local variables, so emptying
    // this hook also keeps a later test from calling into a finished one.
    PracticeWid::setExamWindowFactory(nullptr);
    MModuleBrowser::registerDetailOpener(QStringLiteral("practice"), nullptr);
    CourseDesWid::setHomeworkOpener(nullptr);
    CourseDesWid::setWrongQuestionFactory(nullptr);
    WrongQuestion::reExamOpener = nullptr;
    MHomeRegistry::clear();
}

void TestExamWiring::examWindows()
{
    const PracticeExamWindow::Factory factory = PracticeWid::examWindowFactory();
    QVERIFY(factory);
    QWidget parent;
    // Both pointers are declared after parent and so are destroyed first; in the other order
    // parent would delete its child widgets while the pointers still held the windows.
    std::unique_ptr<PracticeExamWindow> adult(factory(true, &parent));
    std::unique_ptr<PracticeExamWindow> child(factory(false, &parent));
    QVERIFY(adult && child);
    QVERIFY(qobject_cast<MExamQuestionWid *>(adult->widget()));
    QVERIFY(qobject_cast<MExamQuestionBabyWid *>(child->widget()));
    QCOMPARE(adult->widget()->parentWidget(), &parent);
}

void TestExamWiring::browserPlanPackage()
{
    const MModuleBrowser::DetailOpener opener = MModuleBrowser::detailOpener(QStringLiteral("practice"));
    QVERIFY(opener);
    QWidget browser(f.host.get());
    browser.resize(1100, 700);
    ItemDataObj item;
    item.id = QStringLiteral("77");
    item.title = QStringLiteral("口算练习");
    opener(&browser, 616, item, f.loop->baseUrl() + QStringLiteral("/exam/plan/learnplan/77/zh.json"));
    auto *page = browser.findChild<PracticeWid *>();
    QVERIFY(page);
    // The browser is never shown, so isVisible() would be false for its child whatever the page
    // did; isHidden() turns false once show() has been called on the page itself.
    QVERIFY(!page->isHidden());
    QCOMPARE(page->size(), browser.size());
    QVERIFY(page->dataService());
    // The page exists as soon as the opener returns, but its plan list may come later, so it is
    // waited for.
    QTRY_VERIFY(page->planList());
    QVERIFY(qobject_cast<PracticeList *>(page->planList()));   // the adult list
}

void TestExamWiring::courseHomework_data()
{
    QTest::addColumn<int>("colourMode");
    QTest::addColumn<bool>("adult");
    QTest::newRow("built-in course colours: children's look") << 0 << false;
    QTest::newRow("theme colours: adult look") << 1 << true;
}

void TestExamWiring::courseHomework()
{
    QFETCH(int, colourMode);
    QFETCH(bool, adult);
    const CourseDesWid::HomeworkOpener opener = CourseDesWid::homeworkOpener();
    QVERIFY(opener);
    QWidget window(f.host.get());
    window.resize(1000, 640);
    int made = 0;
    // Starts as the opposite of the expected look, so only a call of the factory can make them
    // agree: in the children's row adult is false and madeAdult begins as true.
    bool madeAdult = !adult;
    // Set before the opener runs, in place of the registered factory. It only records which look
    // was asked for; the null result means no exam window is built.
    PracticeWid::setExamWindowFactory([&](bool isAdult, QWidget *) -> PracticeExamWindow * {
        ++made;
        madeAdult = isAdult;
        return nullptr;
    });
    opener(&window, colourMode, QStringLiteral("301"), QStringLiteral("5003"));
    auto *page = window.findChild<PracticeWid *>();
    QVERIFY(page);
    QVERIFY(!page->isHidden());
    QCOMPARE(page->size(), window.size());
    QVERIFY(!page->planList());   // straight to the exam, no plan list
    // Loading can end in the factory being asked or in the retry dialog, and either ends the wait;
    // the look is compared only in the first case.
    QTRY_VERIFY(made > 0 || page->retryDialog());
    if (made > 0)
        QCOMPARE(madeAdult, adult);
}

void TestExamWiring::courseWrongQuestions()
{
    const CourseDesWid::WrongQuestionFactory factory = CourseDesWid::wrongQuestionFactory();
    QVERIFY(factory);
    QWidget window(f.host.get());
    auto *page = qobject_cast<WrongQuestion *>(factory(&window, QStringLiteral("5003")));
    QVERIFY(page);
    QCOMPARE(page->parentWidget(), &window);
    QVERIFY(page->isSingleMode());
    // The page is a child of window and is deleted with it on return, so its download is stopped
    // first.
    page->stopDownload();
}

void TestExamWiring::reExam()
{
    // Without a registered opener the check returns here, before the call below is made on an
    // empty one.
    QVERIFY(WrongQuestion::reExamOpener);
    QWidget parent(f.host.get());
    parent.resize(900, 600);
    QObject *made = WrongQuestion::reExamOpener(&parent, QStringLiteral("12"), 3);
    auto *page = qobject_cast<PracticeWid *>(made);
    QVERIFY(page);
    QCOMPARE(page->parentWidget(), &parent);
    QCOMPARE(page->size(), parent.size());
    QVERIFY(!page->planList());
}

QTEST_MAIN(TestExamWiring)
#include "tst_examwiring.moc"
