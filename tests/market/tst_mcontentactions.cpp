/*
 * Checks the link and address rules twice, through the static rule functions and through
 * MContentActions::shared(), which must agree while a ContentActionsDouble exists. The address
 * test first points the configuration at a loopback service, because the expected addresses begin
 * with that service's base URL. The web page test replaces the system browser with a catcher
 * object registered as Qt's URL handler, and uses PlainActions, a facade without a page opener of
 * its own, so that the base class's opener runs.
 */
#include "contentactionsdouble.h"
#include "loopbackservice.h"
#include "mserviceconfig.h"
#include "testworkdir.h"
#include "toastcatcher.h"

#include <QDesktopServices>
#include <QtTest>

// The content-action facade's own rules: which links lead to a purchase and the market address
// of a package's subscription price, as every facade answers them unless it knows better, and
// the same answers without a facade.
class TestContentActions : public QObject
{
    Q_OBJECT
private slots:
    void subscribeLink_data();
    void subscribeLink();
    void subscribeUrl_data();
    void subscribeUrl();
    void playAvdioReachesTheFacade();
    void webPageGoesStraightToTheBrowser_data();
    void webPageGoesStraightToTheBrowser();
};

namespace {
// A facade that keeps the default page opener; it plays nothing.
class PlainActions : public MContentActions
{
public:
    explicit PlainActions(QObject *parent = nullptr) : MContentActions(parent) {}
    bool isReady() const override { return true; }
    void showLoading(const QString &) override {}
    void hideLoading() override {}
    bool stopMedia(bool, bool) override { return true; }
    bool checkLogin() override { return true; }
    // The one call that is recorded: an address ending in .mp3 that went to the player instead of
    // the browser would show up here.
    void playMedia(const QString &url, int, const QString &) override { played << url; }
    void openContView(const QString &, const QString &, int, const QString &, int, QWidget *) override {}
    void openMarket(const QString &, const QString &) override {}
    void playAvdio(const QString &, bool) override {}
    QStringList played;
};

// Takes what would go to the system browser.
class BrowserCatcher : public QObject
{
    Q_OBJECT
public:
    QStringList opened;
public slots:
    // Qt calls the handler by name, so it must be a slot taking one QUrl. The fully encoded form
    // can be compared directly with the address strings of the data rows.
    void handle(const QUrl &url) { opened << url.toString(QUrl::FullyEncoded); }
};
} // namespace

void TestContentActions::subscribeLink_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modelId");
    QTest::addColumn<bool>("purchase");
    QTest::newRow("marker") << "redirect:subscribe" << 616 << true;
    QTest::newRow("marker inside a link") << "http://x/a?redirect:subscribe/9" << 616 << true;
    // The limit lies between this row and the next: -1 means no module and rules a purchase out, 0
    // already counts as a module.
    QTest::newRow("no learning module") << "redirect:subscribe" << -1 << false;
    QTest::newRow("model 0 is a module") << "redirect:subscribe" << 0 << true;
    QTest::newRow("other case") << "REDIRECT:SUBSCRIBE" << 616 << false;
    QTest::newRow("plain content") << "http://x/song.mp3" << 616 << false;
    QTest::newRow("empty") << "" << 616 << false;
}

void TestContentActions::subscribeLink()
{
    QFETCH(QString, text);
    QFETCH(int, modelId);
    QFETCH(bool, purchase);
    QCOMPARE(MContentActions::subscribeLinkRule(text, modelId), purchase);
    // The double is never passed on; merely existing makes it the facade that shared() returns.
    ContentActionsDouble facade;
    QCOMPARE(MContentActions::shared(this)->isSubscribeLink(text, modelId), purchase);
}

void TestContentActions::subscribeUrl_data()
{
    QTest::addColumn<int>("modelId");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << 616 << "42" << "/market/api/category/subscribing/616/zh/42.json";
    // The space becomes %20 and each slash %2F while the dots stay. With its slashes encoded, the
    // ".." cannot act as a path step and the id remains one segment.
    QTest::newRow("id encoded") << 616 << "4 2/../x" << "/market/api/category/subscribing/616/zh/4%202%2F..%2Fx.json";
    // The character's three UTF-8 bytes are each percent-encoded.
    QTest::newRow("Chinese id") << 7 << "课" << "/market/api/category/subscribing/7/zh/%E8%AF%BE.json";
    QTest::newRow("edge of int") << 2147483647 << "1" << "/market/api/category/subscribing/2147483647/zh/1.json";
}

void TestContentActions::subscribeUrl()
{
    QFETCH(int, modelId);
    QFETCH(QString, id);
    QFETCH(QString, path);
    TestWorkDir dir;
    LoopbackService service;
    QVERIFY(service.start());
    // The order matters: the service must be running before its address can be written, and the
    // file must exist before reload() reads it.
    QVERIFY(service.writeServicesFile(dir.filePath("services.ini")));
    MServiceConfig::reload();
    QCOMPARE(MContentActions::subscribeUrlRule(modelId, id), service.baseUrl() + path);
    ContentActionsDouble facade;
    QCOMPARE(MContentActions::shared(this)->getSubscribeUrl(modelId, id), service.baseUrl() + path);
    MServiceConfig::reload();
}

void TestContentActions::playAvdioReachesTheFacade()
{
    ContentActionsDouble facade;
    MContentActions::shared(this)->playAvdio("/data/audio/1.mp3", false);
    MContentActions::shared(this)->playAvdio("/data/audio/2.mp3", true);
    QCOMPARE(facade.calls.size(), 2);
    // The flag is recorded as text, and the calls are kept in the order they were made.
    QCOMPARE(facade.calls.at(0).arguments, (QStringList{"/data/audio/1.mp3", "false"}));
    QCOMPARE(facade.calls.at(1).arguments, (QStringList{"/data/audio/2.mp3", "true"}));
}

void TestContentActions::webPageGoesStraightToTheBrowser_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("browser");   // a web browser on the machine
    QTest::addColumn<bool>("opens");
    // The .mp3 sits in the query only; the ending of an address must not turn a web page into
    // media.
    QTest::newRow("search for a sound name") << "https://find.example/search?q=song.mp3" << true << true;
    QTest::newRow("article about a film") << "http://wiki.example/wiki/clip.mp4" << true << true;
    QTest::newRow("file address") << "file:///etc/passwd" << true << false;
    QTest::newRow("no host") << "http:///search?q=a.mp3" << true << false;
    QTest::newRow("no web browser") << "https://find.example/search?q=a" << false << false;
}

// A facade that has no opener of its own hands web pages to the browser, never to a player;
// a page that cannot open is told over the facade's screen.
void TestContentActions::webPageGoesStraightToTheBrowser()
{
    QFETCH(QString, url);
    QFETCH(bool, browser);
    QFETCH(bool, opens);
    BrowserCatcher catcher;
    // "file" gets a handler as well, so a file address that was wrongly opened would be recorded
    // by the catcher.
    const QStringList schemes{"http", "https", "file"};
    if (browser)
        for (const QString &scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, &catcher, "handle");
    QWidget screen;
    screen.show();
    // The facade is a child of screen but lives on the stack. Declared after screen, it is
    // destroyed first and leaves the child list, so screen does not delete it again.
    PlainActions facade(&screen);
    ToastCatcher toasts;
    facade.openWebPage(url, -1);
    // URL handlers are global and catcher is a local object, so they are removed before the
    // checks, which return from the function on failure.
    for (const QString &scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
    QCOMPARE(catcher.opened, opens ? QStringList{url} : QStringList());
    QCOMPARE(toasts.texts, opens ? QStringList() : QStringList{QStringLiteral("The web page could not be opened.")});
    QVERIFY(facade.played.isEmpty());
}

QTEST_MAIN(TestContentActions)
#include "tst_mcontentactions.moc"
