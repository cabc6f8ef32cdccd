/*
 * Runs the store window, its web page, the download list and the shortfall box as real widgets
 * against an HTTP service on the same machine. Before a test, a work directory, a started service,
 * a services file and the pupil's global values are put in place, and they are taken down again
 * afterwards. Pages report back through their title, which the tests read from the web view, while
 * widgets are found by object name and driven by slots, synthetic keys or mouse events. Many
 * widgets go away by deferred deletion, so tests flush those events before they look for what is
 * left.
 */
#include "keyinput.h"
#include "languageswitch.h"
#include "loopbackservice.h"
#include "mdownloaditem.h"
#include "mdownloaditemdelegate.h"
#include "mglobal.h"
#include "mmarketdownloadview.h"
#include "mmarketview.h"
#include "mmarketweb.h"
#include "mmarketwebwidget.h"
#include "mstorepageobject.h"
#include "mserviceconfig.h"
#include "mtipsbox.h"
#include "pngbytes.h"
#include "mcbutton.h"
#include "testworkdir.h"
#include "tpadownloadmanager.h"

#include <QAction>
#include <QLabel>
#include <QNetworkDiskCache>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QWebFrame>
#include <QtTest>

#include <memory>
#include <vector>

// The web store window and page: which pages see the store's script object, the download
// list's rows, the toolbar's count and failure message, the reload stamp and the shortfall box.
class TestMarketView : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each test function and, for data-driven tests, around
    // each data row, so no row sees pages, globals or requests left by the one before.
    void init();
    void cleanup();

    void scriptObjectOnlyOnStoreHost();
    void scriptCannotReachObjectMembers_data();
    void scriptCannotReachObjectMembers();
    void storeHomeAddress();
    void reloadStamp_data();
    void reloadStamp();
    void badgeAndFailureMessage();
    void failureMessageFollowsTheLanguage();
    void pagesAskedInTheScreensLanguage();
    void closeKeysCloseOneLayerEach_data();
    void closeKeysCloseOneLayerEach();
    void rowsShowStates();
    void rowsFollowTheLanguage();
    void longListFillsInSlices();
    void runningRowBar_data();
    void runningRowBar();
    void veilPressClosesList();
    void tipsBoxClosing_data();
    void tipsBoxClosing();
    void tipsBoxCountdown();
    void tipsBoxFollowsTheLanguage();

private:
    // True means only that loadFinished arrived within five seconds, not that the page loaded
    // well; the signal's own success flag is ignored. Callers therefore check the title or the
    // address afterwards.
    bool load(MMarketView &view, const QString &url);

    // Holds the services file and the icon files that the tests write. It is created before the
    // service writes its file there and released after the service in cleanup.
    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<LoopbackService> m_service;
};

void TestMarketView::init()
{
    m_dir = std::make_unique<TestWorkDir>();
    m_service = std::make_unique<LoopbackService>();
    QVERIFY(m_service->start());
    // The order matters: the service must be started before its addresses are written, and the
    // configuration is reloaded only once the file exists. Otherwise the store addresses built by
    // MMarketWeb would not point at this service.
    QVERIFY(m_service->writeServicesFile(m_dir->filePath("services.ini")));
    MServiceConfig::reload();
    // The user id and the session come back to the page joined by a colon, as 5:secret-session.
    // The open id holds a space on purpose, so that storeHomeAddress can see it encoded as
    // open%20id.
    g_tarvelUid = QStringLiteral("5");
    g_tarvelSessionId = QStringLiteral("secret-session");
    g_tarvelOpenid = QStringLiteral("open id");
    // The script runs while the head is parsed, so the object must be on the window before the
    // page's own scripts start. The title becomes the user info plus the types of two members, or
    // "none" when the object is absent. A member that is not offered to scripts shows as
    // "undefined", one that can be called as "function".
    const QByteArray page =
        "<html><head><script>"
        "var m = window.TPADownloadManager;"
        "document.title = m ? m.getUserInfo() + '|' + typeof m.addDownloadingItem + '|' + typeof m.downloadTPA"
        " : 'none';"
        "</script></head><body>store</body></html>";
    LoopbackService::Reply html = LoopbackService::Reply::text(page);
    html.contentType = "text/html";
    // The same page is served under two paths, so a test can go to a second store address and
    // still read the same kind of title.
    m_service->route("GET", "/web/store/page.html", html);
    m_service->route("GET", "/market/store/view/1/zh.html", html);
    // A store page that runs the script given in its query, then names itself "ran".
    m_service->route("GET", "/web/store/hostile.html", [](const LoopbackService::Request &req) {
        LoopbackService::Reply reply = LoopbackService::Reply::text(
            "<html><head><script>try { " + req.query.queryItemValue("js", QUrl::FullyDecoded).toUtf8()
            + " } catch (e) {} document.title = 'ran';</script></head><body>x</body></html>");
        reply.contentType = "text/html";
        return reply;
    });
    // Sends the browser to the same port under the name localhost. The address first asked for
    // belongs to the store but the one reached does not, which lets a test tell whether the
    // decision follows the final address.
    m_service->route("GET", "/web/away", LoopbackService::Reply::redirect(
        QByteArray("http://localhost:") + QByteArray::number(m_service->port()) + "/web/store/page.html"));
}

void TestMarketView::cleanup()
{
    // Objects released with deleteLater wait for an event loop that may not run again in this
    // test. They are destroyed here, while the service and the configuration they may use are
    // still in place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_service.reset();
    g_tarvelUid.clear();
    g_tarvelSessionId.clear();
    g_tarvelOpenid.clear();
    m_dir.reset();
    // Reading the configuration again comes last, once the service and the work directory object
    // are gone, so the next test starts from its own services file and not from this one's
    // addresses.
    MServiceConfig::reload();
}

bool TestMarketView::load(MMarketView &view, const QString &url)
{
    // The spy exists before the load begins, so the signal cannot slip past between the two calls.
    QSignalSpy finished(view.webView(), &QWebView::loadFinished);
    view.webView()->load(QUrl(url));
    return finished.wait(5000);
}

void TestMarketView::scriptObjectOnlyOnStoreHost()
{
    // The manager is declared before the view and so is destroyed after it; the view is given a
    // plain pointer to it.
    TPADownloadManager manager;
    MMarketView view;
    view.resize(1200, 720);
    view.setDownloadManager(&manager);
    view.setUrl(m_service->baseUrl() + "/web/store/page.html");
    QSignalSpy first(&view, &MMarketView::addDowload);
    // The address is set first and initWidget starts the load. The spy is made only afterwards,
    // which works because loadFinished is delivered later, from the event loop inside wait. The
    // signal must not be emitted within initWidget itself.
    view.initWidget();
    QSignalSpy finished(view.webView(), &QWebView::loadFinished);
    QVERIFY(finished.wait(5000));
    // The store page reads the pupil; only the page's own calls are there.
    QCOMPARE(view.webView()->title(), QString("5:secret-session|undefined|function"));

    // The same page on another host name of the same machine sees nothing.
    const QString other = "http://localhost:" + QString::number(m_service->port()) + "/web/store/page.html";
    QVERIFY(load(view, other));
    QCOMPARE(view.webView()->title(), QString("none"));
    // Back on the store, then sent away by a redirect.
    QVERIFY(load(view, m_service->baseUrl() + "/market/store/view/1/zh.html"));
    QCOMPARE(view.webView()->title(), QString("5:secret-session|undefined|function"));
    QVERIFY(load(view, m_service->baseUrl() + "/web/away"));
    // The host is checked before the title so that "none" is known to come from the page the
    // redirect led to, and not from a load that stayed on the first address.
    QCOMPARE(view.webView()->url().host(), QString("localhost"));
    QCOMPARE(view.webView()->title(), QString("none"));

    // A new download flies into the downloads button.
    manager.downloadTPA(3, 0, "T", QString());
    // The view is never shown in this test, so isVisible would be false whatever the label does.
    // isVisibleTo asks whether the label would appear if the view did. Its top must lie from 40 to
    // 99 pixels, near the upper edge of the window.
    auto *flight = view.findChild<QLabel *>("animlabel");
    QVERIFY(flight && flight->isVisibleTo(&view));
    QVERIFY(flight->geometry().top() >= 40 && flight->geometry().top() < 100);

    QVERIFY(!view.webView()->settings()->testAttribute(QWebSettings::JavaEnabled));
    QVERIFY(!view.webView()->settings()->testAttribute(QWebSettings::PluginsEnabled));
    QCOMPARE(view.webView()->diskCache()->maximumCacheSize(), MMarketWeb::kCacheBytes);
}

void TestMarketView::scriptCannotReachObjectMembers_data()
{
    QTest::addColumn<QString>("script");

    QTest::newRow("delete later") << "TPADownloadManager.deleteLater();";
    // The web bridge also offers a slot under its full signature, so the brackets name the member
    // "deleteLater()" and the last pair of parentheses calls it. Hiding the plain name alone would
    // leave this way open.
    QTest::newRow("delete later by signature") << "TPADownloadManager['deleteLater()']();";
    QTest::newRow("destroyed signal") << "TPADownloadManager.destroyed();";
    QTest::newRow("rename") << "TPADownloadManager.objectName = 'gone';";
    QTest::newRow("name changed signal") << "TPADownloadManager.objectNameChanged('gone');";
}

// A store page's script reaches only the store's calls: what QObject itself offers neither
// deletes nor renames the object, and the next load and reload still find it.
void TestMarketView::scriptCannotReachObjectMembers()
{
    QFETCH(QString, script);

    TPADownloadManager manager;
    MMarketView view;
    view.resize(1200, 720);
    view.setDownloadManager(&manager);
    QUrl hostile(m_service->baseUrl() + "/web/store/hostile.html");
    QUrlQuery query;
    // Percent-encoding keeps the quotes, equals signs and semicolons of the script as data inside
    // the query. The page's handler decodes the value fully and gets the script back whole.
    query.addQueryItem("js", QString::fromLatin1(QUrl::toPercentEncoding(script)));
    hostile.setQuery(query);
    view.setUrl(hostile.toString(QUrl::FullyEncoded));
    view.initWidget();
    QSignalSpy finished(view.webView(), &QWebView::loadFinished);
    QVERIFY(finished.wait(5000));
    // The title is set after the try block, so "ran" appears whether the script's call worked or
    // threw. It proves that the attempt was made; the checks below tell what it did.
    QCOMPARE(view.webView()->title(), QString("ran"));
    // A deletion requested by the script would only be queued at this point. Carrying it out now
    // makes the count of objects below meaningful, since a doomed object would otherwise still be
    // found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QList<MStorePageObject *> objects = view.findChildren<MStorePageObject *>();
    QCOMPARE(objects.size(), 1);
    QCOMPARE(objects.first()->objectName(), QString());

    QVERIFY(load(view, m_service->baseUrl() + "/web/store/page.html?from=hostile"));
    QCOMPARE(view.webView()->title(), QString("5:secret-session|undefined|function"));
    // Each load gives the page a fresh window object, so the store's object has to be put there
    // again every time. The reload gets a spy of its own because the one inside load ended with
    // that call.
    QSignalSpy reloaded(view.webView(), &QWebView::loadFinished);
    view.webView()->reload();
    QVERIFY(reloaded.wait(5000));
    QCOMPARE(view.webView()->title(), QString("5:secret-session|undefined|function"));
}

// The number passed to storeHomeUrl selects the path: 653 leads to primaryschool and 47 to
// highschool, while 727 has no store page and yields an empty address. Callers must be ready for
// that empty result.
void TestMarketView::storeHomeAddress()
{
    const QString primary = MMarketWeb::storeHomeUrl(653);
    QCOMPARE(primary, m_service->baseUrl() + "/web/store/primaryschool/1/home.html?isass=1&openid=open%20id&uid=5");
    QVERIFY(MMarketWeb::storeHomeUrl(47).contains("/web/store/highschool/1/home.html?"));
    QVERIFY(MMarketWeb::storeHomeUrl(727).isEmpty());
    QVERIFY(MMarketWeb::isStoreUrl(QUrl(primary)));
    QVERIFY(!MMarketWeb::isStoreUrl(QUrl("file:///etc/passwd")));
    // Being on the right host is not enough: the first address differs from the service in its
    // scheme and the second in its port, and both are refused.
    QVERIFY(!MMarketWeb::isStoreUrl(QUrl("https://127.0.0.1:" + QString::number(m_service->port()) + "/web/")));
    QVERIFY(!MMarketWeb::isStoreUrl(QUrl("http://127.0.0.1:1/web/")));
}

// An existing __dc value is replaced, not joined by another. With 77 as the new stamp,
// a=1&__dc=1&__dc=2 loses both old stamps and ends as a=1&__dc=77, so repeated reloads do not make
// the address grow.
void TestMarketView::reloadStamp_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first") << "http://h/p?a=1" << "http://h/p?a=1&__dc=77";
    QTest::newRow("again") << "http://h/p?a=1&__dc=123" << "http://h/p?a=1&__dc=77";
    QTest::newRow("twice stamped") << "http://h/p?a=1&__dc=1&__dc=2" << "http://h/p?a=1&__dc=77";
}

void TestMarketView::reloadStamp()
{
    QFETCH(QString, url);
    QFETCH(QString, expected);
    QCOMPARE(MMarketWeb::stampedUrl(url, 77), expected);
}

void TestMarketView::badgeAndFailureMessage()
{
    MMarketWebWidget page;
    page.resize(800, 600);
    auto *badge = page.findChild<QLabel *>("numlabel");
    page.setDownloadNum(3);
    QCOMPARE(badge->text(), QString("3"));
    QVERIFY(!badge->isHidden());
    // A negative count hides the badge and clears its text as well, so an old number cannot show
    // through later. isHidden reads the widget's own flag, which works although the page is never
    // shown here.
    page.setDownloadNum(-1);
    QVERIFY(badge->isHidden());
    QVERIFY(badge->text().isEmpty());

    // Two failures in a row must share one message label. Without that, a second label would lie
    // over the first and stay behind when the next load start removes the message.
    page.onLoadFinished(false);
    page.onLoadFinished(false);
    QCOMPARE(page.getWebView()->findChildren<QLabel *>("messagelabel").size(), 1);
    QVERIFY(page.failureMessage());
    page.onLoadStarted();
    QVERIFY(!page.failureMessage());
}

// The store page with its failure message and a count on the downloads button: a language
// change rewrites the message and the toolbar's tips, keeps the count, and loads nothing.
void TestMarketView::failureMessageFollowsTheLanguage()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    MMarketWebWidget page;
    page.resize(800, 600);
    page.show();
    page.setDownloadNum(3);
    page.onLoadFinished(false);
    // The spy is created after the failed load has been reported, so any start it counts comes
    // from a language change. A reload there would wipe the message and lose the pupil's place.
    QSignalSpy started(page.getWebView(), &QWebView::loadStarted);
    // Reads the tips from the web view's actions at each call, so the same helper gives the
    // current words before and after a switch.
    const auto tips = [&page] {
        QStringList all;
        for (QAction *action : {page.getWebView()->pageAction(QWebPage::Back),
                                page.getWebView()->pageAction(QWebPage::Forward)})
            all << action->toolTip();
        return all;
    };

    language.chinese();
    QVERIFY(page.failureMessage());
    QCOMPARE(page.failureMessage()->text(), QString::fromUtf8("加载失败，请刷新或检查网络"));
    QCOMPARE(tips().first(), QString::fromUtf8("后退"));
    QCOMPARE(page.findChild<QLabel *>("numlabel")->text(), QString("3"));
    language.english();
    QCOMPARE(page.failureMessage()->text(), QString("Load failed, please refresh or check your network"));
    QCOMPARE(tips(), QStringList({"Go Back", "Go Forward"}));
    QCOMPARE(started.count(), 0);
}

// The store's pages come in the language on the pupil's screen, whatever the system's locale.
void TestMarketView::pagesAskedInTheScreensLanguage()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    // The language is chosen before the view exists, so the first load tests the header a new view
    // sends. The second load asks for the same address after a switch, which tests that a view
    // already open follows the change.
    language.chinese();
    MMarketView view;
    view.resize(1200, 720);
    const QString page = m_service->baseUrl() + "/web/store/page.html";
    view.setUrl(page);
    view.initWidget();
    QSignalSpy finished(view.webView(), &QWebView::loadFinished);
    QVERIFY(finished.wait(20000));
    QCOMPARE(m_service->requests().last().header("accept-language"), QByteArray("zh-CN,zh;q=0.9"));
    language.english();
    QVERIFY(load(view, page));
    QCOMPARE(m_service->requests().last().header("accept-language"), QByteArray("en-US,en;q=0.9"));
}

// Each stroke is a pair split at the colon: how the key is used, then the layer expected to go.
// After "hold:list" the question must still be open, although a held key repeats; "release:none"
// must leave the layers as they were.
void TestMarketView::closeKeysCloseOneLayerEach_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("list");      // the download list open over the page
    QTest::addColumn<bool>("box");       // the shortfall box open over the window
    QTest::addColumn<QStringList>("strokes");   // "how:layer it closes" ("none": nothing)

    const int esc = Qt::Key_Escape;
    QTest::newRow("question, then the store") << esc << false << false
                                              << QStringList{"click:question", "click:store"};
    QTest::newRow("list, question, store") << esc << true << false
                                           << QStringList{"click:list", "click:question", "click:store"};
    QTest::newRow("held Escape") << esc << true << false
                                 << QStringList{"hold:list", "hold:question", "hold:store"};
    // The page's question listens to Escape alone.
    QTest::newRow("Close key") << int(Qt::Key_Close) << true << false << QStringList{"click:list", "click:store"};
    QTest::newRow("release of a press that went elsewhere")
        << esc << true << false << QStringList{"release:none", "click:list", "release:none", "click:question"};
    QTest::newRow("shortfall box over the list") << esc << true << true
                                                 << QStringList{"hold:box", "click:list", "click:question"};
    QTest::newRow("release over the box of a press that went elsewhere")
        << esc << false << true << QStringList{"release:none", "click:box", "click:question", "click:store"};
}

// One Escape (or Close) closes one layer, the topmost first: the shortfall box, the download
// list, the question the store page shows over itself, and only then the store. A held key
// closes one layer, and a release whose press went elsewhere closes none.
void TestMarketView::closeKeysCloseOneLayerEach()
{
    QFETCH(int, key);
    QFETCH(bool, list);
    QFETCH(bool, box);
    QFETCH(QStringList, strokes);

    // The page takes the first Escape itself: it marks the question closed, sets the title as the
    // sign the test reads, and calls preventDefault to say that the key was used. Later Escapes
    // pass through unhandled, which leaves them to the window for closing the store.
    LoopbackService::Reply html = LoopbackService::Reply::text(
        "<html><body><div id='ask'>question</div><script>"
        "var open = true;"
        "document.addEventListener('keydown', function (e) {"
        "  if (e.keyCode == 27 && open) { open = false; document.title = 'closed'; e.preventDefault(); }"
        "});"
        "</script></body></html>");
    html.contentType = "text/html";
    m_service->route("GET", "/web/store/layer.html", html);
    MMarketView view;
    view.resize(1200, 720);
    view.setUrl(m_service->baseUrl() + "/web/store/layer.html");
    view.show();
    view.initWidget();
    QSignalSpy finished(view.webView(), &QWebView::loadFinished);
    QVERIFY(finished.wait(20000));
    // The strokes go to whichever widget has the focus, so the window must really be active and
    // the web view focused before the list or the box opens over it.
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    view.webView()->setFocus();
    QSignalSpy closed(&view, &MMarketView::closeSignal);
    if (list)
        view.storePage()->findChild<QAction *>("dowloadact")->trigger();
    if (box)
        view.showDialog(3);

    // Builds the names of the open layers from the top down. Deferred deletions run first, or a
    // box that has just closed would still be found. The store counts as open until closeSignal
    // has been emitted, because the view object itself lives on through the test.
    const auto openLayers = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList layers;
        if (view.findChild<MTipsBox *>())
            layers << "box";
        if (!view.storePage()->getDownloadView()->isHidden())
            layers << "list";
        if (view.webView()->title() != "closed")
            layers << "question";
        if (closed.isEmpty())
            layers << "store";
        return layers;
    };
    QStringList expected = openLayers();
    // Confirms the starting point: the question and the store are open in each row, and the list
    // and the box add one each. With both, four layers are expected.
    QCOMPARE(expected.size(), 2 + int(list) + int(box));
    for (const QString &stroke : strokes) {
        // Keys go where the window system sends them: to the widget with the focus.
        KeyInput::stroke(nullptr, key, stroke.section(':', 0, 0));
        // Removing "none" changes nothing, so such a stroke demands the same layers as before.
        // With the Close key, list, question, store becomes question, store and then just
        // question, since the page does not react to that key.
        expected.removeOne(stroke.section(':', 1));
        QCOMPARE(openLayers(), expected);
        QCOMPARE(view.storePage()->findChild<QAction *>("dowloadact")->isChecked(), expected.contains("list"));
    }
    QVERIFY(closed.count() <= 1);
}

void TestMarketView::rowsShowStates()
{
    MMarketDownloadView view;
    MDownloadItem waiting, paused, installed, other;
    waiting.title = "等待";
    waiting.appId = "1";
    paused.title = "Paused";
    paused.state = MDownloadItem::Paused;
    // 15728640 bytes are 15 times 1024 times 1024, hence the "15.00M" on the row. The waiting item
    // has no size set and shows the word for an unknown size instead.
    paused.totalBytes = 15728640;
    installed.title = "Installed";
    installed.state = MDownloadItem::Installed;
    // The icon file does not exist; the row must still be made and show its state.
    installed.iconUrl = m_dir->filePath("missing/icon.png");
    other.kind = 1;
    // The second argument picks the kind of item to list. The fourth item has kind 1 and gets no
    // row, so four items give three rows.
    view.addItems({&waiting, &paused, &installed, &other}, 0);
    const auto rows = view.rows();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0)->downloadItem(), &installed);   // newest first
    auto state = [](MDownloadItemDelegate *row) { return row->findChild<QLabel *>("statelabel")->text(); };
    auto button = [](MDownloadItemDelegate *row, const char *name) {
        return row->findChild<QPushButton *>(name)->isEnabled();
    };
    QCOMPARE(state(rows.at(0)), QString("Installed"));
    QVERIFY(button(rows.at(0), "open") && button(rows.at(0), "uninstall") && !button(rows.at(0), "stop"));
    QCOMPARE(state(rows.at(1)), QString("Stop"));
    QVERIFY(button(rows.at(1), "stop"));
    QCOMPARE(rows.at(1)->findChild<QLabel *>("sizelabel")->text(), QString("15.00M"));
    QCOMPARE(state(rows.at(2)), QString("Waiting"));
    QCOMPARE(rows.at(2)->findChild<QLabel *>("sizelabel")->text(), QString("Unknow"));

    // The paused row's button asks for the download again.
    QSignalSpy again(&paused, &MDownloadItem::gotoDownload);
    rows.at(1)->onStop();
    QCOMPARE(again.count(), 1);

    // Progress of a resumed transfer counts the bytes held before.
    waiting.state = MDownloadItem::Downloading;
    // The 250 bytes reported now are added to the 500 held from before: 750 of 1000 gives 0.75.
    // The reported total is that of the whole package and replaces the item's unknown size.
    waiting.pausedBytes = 500;
    waiting.totalBytes = 0;
    rows.at(2)->onUpdateProgress(250, 1000);
    QCOMPARE(waiting.totalBytes, 1000.0);
    auto *bar = rows.at(2)->findChild<QProgressBar *>("progressbar");
    QCOMPARE(bar->value() * 1.0 / bar->maximum(), 0.75);

    // A failed installation shows the row paused again.
    installed.markInstallFailed();
    QCOMPARE(state(rows.at(0)), QString("Stop"));

    // The row goes when its item reports that it was uninstalled, but only by deferred deletion.
    // The guarded pointer turns null once that has happened, so it can be tested without touching
    // a dead object.
    QPointer<MDownloadItemDelegate> row = rows.at(0);
    installed.onUninstalled();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!row);
}

// A long list (400 installed packages) gets its rows a slice at a time: the event loop turns
// while it fills, every item gets its row in the list's order (the last on top), a download
// added meanwhile goes on top, an item that leaves before its row is made gets none; each row
// shows its own icon, read at the row's size; a paused row's button shows the start picture.
void TestMarketView::longListFillsInSlices()
{
    const int count = 400;
    QWidget page;
    page.resize(1200, 680);
    auto *view = new MMarketDownloadView(&page);
    view->resize(page.size());
    page.show();
    QVERIFY(m_dir->writeFile("icons/red.png", pngBytes(QSize(200, 200), Qt::red)));
    QVERIFY(m_dir->writeFile("icons/blue.png", pngBytes(QSize(48, 48), Qt::blue)));
    std::vector<std::unique_ptr<MDownloadItem>> items;
    QList<MDownloadItem *> list;
    for (int i = 0; i < count; ++i) {
        items.push_back(std::make_unique<MDownloadItem>());
        MDownloadItem *item = items.back().get();
        item->appId = QString::number(i);
        item->title = QStringLiteral("包%1").arg(i);
        item->state = MDownloadItem::Installed;
        // Only the last item has the large red icon. Its row ends up just below the added
        // download, so a mix-up of icons between rows shows as a wrong colour.
        item->iconUrl = m_dir->filePath(i == count - 1 ? "icons/red.png" : "icons/blue.png");
        list << item;
    }
    int rowsAtFirstTurn = -1;
    // The timer is queued before the list is filled and fires at the first turn of the event loop.
    // A count below 400 at that moment shows that addItems returned before all the rows were made;
    // -1 would mean that the timer never ran.
    QTimer::singleShot(0, view, [&] { rowsAtFirstTurn = view->rows().size(); });
    view->addItems(list, 0);
    items.at(count / 2).reset();   // leaves the list before its row is made
    MDownloadItem added;
    added.appId = "new";
    added.state = MDownloadItem::Paused;
    view->insertNewDownload(&added);
    QTRY_VERIFY_WITH_TIMEOUT(!view->rowsPending(), 60000);
    QVERIFY2(rowsAtFirstTurn >= 0 && rowsAtFirstTurn < count, qPrintable(QString::number(rowsAtFirstTurn)));

    const QList<MDownloadItemDelegate *> rows = view->rows();
    QCOMPARE(rows.size(), count);   // one left, one added
    QCOMPARE(rows.first()->downloadItem(), &added);
    for (int i = 1; i < rows.size(); ++i) {
        // Row 0 is the added download, and below it the ids run downwards without 200, the item
        // destroyed early. Row 1 is 399 and row 199 is 201; at row 200 the value 400 - 200 is no
        // longer above 200, so one more is taken off and 199 is expected. Row 399 is then 0.
        const int expected = count - i - (count - i <= count / 2 ? 1 : 0);
        QCOMPARE(rows.at(i)->downloadItem()->appId, QString::number(expected));
    }
    const QPixmap red = rows.at(1)->findChild<QLabel *>("iconlabel")->pixmap(Qt::ReturnByValue);
    QVERIFY(red.width() <= 60 && red.height() <= 60);
    QCOMPARE(red.toImage().pixelColor(red.width() / 2, red.height() / 2), QColor(Qt::red));
    const QPixmap blue = rows.at(2)->findChild<QLabel *>("iconlabel")->pixmap(Qt::ReturnByValue);
    QCOMPARE(blue.toImage().pixelColor(10, 10), QColor(Qt::blue));

    // The stop button's picture follows the row's state through the list's one sheet.
    auto *pausedStop = rows.first()->findChild<QPushButton *>("stop");
    auto *otherStop = rows.at(1)->findChild<QPushButton *>("stop");
    // An installed row has its stop button disabled. Enabling it here keeps the disabled look out
    // of the comparison, so a difference between the two pictures comes from the rows' states.
    otherStop->setEnabled(true);
    QVERIFY(pausedStop->isEnabled());
    QVERIFY(pausedStop->grab().toImage() != otherStop->grab().toImage());
    // The item's state is changed before the row is told, because onStartDownload reports that a
    // transfer began and the row then shows the state its item holds.
    added.state = MDownloadItem::Downloading;
    rows.first()->onStartDownload();
    QCOMPARE(pausedStop->grab().toImage(), otherStop->grab().toImage());
}

// Download rows in every state while the language changes: the words follow, a running
// transfer's bar keeps its place, and a row being uninstalled still says so with its buttons
// off (it used to claim "Installed" and offer opening and uninstalling again).
void TestMarketView::rowsFollowTheLanguage()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    MMarketDownloadView view;
    MDownloadItem waiting, running, removing, installed;
    waiting.appId = "1";
    running.appId = "2";
    running.state = MDownloadItem::Downloading;
    running.totalBytes = 1000;
    removing.appId = "3";
    removing.state = MDownloadItem::Installed;
    installed.appId = "4";
    installed.state = MDownloadItem::Installed;
    view.addItems({&waiting, &running, &removing, &installed}, 0);
    const auto rows = view.rows();
    QCOMPARE(rows.size(), 4);
    // Finds a row by its item, so the checks do not depend on the newest-first order. It returns
    // null for an item without a row, and the helpers below use the result unchecked, so they may
    // be given listed items only.
    const auto rowOf = [&rows](MDownloadItem *item) {
        for (MDownloadItemDelegate *row : rows)
            if (row->downloadItem() == item)
                return row;
        return static_cast<MDownloadItemDelegate *>(nullptr);
    };
    const auto state = [&rowOf](MDownloadItem *item) { return rowOf(item)->findChild<QLabel *>("statelabel")->text(); };
    const auto enabled = [&rowOf](MDownloadItem *item) {
        QStringList names;
        for (const char *name : {"stop", "open", "delete", "uninstall"})
            if (rowOf(item)->findChild<QPushButton *>(name)->isEnabled())
                names << name;
        return names;
    };
    rowOf(&running)->onUpdateProgress(400, 1000);
    auto *bar = rowOf(&running)->findChild<QProgressBar *>("progressbar");
    // The raw value and maximum are kept so that they can be compared exactly after each switch.
    // Comparing the share alone would miss a bar that was rebuilt with another range.
    const int done = bar->value();
    const int whole = bar->maximum();
    QCOMPARE(done * 1.0 / whole, 0.4);
    rowOf(&removing)->onUninstall();
    QCOMPARE(state(&removing), QStringLiteral("Uninstalling"));
    QCOMPARE(enabled(&removing), QStringList());

    language.chinese();
    QCOMPARE(state(&waiting), QString::fromUtf8("等待中"));
    QCOMPARE(rowOf(&waiting)->findChild<QLabel *>("sizelabel")->text(), QString::fromUtf8("未知"));
    QCOMPARE(state(&installed), QString::fromUtf8("已安装"));
    QCOMPARE(state(&removing), QString::fromUtf8("正在卸载"));
    QCOMPARE(enabled(&removing), QStringList());
    QCOMPARE(bar->value(), done);
    QCOMPARE(bar->maximum(), whole);
    // The view is never shown, so the bar cannot be visible on screen; the second half of the
    // condition allows for that. The state label is checked through its own hidden flag, since a
    // running row shows the bar in its place.
    QVERIFY(bar->isVisible() || !rowOf(&running)->isVisible());
    QVERIFY(rowOf(&running)->findChild<QLabel *>("statelabel")->isHidden());

    language.english();
    QCOMPARE(state(&removing), QStringLiteral("Uninstalling"));
    QCOMPARE(enabled(&removing), QStringList());
    QCOMPARE(rowOf(&waiting)->findChild<QLabel *>("sizelabel")->text(), QStringLiteral("Unknow"));
    QCOMPARE(bar->value(), done);
}

// The bar of a running download shows the share of the package already held, when the row is
// made for a transfer under way (the list opened again) and when the row starts it: packages
// past 2 GiB and 4 GiB too (their bar was set from byte counts cut to an int), and a transfer
// starting from nothing shows no share of the package (it claimed 30%).
void TestMarketView::runningRowBar_data()
{
    // The expected share is pausedBytes divided by totalBytes: 3000000000 of 5000000000 is 0.6.
    // QProgressBar works in int, which ends at 2147483647, so such sizes must be scaled to a
    // smaller range before they reach the bar.
    QTest::addColumn<bool>("startedFromRow");
    QTest::addColumn<double>("totalBytes");
    QTest::addColumn<double>("pausedBytes");
    QTest::addColumn<double>("share");   // -1: no share shown (busy or empty bar)
    QTest::newRow("list opened, small package") << false << 1000.0 << 400.0 << 0.4;
    QTest::newRow("list opened, past 2 GiB") << false << 5000000000.0 << 3000000000.0 << 0.6;
    QTest::newRow("list opened, past 4 GiB") << false << 8589934592.0 << 4294967296.0 << 0.5;
    QTest::newRow("list opened, size unknown") << false << 0.0 << 0.0 << -1.0;
    QTest::newRow("started, nothing held") << true << 0.0 << 0.0 << -1.0;
    QTest::newRow("started again, small package") << true << 1000.0 << 250.0 << 0.25;
    QTest::newRow("started again, past 4 GiB") << true << 6000000000.0 << 4500000000.0 << 0.75;
}

void TestMarketView::runningRowBar()
{
    QFETCH(bool, startedFromRow);
    QFETCH(double, totalBytes);
    QFETCH(double, pausedBytes);
    QFETCH(double, share);
    MMarketDownloadView view;
    MDownloadItem item;
    item.appId = "7";
    // A row started by hand is first made for a paused item and only then switched to downloading,
    // so the bar is set by onStartDownload. In the other case the row finds the transfer under way
    // when it is created.
    item.state = startedFromRow ? MDownloadItem::Paused : MDownloadItem::Downloading;
    item.totalBytes = totalBytes;
    item.pausedBytes = pausedBytes;
    view.addItems({&item}, 0);
    QCOMPARE(view.rows().size(), 1);
    MDownloadItemDelegate *row = view.rows().first();
    if (startedFromRow) {
        item.state = MDownloadItem::Downloading;
        row->onStartDownload();
    }
    auto *bar = row->findChild<QProgressBar *>("progressbar");
    QVERIFY(bar);
    QVERIFY(row->findChild<QLabel *>("statelabel")->isHidden());
    if (share < 0) {
        // No share can look two ways: an empty range, which Qt draws as a busy bar, or a value not
        // above the minimum. A QProgressBar that was never given a value reports one below its
        // minimum, hence the comparison with less or equal.
        QVERIFY2(bar->maximum() == bar->minimum() || bar->value() <= bar->minimum(),
                 qPrintable(QString("%1 of %2..%3").arg(bar->value()).arg(bar->minimum()).arg(bar->maximum())));
    } else {
        QVERIFY2(bar->maximum() > bar->minimum(),
                 qPrintable(QString("range %1..%2").arg(bar->minimum()).arg(bar->maximum())));
        // Measures the position within the bar's range, whatever range the row chose. The margin
        // of half a percent leaves room for rounding when byte counts are scaled down.
        const double shown = double(bar->value() - bar->minimum()) / (bar->maximum() - bar->minimum());
        QVERIFY2(qAbs(shown - share) < 0.005, qPrintable(QString::number(shown)));
    }
}

void TestMarketView::veilPressClosesList()
{
    MMarketWebWidget page;
    page.resize(1200, 680);
    page.show();
    auto *action = page.findChild<QAction *>("dowloadact");
    action->trigger();
    MMarketDownloadView *list = page.getDownloadView();
    QVERIFY(list->isVisible());
    auto *area = list->findChild<QWidget *>("downloadview");
    // Both clicks are sent to the list widget itself, so it has to judge by position whether a
    // press fell on the inner area. The second point lies halfway between the left edge and that
    // area, thus on the veil.
    QTest::mouseClick(list, Qt::LeftButton, {}, area->geometry().center());
    QVERIFY(list->isVisible());
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(area->geometry().left() / 2, 20));
    QVERIFY(!list->isVisible());
    // The toolbar action must be unchecked too; if it stayed checked, its next trigger would try
    // to close a list that is already gone.
    QVERIFY(!action->isChecked());
}

// The limit lies between 4 and 5 pixels: a press and release up to 4 apart still counts as a click
// outside the frame, while 5 counts as a drag and leaves the box open.
void TestMarketView::tipsBoxClosing_data()
{
    QTest::addColumn<int>("move");
    QTest::addColumn<bool>("closes");
    QTest::newRow("still") << 0 << true;
    QTest::newRow("moved 4") << 4 << true;
    QTest::newRow("moved 5") << 5 << false;
}

void TestMarketView::tipsBoxClosing()
{
    QFETCH(int, move);
    QFETCH(bool, closes);
    QWidget parent;
    parent.resize(1440, 900);
    QPointer<MTipsBox> box = new MTipsBox(QStringLiteral("小明(5)@12"), &parent);
    box->show();
    const QPoint outside(10, 10);
    QTest::mousePress(box.data(), Qt::LeftButton, {}, outside);
    // The move event is built by hand so that it carries the left button as held, as in a real
    // drag between the press and the release.
    QMouseEvent moveEvent(QEvent::MouseMove, outside + QPoint(move, 0), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(box.data(), &moveEvent);
    QTest::mouseRelease(box.data(), Qt::LeftButton, {}, outside + QPoint(move, 0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(box.isNull(), closes);
    if (box) {
        // A press inside the frame never closes it; Escape does.
        QTest::mouseClick(box.data(), Qt::LeftButton, {}, box->frame()->geometry().center());
        QVERIFY(box);
        QTest::keyClick(box.data(), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!box);
    }
}

void TestMarketView::tipsBoxCountdown()
{
    QWidget parent;
    parent.resize(1200, 720);
    QPointer<MTipsBox> box = new MTipsBox(QStringLiteral("小明(5)@3"), &parent);
    box->show();
    QVERIFY(box->notice().contains(MServiceConfig::baseUrl(MServiceConfig::Account)));
    box->setCountdown(2000);
    box->startTimer();
    QCOMPARE(box->button()->text(), QString("I know(2)"));
    QVERIFY(box);
}

// The shortfall box open and counting down: its balance line, notice and button follow a
// language change with the pupil's name, balance and the seconds left kept; the balance line
// and the button fit their new texts.
void TestMarketView::tipsBoxFollowsTheLanguage()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    QWidget parent;
    parent.resize(1440, 900);
    // The text is split at the @ sign: the part before it is shown as the user and the 12 after it
    // as the balance. Both must survive the language switches below.
    QPointer<MTipsBox> box = new MTipsBox(QString::fromUtf8("小明(5)@12"), &parent);
    parent.show();
    box->setCountdown(7000);
    box->startTimer();
    const auto texts = [&box] {
        QStringList all;
        for (QLabel *label : box->frame()->findChildren<QLabel *>())
            all << label->text();
        return all.join(QLatin1Char('|'));
    };
    // Measures in bold, which is usually the wider face, so a text that passes also fits when the
    // widget draws it in bold.
    const auto fits = [](QWidget *widget, const QString &text) {
        QFont font = widget->font();
        font.setBold(true);
        return QFontMetrics(font).horizontalAdvance(text) <= widget->width();
    };
    QVERIFY(texts().contains(QStringLiteral("Coin balance")));

    language.chinese();
    QVERIFY(box);
    QCOMPARE(box->button()->text(), QString::fromUtf8("我知道了(7)"));
    QVERIFY(fits(box->button(), box->button()->text()));
    QCOMPARE(box->countdown(), 7000);
    const QString chinese = texts();
    // The label holds rich text, so the match covers the markup around the number. The bracket
    // that follows 12 makes sure the balance ends there and is not the start of a longer number.
    QVERIFY2(chinese.contains(QString::fromUtf8("金币余额:</font><font color='#c16b5d'>12<")), qPrintable(chinese));
    QVERIFY2(chinese.contains(QString::fromUtf8("尊敬的: 小明(5)用户")), qPrintable(chinese));
    QVERIFY2(chinese.contains(box->notice()), qPrintable(chinese));
    QVERIFY(box->notice().contains(QString::fromUtf8("金币")));
    for (QLabel *label : box->frame()->findChildren<QLabel *>()) {
        // The width is checked with the plain words, because measuring the label's own text would
        // count its markup as visible characters.
        if (label->text().contains(QString::fromUtf8("金币余额")))
            QVERIFY(fits(label, QString::fromUtf8("金币余额: 12")));
    }

    language.english();
    QCOMPARE(box->button()->text(), QStringLiteral("I know(7)"));
    QVERIFY(texts().contains(QStringLiteral("Coin balance")));
    QVERIFY(texts().contains(QString::fromUtf8("Dear user 小明(5),")));
    delete box;
}

// Supplies main with a QApplication and runs the private slots as tests. The class is declared in
// a source file, so its generated moc code has to be included below for Q_OBJECT to link.
QTEST_MAIN(TestMarketView)
#include "tst_mmarketview.moc"
