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

enum Reader { Items, Categories, Tags, ClassInfo, ClassItems };

QString show(const ItemDataObj *item)
{
    return QStringList{item->title, item->picture, item->link, item->detailLink, item->id,
                       item->star, item->hasLowerLevel}
        .join(QLatin1Char('|'));
}

} // namespace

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
    QString url() const { return m_service->baseUrl() + "/market/page.json?uid=1&openid=o"; }
    QString cachePath() const { return m_dir->filePath("module/json/page.json"); }

    LoopbackService *m_service = nullptr;
    TestWorkDir *m_dir = nullptr;
    QFont m_font;
};

void TestListReaders::initTestCase()
{
    MTimeouts::setCap(3000);
}

void TestListReaders::init()
{
    MTimeouts::setCap(3000);
    m_dir = new TestWorkDir;
    m_service = new LoopbackService;
    QVERIFY(m_service->start());
    QVERIFY(m_dir->writeFile("module/json/page.json", "cached"));
}

void TestListReaders::cleanup()
{
    delete m_service;
    m_service = nullptr;
    delete m_dir;
    m_dir = nullptr;
}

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
    return -1;
}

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
    const QString itemRecord = "Frog|http://p/f.png|b|d|12|80|true";

    // Item pages: each element of "data" is a one-element list holding the item.
    QTest::newRow("items: normal page")
        << Items << R"({"status":200,"data":[[)" + item + R"(],[{"title":"Owl","id":"7"}]],"paging":{"pageCount":4}})"
        << 200 << 4 << QStringList{itemRecord, "Owl||||7||"} << false;
    QTest::newRow("items: empty page keeps the page count")
        << Items << QByteArray(R"({"status":200,"data":[],"paging":{"pageCount":3}})") << 200 << 3
        << QStringList() << false;
    QTest::newRow("items: objects instead of one-element lists are skipped")
        << Items << R"({"status":200,"data":[)" + item + R"(,[]],"paging":{"pageCount":1}})" << 200 << 1
        << QStringList() << false;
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
    QTest::newRow("items: missing paging and members")
        << Items << QByteArray(R"({"status":200,"data":[[{}]]})") << 200 << 0
        << QStringList{"||||||"} << false;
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
    QTest::newRow("tags: missing status") << Tags << QByteArray(R"({"sumpage":2,"data":[{"id":1}]})")
                                          << 200 << 0 << QStringList() << true;

    // The my-class page.
    QTest::newRow("class info: normal page")
        << ClassInfo
        << R"({"status":200,"sumpage":5,"count":1,"data":[[)" + item + R"(],[]],"classinfo":{"schoolName":"Sunny","schoolId":9,"className":"2-1","classId":"77"}})"
        << 200 << 5 << QStringList{"Frog|http://p/f.png|b|d|12||"} << false;
    QTest::newRow("class info: failure keeps the cache")
        << ClassInfo << QByteArray(R"({"status":403})") << 200 << 0 << QStringList() << false;
    QTest::newRow("class info: garbage keeps the cache")
        << ClassInfo << QByteArray("\xfe\xff") << 500 << 0 << QStringList() << false;

    // The class subject page.
    QTest::newRow("class items: normal page, no page count")
        << ClassItems
        << QByteArray(R"({"status":200,"sumpage":4,"data":[{"title":"Art","face_path":"a.png","school_name":"Sunny","class_name":"2-1","detail_link":"d","id":5}]})")
        << 200 << 0 << QStringList{"Art|a.png|Sunny2-1|d|5||"} << false;
    QTest::newRow("class items: missing members")
        << ClassItems << QByteArray(R"({"status":200,"data":[{}]})") << 200 << 0
        << QStringList{"||||||"} << false;
    QTest::newRow("class items: failure keeps the cache")
        << ClassItems << QByteArray(R"({"status":"500","data":[{"id":1}]})") << 200 << 0
        << QStringList() << false;
}

void TestListReaders::readers()
{
    QFETCH(Reader, reader);
    QFETCH(QByteArray, body);
    QFETCH(int, httpStatus);
    QFETCH(int, pages);
    QFETCH(QStringList, records);
    QFETCH(bool, cacheRemoved);

    m_service->route("GET", "/market/page.json", Reply::json(body, httpStatus));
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
    const bool succeeded = reader == Tags && (body.contains("\"status\":200"));
    if (succeeded) {
        QVERIFY(!got.isEmpty());
        QCOMPARE(list.last()->title, QStringLiteral("All"));
        got.removeLast();
    }
    QCOMPARE(got, records);
    QCOMPARE(QFile::exists(cachePath()), !cacheRemoved);
    QCOMPARE(m_service->requestsTo("/market/page.json").size(), 1);
    qDeleteAll(list);
}

void TestListReaders::tagListEndsWithTheWidestWidth_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("a long tag is the widest") << QStringList{"a", "A very long tag name indeed", "bb"};
    QTest::newRow("all narrower than All") << QStringList{"i", "l", ""};
    QTest::newRow("no tags") << QStringList();
}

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
    int widest = metrics.horizontalAdvance("All");
    for (const QString &name : names)
        widest = qMax(widest, metrics.horizontalAdvance(name));
    const ItemDataObj *closing = list.last();
    QCOMPARE(show(closing), QString("All|%1|||0||").arg(widest));
    qDeleteAll(list);
}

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
    for (Reader reader : {Items, Categories, Tags, ClassInfo, ClassItems}) {
        MJsonDownAndAnalysis loader;
        QList<ItemDataObj *> list;
        QString classInfo = "kept";
        QCOMPARE(run(reader, loader, list, classInfo, 100000), 0);
        QVERIFY(loader.isTimedOut());
        QVERIFY(list.isEmpty());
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
