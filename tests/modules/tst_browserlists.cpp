// The paged lists of the module browsers, read from the loopback log: the request of each class,
// module, view and order, paging to the end, pages from memory, failed pages asked again, view
// switches during loads, the class tool bar of module 654 and the saved web sites.

#include "browserenvironment.h"
#include "languageswitch.h"
#include "logcapture.h"
#include "mchooseschoolwidget.h"
#include "mcityclass.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mglobal.h"
#include "mpicturegetthread.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "msubmoduleflatstylewidget.h"
#include "mvscrollwidget.h"
#include "platformdouble.h"

#include <QAtomicInt>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

using Reply = LoopbackService::Reply;

namespace {
// The twin gets a string of its own for each module, "browser112" for 112, so the browsers of 112
// and 197 that stand side by side in switchesDuringLoads differ in it.
MModuleBrowser *makeBrowser(bool twin, int module, QWidget *parent)
{
    if (twin)
        return new MSubmoduleFlatStyleWidget(module, QStringLiteral("browser%1").arg(module), parent);
    return new MCityClass(module, QStringLiteral("onlinecourse"), parent);
}

// Emitting clicked runs directly connected handlers before press returns. A missing button fails
// with its name, but the check leaves this helper and not the calling test.
void press(MModuleBrowser *browser, const QString &button)
{
    auto *item = browser->findChild<MScrollAnimItem *>(button);
    QVERIFY2(item, qPrintable(button));
    emit item->clicked();
}

// Only the signal is sent; the view stays where it is. Callers then wait for loading() to fall, so
// the browser has to mark itself as loading before the emit returns.
void scrollToEnd(MModuleBrowser *browser)
{
    emit browser->findChild<MVScrollWidget *>(QStringLiteral("webscroll"))->scrollEnd();
}

// A request as "path?key=value&..." with the keys sorted and empty pieces left out.
QString normalized(const QString &request)
{
    // "/a?b=2&&a=1" becomes "/a?a=1&b=2". A key with an empty value such as "order=" is kept, so a
    // request that leaves it out does not match. Values are compared as written, without decoding.
    QStringList pieces = request.section(QLatin1Char('?'), 1).split(QLatin1Char('&'), Qt::SkipEmptyParts);
    pieces.sort();
    return request.section(QLatin1Char('?'), 0, 0) + QLatin1Char('?') + pieces.join(QLatin1Char('&'));
}

// The empty string means that the bar or its label is not there yet, which lets tests poll this
// until the tool bar has been built.
QString barText(MModuleBrowser *browser)
{
    QWidget *bar = browser->findChild<QWidget *>(QStringLiteral("webToolBar"));
    if (!bar)
        return QString();
    for (QLabel *label : bar->findChildren<QLabel *>()) {
        if (label->objectName().startsWith(QLatin1String("text")))
            return label->text();
    }
    return QString();
}
} // namespace

class TestBrowserLists : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void requests_data();
    void requests();
    void listLogHoldsNoIds_data();
    void listLogHoldsNoIds();
    void pagesToTheEnd();
    void pagesComeFromMemory();
    void picturesHeldNearTheView();
    void failedPageIsAskedAgain();
    void switchesDuringLoads();
    void tagChosenDuringAPageLoadsAfterIt();
    void classToolBar_data();
    void classToolBar();
    void subscribedCourses();
    void subscribedCourseClassOnOneLine_data();
    void subscribedCourseClassOnOneLine();
    void joinedClassLeadsTheClassBar();
    void languageChangeRewritesClassBar_data();
    void languageChangeRewritesClassBar();
    void savedSites();

private:
    // The wait needs placed tiles as well as an idle browser, because one that has not begun may
    // be idle too. It sits in a lambda since QTRY_VERIFY returns without a value, which a function
    // returning a pointer cannot do.
    MModuleBrowser *openList(bool twin, int module)
    {
        MModuleBrowser *browser = makeBrowser(twin, module, m_home);
        [&] { QTRY_VERIFY(browser->placedTiles() > 0 && !browser->loading()); }();
        return browser;
    }
    // The list of a row of requests_data: opened at the width (a class chosen in module 4057),
    // its button pressed, each load waited for.
    MModuleBrowser *openRequested(bool twin, int module, int width, const QString &button)
    {
        // The override must be in place before the browser is made, as the number of columns
        // follows from the width, and with it the limit in some requests. cleanup resets it.
        MModuleBrowser::setScreenOverride(QSize(width, 720), 1.0);
        // A tag bar for the online-course root (lists restart only under one).
        m_env->service.route("GET", QStringLiteral("/market/cloud/video/tag/1434/.*"), m_env->tags(124));
        MModuleBrowser *browser = makeBrowser(twin, module, m_home);
        [&] {
            // Module 4057 opens with its classes, here two; the first one has to be clicked before
            // the wait for tiles below.
            if (module == 4057) {
                QTRY_COMPARE(browser->classCount(), 2);
                emit browser->findChild<QWidget *>(QStringLiteral("webClassWidget"))
                    ->findChildren<MScrollItem *>()
                    .first()
                    ->clicked();
            }
            QTRY_VERIFY(browser->placedTiles() > 0 && !browser->loading());
            if (!button.isEmpty()) {
                press(browser, button);
                QTRY_VERIFY(!browser->loading());
            }
        }();
        return browser;
    }
    BrowserEnvironment *m_env = nullptr;
    PlatformDouble *m_platform = nullptr;
    QWidget *m_home = nullptr;
};

void TestBrowserLists::init()
{
    m_env = new BrowserEnvironment;
    QVERIFY(m_env->started);
    // Each test has its own working folder, and with it its own database.
    MDatabaseManager::releaseConnection();
    // checkDatabase runs after the release so that it works on the database of this test's folder
    // and not on a connection left from the test before.
    QVERIFY(checkDatabase());
    m_platform = new PlatformDouble;
    m_platform->setNetworkConnected(true);
    MModuleBrowser::setScreenOverride(QSize(1200, 720), 1.0);
    m_home = new QWidget;
    m_home->resize(1200, 720);
    m_home->show();
}

// The window and any browser still in it go before the platform double and the service they use.
// The size override is static and is cleared so that it cannot set the column count of a later
// test.
void TestBrowserLists::cleanup()
{
    delete m_home;
    m_home = nullptr;
    MModuleBrowser::setScreenOverride(QSize(), 0);
    delete m_platform;
    delete m_env;
}

// The newest list at 1000 asks for 4 * 4 = 16 items to suit four columns, while five columns at
// 1200 go with 20 and the ranking stays at 20 for both widths. The tag lists of the market carry
// "order=" even when it is empty; those of the exam service have no order at all. Expected strings
// go through normalized, so the sequence of their keys does not matter.
void TestBrowserLists::requests_data()
{
    QTest::addColumn<bool>("twin");
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("button");   // pressed after the first page; "" for the first page
    QTest::addColumn<QString>("request");
    const QString ids = QStringLiteral("openid=open-1&uid=u7");
    QTest::newRow("738 tag list with its city")
        << false << 738 << 1200 << ""
        << "/market/cloud/video/tagapp/1434/lan:chinese/page:1/limit:20.json?city_id=440106&module=738&" + ids + "&order=";
    QTest::newRow("738 subscriptions with both tails")
        << false << 738 << 1200 << "subscribed"
        << "/market/cloud/video/subscription.json?cid=11703&city_id=440106&lan=chinese&limit=20&openid=open-1&page=1&uid=u7";
    QTest::newRow("twin 112: no tails")
        << true << 112 << 1200 << "" << "/market/cloud/video/tagapp/803/lan:chinese/page:1/limit:20.json?module=112&" + ids + "&order=";
    QTest::newRow("twin 112 newest at 1000: four columns, the root tag")
        << true << 112 << 1000 << "newData"
        << "/market/cloud/video/tagapp/803/lan:chinese/page:1/limit:16.json?module=112&" + ids + "&order=newest";
    QTest::newRow("twin 112 ranking at 1000: always 20")
        << true << 112 << 1000 << "rankData"
        << "/market/cloud/video/tagapp/803/lan:chinese/page:1/limit:20.json?module=112&" + ids + "&order=rank";
    QTest::newRow("twin 616 on the exam service")
        << true << 616 << 1200 << "" << "/exam/plan/tagapp/0/chinese/68/page:1/limit:20.json?module=616&" + ids;
    QTest::newRow("twin 616 subscriptions on the exam service")
        << true << 616 << 1200 << "subscribed" << "/exam/plan/subscription.json?lang=chinese&limit=20&openid=open-1&page=1&uid=u7";
    QTest::newRow("twin 616 ranking: the root tag")
        << true << 616 << 1200 << "rankData" << "/exam/plan/tagapp/0/chinese/68/page:1/limit:20.json?module=616&" + ids;
    QTest::newRow("MCityClass 616 on the exam service too")
        << false << 616 << 1200 << "" << "/exam/plan/tagapp/0/chinese/1434/page:1/limit:20.json?module=616&" + ids;
    QTest::newRow("4057 ranking: the class id")
        << true << 4057 << 1200 << "rankData"
        << "/market/cloud/video/tagapp/501/lan:chinese/page:1/limit:20.json?module=4057&" + ids + "&order=rank";
    QTest::newRow("4057 newest: the class id")
        << true << 4057 << 1200 << "newData"
        << "/market/cloud/video/tagapp/501/lan:chinese/page:1/limit:20.json?module=4057&" + ids + "&order=newest";
}

void TestBrowserLists::requests()
{
    QFETCH(bool, twin);
    QFETCH(int, module);
    QFETCH(int, width);
    QFETCH(QString, button);
    QFETCH(QString, request);
    std::unique_ptr<MModuleBrowser> browser(openRequested(twin, module, width, button));
    QVERIFY(!m_env->listRequests().isEmpty());
    // The last request is the one that counts: with a button it is the load started by the press,
    // without one the first page.
    QCOMPARE(normalized(m_env->listRequests().last()), normalized(request));
}

void TestBrowserLists::listLogHoldsNoIds_data()
{
    requests_data();
}

// The page addresses reach the log without their query: the pupil's open-id and user id stay out.
void TestBrowserLists::listLogHoldsNoIds()
{
    QFETCH(bool, twin);
    QFETCH(int, module);
    QFETCH(int, width);
    QFETCH(QString, button);
    QFETCH(QString, request);
    LogCapture log;
    std::unique_ptr<MModuleBrowser> browser(openRequested(twin, module, width, button));
    const QString path = request.section(QLatin1Char('?'), 0, 0);
    // The path must be found first: an empty log would pass the two checks below without proving
    // anything.
    QVERIFY2(!log.linesWith(path).isEmpty(), qPrintable(path));
    QCOMPARE(log.linesWith(QStringLiteral("openid")), QStringList());
    QCOMPARE(log.linesWith(g_tarvelOpenid.value()), QStringList());
}

void TestBrowserLists::pagesToTheEnd()
{
    std::unique_ptr<MModuleBrowser> browser(openList(true, 112));
    QCOMPARE(m_env->listRequests().size(), 1);
    // The service has three pages here, so the round for page 4 scrolls with nothing left to load:
    // three rounds, but two further requests.
    for (int page = 2; page <= 4; ++page) {
        scrollToEnd(browser.get());
        QTRY_VERIFY(!browser->loading());
    }
    const QStringList asked = m_env->listRequests();
    QCOMPARE(asked.size(), 3);   // three pages, then nothing
    QVERIFY(asked.at(2).contains(QStringLiteral("/page:3/")));
    QCOMPARE(browser->placedTiles(), 60);
    // The grid grew below its first page; the loading bar went with its page.
    QVERIFY(browser->gridContent()->height() > browser->screen().pageHeight);
    QVERIFY(!browser->findChild<QLabel *>(QStringLiteral("loadinglabel")));
}

// Newest, ranking, newest again: the third press has to fill the grid from pages kept in memory,
// so the log holds a single newest request.
void TestBrowserLists::pagesComeFromMemory()
{
    std::unique_ptr<MModuleBrowser> browser(openList(true, 112));
    press(browser.get(), QStringLiteral("newData"));
    QTRY_VERIFY(!browser->loading());
    press(browser.get(), QStringLiteral("rankData"));
    QTRY_VERIFY(!browser->loading());
    press(browser.get(), QStringLiteral("newData"));
    QTRY_VERIFY(browser->placedTiles() == 20 && !browser->loading());
    int newest = 0;
    for (const QString &url : m_env->listRequests())
        newest += url.contains(QStringLiteral("order=newest"));
    QCOMPARE(newest, 1);
    // The count must come back with the stored pages; the ranking seen in between has one page,
    // and its count would otherwise keep the newest list from loading page 2.
    QCOMPARE(browser->pageCount(), 3);   // with the page count stored beside it
}

// A long list holds the pictures of the tiles near the view only: scrolled to its end, the
// first tiles hold none; back at the top they show theirs again, read from the picture files
// (a file gone meanwhile is fetched again), and the tiles of the end let theirs go.
void TestBrowserLists::picturesHeldNearTheView()
{
    m_env->listPages = 12;
    std::unique_ptr<MModuleBrowser> browser(openList(true, 112));
    auto *scroll = browser->findChild<MVScrollWidget *>(QStringLiteral("webscroll"));
    QVERIFY(scroll);
    // This test moves the view itself, since the pictures held depend on its position, while
    // scrollToEnd sends the signal and moves nothing. qMax covers content that is shorter than the
    // view.
    const auto toTheEnd = [&] {
        scroll->scrollTo(QPoint(0, qMax(0, scroll->widget()->height() - scroll->height())));
    };
    for (int page = 2; page <= 12; ++page) {
        toTheEnd();
        scrollToEnd(browser.get());
        QTRY_VERIFY(!browser->loading());
    }
    QCOMPARE(browser->placedTiles(), 240);
    toTheEnd();
    const auto picture = [&](int index) { return browser->findChild<QLabel *>(QStringLiteral("picture%1").arg(index)); };
    // A picture counts as shown when its pixel at 90, 90 is dark cyan, the colour this test
    // expects from the service's pictures, so a label with just some pixmap is not enough.
    const auto shown = [&](int index) {
        QLabel *label = picture(index);
        return label && !label->pixmap(Qt::ReturnByValue).isNull()
               && label->pixmap(Qt::ReturnByValue).toImage().pixelColor(90, 90) == QColor(Qt::darkCyan);
    };
    // Every picture asked for on the way down has been fetched (also those of bands let go
    // meanwhile) before the requests are counted: the list's picture thread and the
    // runnables of the bands near the view are done.
    const auto picturesSettled = [&] {
        // A browser without a picture thread counts as done on that side. Thread and pool both
        // have to be idle; otherwise a late request would still raise the count taken below.
        auto *thread = browser->findChild<MPictureGetThread *>();
        return (!thread || !thread->isRunning()) && QThreadPool::globalInstance()->activeThreadCount() == 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(shown(239) && picturesSettled(), 30000);
    QVERIFY(picture(0) && picture(0)->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(picture(100)->pixmap(Qt::ReturnByValue).isNull());
    const int fetched = m_env->service.requestsTo(QStringLiteral("/pictures/.*")).size();

    // The file of the first tile's picture is gone meanwhile.
    const ItemDataObj *first = browser->gridItems().at(0);
    // The path is escaped because requestsTo takes a pattern, in which the dot of ".png" would
    // match any character.
    const QString firstPath = QRegularExpression::escape(QUrl(first->picture).path());
    const int firstAsked = m_env->service.requestsTo(firstPath).size();
    QVERIFY(QFile::remove(browser->picturePath(first->picture)));
    scroll->scrollTo(QPoint(0, 0));
    QTRY_VERIFY(shown(0) && shown(19) && shown(39));
    QVERIFY(picture(239)->pixmap(Qt::ReturnByValue).isNull());
    // One request more for the whole way back: the other pictures at the top came from their
    // files, and the next check shows that the extra request is the one for the removed file.
    QCOMPARE(m_env->service.requestsTo(QStringLiteral("/pictures/.*")).size(), fetched + 1);
    QCOMPARE(m_env->service.requestsTo(firstPath).size(), firstAsked + 1);
}

void TestBrowserLists::failedPageIsAskedAgain()
{
    QAtomicInt failures(1);
    m_env->service.route("GET", QStringLiteral("/market/cloud/video/tagapp/803/lan:[^/]+/page:2/.*"),
                         [this, &failures](const LoopbackService::Request &req) {
                             // fetchAndAddOrdered returns the value before the subtraction: 1 for
                             // the first request, which gets the 500, then 0 and below, which get
                             // the page.
                             if (failures.fetchAndAddOrdered(-1) > 0)
                                 return Reply::text("oops", 500);
                             return m_env->itemPage(req, false);
                         });
    std::unique_ptr<MModuleBrowser> browser(openList(true, 112));
    scrollToEnd(browser.get());
    QTRY_VERIFY(!browser->loading());
    // The failed page leaves the 20 tiles of page 1, and the page number must not advance: the
    // second scroll asks for page 2 again and brings the grid to 40.
    QCOMPARE(browser->placedTiles(), 20);
    scrollToEnd(browser.get());   // the same page again
    QTRY_VERIFY(!browser->loading());
    QCOMPARE(browser->placedTiles(), 40);
    const QStringList asked = m_env->listRequests();
    QCOMPARE(asked.size(), 3);
    QVERIFY(asked.at(1).contains(QStringLiteral("/page:2/")));
    QVERIFY(asked.at(2).contains(QStringLiteral("/page:2/")));
}

void TestBrowserLists::switchesDuringLoads()
{
    std::unique_ptr<MModuleBrowser> browser(openList(true, 112));
    // The ranking twice: one load.
    press(browser.get(), QStringLiteral("rankData"));
    QTRY_VERIFY(!browser->loading());
    press(browser.get(), QStringLiteral("rankData"));
    QTRY_VERIFY(!browser->loading());
    int ranks = 0;
    for (const QString &url : m_env->listRequests())
        ranks += url.contains(QStringLiteral("order=rank"));
    QCOMPARE(ranks, 1);
    // A ranking is one page: the end of the grid asks for nothing.
    scrollToEnd(browser.get());
    QTRY_VERIFY(!browser->loading());
    QCOMPARE(m_env->listRequests().size(), 2);

    // Outside 4057 the start of the tag list does nothing the second time.
    std::unique_ptr<MModuleBrowser> other(openList(true, 197));
    const int before = m_env->listRequests().size();
    // The tag list is already on screen, so neither call may ask the service; the 50 ms leave time
    // for a stray request to reach the log.
    other->clickedWebItem();
    other->clickedWebItem();
    QTest::qWait(50);
    QCOMPARE(m_env->listRequests().size(), before);
}

void TestBrowserLists::tagChosenDuringAPageLoadsAfterIt()
{
    m_env->listPages = 3;
    // The pattern matches the lists of the root tag 124 but not those of 124/77, so the first load
    // is slow and the load of the chosen tag is not.
    m_env->service.route("GET", QStringLiteral("/market/cloud/video/tagapp/124/lan:.*"), [this](const LoopbackService::Request &req) {
        Reply reply = m_env->itemPage(req, false);
        reply.delayMs = 400;
        return reply;
    });
    // Nothing waits for the tiles here, because the tag has to be chosen during the first load.
    // The browser is deleted at the end of the test; should a check fail before that, m_home takes
    // it along in cleanup.
    QPointer<MModuleBrowser> browser = makeBrowser(true, 197, m_home);
    bool chosen = false;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, browser.data(), [&] {
        // The click has to fall between the arrival of the request at the service and its answer
        // 400 ms later; polling every 20 ms hits that span. The tool bar must be there too, as it
        // holds the tags.
        if (chosen || !browser->loading() || m_env->listRequests().isEmpty())
            return;
        QWidget *bar = browser->findChild<QWidget *>(QStringLiteral("webToolBar"));
        if (!bar)
            return;
        // Set before the clicks, so that a tick handled while they run does not click a second
        // time.
        chosen = true;
        emit bar->findChild<MScrollItem *>(QStringLiteral("15"))->clicked();
        MScrollItem *child = nullptr;
        for (MScrollItem *item : browser->findChildren<MScrollItem *>(QStringLiteral("15:77")))
            child = item;
        emit child->clicked();
    });
    poll.start();
    QTRY_VERIFY(chosen);
    // The three conditions are needed together: after the first load the browser could be idle
    // with tiles in place, and the last request tells that state from the finished load of the
    // chosen tag.
    QTRY_VERIFY_WITH_TIMEOUT(!browser->loading() && browser->placedTiles() > 0
                                 && m_env->listRequests().last().contains(QStringLiteral("/tagapp/124/77/")),
                             8000);
    poll.stop();
    QCOMPARE(browser->tagPath(), QStringLiteral("124/77"));
    // Twenty, not forty: the page that was under way must leave no tiles of tag 124 in the grid.
    QCOMPARE(browser->placedTiles(), 20);
    QCOMPARE(browser->gridItems().size(), 20);
    // Later pages build every tile too.
    scrollToEnd(browser);
    QTRY_VERIFY(!browser->loading());
    QCOMPARE(browser->placedTiles(), 40);
    delete browser;
}

// Zero courses stand for a pupil without a class, and the two browser classes then ask for
// different things. A known class is shown as school and class name joined by a slash.
void TestBrowserLists::classToolBar_data()
{
    QTest::addColumn<bool>("twin");
    QTest::addColumn<int>("courses");
    QTest::addColumn<QString>("text");
    QTest::newRow("MCityClass without a class") << false << 0 << "Please select your city";
    QTest::newRow("twin without a class") << true << 0 << "Please choose your school and class";
    QTest::newRow("with a class: school/class") << true << 6 << QStringLiteral("阳光小学/二年级一班");
}

void TestBrowserLists::classToolBar()
{
    QFETCH(bool, twin);
    QFETCH(int, courses);
    QFETCH(QString, text);
    m_env->classCourses = courses;
    std::unique_ptr<MModuleBrowser> browser(makeBrowser(twin, 654, m_home));
    QTRY_VERIFY(!barText(browser.get()).isEmpty() && !browser->loading());
    QCOMPARE(barText(browser.get()), text);
    QCOMPARE(browser->placedTiles(), courses);
    QCOMPARE(browser->gridItems().size(), courses);
    QVERIFY(m_env->listRequests().isEmpty());   // no tag list in the class module
}

// The pupil joins another class in the school chooser over the class module: leaving the
// chooser (its school page first, then the chooser) brings the class bar and the lessons of
// the class the service now reports.
void TestBrowserLists::joinedClassLeadsTheClassBar()
{
    // The join route sets this and the class route reads it, so the service changes its answer
    // once the join has succeeded. A wrong password gets status 403 and leaves it at 0.
    QAtomicInt joined(0);
    m_env->service.route("GET", QStringLiteral("/school/setuserszclassid/901/zh/u7/7001\\.json"),
                         [&joined](const LoopbackService::Request &req) {
                             if (req.param(QStringLiteral("pwd")) != QLatin1String("123456"))
                                 return BrowserEnvironment::json(QJsonObject{{"status", 403}});
                             joined.storeRelease(1);
                             return BrowserEnvironment::json(QJsonObject{{"status", 200}});
                         });
    m_env->service.route("GET", QStringLiteral("/market/cloud/video/szclass\\.json"),
                         [this, &joined](const LoopbackService::Request &) {
                             const bool now = joined.loadAcquire();
                             QJsonArray data;
                             // The courses are 3001 to 3003 before the join and 3101 to 3103 after
                             // it, so the first id in the grid tells which answer was used.
                             for (int i = 1; i <= 3; ++i)
                                 data.append(QJsonArray{m_env->item((now ? 3100 : 3000) + i, false)});
                             const QJsonObject info{{"schoolName", QStringLiteral("阳光小学")},
                                                    {"schoolId", now ? 901 : 501},
                                                    {"className", now ? QStringLiteral("一年级一班") : QStringLiteral("二年级一班")},
                                                    {"classId", now ? 7001 : 7021}};
                             return BrowserEnvironment::json(QJsonObject{{"status", 200}, {"data", data}, {"classinfo", info}});
                         });
    std::unique_ptr<MModuleBrowser> browser(makeBrowser(true, 654, m_home));
    // A child made after its parent was shown stays hidden until it is shown itself, and the
    // checks below read isVisible of the chooser, its list and the browser.
    browser->show();
    QTRY_VERIFY(browser->placedTiles() == 3 && !browser->loading());
    QCOMPARE(barText(browser.get()), QStringLiteral("阳光小学/二年级一班"));

    auto *classTag = browser->findChild<QWidget *>(QStringLiteral("webToolBar"))->findChild<MScrollItem *>();
    QVERIFY(classTag);
    emit classTag->clicked();
    QPointer<MChooseSchoolWidget> school = browser->findChild<MChooseSchoolWidget *>(QStringLiteral("shoolwidget"));
    QVERIFY(school);
    // A step may load the next list, so the item is looked up once the list is visible and the
    // chooser idle; the QPointer is tested too in case the chooser is deleted meanwhile. Item
    // names carry id, name and state, as in "44:广东省:closed", and have to match exactly.
    const auto choose = [&school](const QString &name) {
        if (!QTest::qWaitFor([&] { return school && school->listArea() && school->listArea()->isVisible() && !school->isLoading(); }))
            return false;
        auto *item = school->listArea()->widget()->findChild<MScrollItem *>(name, Qt::FindDirectChildrenOnly);
        if (item)
            emit item->clicked();
        return item != nullptr;
    };
    QVERIFY(choose(QStringLiteral("44:广东省:closed")));
    QVERIFY(choose(QStringLiteral("4401:广州市:closed")));
    QVERIFY(choose(QStringLiteral("440106:天河区:open")));
    QVERIFY(choose(QStringLiteral("901?:?阳光小学?:?%1?@?%2?@?%3")
                       .arg(m_env->pictureUrl("logo901"), m_env->pictureUrl("banner901"), m_env->pictureUrl("back901"))));
    QVERIFY(school->schoolPage());
    auto *subject = school->schoolPage()->findChild<MScrollItem *>(
        QStringLiteral("51?:?语文?:?http://market.example:8080/cloud/video/view/51.json?:?7001"));
    QVERIFY(subject);
    emit subject->clicked();
    QWidget *dialog = browser->findChild<QWidget *>(QStringLiteral("schooldailog"));
    QVERIFY(dialog);
    dialog->findChild<QLineEdit *>(QStringLiteral("number"))->setText(QStringLiteral("12"));
    dialog->findChild<QLineEdit *>(QStringLiteral("password"))->setText(QStringLiteral("123456"));
    emit dialog->findChild<MScrollItem *>(QStringLiteral("ok"))->clicked();
    // There is no wait here: the join request must have reached the service and passed its
    // password check before the click handler returns.
    QVERIFY(joined.loadAcquire());
    // The first dialog and the one after it share the name "schooldailog"; pending deletes are
    // carried out so that findChild does not return the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dialog = browser->findChild<QWidget *>(QStringLiteral("schooldailog"));
    QVERIFY(dialog);
    emit dialog->findChild<MScrollItem *>(QStringLiteral("registok"))->clicked();

    // Back: the school page goes and the chooser shows its schools; back again leaves it.
    QKeyEvent back(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    // The key event is handled before sendEvent returns, so the first step back can be checked at
    // once. Leaving the chooser is polled for instead, as its deletion and the new load of the
    // class may end later.
    QCoreApplication::sendEvent(browser.get(), &back);
    QVERIFY(school && !school->schoolPage() && school->isVisible());
    QCoreApplication::sendEvent(browser.get(), &back);
    QTRY_VERIFY(!school);
    QTRY_VERIFY(barText(browser.get()) == QStringLiteral("阳光小学/一年级一班") && !browser->loading());
    QCOMPARE(browser->placedTiles(), 3);
    QCOMPARE(browser->gridItems().first()->id, QStringLiteral("3101"));
    QVERIFY(browser->isVisible());
}

void TestBrowserLists::subscribedCourses()
{
    std::unique_ptr<MModuleBrowser> browser(makeBrowser(true, 654, m_home));
    QTRY_VERIFY(browser->placedTiles() == 6 && !browser->loading());
    press(browser.get(), QStringLiteral("subscribecourses"));
    press(browser.get(), QStringLiteral("subscribecourses"));
    QTRY_VERIFY(browser->subscribedView() && !browser->loading());
    QCOMPARE(barText(browser.get()), QStringLiteral("Subscribe Courses"));
    // Two presses, one request: the second press comes before the first load has been waited for
    // and must not start another.
    QCOMPARE(m_env->count(QStringLiteral("/market/cloud/video/szsubclass\\.json")), 1);
    QCOMPARE(browser->placedTiles(), 3);
    // Each course names its school and class on its tile.
    QWidget *tile = browser->tileOf(browser->gridItems().first());
    bool named = false;
    for (QLabel *label : tile->findChildren<QLabel *>())
        named = named || label->text() == QStringLiteral("阳光小学二年级一班");
    QVERIFY(named);
}

// School and class name are joined without a separator, which is why the English school name ends
// with a space. The column "whole" tells whether the joined text fits the line or has to be
// shortened.
void TestBrowserLists::subscribedCourseClassOnOneLine_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("school");
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("whole");
    for (double scale : {1.0, 1.0667, 1.1111, 1.5}) {
        QTest::addRow("short, scale %.2f", scale) << scale << QStringLiteral("阳光小学") << QStringLiteral("二年级一班") << true;
        QTest::addRow("long, scale %.2f", scale)
            << scale << QStringLiteral("荔湾区阳光小学") << QStringLiteral("一年级二班（实验班）") << false;
        QTest::addRow("long English, scale %.2f", scale)
            << scale << QStringLiteral("Sunshine Primary School of Liwan ") << QStringLiteral("Class 2, Grade 1") << false;
    }
}

void TestBrowserLists::subscribedCourseClassOnOneLine()
{
    QFETCH(double, scale);
    QFETCH(QString, school);
    QFETCH(QString, className);
    QFETCH(bool, whole);
    // The conversion to int cuts the sizes: 1.0667 gives 1280 by 768, 1.1111 gives 1333 by 799 and
    // 1.5 gives 1800 by 1080. The override has to come before the browser is made.
    MModuleBrowser::setScreenOverride(QSize(int(1200 * scale), int(720 * scale)), scale);
    m_env->service.route("GET", QStringLiteral("/market/cloud/video/szsubclass\\.json"), [&](const LoopbackService::Request &) {
        QJsonObject course = m_env->item(4101, false);
        course.insert("school_name", school);
        course.insert("class_name", className);
        return BrowserEnvironment::json(QJsonObject{{"status", 200}, {"data", QJsonArray{course}}});
    });
    std::unique_ptr<MModuleBrowser> browser(makeBrowser(true, 654, m_home));
    QTRY_VERIFY(browser->placedTiles() > 0 && !browser->loading());
    press(browser.get(), QStringLiteral("subscribecourses"));
    QTRY_VERIFY(browser->subscribedView() && !browser->loading() && browser->placedTiles() == 1);
    QWidget *tile = browser->tileOf(browser->gridItems().first());
    auto *line = tile->findChild<QLabel *>(QStringLiteral("schoolclass"));
    QVERIFY(line);
    const QString full = school + className;
    const QString shown = line->text();
    if (whole) {
        QCOMPARE(shown, full);
    } else {
        // A shortened line ends with the single character U+2026, and what stands before it must
        // be the beginning of the full text, so nothing may be cut from the front or the middle.
        QVERIFY2(shown.endsWith(QChar(0x2026)) && full.startsWith(shown.chopped(1)), qPrintable(shown));
    }
    // One line, inside its label, below the stars.
    const QFontMetrics metrics = line->fontMetrics();
    QVERIFY2(metrics.horizontalAdvance(shown) <= line->contentsRect().width(), qPrintable(shown));
    QVERIFY(metrics.height() <= line->height());
    const int textTop = line->y() + (line->height() - metrics.height()) / 2;
    int starsBottom = 0;
    for (QLabel *label : tile->findChildren<QLabel *>()) {
        const QPixmap stars = label->pixmap(Qt::ReturnByValue);
        // The star label is one with a pixmap that begins above the line and reaches past its top
        // edge. The two boxes overlap, so the drawn stars count and not the box: centred in a
        // pixmap 40 high, stars 20 high end at y + 30.
        if (label != line && label->y() > line->y() - label->height() && label->y() < line->y() && !stars.isNull()) {
            const int starHeight = browser->starPicture(false).height();
            starsBottom = label->y() + (stars.height() + starHeight) / 2;
        }
    }
    // Without this check, a tile whose stars were not found would pass the next one with a bottom
    // of 0.
    QVERIFY(starsBottom > 0);
    QVERIFY2(textTop >= starsBottom, qPrintable(QStringLiteral("%1 < %2").arg(textTop).arg(starsBottom)));
}

void TestBrowserLists::savedSites()
{
    QString category;
    {
        std::unique_ptr<MModuleBrowser> probe(makeBrowser(true, 197, m_home));
        // The category is read from a browser of the same module, so that the rows are stored
        // under the value the browser below looks up. The probe finishes its load and is gone
        // before the rows are written.
        category = probe->categoryKeyValue();
        QTRY_VERIFY(!probe->loading() && probe->placedTiles() > 0);
    }
    const QString picture = m_env->dir.filePath(QStringLiteral("site.png"));
    QFile file(picture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(SchoolEnvironment::png());
    file.close();
    MDatabaseManager db;
    for (int i = 0; i < 10; ++i) {
        const QString name = QStringLiteral("网站%1").arg(i);
        // Odd sites get an existing picture file and even ones a path that does not exist; a
        // missing picture must not cost a tile. Titles are stored as UTF-8 bytes read as Latin-1
        // and have to come back decoded, as "网站3" below.
        QVERIFY(db.insertRecoderToWebsiteFavorite(QString::number(i), category, i % 2 ? picture : QStringLiteral("/nowhere.png"),
                                                  QString::fromLatin1(name.toUtf8()), QStringLiteral("www.site%1.cn").arg(i),
                                                  g_tarvelUid));
    }
    // A row of another user: were it not filtered out, the list would have eleven sites.
    db.insertRecoderToWebsiteFavorite(QStringLiteral("99"), category, picture, QStringLiteral("other"), QStringLiteral("x"),
                                      QStringLiteral("someone-else"));
    std::unique_ptr<MModuleBrowser> browser(openList(true, 197));
    press(browser.get(), QStringLiteral("localfornavigate"));
    press(browser.get(), QStringLiteral("localfornavigate"));   // the second tap does nothing
    auto *scroll = browser->findChild<MVScrollWidget *>(QStringLiteral("localscroll"));
    QVERIFY(scroll);
    QCOMPARE(browser->findChildren<MVScrollWidget *>(QStringLiteral("localscroll")).size(), 1);
    QCOMPARE(browser->savedSites().size(), 10);
    QList<QPoint> places;
    QStringList titles;
    // Direct children only, so that items nested inside a tile are not counted as tiles. The
    // places follow the grid of the online list at 1200: index 4 ends row 1 and index 5 opens row
    // 2.
    for (MScrollItem *tile : scroll->widget()->findChildren<MScrollItem *>(QString(), Qt::FindDirectChildrenOnly)) {
        places << tile->pos();
        for (QLabel *label : tile->findChildren<QLabel *>()) {
            if (!label->text().isEmpty())
                titles << label->text();
        }
    }
    QCOMPARE(places.size(), 10);
    QCOMPARE(places.at(4), QPoint(964, 10));
    QCOMPARE(places.at(5), QPoint(12, 350));
    QCOMPARE(places.at(9), QPoint(964, 350));
    QVERIFY(titles.contains(QStringLiteral("网站3")));
    QVERIFY(browser->findChild<QWidget *>(QStringLiteral("webscroll"))->isHidden());
}

void TestBrowserLists::languageChangeRewritesClassBar_data()
{
    QTest::addColumn<bool>("twin");
    QTest::addColumn<int>("courses");
    QTest::addColumn<bool>("subscribed");
    QTest::addColumn<QString>("chinese");
    QTest::newRow("MCityClass without a class") << false << 0 << false << QStringLiteral("请选择您所在的城市");
    QTest::newRow("twin without a class") << true << 0 << false << QStringLiteral("请选择你的学校和班级");
    QTest::newRow("a class named by the service stays") << true << 6 << false << QStringLiteral("阳光小学/二年级一班");
    QTest::newRow("subscribed courses") << true << 6 << true << QStringLiteral("订阅课程");
}

// The language changes while the class module shows its bar: our label reads in the new
// language and back and its tile stays as wide as the text; a class the service named stays,
// and nothing is asked again.
void TestBrowserLists::languageChangeRewritesClassBar()
{
    QFETCH(bool, twin);
    QFETCH(int, courses);
    QFETCH(bool, subscribed);
    QFETCH(QString, chinese);
    LanguageSwitch language;
    QVERIFY(language.load());
    m_env->classCourses = courses;
    std::unique_ptr<MModuleBrowser> browser(makeBrowser(twin, 654, m_home));
    QTRY_VERIFY(!barText(browser.get()).isEmpty() && !browser->loading());
    if (subscribed) {
        press(browser.get(), QStringLiteral("subscribecourses"));
        press(browser.get(), QStringLiteral("subscribecourses"));   // a second press changes nothing
        QTRY_VERIFY(browser->subscribedView() && !browser->loading());
    }
    const QString english = barText(browser.get());
    // Pages are counted; the tiles' pictures come in after the page has loaded, whenever they
    // come, and none is asked for twice.
    const auto pageRequests = [&] {
        QStringList pages;
        for (const LoopbackService::Request &r : m_env->service.requests())
            if (!r.path.startsWith(QLatin1String("/pictures/")))
                pages << r.path + QLatin1Char('?') + r.query.toString();
        return pages;
    };
    const auto pictureAskedTwice = [&] {
        QStringList pictures;
        for (const LoopbackService::Request &r : m_env->service.requests())
            if (r.path.startsWith(QLatin1String("/pictures/")))
                pictures << r.path;
        return pictures.removeDuplicates() > 0;
    };
    const QStringList pages = pageRequests();
    const int tiles = browser->placedTiles();
    // The label must be at least as wide as its present text, and the tile around it wider still.
    // Without a text label the result is false, so a missing bar does not pass.
    const auto fits = [&] {
        for (QLabel *label : browser->findChild<QWidget *>(QStringLiteral("webToolBar"))->findChildren<QLabel *>()) {
            if (label->objectName().startsWith(QLatin1String("text")))
                return label->width() >= QFontMetrics(label->font()).horizontalAdvance(label->text())
                       && label->parentWidget()->width() > label->width();
        }
        return false;
    };

    // No wait follows, so the bar has to be rewritten by the time the call returns. The lists
    // taken before the change show that no page was asked for again.
    language.chinese();
    QCOMPARE(barText(browser.get()), chinese);
    QVERIFY(fits());
    QCOMPARE(browser->placedTiles(), tiles);
    QCOMPARE(pageRequests(), pages);
    QVERIFY(!pictureAskedTwice());
    QCOMPARE(browser->subscribedView(), subscribed);

    language.english();
    QCOMPARE(barText(browser.get()), english);
    QVERIFY(fits());
}

QTEST_MAIN(TestBrowserLists)
#include "tst_browserlists.moc"
