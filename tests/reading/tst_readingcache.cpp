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
    void fullIndexEvictsTheOldestWithItsPictures();
    void emptyFirstLoadStoresSinceZero();
    void batchNumberGrowsWhileTheListHoldsArticles();
    void dismissedProgressDialogEndsASlowList();

private:
    QString listUrl(int batch) const;
    QString userFolder() const;

    ReadingShop *m_shop = nullptr;
    PlatformDouble *m_platform = nullptr;
};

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

QString TestReadingCache::listUrl(int batch) const
{
    return batch == 1 ? ReadingCache::channelProductUrl("7", 5, "0")
                      : ReadingCache::channelProductPagedUrl("7", 5, "0", 5000, batch);
}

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
    QTest::newRow("list request") << "shop/v1/channelProduct/index/cid:7/limit:5/since:0/tpa:1.json"
                                  << "shopv1channelProductindexcid7limit5since0tpa1.json";
    QTest::newRow("double slash, star, query") << "pics//2014/a*b.png?w=100&h=80" << "pics2014ab.png";
    QTest::newRow("leading and trailing slash") << "/a/b/" << "ab";
    QTest::newRow("slash in the query") << "a/b?c/d" << "ab";
    QTest::newRow("bar and angles") << "x|y<z>.jpg" << "xyz.jpg";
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
    const QString first = ReadingCache::channelProductUrl(QString::fromUtf8("7/../频道"), 5, "%1");
    QVERIFY(first.endsWith("/shop/v1/channelProduct/index/cid:7%2F..%2F%E9%A2%91%E9%81%93/limit:5/since:%251/tpa:1.json"));
    QVERIFY(first.startsWith(m_shop->service.baseUrl() + "/readingshop/"));
    QVERIFY(ReadingCache::channelProductPagedUrl("7", 5, "12", 812, 3)
                .endsWith("/cid:7/limit:5/since:12/max:812/page:3/tpa:1.json"));
}

void TestReadingCache::newListIsFetchedAndIndexed()
{
    m_shop->setBatch(1, 5);
    MSubscriptionRead page("7");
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
    QCOMPARE(index.since("7"), QString("5000"));
    QStringList pictures;
    for (const ReadItemData *item : list) {
        QVERIFY(QFileInfo::exists(item->picture));
        pictures << item->picture;
    }
    QCOMPARE(index.pictures(path), pictures);
    QVERIFY(pictures.first().startsWith(ReadingCache::pictureFolder()));
    qDeleteAll(list);
}

void TestReadingCache::cachedListIsReadWithoutRequest()
{
    m_shop->setBatch(1, 5);
    {
        MSubscriptionRead first("7");
        first.readIndex();
        ReadItemDataList list;
        first.loadList(listUrl(1), &list);
        qDeleteAll(list);
    }
    m_shop->service.clearRequests();
    MSubscriptionRead again("7");
    again.readIndex();
    ReadItemDataList list;
    again.loadList(listUrl(1), &list);
    QCOMPARE(list.size(), 5);
    QCOMPARE(m_shop->service.requests().size(), 0);
    QCOMPARE(MReadingIndex(userFolder()).cachedLists("7").size(), 1);
    qDeleteAll(list);
}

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

void TestReadingCache::fullIndexEvictsTheOldestWithItsPictures()
{
    MReadingIndex index(userFolder());
    QStringList paths;
    for (int i = 0; i < 99; ++i)
        paths << ReadingCache::jsonFolder() + QString("old%1.json").arg(i);
    index.setCachedLists("7", paths);
    index.setPictures(paths.first(), {ReadingCache::pictureFolder() + "a.png", ReadingCache::pictureFolder() + "b.png"});

    m_shop->setBatch(1, 5);
    MSubscriptionRead page("7");
    page.readIndex();
    QSignalSpy removed(&page, &MSubscriptionRead::removeCachePath);
    ReadItemDataList list;
    page.loadList(listUrl(1), &list);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.first().first().toStringList(),
             (QStringList{paths.first(), ReadingCache::pictureFolder() + "a.png", ReadingCache::pictureFolder() + "b.png"}));

    const QStringList now = index.cachedLists("7");
    QCOMPARE(now.size(), 99);
    QCOMPARE(now.first(), paths.at(1));
    QCOMPARE(now.last(), ReadingCache::jsonPath(listUrl(1)));
    qDeleteAll(list);
}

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
    QCOMPARE(list.size(), 5);
    QCOMPARE(page.batchNumber(), 3);
    // Only the first batch sets the newest id.
    QCOMPARE(page.newestId(), 5000);
    qDeleteAll(list);
}

void TestReadingCache::dismissedProgressDialogEndsASlowList()
{
    m_shop->setBatch(1, 5, ReadingShop::kHang);
    MSubscriptionRead page("7");
    page.readIndex();
    PlatformDouble::plugin()->showProgressDialog(QString(), nullptr);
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
