// The search of the module browsers against the loopback log: the keyword as one encoded path
// segment on the right service, blank keywords, pages up to the count, a refused second start
// and a close while a page waits, the empty result with each class's add-favourite button rule,
// the marks of the results and the history row of an opened result.

#include "browserenvironment.h"
#include "languageswitch.h"
#include "mcityclass.h"
#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mhomeregistry.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "msubmoduleflatstylewidget.h"
#include "mvscrollwidget.h"
#include "platformdouble.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

using Reply = LoopbackService::Reply;

namespace {
// The lookup starts at the search content, not at the browser, because grid tiles name their marks
// the same way ("favIcon0" exists in both). Null means either that no search content exists, as
// after a blank keyword, or that no result has this index.
QLabel *resultMark(MModuleBrowser *browser, int index)
{
    QWidget *content = browser->searchContent();
    return content ? content->findChild<QLabel *>(QStringLiteral("favIcon%1").arg(index)) : nullptr;
}

// The tile is reached as the parent of its mark, so it is null in the same cases as resultMark,
// and a mark must stay a direct child of its tile for the clicks below to land.
QWidget *resultTile(MModuleBrowser *browser, int index)
{
    QLabel *mark = resultMark(browser, index);
    return mark ? mark->parentWidget() : nullptr;
}

// Stands in for the user reaching the end of the list by emitting the scroll widget's signal, so
// no real scrolling or layout is needed. A failed QVERIFY in here leaves just this helper; the
// calling test runs on.
void scrollToEnd(MModuleBrowser *browser)
{
    auto *scroll = browser->findChild<MVScrollWidget *>(QStringLiteral("searchscroll"));
    QVERIFY(scroll);
    emit scroll->scrollEnd();
}
} // namespace

// QtTest runs init and cleanup around each test function and each data row, so no recorded
// request, route or history row is carried over through the bed. A test gets its browser from
// openSearch, starts the search and then reads the result from the widgets and from the request
// log.
class TestBrowserSearch : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void keywordIsOneSegment_data();
    void keywordIsOneSegment();
    void blankKeywordAsksNothing();
    void pagesUpToTheCount();
    void secondStartRefusedWhilePageWaits();
    void closeAskedDuringThePageEndsWithIt();
    void browserDeletedDuringThePage();
    void emptyResult_data();
    void emptyResult();
    void marksOfTheResults();
    void openedResultWritesHistory();
    void languageChangeOnEmptySearch();

private:
    // A browser with its first view loaded, the search bar open and the keyword typed.
    MModuleBrowser *openSearch(bool twin, int module, const QString &keyword)
    {
        // The caller has to dispose of the returned browser, by unique_ptr or, where it is deleted
        // in mid-search, by watching it with a QPointer.
        MModuleBrowser *browser = m_bed->browser(twin, module);
        // QTRY_VERIFY contains a plain return, which does not compile in a function that returns a
        // pointer, hence the void lambda. On a timeout the failure is recorded and the code after
        // the lambda still runs.
        [&] { QTRY_VERIFY(browser->placedTiles() > 0 && !browser->loading()); }();
        // Drops what the first view asked for, so that the counts in the tests start at the
        // search. It must follow the wait above, or late requests of the first view would be
        // logged after it.
        m_env->service.clearRequests();
        browser->showSearchUi();
        if (browser->searchLine())
            browser->searchLine()->setText(keyword);
        return browser;
    }
    QList<LoopbackService::Request> searches() const
    {
        // Picks the search requests by the "/key:" part of their path; requests for tags, lists or
        // pictures do not count.
        return m_env->service.requestsTo(QStringLiteral(".*/key:.*"));
    }

    // The bed is the one owned object. m_env and m_home are addresses of its members and are valid
    // from init until cleanup deletes the bed.
    BrowserTestBed *m_bed = nullptr;
    BrowserEnvironment *m_env = nullptr;
    QWidget *m_home = nullptr;
};

void TestBrowserSearch::init()
{
    m_bed = new BrowserTestBed;
    // A failed check returns before m_env and m_home are set; QtTest then skips the test function.
    QVERIFY(m_bed->ready);
    m_env = &m_bed->env;
    m_home = &m_bed->home;
}

void TestBrowserSearch::cleanup()
{
    // By now the test function has returned and its unique_ptr has deleted the browser, so the
    // browser goes before the service and the home widget it worked with.
    delete m_bed;
    m_bed = nullptr;
}

void TestBrowserSearch::keywordIsOneSegment_data()
{
    QTest::addColumn<bool>("twin");
    QTest::addColumn<int>("module");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("prefix");   // the path before the page number
    // Unencoded, the slash would split the segment and the question mark would start the query.
    // Encoded, the keyword travels as a%2Fb%3Fc%26d.
    QTest::newRow("MCityClass, market, reserved characters")
        << false << 112 << "a/b?c&d" << "/market/cloud/video/tagapp/1434/lan:";
    // The outer blanks are cut before encoding, while the inner one stays and is sent as %20.
    QTest::newRow("twin, market, Chinese with a blank inside, trimmed")
        << true << 112 << "  古诗 唐朝 " << "/market/cloud/video/tagapp/803/lan:";
    // Here # would begin a fragment and + could be read as a blank, so they must go out as %23 and
    // %2B.
    QTest::newRow("twin, online tests on the exam service")
        << true << 616 << "加法#1+2" << "/exam/plan/tagapp/0/";
}

void TestBrowserSearch::keywordIsOneSegment()
{
    QFETCH(bool, twin);
    QFETCH(int, module);
    QFETCH(QString, keyword);
    QFETCH(QString, prefix);
    std::unique_ptr<MModuleBrowser> browser(openSearch(twin, module, keyword));
    // The log is read straight after this call with no wait, so gotoSearch has to return only once
    // the page is in.
    browser->gotoSearch();
    QCOMPARE(searches().size(), 1);
    const LoopbackService::Request req = searches().at(0);
    QVERIFY2(req.path.startsWith(prefix), qPrintable(req.path));
    const QString trimmed = keyword.trimmed();
    QVERIFY2(req.path.endsWith(QStringLiteral("/page:1/limit:20/key:") + trimmed + QStringLiteral(".json")),
             qPrintable(req.path));
    // The check on path above sees the decoded text and would also pass for some wrongly encoded
    // requests. This one compares rawPath, the form that was sent, with the percent-encoded
    // keyword.
    QVERIFY2(req.rawPath.endsWith(QStringLiteral("/key:") + QString::fromLatin1(QUrl::toPercentEncoding(trimmed))
                                  + QStringLiteral(".json")),
             qPrintable(req.rawPath));
    QCOMPARE(req.query.queryItemValue(QStringLiteral("uid")), QStringLiteral("u7"));
    QCOMPARE(req.query.queryItemValue(QStringLiteral("module")), QString::number(module));
    QCOMPARE(req.query.queryItemValue(QStringLiteral("openid")), QStringLiteral("open-1"));
    QCOMPARE(browser->searchItems().size(), 20);
    // The two modules expect different words in the title, so a page from the wrong kind of list
    // fails even though its 20 items fit the count.
    QVERIFY(browser->searchItems().at(0)->title.contains(module == 616 ? QStringLiteral("练习") : QStringLiteral("条目")));
}

void TestBrowserSearch::blankKeywordAsksNothing()
{
    // A real search comes first, so that there are results for the blank keyword to clear.
    std::unique_ptr<MModuleBrowser> browser(openSearch(true, 112, QStringLiteral("古诗")));
    browser->gotoSearch();
    QCOMPARE(browser->searchItems().size(), 20);
    browser->searchLine()->setText(QStringLiteral(" \t "));
    // Goes through the return key instead of gotoSearch, which covers the field's own connection
    // too. The keyword trims to nothing, so the count below stays at the 1 of the first search.
    emit browser->searchLine()->returnPressed();
    QCOMPARE(searches().size(), 1);
    QVERIFY(browser->searchItems().isEmpty());   // the old results are gone
    // Clearing removes the content widget itself, so code that uses searchContent must expect null
    // after a blank keyword.
    QVERIFY(!browser->searchContent());
    QVERIFY(!browser->loading());
}

void TestBrowserSearch::pagesUpToTheCount()
{
    // Three pages with 5 items on the last give 20 + 20 + 5 = 45 results, the last at index 44.
    m_env->listPages = 3;
    m_env->lastPageItems = 5;
    std::unique_ptr<MModuleBrowser> browser(openSearch(false, 112, QStringLiteral("古诗")));
    auto *start = browser->findChild<MScrollAnimItem *>(QStringLiteral("searchstart"));
    QVERIFY(start);
    emit start->clicked();
    QCOMPARE(browser->searchPageTotal(), 3);
    // The first two scrolls fetch pages 2 and 3. The third, for page 4, lies past the count and
    // must send nothing, which leaves 3 requests and page number 3.
    for (int page = 2; page <= 4; ++page)
        scrollToEnd(browser.get());
    QCOMPARE(searches().size(), 3);
    QCOMPARE(browser->searchPageNumber(), 3);
    QCOMPARE(browser->searchItems().size(), 45);
    QVERIFY(resultTile(browser.get(), 44));
    QVERIFY(!browser->searchContent()->findChild<QLabel *>(QStringLiteral("loadinglabel")));
    QWidget *last = resultTile(browser.get(), 44);
    // The content has to end 345 pixels below the top of the last tile, so no room is left over
    // for a loading row once the last page is in.
    QCOMPARE(browser->searchContent()->height(), last->y() + 345);
    // A new search starts at page 1 again.
    browser->gotoSearch();
    // The three pages before plus one new request make 4; the page number must be reset before the
    // path is built.
    QCOMPARE(searches().size(), 4);
    QVERIFY(searches().last().path.contains(QLatin1String("/page:1/")));
}

void TestBrowserSearch::secondStartRefusedWhilePageWaits()
{
    std::unique_ptr<MModuleBrowser> browser(openSearch(true, 112, QStringLiteral("古诗")));
    // Answers with the usual item page but 300 ms late, which leaves a window in which a second
    // start can be tried.
    m_env->service.route("GET", QStringLiteral("/market/cloud/video/tagapp/.*/key:.*"),
                         [this](const LoopbackService::Request &req) {
                             Reply slow = m_env->itemPage(req, false);
                             slow.delayMs = 300;
                             return slow;
                         });
    // Counts the timer's runs. Without it, a timer that never fired would let the single request
    // below pass as a refusal.
    int secondStarts = 0;
    // Must be set before gotoSearch, which does not return until the page is in. The timer fires
    // after 50 ms in the event loop that runs inside that call, well before the reply at 300 ms.
    QTimer::singleShot(50, browser.get(), [&] {
        ++secondStarts;
        browser->gotoSearch();
        // Both ways to a request are tried, a new search and the next page. Had either been
        // accepted, there would be a second request or more than 20 items.
        browser->loadSearchItem();
    });
    browser->gotoSearch();
    QCOMPARE(secondStarts, 1);
    QCOMPARE(searches().size(), 1);
    QCOMPARE(browser->searchItems().size(), 20);
    QVERIFY(!browser->loading());
}

void TestBrowserSearch::closeAskedDuringThePageEndsWithIt()
{
    std::unique_ptr<MModuleBrowser> browser(openSearch(true, 112, QStringLiteral("古诗")));
    Reply slow = Reply::json("{\"status\":200,\"data\":[]}");
    slow.delayMs = 300;
    m_env->service.route("GET", QStringLiteral("/market/cloud/video/tagapp/.*/key:.*"), slow);
    QSignalSpy closed(browser.get(), &MModuleBrowser::closeSignal);
    // Both closes arrive while the reply is still 250 ms away, inside the running gotoSearch.
    QTimer::singleShot(50, browser.get(), [&] {
        browser->onClose();   // from the results to the grid
        browser->onClose();   // and out: waits for the page
    });
    browser->gotoSearch();
    // Checked without a wait: the close put off during the page must be carried out before
    // gotoSearch returns, and two calls to onClose must give one signal.
    QCOMPARE(closed.count(), 1);
}

void TestBrowserSearch::browserDeletedDuringThePage()
{
    // A unique_ptr would delete the browser a second time here. The QPointer turns null when the
    // timer deletes it.
    QPointer<MModuleBrowser> browser = openSearch(true, 616, QStringLiteral("加法"));
    Reply slow = Reply::json("{\"status\":200,\"data\":[]}");
    slow.delayMs = 300;
    m_env->service.route("GET", QStringLiteral("/exam/plan/tagapp/.*/key:.*"), slow);
    // The timer hangs on m_home, which outlives the browser that the lambda deletes.
    QTimer::singleShot(50, m_home, [&] { delete browser.data(); });
    // The browser is destroyed while its own member function is still on the stack. After its
    // wait, gotoSearch therefore has to notice this and return without touching a member.
    browser->gotoSearch();
    QVERIFY(!browser);
}

void TestBrowserSearch::emptyResult_data()
{
    QTest::addColumn<bool>("twin");
    QTest::addColumn<bool>("buttonOnOpen");   // the add-favourite button when the bar opens
    QTest::newRow("MCityClass: hidden while there are no results") << false << false;
    QTest::newRow("twin: shown") << true << true;
}

void TestBrowserSearch::emptyResult()
{
    QFETCH(bool, twin);
    QFETCH(bool, buttonOnOpen);
    m_env->service.route("GET", QStringLiteral("/market/cloud/video/tagapp/.*/key:.*"),
                         Reply::json("{\"status\":200,\"data\":[],\"paging\":{\"pageCount\":0}}"));
    std::unique_ptr<MModuleBrowser> browser(openSearch(twin, 112, QStringLiteral("没有")));
    QWidget *button = browser->addFavouriteSwitch();
    // Checked before any search has run, so it shows the state on opening the bar, where the two
    // classes differ.
    QCOMPARE(button->isVisible(), buttonOnOpen);
    browser->gotoSearch();
    auto *empty = browser->searchContent()->findChild<QLabel *>(QStringLiteral("searchempty"));
    QVERIFY(empty);
    QCOMPARE(empty->text(), QStringLiteral("Nothing here yet"));
    QVERIFY(empty->isVisible());
    // After an empty result the button is hidden in both classes, including the one that showed it
    // on opening.
    QVERIFY(!button->isVisible());
    scrollToEnd(browser.get());
    QCOMPARE(searches().size(), 1);   // no page after a count of 0

    // Marking still turns on without marks; leaving and reopening the bar keeps the rule.
    browser->showAddFavIcon();
    QVERIFY(browser->favouriteMarkMode());
    // The second call switches marking off again, so the view is left in its normal mode.
    browser->showAddFavIcon();
    browser->returnHome();
    // Going home may load the grid again; the bar is reopened after that has ended.
    QTRY_VERIFY(!browser->loading());
    browser->showSearchUi();
    QCOMPARE(button->isVisible(), buttonOnOpen);
    // The earlier search content, with its empty notice, is shown again without a new search.
    QVERIFY(browser->searchContent()->isVisible());
}

void TestBrowserSearch::marksOfTheResults()
{
    std::unique_ptr<MModuleBrowser> browser(openSearch(true, 112, QStringLiteral("古诗")));
    browser->gotoSearch();
    // Brings in page 2, so index 21 is the second result of that page (20 + 1).
    scrollToEnd(browser.get());
    QCOMPARE(browser->searchItems().size(), 40);
    QVERIFY(browser->addFavouriteSwitch()->isVisible());

    // Marking in the search view decides the result marks, not the grid's.
    browser->showAddFavIcon();
    // QPixmap has no comparison operator, so the marks are compared as images.
    QCOMPARE(resultMark(browser.get(), 21)->pixmap(Qt::ReturnByValue).toImage(),
             BrowserTestBed::themePicture("unselect_favourite.png"));
    // The grid has its own "favIcon0". Its pixmap must stay null, which shows that marking did not
    // reach beyond the search view.
    QWidget *gridTile = browser->tileOf(browser->gridItems().at(0));
    QVERIFY(gridTile->findChild<QLabel *>(QStringLiteral("favIcon0"))->pixmap(Qt::ReturnByValue).isNull());
    // In marking mode a click on a tile changes its mark from unselected to selected instead of
    // opening the result.
    emit qobject_cast<MScrollItem *>(resultTile(browser.get(), 21))->clicked();
    QCOMPARE(resultMark(browser.get(), 21)->pixmap(Qt::ReturnByValue).toImage(),
             BrowserTestBed::themePicture("selected_favourite.png"));
    // Copied as a string, because the next search builds a new item list.
    const QString id = browser->searchItems().at(21)->id;

    // The same search again: marking off, then on; the kept result arrives on page 2 with the
    // "flat" mark, the others with the flat add mark.
    browser->gotoSearch();
    QVERIFY(!browser->favouriteMarkMode());
    QVERIFY(resultMark(browser.get(), 0)->pixmap(Qt::ReturnByValue).isNull());
    // Marking goes on before page 2 is fetched, so the marks checked below belong to tiles that
    // were built while it was already on.
    browser->showAddFavIcon();
    scrollToEnd(browser.get());
    QCOMPARE(browser->searchItems().at(21)->id, id);
    QCOMPARE(resultMark(browser.get(), 21)->pixmap(Qt::ReturnByValue).toImage(),
             BrowserTestBed::themePicture("flat/favIcon.png"));
    QCOMPARE(resultMark(browser.get(), 22)->pixmap(Qt::ReturnByValue).toImage(),
             BrowserTestBed::themePicture("flat/addfavIcon.png"));
    // Two null images compare as equal, so a missing theme picture would let the comparison above
    // pass without showing anything.
    QVERIFY(!BrowserTestBed::themePicture("flat/favIcon.png").isNull());
}

void TestBrowserSearch::openedResultWritesHistory()
{
    // An opener that does nothing takes the place of a detail window, so the click leaves just the
    // history row to look at.
    MModuleBrowser::registerDetailOpener(QStringLiteral("course"), [](QWidget *, int, const ItemDataObj &, const QString &) {});
    std::unique_ptr<MModuleBrowser> browser(openSearch(true, 112, QStringLiteral("古诗")));
    browser->gotoSearch();
    ItemDataObj *item = browser->searchItems().at(3);
    // Points the item at the loopback service, so that a request for its details stays on this
    // machine.
    item->detailLink = m_env->service.baseUrl() + QStringLiteral("/detail.json");
    emit qobject_cast<MScrollItem *>(resultTile(browser.get(), 3))->clicked();
    // The registry is static and outlives this test. It is reset before the checks, since a
    // failing check returns at once and would leave the opener in place.
    MModuleBrowser::registerDetailOpener(QStringLiteral("course"), nullptr);
    // The picture path of the row is the one the grid's pictures use.
    QCOMPARE(BrowserTestBed::cell(QStringLiteral("SELECT picturename FROM history WHERE mid = ? AND uid = 'u7'"), {item->id}),
             browser->picturePath(item->picture));
    QVERIFY(browser->picturePath(item->picture).contains(QLatin1String("/112/picture/")));
    // The column holds each UTF-8 byte of the title as one Latin-1 character, so a Chinese
    // character of three bytes reads back as three characters. Code that reads labtext has to turn
    // it back the same way.
    QCOMPARE(BrowserTestBed::cell(QStringLiteral("SELECT labtext FROM history WHERE mid = ?"), {item->id}),
             QString::fromLatin1(item->title.toUtf8()));
}

// The language changes on an empty search: the hint in the search field and the empty notice
// read in the new language and back; the keyword stays and nothing is searched again.
void TestBrowserSearch::languageChangeOnEmptySearch()
{
    // Declared before the browser, so it is destroyed after it and the translation is there for
    // the browser's whole life.
    LanguageSwitch language;
    QVERIFY(language.load());
    m_env->service.route("GET", QStringLiteral("/market/cloud/video/tagapp/.*/key:.*"),
                         Reply::json("{\"status\":200,\"data\":[],\"paging\":{\"pageCount\":0}}"));
    std::unique_ptr<MModuleBrowser> browser(openSearch(true, 112, QStringLiteral("没有")));
    QCOMPARE(browser->searchLine()->placeholderText(), QStringLiteral("Type a word to search"));
    browser->gotoSearch();
    // The same label pointer is used across both switches, so the notice has to be given new text
    // in place and not be rebuilt.
    auto *empty = browser->searchContent()->findChild<QLabel *>(QStringLiteral("searchempty"));
    QVERIFY(empty);

    language.chinese();
    QCOMPARE(browser->searchLine()->placeholderText(), QStringLiteral("输入要找的词"));
    QCOMPARE(empty->text(), QStringLiteral("这里空空的，什么也没有"));
    // The hint is translated, but the typed keyword belongs to the user and must survive the
    // switch.
    QCOMPARE(browser->searchLine()->text(), QStringLiteral("没有"));
    QVERIFY(empty->isVisible());
    QCOMPARE(searches().size(), 1);

    language.english();
    QCOMPARE(browser->searchLine()->placeholderText(), QStringLiteral("Type a word to search"));
    QCOMPARE(empty->text(), QStringLiteral("Nothing here yet"));
}

// QTEST_MAIN supplies main. The class with Q_OBJECT is declared in this .cpp, so its moc output
// has to be included here for the program to link.
QTEST_MAIN(TestBrowserSearch)
#include "tst_browsersearch.moc"
