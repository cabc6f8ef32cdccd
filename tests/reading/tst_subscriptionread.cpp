// The channel reader on the loopback reading shop with the article viewer: pages filled from
// batches in the template's slots, turning pages, the failure dialog, opening articles and
// the keys.

#include "languageswitch.h"
#include "contviewmagabs.h"
#include "downloaddetailjsonthread.h"
#include "downloaddetailpicthread.h"
#include "mhscrollwidget.h"
#include "mmessagedialog.h"
#include "mreadingrandom.h"
#include "msubreadscrollitem.h"
#include "msubscriptionread.h"
#include "platformdouble.h"
#include "readingcache.h"
#include "readingfixture.h"
#include "readingtemplates.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

// The service double holds no articles until a test sets them, and opening the reader loads at
// once, so a test sets its batches and routes before it calls openReader().
class TestSubscriptionRead : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init() before and cleanup() after each test function, so no test sees batches,
    // toasts or an open window left by the one before it.
    void init();
    void cleanup();

    void tenArticlesFillTwoPagesInSlots();
    void shortPageMakesTheNextStartInItsSlot();
    void turningPastThePageCountBuildsNothing();
    void lastPageWithinThePageCountAsksForMore();
    void emptyChannelShowsTheFailureDialogAndRetries();
    void lastLoadedArticleOpensVisibly();
    void failedArticleDismissesTheBusyDialog();
    void escapeDuringABatchKeepsThePage();
    void escapeClosesTheArticleThenThePage();
    void lateNeighbourOpensNoViewer();
    void closingPageTakesNoNewDownloads();

private:
    // The tiles of one page of the pager, by list position.
    QMap<int, MSubReadScrollItem *> tilesOf(MSubscriptionRead &page, int pageIndex) const;
    // The result is null when fewer pages with tiles exist; a page without tiles is not counted,
    // because pages are found through their tiles.
    QWidget *pageWidget(MSubscriptionRead &page, int index) const;
    MSubscriptionRead *openReader();
    // A tile is named "id?@?position", so "abc?@?7" gives 7. A name without the separator would
    // give 0 and look like the first tile.
    static int position(const QObject *tile) { return tile->objectName().section("?@?", 1).toInt(); }
    // The event is a bare release without a press before it, delivered synchronously: whatever the
    // page does directly in its key handler has happened when this returns.
    static void release(QWidget *widget, int key)
    {
        QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    // These are owned here through plain pointers, made in init() and deleted in cleanup().
    ReadingShop *m_shop = nullptr;
    PlatformDouble *m_platform = nullptr;
    QWidget *m_window = nullptr;
};

void TestSubscriptionRead::init()
{
    m_shop = new ReadingShop;
    m_platform = new PlatformDouble;
    // With the clock fixed, the page draws the same random numbers in each run, and a test can
    // repeat the draw to learn which template was chosen.
    MReadingRandom::setSecondsOverride(1234);
    m_window = new QWidget;
    m_window->resize(1600, 960);
    m_window->show();
}

void TestSubscriptionRead::cleanup()
{
    // The window goes first, so that widgets left in it are destroyed while the platform and the
    // shop still exist. The override is global and has to be taken back for whoever uses the
    // generator next.
    delete m_window;
    m_window = nullptr;
    delete m_platform;
    m_platform = nullptr;
    delete m_shop;
    m_shop = nullptr;
    MReadingRandom::setSecondsOverride(-1);
}

MSubscriptionRead *TestSubscriptionRead::openReader()
{
    // The page is a child of the window, yet the tests hold it in a QScopedPointer. It is
    // destroyed when the test function ends, also after a failed check, which takes it off the
    // window before cleanup() deletes that.
    auto *page = new MSubscriptionRead("7", m_window);
    // The title is passed as UTF-8 bytes read as Latin-1: four characters of three bytes each
    // become twelve. The page has to turn them back, which the first test checks on the title
    // label.
    page->setTitle(QString::fromLatin1(QString::fromUtf8("睡前故事").toUtf8()));
    // The tests look at articles and pages straight after openReader() without waiting, so they
    // rely on the first batches being loaded by the time it returns.
    page->init();
    page->show();
    return page;
}

QWidget *TestSubscriptionRead::pageWidget(MSubscriptionRead &page, int index) const
{
    QList<QWidget *> pages;
    // The pager is searched at any depth, and each distinct parent of a tile counts as one page.
    // The order of the search says nothing about the order of the pages, hence the sort by x.
    for (auto *tile : page.pager()->findChildren<MSubReadScrollItem *>())
        if (!pages.contains(tile->parentWidget()))
            pages << tile->parentWidget();
    // Pages stand side by side in the order they were added.
    std::sort(pages.begin(), pages.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    return index < pages.size() ? pages.at(index) : nullptr;
}

QMap<int, MSubReadScrollItem *> TestSubscriptionRead::tilesOf(MSubscriptionRead &page, int pageIndex) const
{
    // The map sorts by position, so keys() can be compared with an ascending list whatever the
    // order of the children. Two tiles with the same position would fall together and show up as a
    // missing key.
    QMap<int, MSubReadScrollItem *> tiles;
    if (QWidget *w = pageWidget(page, pageIndex))
        for (auto *tile : w->findChildren<MSubReadScrollItem *>(QString(), Qt::FindDirectChildrenOnly))
            tiles.insert(position(tile), tile);
    return tiles;
}

// Three batches are on offer but opening takes two: ten articles on two pages, with batch 3 as the
// next to ask for.
void TestSubscriptionRead::tenArticlesFillTwoPagesInSlots()
{
    m_shop->setBatch(1, 5);
    m_shop->setBatch(2, 5);
    m_shop->setBatch(3, 5);
    QScopedPointer<MSubscriptionRead> page(openReader());
    QCOMPARE(page->articles().size(), 10);
    QCOMPARE(page->pager()->pageCount(), 2);
    QCOMPARE(page->placedCount(), 10);
    QCOMPARE(page->batchNumber(), 3);
    QVERIFY(!m_platform->progressDialogShown());

    // This replays the page's own draw: the same fixed seed, then the first number modulo 8 as the
    // template of the first page. It holds only while the page draws that number first after
    // seeding.
    MReadingRandom::seedFromClock();
    const int first = MReadingRandom::next() % 8;
    for (int p = 0; p < 2; ++p) {
        const auto tiles = tilesOf(*page, p);
        QCOMPARE(tiles.keys(), (QList<int>{p * 5, p * 5 + 1, p * 5 + 2, p * 5 + 3, p * 5 + 4}));
        for (auto *tile : tiles) {
            const int slot = position(tile) % 5;
            // The second page's template is not worked out here, so index 0 merely keeps the
            // lookup valid and the geometry is compared for the first page alone.
            const QRect design = ReadingTemplates::at(p == 0 ? first : 0).tiles[slot];
            // Each of the four values is scaled and cut to an integer on its own, as the tile's
            // must be: 101 at a scale of 1.25 is 126.25 and becomes 126. Rounding, or scaling the
            // edges instead, could be one pixel off.
            if (p == 0)
                QCOMPARE(tile->geometry(), QRect(int(design.x() * page->scaleX()), int(design.y() * page->scaleY()),
                                                 int(design.width() * page->scaleX()), int(design.height() * page->scaleY())));
            QCOMPARE(tile->objectName(), QString("%1?@?%2").arg(page->articles().at(position(tile))->id).arg(position(tile)));
        }
    }
    // A date under every tile.
    const auto dates = pageWidget(*page, 0)->findChildren<QLabel *>("date");
    QCOMPARE(dates.size(), 5);
    QCOMPARE(dates.first()->text(), QString("2024-09-28"));
    QCOMPARE(page->detailLinks().size(), 10);
    QCOMPARE(page->findChild<QLabel *>("readerTitle")->text(), QString::fromUtf8("睡前故事"));
}

// Batch 2 is empty and gives no page of its own; opening goes on to batch 3. The slot follows from
// the position in the whole list, modulo 5, so positions 3 to 7 take slots 3, 4, 0, 1 and 2 and no
// slot is used twice.
void TestSubscriptionRead::shortPageMakesTheNextStartInItsSlot()
{
    m_shop->setBatch(1, 3);
    m_shop->setBatch(2, 0);
    m_shop->setBatch(3, 5);
    QScopedPointer<MSubscriptionRead> page(openReader());
    QCOMPARE(tilesOf(*page, 0).keys(), (QList<int>{0, 1, 2}));
    const auto second = tilesOf(*page, 1);
    QCOMPARE(second.keys(), (QList<int>{3, 4, 5, 6, 7}));
    // Position 3 takes slot 3 of its page's template, position 5 slot 0.
    QCOMPARE(position(second.value(3)) % 5, 3);
    QCOMPARE(position(second.value(5)) % 5, 0);
    QCOMPARE(page->since(), QString("0"));
}

void TestSubscriptionRead::turningPastThePageCountBuildsNothing()
{
    m_shop->setPageCount(1);
    m_shop->setBatch(1, 5);
    QScopedPointer<MSubscriptionRead> page(openReader());
    const int pages = page->pager()->pageCount();
    const int requests = m_shop->listRequests();
    // This is the precondition: the next batch already lies beyond what the service has. Without
    // it the turn below could rightly load something.
    QVERIFY(page->batchNumber() > page->pageCountOfService());
    page->onPageChanged(pages - 1);
    QCOMPARE(page->pager()->pageCount(), pages);
    QCOMPARE(m_shop->listRequests(), requests);
    // onPageChanged() takes an index from 0, while the label counts from 1, so index pages - 1
    // reads as pages.
    QCOMPARE(page->pageNumberLabel()->text(), QString::number(pages));
}

void TestSubscriptionRead::lastPageWithinThePageCountAsksForMore()
{
    for (int b = 1; b <= 4; ++b)
        m_shop->setBatch(b, 5);
    QScopedPointer<MSubscriptionRead> page(openReader());
    QCOMPARE(page->pager()->pageCount(), 2);
    page->onPageChanged(0);   // not the last page: nothing
    QCOMPARE(page->pager()->pageCount(), 2);
    // Index 1 is the last of two pages, so this turn loads batch 3, positions 10 to 14, before it
    // returns. One turn adds one page, although a fourth batch is waiting.
    page->onPageChanged(1);
    QCOMPARE(page->pager()->pageCount(), 3);
    QCOMPARE(tilesOf(*page, 2).keys(), (QList<int>{10, 11, 12, 13, 14}));
}

void TestSubscriptionRead::emptyChannelShowsTheFailureDialogAndRetries()
{
    QScopedPointer<MSubscriptionRead> page(openReader());
    // A QPointer turns null when its dialog is destroyed, which is how the checks further down see
    // that the old dialog is really gone.
    QPointer<MMessageDialog> dialog = page->failureDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), QString("loginsuccess"));
    QVERIFY(dialog->isVisible());
    QVERIFY(!m_platform->progressDialogShown());
    QCOMPARE(page->pager()->pageCount(), 0);

    // The question reads in the language the pupil switches to while it shows.
    {
        LanguageSwitch language;
        QVERIFY(language.load());
        language.chinese();
        QCOMPARE(dialog->findChild<QLabel *>("msgtitle")->text(), QStringLiteral("提示"));
        QCOMPARE(dialog->findChild<QLabel *>("msgtext")->text(), QStringLiteral("下载失败，请稍后再试"));
        QCOMPARE(dialog->findChild<QPushButton *>("okbtn")->text(), QStringLiteral("重试"));
        QCOMPARE(dialog->findChild<QPushButton *>("canclebtn")->text(), QStringLiteral("退出"));
        // The dialog is the same object as before: its texts are rewritten in place, so a pupil's
        // open question does not vanish on a language change.
        QCOMPARE(page->failureDialog(), dialog.data());
        language.english();
        QCOMPARE(dialog->findChild<QLabel *>("msgtitle")->text(), QStringLiteral("Information"));
        QCOMPARE(dialog->findChild<QPushButton *>("okbtn")->text(), QStringLiteral("Try again"));
    }

    // A retry that fails again replaces the dialog.
    page->messageDalogExit(1);
    QVERIFY(page->failureDialog());
    QVERIFY(page->failureDialog() != dialog);
    // The old dialog may be deleted only when the event loop runs, so this waits instead of
    // checking once.
    QTRY_VERIFY(!dialog);

    m_shop->setBatch(1, 5);
    m_shop->setBatch(2, 5);
    // The pointer has gone null with the first dialog and must be set to its successor before the
    // button is looked up.
    dialog = page->failureDialog();
    QSignalSpy closed(page.data(), &MSubscriptionRead::closeSignal);
    dialog->findChild<QPushButton *>("okbtn")->click();
    QTRY_VERIFY(!dialog);
    QVERIFY(!page->failureDialog());
    QCOMPARE(page->pager()->pageCount(), 2);
    QCOMPARE(closed.size(), 0);
    QVERIFY(!m_platform->progressDialogShown());
}

void TestSubscriptionRead::lastLoadedArticleOpensVisibly()
{
    m_shop->setBatch(1, 5);
    m_shop->setBatch(2, 5);
    m_shop->setBatch(3, 0);
    QScopedPointer<MSubscriptionRead> page(openReader());
    auto *last = tilesOf(*page, 1).value(9);
    QVERIFY(last);
    // The click lands 20 pixels inside the tile. The article comes from a worker, so the viewer
    // appears some time later and is waited for.
    QTest::mouseClick(last, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTRY_VERIFY(page->articleView());
    // articleView() is not used as a QWidget directly; the cast gets at the widget behind it to
    // ask for visibility and geometry.
    auto *view = dynamic_cast<QWidget *>(page->articleView());
    QTRY_VERIFY(view->isVisible());
    QTRY_COMPARE(view->geometry(), page->rect());
    QVERIFY(!m_platform->progressDialogShown());
    // detailLinks() runs parallel to the list positions, so link 9 belongs to the tile clicked and
    // names its cache file.
    QVERIFY(QFileInfo::exists(ReadingCache::jsonPath(page->detailLinks().at(9))));
}

void TestSubscriptionRead::failedArticleDismissesTheBusyDialog()
{
    m_shop->setBatch(1, 5);
    m_shop->setBatch(2, 5);
    // The body is valid JSON, so the status 500 alone has to make the article fail. Nothing may
    // reach the cache either, or a later tap could find the bad reply there.
    m_shop->service.route("GET", "/readingshop/product/5000\\.json", LoopbackService::Reply::json("{}", 500));
    QScopedPointer<MSubscriptionRead> page(openReader());
    QTest::mouseClick(tilesOf(*page, 0).value(0), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTRY_VERIFY(!m_platform->progressDialogShown());
    QVERIFY(!page->articleView());
    QCOMPARE(m_platform->toasts().size(), 1);
    QVERIFY(!QFileInfo::exists(ReadingCache::jsonPath(page->detailLinks().at(0))));
}

void TestSubscriptionRead::escapeDuringABatchKeepsThePage()
{
    m_shop->setBatch(1, 5);
    m_shop->setBatch(2, 5);
    m_shop->setBatch(3, 5, 400);
    QScopedPointer<MSubscriptionRead> page(openReader());
    QSignalSpy closed(page.data(), &MSubscriptionRead::closeSignal);
    bool loadingSeen = false;
    // The third batch is held back by 400, so this timer fires while onPageChanged() is still
    // waiting for it. That works because the wait keeps events running.
    QTimer::singleShot(100, page.data(), [&] {
        loadingSeen = page->isLoading();
        release(page.data(), Qt::Key_Escape);
    });
    page->onPageChanged(1);
    // This proves that Escape arrived in the middle of the load; without it the test would also
    // pass if the key came too late to matter.
    QVERIFY(loadingSeen);
    QCOMPARE(closed.size(), 0);
    QCOMPARE(page->pager()->pageCount(), 3);
}

void TestSubscriptionRead::escapeClosesTheArticleThenThePage()
{
    m_shop->setBatch(1, 5);
    m_shop->setBatch(2, 5);
    QScopedPointer<MSubscriptionRead> page(openReader());
    QSignalSpy closed(page.data(), &MSubscriptionRead::closeSignal);
    QTest::mouseClick(tilesOf(*page, 0).value(2), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTRY_VERIFY(page->articleView());
    QPointer<QWidget> view = dynamic_cast<QWidget *>(page->articleView());
    release(page.data(), Qt::Key_Escape);
    // The page lets go of the viewer at once, while the widget itself lives on until its closing
    // animation ends. The two are therefore checked separately, the second with a wait.
    QVERIFY(!page->articleView());
    QTRY_VERIFY(!view);   // closed at the end of its animation
    QCOMPARE(closed.size(), 0);
    release(page.data(), Qt::Key_Close);
    // The page leaves once its workers have ended, which on a busy machine takes a while.
    QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 15000);
    QCOMPARE(closed.first().first().toInt(), 0);
    // A thread that was never started is not finished either, so the second half accepts that case
    // as well.
    QVERIFY(page->articleThread()->isFinished() || !page->articleThread()->isRunning());
}

void TestSubscriptionRead::lateNeighbourOpensNoViewer()
{
    m_shop->setBatch(1, 5);
    QScopedPointer<MSubscriptionRead> page(openReader());
    QTest::mouseClick(tilesOf(*page, 0).value(2), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTRY_VERIFY(page->articleView());
    release(page.data(), Qt::Key_Escape);
    QVERIFY(!page->articleView());
    // Articles the viewer fetched ahead of time may still report in after it closed, done or
    // failed: neither opens a viewer nor tells the pupil anything.
    const int toastsBefore = m_platform->toasts().size();
    // The reports are made by calling the page directly, for positions 3 and 1, while position 2
    // was the article opened. The file does not exist, so any attempt to show it would have
    // nothing to read.
    page->detaileJsonDownFinished(3, QStringLiteral("/nonexistent/3.json"));
    page->detaileJsonDownFailed(1);
    QVERIFY(!page->articleView());
    QCOMPARE(m_platform->toasts().size(), toastsBefore);
    // A tile tapped afterwards opens as before.
    QTest::mouseClick(tilesOf(*page, 0).value(1), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTRY_VERIFY(page->articleView());
}

void TestSubscriptionRead::closingPageTakesNoNewDownloads()
{
    m_shop->setBatch(1, 5);
    m_shop->setBatch(2, 5);
    // The picture's reply hangs, so the picture worker is still busy when the page is told to
    // close.
    LoopbackService::Reply hang;
    hang.hang = true;
    m_shop->service.route("GET", "/readingshop/pictures/slow.*", hang);
    QScopedPointer<MSubscriptionRead> page(openReader());
    QSignalSpy closed(page.data(), &MSubscriptionRead::closeSignal);
    const QString slow = m_shop->service.baseUrl() + "/readingshop/pictures/slow1.png";
    page->toDownLoadDetailPicture({slow});
    QTRY_VERIFY(page->pictureThread()->isRunning());
    release(page.data(), Qt::Key_Close);
    // The viewer asks for more while the page waits for its workers: nothing is queued, so
    // the worker in its wait is not started again.
    page->toDownLoadDetailPicture({m_shop->service.baseUrl() + "/readingshop/pictures/slow2.png"});
    QVERIFY(!page->openArticle(3));
    QCOMPARE(page->pictureThread()->queuedCount(), 0);
    QCOMPARE(page->articleThread()->queuedCount(), 0);
    // The hanging download must not hold the page for good: the signal has to come within the
    // default wait of five seconds, and once.
    QTRY_COMPARE(closed.size(), 1);
}

QTEST_MAIN(TestSubscriptionRead)
#include "tst_subscriptionread.moc"
