// The course window as the client registers it: the school chooser's demo course opens over the
// chooser's parent with module 1 and the built-in colours; a module browser's course item opens
// with its module, the theme's colours and the item's id; the report pop-up reaches the real
// statistics page.

#include "coursewindowfixture.h"

#include "homeregistration.h"
#include "itemdataobj.h"
#include "mchooseschoolwidget.h"
#include "mhomeregistry.h"
#include "mmodulebrowser.h"
#include "mreportinfowid.h"
#include "mreportpopbox.h"
#include "mschoolservice.h"

class TestCourseWiring : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void schoolDemoCourse();
    void browserCourseItem();
    void reportPopupGetsTheStatisticsPage();

private:
    // One fixture serves the whole run, because Qt Test keeps a single test object; init() and
    // cleanup() set it up and tear it down around each test.
    CourseWindowFixture f;
};

void TestCourseWiring::init()
{
    QVERIFY(f.setUp());
    MHomeRegistry::clear();
    HomeRegistration::registerHomeScreen();
}

void TestCourseWiring::cleanup()
{
    f.tearDown();
    // These hooks are static and belong to no object of the test, so each is emptied by hand and
    // the next init() registers from a bare state.
    MChooseSchoolWidget::setCourseOpener(nullptr);
    MModuleBrowser::registerDetailOpener(QStringLiteral("course"), nullptr);
    MReportPopBox::setReportCalls({});
    MHomeRegistry::clear();
}

void TestCourseWiring::schoolDemoCourse()
{
    auto *chooser = new MChooseSchoolWidget(1, f.host.get());
    chooser->show();
    chooser->showDemo();
    // findChild searches the whole tree under the host, so the parent check below is what tells a
    // window on the host from one inside the chooser.
    CourseDesWid *window = f.host->findChild<CourseDesWid *>();
    QVERIFY(window);
    QCOMPARE(window->parentWidget(), f.host.get());
    QVERIFY(window->isVisible());
    QCOMPARE(window->size(), f.host->size());
    QCOMPARE(window->moduleId(), 1);
    QCOMPARE(window->colourMode(), 0);
    QCOMPARE(window->dataService()->descriptionUrl(), MSchoolService::demoCourseDetailLink());
    QCOMPARE(window->dataService()->appId(), QStringLiteral("1637820"));
    // The description arrives after the window opens, so the comparison is polled while events are
    // processed.
    QTRY_COMPARE(window->detailPage()->description().id, QStringLiteral("1637820"));
}

void TestCourseWiring::browserCourseItem()
{
    const MModuleBrowser::DetailOpener opener = MModuleBrowser::detailOpener(QStringLiteral("course"));
    QVERIFY(opener);
    // A plain widget stands in for the module browser. It is destroyed at the end of this
    // function, with the course window under it, before cleanup() tears the fixture down.
    QWidget browser(f.host.get());
    browser.resize(1100, 700);
    ItemDataObj item;
    item.id = QStringLiteral("5003");
    opener(&browser, 654, item, QStringLiteral("cloud/video/view/5003.json"));
    auto *window = browser.findChild<CourseDesWid *>();
    QVERIFY(window);
    QCOMPARE(window->size(), browser.size());
    QCOMPARE(window->moduleId(), 654);
    QCOMPARE(window->colourMode(), 1);
    QCOMPARE(window->dataService()->appId(), QStringLiteral("5003"));
    QTRY_COMPARE(window->detailPage()->description().title, QStringLiteral("课程5003"));
}

void TestCourseWiring::reportPopupGetsTheStatisticsPage()
{
    // The third condition keeps its "@" in conditions(), while queryId() gives the same entry
    // without it: "@616" becomes "616".
    MReportPopBox box({"@", "@", "@616"}, f.host.get());
    auto *report = qobject_cast<MReportInfoWid *>(box.report());
    QVERIFY(report);
    QCOMPARE(report->conditions(), (QStringList{"@", "@", "@616"}));
    QCOMPARE(report->queryId(), QStringLiteral("616"));
}

QTEST_MAIN(TestCourseWiring)
#include "tst_coursewiring.moc"
