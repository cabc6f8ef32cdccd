// The series detail page in both styles against a loopback market service: a description
// fills the page, a series without lower levels is one item, failures are reported, the page
// buttons, the download button and the whole-series store prompt, and the theme colours
// (from a theme file, and the page's own when the file leaves them out).

#include "appsdatamagager.h"
#include "appsdetailwid.h"
#include "appsdetailwid_kids.h"
#include "contentactionsdouble.h"
#include "mappcommentitem.h"
#include "mappscomment.h"
#include "mcommenteditwid.h"
#include "mapplinklistwid.h"
#include "mcbutton.h"
#include "mfoldlabel.h"
#include "mmessagedialog.h"
#include "mswitchbutton.h"
#include "mylistview_ver.h"
#include "mstareditor.h"
#include "mtimeouts.h"
#include "timeoutcap.h"
#include "toastcatcher.h"
#include "seriesdetailfixture.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTranslator>
#include <QtTest>

#include <memory>
#include <optional>

using Reply = LoopbackService::Reply;

// Each test sets its routes, builds a page with makePage and calls initData. The load has ended
// when initData returns, so most results are compared right after it without waiting.
class TestAppsDetailWid : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void descriptionFillsThePage_data();
    void descriptionFillsThePage();
    void oneItemWithoutLowerLevels();
    void failuresAreReported_data();
    void failuresAreReported();
    void languageSwitchOnlyForTwoLanguages_data();
    void languageSwitchOnlyForTwoLanguages();
    void pageButtons();
    void pageButtonBeforeTheLoadShowsNothing();
    void onePostAtATime();
    void refusedPostKeepsTheText_data();
    void refusedPostKeepsTheText();
    void pageButtonsLeaveTheCommentsFree_data();
    void pageButtonsLeaveTheCommentsFree();
    void downloadButtonOpensTheStore();
    void wholeSeriesStorePrompt_data();
    void wholeSeriesStorePrompt();
    void freeSeriesGoesStraightToTheStore();
    void themeColours_data();
    void themeColours();
    void childrenKeepTheirColours();
    void languageChangedWhileThePromptShows();

private:
    // Gives back a page that has its data service but has loaded nothing yet, so the caller can
    // still add routes, spies or a theme.
    AppsDetailWid *makePage(bool kids);
    SeriesDetailFixture *m_fx = nullptr;
    ContentActionsDouble *m_facade = nullptr;
    QWidget *m_host = nullptr;
    // Owned by m_host, which gets it as a child in makePage. The pointer must therefore not be
    // deleted on its own.
    AppsDataMagager *m_service = nullptr;
};

void TestAppsDetailWid::init()
{
    m_fx = new SeriesDetailFixture;
    m_facade = new ContentActionsDouble;
    m_host = new QWidget;
    m_host->resize(1200, 720);
}

void TestAppsDetailWid::cleanup()
{
    // Takes the page and the data service with it, since both are children. The fixture goes last
    // because it holds the loopback service they talk to.
    delete m_host;
    m_host = nullptr;
    m_service = nullptr;
    delete m_facade;
    m_facade = nullptr;
    delete m_fx;
    m_fx = nullptr;
}

AppsDetailWid *TestAppsDetailWid::makePage(bool kids)
{
    AppsDetailWid *page = kids ? new AppsDetailWid_kids(m_host) : new AppsDetailWid(m_host);
    QFont f = page->font();
    // A fixed pixel size keeps the geometry checks from depending on the default font of the
    // machine.
    f.setPixelSize(20);
    page->setFont(f);
    page->resize(m_host->size());
    m_service = new AppsDataMagager(m_fx->detailLink(), 4057, false, m_host);
    page->setDataManager(m_service);
    // Shown only after the page has been added, so the page appears along with its host. Without
    // it, the isVisible checks in the tests would fail for every child.
    m_host->show();
    return page;
}

void TestAppsDetailWid::descriptionFillsThePage_data()
{
    QTest::addColumn<bool>("kids");
    QTest::newRow("normal") << false;
    QTest::newRow("children") << true;
}

void TestAppsDetailWid::descriptionFillsThePage()
{
    QFETCH(bool, kids);
    m_fx->routeSeries();
    AppsDetailWid *page = makePage(kids);
    // Returns only when the load is over. The routes must be in place before this call.
    page->initData();
    QCOMPARE(page->titleLabel()->text(), QStringLiteral("儿歌串烧"));
    QVERIFY(page->titleLabel()->isVisible());
    QCOMPARE(page->clickLabel()->text(), QStringLiteral("Click:1234"));
    QCOMPARE(page->starLabel()->text(), QStringLiteral("Star:"));
    QVERIFY(!page->starsLabel()->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(page->descriptionLabel()->text(), QStringLiteral("一边听一边唱，跟着小青蛙认识身边的世界。"));
    QVERIFY(page->textBrowser()->isVisible());
    QVERIFY(page->textBrowser()->toPlainText().startsWith(QStringLiteral("适合")));
    QVERIFY(page->downloadButton()->isHidden());   // aid 0: not a package
    QCOMPARE(m_service->appId(), QStringLiteral("7"));
    QCOMPARE(page->currentPage(), 0);
    QVERIFY(page->canClose());
    // The first page of items was asked for with the category and page size.
    QCOMPARE(page->itemList()->linkCount(), 15);
    // One request only: the page must not ask for the first items twice while it is being built.
    QCOMPARE(m_fx->loop.requestsTo("/market/cloud/video/index/.*").size(), 1);
    QVERIFY(m_fx->loop.requestsTo("/market/cloud/video/index/.*").first().path.contains("/page:1/limit:15/"));
    // The left column sits left of the list area; nothing overlaps the banner's buttons.
    QVERIFY(page->listArea()->geometry().left() >= page->clickLabel()->geometry().right());
    // QRect::bottom is y + height - 1, so an area that reaches the page's lower edge ends at
    // height() - 1.
    QCOMPARE(page->listArea()->geometry().bottom(), page->height() - 1);
    if (kids) {
        // The children's style leaves the title without a style sheet and sets a text size of its
        // own, whereas the normal style always gives the title a colour.
        QVERIFY(page->titleLabel()->styleSheet().isEmpty());
        QVERIFY(page->textBrowser()->styleSheet().contains("font-size:21px"));
    } else {
        QVERIFY(page->titleLabel()->styleSheet().contains("color:"));
    }
}

void TestAppsDetailWid::oneItemWithoutLowerLevels()
{
    // Only this one field differs from the usual description, so the change in the list comes from
    // it alone.
    m_fx->routeSeries(SeriesDetailFixture::description({{"is_has_lower_level", "false"}}));
    AppsDetailWid *page = makePage(false);
    page->initData();
    QCOMPARE(page->itemList()->linkCount(), 1);
    // The single item is made from the series itself: it has the title of the series and the
    // address to play.
    const AppLinkObj one = page->itemList()->links().first();
    QCOMPARE(one.title, QStringLiteral("儿歌串烧"));
    QCOMPARE(one.broadcast_url, QStringLiteral("http://h/7.mp3"));
    QCOMPARE(one.linkKind, int(AppLinkObj::FreeLink));
    emit page->itemList()->requestData_signals(2, 2);   // a second page adds nothing
    QCOMPARE(page->itemList()->linkCount(), 1);
    // The list was filled without asking the service, and the request for a second page did not
    // reach it either.
    QVERIFY(m_fx->loop.requestsTo("/market/cloud/video/index/.*").isEmpty());
}

void TestAppsDetailWid::failuresAreReported_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    // Only the first row fails by its HTTP status. The other three arrive as a 200, so the page
    // has to judge the body.
    QTest::newRow("server error") << QByteArray("oops") << 500;
    QTest::newRow("untitled") << QByteArray(R"({"data":[{"id":"7","title":""}]})") << 200;
    QTest::newRow("not JSON") << QByteArray("<html>") << 200;
    // The first 40 bytes of a good description: it starts like valid JSON but never ends.
    QTest::newRow("cut half way") << SeriesDetailFixture::description().left(40) << 200;
}

void TestAppsDetailWid::failuresAreReported()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    m_fx->loop.route("GET", "/market/cloud/video/view/.*", Reply::json(body, status));
    AppsDetailWid *page = makePage(false);
    // Connected before the load because the signal is sent while initData runs. A spy made
    // afterwards would miss it.
    QSignalSpy failed(page, &AppsDetailAbs::downDataFail_signals);
    page->initData();
    QCOMPARE(failed.count(), 1);
    // A failed load leaves no half-filled page: the title stays empty and no list exists, so
    // callers must check itemList() for null.
    QVERIFY(page->titleLabel()->text().isEmpty());
    QVERIFY(!page->itemList());   // nothing built for a series that did not load
}

void TestAppsDetailWid::languageSwitchOnlyForTwoLanguages_data()
{
    QTest::addColumn<QString>("landIds");
    QTest::addColumn<bool>("hasSwitch");
    // The field holds one bracketed number per language, and the switch is built only when there
    // is more than one to choose from.
    QTest::newRow("one") << "[12]" << false;
    QTest::newRow("two") << "[12][30]" << true;
}

void TestAppsDetailWid::languageSwitchOnlyForTwoLanguages()
{
    QFETCH(QString, landIds);
    QFETCH(bool, hasSwitch);
    m_fx->routeSeries(SeriesDetailFixture::description({{"land_ids", landIds}}));
    AppsDetailWid *page = makePage(false);
    page->initData();
    QCOMPARE(page->languageSwitch() != nullptr, hasSwitch);
    const int content = page->listArea()->width();
    const int frame = page->listFrame()->width();
    // With a switch, the list frame gives up more than the width of the switch. Without one, it
    // leaves a fixed 55 units times the horizontal scale, so at a scale of 1 it is 55 px narrower
    // than the area.
    if (hasSwitch) {
        QVERIFY(page->languageSwitch()->width() > 0);
        QVERIFY(frame < content - page->languageSwitch()->width());
    } else {
        QCOMPARE(frame, content - int(55 * page->scaleX()));
        // The description is centred.
        QCOMPARE(page->descriptionLabel()->x(), (content - page->descriptionLabel()->width()) / 2);
    }
}

void TestAppsDetailWid::pageButtons()
{
    m_fx->routeSeries();
    AppsDetailWid *page = makePage(false);
    page->initData();
    QSignalSpy requests(page, &AppsDetailAbs::operator_signals);
    // Button 1 shows the comments, button 0 the list, and button 2 only sends a request. The two
    // comments are there as soon as the click returns.
    page->pageButton(1)->click();
    QCOMPARE(page->currentPage(), 1);
    QVERIFY(page->commentFrame()->isVisible());
    QVERIFY(page->listArea()->isHidden());
    QVERIFY(page->newCommentButton()->isVisible());
    // The title belongs to the list page: it goes with the list area and comes back with it at the
    // end of this test.
    QVERIFY(page->titleLabel()->isHidden());
    QCOMPARE(page->comments()->commentCount(), 2);

    page->pageButton(2)->click();   // share: the shown sub-page stays
    // Share is passed on with the title of the series and not with an id.
    QCOMPARE(requests.count(), 1);
    QCOMPARE(requests.first().at(0).toString(), QStringLiteral("share"));
    QCOMPARE(requests.first().at(1).toString(), QStringLiteral("儿歌串烧"));
    QVERIFY(page->commentFrame()->isVisible());

    page->pageButton(0)->click();
    QVERIFY(page->listArea()->isVisible());
    QVERIFY(page->commentFrame()->isHidden());
    QVERIFY(page->newCommentButton()->isHidden());
    QVERIFY(page->titleLabel()->isVisible());
}

void TestAppsDetailWid::pageButtonBeforeTheLoadShowsNothing()
{
    AppsDetailWid *page = makePage(false);
    // No description has been loaded, so neither sub-page exists. The click must still be harmless
    // and only remember the page number.
    page->pageButton(1)->click();
    QCOMPARE(page->currentPage(), 1);
    QVERIFY(!page->commentFrame());
    QVERIFY(!page->listArea());
}

void TestAppsDetailWid::pageButtonsLeaveTheCommentsFree_data()
{
    QTest::addColumn<bool>("kids");
    QTest::newRow("normal") << false;
    QTest::newRow("children") << true;
}

// The page buttons hang below the banner: the first comment row starts below them.
void TestAppsDetailWid::pageButtonsLeaveTheCommentsFree()
{
    QFETCH(bool, kids);
    m_fx->routeSeries();
    AppsDetailWid *page = makePage(kids);
    page->initData();
    page->pageButton(1)->click();
    // Checked before the rows are used, because first() needs a list that is not empty.
    QCOMPARE(page->comments()->commentCount(), 2);
    MAppCommentItem *first = page->comments()->rows().first();
    // Mapped into the coordinates of the page. The row's own y is relative to the widget that
    // holds it and could not be compared with the buttons.
    const int rowTop = first->mapTo(page, QPoint(0, 0)).y();
    for (int i = 0; i < 3; ++i)
        QVERIFY2(page->pageButton(i)->geometry().bottom() < rowTop,
                 qPrintable(QStringLiteral("button %1 ends at %2, the row starts at %3")
                                .arg(i).arg(page->pageButton(i)->geometry().bottom()).arg(rowTop)));
    // The comments still reach the page's bottom.
    QCOMPARE(page->commentFrame()->geometry().bottom(), page->height() - 1);
}

namespace {
int openEditors(QWidget *host)
{
    // Counts only visible editors, because a closed one can still exist as a child of the host.
    int shown = 0;
    for (MCommentEditWid *editor : host->findChildren<MCommentEditWid *>())
        shown += editor->isVisible() ? 1 : 0;
    return shown;
}
}

// While a comment is on its way the editor does not open again and a second post is not
// sent, so nothing cuts the first one's wait short; once it has been answered the pupil may
// write again.
void TestAppsDetailWid::onePostAtATime()
{
    m_fx->routeSeries();
    // The service answers the post only once the test lets it.
    auto gate = std::make_shared<QSemaphore>();
    // The handler shares ownership of the gate because the fixture, and this route with it,
    // outlives the test function. The escaped dot and the full name keep the pattern apart from
    // the requests that read comments.
    m_fx->loop.route("POST", "/market/cloud/video/comment/7\\.json", [gate](const LoopbackService::Request &) {
        // Holds the answer back until the test releases the gate. The limit of 5 seconds keeps a
        // test that fails early from blocking the service for good.
        gate->tryAcquire(1, 5000);
        return Reply::json(R"({"status":200,"statusText":"OK","data":{"id":9}})");
    });
    AppsDetailWid *page = makePage(false);
    page->initData();
    page->pageButton(1)->click();
    page->newCommentButton()->click();
    QCOMPARE(openEditors(m_host), 1);
    MCommentEditWid *editor = m_host->findChild<MCommentEditWid *>();
    // Sends the text straight through the editor's signal, without typing. The page takes it from
    // there as if Send had been pressed.
    emit editor->submitComment_signals(QStringLiteral("第一条"), 80);
    editor->close();

    // -1 stands for "not measured yet", so the 0 expected below can only come from the callback.
    int editorsWhileWaiting = -1;
    bool tried = false;
    // Set after the emit, so it relies on the post doing its wait from the event loop. If the emit
    // itself waited, the gate would stay shut until its 5 seconds were over.
    QTimer::singleShot(0, page, [&] {
        // Runs while the post waits for its answer.
        page->newCommentButton()->click();
        editorsWhileWaiting = openEditors(m_host);
        // Goes around the editor, which is not supposed to open, and so tests the page's own guard
        // against a second post. The slot is found by its name at run time, so renaming it would
        // not show up when compiling.
        QMetaObject::invokeMethod(page, "submitComment_slots", Q_ARG(QString, QStringLiteral("第二条")), Q_ARG(int, 60));
        tried = true;
        // Released only after both attempts, so both fall within the wait for the first post.
        gate->release();
    });
    QTRY_VERIFY(tried);
    // Taken: the newer comments are asked for.
    QTRY_COMPARE(m_fx->loop.requestsTo("/market/cloud/video/comment/7/1/20\\.json").size(), 1);
    QCOMPARE(editorsWhileWaiting, 0);
    const QList<LoopbackService::Request> posts = m_fx->loop.requestsTo("/market/cloud/video/comment/7\\.json");
    // The second text never reached the service, and the one post that did carries the first text
    // and its score.
    QCOMPARE(posts.size(), 1);
    QCOMPARE(posts.first().param("content"), QStringLiteral("第一条"));
    QCOMPARE(posts.first().param("star"), QStringLiteral("80"));

    page->newCommentButton()->click();   // the post has ended: the editor opens again
    QCOMPARE(openEditors(m_host), 1);
}

void TestAppsDetailWid::refusedPostKeepsTheText_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("hangs");
    QTest::addColumn<bool>("taken");
    // HTTP reports success here and the refusal is only in the status inside the body, so checking
    // the HTTP status alone is not enough.
    QTest::newRow("refused inside a 200") << QByteArray(R"({"status":403,"statusText":"error"})") << 200 << false << false;
    QTest::newRow("server error") << QByteArray() << 500 << false << false;
    // The 200 is never sent. This row ends through the time-out.
    QTest::newRow("no answer, timed out") << QByteArray() << 200 << true << false;
    // The body has no "data" part: the status inside it is enough for the post to count as taken.
    QTest::newRow("taken") << QByteArray(R"({"status":200,"statusText":"OK"})") << 200 << false << true;
}

// A comment the service does not take keeps its text: the editor stays (Send locked, a second
// Send sends nothing) and shows the text again with the reason; a taken one closes the editor.
void TestAppsDetailWid::refusedPostKeepsTheText()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(bool, hangs);
    QFETCH(bool, taken);
    m_fx->routeSeries();
    Reply reply = Reply::json(body, status);
    reply.hang = hangs;
    m_fx->loop.route("POST", "/market/cloud/video/comment/7\\.json", reply);
    AppsDetailWid *page = makePage(false);
    page->initData();
    page->pageButton(1)->click();
    page->newCommentButton()->click();
    // A QPointer, because a taken comment deletes the editor and the test checks for that.
    QPointer<MCommentEditWid> editor = m_host->findChild<MCommentEditWid *>();
    QVERIFY(editor);
    editor->textEdit()->setPlainText(QStringLiteral("第一条评论"));
    // Makes the star editor paint itself once, so that its star area is read after a paint.
    editor->starEditor()->grab();
    const QRect stars = editor->starEditor()->starArea();
    // Two pixels inside the right edge of the stars, so the click lands on the last one. The test
    // needs a score above zero that it can find again afterwards.
    QTest::mouseClick(editor->starEditor(), Qt::LeftButton, Qt::NoModifier, QPoint(stars.right() - 2, stars.center().y()));
    QVERIFY(editor->starEditor()->score() > 0);

    ToastCatcher toasts;
    bool tappedAgain = false;
    // Only the post that never answers has a short time-out, so the wait for it stays short.
    std::optional<TimeoutCap> postCap;
    if (hangs)
        postCap.emplace(150);
    // Has the editor as its context, so Qt drops the call if the editor is destroyed first.
    // tappedAgain shows below that it really ran.
    QTimer::singleShot(0, editor, [&] {
        // Runs while the post waits for its answer.
        QVERIFY(editor->isVisible());
        QVERIFY(!editor->submitButton()->isEnabled());
        // Calls the slot directly because a click on the locked button would do nothing. The slot
        // itself has to refuse the second Send.
        editor->submitComment_slots();
        tappedAgain = true;
        // The post's own wait has its short limit by the next turn; every other request keeps
        // the suite's limit, which a loaded machine meets.
        QTimer::singleShot(0, [&postCap] { postCap.reset(); });
    });
    QTest::mouseClick(editor->submitButton(), Qt::LeftButton);
    QTRY_VERIFY(tappedAgain);
    // A taken comment has three effects: the editor goes, the newer comments are asked for, and no
    // message appears.
    if (taken) {
        QTRY_VERIFY(editor.isNull());
        QTRY_COMPARE(m_fx->loop.requestsTo("/market/cloud/video/comment/7/1/20\\.json").size(), 1);
        QCOMPARE(toasts.texts, QStringList());
    } else {
        // The message appears once, and by then the button is free again and the text and stars
        // are still there, so the pupil can try once more.
        QTRY_COMPARE(toasts.texts, QStringList({MAppsComment::postRefusedText()}));
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        QVERIFY(editor->submitButton()->isEnabled());
        QCOMPARE(editor->textEdit()->toPlainText(), QStringLiteral("第一条评论"));
        QVERIFY(editor->starEditor()->score() > 0);
    }
    // Exactly one post in every row, although Send was used twice.
    QCOMPARE(m_fx->loop.requestsTo("/market/cloud/video/comment/7\\.json").size(), 1);
}

void TestAppsDetailWid::downloadButtonOpensTheStore()
{
    // Any aid other than 0 marks a package here: the usual description has 0 and hides the button,
    // while 15 shows it.
    m_fx->routeSeries(SeriesDetailFixture::description({{"aid", "15"}}));
    AppsDetailWid *page = makePage(false);
    page->initData();
    QVERIFY(page->downloadButton()->isVisible());
    QSignalSpy requests(page, &AppsDetailAbs::operator_signals);
    page->downloadButton()->click();
    QCOMPARE(requests.count(), 1);
    // The request names the package by its aid. The page does not open the store itself but leaves
    // that to whoever receives operator_signals.
    QCOMPARE(requests.first(), QVariantList({"market", "15"}));
    // The text stops above the button.
    QVERIFY(page->textBrowser()->geometry().bottom() < page->downloadButton()->y());
}

void TestAppsDetailWid::wholeSeriesStorePrompt_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("opens");
    QTest::newRow("yes") << "okbtn" << true;
    QTest::newRow("no") << "canclebtn" << false;
}

void TestAppsDetailWid::wholeSeriesStorePrompt()
{
    QFETCH(QString, button);
    QFETCH(bool, opens);
    m_fx->routeSeries(SeriesDetailFixture::description({{"aid", "15"}}));
    AppsDetailWid *page = makePage(false);
    page->initData();
    QSignalSpy requests(page, &AppsDetailAbs::operator_signals);
    // The emit returns while the prompt is still open, so the prompt does not block, and a second
    // request can arrive before it is answered.
    emit page->itemList()->gotoMarkt_signals("77");
    emit page->itemList()->gotoMarkt_signals("78");   // one prompt at a time
    QVERIFY(page->storePrompt());
    QCOMPARE(page->findChildren<MMessageDialog *>().size(), 1);
    QCOMPARE(page->storePrompt()->objectName(), QStringLiteral("MMessageBox"));
    QCOMPARE(page->storePrompt()->findChild<QLabel *>("msgtext")->text(),
             QStringLiteral("This series will need to download the whole, whether to download?"));
    // Nothing is asked of the store until the pupil has answered.
    QVERIFY(requests.isEmpty());
    // Kept in a QPointer before the click, because either answer closes and deletes the dialog.
    QPointer<MMessageDialog> prompt = page->storePrompt();
    prompt->findChild<QPushButton *>(button)->click();
    QTRY_VERIFY(!prompt);
    // "No" sends nothing. "Yes" sends the 15 of the series and neither the 77 nor the 78 of the
    // items that led to the prompt.
    QCOMPARE(requests.count(), opens ? 1 : 0);
    if (opens)
        QCOMPARE(requests.first(), QVariantList({"market", "15"}));   // the whole series
}

void TestAppsDetailWid::freeSeriesGoesStraightToTheStore()
{
    m_fx->routeSeries();
    AppsDetailWid *page = makePage(true);
    page->initData();
    QSignalSpy requests(page, &AppsDetailAbs::operator_signals);
    // The usual description has aid 0, so there is no whole package to offer. The item's own id 77
    // goes out at once, without a prompt.
    emit page->itemList()->gotoMarkt_signals("77");
    QVERIFY(!page->storePrompt());
    QCOMPARE(requests.first(), QVariantList({"market", "77"}));
}

void TestAppsDetailWid::themeColours_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("titleColour");
    QTest::addColumn<QString>("clickColour");
    QTest::addColumn<bool>("rowColours");
    QTest::newRow("full theme") << QByteArray("[AppsDescription]\nappname=#112233\nclick=#445566\nstars=#445566\n"
                                              "clew=#778899\ndescription=#abcdef\nListItem_enev=#010101\n"
                                              "ListItem_enev_active=#020202\nListItem_odd=#030303\n"
                                              "ListItem_odd_active=#040404\n")
                                << "#112233" << "#445566" << true;
    // Both the group and the key names differ in case from the full theme and must still be found.
    // The keys left out fall back to the page's own colours.
    QTest::newRow("case of names differs") << QByteArray("[appsdescription]\nAPPNAME=#112233\nClick=#445566\n")
                                           << "#112233" << "#445566" << false;
    // A key of the right name in another group does not count, so the title stays white.
    QTest::newRow("no group: the page's own") << QByteArray("[other]\nappname=#112233\n") << "white"
                                              << "rgb(86,86,86)" << false;
    QTest::newRow("no file") << QByteArray() << "white" << "rgb(86,86,86)" << false;
}

void TestAppsDetailWid::themeColours()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, titleColour);
    QFETCH(QString, clickColour);
    QFETCH(bool, rowColours);
    QDir().mkpath(m_fx->dir.filePath("theme"));
    // An empty value means that no file is written at all, which is the last row.
    if (!ini.isEmpty())
        QVERIFY(m_fx->dir.writeFile("theme/themeconfig.ini", ini));
    // Set before the page is built and loaded, so that no step can pick up colours from the
    // earlier theme path.
    g_themePath = m_fx->dir.filePath("theme") + "/";
    m_fx->routeSeries();
    AppsDetailWid *page = makePage(false);
    page->initData();
    QVERIFY2(page->titleLabel()->styleSheet().contains("color:" + titleColour), qPrintable(page->titleLabel()->styleSheet()));
    QVERIFY(page->clickLabel()->styleSheet().contains("color:" + clickColour));
    // A missing colour that was pasted in as an empty string would leave "color:;" behind. The
    // rows with an incomplete theme are the ones that could show it.
    QVERIFY(!page->textBrowser()->styleSheet().contains("color:;"));
    if (rowColours)
        QVERIFY(page->textBrowser()->styleSheet().contains("#778899"));
    // The comment page is built as well, because it must also work when the theme has no row
    // colours.
    page->pageButton(1)->click();
    QVERIFY(page->comments());
}

void TestAppsDetailWid::childrenKeepTheirColours()
{
    QDir().mkpath(m_fx->dir.filePath("theme"));
    // These two colours do change the normal page, as the rows of themeColours show, so a
    // children's page without them has ignored the theme on purpose.
    QVERIFY(m_fx->dir.writeFile("theme/themeconfig.ini", "[AppsDescription]\nappname=#112233\nclick=#445566\n"));
    g_themePath = m_fx->dir.filePath("theme") + "/";
    m_fx->routeSeries();
    AppsDetailWid *page = makePage(true);
    page->initData();
    QCOMPARE(page->clickLabel()->styleSheet(), QStringLiteral("QLabel{color:rgb(86,86,86);}"));
    QVERIFY(page->titleLabel()->styleSheet().isEmpty());
}

void TestAppsDetailWid::languageChangedWhileThePromptShows()
{
    m_fx->routeSeries(SeriesDetailFixture::description({{"aid", "15"}}));
    AppsDetailWid *page = makePage(false);
    page->initData();
    emit page->itemList()->gotoMarkt_signals("77");
    // The prompt must already be open, since the test is about texts that exist when the language
    // changes.
    QVERIFY(page->storePrompt());
    QTranslator chinese;
    QVERIFY(chinese.load(":/tr/doruv3/zh.qm"));
    QCoreApplication::installTranslator(&chinese);
    // Installing a translator reaches the widgets through posted events, so the labels change only
    // once these have been handled.
    QCoreApplication::processEvents();
    // The label is put together again from the translated word and the number, so the 1234 must
    // survive the change.
    QCOMPARE(page->clickLabel()->text(), QStringLiteral("点击:1234"));
    QCOMPARE(page->starLabel()->text(), QStringLiteral("评分:"));
    // The open prompt follows too, in both its title and its button, without being opened again.
    QCOMPARE(page->storePrompt()->findChild<QLabel *>("msgtitle")->text(), QStringLiteral("温馨提示"));
    QCOMPARE(page->storePrompt()->findChild<QPushButton *>("okbtn")->text(), QStringLiteral("是"));
    // Takes the Chinese texts away again. The source texts are English, so the label has to return
    // to "Click:1234" without a second translator.
    QCoreApplication::removeTranslator(&chinese);
    QCoreApplication::processEvents();
    QCOMPARE(page->clickLabel()->text(), QStringLiteral("Click:1234"));
}

QTEST_MAIN(TestAppsDetailWid)
#include "tst_appsdetailwid.moc"
