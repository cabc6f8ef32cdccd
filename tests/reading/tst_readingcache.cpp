// The reading cache: file names of addresses, and the channel reader's batch load with its
// index, eviction, since value and batch number, on the loopback reading shop.

#include "mglobal.h"
#include "mreadingindex.h"
#include "msubscriptionread.h"
#include "platformdouble.h"
#include "readingcache.h"
#include "readingfixture.h"
#include "urltofilename.h"

#include <QtTest>

// Checks how addresses turn into cache file names and how a channel page loads its batches through
// cache, index and network. MSubscriptionRead first reads the index with readIndex, then loadList
// takes the cached copy or asks the loopback shop, fills the caller's list and records the result.
// The tests open their own MReadingIndex on the same user folder to see what was stored, and count
// the shop's requests to tell a cached load from a fetched one. The loaded articles belong to the
// caller, so each test that receives some deletes them.
class TestReadingCache : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void cacheFileName_data();
    void cacheFileName();
    void channelAddressesEncodeTheirValues();

    void newListIsFetchedAndIndexed();
    void cachedListIsReadWithoutRequest();
    void cachedEmptyListIsFetchedAgainAndListedTwice();
    void fullIndexEvictsTheOldestOtherList_data();
    void fullIndexEvictsTheOldestOtherList();
    void emptyFirstLoadStoresSinceZero();
    void batchNumberGrowsWhileTheListHoldsArticles();
    void dismissedProgressDialogEndsASlowList();

private:
    QString listUrl(int batch) const;
    QString userFolder() const;

    ReadingShop *m_shop = nullptr;
    PlatformDouble *m_platform = nullptr;
};

// Runs before each test and data row, so an index filled by one test is not seen by the next;
// cleanup takes both helpers down in reverse order.
void TestReadingCache::init()
{
    m_shop = new ReadingShop;
    m_platform = new PlatformDouble;
    QVERIFY(ReadingCache::createFolders());
}

void TestReadingCache::cleanup()
{
    delete m_platform;
    m_platform = nullptr;
    delete m_shop;
    m_shop = nullptr;
}

// Batch 1 has the plain address; later ones carry the newest id, 5000, as upper bound and the
// batch as page, so each batch gets a cache file of its own.
QString TestReadingCache::listUrl(int batch) const
{
    return batch == 1 ? ReadingCache::channelProductUrl("7", 5, "0")
                      : ReadingCache::channelProductPagedUrl("7", 5, "0", 5000, batch);
}

// The folder comes back through a reference parameter; it is where the page under test keeps its
// index.
QString TestReadingCache::userFolder() const
{
    QString folder;
    getKidsDataPath(folder);
    return folder;
}

void TestReadingCache::cacheFileName_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    // Slashes and colons vanish without a replacement, which keeps the name a single path segment.
    QTest::newRow("list request") << "shop/v1/channelProduct/index/cid:7/limit:5/since:0/tpa:1.json"
                                  << "shopv1channelProductindexcid7limit5since0tpa1.json";
    QTest::newRow("double slash, star, query") << "pics//2014/a*b.png?w=100&h=80" << "pics2014ab.png";
    QTest::newRow("leading and trailing slash") << "/a/b/" << "ab";
    // The query is cut at the question mark before the slashes go, so "c/d" leaves nothing behind.
    QTest::newRow("slash in the query") << "a/b?c/d" << "ab";
    QTest::newRow("bar and angles") << "x|y<z>.jpg" << "xyz.jpg";
    // Nothing is left of such an address, so callers have to expect an empty name.
    QTest::newRow("only a query") << "?x=1" << "";
    QTest::newRow("amp, equals, percent, space stay") << "a/b&c=d%20 e.json" << "ab&c=d%20 e.json";
}

void TestReadingCache::cacheFileName()
{
    QFETCH(QString, url);
    QFETCH(QString, name);
    QCOMPARE(urlToCacheFileName(url), name);
}

void TestReadingCache::channelAddressesEncodeTheirValues()
{
    // The channel holds slashes that could add path segments, and the since value looks like a
    // QString::arg placeholder that a later arg call could fill.
    const QString first = ReadingCache::channelProductUrl(QString::fromUtf8("7/../频道"), 5, "%1");
    // Each slash becomes %2F, the two Chinese characters become six UTF-8 bytes, and the percent
    // sign of "%1" becomes %25, giving %251.
    QVERIFY(first.endsWith("/shop/v1/channelProduct/index/cid:7%2F..%2F%E9%A2%91%E9%81%93/limit:5/since:%251/tpa:1.json"));
    QVERIFY(first.startsWith(m_shop->service.baseUrl() + "/readingshop/"));
    QVERIFY(ReadingCache::channelProductPagedUrl("7", 5, "12", 812, 3)
                .endsWith("/cid:7/limit:5/since:12/max:812/page:3/tpa:1.json"));
}

void TestReadingCache::newListIsFetchedAndIndexed()
{
    m_shop->setBatch(1, 5);
    MSubscriptionRead page("7");
    // Comes before loadList in each test, as the load relies on the index entries read here.
    page.readIndex();
    ReadItemDataList list;
    page.loadList(listUrl(1), &list);
    QCOMPARE(m_shop->listRequests(), 1);
    QCOMPARE(list.size(), 5);
    QCOMPARE(list.first()->id, QString("5000"));
    QCOMPARE(page.pageCountOfService(), 4);

    const QString path = ReadingCache::jsonPath(listUrl(1));
    QVERIFY(QFileInfo::exists(path));
    MReadingIndex index(userFolder());
    QCOMPARE(index.cachedLists("7"), QStringList{path});
    // The first batch stores its newest id, that of the first article, as the since value for the
    // next visit.
    QCOMPARE(index.since("7"), QString("5000"));
    QStringList pictures;
    for (const ReadItemData *item : list) {
        QVERIFY(QFileInfo::exists(item->picture));
        pictures << item->picture;
    }
    // The recorded pictures keep the order of the articles; eviction later uses this record to
    // name the files of a list.
    QCOMPARE(index.pictures(path), pictures);
    QVERIFY(pictures.first().startsWith(ReadingCache::pictureFolder()));
    qDeleteAll(list);
}

void TestReadingCache::cachedListIsReadWithoutRequest()
{
    m_shop->setBatch(1, 5);
    {
        // The first page lives in its own block, so the second one can only know the list from the
        // index and the files.
        MSubscriptionRead first("7");
        first.readIndex();
        ReadItemDataList list;
        first.loadList(listUrl(1), &list);
        qDeleteAll(list);
    }
    // Forgets the requests of the first visit, so that the zero below speaks for the second one
    // alone.
    m_shop->service.clearRequests();
    MSubscriptionRead again("7");
    again.readIndex();
    ReadItemDataList list;
    again.loadList(listUrl(1), &list);
    QCOMPARE(list.size(), 5);
    QCOMPARE(m_shop->service.requests().size(), 0);
    // Reading the cached copy must not register the list a second time.
    QCOMPARE(MReadingIndex(userFolder()).cachedLists("7").size(), 1);
    qDeleteAll(list);
}

// A cached copy without articles does not count as a hit, so the second load asks the shop again.
// Each fetch appends its path without looking for an earlier entry, hence the duplicate.
void TestReadingCache::cachedEmptyListIsFetchedAgainAndListedTwice()
{
    m_shop->setBatch(1, 0);
    MSubscriptionRead page("7");
    page.readIndex();
    ReadItemDataList list;
    page.loadList(listUrl(1), &list);
    QVERIFY(list.isEmpty());
    page.loadList(listUrl(1), &list);
    QVERIFY(list.isEmpty());
    QCOMPARE(m_shop->listRequests(), 2);
    const QString path = ReadingCache::jsonPath(listUrl(1));
    QCOMPARE(MReadingIndex(userFolder()).cachedLists("7"), (QStringList{path, path}));
    QCOMPARE(page.pageCountOfService(), 0);
}

void TestReadingCache::fullIndexEvictsTheOldestOtherList_data()
{
    // The index names "new" (the list loaded, when listed: its cached copy held no articles,
    // so it is fetched again) and old lists; the pictures recorded for "old0", and what the
    // load must name for deletion (the oldest list with its pictures, never the one written).
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("oldPictures");
    QTest::addColumn<QStringList>("removed");
    QStringList old;
    QStringList onlyNew;
    // 99 entries make the index full: one more list can only be registered if an entry leaves.
    for (int i = 0; i < 99; ++i) {
        old << QString("old%1").arg(i);
        onlyNew << "new";
    }
    QTest::newRow("a list not yet listed") << old << QStringList{"a.png", "b.png"}
                                           << QStringList{"old0", "a.png", "b.png"};
    // The new list plus old0 to old97 makes 99 again, so the first entry is the file about to be
    // rewritten and eviction has to pass on to old0.
    const QStringList oldestIsNew = QStringList{"new"} + old.mid(0, 98);
    QTest::newRow("the list fetched again is the oldest")
        << oldestIsNew << QStringList{"x.png"} << QStringList{"old0", "x.png"};
    // With 99 entries for the very list being written there is no other list to evict, so nothing
    // may be named for deletion.
    QTest::newRow("the index names only the list fetched again")
        << onlyNew << QStringList() << QStringList();
    // A picture the fetched list brought in again stays on disk with it.
    QTest::newRow("the evicted list shares a picture with the new one")
        << oldestIsNew << QStringList{"x.png", "p5000.png", "p4996.png"} << QStringList{"old0", "x.png"};
}

void TestReadingCache::fullIndexEvictsTheOldestOtherList()
{
    QFETCH(QStringList, listed);
    QFETCH(QStringList, oldPictures);
    QFETCH(QStringList, removed);
    const QString path = ReadingCache::jsonPath(listUrl(1));
    // Turns the short names of the data rows into full paths: "new" is the list being loaded, a
    // .png lies in the picture folder, anything else is a list file in the JSON folder.
    auto full = [&path](const QString &name) {
        if (name == QLatin1String("new"))
            return path;
        if (name.endsWith(QLatin1String(".png")))
            return ReadingCache::pictureFolder() + name;
        return ReadingCache::jsonFolder() + name + ".json";
    };
    auto fullNames = [&full](const QStringList &names) {
        QStringList paths;
        for (const QString &name : names)
            paths << full(name);
        return paths;
    };
    MReadingIndex index(userFolder());
    index.setCachedLists("7", fullNames(listed));
    index.setPictures(full("old0"), fullNames(oldPictures));
    // A cached copy of the list without articles.
    QFile empty(path);
    QVERIFY(empty.open(QIODevice::WriteOnly));
    // A well-formed reply with zero articles; the file exists, but the load still has to go to the
    // shop.
    empty.write(m_shop->page(0, 1, 4));
    empty.close();

    m_shop->setBatch(1, 5);
    MSubscriptionRead page("7");
    // Must follow the writes to the index above, or the page would start from an empty one.
    page.readIndex();
    QSignalSpy evicted(&page, &MSubscriptionRead::removeCachePath);
    ReadItemDataList list;
    page.loadList(listUrl(1), &list);
    QCOMPARE(list.size(), 5);
    QCOMPARE(m_shop->listRequests(), 1);
    // When nothing is to be deleted the signal stays away altogether instead of carrying an empty
    // list.
    QCOMPARE(evicted.size(), removed.isEmpty() ? 0 : 1);
    if (!removed.isEmpty())
        QCOMPARE(evicted.first().first().toStringList(), fullNames(removed));
    QVERIFY(QFileInfo::exists(path));

    const QStringList now = index.cachedLists("7");
    // One entry leaves and the fetched list joins at the end, so the count stays at 99, even in
    // the row where no file is given up.
    QCOMPARE(now.size(), 99);
    QCOMPARE(now.last(), path);
    if (!removed.isEmpty())
        QVERIFY(!now.contains(full(removed.first())));
    qDeleteAll(list);
}

// The stored since value 4321 goes into the address, but a first batch without articles resets it
// to 0, so the next visit asks from the start.
void TestReadingCache::emptyFirstLoadStoresSinceZero()
{
    MReadingIndex index(userFolder());
    index.setSince("7", 4321);
    m_shop->setBatch(1, 0);
    MSubscriptionRead page("7");
    page.readIndex();
    QCOMPARE(page.since(), QString("4321"));
    ReadItemDataList list;
    page.loadList(ReadingCache::channelProductUrl("7", 5, page.since()), &list);
    QCOMPARE(index.since("7"), QString("0"));
    QCOMPARE(page.newestId(), 0);
    // The list is still empty, so the next load counts as the first batch again.
    QCOMPARE(page.batchNumber(), 1);
}

void TestReadingCache::batchNumberGrowsWhileTheListHoldsArticles()
{
    m_shop->setBatch(1, 5);
    m_shop->setBatch(2, 0);
    MSubscriptionRead page("7");
    page.readIndex();
    ReadItemDataList list;
    page.loadList(listUrl(1), &list);
    QCOMPARE(page.batchNumber(), 2);
    // A later batch that brings nothing still counts, the list holding articles.
    page.loadList(listUrl(2), &list);
    // Batches add to the same list, so an empty second one leaves the five articles in place.
    QCOMPARE(list.size(), 5);
    QCOMPARE(page.batchNumber(), 3);
    // Only the first batch sets the newest id.
    QCOMPARE(page.newestId(), 5000);
    qDeleteAll(list);
}

// The shop never answers this list. Dismissing the dialog has to end the load, leaving the page
// idle and the list empty.
void TestReadingCache::dismissedProgressDialogEndsASlowList()
{
    m_shop->setBatch(1, 5, ReadingShop::kHang);
    MSubscriptionRead page("7");
    page.readIndex();
    PlatformDouble::plugin()->showProgressDialog(QString(), nullptr);
    // Armed before loadList, which returns only once the load has ended; the timer fires while
    // that call is waiting.
    QTimer::singleShot(50, [this] { m_platform->userDismissesProgressDialog(); });
    ReadItemDataList list;
    page.loadList(listUrl(1), &list);
    QVERIFY(list.isEmpty());
    QVERIFY(!page.isLoading());
    QCOMPARE(page.pageCountOfService(), 0);
    // The list is registered; the next visit fetches it again.
    QCOMPARE(MReadingIndex(userFolder()).cachedLists("7").size(), 1);
}

QTEST_MAIN(TestReadingCache)
#include "tst_readingcache.moc"
