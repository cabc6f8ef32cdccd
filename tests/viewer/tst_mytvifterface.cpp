/*
 * Checks the facade that decides what becomes of a link: played, opened in the browser, refused
 * with a message, or answered with a purchase dialog; adverts and the store view are covered too.
 * For each test init() builds a loopback service, a platform double and an owner widget, and
 * cleanup() takes them down in the opposite order. A test sends a link or an action into the
 * facade and reads the effects from the browser catcher, the toast catcher, the service's request
 * log and the platform double. The URL handlers and the sign-in prompt are process-wide, so they
 * are set and removed around each test.
 */
#include "appsdeswid.h"
#include "appsdetailabs.h"
#include "mcontentactions.h"
#include "mgetsubscribeinfo.h"
#include "mmarketview.h"
#include "mnotifier.h"
#include "mplatformplugin.h"
#include "mpurchasewidget.h"
#include "contview_hor.h"
#include "mytvifterface.h"
#include "platformdouble.h"
#include "serviceenvironment.h"
#include "silentaudio.h"
#include "toastcatcher.h"
#include "tpadownloadmanager.h"

#include <QDesktopServices>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <memory>

// Catches what the platform would hand to the system browser, and notes whether the progress
// dialog was up at that moment. A hook may act from inside the open, as a pupil tapping again.
class BrowserCatcher : public QObject
{
    Q_OBJECT
public:
    // Entry i here and entry i of dialogShown belong to the same opened address.
    QStringList opened;
    QList<bool> dialogShown;
    std::function<void()> duringOpen;
public slots:
    // QDesktopServices finds this slot by the name given as a string in init(), so renaming it or
    // changing its QUrl parameter breaks the link without a build error.
    void handle(const QUrl &url)
    {
        opened << url.toString();
        dialogShown << MPlatformPlugin::getInstance()->isProgressDialogShown();
        if (duringOpen) {
            // The hook is taken out and cleared before it is called. If it leads back into
            // handle(), as a second play may, the nested call finds no hook and cannot recurse. A
            // moved-from std::function has no promised content, hence the explicit nullptr.
            auto hook = std::move(duringOpen);
            duringOpen = nullptr;
            hook();
        }
    }
};

class TestMyTvIfterface : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void urlType_data();
    void urlType();
    void loginRule_data();
    void loginRule();
    void webLinks_data();
    void webLinks();
    void noWebBrowserIsTold_data();
    void noWebBrowserIsTold();
    void progressDialogAroundTheOpen();
    void selectedWordsGoToTheBrowser_data();
    void selectedWordsGoToTheBrowser();
    void notSignedInAsksAndPlaysNothing();
    void secondPlayWhileOpeningIsIgnored();
    void dismissalReachesTheScreens();
    void adverts_data();
    void adverts();
    void storeViewIsReplaced();
    void ownerGoneEmptiesTheInstance();
    void platformAudioIsLoadedAndStarted();

    void subscription_data();
    void subscription();
    void subscriptionDismissed();
    void subscriptionRequestNamesTheItem_data();
    void subscriptionRequestNamesTheItem();

private:
    std::unique_ptr<ServiceEnvironment> m_env;
    std::unique_ptr<PlatformDouble> m_platform;
    // Parent of the facade and of the screens under test; deleting it takes the facade along.
    std::unique_ptr<QWidget> m_owner;
    BrowserCatcher m_browser;
    int m_prompts = 0;
};

void TestMyTvIfterface::init()
{
    m_env.reset(new ServiceEnvironment(QStringLiteral("1001"), QStringLiteral("open-1")));
    QVERIFY(m_env->started);
    m_platform.reset(new PlatformDouble);
    m_platform->setNetworkConnected(true);
    m_owner.reset(new QWidget);
    m_owner->resize(1200, 720);
    m_browser.opened.clear();
    m_browser.dialogShown.clear();
    m_browser.duringOpen = nullptr;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_browser, "handle");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "handle");
    m_prompts = 0;
    MyTvIfterface::setSignInPrompt([this] { ++m_prompts; });
    // No adverts unless a test says otherwise.
    m_env->service.route("GET", "/market/ad/index/.*", LoopbackService::Reply::json("{\"statusText\":\"ok\",\"data\":[]}"));
}

void TestMyTvIfterface::cleanup()
{
    // The owner goes first, while the service and the platform double that the facade works with
    // still exist. The facade is its child, so the global pointer must be empty right after.
    m_owner.reset();
    QVERIFY(!g_facade);
    MyTvIfterface::setSignInPrompt(nullptr);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    m_platform.reset();
    m_env.reset();
}

// The numbers as these rows use them: 0 flash, 1 web page, 2 audio, 3 video, 4 picture, 6 package,
// 7 content json, and 5 for an address that matches none. An address may hold several endings, so
// the rows pin which kind wins.
void TestMyTvIfterface::urlType_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("kind");
    QTest::newRow("upper-case video") << "http://h/CLIP.MP4" << 3;
    QTest::newRow("flash before everything") << "http://h/a.swf?v=.mp4" << 0;
    // Endings are looked for in the whole address, not just in the path: .avi in the query
    // outranks .html in the path.
    QTest::newRow("video before web page") << "http://h/play.html?f=a.avi" << 3;
    QTest::newRow("web page") << "https://h/page.htm" << 1;
    QTest::newRow("audio before package") << "http://h/a.mp3/b.tpa" << 2;
    QTest::newRow("audio before json") << "http://h/song.aac.json" << 2;
    QTest::newRow("picture") << "http://h/a.GIF" << 4;
    QTest::newRow("package") << "http://h/pkg.tpa" << 6;
    QTest::newRow("content json") << "http://h/cloud/video/index/5.json" << 7;
    QTest::newRow("no extension") << "http://h/lesson" << 5;
    QTest::newRow("empty") << "" << 5;
    QTest::newRow("chinese name") << QStringLiteral("http://h/课文.MP3") << 2;
}

void TestMyTvIfterface::urlType()
{
    QFETCH(QString, url);
    QFETCH(int, kind);
    QCOMPARE(MyTvIfterface::getUrlType(url), kind);
}

void TestMyTvIfterface::loginRule_data()
{
    QTest::addColumn<QString>("uid");
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("id") << "1001" << true;
    // The id is compared as text, not as a number: 0 means signed out, but 00 is an id like
    // another.
    QTest::newRow("zeros") << "00" << true;
}

void TestMyTvIfterface::loginRule()
{
    QFETCH(QString, uid);
    QFETCH(bool, signedIn);
    g_tarvelUid = uid;
    // Built on the stack although it has a parent. It is destroyed at the end of the test, before
    // cleanup() resets the owner, and a QObject leaves its parent's child list on destruction, so
    // it is not deleted twice.
    MyTvIfterface facade(m_owner.get());
    QCOMPARE(facade.isLogin(), signedIn);
}

// opens and told are separate columns because there are three outcomes: the browser opens, the
// pupil gets a message, or, for a picture or content json, neither.
void TestMyTvIfterface::webLinks_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("told");   // the pupil is told that the page could not be opened
    QTest::newRow("http page") << "http://h.example/a.html" << true << false;
    QTest::newRow("https page") << "https://h.example/a.html" << true << false;
    QTest::newRow("https flash") << "https://h.example/a.swf" << true << false;
    QTest::newRow("https other") << "https://h.example/lesson" << true << false;
    QTest::newRow("javascript") << "javascript:alert('http://x')//.html" << false << true;
    QTest::newRow("file") << "file:///etc/passwd.html" << false << true;
    QTest::newRow("no host") << "http:///a.html" << false << true;
    QTest::newRow("no scheme") << "h.example/a.html" << false << true;
    QTest::newRow("picture") << "http://h.example/a.png" << false << false;
    QTest::newRow("content json") << "http://h.example/a.json" << false << false;
}

void TestMyTvIfterface::webLinks()
{
    QFETCH(QString, url);
    QFETCH(bool, opens);
    QFETCH(bool, told);
    MyTvIfterface *facade = MyTvIfterface::instance(m_owner.get());
    ToastCatcher toasts;
    facade->playMedia(url, 53, QString());
    QCOMPARE(m_browser.opened.size(), opens ? 1 : 0);
    if (opens)
        QCOMPARE(QUrl(m_browser.opened.first()), QUrl(url));
    QCOMPARE(toasts.texts, told ? QStringList{QStringLiteral("The web page could not be opened.")} : QStringList());
    // The busy state has to be undone for each outcome, refused links included.
    QVERIFY(facade->isReady());
    QVERIFY(!m_platform->progressDialogShown());
}

void TestMyTvIfterface::noWebBrowserIsTold_data()
{
    QTest::addColumn<QString>("caller");
    QTest::newRow("a web page played") << "play";
    QTest::newRow("a series episode") << "series";
    QTest::newRow("a looked-up word in the reader") << "reader";
}

// On a machine without a web browser every web page the facade opens is told to the pupil,
// once its busy sign has gone, and the facade is ready again afterwards.
void TestMyTvIfterface::noWebBrowserIsTold()
{
    QFETCH(QString, caller);
    // Offscreen, without a handler, the system has no browser to hand a page to.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    MyTvIfterface *facade = MyTvIfterface::instance(m_owner.get());
    // Filled by the toast catcher's hook, one value per toast: was the progress dialog still up
    // when the message appeared?
    QList<bool> busyWhileTold;
    ToastCatcher toasts([&busyWhileTold] { busyWhileTold << MPlatformPlugin::getInstance()->isProgressDialogShown(); });
    if (caller == QLatin1String("play")) {
        facade->playMedia(QStringLiteral("https://h.example/a.html"), 53, QString());
    } else if (caller == QLatin1String("series")) {
        AppsDesWid series(53, 1, m_owner.get());
        emit series.page()->openLink_signals(QStringLiteral("https://h.example/episode.html##7"));
    } else {
        ContView_hor layout(m_owner.get());
        layout.textOperator_slots(QString::fromUtf8("熊猫"), 3);
    }
    QCOMPARE(toasts.texts, QStringList{QStringLiteral("The web page could not be opened.")});
    // One false means one toast, told after the dialog had gone; a second toast would add an entry
    // and fail the comparison.
    QCOMPARE(busyWhileTold, QList<bool>{false});
    QVERIFY(facade->isReady());
    QVERIFY(!m_platform->progressDialogShown());
}

void TestMyTvIfterface::progressDialogAroundTheOpen()
{
    MyTvIfterface *facade = MyTvIfterface::instance(m_owner.get());
    // Starts as true so that the test also fails if the hook never runs.
    bool readyDuringOpen = true;
    // The hook runs inside playMedia(), while the address is being handed to the browser, which is
    // when the facade has to report itself busy.
    m_browser.duringOpen = [&] { readyDuringOpen = facade->isReady(); };
    facade->playMedia(QStringLiteral("http://h.example/a.html"), 53, QString());
    QCOMPARE(m_browser.dialogShown, QList<bool>{true});
    QVERIFY(!readyDuringOpen);
    QVERIFY(!m_platform->progressDialogShown());
    QVERIFY(facade->isReady());
    // The adverts of the module were asked for before the browser opened.
    QCOMPARE(m_env->service.requestsTo("/market/ad/index/5/53/zh.json").size(), 1);
}

// By their endings getUrlType() would sort such addresses as sound, film, picture, package or
// json, so a look-up must not be routed by that kind.
void TestMyTvIfterface::selectedWordsGoToTheBrowser_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("text");
    QTest::newRow("search a sound name") << 1 << "song.mp3";
    QTest::newRow("search a film name, Chinese") << 1 << QString::fromUtf8("clip.mp4 是什么");
    QTest::newRow("search a picture name") << 1 << "photo.jpg";
    QTest::newRow("search a package name") << 1 << "maths.tpa";
    QTest::newRow("encyclopedia of a sound name") << 3 << "song.mp3";
    QTest::newRow("encyclopedia of a film name") << 3 << "clip.MP4";
    QTest::newRow("encyclopedia of a page name") << 3 << "index.json";
}

// Selected words looked up on the web open the browser whatever file ending they hold.
void TestMyTvIfterface::selectedWordsGoToTheBrowser()
{
    QFETCH(int, operation);
    QFETCH(QString, text);
    MyTvIfterface *facade = MyTvIfterface::instance(m_owner.get());
    ContView_hor layout(m_owner.get());
    layout.textOperator_slots(text, operation);
    // Operation 1 is the web search and 3 the encyclopedia. The expected address comes from
    // ContViewParent's own helpers, so this checks which address is chosen and that it arrives
    // whole, not how it is built.
    const QString expected = operation == 1 ? ContViewParent::searchAddress(text)
                                            : ContViewParent::encyclopediaAddress(text);
    QCOMPARE(m_browser.opened.size(), 1);
    QCOMPARE(QUrl(m_browser.opened.first()), QUrl(expected));
    QVERIFY(!facade->audioPlayer());
    QVERIFY(!facade->videoPlayer());
    QVERIFY(facade->isReady());
    QVERIFY(!m_platform->progressDialogShown());
}

void TestMyTvIfterface::notSignedInAsksAndPlaysNothing()
{
    // Set after init() has built the environment and before the link is played; 0 is one of the
    // two signed-out ids in loginRule_data().
    g_tarvelUid = QStringLiteral("0");
    MyTvIfterface *facade = MyTvIfterface::instance(m_owner.get());
    QSignalSpy uid(facade, &MyTvIfterface::updateTvUid_signals);
    QSignalSpy update(facade, &MContentActions::updateData_signals);
    facade->playMedia(QStringLiteral("http://h.example/a.html"), 53, QString());
    QCOMPARE(m_prompts, 1);
    QVERIFY(m_browser.opened.isEmpty());
    QVERIFY(!m_platform->progressDialogShown());
    // Not even the adverts may be asked for while nobody is signed in.
    QVERIFY(m_env->service.requests().isEmpty());
    QVERIFY(uid.isEmpty());

    // A sign-in window that ends without a sign-in changes nothing; the action is not repeated.
    emit MPlatformPlugin::getInstance()->getNotifier()->onActivityResult(1, 2, nullptr);
    QVERIFY(update.isEmpty());
    QVERIFY(m_browser.opened.isEmpty());
}

void TestMyTvIfterface::secondPlayWhileOpeningIsIgnored()
{
    MyTvIfterface *facade = MyTvIfterface::instance(m_owner.get());
    // The second play comes from inside the first, when the facade is not ready. It must be
    // dropped, not queued, or second.html would show up in the list below.
    m_browser.duringOpen = [facade] {
        facade->playMedia(QStringLiteral("http://h.example/second.html"), 53, QString());
    };
    facade->playMedia(QStringLiteral("http://h.example/first.html"), 53, QString());
    QCOMPARE(m_browser.opened, QStringList{QStringLiteral("http://h.example/first.html")});
    QVERIFY(facade->isReady());
    facade->playMedia(QStringLiteral("http://h.example/third.html"), 53, QString());
    QCOMPARE(m_browser.opened.size(), 2);
}

void TestMyTvIfterface::dismissalReachesTheScreens()
{
    MyTvIfterface *facade = MyTvIfterface::instance(m_owner.get());
    QSignalSpy exit(facade, &MContentActions::loadingExit_signals);
    facade->showLoading(QStringLiteral("..."));
    facade->showLoading(QStringLiteral("..."));   // one connection, not two
    m_platform->userDismissesProgressDialog();
    QCOMPARE(exit.count(), 1);
    // After hideLoading() the facade must no longer listen: the signal is sent by hand and the
    // count has to stay at 1.
    facade->hideLoading();
    emit MPlatformPlugin::getInstance()->getNotifier()->progressDialogDismissed();
    QCOMPARE(exit.count(), 1);
}

// Two calls are made per row. A list with adverts is kept, so the second call makes no request; an
// empty or unreadable one is not kept and is asked for again, which gives 2.
void TestMyTvIfterface::adverts_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("adverts");
    QTest::addColumn<int>("requestsForTwoCalls");
    const QByteArray two = "{\"statusText\":\"OK\",\"data\":[{\"type_data\":{\"fileName\":\"a.png\"}},"
                           "{\"type_data\":{\"fileName\":\"b.png\"}}]}";
    // The service would hand out two adverts here too, so an empty answer with 0 requests shows
    // that module 616 is settled without asking.
    QTest::newRow("practice has none") << 616 << two << "" << QStringList() << 0;
    QTest::newRow("reading asks kind 9") << 359 << two << "/market/ad/index/9/359/zh.json"
                                         << QStringList{"a.png", "b.png"} << 1;
    QTest::newRow("others ask kind 5") << 53 << two << "/market/ad/index/5/53/zh.json"
                                       << QStringList{"a.png", "b.png"} << 1;
    QTest::newRow("empty list is asked again") << 53 << QByteArray("{\"statusText\":\"ok\",\"data\":[]}")
                                               << "/market/ad/index/5/53/zh.json" << QStringList() << 2;
    QTest::newRow("not json is asked again") << 53 << QByteArray("<html>") << "/market/ad/index/5/53/zh.json"
                                             << QStringList() << 2;
}

void TestMyTvIfterface::adverts()
{
    QFETCH(int, model);
    QFETCH(QByteArray, body);
    QFETCH(QString, path);
    QFETCH(QStringList, adverts);
    QFETCH(int, requestsForTwoCalls);
    m_env->service.route("GET", "/market/ad/index/.*", LoopbackService::Reply::json(body));
    MyTvIfterface *facade = MyTvIfterface::instance(m_owner.get());
    QCOMPARE(facade->getAdList(model), adverts);
    QCOMPARE(facade->getAdList(model), adverts);
    QCOMPARE(m_env->service.requests().size(), requestsForTwoCalls);
    // requestsTo() takes a regular expression, so the path is escaped to have its dot match
    // literally. The practice row has no path to check.
    if (!path.isEmpty())
        QCOMPARE(m_env->service.requestsTo(QRegularExpression::escape(path)).size(), requestsForTwoCalls);
    QCOMPARE(facade->adLists().contains(model), !adverts.isEmpty());
}

void TestMyTvIfterface::storeViewIsReplaced()
{
    m_env->service.route("GET", "/web/.*", LoopbackService::Reply::text("<html><body>store</body></html>"));
    MyTvIfterface *facade = MyTvIfterface::instance(m_owner.get());
    facade->openMarket(QStringLiteral("53"), QStringLiteral("9001"));
    // The second call has to take the first view off the owner by the time it returns, since the
    // children are counted right after it.
    facade->openMarket(QStringLiteral("53"), QStringLiteral("9002"));
    const QList<MMarketView *> views =
        m_owner->findChildren<MMarketView *>(QStringLiteral("app_store"), Qt::FindDirectChildrenOnly);
    QCOMPARE(views.size(), 1);
    QVERIFY(views.first()->url().endsWith(QStringLiteral("store/view/zh/9002.html?isass=1")));
    QVERIFY(views.first()->url().startsWith(MServiceConfig::baseUrl(MServiceConfig::WebSite)));
    QCOMPARE(views.first()->size(), m_owner->size());
    QVERIFY(m_platform->startedPackages().isEmpty());
}

void TestMyTvIfterface::ownerGoneEmptiesTheInstance()
{
    auto *first = new QWidget;
    QPointer<MyTvIfterface> facade = MyTvIfterface::instance(first);
    QVERIFY(facade);
    QCOMPARE(g_facade.data(), facade.data());
    QCOMPARE(MContentActions::current(), facade.data());
    // Another owner is passed, yet the facade already living is returned; a new one is made only
    // after the first owner has gone.
    QCOMPARE(MContentActions::shared(m_owner.get()), facade.data());
    delete first;
    QVERIFY(!facade);
    QVERIFY(!g_facade);
    QVERIFY(!MContentActions::current());

    // Registered, the next screen gets a new facade of its own, ready to play.
    MyTvIfterface::registerFactory();
    MContentActions *next = MContentActions::shared(m_owner.get());
    // The factory is static, so it is taken out as soon as it has been used and does not reach the
    // later tests.
    MContentActions::setFactory(nullptr);
    QVERIFY(qobject_cast<MyTvIfterface *>(next));
    QCOMPARE(next->parent(), m_owner.get());
    QVERIFY(next->isReady());
    QCOMPARE(g_facade.data(), next);
}

void TestMyTvIfterface::platformAudioIsLoadedAndStarted()
{
    TestWorkDir dir;
    const QString path = dir.filePath(QStringLiteral("tone.wav"));
    QVERIFY(writeToneWav(path, 200));
    MyTvIfterface *facade = MyTvIfterface::instance(m_owner.get());
    facade->playAvdio(path, false);
    QCOMPARE(MPlatformPlugin::getInstance()->currentAudio(), path);
    // The sound is carried by the platform player, so the facade makes no player of its own.
    QVERIFY(!facade->audioPlayer());
    facade->stopMedia(false, true);
}

// --- subscription links --------------------------------------------------------------------

void TestMyTvIfterface::subscription_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("handled");
    // The info string has three leading fields and one more per offer: 3 parts without prices, 4
    // with one, 5 with two.
    QTest::addColumn<int>("parts");      // of the info string; -1: no dialog
    QTest::addColumn<QString>("price");  // the first offer's price as the dialog reads it

    const QString link = QStringLiteral("http://h/x?redirect:subscribe");
    const QByteArray pictures = "\"img_path\":\"http://h/pic/a.png\",\"icon_path\":\"http://h/pic/b.png\"";
    // One price is given as text and the other as a number; the reply may hold either form, and
    // both have to yield an offer.
    const QByteArray twoPrices =
        "{\"status\":200,\"data\":{\"cat_explain\":\"会员\"," + pictures
        + ",\"prices\":[{\"time_quantum_name\":\"月\",\"time_quantum\":1,\"subscribe_price\":\"30\",\"unit\":\"元\","
          "\"introduction\":\"一个月\"},{\"time_quantum_name\":\"年\",\"time_quantum\":12,\"subscribe_price\":300,"
          "\"unit\":\"元\",\"introduction\":\"一年\"}]}}";
    QTest::newRow("no marker") << "http://h/a.mp3" << 53 << 200 << twoPrices << false << -1 << "";
    QTest::newRow("marker without module") << link << -1 << 200 << twoPrices << false << -1 << "";
    // Handled but without a dialog: subscribeCheck() still answers true when no offer comes back,
    // so the link counts as dealt with.
    QTest::newRow("status 404") << link << 53 << 200 << QByteArray("{\"status\":404}") << true << -1 << "";
    QTest::newRow("http 404") << link << 53 << 404 << QByteArray() << true << -1 << "";
    QTest::newRow("two prices") << link << 53 << 200 << twoPrices << true << 5 << QStringLiteral("30元");
    QTest::newRow("no prices") << link << 53 << 200
                               << QByteArray("{\"status\":200,\"data\":{\"cat_explain\":\"x\"," + pictures + "}}")
                               << true << 3 << "";
    // A missing status is not taken for a failure. Even without pictures and most offer fields the
    // count is 3 + 1 = 4 parts; the price text is not pinned here.
    QTest::newRow("no status") << link << 53 << 200
                               << QByteArray("{\"data\":{\"cat_explain\":\"x\",\"prices\":[{\"subscribe_price\":5}]}}")
                               << true << 4 << "";
    QTest::newRow("not json") << link << 53 << 200 << QByteArray("<html>error</html>") << true << -1 << "";
    QTest::newRow("a list") << link << 53 << 200 << QByteArray("[1,2]") << true << -1 << "";
    // The values hold both separators. Put into the info string as they are, a@?@b would add a
    // part and A:B a colon, so 4 parts here and 4 colons per offer in subscription() show that
    // they are altered first.
    QTest::newRow("colon and separator in values")
        << link << 53 << 200
        << QByteArray("{\"status\":200,\"data\":{\"cat_explain\":\"a@?@b\",\"prices\":[{\"time_quantum_name\":\"A:B\","
                      "\"time_quantum\":1,\"subscribe_price\":\"18\",\"unit\":\"元\",\"introduction\":\"x:y@?@z\"}]}}")
        << true << 4 << QStringLiteral("18元");
}

void TestMyTvIfterface::subscription()
{
    QFETCH(QString, url);
    QFETCH(int, model);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, handled);
    QFETCH(int, parts);
    QFETCH(QString, price);
    m_env->service.route("GET", "/market/api/category/subscribing/.*", LoopbackService::Reply::json(body, status));
    m_env->service.route("GET", "/market/pic/.*", LoopbackService::Reply::text("png"));
    MyTvIfterface *facade = MyTvIfterface::instance(m_owner.get());
    QSignalSpy update(facade, &MContentActions::updateData_signals);

    QCOMPARE(facade->subscribeCheck(url, model), handled);
    QCOMPARE(m_env->service.requestsTo("/market/api/category/subscribing/.*").size(), handled ? 1 : 0);
    QVERIFY(!m_platform->progressDialogShown());
    auto *dialog = m_owner->findChild<MPurchaseWidget *>(QStringLiteral("purchasewidget"));
    QCOMPARE(dialog != nullptr, parts >= 0);
    if (!dialog)
        return;
    const QStringList fields = dialog->info().split(QStringLiteral("@?@"));
    QCOMPARE(fields.size(), parts);
    QVERIFY(!fields.first().contains(QStringLiteral("@?@")));
    // The second field is a local path under the data folder, not the address named in the reply.
    QVERIFY(fields.at(1).startsWith(getDataRootPath() + QStringLiteral("picture/")));
    // Offers start at index 3; five values joined by colons make exactly four colons in each.
    for (int i = 3; i < fields.size(); ++i)
        QCOMPARE(fields.at(i).count(QLatin1Char(':')), 4);
    if (!price.isEmpty())
        QCOMPARE(MPurchaseWidget::parseOffers(dialog->info()).first().price, price);
    QCOMPARE(dialog->modelId(), model);

    // A purchase makes the screens reload, once per dialog.
    emit dialog->updateData();
    QCOMPARE(update.count(), 1);
}

void TestMyTvIfterface::subscriptionDismissed()
{
    LoopbackService::Reply hang;
    // The service takes the request and does not answer, so the dismissal below is what ends the
    // wait.
    hang.hang = true;
    m_env->service.route("GET", "/market/api/category/subscribing/.*", hang);
    MyTvIfterface *facade = MyTvIfterface::instance(m_owner.get());
    QSignalSpy exit(facade, &MContentActions::loadingExit_signals);
    // Has to be set before the call: subscribeCheck() does not return until the wait ends, and the
    // timer can fire because events are still handled meanwhile.
    QTimer::singleShot(50, [this] { m_platform->userDismissesProgressDialog(); });
    QVERIFY(facade->subscribeCheck(QStringLiteral("http://h/x?redirect:subscribe"), 53));
    QVERIFY(!m_owner->findChild<MPurchaseWidget *>());
    QCOMPARE(exit.count(), 1);
    QVERIFY(!m_platform->progressDialogShown());
}

// The id in the path is what stands before the @, so the row with lyrics gives 123. With no id at
// all, 0 is sent.
void TestMyTvIfterface::subscriptionRequestNamesTheItem_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("path");
    QTest::newRow("no id") << "" << "/market/api/category/subscribing/53/zh/0.json";
    QTest::newRow("plain id") << "77" << "/market/api/category/subscribing/53/zh/77.json";
    QTest::newRow("video id and lyrics") << "123@http://h/a.lrc" << "/market/api/category/subscribing/53/zh/123.json";
}

void TestMyTvIfterface::subscriptionRequestNamesTheItem()
{
    QFETCH(QString, id);
    QFETCH(QString, path);
    m_env->service.route("GET", "/market/api/category/subscribing/.*", LoopbackService::Reply::json("{\"status\":404}"));
    MyTvIfterface *facade = MyTvIfterface::instance(m_owner.get());
    // The address names a sound file and carries the marker. The marker has to win, and the id has
    // to come through playMedia() to the request.
    facade->playMedia(QStringLiteral("http://h/a.mp3?redirect:subscribe"), 53, id);
    const QList<LoopbackService::Request> requests = m_env->service.requestsTo("/market/api/category/subscribing/.*");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().path, path);
    // The link itself is not played.
    QVERIFY(!facade->audioPlayer());
    QVERIFY(!facade->videoPlayer());
}

QTEST_MAIN(TestMyTvIfterface)
#include "tst_mytvifterface.moc"
