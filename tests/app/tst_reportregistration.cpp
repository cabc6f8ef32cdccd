/*
 * Checks the two report pages by different ways in: one test clicks the user page's entry and
 * looks for the query page among its children, the other calls the create function of a registered
 * page entry itself. Each test clears the registry and registers afresh before it opens a page.
 * The opener on the user page class is static, so both tests empty it, with the registry, at their
 * end.
 */
#include "homeregistration.h"
#include "mhomeregistry.h"
#include "mreportinfowid.h"
#include "mreportwid.h"
#include "mscrollabstractitem.h"
#include "muserinfowidgetwin.h"
#include "screenscaledata.h"
#include "serviceenvironment.h"

#include <QPointer>
#include <QPushButton>
#include <QtTest>

// What the client registers for the learning report: the user page's entry opens the query
// page over the user page, and a course's report pop-up gets a standalone statistics page.
class TestReportRegistration : public QObject
{
    Q_OBJECT
private slots:
    void userPageOpensQueryPage();
    void coursePopupGetsStandalonePage();
};

void TestReportRegistration::userPageOpensQueryPage()
{
    ServiceEnvironment env(QStringLiteral("1001"), QStringLiteral("o"));
    QVERIFY(env.started);
    MHomeRegistry::clear();
    HomeRegistration::registerHomeScreen();
    ScreenScaleData screen;
    screen.screenWidth = 1200;
    screen.screenHeight = 720;
    screen.xScale = screen.yScale = 0.6;
    {
        // The inner block destroys this page and the report page under it before the opener is
        // emptied and env goes.
        MUserInfoWidgetWin page(screen, nullptr);
        page.show();
        auto *item = page.findChild<MScrollAbstractItem *>(QStringLiteral("activity"));
        QVERIFY(item);
        emit item->clicked();
        auto *report = page.findChild<MReportWid *>();
        QVERIFY(report);
        QCOMPARE(report->parentWidget(), &page);
        QVERIFY(report->isVisible());
    }
    MUserInfoWidgetWin::setReportOpener(nullptr);
    MHomeRegistry::clear();
}

void TestReportRegistration::coursePopupGetsStandalonePage()
{
    MHomeRegistry::clear();
    HomeRegistration::registerHomeScreen();
    const MHomeRegistry::PageEntry *entry = MHomeRegistry::page(QStringLiteral("coursereport"));
    QVERIFY(entry);
    QWidget popup;
    auto *page = qobject_cast<MReportInfoWid *>(entry->create(&popup, 0, QString()));
    QVERIFY(page);
    QCOMPARE(page->parentWidget(), &popup);
    QVERIFY(page->isStandalone());
    // The popup is never shown, so the button's own hidden flag is checked instead of isVisible().
    QVERIFY(!page->closeButton()->isHidden());
    MUserInfoWidgetWin::setReportOpener(nullptr);
    MHomeRegistry::clear();
}

QTEST_MAIN(TestReportRegistration)
#include "tst_reportregistration.moc"
