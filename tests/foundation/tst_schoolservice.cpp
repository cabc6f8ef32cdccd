// The school service exchanges of the school and class chooser and the district selector, as
// the loopback service receives them.

#include "loopbackservice.h"
#include "mglobal.h"
#include "mjsondownandanalysis.h"
#include "mnetworkhelper.h"
#include "mschoolservice.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "platformdouble.h"
#include "testworkdir.h"

#include <QtTest>

using Reply = LoopbackService::Reply;

namespace {

// Picks the MSchoolService function that call() runs. The data tables carry it as a column, so one
// test method can drive several exchanges.
enum Exchange { Areas, Schools, Classes, Subjects, Join };

// Global because a Qt message handler is a plain function and gets no context pointer. It must be
// cleared before collect() is installed, or messages of an earlier run would be checked again.
QStringList g_messages;

// Keeps only the text of a message. While it is installed it takes the place of the previous
// handler, so nothing is printed.
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

// Flattens a record into one line in the order title, picture, link, detailLink, id, so that a
// whole list compares as strings. An empty field still keeps its place: an area without picture
// and detailLink reads "North||closed||11".
QString show(const ItemDataObj *item)
{
    return QStringList{item->title, item->picture, item->link, item->detailLink, item->id}.join('|');
}

} // namespace

// addColumn and QFETCH pass the enum through the meta type system and need this declaration. It
// specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Exchange)

class TestSchoolService : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void requests_data();
    void requests();
    void levelLists_data();
    void levelLists();
    void join_data();
    void join();
    void joinNeverLogsTheNumberOrPassword();
    void dismissingTheProgressDialogAbortsALevelList();
    void saveCity_data();
    void saveCity();
    void helpPage();
    void demoCourse();

private:
    bool call(Exchange exchange, MJsonDownAndAnalysis &loader, const QStringList &args,
              QList<ItemDataObj *> &list);

    // Both objects live for one data row: QtTest runs init() and cleanup() around each row, so the
    // request log starts empty and a test can expect exactly one request.
    LoopbackService *m_service = nullptr;
    TestWorkDir *m_dir = nullptr;
};

// The order matters: the service has to be running before its address can be written to the
// services file, and the reload has to follow the writing to pick that address up.
void TestSchoolService::init()
{
    // Limits each positive wait to three seconds, so that a reply that never comes fails a test
    // instead of stalling the run.
    MTimeouts::setCap(3000);
    m_dir = new TestWorkDir;
    m_service = new LoopbackService;
    QVERIFY(m_service->start());
    QVERIFY(m_service->writeServicesFile(m_dir->filePath("services.ini")));
    MServiceConfig::reload();
    // The uid turns up in request paths and the openid among the parameters. The openid holds "&"
    // and "=" on purpose: sent without encoding it would fall apart into "op" and a second
    // parameter "en".
    g_tarvelUid = "u7";
    g_tarvelOpenid = "op&en=1";
}

// The reload comes last, after the service and its folder are deleted, so that the configuration
// is read afresh instead of staying as this test set it.
void TestSchoolService::cleanup()
{
    g_tarvelUid = QString();
    g_tarvelOpenid = QString();
    delete m_service;
    m_service = nullptr;
    delete m_dir;
    m_dir = nullptr;
    MServiceConfig::reload();
}

// The arguments are positional, and value() gives an empty string past the end, so a short list is
// allowed. The four list exchanges give true whatever was answered, and their outcome is in the
// list; only Join hands on a real result, and it leaves the list alone. Records put into the list
// are the caller's to delete.
bool TestSchoolService::call(Exchange exchange, MJsonDownAndAnalysis &loader,
                             const QStringList &args, QList<ItemDataObj *> &list)
{
    switch (exchange) {
    case Areas:
        MSchoolService::areaNodes(loader, args.value(0), list);
        return true;
    case Schools:
        MSchoolService::schools(loader, args.value(0), list);
        return true;
    case Classes:
        MSchoolService::classes(loader, args.value(0), args.value(1).toInt(), list);
        return true;
    case Subjects:
        MSchoolService::subjects(loader, args.value(0), list);
        return true;
    case Join:
        return MSchoolService::joinClass(loader, args.value(0), args.value(1), args.value(2),
                                         args.value(3));
    }
    // Reached only by a value outside the enum, as each case returns.
    return false;
}

// Each row names the arguments and the single request they must lead to. The path is compared in
// decoded form, so a reserved character in an id has to show up inside the path column and not in
// the query.
void TestSchoolService::requests_data()
{
    QTest::addColumn<Exchange>("exchange");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("query");   // name=value, decoded, in any order

    QTest::newRow("top of the area tree") << Areas << QStringList{"0"} << "/school/mapnodes/0.json"
                                          << QStringList();
    // Without the replacement the path would end in "/mapnodes/.json".
    QTest::newRow("missing area id is sent as 0") << Areas << QStringList{""}
                                                  << "/school/mapnodes/0.json" << QStringList();
    // A bare "?" would end the path at "/school/mapnodes/7" and turn the rest into a parameter x
    // with the value "1.json". The empty query column rules that out.
    QTest::newRow("area id with a query mark stays in the path")
        << Areas << QStringList{"7?x=1"} << "/school/mapnodes/7?x=1.json" << QStringList();
    QTest::newRow("schools of an area") << Schools << QStringList{"310"}
                                        << "/school/schoolnodes/310/1.json" << QStringList();
    // The grade goes last in the path, here 3. The 1 before it is fixed and does not come from the
    // arguments; the next row has grade 1 and so shows 1 twice.
    QTest::newRow("classes of a grade") << Classes << QStringList{"5", "3"}
                                        << "/school/szgradeclazzlist/5/1/3.json" << QStringList();
    // A bare "#" would start the fragment, which is not sent to a server, and the path would stop
    // after the 5.
    QTest::newRow("class id with a hash") << Classes << QStringList{"5#a", "1"}
                                          << "/school/szgradeclazzlist/5#a/1/1.json" << QStringList();
    // Only the 70 is an argument. The uid and openid come from the globals that init() fills, and
    // the remaining parameters are fixed.
    QTest::newRow("subjects of a class")
        << Subjects << QStringList{"70"} << "/market/cloud/video/szgradeclazzsubjectlist/70/zh.json"
        << QStringList{"uid=u7", "openid=op&en=1", "module=0", "p=1", "size=100"};
    // The first two arguments and the uid go into the path, the number and password into the
    // query. The password is made of characters with a meaning there: "&" would end the value, "#"
    // would cut off the rest, and "%" would start an escape.
    QTest::newRow("join a class")
        << Join << QStringList{"5", "70", "12 34", "p&w=d?#%"}
        << "/school/setuserszclassid/5/zh/u7/70.json"
        << QStringList{"no=12 34", "pwd=p&w=d?#%"};
    // The number is a single character of three UTF-8 bytes and the password a lone plus sign;
    // both have to come out of the decoding unchanged.
    QTest::newRow("join with Chinese number")
        << Join << QStringList{"5", "70", QString::fromUtf8("\xe4\xb8\x80"), "+"}
        << "/school/setuserszclassid/5/zh/u7/70.json"
        << QStringList{QString::fromUtf8("no=\xe4\xb8\x80"), "pwd=+"};
}

void TestSchoolService::requests()
{
    QFETCH(Exchange, exchange);
    QFETCH(QStringList, args);
    QFETCH(QString, path);
    QFETCH(QStringList, query);

    // Any path is answered, so that a wrong one shows up in the comparison below. The empty list
    // yields no records, which leaves nothing to delete.
    m_service->route("GET", ".*", Reply::json("[]"));
    MJsonDownAndAnalysis loader;
    QList<ItemDataObj *> list;
    call(exchange, loader, args, list);
    const auto requests = m_service->requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, QByteArray("GET"));
    QCOMPARE(requests.first().path, path);
    QStringList got;
    // Items are split at the bare separators first and decoded afterwards, so "openid=op%26en%3D1"
    // arrives as one item with the value "op&en=1".
    for (const auto &item : requests.first().query.queryItems(QUrl::FullyDecoded))
        got << item.first + "=" + item.second;
    // Sorting both sides makes the order of parameters irrelevant, while an extra, doubled or
    // absent one still fails.
    got.sort();
    query.sort();
    QCOMPARE(got, query);
}

// The records column is in the form that show() writes, so each row also documents which JSON
// member ends up in which field.
void TestSchoolService::levelLists_data()
{
    QTest::addColumn<Exchange>("exchange");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("records");

    // The state becomes the link, and "checked" fills both picture and detailLink. The first area
    // has no "checked", so those two stay empty.
    QTest::newRow("areas")
        << Areas << QByteArray(R"([{"id":11,"text":"North","state":"closed"},{"id":12,"text":"South","state":"open","checked":true}])")
        << QStringList{"North||closed||11", "South|true|open|true|12"};
    // Areas come as a bare list; an object around them gives no records, even with a filled
    // "data".
    QTest::newRow("areas: envelope instead of list") << Areas << QByteArray(R"({"data":[{"id":1}]})") << QStringList();
    // The three images share the picture field, joined by "?@?" in the order logo, bar_img,
    // background_img. The link is the fixed word "school" and the code goes into detailLink.
    QTest::newRow("schools")
        << Schools << QByteArray(R"({"success":true,"sumpage":1,"total":1,"rows":[{"id":5,"cname":"Sunny","logo":"l","bar_img":"b","background_img":"g","code":"c"}]})")
        << QStringList{"Sunny|l?@?b?@?g|school|c|5"};
    QTest::newRow("schools: success false") << Schools << QByteArray(R"({"success":false,"rows":[{"id":5}]})") << QStringList();
    // An absent flag counts like false: rows are read only when "success" is there and true.
    QTest::newRow("schools: success missing") << Schools << QByteArray(R"({"rows":[{"id":5}]})") << QStringList();
    QTest::newRow("classes")
        << Classes << QByteArray(R"([{"clazzId":70,"className":"One","school_code":"c","grade_level":"1"}])")
        << QStringList{"One|c|class|1|70"};
    // The one "detail_link" fills both link and detailLink.
    QTest::newRow("subjects")
        << Subjects << QByteArray(R"({"status":200,"data":[{"id":9,"title":"Maths","face_path":"m.png","detail_link":"dl"}]})")
        << QStringList{"Maths|m.png|dl|dl|9"};
    QTest::newRow("subjects: no status") << Subjects << QByteArray(R"({"data":[{"id":9}]})") << QStringList();
    QTest::newRow("garbage") << Classes << QByteArray("<html>") << QStringList();
}

void TestSchoolService::levelLists()
{
    QFETCH(Exchange, exchange);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, records);
    m_service->route("GET", ".*", Reply::json(body));
    MJsonDownAndAnalysis loader;
    QList<ItemDataObj *> list;
    call(exchange, loader, {"1", "1"}, list);
    QStringList got;
    for (const ItemDataObj *item : list)
        got << show(item);
    QCOMPARE(got, records);
    // The records were handed over with the list, so the test frees them.
    qDeleteAll(list);
}

// Joining is judged by the status inside the body, as number or text. HTTP 200 is not enough, as
// the "no status" row shows.
void TestSchoolService::join_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<bool>("joined");
    QTest::newRow("200") << QByteArray(R"({"status":200})") << 200 << true;
    QTest::newRow("200 as text") << QByteArray(R"({"status":"200"})") << 200 << true;
    QTest::newRow("refused") << QByteArray(R"({"status":401,"msg":"wrong password"})") << 200 << false;
    QTest::newRow("no status") << QByteArray(R"({"msg":"ok"})") << 200 << false;
    QTest::newRow("server error") << QByteArray() << 500 << false;
    QTest::newRow("garbage") << QByteArray("ok") << 200 << false;
}

void TestSchoolService::join()
{
    QFETCH(QByteArray, body);
    QFETCH(int, httpStatus);
    QFETCH(bool, joined);
    m_service->route("GET", "/school/setuserszclassid/.*", Reply::json(body, httpStatus));
    MJsonDownAndAnalysis loader;
    QCOMPARE(MSchoolService::joinClass(loader, "5", "70", "123", "secret"), joined);
}

// The number and password travel in the query, so an address logged in full would reveal both. The
// test forces a time-out and searches each message logged during the join.
void TestSchoolService::joinNeverLogsTheNumberOrPassword()
{
    // A join that times out makes the loader log the address it gave up on.
    Reply hang;
    hang.hang = true;
    m_service->route("GET", "/school/setuserszclassid/.*", hang);
    MTimeouts::setCap(200);
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    MJsonDownAndAnalysis loader;
    const bool joined = MSchoolService::joinClass(loader, "5", "70", "Number9981", "Secret7734");
    qInstallMessageHandler(previous);
    // Handler and cap are put back before the first check, because a failed QVERIFY returns from
    // the method at once and would leave them changed for later tests.
    MTimeouts::setCap(3000);
    QVERIFY(!joined);
    // With no message at all the loop below would pass without having checked anything.
    QVERIFY(!g_messages.isEmpty());
    for (const QString &message : qAsConst(g_messages)) {
        QVERIFY2(!message.contains("Secret7734"), qPrintable(message));
        QVERIFY2(!message.contains("Number9981"), qPrintable(message));
    }
}

// Follows a dismissal in the platform's progress dialog to the loader that is waiting for a list,
// then checks that the tie ends with the request.
void TestSchoolService::dismissingTheProgressDialogAbortsALevelList()
{
    PlatformDouble platform;
    // Answered late: only the dismissal can leave the list empty.
    Reply late = Reply::json(R"([{"id":1,"text":"North"}])");
    late.delayMs = 1500;
    m_service->route("GET", ".*", late);
    MJsonDownAndAnalysis loader;
    QList<ItemDataObj *> list;
    platform.plugin()->showProgressDialog(QString());
    // Fires while areaNodes() waits below, 50 ms into a reply due after 1500 ms. The timer has to
    // be set first, since areaNodes() returns only when the request is over.
    QTimer::singleShot(50, [&platform] { platform.userDismissesProgressDialog(); });
    MSchoolService::areaNodes(loader, "0", list);
    // A dismissal sets the same flag as a real time-out, so callers cannot tell the two apart by
    // it.
    QVERIFY(loader.isTimedOut());
    QVERIFY(list.isEmpty());

    // The connection lasts only for the request: a later dismissal leaves the loader alone.
    m_service->route("GET", ".*", Reply::json(R"({"status":200})"));
    QVERIFY(loader.analysisStatus(m_service->baseUrl() + "/school/x.json", 2000));
    platform.plugin()->showProgressDialog(QString());
    platform.userDismissesProgressDialog();
    QVERIFY(!loader.isTimedOut());
}

// Only the exact bytes "true" count as saved; neither case nor surrounding white space is
// forgiven.
void TestSchoolService::saveCity_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("saved");
    QTest::newRow("true") << QByteArray("true") << true;
    QTest::newRow("True") << QByteArray("True") << false;
    QTest::newRow("trailing line break") << QByteArray("true\n") << false;
    QTest::newRow("1") << QByteArray("1") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("json") << QByteArray(R"({"status":200})") << false;
}

void TestSchoolService::saveCity()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, saved);
    m_service->route("POST", "/account/users/userscity/u7.json", Reply::text(answer));
    MNetworkHelper helper;
    QCOMPARE(MSchoolService::saveCity(helper, "11", "110", "0"), saved);
    const auto requests = m_service->requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, QByteArray("POST"));
    QCOMPARE(requests.first().path, QString("/account/users/userscity/u7.json"));
    // The arguments are province, city, county, but the body starts with the city. The openid is
    // encoded, so its "&" and "=" stay inside the one field; the next check reads it back decoded.
    QCOMPARE(requests.first().body, QByteArray("city=110&province=11&county=0&openid=op%26en%3D1"));
    QCOMPARE(requests.first().param("openid"), QString("op&en=1"));
}

// The page holds bytes beyond ASCII and must come back as text decoded from UTF-8.
void TestSchoolService::helpPage()
{
    const QByteArray page = "<html><body><p>\xe6\x89\xbe\xe7\x8f\xad\xe7\xba\xa7</p></body></html>";
    m_service->route("GET", "/web/docs.html", [page](const LoopbackService::Request &) {
        Reply reply = Reply::text(page);
        reply.contentType = "text/html; charset=utf-8";
        return reply;
    });
    MNetworkHelper helper;
    QCOMPARE(MSchoolService::findClassHelpPage(helper), QString::fromUtf8(page));
    const auto requests = m_service->requestsTo("/web/docs.html");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().param("id"), QString("16870"));
    QCOMPARE(requests.first().param("lang"), QString("zh"));

    // The new route answers the same address from here on. An error status gives an empty text and
    // not the body of the error page.
    m_service->route("GET", "/web/docs.html", Reply::text("", 404));
    QCOMPARE(MSchoolService::findClassHelpPage(helper), QString());
}

// The link is built on the configured market address without any request, and the id must be the
// same number that the link ends in.
void TestSchoolService::demoCourse()
{
    QCOMPARE(MSchoolService::demoCourseDetailLink(),
             m_service->baseUrl() + "/market/cloud/video/view/1637820.json");
    QCOMPARE(MSchoolService::demoCourseId(), QString("1637820"));
}

QTEST_MAIN(TestSchoolService)
#include "tst_schoolservice.moc"
