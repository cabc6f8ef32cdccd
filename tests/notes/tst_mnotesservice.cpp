// The notes' exchanges as a hostile loopback service records them: addresses, host segments,
// encoded values and form bodies of every operation, the reply rules (error pages, lists,
// missing status), the readers of the notes and item lists, a stalled upload and cut downloads.

#include "loopbackservice.h"
#include "mnetworktool.h"
#include "mnotesservice.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "testworkdir.h"

#include <QFile>
#include <QtTest>

#include <memory>

namespace {

// One reply that suits every operation: "OK" passes the status rule, the id is what an add hands
// back (requests() expects "88"), and the empty data list is a valid answer for the list calls.
const QByteArray kOk = R"({"statusText":"OK","id":"88","data":[]})";
// Holds the characters that break a query or form when sent raw. Unescaped, "name=a&b=c..." would
// be read as name "a" plus a second field b, a "+" would be read as a space, and "%e " is not a
// valid escape. The Chinese text checks the UTF-8 path.
const QString kHostile = QStringLiteral("a&b=c+d%e 中文");

// Builds a task from defaults that a data row overrides by key. The default applies only when the
// key is missing, so a row giving {"appId", ""} really tests an empty id and does not fall back to
// "5". The path is not set here; the upload tests fill it in themselves.
NotesTaskObj makeTask(const QVariantMap &f)
{
    NotesTaskObj t;
    t.command = f.value("command", "add").toString();
    t.dbId = "3";
    t.userId = f.value("userId", "1001").toString();
    t.notesId = f.value("notesId", "40").toString();
    t.appId = f.value("appId", "5").toString();
    t.parentId = f.value("parentId", "12").toString();
    t.type = f.value("type", "1").toString();
    t.content = f.value("content", QStringLiteral("笔记")).toString();
    t.length = f.value("length", "").toString();
    t.playUrl = f.value("playUrl", "").toString();
    t.addDT = "2026-05-01 08:00:00";
    t.modifiedDT = "2026-05-02 09:30:00";
    t.hostType = f.value("hostType", "app").toString();
    return t;
}

} // namespace

class TestNotesService : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void requests_data();
    void requests();
    void replyRules_data();
    void replyRules();
    void notesListReader_data();
    void notesListReader();
    void itemListReaders();
    void upload();
    void stalledUploadEnds();
    void downloads();

private:
    bool call(const QString &op, const NotesTaskObj &task, QString *result = nullptr);
    // The service gets a raw pointer to the tool, so the tool must outlive it. Members are
    // destroyed in reverse order of declaration, which keeps that true here as well as in
    // cleanup().
    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<LoopbackService> m_loop;
    std::unique_ptr<TarvelTools::MNetworkTool> m_tool;
    std::unique_ptr<MNotesService> m_service;
};

// Runs before every data row, so each row has an empty folder and a service with no recorded
// requests; the count of one in requests() relies on that. The order matters: the loopback service
// must be running before the services file is written for it, and the configuration is reloaded
// before the tool and the notes service are built.
void TestNotesService::init()
{
    MTimeouts::setCap(3000);
    m_dir.reset(new TestWorkDir);
    m_loop.reset(new LoopbackService);
    QVERIFY(m_loop->start());
    QVERIFY(m_loop->writeServicesFile(m_dir->filePath("services.ini")));
    MServiceConfig::reload();
    m_tool.reset(new TarvelTools::MNetworkTool);
    m_service.reset(new MNotesService(m_tool.get(), "zh_CN", "1001"));
}

void TestNotesService::cleanup()
{
    // Users go before what they use: the notes service before the tool whose pointer it holds, and
    // the loopback service before the folder.
    m_service.reset();
    m_tool.reset();
    m_loop.reset();
    m_dir.reset();
    // The cap is not part of the fixture and outlives it. stalledUploadEnds() lowers it to 200 and
    // downloads() to 300, so it is put back for whatever runs next.
    MTimeouts::setCap(3000);
}

// Turns an op name from a data row into a service call and returns only its success; the lists
// read are dropped, as the reader tests cover their content. Just "add" uses result, which may be
// null. An unknown op gives false, the same as a refused reply, so the "OK" row of each op in
// replyRules_data() is what shows that its name is known.
bool TestNotesService::call(const QString &op, const NotesTaskObj &task, QString *result)
{
    QList<MyNotesObj> notes;
    QList<NotesAppObj> apps;
    if (op == "add")
        return m_service->addNotes(task, result);
    if (op == "modified")
        return m_service->modifiedNotes(task);
    if (op == "delete")
        return m_service->deleteNotes(task);
    // The page is fixed at 2, which is where "page:2" in the expected addresses comes from.
    if (op == "getNotes")
        return m_service->getNotes(task.parentId, task.type, 2, task.isMarket(), notes);
    if (op == "apps")
        return m_service->getNotesApps("1", "10", apps);
    if (op == "classes")
        return m_service->getNotesClasses("2", "10", apps);
    // A search has no field of its own in the task, so content carries the name to look for.
    if (op == "searchMarket")
        return m_service->searchAppByName(task.content, true, apps);
    if (op == "searchCloud")
        return m_service->searchAppByName(task.content, false, apps);
    return false;
}

// Each row changes a few task fields and states the request they must lead to. params is a subset:
// only the listed keys are compared, so an empty map checks the method and address alone.
void TestNotesService::requests_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QVariantMap>("task");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariantMap>("params");    // expected query or form values
    QTest::addColumn<QStringList>("absent");    // texts neither the query nor the body holds

    const QVariantMap none;
    // The address segment does not repeat the host type: "market" goes to "app", while "app" (the
    // default of makeTask) and an empty type go to "cloud". With no playUrl the url field must be
    // left out, yet play_time is sent even when empty.
    QTest::newRow("add, market note to the app segment")
        << "add" << QVariantMap{{"hostType", "market"}} << "POST" << "/account/users/notes/app/zh_CN/5.json"
        << QVariantMap{{"uid", "1001"}, {"description", QStringLiteral("笔记")}, {"type", "1"},
                       {"created", "2026-05-01 08:00:00"}, {"play_time", ""}}
        << QStringList{"url="};
    QTest::newRow("add, empty host type to cloud")
        << "add" << QVariantMap{{"hostType", ""}} << "POST" << "/account/users/notes/cloud/zh_CN/5.json" << none
        << QStringList{};
    // The last segment is normally the appId, 5. An appId of "0" or "" means the note sits on the
    // parent itself, so the parentId, 12, takes its place.
    QTest::newRow("add, appId 0 uses the parent")
        << "add" << QVariantMap{{"appId", "0"}} << "POST" << "/account/users/notes/cloud/zh_CN/12.json" << none
        << QStringList{};
    QTest::newRow("add, empty appId uses the parent")
        << "add" << QVariantMap{{"appId", ""}} << "POST" << "/account/users/notes/cloud/zh_CN/12.json" << none
        << QStringList{};
    // The note's own address contains "&b=2". It must come back whole as one url value, not split
    // into url and a field b.
    QTest::newRow("add, voice with url and length")
        << "add" << QVariantMap{{"type", "3"}, {"length", "7"}, {"playUrl", "http://h/v.wav?a=1&b=2"}}
        << "POST" << "/account/users/notes/cloud/zh_CN/5.json"
        << QVariantMap{{"url", "http://h/v.wav?a=1&b=2"}, {"play_time", "7"}, {"type", "3"}} << QStringList{};
    // If the user id "7&x=1" went out raw, the form would gain a field x. The absent text "x=1"
    // catches that, while the escaped form "7%26x%3D1" does not match it.
    QTest::newRow("add, hostile text whole")
        << "add" << QVariantMap{{"content", kHostile}, {"userId", "7&x=1"}} << "POST"
        << "/account/users/notes/cloud/zh_CN/5.json" << QVariantMap{{"description", kHostile}, {"uid", "7&x=1"}}
        << QStringList{"x=1"};
    // Changing or deleting a note addresses it by parentId and notesId, "12/40", whatever its
    // appId is.
    QTest::newRow("modified, voice keeps its length")
        << "modified" << QVariantMap{{"type", "3"}, {"length", "42"}, {"content", "abc"}} << "POST"
        << "/account/users/notes/cloud/zh_CN/12/40.json"
        << QVariantMap{{"isUpdate", "1"}, {"play_time", "42"}, {"description", "abc"}, {"modified", "2026-05-02 09:30:00"}}
        << QStringList{};
    QTest::newRow("modified, market")
        << "modified" << QVariantMap{{"hostType", "market"}, {"content", kHostile}} << "POST"
        << "/account/users/notes/app/zh_CN/12/40.json" << QVariantMap{{"description", kHostile}} << QStringList{};
    QTest::newRow("delete")
        << "delete" << none << "DELETE" << "/account/users/notes/cloud/zh_CN/12/40.json"
        << QVariantMap{{"uid", "1001"}} << QStringList{};
    // Type "-1" and an empty type both mean all types, so no type field may be sent at all; a real
    // type such as "3" is passed on.
    QTest::newRow("list, type -1 without filter")
        << "getNotes" << QVariantMap{{"type", "-1"}} << "GET" << "/account/users/notes/cloud/zh_CN/12/page:2/limit:50.json"
        << QVariantMap{{"uid", "1001"}} << QStringList{"type="};
    QTest::newRow("list, empty type without filter")
        << "getNotes" << QVariantMap{{"type", ""}, {"hostType", "market"}} << "GET"
        << "/account/users/notes/app/zh_CN/12/page:2/limit:50.json" << none << QStringList{"type="};
    QTest::newRow("list, type 3")
        << "getNotes" << QVariantMap{{"type", "3"}} << "GET" << "/account/users/notes/cloud/zh_CN/12/page:2/limit:50.json"
        << QVariantMap{{"type", "3"}} << QStringList{};
    QTest::newRow("market items")
        << "apps" << none << "GET" << "/market/api/application/hasnotesapp.json"
        << QVariantMap{{"uid", "1001"}, {"lan", "zh_CN"}, {"openid", "xxx"}, {"page", "1"}, {"limit", "10"}}
        << QStringList{"name="};
    QTest::newRow("cloud classes")
        << "classes" << none << "GET" << "/market/cloud/video/hasnotesclass.json"
        << QVariantMap{{"page", "2"}, {"limit", "10"}} << QStringList{};
    // Uses the same address as the market items but adds the name. Page 1 and limit 50 come from
    // the service, since the caller passes only the name and the kind of search.
    QTest::newRow("search market, hostile name")
        << "searchMarket" << QVariantMap{{"content", kHostile}} << "GET" << "/market/api/application/hasnotesapp.json"
        << QVariantMap{{"name", kHostile}, {"page", "1"}, {"limit", "50"}} << QStringList{};
    QTest::newRow("search cloud")
        << "searchCloud" << QVariantMap{{"content", QStringLiteral("古诗")}} << "GET"
        << "/market/cloud/video/hasnotesclass.json" << QVariantMap{{"name", QStringLiteral("古诗")}} << QStringList{};
}

void TestNotesService::requests()
{
    QFETCH(QString, op);
    QFETCH(QVariantMap, task);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QVariantMap, params);
    QFETCH(QStringList, absent);

    // Every method and path is answered, so a wrong address shows up in the comparisons below
    // instead of as a failed call.
    m_loop->route("*", ".*", LoopbackService::Reply::json(kOk));
    QString id;
    QVERIFY(call(op, makeTask(task), &id));
    if (op == "add")
        QCOMPARE(id, QString("88"));
    const QList<LoopbackService::Request> seen = m_loop->requests();
    QCOMPARE(seen.size(), 1);
    const LoopbackService::Request &req = seen.first();
    QCOMPARE(QString::fromLatin1(req.method), method);
    QCOMPARE(req.path, path);
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        QCOMPARE(req.param(it.key()), it.value().toString());
    // Query and body are joined with "&" so that each field name except the very first follows an
    // "&"; startsWith covers that first one. Matching at the start of a field keeps "url=" from
    // being found inside a longer field name.
    const QString raw = req.query.toString(QUrl::FullyEncoded) + QLatin1Char('&') + QString::fromUtf8(req.body);
    for (const QString &text : absent)
        QVERIFY2(!raw.contains(QLatin1Char('&') + text) && !raw.startsWith(text), qPrintable(raw));
    // The count also proves that play_time is present for a text note with no length, where
    // comparing its value with an empty string could not tell an empty field from a missing one.
    if (method == "POST") {
        QVERIFY(req.header("content-type").startsWith("application/x-www-form-urlencoded"));
        // "play_time" is sent once.
        QCOMPARE(QString::fromUtf8(req.body).count("play_time="), 1);
    }
}

void TestNotesService::replyRules_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("ok");

    // Seven operations with eight replies each give 56 rows, so all of them are held to the same
    // rule. newRow copies its tag, so the temporary string behind qPrintable may go away
    // afterwards.
    const QStringList ops = {"add", "modified", "delete", "getNotes", "apps", "classes", "searchMarket"};
    for (const QString &op : ops) {
        QTest::newRow(qPrintable(op + ": OK")) << op << kOk << true;
        QTest::newRow(qPrintable(op + ": error page")) << op << QByteArray("<html><body>502 Bad Gateway</body></html>") << false;
        QTest::newRow(qPrintable(op + ": not an object")) << op << QByteArray(R"([{"statusText":"OK"}])") << false;
        // A numeric status of 200 and an id do not count as success; statusText must be there and
        // be exactly "OK", which is why lower-case "ok" fails too.
        QTest::newRow(qPrintable(op + ": no statusText")) << op << QByteArray(R"({"status":200,"id":"5"})") << false;
        QTest::newRow(qPrintable(op + ": refused")) << op << QByteArray(R"({"statusText":"ERROR","id":"5"})") << false;
        QTest::newRow(qPrintable(op + ": lower-case ok")) << op << QByteArray(R"({"statusText":"ok"})") << false;
        // The text already contains "OK" when it breaks off, so a search for that word would
        // accept it. The whole body has to parse first.
        QTest::newRow(qPrintable(op + ": cut half way")) << op << QByteArray(R"({"statusText":"OK","da)") << false;
        QTest::newRow(qPrintable(op + ": empty")) << op << QByteArray() << false;
    }
}

void TestNotesService::replyRules()
{
    QFETCH(QString, op);
    QFETCH(QByteArray, body);
    QFETCH(bool, ok);
    m_loop->route("*", ".*", LoopbackService::Reply::json(body));
    QCOMPARE(call(op, makeTask({})), ok);
}

// The list is requested for parent 12. Product 57 with app 0 is taken as an item inside 12, giving
// parent 12 and app 57. Product 0 or none makes the app the parent and leaves the app empty. When
// product and app are both set, as in 57 and 9, they stay as they are even though 57 is not the
// requested parent.
void TestNotesService::notesListReader_data()
{
    QTest::addColumn<QString>("productId");
    QTest::addColumn<QString>("appIdIn");
    QTest::addColumn<QString>("parentId");
    QTest::addColumn<QString>("appId");

    QTest::newRow("note on an inner item of the requested parent") << "12" << "5" << "12" << "5";
    QTest::newRow("note on the parent itself") << "12" << "0" << "12" << "0";
    QTest::newRow("inner item given as product") << "57" << "0" << "12" << "57";
    QTest::newRow("product 0: the app is the parent") << "0" << "57" << "57" << "";
    QTest::newRow("product missing: the app is the parent") << "" << "57" << "57" << "";
    QTest::newRow("another parent left as it is") << "57" << "9" << "57" << "9";
}

void TestNotesService::notesListReader()
{
    QFETCH(QString, productId);
    QFETCH(QString, appIdIn);
    QFETCH(QString, parentId);
    QFETCH(QString, appId);

    // Mixes numbers and strings because both must be read as text. The id is the largest signed
    // 32-bit value: turned into text as a double with Qt's default six digits it would become
    // "2.14748e+09". The play_time of 12.5 checks that the fraction is kept.
    QJsonObject entry{{"id", 2147483647}, {"app_id", appIdIn}, {"uid", 1001}, {"n_type", "2"},
                      {"title", QStringLiteral("春晓")}, {"description", QStringLiteral("处处闻啼鸟")},
                      {"play_time", 12.5}, {"url", "http://h/a.mp3"}, {"thumb_img", "http://h/a.png"},
                      {"created", "2026-01-01 08:00:00"}, {"modified", "2026-01-02 08:00:00"}};
    // An empty productId stands for a reply without the key, which is a different case from a
    // product_id of 0.
    if (!productId.isEmpty())
        entry.insert("product_id", productId.toInt());
    const QJsonObject reply{{"statusText", "OK"}, {"data", QJsonArray{entry}}};
    QList<MyNotesObj> list;
    QVERIFY(MNotesService::readNotesList(QJsonDocument(reply).toJson(), "12", true, list));
    QCOMPARE(list.size(), 1);
    const MyNotesObj &n = list.first();
    QCOMPARE(n.parentId, parentId);
    QCOMPARE(n.appId, appId);
    QCOMPARE(n.notesId, QString("2147483647"));
    // The service knows nothing of local row ids, so the reader sets "-1" and keeps the service's
    // id in notesId.
    QCOMPARE(n.id, QString("-1"));
    QCOMPARE(n.userId, QString("1001"));
    QCOMPARE(n.type, QString("2"));
    QCOMPARE(n.content, QStringLiteral("处处闻啼鸟"));
    QCOMPARE(n.length, QString("12.5"));
    QCOMPARE(n.playUrl, QString("http://h/a.mp3"));
    QCOMPARE(n.iconUrl, QString("http://h/a.png"));
    QCOMPARE(n.lrcUrl, QString());
    QCOMPARE(n.path, QString());
    QCOMPARE(n.modifiedDT, QString("2026-01-02 08:00:00"));
    QCOMPARE(n.hostType, QString("market"));

    // The same reply read with the flag false: the host type comes from the caller's argument, not
    // from the reply.
    list.clear();
    QVERIFY(MNotesService::readNotesList(QJsonDocument(reply).toJson(), "12", false, list));
    QCOMPARE(list.first().hostType, QString("app"));
}

void TestNotesService::itemListReaders()
{
    // Cloud data is a list of lists. The empty inner lists are skipped, and the second object,
    // {"id":1}, adds no item of its own, so exactly one item results.
    const QByteArray classes = R"({"statusText":"OK","data":[[],
        [{"id":5001,"title":"古诗","cat_id":12,"face_path":"http://h/f.png","broadcast_url":"http://h/c.mp4",
          "star":"5","aid":75001,"is_vip":1,"add_time":"2026-01-02 08:00:00","comeFrom":"market"}, {"id":1}],
        []]})";
    QList<NotesAppObj> list;
    QVERIFY(MNotesService::readCloudClasses(classes, "1001", list));
    QCOMPARE(list.size(), 1);
    NotesAppObj a = list.first();
    QCOMPARE(a.appId, QString("5001"));
    QCOMPARE(a.catId, QString("12"));
    QCOMPARE(a.aId, QString("75001"));
    QCOMPARE(a.isVip, QString("1"));
    QCOMPARE(a.playUrl, QString("http://h/c.mp4"));
    QCOMPARE(a.lastAddDT, QString("2026-01-02 08:00:00"));
    // The reply says "market" here and "app" in the market sample below. The reader ignores both
    // and sets the origin by the kind of list it reads.
    QCOMPARE(a.comeFrom, QString("app"));
    QCOMPARE(a.rowOrOwner, QString("1001"));

    const QByteArray market = R"({"statusText":"OK","data":[{"id":3101,"title":"拼音","face_path":"p",
        "add_time":"2026-01-03 08:00:00","comeFrom":"app","cat_id":9}]})";
    list.clear();
    QVERIFY(MNotesService::readMarketApps(market, "1001", list));
    QCOMPARE(list.size(), 1);
    a = list.first();
    QCOMPARE(a.comeFrom, QString("market"));
    // The sample does have a cat_id of 9, but market items are read without a category.
    QCOMPARE(a.catId, QString());
    QCOMPARE(a.iconUrl, QString("p"));
    QCOMPARE(a.rowOrOwner, QString("1001"));

    // Search results carry no owner; the cloud form is read as lists, the market form as objects.
    list.clear();
    QVERIFY(MNotesService::readSearch(classes, false, list));
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().rowOrOwner, QString());
    QCOMPARE(list.first().catId, QString());
    list.clear();
    QVERIFY(MNotesService::readSearch(market, true, list));
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().comeFrom, QString("market"));
    // Empty inner lists and an empty data list give nothing but still succeed.
    list.clear();
    QVERIFY(MNotesService::readCloudClasses(R"({"statusText":"OK","data":[[],[]]})", "1001", list));
    QVERIFY(MNotesService::readMarketApps(R"({"statusText":"OK","data":[]})", "1001", list));
    QVERIFY(list.isEmpty());
}

void TestNotesService::upload()
{
    // The content is compared byte for byte with the received part, and the file name has a space
    // and Chinese characters, so both the body and the name handling are exercised.
    const QByteArray voice = QByteArray("RIFF") + QByteArray(3000, '\x7f');
    QVERIFY(m_dir->writeFile("rec/voice 录音.wav", voice));
    m_loop->route("POST", "/qa/online/uploadfile\\.json",
                  LoopbackService::Reply::json(R"({"statusText":"OK","data":{"url":"http://h/v.wav","md5":"abc"}})"));
    NotesTaskObj task = makeTask({{"type", "3"}, {"userId", "1001"}});
    task.path = m_dir->filePath("rec/voice 录音.wav");
    QString url, md5;
    QVERIFY(m_service->uploadFile(task, &url, &md5));
    QCOMPARE(url, QString("http://h/v.wav"));
    QCOMPARE(md5, QString("abc"));
    const auto seen = m_loop->requestsTo("/qa/online/uploadfile\\.json");
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().param("uid"), QString("1001"));
    // Looks through all parts of the form, so the test does not depend on where the file part
    // stands among the other fields.
    bool found = false;
    for (const auto &part : seen.first().parts)
        found = found || part.content == voice;
    QVERIFY(found);

    // A refused upload and a missing file fail.
    m_loop->route("POST", "/qa/online/uploadfile\\.json", LoopbackService::Reply::json(R"({"status":200,"data":{}})"));
    QVERIFY(!m_service->uploadFile(task, &url, &md5));
    task.path = m_dir->filePath("rec/none.wav");
    QVERIFY(!m_service->uploadFile(task, &url, &md5));
}

void TestNotesService::stalledUploadEnds()
{
    QVERIFY(m_dir->writeFile("v.wav", QByteArray(100, 'a')));
    LoopbackService::Reply hang;
    hang.hang = true;
    m_loop->route("POST", "/qa/online/uploadfile\\.json", hang);
    // Lowered from the 3000 of init() so that the unanswered upload is given up soon. The null md5
    // pointer shows that this result is optional, and url must stay empty after the failure.
    MTimeouts::setCap(200);
    NotesTaskObj task = makeTask({{"type", "3"}});
    task.path = m_dir->filePath("v.wav");
    QString url;
    QVERIFY(!m_service->uploadFile(task, &url, nullptr));
    QVERIFY(url.isEmpty());
}

void TestNotesService::downloads()
{
    const QByteArray media(50000, 'm');
    m_loop->route("GET", "/files/whole\\.mp3", LoopbackService::Reply::text(media));
    m_loop->routeFailures("/files");
    const QString target = m_dir->filePath("myNotes/a.mp3");
    // The target folder is made here, before any download writes into it.
    QDir().mkpath(m_dir->filePath("myNotes"));

    QVERIFY(m_service->downloadFile(m_loop->baseUrl() + "/files/whole.mp3", target));
    QCOMPARE(m_dir->readFile("myNotes/a.mp3"), media);
    // Data goes to a separate partial path beside the target, and nothing may be left there once
    // the download is complete.
    QVERIFY(!QFile::exists(MNotesService::partialPath(target)));

    // A failed download leaves the earlier complete file and no partial one.
    MTimeouts::setCap(300);
    // Each name fails in its own way against the same target, so the 50000 bytes of the first
    // download must survive all four attempts. The lowered cap ends the hanging one.
    for (const QString name : {"cut.png", "missing.png", "broken.png", "hang.png"}) {
        QVERIFY2(!m_service->downloadFile(m_loop->baseUrl() + "/files/" + name, target), qPrintable(name));
        QCOMPARE(m_dir->readFile("myNotes/a.mp3"), media);
        QVERIFY(!QFile::exists(MNotesService::partialPath(target)));
    }
    // With no earlier file to keep, a cut download must leave nothing at the target, or a broken
    // file would pass for a complete one.
    const QString fresh = m_dir->filePath("myNotes/b.mp3");
    QVERIFY(!m_service->downloadFile(m_loop->baseUrl() + "/files/cut.png", fresh));
    QVERIFY(!QFile::exists(fresh));
    QVERIFY(!m_service->downloadFile(QString(), fresh));
}

// The generated main() creates the application object that Qt's networking needs for its events.
// The moc file is included after it because the Q_OBJECT class is defined in this source and not
// in a header.
QTEST_MAIN(TestNotesService)
#include "tst_mnotesservice.moc"
