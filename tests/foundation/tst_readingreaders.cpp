// The reading list readers: articles read from the cached page, channel categories and the
// channels of a category fetched into it, with their pictures in the reading cache.

#include "loopbackservice.h"
#include "mjsondownandanalysis.h"
#include "mtimeouts.h"
#include "testworkdir.h"

#include <QtTest>

using Reply = LoopbackService::Reply;

namespace {

// Used both as the caller's limit and as the cap in the abort tests. It is twenty times the usual
// 3000 ms cap, so an abort that works ends the wait long before it, while a lost one still ends.
const int kAbortWaitMs = 60000;

// Selects which of the three loader methods run() calls, so one test body can cover all readers
// through a data column.
enum Reader { Articles, Categories, CategoryArticles };

// Joins six fields in a fixed order so that a record can be compared as one string. Empty fields
// keep their place: an item with only id 813 and title Rain gives "813|Rain||||".
QString show(const ReadItemData *r)
{
    return QStringList{r->id, r->title, r->addTime, r->excerpt, r->picture, r->detailLink}.join('|');
}

} // namespace

// Needed for the enum to be a QTest data column. The macro specialises a Qt template, so it has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Reader)

class TestReadingReaders : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs init() and cleanup() around every data row, not just once per function, so no
    // cached page, picture or request count carries over from one row to the next.
    void init();
    void cleanup();

    void readers_data();
    void readers();
    void firstItemIdIsKeptByAnEmptyPage();
    void articlesAfterATimedOutPageDownload();
    void pageDownloadTimeOut_data();
    void pageDownloadTimeOut();
    void pictureAbort_data();
    void pictureAbort();
    void abortEndsOnlyItsOwnCall();

private:
    // From when the request for a picture under "/slow/" arrives, the loader is aborted.
    void abortWhenPictureIsAsked(MJsonDownAndAnalysis &loader);
    // Returns what the chosen reader returns, which is the page count or 0. The default limit of
    // 2000 ms lies below the 3000 ms cap set in init().
    int run(Reader reader, MJsonDownAndAnalysis &loader, ReadItemDataList &list, int timeout = 2000);
    QString base() const { return m_service->baseUrl(); }
    QString cachePath() const { return m_dir->filePath("cloudReader/json/page.json"); }
    QString pictures() const { return m_dir->filePath("cloudReader/picture/"); }
    // The _data functions run before init(), while m_service is still null, so their rows cannot
    // call base() and write PIC instead. The replacement is case-sensitive and leaves the "/pic/"
    // part of the paths alone.
    QByteArray withBase(QByteArray body) const { return body.replace("PIC", base().toUtf8()); }

    // Both objects are created in init() and deleted in cleanup(). They are valid only inside a
    // running test, which also limits base(), cachePath() and pictures().
    LoopbackService *m_service = nullptr;
    TestWorkDir *m_dir = nullptr;
};

void TestReadingReaders::init()
{
    // Set again before every row because two tests raise the cap. When a comparison fails in
    // between, the test returns early and the raised value would otherwise stay for the next one.
    MTimeouts::setCap(3000);
    m_dir = new TestWorkDir;
    m_service = new LoopbackService;
    QVERIFY(m_service->start());
    // Creates the folder of the cached page, since the two category readers are given only a path
    // and no test writes a file there for them first.
    QVERIFY(QDir().mkpath(QFileInfo(cachePath()).path()));
    // Answers any picture address with a small body that contains its own path. Pictures under
    // "/slow/" are not matched here and get their own route in the abort tests.
    m_service->route("GET", "/pic/.*", [](const LoopbackService::Request &r) {
        Reply reply = Reply::text("PIC:" + r.path.toUtf8());
        reply.contentType = "image/jpeg";
        return reply;
    });
}

// The pointers are reset because the next _data function runs before init() creates new objects.
void TestReadingReaders::cleanup()
{
    delete m_service;
    m_service = nullptr;
    delete m_dir;
    m_dir = nullptr;
}

int TestReadingReaders::run(Reader reader, MJsonDownAndAnalysis &loader, ReadItemDataList &list,
                            int timeout)
{
    // The same address goes to all three readers, but no test serves an article page there.
    // Records from the article reader can therefore only come from the file at cachePath().
    const QString url = base() + "/shop/v1/page.json";
    switch (reader) {
    case Articles:
        return loader.analysisArticleList(url, cachePath(), list, timeout);
    case Categories:
        return loader.analysisArticleCategoryList(url, cachePath(), list, timeout);
    case CategoryArticles:
        return loader.analysisCategoryArticleList(url, cachePath(), list, timeout);
    }
    // Not reached for the three enum values. No row expects a negative page count, so a reader
    // missing from the switch would fail its comparison.
    return -1;
}

void TestReadingReaders::readers_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QByteArray>("page");
    // The expected return value. It is not a sign of whether records came: a page without paging
    // gives 0 with a record, and an empty category page can give 3 without any.
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("records");   // picture as its file name in the picture folder
    QTest::addColumn<int>("firstId");           // -1: untouched
    // Whether page.json still exists after the call. Only the article reader is expected to remove
    // it, when the page is empty or unreadable; the other two leave it in place even for garbage.
    QTest::addColumn<bool>("cacheKept");
    QTest::addColumn<int>("pictureRequests");

    // Shared by article and category article rows, which differ in the title they take: "Spring"
    // from title for the former, "C" from cat_name for the latter. The "?s=1" must not show up in
    // the picture's file name, 812.jpg.
    const QByteArray article = R"({"id":812,"title":"Spring","addTime":"2024-03-01 08:00","excerpt":"Buds","detail_link":"d/812.json","face_path":"PIC/pic/812.jpg?s=1","cat_name":"C"})";
    // The data member is a list of lists here. The second article has its id as text and lacks
    // most members, which become empty fields, and the empty third list adds no record.
    QTest::newRow("articles: normal page")
        << Articles << R"({"data":[[)" + article + R"(],[{"id":"813","title":"Rain"}],[]],"paging":{"current":1,"pageCount":7}})"
        << 7 << QStringList{"812|Spring|2024-03-01 08:00|Buds|812.jpg|d/812.json", "813|Rain||||"} << 812 << true << 1;
    QTest::newRow("articles: empty page removes the cache")
        << Articles << QByteArray(R"({"data":[],"paging":{"pageCount":7}})") << 0 << QStringList() << -1 << false << 0;
    QTest::newRow("articles: garbage") << Articles << QByteArray("<html>") << 0 << QStringList() << -1 << false << 0;
    // The second element still gives its record, but the first item id stays 0 because it is taken
    // from the first element alone.
    QTest::newRow("articles: first element holds no object")
        << Articles << R"({"data":[[],[)" + article + R"(]],"paging":{"pageCount":2}})"
        << 2 << QStringList{"812|Spring|2024-03-01 08:00|Buds|812.jpg|d/812.json"} << 0 << true << 1;
    QTest::newRow("articles: missing paging") << Articles << QByteArray(R"({"data":[[{"id":5}]]})")
                                              << 0 << QStringList{"5|||||"} << 5 << true << 0;

    // Categories come as a flat list of objects, not as nested lists. The title is taken from
    // cat_name, and the title "x" and excerpt "y" of the page are expected to be ignored.
    QTest::newRow("categories: normal page")
        << Categories << QByteArray(R"({"data":[{"id":1,"cat_name":"Science","face_path":"PIC/pic/s.png","title":"x","excerpt":"y"},{"id":2,"cat_name":"Art"}],"paging":{"current":1,"pageCount":1}})")
        << 1 << QStringList{"1|Science|||s.png|", "2|Art||||"} << -1 << true << 1;
    // Unlike the article reader, this one reports the page count of 3 for an empty list and keeps
    // the cached file.
    QTest::newRow("categories: empty page is kept")
        << Categories << QByteArray(R"({"data":[],"paging":{"pageCount":3}})") << 3 << QStringList() << -1 << true << 0;
    QTest::newRow("categories: garbage") << Categories << QByteArray("\xff\xfe{") << 0 << QStringList() << -1 << true << 0;

    QTest::newRow("category articles: normal page")
        << CategoryArticles << R"({"data":[[)" + article + R"(]],"paging":{"pageCount":4}})"
        << 4 << QStringList{"812|C|2024-03-01 08:00|Buds|812.jpg|d/812.json"} << -1 << true << 1;
    // An object directly in data and an empty inner list both lack the nested object this reader
    // looks for. They add no record, yet the page count of 4 is still returned.
    QTest::newRow("category articles: elements without objects are skipped")
        << CategoryArticles << QByteArray(R"({"data":[{"id":1},[]],"paging":{"pageCount":4}})")
        << 4 << QStringList() << -1 << true << 0;
    QTest::newRow("category articles: empty page")
        << CategoryArticles << QByteArray(R"({"data":[]})") << 0 << QStringList() << -1 << true << 0;
}

void TestReadingReaders::readers()
{
    QFETCH(Reader, reader);
    QFETCH(QByteArray, page);
    QFETCH(int, pages);
    QFETCH(QStringList, records);
    QFETCH(int, firstId);
    QFETCH(bool, cacheKept);
    QFETCH(int, pictureRequests);

    page = withBase(page);
    if (reader == Articles)
        QVERIFY(m_dir->writeFile("cloudReader/json/page.json", page));   // the caller downloaded it
    else
        m_service->route("GET", "/shop/v1/page.json", Reply::json(page));

    MJsonDownAndAnalysis loader;
    // Stands for a record the caller already had. The readers must append behind it, so it is
    // compared by pointer below and the loop over the new records starts at 1.
    auto *earlier = new ReadItemData;
    earlier->id = "earlier";
    ReadItemDataList list{earlier};
    QCOMPARE(run(reader, loader, list), pages);
    QCOMPARE(list.first(), earlier);
    QStringList got;
    for (int i = 1; i < list.size(); ++i) {
        QString line = show(list.at(i));
        const QString picture = list.at(i)->picture;
        if (!picture.isEmpty()) {
            // A picture has to be a full path in the picture folder to a file that exists. The
            // folder is then cut from the line so that the expected rows do not depend on where
            // the work folder lies.
            QVERIFY2(picture.startsWith(pictures()), qPrintable(picture));
            QVERIFY(QFile::exists(picture));
            line.replace(pictures(), QString());
        }
        got << line;
    }
    QCOMPARE(got, records);
    // A fresh loader reports 0, so -1 in a row (untouched) and 0 both compare with 0 here.
    QCOMPARE(loader.firstItemId(), firstId < 0 ? 0 : firstId);
    QCOMPARE(QFile::exists(cachePath()), cacheKept);
    QCOMPARE(m_service->requestsTo("/pic/.*").size(), pictureRequests);

    // Pictures already in the cache are not asked for again.
    m_service->clearRequests();
    ReadItemDataList again;
    // Where the article reader removed its page there is nothing left to read a second time. The
    // other readers download the page again from the route that is still set.
    if (cacheKept) {
        run(reader, loader, again);
        QCOMPARE(m_service->requestsTo("/pic/.*").size(), 0);
    }
    // The readers allocate the records and the caller's list owns them, so each test deletes them
    // itself.
    qDeleteAll(again);
    qDeleteAll(list);
}

void TestReadingReaders::firstItemIdIsKeptByAnEmptyPage()
{
    // One loader serves all three calls, because the id is state that outlives a call. It is set
    // to 812 by the first page and must survive both an empty article page and a category page
    // whose item has id 3.
    MJsonDownAndAnalysis loader;
    ReadItemDataList list;
    QVERIFY(m_dir->writeFile("cloudReader/json/page.json", R"({"data":[[{"id":812}]],"paging":{"pageCount":1}})"));
    QCOMPARE(run(Articles, loader, list), 1);
    QCOMPARE(loader.firstItemId(), 812);
    // The file is written anew for the second call. The empty page gives 0 although its paging
    // says 1.
    QVERIFY(m_dir->writeFile("cloudReader/json/page.json", R"({"data":[],"paging":{"pageCount":1}})"));
    QCOMPARE(run(Articles, loader, list), 0);
    QCOMPARE(loader.firstItemId(), 812);
    // The channel picker's pages never touch it.
    m_service->route("GET", "/shop/v1/page.json", Reply::json(R"({"data":[{"id":3}],"paging":{"pageCount":1}})"));
    QCOMPARE(run(Categories, loader, list), 1);
    QCOMPARE(loader.firstItemId(), 812);
    qDeleteAll(list);
}

void TestReadingReaders::articlesAfterATimedOutPageDownload()
{
    Reply hang;
    hang.hang = true;
    m_service->route("GET", "/shop/v1/page.json", hang);
    QVERIFY(m_dir->writeFile("cloudReader/json/page.json", R"({"data":[[{"id":1}]],"paging":{"pageCount":1}})"));
    MJsonDownAndAnalysis loader;
    // The reply never comes, so the download gives up after 100 ms and returns false. The earlier
    // page with id 1 stays in the cache.
    QVERIFY(!loader.downloadFile(base() + "/shop/v1/page.json", cachePath(), 100));
    ReadItemDataList list;
    // The page in the cache is valid, yet the article reader must not use it after the failed
    // download on the same loader. Otherwise a caller would show an old page as if it were the new
    // one.
    QCOMPARE(run(Articles, loader, list), 0);
    QVERIFY(list.isEmpty());
    QCOMPARE(loader.firstItemId(), 0);
    QVERIFY(QFile::exists(cachePath()));
}

void TestReadingReaders::pageDownloadTimeOut_data()
{
    // There is no row for articles because that reader takes its page from the cache and does not
    // download it.
    QTest::addColumn<Reader>("reader");
    QTest::newRow("categories") << Categories;
    QTest::newRow("category articles") << CategoryArticles;
}

void TestReadingReaders::pageDownloadTimeOut()
{
    QFETCH(Reader, reader);
    Reply late = Reply::json(R"({"data":[{"id":1}],"paging":{"pageCount":1}})");
    // The page is valid and arrives after 1500 ms, well past the 100 ms limit given below. Only
    // the time limit can explain a result of 0 where the page says 1.
    late.delayMs = 1500;
    m_service->route("GET", "/shop/v1/page.json", late);
    MJsonDownAndAnalysis loader;
    auto *earlier = new ReadItemData;
    ReadItemDataList list{earlier};
    QCOMPARE(run(reader, loader, list, 100), 0);
    QVERIFY(loader.isTimedOut());
    QCOMPARE(list, ReadItemDataList{earlier});
    qDeleteAll(list);
}

void TestReadingReaders::abortWhenPictureIsAsked(MJsonDownAndAnalysis &loader)
{
    // The shelf's progress dialog is dismissed while the picture loads: the abort reaches the
    // loader once the picture's request has arrived, and the picture never comes.
    m_service->route("GET", "/slow/.*", [&loader](const LoopbackService::Request &) {
        // Queued, so the loader handles the abort from its own event loop after this handler has
        // returned, not in the middle of the request. The loader is captured by reference and must
        // be alive whenever a "/slow/" picture is asked for.
        QMetaObject::invokeMethod(&loader, &MJsonDownAndAnalysis::timeout, Qt::QueuedConnection);
        Reply hang;
        hang.hang = true;
        return hang;
    });
}

void TestReadingReaders::pictureAbort_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("asked");   // the pictures asked for, in order
    // An abort during the last picture or an earlier one ends the call alike: no further
    // picture is asked for, 0 is returned and only this call's records are taken back.
    QTest::newRow("articles, last picture")
        << Articles << QByteArray(R"({"data":[[{"id":1,"face_path":"PIC/pic/1.jpg"}],[{"id":2,"face_path":"PIC/slow/2.jpg"}]],"paging":{"pageCount":3}})")
        << QStringList{"/pic/1.jpg", "/slow/2.jpg"};
    QTest::newRow("categories, last picture")
        << Categories << QByteArray(R"({"data":[{"id":1,"face_path":"PIC/pic/1.jpg"},{"id":2,"face_path":"PIC/slow/2.jpg"}],"paging":{"pageCount":3}})")
        << QStringList{"/pic/1.jpg", "/slow/2.jpg"};
    QTest::newRow("category articles, last picture")
        << CategoryArticles << QByteArray(R"({"data":[[{"id":1,"face_path":"PIC/pic/1.jpg"}],[{"id":2,"face_path":"PIC/slow/2.jpg"}]],"paging":{"pageCount":3}})")
        << QStringList{"/pic/1.jpg", "/slow/2.jpg"};
    // The two later pictures lie under "/pic/" and would be answered at once. Their absence from
    // the expected requests shows that the reader stopped asking.
    QTest::newRow("articles, earlier picture")
        << Articles << QByteArray(R"({"data":[[{"id":1,"face_path":"PIC/slow/1.jpg"}],[{"id":2,"face_path":"PIC/pic/2.jpg"}],[{"id":3,"face_path":"PIC/pic/3.jpg"}]],"paging":{"pageCount":3}})")
        << QStringList{"/slow/1.jpg"};
    QTest::newRow("categories, earlier picture")
        << Categories << QByteArray(R"({"data":[{"id":1,"face_path":"PIC/slow/1.jpg"},{"id":2,"face_path":"PIC/pic/2.jpg"}],"paging":{"pageCount":3}})")
        << QStringList{"/slow/1.jpg"};
    QTest::newRow("category articles, earlier picture")
        << CategoryArticles << QByteArray(R"({"data":[[{"id":1,"face_path":"PIC/slow/1.jpg"}],[{"id":2,"face_path":"PIC/pic/2.jpg"}]],"paging":{"pageCount":3}})")
        << QStringList{"/slow/1.jpg"};
}

void TestReadingReaders::pictureAbort()
{
    QFETCH(Reader, reader);
    QFETCH(QByteArray, page);
    QFETCH(QStringList, asked);
    page = withBase(page);
    if (reader == Articles)
        QVERIFY(m_dir->writeFile("cloudReader/json/page.json", page));
    else
        m_service->route("GET", "/shop/v1/page.json", Reply::json(page));

    MJsonDownAndAnalysis loader;
    abortWhenPictureIsAsked(loader);
    ReadItemDataList list;
    // Five earlier records with the ids 100 to 104. If the reader took back one record too many,
    // the list would be one short of the copy made below.
    for (int i = 0; i < 5; ++i) {
        auto *r = new ReadItemData;
        r->id = QString::number(100 + i);
        list.append(r);
    }
    const ReadItemDataList before = list;
    // Only the abort ends the picture's wait: a limit far beyond it keeps a lost abort from
    // hanging the test.
    MTimeouts::setCap(kAbortWaitMs);
    // The result is kept and checked only after the cap is back at 3000, because a failing
    // comparison would leave the function at once.
    const int pages = run(reader, loader, list, kAbortWaitMs);
    MTimeouts::setCap(3000);
    QCOMPARE(pages, 0);
    QVERIFY(loader.isTimedOut());
    QCOMPARE(list, before);
    // The comparison above looks at pointers only; this one also reads the content of the last
    // earlier record.
    QCOMPARE(list.at(4)->id, QString("104"));
    QStringList got;
    for (const LoopbackService::Request &r : m_service->requestsTo("/(pic|slow)/.*"))
        got << r.path;
    QCOMPARE(got, asked);
    // Both "/slow/2.jpg" and "/pic/2.jpg" would be stored as 2.jpg. No row lists the latter, so no
    // such file may exist, not even a partial one from the aborted request.
    QVERIFY(!QFile::exists(pictures() + "2.jpg") || asked.contains("/pic/2.jpg"));
    qDeleteAll(list);
}

void TestReadingReaders::abortEndsOnlyItsOwnCall()
{
    QVERIFY(m_dir->writeFile("cloudReader/json/page.json",
                             withBase(R"({"data":[[{"id":1,"face_path":"PIC/slow/1.jpg"}]],"paging":{"pageCount":3}})")));
    MJsonDownAndAnalysis loader;
    abortWhenPictureIsAsked(loader);
    ReadItemDataList list;
    MTimeouts::setCap(kAbortWaitMs);
    QCOMPARE(run(Articles, loader, list, kAbortWaitMs), 0);
    // The second call runs under the usual cap and run()'s default limit of 2000 ms again.
    MTimeouts::setCap(3000);
    QVERIFY(list.isEmpty());

    // The next call of the same loader downloads and fetches as usual.
    m_service->route("GET", "/shop/v1/page.json",
                     Reply::json(withBase(R"({"data":[{"id":7,"face_path":"PIC/pic/7.jpg"}],"paging":{"pageCount":2}})")));
    // A different reader on the same loader returns its page count of 2, so the abort of the first
    // call is not carried into this one.
    QCOMPARE(run(Categories, loader, list), 2);
    QCOMPARE(list.size(), 1);
    QVERIFY(QFile::exists(pictures() + "7.jpg"));
    qDeleteAll(list);
}

// Supplies main() with an application object, whose event loop the network requests and queued
// aborts depend on. The .moc include after it is needed because the Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(TestReadingReaders)
#include "tst_readingreaders.moc"
