// A tap on a tile of a module browser: the dispatch by view, module and link against a URL
// catcher, recording openers, the content facade double and the loopback log; the rows a tap
// writes (favourites with the stored title, cache flags on the picture's cache path); marks
// found by name after an item without one.

#include "appsdeswid.h"
#include "browserenvironment.h"
#include "contentactionsdouble.h"
#include "mcityclass.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mglobal.h"
#include "mhomeregistry.h"
#include "mplatformplugin.h"
#include "mpurchasewidget.h"
#include "mscrollitem.h"
#include "msubmoduleflatstylewidget.h"
#include "platformdouble.h"
#include "toastcatcher.h"

#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using Reply = LoopbackService::Reply;

namespace {
// A browser whose views can be given a tile and its record directly (the favourites page and
// the search results are built elsewhere).
template <class Base>
class Probe : public Base
{
public:
    // Module 112, for instance, gets the name "probe112", so probes of different modules carry
    // different names.
    Probe(int module, QWidget *parent)
        : Base(module, QStringLiteral("probe%1").arg(module), parent)
    {
    }

    // Files the record the way the chosen view would. The view flags, the record list and the
    // tile-to-record map have to agree, since a tap starts from the tile alone. A view name that
    // matches none of the four leaves every flag false and the record among the search results.
    MScrollItem *addTile(const QString &view, ItemDataObj *item)
    {
        // The tile is a child of the browser and goes with it. The record is handed over too: the
        // tests never delete it.
        auto *tile = new MScrollItem(this);
        // Sender and receiver live in the same thread, so the connection is direct: emit
        // tile->clicked() returns only after itemClicked has run, and a test can check the result
        // at once.
        QObject::connect(tile, &MScrollItem::clicked, this, &MModuleBrowser::itemClicked);
        // All four flags are assigned on each call, so at most one is true, whichever view was
        // shown before.
        this->navigateShown = view == QLatin1String("navigate");
        this->homeShown = view == QLatin1String("home");
        this->favouritesShown = view == QLatin1String("favourites");
        this->searchShown = view == QLatin1String("search");
        if (this->navigateShown) {
            this->localRecords.append(item);
            this->localRecordByTile.insert(tile, item);
        } else if (this->homeShown) {
            // A home record goes into two lists, unlike the records of the other views.
            this->ownedList.append(item);
            this->classItems.append(item);
            this->recordByTile.insert(tile, item);
        } else if (this->favouritesShown) {
            // Records and tiles are appended in pairs, which keeps the same index valid in both
            // lists.
            this->favouriteRecords.append(item);
            this->favouriteTiles.append(tile);
            this->favouriteRecordByTile.insert(tile, item);
        } else {
            this->searchRecords.append(item);
            this->searchTileItems.insert(tile, item);
        }
        return tile;
    }
    // While this is on, a tap marks the item as a favourite instead of opening it.
    void setFavouriteMarking(bool on) { this->addFavouriteMode = on; }
};

// Chooses which of the two browser classes is under test. The caller owns the result although it
// also has a parent: the tests hold it in a local unique_ptr, which destroys it before cleanup()
// deletes the bed with the parent.
MModuleBrowser *makeProbe(bool twin, int module, QWidget *parent)
{
    if (twin)
        return new Probe<MSubmoduleFlatStyleWidget>(module, parent);
    return new Probe<MCityClass>(module, parent);
}

// Gets back to the probe type that makeProbe() built. The two probe types are unrelated and
// static_cast checks nothing, so twin must be the value the browser was made with.
MScrollItem *addTile(MModuleBrowser *browser, bool twin, const QString &view, ItemDataObj *item)
{
    if (twin)
        return static_cast<Probe<MSubmoduleFlatStyleWidget> *>(browser)->addTile(view, item);
    return static_cast<Probe<MCityClass> *>(browser)->addTile(view, item);
}

// The same rule as in addTile() holds for twin: another value than the one given to makeProbe()
// makes the cast undefined.
void setMarking(MModuleBrowser *browser, bool twin, bool on)
{
    if (twin)
        static_cast<Probe<MSubmoduleFlatStyleWidget> *>(browser)->setFavouriteMarking(on);
    else
        static_cast<Probe<MCityClass> *>(browser)->setFavouriteMarking(on);
}

} // namespace

// Catches the addresses the platform hands to the system browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QStringList urls;
public slots:
    // This has to be a slot, because QDesktopServices calls its handler by name through the
    // meta-object.
    void handle(const QUrl &url) { urls << url.toString(); }
};

// Qt Test calls init() and cleanup() around every data row, so each row gets a new bed and empty
// logs. A row may therefore change global state as long as cleanup() or the next init() puts it
// right.
class TestBrowserOpen : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void dispatch_data();
    void dispatch();
    void markingNeverOpens();
    void tapsWriteTheirRows();
    void markFoundByNameAfterSubscribeItem();
    void noWebBrowserIsTold_data();
    void noWebBrowserIsTold();
    void escapeClosesOneLayer();

private:
    // What the tap did, as sorted words: "url:<address>", "facade", "signin", "series",
    // "course:<url>", "practice:<url>", "stream", "told" (a toast showed).
    QString outcome(MModuleBrowser *browser, const ToastCatcher *toasts = nullptr) const
    {
        QStringList what;
        // A toast counts only for a caller that passes its catcher; without one the result never
        // contains "told".
        if (toasts && !toasts->texts.isEmpty())
            what << QStringLiteral("told");
        for (const QString &url : m_catcher.urls)
            what << QStringLiteral("url:") + url;
        // The word appears once however many times playMedia was called; the sign-in count below
        // is reduced to one word in the same way.
        if (m_actions->callNames().contains(QStringLiteral("playMedia")))
            what << QStringLiteral("facade");
        if (m_signIns > 0)
            what << QStringLiteral("signin");
        // findChild searches the whole tree below the browser, so the series window is noticed at
        // any depth.
        if (browser->findChild<AppsDesWid *>())
            what << QStringLiteral("series");
        // These entries already carry their "course:" or "practice:" prefix. Each opening adds its
        // own word, so a double opening shows.
        what += m_opened;
        // Streaming is recognised by its request reaching the loopback service. Requests logged
        // before the tap would count as well, which is why dispatch() clears the log first.
        if (!m_env->service.requestsTo(QStringLiteral(".*\\.tpa")).isEmpty())
            what << QStringLiteral("stream");
        what.sort();
        return what.isEmpty() ? QStringLiteral("nothing") : what.join(QLatin1Char(' '));
    }

    // Created by init() and deleted by cleanup(). m_env, m_platform and m_home point into it and
    // are valid only between those two calls.
    BrowserTestBed *m_bed = nullptr;
    BrowserEnvironment *m_env = nullptr;
    PlatformDouble *m_platform = nullptr;
    ContentActionsDouble *m_actions = nullptr;
    QWidget *m_home = nullptr;   // the bed's
    // A member of the test object and not of the bed, so it outlives the rows; init() empties it.
    UrlCatcher m_catcher;
    QStringList m_opened;
    int m_signIns = 0;
    // Copy of the global services as they were before init() replaced some of them.
    MHomeRegistry::Services m_savedServices;
};

// Builds the bed and diverts every way out of the browser into a log: addresses to m_catcher,
// detail windows to m_opened, sign-ins to m_signIns.
void TestBrowserOpen::init()
{
    m_bed = new BrowserTestBed;
    QVERIFY(m_bed->ready);
    m_env = &m_bed->env;
    m_platform = &m_bed->platform;
    m_home = &m_bed->home;
    m_actions = new ContentActionsDouble;
    m_catcher.urls.clear();
    // Only http and https are diverted. An address with another scheme would not show up in
    // m_catcher.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_catcher, "handle");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_catcher, "handle");
    m_opened.clear();
    m_signIns = 0;
    // The loop variable is gone when the opener runs, so the lambda keeps its own copy of the
    // name. It also captures this, which is why cleanup() has to replace it.
    for (const char *kind : {"course", "practice"}) {
        const QString name = QLatin1String(kind);
        // Writes down the request instead of opening a window, as "course:" followed by the
        // address.
        MModuleBrowser::registerDetailOpener(name, [this, name](QWidget *, int, const ItemDataObj &, const QString &url) {
            m_opened << name + QLatin1Char(':') + url;
        });
    }
    // The copy must be taken before the two assignments below, or cleanup() would restore the
    // test's own values.
    m_savedServices = MHomeRegistry::services();
    MHomeRegistry::services().askForUser = [this] { ++m_signIns; };
    MHomeRegistry::services().savedUserId = nullptr;
}

// Takes back the global registrations first and deletes the objects last, so nothing global leads
// to this test once its bed is gone.
void TestBrowserOpen::cleanup()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // The openers are registered on the class, not on one browser, and would otherwise stay in
    // force with their captured pointer.
    MModuleBrowser::registerDetailOpener(QStringLiteral("course"), nullptr);
    MModuleBrowser::registerDetailOpener(QStringLiteral("practice"), nullptr);
    MHomeRegistry::services() = m_savedServices;
    delete m_actions;
    delete m_bed;
    // The pointers into the bed, and m_actions, are stale from here until init() sets them again.
    m_bed = nullptr;
}

void TestBrowserOpen::dispatch_data()
{
    QTest::addColumn<bool>("twin");
    QTest::addColumn<int>("module");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("expected");   // "%1" is the loopback's base address

    // Qt Test runs the data function before init(), when there is no service to ask for its
    // address. The rows therefore carry "%1", and dispatch() fills it in.
    const QString detail = QStringLiteral("%1/market/cloud/video/detail/42.json");
    QTest::newRow("navigate 197: a link without a scheme gets one")
        << true << 197 << "navigate" << "a/b" << "" << true << "url:http://a/b";
    QTest::newRow("navigate 197: https stays https")
        << true << 197 << "navigate" << "https://x.cn/p" << "" << true << "url:https://x.cn/p";
    QTest::newRow("navigate 197: http:// is never doubled")
        << true << 197 << "navigate" << "http://x.cn/p" << "" << true << "url:http://x.cn/p";
    // Read as a URL, "example.com:8080" has the scheme "example.com", and "localhost:3000/games"
    // has the scheme "localhost". These two rows keep such a colon from being taken for a scheme.
    QTest::newRow("navigate 197: host and port")
        << true << 197 << "navigate" << "example.com:8080" << "" << true << "url:http://example.com:8080";
    QTest::newRow("navigate 197: host, port and path")
        << false << 197 << "navigate" << "localhost:3000/games" << "" << true << "url:http://localhost:3000/games";
    // Expecting "told" alone means a toast and no address at the catcher.
    QTest::newRow("navigate 197: javascript: never opens")
        << true << 197 << "navigate" << "javascript:alert(1)" << "" << true << "told";
    QTest::newRow("navigate 197: file: never opens")
        << true << 197 << "navigate" << "file:///etc/passwd" << "" << true << "told";
    // The same link as in the first row; only the module differs.
    QTest::newRow("navigate list of another module does nothing")
        << true << 112 << "navigate" << "a/b" << "" << true << "nothing";
    QTest::newRow("home 197 link") << true << 197 << "home" << "www.site.cn" << "" << true << "url:http://www.site.cn";
    // This row and the next differ only in signedIn, which decides between playing through the
    // facade and asking for the user.
    QTest::newRow("home 197 subscription, signed in: the facade")
        << true << 197 << "home" << "redirect:subscribe" << "" << true << "facade";
    QTest::newRow("home 197 subscription, signed out: the sign-in")
        << true << 197 << "home" << "redirect:subscribe" << "" << false << "signin";
    // The link ends in .tpa, yet on this home page the window opens and no package is requested;
    // compare the favourites row for module 112.
    QTest::newRow("home 4057: the series window") << true << 4057 << "home" << "x.tpa" << detail << true << "series";
    QTest::newRow("home 654: the course window")
        << true << 654 << "home" << "x" << detail << true << "course:" + detail;
    QTest::newRow("home 112: the course window")
        << true << 112 << "home" << "x" << detail << true << "course:" + detail;
    // One module, two results: the class under test decides here, not the data.
    QTest::newRow("home 738 in MCityClass: the course window")
        << false << 738 << "home" << "x" << detail << true << "course:" + detail;
    QTest::newRow("home 738 in the twin: nothing") << true << 738 << "home" << "x" << detail << true << "nothing";
    // The ordinary link "x" is no substitute for a missing detail link.
    QTest::newRow("home 112 without a detail link: nothing") << true << 112 << "home" << "x" << "" << true << "nothing";
    // The address is built from the item's id, 42, as the row gives no detail link.
    QTest::newRow("home 616: the practice container")
        << true << 616 << "home" << "x" << "" << true << "practice:%1/exam/plan/learnplan/42/zh.json";
    // The ending is compared with regard to case: "42.tpa" is streamed, while "42.TPA" in the next
    // row falls through to the detail page.
    QTest::newRow("favourites 112 .tpa: streams the package")
        << true << 112 << "favourites" << "%1/packages/42.tpa" << detail << true << "stream";
    QTest::newRow("favourites 112 .TPA: the detail page")
        << true << 112 << "favourites" << "%1/packages/42.TPA" << detail << true << "course:" + detail;
    QTest::newRow("favourites 197: prefixed") << true << 197 << "favourites" << "a/b" << "" << true << "url:http://a/b";
    QTest::newRow("search 197: unchanged")
        << true << 197 << "search" << "https://x.cn/q?a=1" << "" << true << "url:https://x.cn/q?a=1";
    QTest::newRow("search 112: the detail page")
        << true << 112 << "search" << "x" << detail << true << "course:" + detail;
}

// Runs one tap per row: load the browser, add a tile in the row's view, click it, and compare
// everything that happened with one expected string.
void TestBrowserOpen::dispatch()
{
    QFETCH(bool, twin);
    QFETCH(int, module);
    QFETCH(QString, view);
    QFETCH(QString, link);
    QFETCH(QString, detail);
    QFETCH(bool, signedIn);
    QFETCH(QString, expected);
    const QString base = m_env->service.baseUrl();
    std::unique_ptr<MModuleBrowser> browser(makeProbe(twin, module, m_home));
    QTRY_VERIFY(!browser->loading());
    // One more turn of the event loop lets work that was already queued finish before the log is
    // cleared.
    QTest::qWait(0);
    // From here on a logged request can be put down to the tap and not to the loading of the list.
    m_env->service.clearRequests();
    // Done after loading, so signed-in and signed-out rows start from the same loaded browser and
    // differ only at the tap.
    if (!signedIn)
        g_tarvelUid = QString();

    auto *item = new ItemDataObj;
    item->id = QStringLiteral("42");
    item->title = QStringLiteral("条目");
    // For a link without "%1", arg() returns the text unchanged and merely prints a warning.
    item->link = link.arg(base);
    item->detailLink = detail.arg(base);
    item->picture = m_env->pictureUrl(QStringLiteral("p42"));
    MScrollItem *tile = addTile(browser.get(), twin, view, item);
    // Created just before the tap, so toasts from loading are not counted.
    ToastCatcher toasts;
    emit tile->clicked();
    // Delivers what the tap has queued before outcome() looks.
    QCoreApplication::processEvents();
    QCOMPARE(outcome(browser.get(), &toasts), expected.arg(base));
}

void TestBrowserOpen::markingNeverOpens()
{
    // Module 112 on the home page with a detail link opens the course window in dispatch(), so
    // "nothing" below is the work of the marking mode.
    std::unique_ptr<MModuleBrowser> browser(makeProbe(true, 112, m_home));
    QTRY_VERIFY(!browser->loading());
    auto *item = new ItemDataObj;
    item->id = QStringLiteral("42");
    item->title = QStringLiteral("条目");
    item->detailLink = m_env->service.baseUrl() + QStringLiteral("/detail.json");
    MScrollItem *tile = addTile(browser.get(), true, QStringLiteral("home"), item);
    // The tile made by addTile() has no mark, so one is added by hand. Its name holds the item's
    // index in gridItems(), which exists only once the item has been added: at index 6 it is
    // "favIcon6".
    auto *mark = new QLabel(tile);
    mark->setObjectName(QStringLiteral("favIcon%1").arg(browser->gridItems().indexOf(item)));
    setMarking(browser.get(), true, true);
    emit tile->clicked();
    QCOMPARE(outcome(browser.get()), QStringLiteral("nothing"));
    // A label without a picture returns a null pixmap, so a non-null one shows that the tap set
    // the mark.
    QVERIFY(!mark->pixmap(Qt::ReturnByValue).isNull());
    // The title is stored as its UTF-8 bytes, each read back as one Latin-1 character. The two
    // characters of this title take three bytes each, so the column holds six characters.
    QCOMPARE(BrowserTestBed::cell(QStringLiteral("SELECT labtext FROM favorite WHERE mid = ? AND uid = ?"), {"42", "u7"}),
             QString::fromLatin1(QStringLiteral("条目").toUtf8()));
}

void TestBrowserOpen::tapsWriteTheirRows()
{
    std::unique_ptr<MModuleBrowser> browser(makeProbe(true, 112, m_home));
    // This test taps a tile the browser laid out itself, so it waits for placed tiles as well as
    // for the end of loading.
    QTRY_VERIFY(browser->placedTiles() > 0 && !browser->loading());
    ItemDataObj *item = browser->gridItems().at(1);
    // Without a detail link the tap would open nothing, as the dispatch rows show for module 112.
    item->detailLink = m_env->service.baseUrl() + QStringLiteral("/detail.json");
    auto *tile = qobject_cast<MScrollItem *>(browser->tileOf(item));
    QVERIFY(tile);
    // The picture's cache row, under the path the tile shows.
    const QString path = browser->picturePath(item->picture);
    // With an empty path the row checks below would say nothing about this picture.
    QVERIFY(!path.isEmpty());
    QVERIFY(!path.contains(QLatin1String("::")));
    MDatabaseManager db;
    db.openDatabase();
    // The flags are the texts 'true' and 'false'. Both start as 'false', so a later 'true' comes
    // from a tap.
    db.execSql(QStringLiteral("INSERT INTO onlinepicturecache (pathname, isFavorite, isHistory, size, time) "
                              "VALUES (?, 'false', 'false', 1, 0)"),
               nullptr, {path});

    emit tile->clicked();   // opens the course window and records the visit
    QCOMPARE(BrowserTestBed::cell(QStringLiteral("SELECT isHistory FROM onlinepicturecache WHERE pathname = ?"), {path}),
             QStringLiteral("true"));
    QCOMPARE(BrowserTestBed::cell(QStringLiteral("SELECT isFavorite FROM onlinepicturecache WHERE pathname = ?"), {path}),
             QStringLiteral("false"));

    // The same tile now takes the other path: the first tap set only isHistory, this one sets
    // isFavorite.
    setMarking(browser.get(), true, true);
    emit tile->clicked();
    QCOMPARE(BrowserTestBed::cell(QStringLiteral("SELECT isFavorite FROM onlinepicturecache WHERE pathname = ?"), {path}),
             QStringLiteral("true"));
    // The favourite refers to the picture by the same path as the cache row, which ties the two
    // tables together.
    QCOMPARE(BrowserTestBed::cell(QStringLiteral("SELECT picturename FROM favorite WHERE mid = ?"), {item->id}), path);
    QCOMPARE(BrowserTestBed::cell(QStringLiteral("SELECT labtext FROM favorite WHERE mid = ?"), {item->id}),
             QString::fromLatin1(item->title.toUtf8()));
    QCOMPARE(m_opened.size(), 1);   // the marking tap opened nothing

    // Without network an online tap writes nothing.
    db.execSql(QStringLiteral("UPDATE onlinepicturecache SET isHistory = 'false'"));
    // Back to an ordinary opening tap like the first one. With isHistory reset just before, a
    // write would be visible.
    setMarking(browser.get(), true, false);
    m_platform->setNetworkConnected(false);
    emit tile->clicked();
    QCOMPARE(BrowserTestBed::cell(QStringLiteral("SELECT isHistory FROM onlinepicturecache WHERE pathname = ?"), {path}),
             QStringLiteral("false"));
    // The count is still that of the first tap: without network the course window stays closed
    // too.
    QCOMPARE(m_opened.size(), 1);
}

void TestBrowserOpen::markFoundByNameAfterSubscribeItem()
{
    // The saved-sites module's list starts with a subscription item, which has no mark.
    m_env->service.route("GET", QStringLiteral("/market/cloud/video/tagapp/.*"), [this](const LoopbackService::Request &) {
        // Six records with ids 500 to 505; only the first is the subscription. Each record is
        // wrapped in an array of its own.
        QJsonArray data;
        for (int i = 0; i < 6; ++i) {
            QJsonObject o = m_env->item(500 + i, false);
            o.insert("broadcast_url", i == 0 ? QStringLiteral("redirect:subscribe") : QStringLiteral("www.site%1.cn").arg(i));
            data.append(QJsonArray{o});
        }
        // A page count of 1 makes these six the whole list.
        return SchoolEnvironment::json(QJsonObject{{"status", 200}, {"data", data}, {"paging", QJsonObject{{"pageCount", 1}}}});
    });
    // The route has to be in place before this line, since nothing but creating the browser starts
    // the loading.
    std::unique_ptr<MModuleBrowser> browser(makeProbe(true, 197, m_home));
    // Exactly six: the subscription item takes a tile even though it has no mark.
    QTRY_VERIFY(browser->placedTiles() == 6 && !browser->loading());
    QWidget *first = browser->tileOf(browser->gridItems().at(0));
    QVERIFY(first && first->findChildren<QLabel *>(QRegularExpression(QStringLiteral("^favIcon"))).isEmpty());
    setMarking(browser.get(), true, true);
    // Index 2 tells the two ways of counting apart. The marks are favIcon1 to favIcon5, so the
    // third one found is favIcon3, while the tapped tile carries favIcon2. Taking marks by
    // position would light the neighbour.
    QWidget *tapped = browser->tileOf(browser->gridItems().at(2));
    emit qobject_cast<MScrollItem *>(tapped)->clicked();
    for (int i = 1; i < 6; ++i) {
        QWidget *tile = browser->tileOf(browser->gridItems().at(i));
        auto *mark = tile->findChild<QLabel *>(QStringLiteral("favIcon%1").arg(i));
        QVERIFY(mark);
        // Checks both directions: the tapped tile's mark has a picture and the other four have
        // none.
        QCOMPARE(!mark->pixmap(Qt::ReturnByValue).isNull(), tile == tapped);
    }
    QVERIFY(m_catcher.urls.isEmpty());
}

void TestBrowserOpen::noWebBrowserIsTold_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("link");
    QTest::newRow("a saved site") << "navigate" << "www.site.cn";
    QTest::newRow("a saved site with its port") << "navigate" << "example.com:8080";
    QTest::newRow("an online site") << "home" << "https://x.cn/p";
    QTest::newRow("a favourite site") << "favourites" << "a/b";
    QTest::newRow("a found site") << "search" << "https://x.cn/q";
    // A link that may not be opened is no page either: the pupil is told the same.
    QTest::newRow("a refused link") << "navigate" << "file:///etc/passwd";
}

// On a machine without a web browser the system cannot open a page: the pupil is told instead
// of nothing happening.
void TestBrowserOpen::noWebBrowserIsTold()
{
    QFETCH(QString, view);
    QFETCH(QString, link);
    // A handler that cannot take the address stands for a desktop without a web browser.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_catcher, "noSuchHandler");
    // Replaces the handler set by init(). Calling a slot that does not exist fails, so openUrl()
    // returns false and no real browser is started. cleanup() removes this registration like the
    // usual one.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_catcher, "noSuchHandler");
    std::unique_ptr<MModuleBrowser> browser(makeProbe(true, 197, m_home));
    QTRY_VERIFY(!browser->loading());
    auto *item = new ItemDataObj;
    item->id = QStringLiteral("42");
    item->title = QStringLiteral("网站");
    item->link = link;
    MScrollItem *tile = addTile(browser.get(), true, view, item);
    ToastCatcher toasts;
    emit tile->clicked();
    // The whole list is compared, so the message must appear exactly once and alone.
    QCOMPARE(toasts.texts, QStringList{QStringLiteral("The web page could not be opened.")});
}

// The membership dialog over the navigation browser, as the content facade opens it: one
// Escape from the keyboard closes the dialog alone, the next one the browser.
void TestBrowserOpen::escapeClosesOneLayer()
{
    // A browser from the bed instead of a probe, because this test needs no added tiles, only the
    // windows and their keys.
    std::unique_ptr<MModuleBrowser> browser(m_bed->browser(true, 197));
    QTRY_VERIFY(!browser->loading());
    m_home->activateWindow();
    // Key presses depend on which window is active, so the test waits for the activation instead
    // of assuming it.
    QVERIFY(QTest::qWaitForWindowActive(m_home));
    QSignalSpy closed(browser.get(), &MModuleBrowser::closeSignal);

    // The facade asks for the offers under the platform's progress dialog, a window of its
    // own, and opens the membership dialog once that has gone.
    MPlatformPlugin::getInstance()->showProgressDialog(QString(), nullptr);
    QDialog *progress = MPlatformPlugin::getInstance()->progressDialog();
    QVERIFY(progress);
    // Waiting here makes sure the activation really moves to the progress dialog, so that the main
    // window truly loses it and has to get it back.
    QVERIFY(QTest::qWaitForWindowActive(progress));
    MPlatformPlugin::getInstance()->dismissProgressDialog();
    // Being a child of the browser, the dialog is destroyed with it at the latest.
    auto *dialog = new MPurchaseWidget(197, QStringLiteral("d@?@p@?@i@?@a:Monthly:9.9:$:intro"), browser.get());
    dialog->setObjectName(QStringLiteral("purchasewidget"));
    dialog->show();
    // The window system gives the main window back its activation.
    m_home->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_home));
    // The key goes to the native window and not to a chosen widget, so Qt finds the receiver
    // itself, as for a real key press. Sending it straight to the dialog would not show who gets
    // it.
    QTest::keyClick(m_home->windowHandle(), Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    QVERIFY(browser->isVisible());
    // Checked before the second key press, so that one Escape closing both layers cannot pass.
    QCOMPARE(closed.count(), 0);

    // The same key to the same window; with the dialog hidden it now reaches the browser.
    QTest::keyClick(m_home->windowHandle(), Qt::Key_Escape);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!browser->isVisible());
}

// Supplies main() with an application object. The moc file is included below because the classes
// with Q_OBJECT are declared in this source file and not in a header.
QTEST_MAIN(TestBrowserOpen)
#include "tst_browseropen.moc"
