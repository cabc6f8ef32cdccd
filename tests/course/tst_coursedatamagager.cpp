// The course data service against a hostile loopback service: the exact requests of every
// operation, which requests end a waiting one, stop() during a slow lesson list, the
// description link rule, and the readers on a table of replies in a fixed time zone.

#include "coursedatamagager.h"
#include "loopbackservice.h"
#include "mglobal.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "testworkdir.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <ctime>
#include <functional>

namespace {
// One reply that satisfies all the operations: the status for those that check it, id for a saved
// note and the balance, money for the balance, message for a subscription, and an empty data array
// for the lists.
const QByteArray kOk = R"({"statusText":"OK","id":"88","money":"50","message":"订阅成功","data":[]})";

// Text that does not parse gives an empty map and no error, so a typo in a test's JSON shows up as
// missing fields.
QVariantMap parse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object().toVariantMap();
}
} // namespace

// init and cleanup run around every data row, so each row gets a new loopback service, work
// directory and configuration. The course services are children of the test object, which is how
// cleanup finds them.
class TestCourseDataMagager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void requests_data();
    void requests();
    void notesFlags_data();
    void notesFlags();
    void overtakenRequest_data();
    void overtakenRequest();
    void stopDuringDelayedLessonList();
    void stopEndsOnlyItsOwnPictures();
    void descriptionLinks_data();
    void descriptionLinks();
    void statusRules();
    void getInstanceNeverMakesAnOrphan();
    void descriptionReader_data();
    void descriptionReader();
    void lessonReader_data();
    void lessonReader();
    void otherReaders();

private:
    CourseDataMagager *makeService(bool exam = false, const QString &link = QString());
    // Holds the routes and the recorded requests of the current row; it is replaced for each row,
    // so neither leaks into the next.
    LoopbackService *m_loop = nullptr;
    TestWorkDir *m_dir = nullptr;
};

void TestCourseDataMagager::initTestCase()
{
    // The readers write local dates: fix the zone.
    qputenv("TZ", "UTC");
    // Makes the C library read TZ again; without it a zone that was already loaded could stay in
    // use.
    tzset();
}

void TestCourseDataMagager::init()
{
    MTimeouts::setCap(3000);
    m_dir = new TestWorkDir;
    g_sdcardPath.clear();
    g_dataRootPath.clear();
    m_loop = new LoopbackService;
    // The order matters: the service has to be listening before its addresses are written to the
    // file, and the file must exist before reload(), which takes no path, reads the configuration.
    QVERIFY(m_loop->start());
    QVERIFY(m_loop->writeServicesFile(m_dir->filePath("services.ini")));
    MServiceConfig::reload();
    // Both ids hold characters that need escaping. Unescaped, op&en=1 would split into openid=op
    // and a separate parameter en=1, so the expected queries show whether escaping took place.
    g_tarvelUid = "u 7";
    g_tarvelOpenid = "op&en=1";
}

void TestCourseDataMagager::cleanup()
{
    // The services go first, while the loopback service they talk to still exists. findChildren
    // returns its own list, so deleting the children does not disturb the loop.
    qDeleteAll(findChildren<CourseDataMagager *>());
    g_tarvelUid = QString();
    g_tarvelOpenid = QString();
    delete m_loop;
    m_loop = nullptr;
    delete m_dir;
    m_dir = nullptr;
    // Reloaded last, once the work directory object is gone, so the addresses of the deleted
    // loopback service are not kept.
    MServiceConfig::reload();
}

// An empty link stands for the default relative one. The 653 comes back as module=653 in the
// lesson query, and the parent makes cleanup delete the service.
CourseDataMagager *TestCourseDataMagager::makeService(bool exam, const QString &link)
{
    auto *service = new CourseDataMagager(link.isEmpty() ? QStringLiteral("cloud/video/view/9.json") : link, 653,
                                          exam, this);
    // This id appears in most request paths and also stands in when getAppsComment is given an
    // empty course id.
    service->setAppId("9");
    return service;
}

using Operation = std::function<bool(CourseDataMagager *)>;
// Lets a std::function travel through the test data table. The macro must stand at global scope,
// which is why the unnamed namespace is opened again after it.
Q_DECLARE_METATYPE(Operation)

namespace {
// The server id 31 ends up in the path when a note is modified or deleted. The space and colon in
// the creation time must arrive escaped, as %20 and %3A.
CourseNoteObj note(const QString &text)
{
    CourseNoteObj n;
    n.serverId = "31";
    n.text = text;
    n.created = "2026-12-16 09:00";
    return n;
}

// Every operation once, by name; the lists they fill are thrown away.
QList<QPair<QString, Operation>> operations()
{
    // The order is part of the contract: requests_data() picks entries by index, while
    // overtakenRequest_data() looks for the names "lessons" and "balance". An entry put in the
    // middle shifts the indexes, so new ones belong at the end. saveNotes returns the new id, so a
    // non-empty string counts as success.
    return {
        {"description", [](CourseDataMagager *s) { CourseDesObj d; return s->getAppsDescription(d); }},
        {"lessons", [](CourseDataMagager *s) { CourseItemList l; return s->getCourseList("4", "20", "1", "0", l); }},
        {"homework", [](CourseDataMagager *s) { CourseItemList l; return s->getHomeWorkLs("9", "20", "1", "0", l); }},
        {"class tags", [](CourseDataMagager *s) { CourseTagList l; return s->getCourseTags(l); }},
        {"homework tags", [](CourseDataMagager *s) { CourseTagList l; return s->getHomeWorkTags(l); }},
        {"comments", [](CourseDataMagager *s) { CommentList l; return s->getAppsComment(l, "", "1", "0", false); }},
        {"comment", [](CourseDataMagager *s) { return s->submitComment("好", "80"); }},
        {"item comment", [](CourseDataMagager *s) { return s->submitItemComment("5", "好", "80"); }},
        {"balance", [](CourseDataMagager *s) { BalanceObj b; return s->getBalance(b); }},
        {"subscribe", [](CourseDataMagager *s) { QString m; return s->subscribeClass("1", m); }},
        {"notes", [](CourseDataMagager *s) { CourseNoteList l; return s->getNotes("1", 0, l); }},
        {"save note", [](CourseDataMagager *s) { return !s->saveNotes(note("x")).isEmpty(); }},
        {"modify note", [](CourseDataMagager *s) { return s->modifiedNotes(note("x")); }},
        {"delete note", [](CourseDataMagager *s) { return s->deleteNotes("31"); }},
    };
}
} // namespace

void TestCourseDataMagager::requests_data()
{
    QTest::addColumn<bool>("exam");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("body");

    // The ids as they must look in an encoded query. In the paths of other rows the same user id
    // appears decoded, as "u 7" with a plain space.
    const QString who = "uid=u%207&openid=op%26en%3D1";
    QTest::newRow("description") << false << operations().at(0).second << QByteArray("GET")
                                 << "/market/cloud/video/view/9.json" << who << QByteArray();
    // The course id "4/5" goes into the path as it is and so adds a segment, while the tag is
    // percent-encoded as UTF-8. Its & becomes %26 and cannot start another parameter.
    QTest::newRow("lessons, Chinese tag")
        << false << Operation([](CourseDataMagager *s) { CourseItemList l; return s->getCourseList("4/5", "20", "2", "语文&x", l); })
        << QByteArray("GET") << "/market/cloud/video/index/9/4/5/page:2/limit:20/lan:zh.json"
        << "uid=u%207&module=653&openid=op%26en%3D1&tag_id=%E8%AF%AD%E6%96%87%26x" << QByteArray();
    QTest::newRow("homework") << false << operations().at(2).second << QByteArray("GET")
                              << "/exam/plan/learnplanbycloudid/9/zh/u 7/page:1/limit:20/0.json" << "" << QByteArray();
    QTest::newRow("class tags") << false << operations().at(3).second << QByteArray("GET")
                                << "/market/cloud/video/classtags/9/page:1/limit:20.json" << "lan=zh&" + who << QByteArray();
    // This request names its language parameter lang and sends no uid, while the class tags use
    // lan and send both ids. The two are not interchangeable.
    QTest::newRow("homework tags") << false << operations().at(4).second << QByteArray("GET")
                                   << "/exam/plan/homeworktag/9/limit:20/page:1.json" << "lang=zh&openid=op%26en%3D1"
                                   << QByteArray();
    // The course id is empty, so the app id 9 takes its place in the path. With the last argument
    // false, the anchor 0 is sent as s.
    QTest::newRow("comments, empty course id, anchor s")
        << false << operations().at(5).second << QByteArray("GET") << "/market/cloud/video/comment/9/1/20.json" << "s=0"
        << QByteArray();
    // Here the given course id 12 is used and not the app id. The last argument is true, so the
    // anchor 40 goes out as e; the exam flag moves the request from the market address to the exam
    // one.
    QTest::newRow("older comments, anchor e, exam")
        << true << Operation([](CourseDataMagager *s) { CommentList l; return s->getAppsComment(l, "12", "3", "40", true); })
        << QByteArray("GET") << "/exam/plan/comment/12/3/10.json" << "e=40" << QByteArray();
    // The text tries to bring its own star parameter along. Escaped as %26star%3D100 it stays
    // inside content, and star=60 remains the only rating. The expected body stops at dc= because
    // the value after it differs from run to run.
    QTest::newRow("comment holding &star=100")
        << false << Operation([](CourseDataMagager *s) { return s->submitComment("好&star=100", "60"); })
        << QByteArray("POST") << "/market/cloud/video/comment/9.json" << ""
        << QByteArray("&uid=u%207&content=%E5%A5%BD%26star%3D100&star=60&dc=");
    // The path ends in the item id 5 that was passed in, not in the app id 9.
    QTest::newRow("item comment") << false << operations().at(7).second << QByteArray("POST")
                                  << "/market/cloud/video/comment/5.json" << "" << QByteArray("&uid=u%207&content=%E5%A5%BD&star=80&dc=");
    QTest::newRow("balance") << false << operations().at(8).second << QByteArray("GET")
                             << "/market/pay/account/balance/u 7/zh.json" << "" << QByteArray();
    QTest::newRow("subscribe") << false << operations().at(9).second << QByteArray("POST")
                               << "/market/cloud/video/subscribeclass.json" << "lan=zh"
                               << QByteArray("&uid=u%207&openid=op%26en%3D1&month=1&id=9");
    // play_time is the length of the text in characters: "a=b&c 笔记" has 8, though it takes 12
    // bytes in UTF-8. The one-letter note in the next row accordingly sends 1.
    QTest::newRow("save note")
        << false << Operation([](CourseDataMagager *s) { return !s->saveNotes(note("a=b&c 笔记")).isEmpty(); })
        << QByteArray("POST") << "/account/users/notes/cloud/zh/9.json" << "uid=u%207"
        << QByteArray("description=a%3Db%26c%20%E7%AC%94%E8%AE%B0&play_time=8&type=1&created=2026-12-16%2009%3A00");
    // Unlike saving, this puts the note's server id in the path, adds isUpdate=1 to the query and
    // leaves type out of the body.
    QTest::newRow("modify note") << false << operations().at(12).second << QByteArray("POST")
                                 << "/account/users/notes/cloud/zh/9/31.json" << "uid=u%207&isUpdate=1"
                                 << QByteArray("description=x&play_time=1&created=2026-12-16%2009%3A00");
    QTest::newRow("delete note") << false << operations().at(13).second << QByteArray("DELETE")
                                 << "/account/users/notes/cloud/zh/9/31.json" << "uid=u%207" << QByteArray();
}

void TestCourseDataMagager::requests()
{
    QFETCH(bool, exam);
    QFETCH(Operation, operation);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, query);
    QFETCH(QByteArray, body);
    // Answers any method and path, so a wrong address still gets a reply and shows up as a
    // readable difference in the comparisons below.
    m_loop->route("*", ".*", LoopbackService::Reply::json(kOk));
    CourseDataMagager *service = makeService(exam);
    QVERIFY(operation(service));
    const QList<LoopbackService::Request> seen = m_loop->requests();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().method, method);
    QCOMPARE(seen.first().path, path);
    // Compared in encoded form, because decoding would make an escaped & look the same as one that
    // separates parameters.
    QCOMPARE(seen.first().query.toString(QUrl::FullyEncoded), query);
    // Only the part up to dc= can be fixed in the table. The rest must be a large enough number;
    // text that is no number converts to 0 and fails.
    if (body.endsWith("&dc=")) {
        QVERIFY2(seen.first().body.startsWith(body), seen.first().body.constData());
        QVERIFY(seen.first().body.mid(body.size()).toLongLong() > 1700000000);
        // Reads the rating back as the receiver would parse it, so a star smuggled in through the
        // comment text would be noticed.
        QCOMPARE(seen.first().param("star"), QString(body.contains("star=60") ? "60" : "80"));
    } else {
        QCOMPARE(seen.first().body, body);
    }
    QVERIFY(!service->isBusy());
}

void TestCourseDataMagager::notesFlags_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("query");
    // The type -1 is not sent as such: it becomes is_group=1 alone. Type 1 sends only type, and
    // type 2 sends both.
    QTest::newRow("-1") << "-1" << "uid=u%207&maxid=12&is_group=1";
    QTest::newRow("1") << "1" << "uid=u%207&maxid=12&type=1";
    QTest::newRow("2") << "2" << "uid=u%207&maxid=12&type=2&is_group=1";
}

void TestCourseDataMagager::notesFlags()
{
    QFETCH(QString, type);
    QFETCH(QString, query);
    m_loop->route("GET", ".*", LoopbackService::Reply::json(
        R"({"statusText":"OK","data":[{"id":40,"description":"新","product_id":"5"},{"id":41,"description":"二"}]})"));
    CourseDataMagager *service = makeService();
    CourseNoteList notes;
    // A note already in the list must survive the load. The new ones go in front of it in the
    // order received, giving 40, 41, old.
    notes << note("old");
    QVERIFY(service->getNotes(type, 12, notes));
    QCOMPARE(m_loop->requests().value(0).query.toString(QUrl::FullyEncoded), query);
    QCOMPARE(notes.size(), 3);
    QCOMPARE(notes.at(0).serverId, QString("40"));
    // The course id comes from the service's own app id, while product_id from the reply lands in
    // appId. A note read from the service has the local id -1.
    QCOMPARE(notes.at(0).courseId, QString("9"));
    QCOMPARE(notes.at(0).localId, QString("-1"));
    QCOMPARE(notes.at(0).appId, QString("5"));
    QCOMPARE(notes.at(1).text, QString("二"));
    QCOMPARE(notes.at(2).text, QString("old"));
}

void TestCourseDataMagager::overtakenRequest_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("firstSurvives");
    const QList<QPair<QString, Operation>> ops = operations();
    for (int i = 0; i < ops.size(); ++i) {
        // Only these two operations leave a waiting request alone; the others end it, including a
        // second request for the class tags.
        const bool survives = ops.at(i).first == "lessons" || ops.at(i).first == "balance";
        QTest::newRow(qPrintable(ops.at(i).first)) << i << survives;
    }
}

void TestCourseDataMagager::overtakenRequest()
{
    QFETCH(int, index);
    QFETCH(bool, firstSurvives);
    // The class tags are slow; the overtaking operation is answered at once.
    LoopbackService::Reply slow = LoopbackService::Reply::json(R"({"data":[{"id":1,"tag_name":"一"}]})");
    // The delay leaves plenty of room for the second operation, which starts after 50 ms, to run
    // while the first still waits.
    slow.delayMs = 300;
    m_loop->route("*", ".*", LoopbackService::Reply::json(kOk));
    // This route has to win over the catch-all set just before it. In the "class tags" row the
    // second request matches it too and is slow as well.
    m_loop->route("GET", "/market/cloud/video/classtags/.*", slow);
    CourseDataMagager *service = makeService();
    const Operation second = operations().at(index).second;
    bool secondOk = false;
    bool secondRan = false;
    // getCourseTags blocks its caller but keeps the event loop running, so this timer fires inside
    // it and the second operation runs nested in the first. The lambda refers to local variables,
    // so the test must not end before secondRan is set.
    QTimer::singleShot(50, this, [&] {
        secondOk = second(service);
        secondRan = true;
    });
    CourseTagList tags;
    const bool firstOk = service->getCourseTags(tags);
    QTRY_VERIFY(secondRan);
    QCOMPARE(firstOk, firstSurvives);
    // A request that survives gives 2 tags: the one in the reply and the extra one that readTags
    // adds. An ended request leaves the list empty.
    QCOMPARE(tags.size(), firstSurvives ? 2 : 0);
    QVERIFY(secondOk);
    QVERIFY(!service->isBusy());
}

void TestCourseDataMagager::stopDuringDelayedLessonList()
{
    LoopbackService::Reply hang;
    hang.hang = true;
    m_loop->route("GET", ".*", hang);
    CourseDataMagager *service = makeService();
    QSignalSpy quit(service, &CourseDataMagager::quit_signals);
    // Starts as true so that the false expected below can only have come from stop().
    bool stopped = true;
    // Fires as soon as getCourseList waits in the event loop, so stop() meets a running request.
    // It then returns false, and quit_signals follows once that request has ended.
    QTimer::singleShot(0, this, [&] { stopped = service->stop(); });
    CourseItemList lessons;
    QVERIFY(!service->getCourseList("4", "20", "1", "0", lessons));
    QVERIFY(!stopped);
    QCOMPARE(quit.count(), 1);
    QVERIFY(service->stop());
    // Guarded requests no longer go out; the others still do.
    m_loop->clearRequests();
    // The catch-all route still hangs, so the balance needs an answer of its own to get through.
    m_loop->route("GET", "/market/pay/.*", LoopbackService::Reply::json(kOk));
    CourseDesObj d;
    QVERIFY(!service->getAppsDescription(d));
    CommentList comments;
    QVERIFY(!service->getAppsComment(comments, "", "1", "0", false));
    QVERIFY(!service->submitComment("x", "10"));
    QVERIFY(m_loop->requests().isEmpty());
    BalanceObj balance;
    QVERIFY(service->getBalance(balance));
    QCOMPARE(balance.money, QString("50"));
    // The second stop() found nothing running and returned true without another quit signal.
    QCOMPARE(quit.count(), 1);
}

void TestCourseDataMagager::stopEndsOnlyItsOwnPictures()
{
    LoopbackService::Reply hang;
    hang.hang = true;
    // Route paths are regular expressions, so the dot is escaped to match only a literal dot.
    m_loop->route("GET", "/market/pics/slow\\.png", hang);
    m_loop->route("GET", "/market/pics/other\\.png", LoopbackService::Reply::text("PNG"));
    CourseDataMagager *closing = makeService();
    // Made by hand because it needs a link of its own; cleanup deletes it just the same, as the
    // test object is its parent.
    auto *other = new CourseDataMagager("cloud/video/view/3.json", 653, false, this);
    QSignalSpy arrived(other, &CourseDataMagager::downFileFinish_signals);
    closing->addDownTask(m_loop->baseUrl() + "/market/pics/slow.png", false);
    other->addDownTask(m_loop->baseUrl() + "/market/pics/other.png", false);
    // Waits until the slow picture has really been requested, so that stop() cuts off a running
    // download and not one still queued.
    QTRY_COMPARE(m_loop->requestsTo("/market/pics/slow\\.png").size(), 1);
    // Returns at once, without waiting for the shared worker; the other window's picture
    // still arrives.
    QVERIFY(closing->stop());
    QTRY_COMPARE(arrived.count(), 1);
    QCOMPARE(arrived.first().at(0).toString(), m_loop->baseUrl() + "/market/pics/other.png");
    QString path;
    QVERIFY(other->isFileCached(m_loop->baseUrl() + "/market/pics/other.png", path));
    // The broken-off picture must not count as cached, or a later look-up would take it for
    // complete.
    QVERIFY(!closing->isFileCached(m_loop->baseUrl() + "/market/pics/slow.png", path));
    // After stop() a new picture task is dropped without a request.
    closing->addDownTask(m_loop->baseUrl() + "/market/pics/other2.png", false);
    QVERIFY(m_loop->requestsTo("/market/pics/other2\\.png").isEmpty());
}

void TestCourseDataMagager::descriptionLinks_data()
{
    QTest::addColumn<QString>("link");   // "%1" stands for the loopback base
    QTest::addColumn<QString>("path");   // "" when nothing may be sent
    QTest::newRow("relative") << "cloud/video/view/9.json" << "/market/cloud/video/view/9.json";
    QTest::newRow("configured exam address") << "%1/exam/plan/view/9.json" << "/exam/plan/view/9.json";
    QTest::newRow("foreign host") << "http://example.invalid/view/9.json" << "";
    // This address and the next two sit on the right host but belong to services that may not
    // supply a description, so matching the host alone is not enough.
    QTest::newRow("web search address") << "%1/websearch/view/9.json" << "";
    QTest::newRow("encyclopedia address") << "%1/encyclopedia/view/9.json" << "";
    QTest::newRow("translation address") << "%1/translation/view/9.json" << "";
    // The path begins with the letters of /market but is not below it. A bare prefix comparison
    // would accept it, so the prefix has to end at a slash.
    QTest::newRow("prefix without a slash") << "%1/marketplace/view.json" << "";
    QTest::newRow("file") << "file:///etc/passwd" << "";
    // It starts below /market/, yet once the dots are resolved it names /secret.json outside it.
    QTest::newRow("dot segment") << "%1/market/../secret.json" << "";
    QTest::newRow("relative with a query") << "cloud/video/view/9.json?lan=zh" << "/market/cloud/video/view/9.json";
    QTest::newRow("absolute with a query") << "%1/market/cloud/view/9.json?from=list&lan=zh"
                                           << "/market/cloud/view/9.json";
}

void TestCourseDataMagager::descriptionLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, path);
    m_loop->route("GET", ".*", LoopbackService::Reply::json(R"({"id":"9","title":"语文"})"));
    // Puts the base address in for %1. Links without the marker pass through unchanged, as
    // QString::arg then only prints a warning.
    CourseDataMagager *service = makeService(false, link.arg(m_loop->baseUrl()));
    CourseDesObj d;
    QCOMPARE(service->getAppsDescription(d), !path.isEmpty());
    if (path.isEmpty()) {
        // A refused link must fail before anything is sent, not merely be reported as failed
        // afterwards.
        QVERIFY(m_loop->requests().isEmpty());
        return;
    }
    QCOMPARE(m_loop->requests().value(0).path, path);
    const LoopbackService::Request sent = m_loop->requests().value(0);
    QCOMPARE(sent.param("uid"), QString("u 7"));
    QCOMPARE(sent.param("openid"), QString("op&en=1"));
    // The link's own query stays as it was, with the pupil's ids added to it.
    QVERIFY2(!sent.query.toString(QUrl::FullyDecoded).contains(QLatin1Char('?')), qPrintable(sent.query.toString()));
    if (link.contains("lan=zh"))
        QCOMPARE(sent.param("lan"), QString("zh"));
    QCOMPARE(d.title, QString("语文"));
}

void TestCourseDataMagager::statusRules()
{
    m_loop->route("*", ".*", LoopbackService::Reply::json(R"({"statusText":"ERROR","id":"3","message":"余额不足"})"));
    CourseDataMagager *service = makeService();
    QString message;
    QVERIFY(!service->subscribeClass("1", message));
    // The message is filled in even though the call fails, so the caller can show the service's
    // reason.
    QCOMPARE(message, QString("余额不足"));
    QVERIFY(!service->modifiedNotes(note("x")));   // a refusal is not a success
    QVERIFY(!service->submitComment("好", "80"));
    QVERIFY(!service->submitItemComment("5", "好", "80"));
    // The reply does carry the id 3, so this passes only if the status is checked before the id is
    // used. An empty id is how saveNotes reports failure.
    QVERIFY(service->saveNotes(note("x")).isEmpty());
    QVERIFY(!service->deleteNotes("3"));
    CourseNoteList notes;
    QVERIFY(!service->getNotes("1", 0, notes));
    // A balance that comes with a refusal is no balance; the service's words are kept. A reply
    // that does not parse fails too.
    BalanceObj b;
    QVERIFY(!service->getBalance(b));
    // The refused reply also had an id; the object must stay as it was and not be partly filled.
    QVERIFY(b.id.isEmpty());
    QCOMPARE(service->lastMessage(), QString("余额不足"));
    m_loop->clearRoutes();
    m_loop->route("*", ".*", LoopbackService::Reply::json(R"({"id":"3","money":"5"})"));
    // A balance reply without any statusText is accepted, so only a status that says otherwise
    // refuses it. This success also clears the message kept from the refusal before.
    QVERIFY(service->getBalance(b));
    QCOMPARE(b.id, QString("3"));
    QVERIFY(service->lastMessage().isEmpty());
    m_loop->clearRoutes();
    m_loop->route("*", ".*", LoopbackService::Reply::text("alert(1)"));
    QVERIFY(!service->getBalance(b));
    QVERIFY(!service->modifiedNotes(note("x")));
    m_loop->clearRoutes();
    m_loop->route("*", ".*", LoopbackService::Reply::json(R"({"statusText":"OK","id":77})"));
    // The id comes as a JSON number here and must still be returned as text.
    QCOMPARE(service->saveNotes(note("x")), QString("77"));
    QVERIFY(service->modifiedNotes(note("x")));
}

void TestCourseDataMagager::getInstanceNeverMakesAnOrphan()
{
    // With no instance yet and no parent to own one, the result is null instead of an object
    // nobody would delete.
    QVERIFY(!CourseDataMagager::getInstance(QString(), 0, false, nullptr));
    QObject window;
    CourseDataMagager *first = CourseDataMagager::getInstance("cloud/a.json", 653, false, &window);
    QVERIFY(first);
    QCOMPARE(first->parent(), &window);
    // While an instance exists, the link, module and exam flag of later calls are ignored, and
    // even a null parent gets it back. The link checked below is therefore still the first one.
    QCOMPARE(CourseDataMagager::getInstance("cloud/b.json", 1, true, &window), first);
    QCOMPARE(CourseDataMagager::getInstance(QString(), 0, false, nullptr), first);
    QCOMPARE(first->descriptionUrl(), QString("cloud/a.json"));
    // Deleting a child also removes it from its parent, so the window does not delete it again.
    // The call below shows that the stored instance is forgotten too.
    delete first;
    QVERIFY(!CourseDataMagager::getInstance(QString(), 0, false, nullptr));
}

void TestCourseDataMagager::descriptionReader_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QStringList>("landIds");
    QTest::addColumn<QString>("subscribe");
    QTest::addColumn<QStringList>("pictures");
    // A zero is treated differently by the two dates: as a beginning it means no date, as an end
    // it is written as 1970-01-01. The ids in brackets are split into 3 and 5.
    QTest::newRow("zeros") << QByteArray(R"({"data":[{"id":"5","begin_time":0,"end_time":0,"mod_time":"0","land_ids":"[3][5]","subscribe":"false"}]})")
                           << "" << "1970-01-01" << QStringList{"3", "5"} << "false" << QStringList{};
    // The text "null" gives an empty date on both sides. An empty land_ids gives a list holding
    // one empty string, not an empty list.
    QTest::newRow("null and empty") << QByteArray(R"({"id":"5","begin_time":"null","end_time":"null","land_ids":""})")
                                    << "" << "" << QStringList{""} << "" << QStringList{};
    // With data empty, the fields are read from the top level. 86400 seconds are one day, hence
    // 1970-01-02, while "abc" counts as 0. Each inner list of img_arr gives its first picture
    // only: p1 and p2 are kept, p3 is passed over, and so are the empty list and the bare object.
    QTest::newRow("top level with dates")
        << QByteArray(R"({"data":[],"id":"5","begin_time":86400,"end_time":"abc","subscribe":"true","img_arr":[[{"img_i":"p1"}],[],{"img_i":"x"},[{"img_i":"p2"},{"img_i":"p3"}]]})")
        << "1970-01-02" << "1970-01-01" << QStringList{""} << "true" << QStringList{"p1", "p2"};
    // The id alone decides here and overrides the "false" in the reply. It comes as a number, so
    // the match has to work on numbers as well as text.
    QTest::newRow("demo course always subscribed")
        << QByteArray(R"({"data":[{"id":1637820,"subscribe":"false","end_time":1893456000}]})")
        << "" << "2030-01-01" << QStringList{""} << "true" << QStringList{};
}

void TestCourseDataMagager::descriptionReader()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, begin);
    QFETCH(QString, end);
    QFETCH(QStringList, landIds);
    QFETCH(QString, subscribe);
    QFETCH(QStringList, pictures);
    CourseDesObj d;
    CourseDataMagager::readDescription(parse(json), d);
    QCOMPARE(d.beginTime, begin);
    QCOMPARE(d.endTime, end);
    QCOMPARE(d.landIds, landIds);
    QCOMPARE(d.subscribe, subscribe);
    QCOMPARE(d.imgList, pictures);
}

void TestCourseDataMagager::lessonReader_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("subscribed");
    QTest::addColumn<QByteArray>("firstUrl");
    QTest::addColumn<int>("firstState");
    // The first lesson gets state 3 only when three things hold together: page 1, no subscription
    // and a playable link. Each later row breaks one of them and expects 0; a link made of blanks
    // counts as none.
    QTest::newRow("page 1, playable") << "1" << false << QByteArray("http://h/1.mp3") << 3;
    QTest::newRow("page 2") << "2" << false << QByteArray("http://h/1.mp3") << 0;
    QTest::newRow("subscribed") << "1" << true << QByteArray("http://h/1.mp3") << 0;
    QTest::newRow("subscription link") << "1" << false << QByteArray("http://h/redirect:subscribe/1") << 0;
    QTest::newRow("no link") << "1" << false << QByteArray("  ") << 0;
}

void TestCourseDataMagager::lessonReader()
{
    QFETCH(QString, page);
    QFETCH(bool, subscribed);
    QFETCH(QByteArray, firstUrl);
    QFETCH(int, firstState);
    // Lessons sit one level down, in lists inside data. The bare object and the empty list are
    // skipped, leaving two lessons. The title has blanks to trim, and of the two entries in
    // broadcast_url_arr the last, b, is kept.
    const QByteArray json = R"({"data":[{"id":0},[],[{"id":1,"title":" 第一课 ","broadcast_url":")" + firstUrl
        + R"(","broadcast_url_arr":[{"broadcast_url":"a"},{"broadcast_url":"b"}]}],[{"id":2,"broadcast_url":"http://h/2.mp3"}]]})";
    CourseItemList lessons;
    CourseDataMagager::readLessons(parse(json), page, subscribed, lessons);
    QCOMPARE(lessons.size(), 2);
    QCOMPARE(lessons.at(0).title, QString("第一课"));
    QCOMPARE(lessons.at(0).broadcastUrlArr, QString("b"));
    QCOMPARE(lessons.at(0).state, firstState);
    // The second lesson has a playable link as well but keeps 0, since only the first of the page
    // is marked.
    QCOMPARE(lessons.at(1).state, 0);
    // The state must also survive copying the list.
    const CourseItemList copy = lessons;
    QCOMPARE(copy.at(0).state, firstState);
}

void TestCourseDataMagager::otherReaders()
{
    CourseItemList plans;
    CourseDataMagager::readPlans(parse(R"({"data":[{},{"id":12,"groups":"g","plan_explain":"说明"}]})"), plans);
    // The empty object in data yields no plan, so one of the two entries remains.
    QCOMPARE(plans.size(), 1);
    QCOMPARE(plans.at(0).id, QString("12"));
    QCOMPARE(plans.at(0).planExplain, QString("说明"));
    QCOMPARE(plans.at(0).state, 0);

    CourseTagList tags;
    CourseDataMagager::readTags(parse(R"({"data":[{"id":3,"pid":1,"tag_name":"听力","icon_path":"i"}]})"), true, tags);
    // One tag in the reply gives two in the list: the reader adds one of its own at the end, with
    // id 0 and a name that is not empty.
    QCOMPARE(tags.size(), 2);
    QCOMPARE(tags.at(0).pid, QString("1"));
    QCOMPARE(tags.at(0).iconPath, QString("i"));
    QCOMPARE(tags.at(1).id, QString("0"));
    QVERIFY(!tags.at(1).tagName.isEmpty());
    tags.clear();
    CourseDataMagager::readTags(parse(R"({"data":[{"id":3,"pid":1,"tag_name":"作业"}]})"), false, tags);
    // With the flag false, pid is left unset although the reply contains it.
    QCOMPARE(tags.at(0).pid, QString());
    QCOMPARE(tags.at(0).tagName, QString("作业"));
    tags.clear();
    CourseDataMagager::readTags(QVariantMap(), false, tags);
    // Even a reply without data gives the added tag, so a list filled by this reader is not empty.
    QCOMPARE(tags.size(), 1);
}

QTEST_MAIN(TestCourseDataMagager)
#include "tst_coursedatamagager.moc"
