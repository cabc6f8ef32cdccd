// The school, region and profile readers against the loopback service.

#include "loopbackservice.h"
#include "mjsondownandanalysis.h"
#include "mtimeouts.h"
#include "testworkdir.h"
#include "urltofilename.h"

#include <QtTest>

#include <sys/stat.h>

using Reply = LoopbackService::Reply;

namespace {

// Options stands for the area rows and analysisOptionList(), Links for the subject rows and
// analysisLinkList().
enum Reader { Options, Schools, Classes, Links };

// Writes seven fields in a fixed order. The readers reuse these fields for different members: the
// area "North" gives "North|false|closed|false|11||", with checked in both picture and detailLink
// and state in link.
QString show(const ItemDataObj *item)
{
    return QStringList{item->title, item->picture, item->link, item->detailLink, item->id,
                       item->star, item->hasLowerLevel}
        .join(QLatin1Char('|'));
}

// The start index lets a test leave out records that were in the list before the call.
QStringList showAll(const QList<ItemDataObj *> &list, int from = 0)
{
    QStringList out;
    for (int i = from; i < list.size(); ++i)
        out << show(list.at(i));
    return out;
}

} // namespace

// Lets the enum be used as a data column. It has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Reader)

class TestSchoolReaders : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void status_data();
    void status();
    void region_data();
    void region();
    void schoolLists_data();
    void schoolLists();
    void schoolListsHonourTheCallersTimeout_data();
    void schoolListsHonourTheCallersTimeout();

    void userItems_data();
    void userItems();
    void userItemsTimedOutPageAppendsNothing();
    void abortHoldsForTheRestOfTheCall_data();
    void abortHoldsForTheRestOfTheCall();
    void userInfo();
    void profileCacheIsOwnerOnly_data();
    void profileCacheIsOwnerOnly();
    void userInfoFollowsAMovedAvatar();
    void userInfoTimedOutPageAppendsNothing();
    void cacheFileNames_data();
    void cacheFileNames();

private:
    // Usable only after init() has started the service. The _data functions run earlier, so their
    // rows write PIC where the address belongs and the tests replace it.
    QString base() const { return m_service->baseUrl(); }
    void servePictures();

    LoopbackService *m_service = nullptr;
    TestWorkDir *m_dir = nullptr;
};

// Runs before every data row, so each one starts with an empty work folder and a service without
// routes. Pictures are served only in tests that call servePictures().
void TestSchoolReaders::init()
{
    // Restores the usual cap even if the abort test, which raises it to 60000, ended early.
    MTimeouts::setCap(3000);
    m_dir = new TestWorkDir;
    m_service = new LoopbackService;
    QVERIFY(m_service->start());
}

void TestSchoolReaders::cleanup()
{
    delete m_service;
    m_service = nullptr;
    delete m_dir;
    m_dir = nullptr;
}

// Each body contains the path it was asked under, so a test can tell from a stored file which
// address it came from. The route covers GET only; the HEAD requests for an avatar need routes of
// their own.
void TestSchoolReaders::servePictures()
{
    m_service->route("GET", "/pic/.*", [](const LoopbackService::Request &r) {
        Reply reply = Reply::text("PIC:" + r.path.toUtf8());
        reply.contentType = "image/png";
        return reply;
    });
}

// Joining succeeds when the body is an object whose status is 200, as a number or as text. An
// empty, unreadable or differently shaped body counts as not joined.
void TestSchoolReaders::status_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<bool>("joined");
    QTest::newRow("200") << QByteArray(R"({"status":200})") << 200 << true;
    QTest::newRow("200 as text") << QByteArray(R"({"status":"200","msg":"ok"})") << 200 << true;
    QTest::newRow("other status") << QByteArray(R"({"status":403})") << 200 << false;
    QTest::newRow("missing status") << QByteArray(R"({"msg":"ok"})") << 200 << false;
    QTest::newRow("empty body") << QByteArray() << 200 << false;
    QTest::newRow("garbage") << QByteArray("<html>{status:200}") << 200 << false;
    // The right member inside a list does not count, because the envelope has to be the outermost
    // object.
    QTest::newRow("bare list") << QByteArray(R"([{"status":200}])") << 200 << false;
    // The reader goes by the body alone: HTTP 500 with status 200 inside still means joined. The
    // user item reader treats an HTTP error differently and drops such a page.
    QTest::newRow("error page with the right envelope") << QByteArray(R"({"status":200})") << 500 << true;
}

void TestSchoolReaders::status()
{
    QFETCH(QByteArray, body);
    QFETCH(int, httpStatus);
    QFETCH(bool, joined);
    m_service->route("GET", "/school/join.json", Reply::json(body, httpStatus));
    MJsonDownAndAnalysis loader;
    QCOMPARE(loader.analysisStatus(base() + "/school/join.json", 2000), joined);
}

// The result is an area code and the region name joined by "::". The county is used unless it is
// 0, in which case the city takes its place: county "0", city "31" and region "East" give
// "31::East".
void TestSchoolReaders::region_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("region");
    QTest::newRow("county") << QByteArray(R"({"county":"311","city":"31","region":"East"})")
                            << "311::East";
    QTest::newRow("county text 0 takes the city")
        << QByteArray(R"({"county":"0","city":"31","region":"East"})") << "31::East";
    QTest::newRow("county number 0 takes the city")
        << QByteArray(R"({"county":0,"city":31,"region":"East"})") << "31::East";
    // A county given as a number is turned into text, and the city 31 is ignored because 5 is not
    // 0.
    QTest::newRow("other number") << QByteArray(R"({"county":5,"city":31,"region":"East"})")
                                  << "5::East";
    // Any non-empty body keeps the separator even if nothing could be read from it. Only an empty
    // body gives an empty string, so a caller can tell the two apart.
    QTest::newRow("missing members") << QByteArray(R"({"x":1})") << "::";
    QTest::newRow("json null") << QByteArray("null") << "::";
    QTest::newRow("garbage") << QByteArray("\x89PNG") << "::";
    QTest::newRow("empty body") << QByteArray() << "";
    // The county is "0", so the city is taken, and its UTF-8 bytes must come through as the same
    // characters.
    QTest::newRow("Chinese text survives")
        << QByteArray("{\"county\":\"0\",\"city\":\"\xe5\x8c\x97\xe4\xba\xac\",\"region\":\"r\"}")
        << QString::fromUtf8("\xe5\x8c\x97\xe4\xba\xac::r");
}

void TestSchoolReaders::region()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, region);
    // The route names the path only, while the reader is called with a query behind it.
    m_service->route("GET", "/account/users/userscity/7.json", Reply::json(body));
    MJsonDownAndAnalysis loader;
    QCOMPARE(loader.analysisRegion(base() + "/account/users/userscity/7.json?openid=o", 2000),
             region);
}

void TestSchoolReaders::schoolLists_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("httpStatus");
    // The reader's return value. For schools it is the sumpage of an accepted page; in the rows of
    // the other three readers it is 0, with or without records.
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("records");
    // Only the school reader is expected to remove the cached file, and only when the page lacks a
    // true success member. An accepted page with no rows leaves it alone.
    QTest::addColumn<bool>("cacheRemoved");

    // Area nodes: a bare list, no envelope.
    QTest::newRow("areas: normal")
        << Options
        << QByteArray(R"([{"id":11,"text":"North","state":"closed","checked":false},{"id":"12","text":"South","state":"open"}])")
        << 200 << 0 << QStringList{"North|false|closed|false|11||", "South||open||12||"} << false;
    QTest::newRow("areas: empty") << Options << QByteArray("[]") << 200 << 0 << QStringList() << false;
    // Areas need a bare list, so an object that would suit the subject reader adds nothing here.
    QTest::newRow("areas: object instead of list")
        << Options << QByteArray(R"({"status":200,"data":[{"id":1}]})") << 200 << 0 << QStringList() << false;
    QTest::newRow("areas: garbage") << Options << QByteArray("[{\"id\":") << 200 << 0 << QStringList() << false;
    QTest::newRow("areas: error page") << Options << QByteArray("oops") << 502 << 0 << QStringList() << false;
    // An empty object still becomes a record, with all seven fields empty.
    QTest::newRow("areas: missing members") << Options << QByteArray("[{}]") << 200 << 0
                                            << QStringList{"||||||"} << false;

    // Schools: "success" and "rows".
    QTest::newRow("schools: normal")
        << Schools
        << QByteArray(R"({"success":true,"sumpage":3,"total":21,"rows":[{"id":5,"cname":"Sunny","logo":"l.png","bar_img":"b.png","background_img":"g.png","school":"primary","code":"S5"},{"id":6,"cname":"Moon"}]})")
        << 200 << 3 << QStringList{"Sunny|l.png?@?b.png?@?g.png|primary|S5|5||", "Moon|?@??@?|school||6||"} << false;
    QTest::newRow("schools: empty rows") << Schools << QByteArray(R"({"success":true,"sumpage":0,"rows":[]})")
                                         << 200 << 0 << QStringList() << false;
    // The page is refused as a whole: neither its sumpage of 3 nor its row is used, and the cached
    // file goes.
    QTest::newRow("schools: success false removes the cache")
        << Schools << QByteArray(R"({"success":false,"sumpage":3,"rows":[{"id":5}]})") << 200 << 0
        << QStringList() << true;
    QTest::newRow("schools: success missing")
        << Schools << QByteArray(R"({"sumpage":3,"rows":[{"id":5}]})") << 200 << 0 << QStringList() << true;
    // The length is passed explicitly because the first byte is zero and the array would otherwise
    // end up empty.
    QTest::newRow("schools: garbage") << Schools << QByteArray("\x00\x01", 2) << 200 << 0 << QStringList() << true;

    // Classes: a bare list.
    QTest::newRow("classes: normal")
        << Classes
        << QByteArray(R"([{"clazzId":70,"className":"Class 1","school_code":"S5","grade_level":2,"class":"normal"},{"clazzId":71}])")
        << 200 << 0 << QStringList{"Class 1|S5|normal|2|70||", "||class||71||"} << false;
    QTest::newRow("classes: empty") << Classes << QByteArray("[]") << 200 << 0 << QStringList() << false;
    QTest::newRow("classes: garbage") << Classes << QByteArray("nope") << 200 << 0 << QStringList() << false;

    // Subjects of a class: "status" and "data".
    QTest::newRow("subjects: normal")
        << Links
        << QByteArray(R"({"status":200,"data":[{"id":900,"title":"Reading","face_path":"r.png","detail_link":"cloud/video/view/900.json"}]})")
        << 200 << 0 << QStringList{"Reading|r.png|cloud/video/view/900.json|cloud/video/view/900.json|900||"} << false;
    QTest::newRow("subjects: empty") << Links << QByteArray(R"({"status":200,"data":[]})") << 200 << 0
                                     << QStringList() << false;
    // Subjects need status 200 in the body. Without it, or with another value, the data list is
    // ignored, but unlike for schools the cached file stays.
    QTest::newRow("subjects: missing status")
        << Links << QByteArray(R"({"data":[{"id":1}]})") << 200 << 0 << QStringList() << false;
    QTest::newRow("subjects: failure status")
        << Links << QByteArray(R"({"status":500,"data":[{"id":1}]})") << 200 << 0 << QStringList() << false;
    QTest::newRow("subjects: garbage") << Links << QByteArray("{{") << 200 << 0 << QStringList() << false;
}

void TestSchoolReaders::schoolLists()
{
    QFETCH(Reader, reader);
    QFETCH(QByteArray, body);
    QFETCH(int, httpStatus);
    QFETCH(int, result);
    QFETCH(QStringList, records);
    QFETCH(bool, cacheRemoved);

    m_service->route("GET", "/school/list.json", Reply::json(body, httpStatus));
    // A file is put in the cache beforehand so that its removal can be seen afterwards.
    QVERIFY(m_dir->writeFile("school/json/list.json", "cached"));
    const QString cache = m_dir->filePath("school/json/list.json");
    const QString url = base() + "/school/list.json";
    MJsonDownAndAnalysis loader;
    // A record from before the call. It must stay first, as the same object, with the new ones
    // appended behind it.
    auto *earlier = new ItemDataObj;
    QList<ItemDataObj *> list{earlier};
    int got = -1;
    switch (reader) {
    // Maps text to title, checked to both picture and detailLink, state to link and id to id.
    case Options: got = loader.analysisOptionList(url, cache, list, 2000); break;
    case Schools: got = loader.analysisSchoolList(url, cache, list, 2000); break;
    // The picture field holds the school code and detailLink the grade level. A missing class
    // member becomes the word "class", so an entry with only clazzId 71 gives "||class||71||".
    case Classes: got = loader.analysisClassList(url, cache, list, 2000); break;
    // Puts detail_link into both link and detailLink, and face_path into picture as it stands,
    // without fetching it.
    case Links: got = loader.analysisLinkList(url, cache, list, 2000); break;
    }
    QCOMPARE(got, result);
    QCOMPARE(list.first(), earlier);
    QCOMPARE(showAll(list, 1), records);
    QCOMPARE(QFile::exists(cache), !cacheRemoved);
    qDeleteAll(list);
}

void TestSchoolReaders::schoolListsHonourTheCallersTimeout_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::newRow("areas") << Options;
    QTest::newRow("schools") << Schools;
    QTest::newRow("classes") << Classes;
    QTest::newRow("subjects") << Links;
}

void TestSchoolReaders::schoolListsHonourTheCallersTimeout()
{
    QFETCH(Reader, reader);
    // One body with both envelopes, so that the school and subject readers would each find a
    // record in it if they waited long enough. An empty list then shows that the limit was kept.
    Reply late = Reply::json(R"({"success":true,"status":200,"rows":[{"id":1}],"data":[{"id":1}]})");
    late.delayMs = 1500;
    m_service->route("GET", "/school/list.json", late);
    QVERIFY(m_dir->writeFile("school/json/list.json", "cached"));
    const QString cache = m_dir->filePath("school/json/list.json");
    const QString url = base() + "/school/list.json";
    MJsonDownAndAnalysis loader;
    QList<ItemDataObj *> list;
    switch (reader) {
    // The limit of 100 ms is far below both the reply's 1500 ms delay and the 3000 ms cap, so it
    // is the caller's value that ends the wait.
    case Options: loader.analysisOptionList(url, cache, list, 100); break;
    case Schools: loader.analysisSchoolList(url, cache, list, 100); break;
    case Classes: loader.analysisClassList(url, cache, list, 100); break;
    case Links: loader.analysisLinkList(url, cache, list, 100); break;
    }
    QVERIFY(loader.isTimedOut());
    QVERIFY(list.isEmpty());
    // A timeout must not cost the cached copy. This matters most for the school reader, which
    // removes it when a page arrives without success.
    QVERIFY(QFile::exists(cache));
    // The same loader goes on to the two readers without a list. On a timeout they give false and
    // an empty string, not the "::" of an unreadable body.
    QVERIFY(!loader.analysisStatus(url, 100));
    QCOMPARE(loader.analysisRegion(url, 100), QString());
}

// Every list member of the page is read and other members, such as status and count, are passed
// over. In the first row "alpha" has an empty title and icon_path, so cname and face_path take
// their place; priname becomes the link.
void TestSchoolReaders::userItems_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<QStringList>("records");   // title|picture file name|link|id
    QTest::addColumn<int>("pictureRequests");

    // Members are visited by name: "alpha" before "zeta", whatever the body's order.
    QTest::newRow("two lists, sorted by member name")
        << QByteArray(R"({"status":200,"zeta":[{"id":2,"title":"Z","priname":"pz","icon_path":"PIC/pic/z.png"}],)"
                      R"("alpha":[{"id":1,"title":"","cname":"A","priname":"pa","icon_path":"","face_path":"PIC/pic/a.png?v=2"}],"count":2})")
        << 200 << QStringList{"A|a.png|pa|1", "Z|z.png|pz|2"} << 2;
    // The test puts cached.png into the picture folder beforehand, so the record gets its path
    // without a request.
    QTest::newRow("picture already cached is not fetched")
        << QByteArray(R"({"list":[{"id":3,"title":"C","icon_path":"PIC/pic/cached.png"}]})") << 200
        << QStringList{"C|cached.png||3"} << 0;
    QTest::newRow("no picture")
        << QByteArray(R"({"list":[{"id":4,"title":"N"}]})") << 200 << QStringList{"N|||4"} << 0;
    QTest::newRow("empty lists") << QByteArray(R"({"status":200,"list":[]})") << 200 << QStringList() << 0;
    // The list itself is valid, but a page that comes with HTTP 500 gives no records.
    QTest::newRow("error page") << QByteArray(R"({"list":[{"id":4}]})") << 500 << QStringList() << 0;
    QTest::newRow("garbage") << QByteArray("[[[") << 200 << QStringList() << 0;
    // An entry without members is not skipped; it becomes a record with empty fields.
    QTest::newRow("missing members") << QByteArray(R"({"list":[{}]})") << 200 << QStringList{"|||"} << 0;
}

void TestSchoolReaders::userItems()
{
    QFETCH(QByteArray, body);
    QFETCH(int, httpStatus);
    QFETCH(QStringList, records);
    QFETCH(int, pictureRequests);

    servePictures();
    body.replace("PIC", base().toUtf8());
    m_service->route("GET", "/account/fee.json", Reply::json(body, httpStatus));
    // The content "old" differs from anything the service sends, so the check at the end would
    // notice if the picture had been fetched again and overwritten.
    QVERIFY(m_dir->writeFile("userinfo/picture/cached.png", "old"));
    const QString cache = m_dir->filePath("userinfo/json/fee.json");
    QVERIFY(QDir().mkpath(QFileInfo(cache).path()));

    MJsonDownAndAnalysis loader;
    QList<ItemDataObj *> list;
    loader.analysisUserItems(base() + "/account/fee.json?uid=7", cache, list, 2000);
    const QString pictures = m_dir->filePath("userinfo/picture/");
    QStringList got;
    // A picture has to be a path in the picture folder to an existing file. The folder is cut off
    // for the comparison, which keeps the expected rows independent of the work folder.
    for (const ItemDataObj *item : list) {
        QString picture = item->picture;
        if (!picture.isEmpty()) {
            QVERIFY2(picture.startsWith(pictures), qPrintable(picture));
            picture = picture.mid(pictures.size());
            QVERIFY(QFile::exists(item->picture));
        }
        got << QStringList{item->title, picture, item->link, item->id}.join('|');
    }
    QCOMPARE(got, records);
    QCOMPARE(m_service->requestsTo("/pic/.*").size(), pictureRequests);
    QCOMPARE(m_dir->readFile("userinfo/picture/cached.png"), QByteArray("old"));
    qDeleteAll(list);
}

void TestSchoolReaders::userItemsTimedOutPageAppendsNothing()
{
    Reply late = Reply::json(R"({"list":[{"id":4}]})");
    late.delayMs = 1500;
    m_service->route("GET", "/account/fee.json", late);
    const QString cache = m_dir->filePath("userinfo/json/fee.json");
    // An earlier page with id 9 lies in the cache while the late one has id 4. The list must stay
    // empty, so neither the reply nor the old copy may be used after a timeout.
    QVERIFY(m_dir->writeFile("userinfo/json/fee.json", R"({"list":[{"id":9}]})"));
    MJsonDownAndAnalysis loader;
    QList<ItemDataObj *> list;
    loader.analysisUserItems(base() + "/account/fee.json", cache, list, 100);
    QVERIFY(loader.isTimedOut());
    QVERIFY(list.isEmpty());
}

void TestSchoolReaders::abortHoldsForTheRestOfTheCall_data()
{
    QTest::addColumn<bool>("items");
    QTest::newRow("user items") << true;
    QTest::newRow("user info") << false;
}

// The pupil dismisses the progress while the first picture loads: the reader asks for no
// further picture in that call, and the next call of the same loader works as usual.
void TestSchoolReaders::abortHoldsForTheRestOfTheCall()
{
    QFETCH(bool, items);
    MJsonDownAndAnalysis loader;
    servePictures();
    // The abort is queued and so reaches the loader through its event loop once the handler has
    // returned. The hanging reply then leaves the abort as the thing that ends the wait.
    m_service->route("GET", "/slow/.*", [&loader](const LoopbackService::Request &) {
        QMetaObject::invokeMethod(&loader, &MJsonDownAndAnalysis::timeout, Qt::QueuedConnection);
        Reply hang;
        hang.hang = true;
        return hang;
    });
    // Both pages name a slow picture first and one under "/pic/" second. The second would be
    // answered at once, so a request for it would show that the reader carried on after the abort.
    const QByteArray page = items
        ? QByteArray(R"({"list":[{"id":1,"title":"A","icon_path":"PIC/slow/1.png"},{"id":2,"title":"B","icon_path":"PIC/pic/2.png"}]})")
        : QByteArray(R"({"userId":7,"role_img":"PIC/slow/role.png","u_face":"PIC/pic/face.png"})");
    // The page is constant and replace() changes the array it is called on, so a copy is made
    // first.
    m_service->route("GET", "/account/page.json", Reply::json(QByteArray(page).replace("PIC", base().toUtf8())));
    const QString cache = m_dir->filePath("userinfo/json/page.json");
    QVERIFY(QDir().mkpath(QFileInfo(cache).path()));

    QList<ItemDataObj *> list;
    QString info;
    // Only the abort ends the picture's wait.
    MTimeouts::setCap(60000);
    if (items)
        loader.analysisUserItems(base() + "/account/page.json", cache, list, 60000);
    else
        loader.analysisUserInfo(base() + "/account/page.json", cache, info, 60000);
    MTimeouts::setCap(3000);
    QVERIFY(loader.isTimedOut());
    QCOMPARE(m_service->requestsTo("/slow/.*").size(), 1);
    QCOMPARE(m_service->requestsTo("/pic/.*").size(), 0);
    // Counts requests of every kind, so a header request for the avatar after the abort would be
    // noticed too.
    QVERIFY(m_service->requests().size() == 2);   // the page and the first picture alone
    qDeleteAll(list);
    // qDeleteAll() frees the records but leaves their pointers in the list, which is used again
    // below.
    list.clear();

    // Gives the page's address a new answer with one ordinary picture. Both rows continue with the
    // item reader, so the second row also checks that an abort in the profile reader does not
    // reach a later call of another one.
    m_service->route("GET", "/account/page.json", Reply::json(QByteArray(R"({"list":[{"id":3,"title":"C","icon_path":"PIC/pic/3.png"}]})").replace("PIC", base().toUtf8())));
    loader.analysisUserItems(base() + "/account/page.json", cache, list, 2000);
    QCOMPARE(list.size(), 1);
    QCOMPARE(m_service->requestsTo("/pic/3.png").size(), 1);
    qDeleteAll(list);
}

// The profile becomes one string of fields, each followed by "?@?": twelve values, then the path
// of the role picture, then that of the avatar. Numbers and booleans are written as text.
void TestSchoolReaders::userInfo()
{
    servePictures();
    const QByteArray profile = R"({"userId":7,"logName":"kid","zhName":"Xiao","firstname":"F","lastname":"L",)"
                               R"("email":"e@x","endTime":"2030-01-01","createTime":"2020","vip":true,"role":2,)"
                               R"("money":1.5,"integral":30,"role_img":"PIC/pic/role.png?x=1","u_face":"PIC/pic/face.png"})";
    QByteArray body = profile;
    body.replace("PIC", base().toUtf8());
    m_service->route("GET", "/account/info.json", Reply::json(body));
    // The avatar's address is first asked for its header, to learn whether it has moved. Status
    // 200 means that the address can be used as it is.
    m_service->route("HEAD", "/pic/face.png", Reply::text("", 200));
    const QString cache = m_dir->filePath("userinfo/json/info.json");
    QVERIFY(QDir().mkpath(QFileInfo(cache).path()));
    const QString pictures = m_dir->filePath("userinfo/picture/");
    // A stored picture is named after its whole address without the query, so the "?x=1" plays no
    // part in the file name.
    const QString rolePath = pictures + urlToCacheFileName(base() + "/pic/role.png?x=1");
    const QString facePath = pictures + urlToCacheFileName(base() + "/pic/face.png");

    MJsonDownAndAnalysis loader;
    // Starts non-empty to show that the reader appends to the string and does not replace it.
    QString info = "x";
    loader.analysisUserInfo(base() + "/account/info.json", cache, info, 2000);
    // The "@" of the e-mail is written as %40, which keeps it from being taken for part of the
    // "?@?" separator.
    QCOMPARE(info, "x7?@?kid?@?Xiao?@?F?@?L?@?e%40x?@?2030-01-01?@?2020?@?true?@?2?@?1.5?@?30?@?"
                       + rolePath + "?@?" + facePath + "?@?");
    // The leading "x" is cut off before splitting. userInfoFields() turns %40 back into "@", and
    // the first twelve fields are those before the two picture paths.
    QCOMPARE(MJsonDownAndAnalysis::userInfoFields(info.mid(1)).mid(0, 12),
             QStringList({"7", "kid", "Xiao", "F", "L", "e@x", "2030-01-01", "2020", "true", "2", "1.5", "30"}));
    QVERIFY(QFile::exists(rolePath));
    QVERIFY(QFile::exists(facePath));
    // The cached page is the downloaded body byte for byte, picture addresses included.
    QCOMPARE(m_dir->readFile("userinfo/json/info.json"), body);

    // Again: the role picture is present and kept, the avatar is fetched every time.
    m_service->clearRequests();
    info.clear();
    loader.analysisUserInfo(base() + "/account/info.json", cache, info, 2000);
    // The role picture is looked up by its file name and not asked for again. An avatar can change
    // under the same address, so its header and its content are both requested each time.
    QCOMPARE(m_service->requestsTo("/pic/role.png").size(), 0);
    QCOMPARE(m_service->requestsTo("/pic/face.png").size(), 2);   // header and picture
}

void TestSchoolReaders::profileCacheIsOwnerOnly_data()
{
    QTest::addColumn<bool>("earlierCopy");
    QTest::newRow("first copy") << false;
    QTest::newRow("replacing a copy others could read") << true;
}

// The kept profile page holds the pupil's name and e-mail: only its owner may read it.
void TestSchoolReaders::profileCacheIsOwnerOnly()
{
    QFETCH(bool, earlierCopy);
    m_service->route("GET", "/account/info.json", Reply::json(R"({"userId":7,"zhName":"Xiao","email":"e@x"})"));
    const QString cache = m_dir->filePath("userinfo/json/info.json");
    QVERIFY(QDir().mkpath(QFileInfo(cache).path()));
    // An existing file normally keeps its permissions when it is overwritten, so the case of a
    // copy readable by group and others is tested apart from a newly created one.
    if (earlierCopy) {
        QVERIFY(m_dir->writeFile("userinfo/json/info.json", "{}"));
        QVERIFY(QFile::setPermissions(cache, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                 | QFile::ReadOther));
    }
    MJsonDownAndAnalysis loader;
    QString info;
    loader.analysisUserInfo(base() + "/account/info.json", cache, info, 2000);
    // Makes sure that the page was read before its file is examined.
    QVERIFY(info.startsWith("7?@?"));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(cache).constData(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group and others.
    QCOMPARE(int(st.st_mode & 0777), 0600);
}

void TestSchoolReaders::userInfoFollowsAMovedAvatar()
{
    servePictures();
    QByteArray body = R"({"userId":7,"u_face":"PIC/old/face.png"})";
    body.replace("PIC", base().toUtf8());
    m_service->route("GET", "/account/info.json", Reply::json(body));
    // The header request for the old address answers with a redirect, and no route serves a
    // picture there. The avatar can therefore only come from the new address.
    m_service->route("HEAD", "/old/face.png", Reply::redirect(base().toUtf8() + "/pic/new.png", 301));
    const QString cache = m_dir->filePath("userinfo/json/info.json");
    QVERIFY(QDir().mkpath(QFileInfo(cache).path()));

    MJsonDownAndAnalysis loader;
    QString info;
    loader.analysisUserInfo(base() + "/account/info.json", cache, info, 2000);
    // The file is named after the address the avatar moved to, not the one in the profile.
    const QString facePath = m_dir->filePath("userinfo/picture/") + urlToCacheFileName(base() + "/pic/new.png");
    QVERIFY2(info.endsWith("?@?" + facePath + "?@?"), qPrintable(info));
    QCOMPARE(m_dir->readFile("userinfo/picture/" + urlToCacheFileName(base() + "/pic/new.png")),
             QByteArray("PIC:/pic/new.png"));
    // Without a role picture no request is made for one, and its field stays empty.
    QCOMPARE(info.section("?@?", 12, 12), QString());
}

void TestSchoolReaders::userInfoTimedOutPageAppendsNothing()
{
    Reply hang;
    hang.hang = true;
    m_service->route("GET", "/account/info.json", hang);
    const QString cache = m_dir->filePath("userinfo/json/info.json");
    QVERIFY(QDir().mkpath(QFileInfo(cache).path()));
    MJsonDownAndAnalysis loader;
    QString info = "kept";
    // Stands in for the user dismissing the progress after 50 ms. The timer belongs to this
    // thread, so it can fire only because the reader runs an event loop while it waits.
    QTimer::singleShot(50, &loader, &MJsonDownAndAnalysis::timeout);
    loader.analysisUserInfo(base() + "/account/info.json", cache, info, 0);
    QVERIFY(loader.isTimedOut());
    // Not even empty fields or separators may be added, so the caller's string is unchanged.
    QCOMPARE(info, QString("kept"));
}

void TestSchoolReaders::cacheFileNames_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    QTest::newRow("query dropped") << "http://h:80/u/face.png?v=2/3" << "httph80uface.png";
    // Characters that some file systems refuse in names are removed, not replaced, so the letters
    // around them close up to "abcdef".
    QTest::newRow("reserved characters") << "http://h/a*b|c\\d\"e<f>.png" << "httphabcdef.png";
    QTest::newRow("empty") << "" << "";
    // Nothing is left of a step to the parent folder, so such an address cannot lead out of the
    // picture folder. The result is an empty name, as for an empty address.
    QTest::newRow("dot dot") << "../" << "";
}

void TestSchoolReaders::cacheFileNames()
{
    QFETCH(QString, url);
    QFETCH(QString, name);
    QCOMPARE(urlToCacheFileName(url), name);
}

// Supplies main() with the application object that the network requests and timers depend on. The
// .moc include has to follow because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestSchoolReaders)
#include "tst_schoolreaders.moc"
