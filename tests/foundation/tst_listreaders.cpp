// The list and tag page readers of the module browsers against the loopback service.

#include "loopbackservice.h"
#include "mjsondownandanalysis.h"
#include "mtimeouts.h"
#include "testworkdir.h"

#include <QFont>
#include <QFontMetrics>
#include <QtTest>

using Reply = LoopbackService::Reply;

namespace {

// Chooses the loader method that run() calls, so that one test body can go through all five
// readers.
enum Reader { Items, Categories, Tags, ClassInfo, ClassItems };

// Puts the seven text fields in a fixed order, so a whole record compares as one string. Empty
// fields keep their place: a record with only the title "Owl" and the id "7" reads "Owl||||7||".
QString show(const ItemDataObj *item)
{
    return QStringList{item->title, item->picture, item->link, item->detailLink, item->id,
                       item->star, item->hasLowerLevel}
        .join(QLatin1Char('|'));
}

} // namespace

// QFETCH and addColumn() need the enum as a metatype, and the macro has to stand outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Reader)

class TestListReaders : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readers_data();
    void readers();
    void largePageOnAWorker_data();
    void largePageOnAWorker();
    void tagListEndsWithTheWidestWidth_data();
    void tagListEndsWithTheWidestWidth();
    void classInfoAppendsToTheCallersText();
    void waitIsTheFixedLimitNotTheCallers();
    void timeOutAppendsNothingAndKeepsTheCache();
    void abortEndsTheWait();
    void pageClosedDuringTheWait();

private:
    int run(Reader reader, MJsonDownAndAnalysis &loader, QList<ItemDataObj *> &list,
            QString &classInfo, int timeout = 3000);
    // The query goes out with the request, but routes and requestsTo() are given the path alone.
    QString url() const { return m_service->baseUrl() + "/market/page.json?uid=1&openid=o"; }
    // init() writes this file before each test row, so a missing file afterwards means that the
    // reader removed it.
    QString cachePath() const { return m_dir->filePath("module/json/page.json"); }

    // The service and the folder are made by init() and deleted by cleanup() around each row, so
    // no route, request or file carries over to the next.
    LoopbackService *m_service = nullptr;
    TestWorkDir *m_dir = nullptr;
    // The tag reader and the test that checks its widths must measure with the same font, or the
    // widths would differ.
    QFont m_font;
};

void TestListReaders::initTestCase()
{
    MTimeouts::setCap(3000);
}

void TestListReaders::init()
{
    // Set again for each row, because some tests choose their own cap (300 or 0) and a failed
    // check returns before they could put it back.
    MTimeouts::setCap(3000);
    m_dir = new TestWorkDir;
    m_service = new LoopbackService;
    QVERIFY(m_service->start());
    QVERIFY(m_dir->writeFile("module/json/page.json", "cached"));
}

void TestListReaders::cleanup()
{
    // The threshold is static and outlives the loaders, so a value set by readers() or
    // largePageOnAWorker() would reach the following tests.
    MJsonDownAndAnalysis::setBackgroundReadBytes(0);
    delete m_service;
    m_service = nullptr;
    delete m_dir;
    m_dir = nullptr;
}

// Gives the five readers one call shape and hands back their page count. Only the ClassInfo reader
// uses classInfo and only the Tags reader needs the font. The records the reader appends to the
// list are left to the caller to delete.
int TestListReaders::run(Reader reader, MJsonDownAndAnalysis &loader, QList<ItemDataObj *> &list,
                         QString &classInfo, int timeout)
{
    switch (reader) {
    case Items:
        return loader.analysisItemList(url(), cachePath(), list, timeout);
    case Categories:
        return loader.analysisCategoryList(url(), cachePath(), list, timeout);
    case Tags:
        return loader.analysisTagList(QFontMetrics(m_font), url(), cachePath(), list, timeout);
    case ClassInfo:
        return loader.analysisClassInfo(url(), classInfo, cachePath(), list, timeout);
    case ClassItems:
        return loader.analysisClassItemList(url(), cachePath(), list, timeout);
    }
    // Not reached by a listed Reader. No test expects -1 pages, so a new value without a case
    // fails its check.
    return -1;
}

// Each row gives a served body with its HTTP status and what the reader must make of it: the
// returned page count, the appended records in the form of show(), and whether the cache file is
// gone. Readers differ in details the rows pin down. In the normal category page, for example, the
// empty object yields no record and "broadcast_url" is not taken over.
void TestListReaders::readers_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("records");   // without the tag list's closing record
    QTest::addColumn<bool>("cacheRemoved");

    const QByteArray item = R"({"title":"Frog","face_path":"http://p/f.png","broadcast_url":"b",)"
                            R"("detail_link":"d","id":12,"star":80,"is_has_lower_level":true})";
    // Numbers and booleans of the page arrive as text: the id 12 becomes "12" and true becomes
    // "true".
    const QString itemRecord = "Frog|http://p/f.png|b|d|12|80|true";

    // Item pages: each element of "data" is a one-element list holding the item.
    QTest::newRow("items: normal page")
        << Items << R"({"status":200,"data":[[)" + item + R"(],[{"title":"Owl","id":"7"}]],"paging":{"pageCount":4}})"
        << 200 << 4 << QStringList{itemRecord, "Owl||||7||"} << false;
    QTest::newRow("items: empty page keeps the page count")
        << Items << QByteArray(R"({"status":200,"data":[],"paging":{"pageCount":3}})") << 200 << 3
        << QStringList() << false;
    // Neither the bare object nor the empty list holds an item inside a list, so both are passed
    // over. The page itself still counts as read: its page count is returned and the cache stays.
    QTest::newRow("items: objects instead of one-element lists are skipped")
        << Items << R"({"status":200,"data":[)" + item + R"(,[]],"paging":{"pageCount":1}})" << 200 << 1
        << QStringList() << false;
    // The status inside the body decides, not the HTTP status, which is 200 here. The item and the
    // page count of such a page are ignored.
    QTest::newRow("items: failure status removes the cache")
        << Items << R"({"status":500,"data":[[)" + item + R"(]],"paging":{"pageCount":4}})" << 200 << 0
        << QStringList() << true;
    QTest::newRow("items: status as text 200")
        << Items << R"({"status":"200","data":[[)" + item + R"(]],"paging":{"pageCount":"2"}})" << 200 << 2
        << QStringList{itemRecord} << false;
    QTest::newRow("items: garbage bytes") << Items << QByteArray("\x01<html>oops\xff") << 200 << 0
                                          << QStringList() << true;
    QTest::newRow("items: error page") << Items << QByteArray("Not here") << 404 << 0 << QStringList()
                                       << true;
    // An item without members still makes a record of seven empty fields, and a missing page count
    // reads as 0.
    QTest::newRow("items: missing paging and members")
        << Items << QByteArray(R"({"status":200,"data":[[{}]]})") << 200 << 0
        << QStringList{"||||||"} << false;
    // This is valid JSON, but a list at the top has no status, so it is handled like a failed
    // page.
    QTest::newRow("items: bare list") << Items << QByteArray("[[{\"title\":\"x\"}]]") << 200 << 0
                                      << QStringList() << true;

    // Category pages: elements are the objects; the page count is at the top level.
    QTest::newRow("categories: normal page")
        << Categories
        << QByteArray(R"({"status":200,"pageCount":6,"data":[{"cat_name":"Maths","icon":"i.png","id":3,"star":"55","is_has_lower_level":false,"broadcast_url":"x"},{}]})")
        << 200 << 6 << QStringList{"Maths|i.png|||3|55|false"} << false;
    QTest::newRow("categories: empty page")
        << Categories << QByteArray(R"({"status":200,"pageCount":0,"data":[]})") << 200 << 0
        << QStringList() << false;
    QTest::newRow("categories: paging member is not read")
        << Categories << QByteArray(R"({"status":200,"paging":{"pageCount":9},"data":[{"id":1}]})")
        << 200 << 0 << QStringList{"||||1||"} << false;
    QTest::newRow("categories: failure status") << Categories
                                                << QByteArray(R"({"status":404,"pageCount":6,"data":[{"id":1}]})")
                                                << 200 << 0 << QStringList() << true;
    QTest::newRow("categories: garbage") << Categories << QByteArray("{\"status\":200,") << 200 << 0
                                         << QStringList() << true;

    // Tag pages.
    QTest::newRow("tags: normal page")
        << Tags
        << QByteArray(R"({"status":200,"sumpage":2,"count":3,"data":[{"tag_name":"Songs","icon_path":"s.png","broadcast_url":"b","detail_link":"d","id":31},{"tag_name":"Stories","id":32}]})")
        << 200 << 2 << QStringList{"Songs|s.png|b|d|31||", "Stories||||32||"} << false;
    QTest::newRow("tags: empty page") << Tags << QByteArray(R"({"status":200,"sumpage":0,"data":[]})")
                                      << 200 << 0 << QStringList() << false;
    QTest::newRow("tags: failure status") << Tags << QByteArray(R"({"status":0,"sumpage":2,"data":[{"id":1}]})")
                                          << 200 << 0 << QStringList() << true;
    // A missing status counts as a failure, just as the status 0 in the row above.
    QTest::newRow("tags: missing status") << Tags << QByteArray(R"({"sumpage":2,"data":[{"id":1}]})")
                                          << 200 << 0 << QStringList() << true;

    // The my-class page.
    QTest::newRow("class info: normal page")
        << ClassInfo
        << R"({"status":200,"sumpage":5,"count":1,"data":[[)" + item + R"(],[]],"classinfo":{"schoolName":"Sunny","schoolId":9,"className":"2-1","classId":"77"}})"
        << 200 << 5 << QStringList{"Frog|http://p/f.png|b|d|12|80|"} << false;
    // The two class readers differ from the other three here: a failed page gives 0 and no
    // records, but the cache file stays.
    QTest::newRow("class info: failure keeps the cache")
        << ClassInfo << QByteArray(R"({"status":403})") << 200 << 0 << QStringList() << false;
    QTest::newRow("class info: garbage keeps the cache")
        << ClassInfo << QByteArray("\xfe\xff") << 500 << 0 << QStringList() << false;

    // The class subject page.
    QTest::newRow("class items: normal page, no page count")
        << ClassItems
        << QByteArray(R"({"status":200,"sumpage":4,"data":[{"title":"Art","face_path":"a.png","school_name":"Sunny","class_name":"2-1","detail_link":"d","id":5}]})")
        << 200 << 0 << QStringList{"Art|a.png|Sunny2-1|d|5||"} << false;
    // Here an empty object does make a record, unlike on a category page.
    QTest::newRow("class items: missing members")
        << ClassItems << QByteArray(R"({"status":200,"data":[{}]})") << 200 << 0
        << QStringList{"||||||"} << false;
    QTest::newRow("class items: failure keeps the cache")
        << ClassItems << QByteArray(R"({"status":"500","data":[{"id":1}]})") << 200 << 0
        << QStringList() << false;

    // Hostile values: numbers at the edges of int, members of the wrong kind, Chinese text.
    QTest::newRow("items: values at the edges")
        << Items
        << QByteArray(R"({"status":200.0,"data":[[{"title":"小青蛙 第2课","id":2147483648,)"
                      R"("star":-0.5,"is_has_lower_level":"false","face_path":{"x":1},"detail_link":[1],)"
                      R"("broadcast_url":null}],[{"title":"x","id":-2147483649,"star":1e300}]],"paging":{"pageCount":2147483647}})")
        << 200 << 2147483647
        << QStringList{QString::fromUtf8("小青蛙 第2课||||2147483648|-0.5|false"), "x||||-2147483649|1e+300|"}
        << false;
    // 4294967297 is 2^32 + 1, so only its low 32 bits are left in an int, which gives 1. The
    // boolean id turns into the text "true".
    QTest::newRow("categories: page count beyond int")
        << Categories << QByteArray(R"({"status":200,"pageCount":4294967297,"data":[{"id":true}]})")
        << 200 << 1 << QStringList{"||||true||"} << false;
}

// Goes through each row twice against the same route and expects the same page count, records and
// cache state from both ways of reading.
void TestListReaders::readers()
{
    QFETCH(Reader, reader);
    QFETCH(QByteArray, body);
    QFETCH(int, httpStatus);
    QFETCH(int, pages);
    QFETCH(QStringList, records);
    QFETCH(bool, cacheRemoved);

    m_service->route("GET", "/market/page.json", Reply::json(body, httpStatus));
    // Small pages are read on the calling thread, large ones on a worker: both give the same.
    for (bool onWorker : {false, true}) {
        // With a threshold of one byte even the shortest of these pages goes to the worker.
        MJsonDownAndAnalysis::setBackgroundReadBytes(onWorker ? 1 : 0);
        // The first pass may have removed the cache file, and its request is still recorded. Both
        // are reset so that the checks below speak of this pass alone.
        QVERIFY(m_dir->writeFile("module/json/page.json", "cached"));
        m_service->clearRequests();
        MJsonDownAndAnalysis loader;
        // The caller's earlier records stay in front of what the reader appends.
        auto *earlier = new ItemDataObj;
        earlier->title = "earlier";
        QList<ItemDataObj *> list{earlier};
        QString classInfo;
        QCOMPARE(run(reader, loader, list, classInfo), pages);
        QVERIFY(!loader.isTimedOut());
        QCOMPARE(list.first(), earlier);

        QStringList got;
        for (int i = 1; i < list.size(); ++i)
            got << show(list.at(i));
        // Only a tag page that was read gets the closing "All" record, which the rows leave out.
        // The test finds such pages by this exact text, so a new tag row must write the status
        // without a space after the colon.
        const bool succeeded = reader == Tags && (body.contains("\"status\":200"));
        if (succeeded) {
            QVERIFY(!got.isEmpty());
            QCOMPARE(list.last()->title, QStringLiteral("All"));
            got.removeLast();
        }
        QCOMPARE(got, records);
        QCOMPARE(QFile::exists(cachePath()), !cacheRemoved);
        // One request for each call: a failed page is not asked for again.
        QCOMPARE(m_service->requestsTo("/market/page.json").size(), 1);
        qDeleteAll(list);
    }
}

// A page of many items read on a worker: the GUI thread keeps handling events meanwhile, and
// a page closed or aborted during that time gets nothing and loses nothing.
void TestListReaders::largePageOnAWorker_data()
{
    QTest::addColumn<QString>("during");
    QTest::newRow("nothing") << "nothing";
    QTest::newRow("page closed") << "closed";
    QTest::newRow("aborted") << "aborted";
}

// The reader call below blocks this function while its event loop goes on, so the queued slot can
// close or abort the page in the middle of the read.
void TestListReaders::largePageOnAWorker()
{
    QFETCH(QString, during);
    // Each element takes at least 25 bytes, so the body reaches about 500000 bytes, well past the
    // threshold of 65536 set below.
    const int items = 20000;
    QByteArray body(R"({"status":200,"paging":{"pageCount":3},"data":[)");
    for (int i = 0; i < items; ++i)
        body += (i ? "," : "") + QByteArray(R"([{"title":"第)") + QByteArray::number(i)
                + R"(","id":)" + QByteArray::number(i) + "}]";
    body += "]}";
    m_service->route("GET", "/market/page.json", Reply::json(body));
    MJsonDownAndAnalysis::setBackgroundReadBytes(64 * 1024);

    auto *page = new QObject;
    // The loader is a child of the page and is deleted with it. The QPointer then turns null,
    // which the "closed" case checks at the end.
    QPointer<MJsonDownAndAnalysis> loader = new MJsonDownAndAnalysis(page);
    // Queued: runs once the page has arrived, while its records are being built.
    bool ranDuringTheRead = false;
    // The test object is the receiver, because the slot may delete the page and with it the
    // loader. Being queued, it runs from the event loop and not inside the loader's own emit.
    connect(loader.data(), &MJsonDownAndAnalysis::downloadFinish, this, [&] {
        ranDuringTheRead = true;
        if (during == "closed")
            delete page;
        else if (during == "aborted")
            loader->timeout();
    }, Qt::QueuedConnection);
    QList<ItemDataObj *> list;
    QString unused;
    const int pages = run(Items, *loader, list, unused);
    // Without this check a slot that came too late, or never, would leave the "nothing" case
    // passing without having tested anything.
    QVERIFY(ranDuringTheRead);
    if (during == "nothing") {
        QCOMPARE(pages, 3);
        QCOMPARE(list.size(), items);
        // Both places of %1 take the same number, so the last record reads "第19999||||19999||".
        // This also shows that the order of the page is kept.
        QCOMPARE(show(list.last()), QString::fromUtf8("第%1||||%1||").arg(items - 1));
        QVERIFY(!loader->isTimedOut());
        delete page;
    } else {
        QCOMPARE(pages, 0);
        QVERIFY(list.isEmpty());
        QVERIFY(QFile::exists(cachePath()));
        // After an abort the page still exists and has to be deleted here. In the "closed" case
        // the slot has already deleted it.
        if (during == "aborted") {
            QVERIFY(loader->isTimedOut());
            delete page;
        } else {
            QVERIFY(!loader);
        }
    }
    qDeleteAll(list);
}

void TestListReaders::tagListEndsWithTheWidestWidth_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("a long tag is the widest") << QStringList{"a", "A very long tag name indeed", "bb"};
    // The width of "All" is the lower bound, so names narrower than that, even an empty one, do
    // not change the result.
    QTest::newRow("all narrower than All") << QStringList{"i", "l", ""};
    QTest::newRow("no tags") << QStringList();
}

// The tag list ends with an extra "All" record that carries the width of the widest entry. The
// test measures the same names with the same font and compares.
void TestListReaders::tagListEndsWithTheWidestWidth()
{
    QFETCH(QStringList, names);
    QJsonArray data;
    int id = 1;
    for (const QString &name : names)
        data.append(QJsonObject{{"tag_name", name}, {"id", id++}});
    const QJsonObject page{{"status", 200}, {"sumpage", 1}, {"data", data}};
    m_service->route("GET", "/market/page.json", Reply::json(QJsonDocument(page).toJson()));

    MJsonDownAndAnalysis loader;
    QList<ItemDataObj *> list;
    QString unused;
    QCOMPARE(run(Tags, loader, list, unused), 1);
    QCOMPARE(list.size(), names.size() + 1);
    const QFontMetrics metrics(m_font);
    // Starting from "All" and not from 0 covers the row without tags, where the loop does not run.
    int widest = metrics.horizontalAdvance("All");
    for (const QString &name : names)
        widest = qMax(widest, metrics.horizontalAdvance(name));
    const ItemDataObj *closing = list.last();
    // The width travels as text in the picture field and the id is 0. A width of 40 would give
    // "All|40|||0||".
    QCOMPARE(show(closing), QString("All|%1|||0||").arg(widest));
    qDeleteAll(list);
}

// The reader adds school name, school id, class name and class id in this order, joined by "?@?",
// behind the text the caller already had. Ids may be numbers or text.
void TestListReaders::classInfoAppendsToTheCallersText()
{
    const QByteArray page = R"({"status":200,"sumpage":1,"data":[],"classinfo":{"schoolName":"Sunny","schoolId":9,"className":"2-1","classId":77}})";
    m_service->route("GET", "/market/page.json", Reply::json(page));
    MJsonDownAndAnalysis loader;
    QList<ItemDataObj *> list;
    QString classInfo = "before:";
    QCOMPARE(run(ClassInfo, loader, list, classInfo), 1);
    QCOMPARE(classInfo, QString("before:Sunny?@?9?@?2-1?@?77"));

    // Without "classinfo" only the separators are added.
    m_service->route("GET", "/market/page.json", Reply::json(R"({"status":200,"data":[]})"));
    classInfo.clear();
    QCOMPARE(run(ClassInfo, loader, list, classInfo), 0);
    // Four empty parts still need three separators of three characters each. The page also lacks
    // "sumpage", hence the 0 above.
    QCOMPARE(classInfo, QString("?@??@??@?"));
    QVERIFY(list.isEmpty());
}

void TestListReaders::waitIsTheFixedLimitNotTheCallers()
{
    // The browsers pass short time-outs; the readers wait for their page anyway.
    Reply slow = Reply::json(R"({"status":200,"data":[[{"id":1}]],"paging":{"pageCount":1}})");
    slow.delayMs = 300;
    m_service->route("GET", "/market/page.json", slow);
    MJsonDownAndAnalysis loader;
    QList<ItemDataObj *> list;
    QString unused;
    // The caller's limit is 1 ms and the reply takes 300 ms. If the caller's value counted, the
    // result would be 0 and the list empty.
    QCOMPARE(run(Items, loader, list, unused, 1), 1);
    QCOMPARE(list.size(), 1);
    qDeleteAll(list);
}

void TestListReaders::timeOutAppendsNothingAndKeepsTheCache()
{
    // The fixed wait, shortened for the test, ends a page that never comes.
    MTimeouts::setCap(300);
    Reply hang;
    hang.hang = true;
    m_service->route("GET", "/market/page.json", hang);
    // The limit of 100000 ms passed below has no effect: each reader is ended by the 300 ms cap,
    // so the whole loop takes about a second and a half.
    for (Reader reader : {Items, Categories, Tags, ClassInfo, ClassItems}) {
        MJsonDownAndAnalysis loader;
        QList<ItemDataObj *> list;
        QString classInfo = "kept";
        QCOMPARE(run(reader, loader, list, classInfo, 100000), 0);
        QVERIFY(loader.isTimedOut());
        QVERIFY(list.isEmpty());
        // Not even the separators are added, unlike for a page that was read but has no
        // "classinfo".
        QCOMPARE(classInfo, QString("kept"));
        QVERIFY(QFile::exists(cachePath()));
    }
}

void TestListReaders::abortEndsTheWait()
{
    Reply hang;
    hang.hang = true;
    m_service->route("GET", "/market/page.json", hang);
    MTimeouts::setCap(0);   // only the abort can end it
    MJsonDownAndAnalysis loader;
    // The timer can fire only because the waiting reader keeps handling events on this thread.
    QTimer::singleShot(50, &loader, &MJsonDownAndAnalysis::timeout);
    QList<ItemDataObj *> list;
    QString unused;
    QCOMPARE(run(Tags, loader, list, unused), 0);
    QVERIFY(loader.isTimedOut());
    QVERIFY(list.isEmpty());
    QVERIFY(QFile::exists(cachePath()));
    MTimeouts::setCap(3000);
}

// The page that owns the loader closes (and deletes it) while a reader waits: the reader
// returns at once, appends nothing and leaves the page's cache file alone.
void TestListReaders::pageClosedDuringTheWait()
{
    Reply hang;
    hang.hang = true;
    m_service->route("GET", "/market/page.json", hang);
    for (Reader reader : {Items, Categories, Tags, ClassInfo, ClassItems}) {
        auto *page = new QObject;
        auto *loader = new MJsonDownAndAnalysis(page);
        // The test object is the timer's context, as the page and the loader are what goes away.
        // The loader must not be touched once run() has returned, so there is no isTimedOut()
        // check here.
        QTimer::singleShot(30, this, [page] { delete page; });
        QList<ItemDataObj *> list;
        QString classInfo = "kept";
        QCOMPARE(run(reader, *loader, list, classInfo, 100000), 0);
        QVERIFY(list.isEmpty());
        QCOMPARE(classInfo, QString("kept"));
        QVERIFY(QFile::exists(cachePath()));
    }
}

QTEST_MAIN(TestListReaders)
#include "tst_listreaders.moc"
