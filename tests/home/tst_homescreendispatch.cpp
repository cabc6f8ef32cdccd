// The home screen's tile dispatch: which tile needs a user, which checks the time limits, the
// page each opens and under which name, the click lock, notices, the parent-password gate and
// the release of pages when they end.
#include "languageswitch.h"
#include "mdeletefilethread.h"
#include "loopbackservice.h"
#include "mglobal.h"
#include "mhomedispatch.h"
#include "mhomeduties.h"
#include "mhomeregistry.h"
#include "mhometiles.h"
#include "mloginwidget.h"
#include "mplatformplugin.h"
#include "mraruduzudozihomewidget.h"
#include "mscrollanimitem.h"
#include "mserviceconfig.h"
#include "testworkdir.h"

#include <QLabel>
#include <QSettings>
#include <QtTest>

// Stands in for every page of a later subsystem: it speaks the signals and slots the home
// screen relays by name.
class TestPage : public QWidget
{
    Q_OBJECT
public:
    TestPage(int moduleId, const QString &key, QWidget *parent)
        : QWidget(parent), moduleId(moduleId), key(key)
    {
        // The page names itself only when it has a module id. Pages with id 0 stay unnamed here,
        // so a name such as giftwidget that dispatch() finds on them must have been given by the
        // home screen.
        if (moduleId)
            setObjectName(key);
    }
    int moduleId;
    QString key;
    QStringList installed;
    QStringList installEnded;

signals:
    // The code matters for the gifts page: 1 hides it for the next tap, 0 has it deleted.
    void closeSignal(int code);
    void removeCachePath(const QStringList &paths);
    void setHomepageBackground(const QString &root);
    void addThemeItem(const QString &entry, int category);

public slots:
    // The unused parameters have to stay: the home screen finds the slots by signature. Only the
    // first value is recorded, for the tests to compare.
    void addAppItem(const QString &entry, int) { installed << entry; }
    void giftInstallEnded(QString archivePath, QString) { installEnded << archivePath; }
};

// Stands in for the package manager.
class TestPackageManager : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void tpaInstalled(const QString &entry, int category);
    void apkInstalled(const QString &entry, int category);
    void tpaInstallEnded(QString archivePath, QString userId);
public slots:
    // Installs nothing; a test decides when a package counts as installed by emitting the signals
    // itself.
    void installTpa(QString, int, const QString &) {}
};

// Tests follow one order: write settings and register pages, makeHome(), then tap(). init() gives
// each row its own working directory, registry and signed-out state; cleanup() takes the home down
// before the things it uses. Results are read from m_created, m_signInShown and the home's
// openingTile, which serves as the click lock.
class TestHomeDispatch : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestWorkDir> m_dir;
    LoopbackService m_service;   // the account service the parental-limits thread talks to
    std::unique_ptr<MRaruduZudoziHomewidget> m_home;
    // One entry for each page made in the test, so its size counts creations. A deleted page
    // leaves a null pointer in the list rather than a dangling one.
    QList<QPointer<TestPage>> m_created;
    int m_signInShown = 0;

    void registerEveryPage()
    {
        for (const QString &key : homeTileKeys()) {
            // The page becomes a child of the home screen, which deletes it at the latest when it
            // goes itself.
            MHomeRegistry::registerPage<TestPage>(key, [this](QWidget *home, int moduleId, const QString &key) {
                auto *page = new TestPage(moduleId, key, home);
                m_created << page;
                return page;
            });
        }
    }

    void makeHome()
    {
        MRaruduZudoziHomewidget::setDesktopSizeOverride(QSize(1200, 720));
        m_home = std::make_unique<MRaruduZudoziHomewidget>();
        m_home->initIcon();
    }

    // Emits the tile's signal directly, without mouse events. A failing QVERIFY leaves only this
    // helper, so the calling test carries on after it.
    void tap(const QString &key)
    {
        MScrollAnimItem *tile = m_home->tile(key);
        QVERIFY(tile);
        emit tile->clicked();
    }

    // Null before the first page and also once the last page has been deleted.
    TestPage *lastPage() const { return m_created.isEmpty() ? nullptr : m_created.constLast().data(); }

    // deleteLater() only posts an event, and most tests here do not return to the event loop by
    // themselves. Sending the pending DeferredDelete events to all receivers carries the deletions
    // out now, so a QPointer checked afterwards shows the final state.
    static void flushDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void writeSettings(const QString &group, const QVariantMap &values)
    {
        // The destructor of this local object writes the file. The callers do this before
        // makeHome(), so the home finds the values when it starts.
        QSettings settings(m_dir->filePath(QStringLiteral("revururude.ini")), QSettings::IniFormat);
        settings.beginGroup(group);
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            settings.setValue(it.key(), it.value());
    }

    // A daily limit of limit minutes, of which used are spent today.
    void useDailyLimit(int limit, int used)
    {
        // The use stored under usesecond is measured against totaltime in the same unit: 30 and 30
        // means the time is out, 30 and 29 leaves one tick. Today's date makes the count apply to
        // today.
        writeSettings(QStringLiteral("timemanager"),
                      {{QStringLiteral("limittime"), 0}, {QStringLiteral("totaltime"), limit},
                       {QStringLiteral("date"), QDate::currentDate()}, {QStringLiteral("usesecond"), used}});
    }

private slots:
    void initTestCase()
    {
        // Started once for all tests; init() only writes a new services file for it each time.
        QVERIFY(m_service.start());
    }

    void init()
    {
        m_dir = std::make_unique<TestWorkDir>();
        QVERIFY(m_dir->isValid());
        // The file has to exist before reload(), so that the configuration is read from this
        // test's directory and not kept from the previous one.
        QVERIFY(m_service.writeServicesFile(m_dir->filePath(QStringLiteral("services.ini"))));
        MServiceConfig::reload();
        MHomeRegistry::clear();
        // Set after clear(), which would remove it again. It only counts, so a test can tell that
        // sign-in was asked for without needing a sign-in page.
        MHomeRegistry::services().askForUser = [this] { ++m_signInShown; };
        m_signInShown = 0;
        m_created.clear();
        g_themePath = QStringLiteral(":/");
        g_tarvelUid.clear();
        // The data folders follow this test's working directory.
        g_sdcardPath.clear();
        g_dataRootPath.clear();
    }

    void cleanup()
    {
        // The home goes first, together with the pages that are its children, so its working
        // directory does not disappear under it.
        m_home.reset();
        flushDeletes();
        MHomeRegistry::clear();
        MRaruduZudoziHomewidget::setDesktopSizeOverride(QSize());
        g_tarvelUid.clear();
        m_dir.reset();
        MServiceConfig::reload();
    }

    // Where a tile needs a user, the signed-out row expects one request to sign in and no page.
    // The five learning tiles are the only ones with a usage group, and four of them open without
    // a user.
    void dispatch_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("pageName");     // empty: no page opens
        QTest::addColumn<int>("moduleId");
        QTest::addColumn<QString>("usageGroup");   // counting while the page is open
        QTest::addColumn<int>("signIns");

        QTest::newRow("gifts, no user") << "gifts" << false << "" << 0 << "" << 1;
        QTest::newRow("gifts") << "gifts" << true << "giftwidget" << 0 << "" << 0;
        QTest::newRow("subscription, no user") << "subscription" << false << "" << 0 << "" << 1;
        QTest::newRow("subscription") << "subscription" << true << "subscription" << 654 << "" << 0;
        QTest::newRow("questionsanswers") << "questionsanswers" << true << "questionsanswers" << 0 << "" << 0;
        QTest::newRow("theme, no user") << "theme" << false << "" << 0 << "" << 1;
        QTest::newRow("theme") << "theme" << true << "theme" << 0 << "" << 0;
        QTest::newRow("login, no user") << "login" << false << "" << 0 << "" << 1;
        QTest::newRow("login") << "login" << true << "userinfowidget" << 0 << "" << 0;
        QTest::newRow("settings, no user") << "settings" << false << "" << 0 << "" << 1;
        QTest::newRow("settings") << "settings" << true << "settingswidget" << 0 << "" << 0;
        QTest::newRow("store, no user") << "store" << false << "store" << 0 << "" << 0;
        QTest::newRow("onlinenote, no user") << "onlinenote" << false << "" << 0 << "" << 1;
        QTest::newRow("onlinenote") << "onlinenote" << true << "onlinenote" << 0 << "" << 0;
        QTest::newRow("onlineeducation, no user") << "onlineeducation" << false << "onlineeducation" << 4057
                                                  << "OnlineEducation" << 0;
        QTest::newRow("onlinecourse, no user") << "onlinecourse" << false << "" << 0 << "" << 1;
        QTest::newRow("onlinecourse") << "onlinecourse" << true << "onlinecourse" << 738 << "OnlineCourse" << 0;
        QTest::newRow("mycourse") << "mycourse" << false << "mycourse" << 653 << "MyCourse" << 0;
        QTest::newRow("navigation") << "navigation" << false << "navigation" << 197 << "Navigate" << 0;
        QTest::newRow("onlinetest") << "onlinetest" << false << "onlinetest" << 616 << "OnlineTest" << 0;
    }

    void dispatch()
    {
        QFETCH(QString, key);
        QFETCH(bool, signedIn);
        QFETCH(QString, pageName);
        QFETCH(int, moduleId);
        QFETCH(QString, usageGroup);
        QFETCH(int, signIns);
        if (signedIn)
            g_tarvelUid = QStringLiteral("42");
        registerEveryPage();
        makeHome();
        tap(key);

        QCOMPARE(m_signInShown, signIns);
        QCOMPARE(m_home->duties()->isCounting(), !usageGroup.isEmpty());
        if (!usageGroup.isEmpty())
            QCOMPARE(m_home->moduleName(), usageGroup);
        if (pageName.isEmpty()) {
            QVERIFY(m_created.isEmpty());
            QVERIFY(!m_home->screenInfo().openingTile);   // the pupil may tap again
            return;
        }
        QPointer<TestPage> page = lastPage();
        QVERIFY(page);
        QCOMPARE(m_created.size(), 1);
        QCOMPARE(page->objectName(), pageName);
        QCOMPARE(page->parentWidget(), m_home.get());
        QCOMPARE(page->moduleId, moduleId);
        // The home screen is not shown in this test, so isVisible() is false for the page as well;
        // the next check, isHidden(), is the one that shows the page was really opened.
        QVERIFY(page->isVisible() || !m_home->isVisible());
        QVERIFY(!page->isHidden());
        // The lock is a pointer to the tapped tile, not a flag; null means that the next tap is
        // accepted.
        QCOMPARE(m_home->screenInfo().openingTile.data(), m_home->tile(key));

        // The page ends: the lock and the counter are released, the page goes.
        emit page->closeSignal(0);
        QVERIFY(!m_home->screenInfo().openingTile);
        QVERIFY(!m_home->duties()->isCounting());
        flushDeletes();
        if (key == QLatin1String("questionsanswers") || key == QLatin1String("onlinenote")) {
            QVERIFY(page);   // hidden until the next tap, or closing itself
        } else {
            QVERIFY(!page);
        }
    }

    // While navigation is open, both further taps are dropped, even the one on the same tile, and
    // are not made up for later: after the close, mycourse has to be tapped again.
    void clickLock()
    {
        registerEveryPage();
        makeHome();
        tap(QStringLiteral("navigation"));
        tap(QStringLiteral("mycourse"));
        tap(QStringLiteral("navigation"));
        QCOMPARE(m_created.size(), 1);
        QCOMPARE(lastPage()->key, QStringLiteral("navigation"));

        emit lastPage()->closeSignal(0);
        tap(QStringLiteral("mycourse"));
        QCOMPARE(m_created.size(), 2);
        QCOMPARE(lastPage()->key, QStringLiteral("mycourse"));
    }

    void tileWithoutPage_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("timeOut");
        QTest::addColumn<int>("signIns");
        QTest::addColumn<QString>("notice");   // empty: none
        // Nothing registered: the checks still come first, then the tile only frees the lock.
        for (const QString &key : homeTileKeys()) {
            // The expected values are taken from the route table, so these rows check that a tap
            // obeys the table, not that the table is right; the rows of dispatch_data() spell out
            // their expectations instead.
            const MHomeRoute *route = MHomeDispatch::route(key);
            // login is added by name, so its row holds whatever needsUser says for it.
            const bool asksUser = route->needsUser || key == QLatin1String("login");
            QTest::addRow("%s, signed in", qPrintable(key)) << key << true << false << 0 << "";
            QTest::addRow("%s, signed out", qPrintable(key)) << key << false << false << int(asksUser) << "";
            QTest::addRow("%s, time out", qPrintable(key))
                << key << true << true << 0 << (route->checksLimits ? "Your time is out!" : "");
        }
        // The limit comes before the sign-in, also on a tile that needs a user.
        QTest::newRow("onlinecourse, signed out, time out") << "onlinecourse" << false << true << 0
                                                            << "Your time is out!";
    }

    void tileWithoutPage()
    {
        QFETCH(QString, key);
        QFETCH(bool, signedIn);
        QFETCH(bool, timeOut);
        QFETCH(int, signIns);
        QFETCH(QString, notice);
        if (timeOut) {
            useDailyLimit(30, 30);
        }
        if (signedIn)
            g_tarvelUid = QStringLiteral("42");
        makeHome();
        tap(key);
        QCOMPARE(m_signInShown, signIns);
        QVERIFY(!m_home->duties()->isCounting());
        QCOMPARE(bool(m_home->noticeDialog()), !notice.isEmpty());
        if (!notice.isEmpty()) {
            QCOMPARE(m_home->noticeDialog()->findChild<QLabel *>(QStringLiteral("msgtext"))->text(), notice);
            QVERIFY(m_home->screenInfo().openingTile);   // until the notice ends
            // The signal is sent by name, which works without knowing the notice's class. Ending
            // the notice is what frees the lock; without a notice it is already free after the
            // tap.
            QMetaObject::invokeMethod(m_home->noticeDialog(), "closeSignal", Q_ARG(int, 0));
        }
        QVERIFY(!m_home->screenInfo().openingTile);
    }

    void timeOutEndsOpenPage_data()
    {
        QTest::addColumn<QString>("key");
        for (const char *key : {"onlineeducation", "onlinecourse", "mycourse", "navigation", "onlinetest"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }

    void timeOutEndsOpenPage()
    {
        // One minute left today: the next tick of the counter uses it up while the page is open.
        QFETCH(QString, key);
        useDailyLimit(30, 29);
        g_tarvelUid = QStringLiteral("42");
        registerEveryPage();
        makeHome();
        tap(key);
        QPointer<TestPage> page = lastPage();
        QVERIFY(page);
        QVERIFY(m_home->duties()->isCounting());

        // Called by hand instead of waiting for a timer, this one tick brings the use from 29 to
        // the limit of 30.
        m_home->addSecond();
        QPointer<QWidget> notice = m_home->noticeDialog();
        QVERIFY(notice);
        QCOMPARE(notice->findChild<QLabel *>(QStringLiteral("msgtext"))->text(), QStringLiteral("Your time is out!"));
        QVERIFY(!m_home->duties()->isCounting());
        QVERIFY(page && !page->isHidden());   // the notice shows over the page

        // Closing the notice ends the page too: nothing is left to use uncounted.
        QMetaObject::invokeMethod(notice, "closeSignal", Q_ARG(int, 0));
        flushDeletes();
        QVERIFY(!notice);
        QVERIFY(!page);
        QVERIFY(!m_home->screenInfo().openingTile);
        QVERIFY(!m_home->duties()->isCounting());
        // The next tap on a learning tile is refused; other tiles work.
        tap(key);
        // Still one page: today's time is used up, so the tap brings only the notice. The notice
        // holds the lock, which is why it is closed before the store is tried.
        QCOMPARE(m_created.size(), 1);
        QVERIFY(m_home->noticeDialog());
        QMetaObject::invokeMethod(m_home->noticeDialog(), "closeSignal", Q_ARG(int, 0));
        tap(QStringLiteral("store"));
        QCOMPARE(m_created.size(), 2);
    }

    void pageClosedUnderTimeOutNotice()
    {
        // The page ends by itself while the notice shows; closing the notice later is harmless.
        useDailyLimit(30, 29);
        registerEveryPage();
        makeHome();
        tap(QStringLiteral("navigation"));
        QPointer<TestPage> page = lastPage();
        m_home->addSecond();
        QPointer<QWidget> notice = m_home->noticeDialog();
        QVERIFY(notice);
        // No deletion is flushed until both have closed, so closing the notice meets a page that
        // has already ended but whose object may still be waiting for its deletion.
        emit page->closeSignal(0);
        QMetaObject::invokeMethod(notice, "closeSignal", Q_ARG(int, 0));
        flushDeletes();
        QVERIFY(!page);
        QVERIFY(!notice);
        QVERIFY(!m_home->screenInfo().openingTile);
    }

    void replacesPreviousPage()
    {
        g_tarvelUid = QStringLiteral("42");
        registerEveryPage();
        makeHome();
        tap(QStringLiteral("questionsanswers"));
        QPointer<TestPage> first = lastPage();
        emit first->closeSignal(0);
        QVERIFY(first);
        QVERIFY(first->isHidden());

        // The hidden page is not shown again, as the gifts page would be: the tap makes a second
        // one.
        tap(QStringLiteral("questionsanswers"));
        QCOMPARE(m_created.size(), 2);
        QVERIFY(lastPage() != first);
        // The old page is disconnected at once and deleted later.
        emit first->closeSignal(0);
        // If the old page were still connected, its signal would free the lock that now belongs to
        // the new page.
        QVERIFY(m_home->screenInfo().openingTile);
        flushDeletes();
        QVERIFY(!first);
        QCOMPARE(m_home->findChildren<TestPage *>().size(), 1);
    }

    void questionsPageClearsBadge()
    {
        g_tarvelUid = QStringLiteral("42");
        registerEveryPage();
        makeHome();
        m_home->onMessageNumChanged(1);
        m_home->onMessageNumChanged(1);
        auto *badge = m_home->tile(QStringLiteral("questionsanswers"))->findChild<QLabel *>(QStringLiteral("num"));
        QVERIFY(badge && !badge->isHidden());
        tap(QStringLiteral("questionsanswers"));
        emit lastPage()->closeSignal(0);
        // The count goes to 0 along with the badge. The check comes after the close, so it does
        // not tell whether opening or closing the page resets it.
        QCOMPARE(m_home->unreadMessages(), 0);
        QVERIFY(badge->isHidden());
    }

    void giftsPageHiddenOrDeleted()
    {
        g_tarvelUid = QStringLiteral("42");
        registerEveryPage();
        makeHome();
        tap(QStringLiteral("gifts"));
        QPointer<TestPage> gifts = lastPage();
        emit gifts->closeSignal(1);
        // Carries out any pending deletion, so the page's survival shows that code 1 really keeps
        // it rather than just delaying its end.
        flushDeletes();
        QVERIFY(gifts);
        QVERIFY(gifts->isHidden());

        tap(QStringLiteral("gifts"));
        QCOMPARE(m_created.size(), 1);   // the same page again
        QVERIFY(!gifts->isHidden());
        emit gifts->closeSignal(0);
        flushDeletes();
        QVERIFY(!gifts);

        tap(QStringLiteral("gifts"));
        QCOMPARE(m_created.size(), 2);
    }

    void moduleCachesGoToTheDeleteThread()
    {
        registerEveryPage();
        makeHome();
        const QString cached = QStringLiteral("data/tarvel/doruv3/onlinetest/picture/old.png");
        m_dir->writeFile(cached, "x");
        tap(QStringLiteral("onlinetest"));
        emit lastPage()->removeCachePath({m_dir->filePath(cached)});
        // The file is removed on another thread, so the test has to give it time.
        QTRY_VERIFY(!QFile::exists(m_dir->filePath(cached)));
        // Without this wait cleanup() could take away the home and the directory while the thread
        // is still working.
        m_home->deleteThread()->wait();
    }

    void installedPackagesReachMyCourses()
    {
        auto *manager = new TestPackageManager;
        QPointer<TestPackageManager> created;
        // The home asks for two managers, one behind packageManager() and one behind
        // giftPackageManager(). The first one made is remembered in created; the gift manager has
        // to be a different object.
        MHomeRegistry::services().createPackageManager = [&created](QObject *parent) {
            auto *m = new TestPackageManager(parent);
            if (!created)
                created = m;
            return m;
        };
        delete manager;
        registerEveryPage();
        makeHome();
        QCOMPARE(m_home->packageManager(), created.data());
        QVERIFY(m_home->giftPackageManager() && m_home->giftPackageManager() != created.data());
        tap(QStringLiteral("mycourse"));
        QPointer<TestPage> page = lastPage();
        emit created->tpaInstalled(QStringLiteral("a.tpa"), 653);
        QCOMPARE(page->installed, QStringList{QStringLiteral("a.tpa")});
        emit page->closeSignal(0);
        emit created->tpaInstalled(QStringLiteral("b.tpa"), 653);
        // The page is closed but not yet deleted, as no deletions have been flushed, so its list
        // can still be read. It stays at one entry because closing already cut the connection.
        QCOMPARE(page->installed, QStringList{QStringLiteral("a.tpa")});

        // The gifts page hears when the gift package manager is done with an archive, while
        // it is open.
        g_tarvelUid = QStringLiteral("42");
        auto *gifts = qobject_cast<TestPackageManager *>(m_home->giftPackageManager());
        QVERIFY(gifts);
        tap(QStringLiteral("gifts"));
        QPointer<TestPage> giftPage = lastPage();
        emit gifts->tpaInstallEnded(QStringLiteral("k77.tpa"), QStringLiteral("42:77"));
        QCOMPARE(giftPage->installEnded, QStringList{QStringLiteral("k77.tpa")});
        emit giftPage->closeSignal(1);   // hidden: still hears
        emit gifts->tpaInstallEnded(QStringLiteral("k78.tpa"), QStringLiteral("42:78"));
        QCOMPARE(giftPage->installEnded.size(), 2);
        tap(QStringLiteral("gifts"));
        emit giftPage->closeSignal(0);
        flushDeletes();
        QVERIFY(!giftPage);
    }

    void settingsBackgroundChange()
    {
        g_tarvelUid = QStringLiteral("42");
        registerEveryPage();
        makeHome();
        tap(QStringLiteral("settings"));
        TestPage *page = lastPage();
        emit page->setHomepageBackground(QStringLiteral(":/"));
        QCOMPARE(m_home->backgroundPath(), QStringLiteral(":/image/homebackground.jpg"));
        // The raw pointer would dangle after the deletion; the QPointer turns null.
        QPointer<TestPage> guard(page);
        emit page->closeSignal(0);
        flushDeletes();
        QVERIFY(!guard);
    }

    void passwordGate_data()
    {
        QTest::addColumn<int>("isneed");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("settingsOpen");
        QTest::addColumn<bool>("notice");
        QTest::newRow("right password") << 1 << 0 << true << false;
        QTest::newRow("wrong password") << 1 << 1 << false << true;
        QTest::newRow("cancelled") << 1 << 2 << false << false;
        // A value the settings screen never writes asks for the password too.
        QTest::newRow("unknown mode, right") << 7 << 0 << true << false;
        QTest::newRow("unknown mode, cancelled") << 0 << 2 << false << false;
    }

    void passwordGate()
    {
        QFETCH(int, isneed);
        QFETCH(int, code);
        QFETCH(bool, settingsOpen);
        QFETCH(bool, notice);
        writeSettings(QStringLiteral("babydata"), {{QStringLiteral("isneed"), isneed}});
        g_tarvelUid = QStringLiteral("42");
        registerEveryPage();
        makeHome();
        tap(QStringLiteral("settings"));
        QPointer<MLoginWidget> prompt = m_home->passwordPrompt();
        QVERIFY(prompt);
        QVERIFY(m_created.isEmpty());
        QVERIFY(m_home->screenInfo().openingTile);

        // The test sends the result itself, so no password is typed or compared: 0 stands for
        // right, 1 for wrong and 2 for cancelled.
        emit prompt->closeSignal(code);
        flushDeletes();
        QVERIFY(!prompt);
        QVERIFY(!m_home->passwordPrompt());
        QCOMPARE(!m_created.isEmpty(), settingsOpen);
        if (settingsOpen)
            QCOMPARE(lastPage()->objectName(), QStringLiteral("settingswidget"));
        QCOMPARE(bool(m_home->noticeDialog()), notice);
        if (notice) {
            auto *text = m_home->noticeDialog()->findChild<QLabel *>(QStringLiteral("msgtext"));
            QVERIFY(text);
            QCOMPARE(text->text(), QStringLiteral("Your pass word is wrong!"));
        }
        // Only a cancel leaves neither page nor notice behind; the lock must then be free at once,
        // which a tap on another tile proves.
        if (!settingsOpen && !notice) {
            tap(QStringLiteral("store"));   // the lock is free again
            QCOMPARE(m_created.size(), 1);
        }
    }

    void timeIsOut()
    {
        // Daily limit of 60 minutes, all used today.
        writeSettings(QStringLiteral("timemanager"),
                      {{QStringLiteral("limittime"), 0}, {QStringLiteral("totaltime"), 60},
                       {QStringLiteral("date"), QDate::currentDate()}, {QStringLiteral("usesecond"), 60}});
        registerEveryPage();
        makeHome();
        // Even without a user the learning tiles show the notice first.
        for (const QString &key : {QStringLiteral("onlinecourse"), QStringLiteral("navigation")}) {
            tap(key);
            QVERIFY(m_created.isEmpty());
            QCOMPARE(m_signInShown, 0);
            QVERIFY(m_home->noticeDialog());
            auto *text = m_home->noticeDialog()->findChild<QLabel *>(QStringLiteral("msgtext"));
            QCOMPARE(text->text(), QStringLiteral("Your time is out!"));
            QVERIFY(m_home->screenInfo().openingTile);
            QVERIFY(!m_home->duties()->isCounting());

            QPointer<QWidget> notice = m_home->noticeDialog();
            tap(QStringLiteral("store"));   // locked while the notice shows
            QVERIFY(m_created.isEmpty());
            QMetaObject::invokeMethod(notice, "closeSignal", Q_ARG(int, 0));
            flushDeletes();
            QVERIFY(!notice);
            QVERIFY(!m_home->screenInfo().openingTile);
        }
        // Pages without limits still open.
        tap(QStringLiteral("store"));
        QCOMPARE(m_created.size(), 1);
    }

    void noNetworkNotice()
    {
        // Without network the login tile shows the notice, even for a signed-in pupil.
        g_tarvelUid = QStringLiteral("42");
        registerEveryPage();
        makeHome();
        // 0 stands for no network and -1 gives up the override. It is put back before the checks,
        // because a failing QVERIFY returns at once and the shared platform object would keep the
        // setting for later tests.
        MPlatformPlugin::getInstance()->setNetworkOverride(0);
        tap(QStringLiteral("login"));
        MPlatformPlugin::getInstance()->setNetworkOverride(-1);
        QVERIFY(m_created.isEmpty());
        QVERIFY(m_home->noticeDialog());
        auto *text = m_home->noticeDialog()->findChild<QLabel *>(QStringLiteral("msgtext"));
        QCOMPARE(text->text(), QStringLiteral("Please check your network!"));
        // The notice showing while the language changes reads in the new language.
        {
            // The same label is checked throughout: its text is replaced in place, with no new
            // notice. The inner scope ends the language helper before the rest of the test runs.
            LanguageSwitch language;
            QVERIFY(language.load());
            language.chinese();
            QCOMPARE(text->text(), QStringLiteral("请检查您的网络！"));
            QCOMPARE(m_home->noticeDialog()->findChild<QLabel *>(QStringLiteral("msgtitle"))->text(),
                     QStringLiteral("哎呀……"));
            language.english();
            QCOMPARE(text->text(), QStringLiteral("Please check your network!"));
        }
        QMetaObject::invokeMethod(m_home->noticeDialog(), "closeSignal", Q_ARG(int, 0));
        tap(QStringLiteral("login"));
        QCOMPARE(lastPage()->objectName(), QStringLiteral("userinfowidget"));
    }

    void factoryReturningNothing()
    {
        // The factory is registered but gives no page, so no closeSignal will ever come to free
        // the lock. navigation is also a counted tile: if the counter were left running, the
        // pupil's time would be used up with nothing open.
        MHomeRegistry::registerPage<TestPage>(QStringLiteral("navigation"),
                                              [](QWidget *, int, const QString &) { return nullptr; });
        makeHome();
        tap(QStringLiteral("navigation"));
        QVERIFY(!m_home->screenInfo().openingTile);
        QVERIFY(!m_home->duties()->isCounting());
    }
};

// Creates the QApplication that the widgets need and runs the private slots. The moc include below
// has to stay, because the classes with Q_OBJECT are defined in this source file.
QTEST_MAIN(TestHomeDispatch)
#include "tst_homescreendispatch.moc"
