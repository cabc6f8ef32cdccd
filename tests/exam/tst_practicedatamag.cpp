// The practice data service against a hostile loopback service: the exact request of every
// operation (values holding "&", "=", "+", "%" and Chinese), which operations end a waiting
// request, the readers of plans, keys, prices, balances, subscriptions and comments, the plan
// package link rule, and pictures on the shared worker next to another screen's.

#include "downfile.h"
#include "practicedatamag.h"
#include "serviceenvironment.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

namespace {
// One body serves each operation in the request tests: a status of OK, id and money at the top
// level where the balance is read, and a data object with an id. That data is an object and not a
// list, so the list operations must still report success with it.
const QByteArray kOk = R"({"statusText":"OK","message":"好","id":"3","money":"20","data":{"id":"7"}})";
} // namespace

using Operation = std::function<bool(PracticeDataMag *)>;
// QTest columns travel through QVariant, so the std::function type has to be a known metatype
// before addColumn<Operation>() and QFETCH can use it. The declaration must stand outside any
// namespace.
Q_DECLARE_METATYPE(Operation)

class TestPracticeDataMag : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around each data row, not once per function, so each row
    // starts with a new loopback service and an empty request log.
    void init();
    void cleanup();
    void requests_data();
    void requests();
    void overtakenRequest_data();
    void overtakenRequest();
    void purchaseOutlastsLaterRequests_data();
    void purchaseOutlastsLaterRequests();
    void subscribedText_data();
    void subscribedText();
    void readers();
    void failedRepliesLeaveOutputs_data();
    void failedRepliesLeaveOutputs();
    void planPackageLink_data();
    void planPackageLink();
    void closedDuringWait_data();
    void closedDuringWait();
    void picturesGoToOwnFolder();
    void stopLeavesOtherOwnersPictures();

private:
    PracticeDataMag *makeService();
    ServiceEnvironment *m_env = nullptr;
    LoopbackService *m_loop = nullptr;
    TestWorkDir *m_dir = nullptr;
};

// The user id holds a space, and the open id holds "&" and "=". Sent unescaped, "op&en=1" would
// read as two query parameters, so the expected addresses below show at once whether a value was
// encoded.
void TestPracticeDataMag::init()
{
    m_env = new ServiceEnvironment("u 7", "op&en=1");
    // A failed check in init keeps the test function from running, so no test works with a
    // loopback service that did not start.
    QVERIFY(m_env->started);
    // Both pointers lead into m_env and own nothing. They are valid from here until cleanup
    // deletes the environment, and the next init sets them again.
    m_loop = &m_env->service;
    m_dir = &m_env->dir;
}

void TestPracticeDataMag::cleanup()
{
    // The services go before the environment, so none outlives the loopback service it talks to. A
    // service that a test has already deleted is no longer among the children and is not deleted
    // twice.
    qDeleteAll(findChildren<PracticeDataMag *>());
    delete m_env;
    m_env = nullptr;
    // The configuration is static and outlasts the row, so it is read again after the environment
    // has gone, not while it is still in place.
    MServiceConfig::reload();
}

// The parent is the test object, which is how cleanup finds the service. The app id 42 set here
// reappears in comment addresses such as /exam/plan/comment/42.json, while the 42 and 616 in the
// price address are typed out in operations().
PracticeDataMag *TestPracticeDataMag::makeService()
{
    auto *service = new PracticeDataMag(616, this);
    service->setAppId(42);
    return service;
}

namespace {
// The order is part of the contract: requests_data pairs entries with expectations by index, and
// requests() picks 8 for the price and 9 for the plan list. Other tests look entries up by name. A
// new entry belongs at the end, together with its own row. Just the price and the plan list use
// base, because these two calls take a full address.
QList<QPair<QString, Operation>> operations(const QString &base)
{
    // Outputs are locals of each lambda and are thrown away, so a caller sees the bool alone. What
    // the outputs hold is checked in readers() and failedRepliesLeaveOutputs().
    return {
        {"comment", [](PracticeDataMag *s) { return s->commitComment("a&b=c+d%e 好", 80); }},
        {"initQS", [](PracticeDataMag *s) { return !s->initQS("5", "k/1"); }},
        {"initHomeworkQS", [](PracticeDataMag *s) { return !s->initHomeworkQS("k1", "h&2"); }},
        {"answer", [](PracticeDataMag *s) { return s->commitAnswer("北京;a&b=1+1%", "3", "key 9"); }},
        {"amend", [](PracticeDataMag *s) { return !s->changedWrongRecord("q+1"); }},
        {"subscribe", [](PracticeDataMag *s) { QString m; return s->subscribeExam("p=1", m); }},
        {"balance", [](PracticeDataMag *s) { BalanceObj b; return s->getBalance(b); }},
        {"plan key", [](PracticeDataMag *s) { PlanObj p; p.id = "8&"; return s->getPlanKey(p); }},
        {"price", [base](PracticeDataMag *s) { PriceObj p; return s->getPrice(base + "/market/api/category/subscribing/616/zh/42.json", p); }},
        {"plan list", [base](PracticeDataMag *s) { PlanList l; return s->getPlanList(base + "/exam/plan/package/42.json", l); }},
        {"newer comments", [](PracticeDataMag *s) { CommentList l; return s->getAppsComment(l, 2, "55", false); }},
        {"older comments", [](PracticeDataMag *s) { CommentList l; return s->getAppsComment(l, 3, "40", true); }},
        {"question", [](PracticeDataMag *s) { QuestionObj q; return s->getQuestion("4", "key/9", q); }},
        {"wrong questions", [](PracticeDataMag *s) { QuestionList l; return s->getWrongQsLs("77", l); }},
    };
}
} // namespace

void TestPracticeDataMag::requests_data()
{
    // The values streamed into a row must match these columns in order and type. QTest stores a
    // bare string literal as a QString, so the two QByteArray columns need an explicit QByteArray.
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("body");

    // The loopback log holds paths decoded; the queries and bodies as sent.
    const QList<QPair<QString, Operation>> ops = operations(QString());
    // Joins entry i of operations() with what the service must receive for it, and names the row
    // after the entry. An index that drifts from the list would compare one operation with
    // another's request.
    auto row = [&](int i, const char *method, const QString &path, const QString &query, const QByteArray &body) {
        QTest::newRow(qPrintable(ops.at(i).first)) << ops.at(i).second << QByteArray(method) << path << query << body;
    };
    // In the content "&" becomes %26, "=" %3D, "+" %2B, "%" %25, the space %20 and 好 %E5%A5%BD,
    // while the score 80 goes out as star=80. The body stops at "dc=" because the number behind it
    // differs from run to run; requests() checks that tail by itself.
    row(0, "POST", "/exam/plan/comment/42.json", "",
        "&uid=u%207&content=a%26b%3Dc%2Bd%25e%20%E5%A5%BD&star=80&dc=");
    // A slash in the key is not escaped: "k/1" becomes two path segments. The homework call in the
    // next row sends 0 where this one sends the id 5.
    row(1, "POST", "/exam/plan/planquestiongen/5/zh/u 7/k/1.json", "", "");
    row(2, "POST", "/exam/plan/planquestiongen/0/zh/u 7/k1/h&2.json", "", "");
    // The answer travels in the body and the key in the path. Even the ";" is escaped, as %3B, so
    // none of the answer's own characters can end the field early.
    row(3, "POST", "/exam/answer/3/key 9.json", "", "useranswer=%E5%8C%97%E4%BA%AC%3Ba%26b%3D1%2B1%25");
    row(4, "GET", "/exam/amend/u 7/q+1.json", "", "");
    row(5, "GET", "/exam/plan/subscribeexam/u 7/zh/1/p=1.json", "openid=op%26en%3D1", "");
    row(6, "GET", "/market/pay/account/balance/u 7/zh.json", "", "");
    row(7, "GET", "/exam/plan/planexam/8&/zh/20/u 7.json", "", "");
    row(8, "GET", "/market/api/category/subscribing/616/zh/42.json", "", "");
    // The caller passes just the address; the service itself adds the uid parameter.
    row(9, "GET", "/exam/plan/package/42.json", "uid=u%207", "");
    // The last argument of getAppsComment picks the form. False asks for a page of 20 with the id
    // in "s", so (2, "55", false) gives 2/20.json?s=55. True asks for 10 with the id in "e", so
    // (3, "40", true) gives 3/10.json?e=40.
    row(10, "GET", "/exam/plan/comment/42/2/20.json", "s=55", "");
    row(11, "GET", "/exam/plan/comment/42/3/10.json", "e=40", "");
    row(12, "GET", "/exam/question/4/key/9.json", "", "");
    row(13, "GET", "/exam/wrongquestions/u 7/zh/77.json", "", "");
    // An empty answer still sends the field name, not an empty body. The row builds its own
    // operation, so the tests that walk operations() do not run it.
    QTest::newRow("empty answer") << Operation([](PracticeDataMag *s) { return s->commitAnswer("", "1", "k"); })
                                  << QByteArray("POST") << "/exam/answer/1/k.json" << "" << QByteArray("useranswer=");
}

void TestPracticeDataMag::requests()
{
    QFETCH(Operation, operation);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, query);
    QFETCH(QByteArray, body);
    // The catch-all answers whatever is asked, so a wrong address shows up in the comparisons
    // below and not as a failed reply.
    m_loop->route("*", ".*", LoopbackService::Reply::json(kOk));
    PracticeDataMag *service = makeService();
    // The price and plan list addresses are built on the service's own base.
    if (path.startsWith("/market/api/") || path.startsWith("/exam/plan/package/")) {
        // The data function runs before init, when no loopback service exists yet, so its rows
        // were built with an empty base. These two operations are therefore made again here, where
        // the base address is known.
        const Operation withBase = operations(m_loop->baseUrl()).at(path.startsWith("/market") ? 8 : 9).second;
        QVERIFY(withBase(service));
    } else {
        QVERIFY(operation(service));
    }
    const QList<LoopbackService::Request> seen = m_loop->requests();
    // Exactly one request: a repeated or an additional one fails here, before its content is
    // compared.
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().method, method);
    QCOMPARE(seen.first().path, path);
    // The fully encoded form keeps %26 apart from a real "&". A decoded query would hide a missing
    // escape.
    QCOMPARE(seen.first().query.toString(QUrl::FullyEncoded), query);
    // The comment's body is recognised by its open end. For that row the fixed part is compared as
    // a prefix and the tail as a number; the other bodies must match byte for byte.
    if (body.endsWith("&dc=")) {
        QVERIFY2(seen.first().body.startsWith(body), seen.first().body.constData());
        // toLongLong() gives 0 for text that is not a whole number, so anything trailing the
        // number would fail here too.
        QVERIFY(seen.first().body.mid(body.size()).toLongLong() > 1700000000);
        QCOMPARE(seen.first().param("content"), QString("a&b=c+d%e 好"));
    } else {
        QCOMPARE(seen.first().body, body);
    }
    // A prefix is compared because a charset may follow the type. The posts of initQS and
    // initHomeworkQS have no body and are left out.
    if (method == "POST" && !body.isEmpty())
        QVERIFY(seen.first().header("content-type").startsWith("application/x-www-form-urlencoded"));
}

void TestPracticeDataMag::overtakenRequest_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("firstSurvives");
    const QList<QPair<QString, Operation>> ops = operations(QString());
    for (int i = 0; i < ops.size(); ++i) {
        const QString name = ops.at(i).first;
        // These three leave a waiting plan key request alone. The other operations end it, and
        // that includes a second plan key request.
        const bool survives = name == "balance" || name == "initQS" || name == "initHomeworkQS";
        QTest::newRow(qPrintable(name)) << i << survives;
    }
}

void TestPracticeDataMag::overtakenRequest()
{
    QFETCH(int, index);
    QFETCH(bool, firstSurvives);
    // The plan key is slow; the operation that starts during its wait is answered at once.
    LoopbackService::Reply slow = LoopbackService::Reply::json(R"({"statusText":"OK","data":{"exam_key":"K1"}})");
    slow.delayMs = 400;
    // The catch-all comes first and the slow route second. The plan key address fits both
    // patterns, and the test depends on the slow one being used for it.
    m_loop->route("*", ".*", LoopbackService::Reply::json(kOk));
    m_loop->route("GET", "/exam/plan/planexam/.*", slow);
    PracticeDataMag *service = makeService();
    const Operation second = operations(m_loop->baseUrl()).at(index).second;
    bool secondOk = false;
    bool secondRan = false;
    // getPlanKey blocks but keeps the event loop turning, so this timer fires inside its wait: 50
    // ms is well within the 400 ms delay. The second operation thus runs nested in the first. In
    // the "plan key" row it goes to the slow route as well.
    QTimer::singleShot(50, this, [&] {
        secondOk = second(service);
        secondRan = true;
    });
    PlanObj plan;
    plan.id = "8";
    const bool firstOk = service->getPlanKey(plan);
    // Covers a first request that came back before the timer fired. It also keeps the locals
    // captured by reference alive until the lambda has used them.
    QTRY_VERIFY(secondRan);
    QCOMPARE(firstOk, firstSurvives);
    // A request that was ended must leave the plan untouched, so the key stays empty and never
    // holds K1.
    QCOMPARE(plan.exam_key, firstSurvives ? QString("K1") : QString());
    QVERIFY(secondOk);
}

void TestPracticeDataMag::purchaseOutlastsLaterRequests_data()
{
    // The name finds the entry in operations(), and the path is the pattern that gets the slow
    // reply for it.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("price") << "price" << "/market/api/.*";
    QTest::newRow("subscription") << "subscribe" << "/exam/plan/subscribeexam/.*";
}

// A request of the screen that starts while the purchase's price or subscription waits (the
// comments tab loads) does not end it: the purchase's outcome is the service's.
void TestPracticeDataMag::purchaseOutlastsLaterRequests()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    LoopbackService::Reply slow = LoopbackService::Reply::json(kOk);
    slow.delayMs = 400;
    m_loop->route("*", ".*", LoopbackService::Reply::json(kOk));
    m_loop->route("GET", path, slow);
    PracticeDataMag *service = makeService();
    Operation purchase;
    Operation comments;
    // The entries are found by name, not by index. A name that is no longer in the list leaves the
    // std::function empty, and calling it throws.
    for (const auto &op : operations(m_loop->baseUrl())) {
        if (op.first == name)
            purchase = op.second;
        else if (op.first == "newer comments")
            comments = op.second;
    }
    bool commentsOk = false;
    bool commentsRan = false;
    QTimer::singleShot(50, this, [&] {
        commentsOk = comments(service);
        commentsRan = true;
    });
    // The comments operation starts and finishes inside this wait. The same operation ends a
    // waiting plan key in overtakenRequest, so the price and the subscription must be kept apart
    // from what later requests may end.
    QVERIFY(purchase(service));
    QTRY_VERIFY(commentsRan);
    QVERIFY(commentsOk);
}

void TestPracticeDataMag::subscribedText_data()
{
    // The column holds raw JSON: with its inner quotes the value is a string, without them a JSON
    // boolean.
    QTest::addColumn<QByteArray>("issubsc");
    QTest::addColumn<bool>("subscribed");
    QTest::newRow("true") << QByteArray("\"true\"") << true;
    QTest::newRow("json true") << QByteArray("true") << true;
    // The rows pin a case-sensitive search for "true" anywhere in the text: "xtruex" counts as
    // subscribed, "TRUE" does not.
    QTest::newRow("TRUE") << QByteArray("\"TRUE\"") << false;
    QTest::newRow("xtruex") << QByteArray("\"xtruex\"") << true;
    QTest::newRow("false") << QByteArray("false") << false;
    QTest::newRow("missing") << QByteArray() << false;
}

void TestPracticeDataMag::subscribedText()
{
    QFETCH(QByteArray, issubsc);
    QFETCH(bool, subscribed);
    QByteArray reply = R"({"statusText":"OK","data":[]})";
    // The empty value of the "missing" row leaves the field out altogether, which must read as not
    // subscribed.
    if (!issubsc.isEmpty())
        reply = R"({"statusText":"OK","issubsc":)" + issubsc + R"(,"data":[]})";
    m_loop->route("GET", ".*", LoopbackService::Reply::json(reply));
    PracticeDataMag *service = makeService();
    PlanList plans;
    // The plan list has to be fetched first, because isSubscribed() reports what that reply said.
    // An empty data list still counts as success.
    QVERIFY(service->getPlanList(m_loop->baseUrl() + "/exam/plan/package/42.json", plans));
    QCOMPARE(service->isSubscribed(), subscribed);
}

// Each reader gets one reply mixing strings and numbers. Numbers arrive as text: 1 becomes "1",
// 2.5 becomes "2.5" and 10.5 becomes "10.5".
void TestPracticeDataMag::readers()
{
    m_loop->route("GET", "/exam/plan/package/.*", LoopbackService::Reply::json(
        R"({"statusText":"OK","issubsc":"true","data":[{"id":1,"dis_position":"2","title":"第一课","face_path":"f.png",)"
        R"("plan_explain":"说明","groups":"g","exam_key":"ignored"},{},{"id":"2","title":"二"}]})"));
    m_loop->route("GET", "/exam/plan/planexam/.*", LoopbackService::Reply::json(
        R"({"statusText":"OK","data":{"cid":"5","is_test":"1","groups":"9","count":25,"sumscore":2.5,)"
        R"("sumtime":600,"exam_key":"redirect:subscribe/abc","title":"not taken"}})"));
    m_loop->route("GET", "/market/api/.*", LoopbackService::Reply::json(
        R"({"statusText":"OK","data":{"id":"31","time_quantum_name":"一个月","time_quantum":"30","subscribe_price":10.5,)"
        R"("unit":"月","currency":"金币","introduction":"介绍","add_time":"2026"}})"));
    m_loop->route("GET", "/market/pay/.*", LoopbackService::Reply::json(R"({"id":"88","integral":5})"));
    m_loop->route("GET", "/exam/plan/comment/.*", LoopbackService::Reply::json(
        R"({"data":[{"id":"9","content":"好题","u_face":"a.png","zhName":"小明","dateline":"d"},{}]})"));
    m_loop->route("GET", "/exam/plan/subscribeexam/.*", LoopbackService::Reply::json(
        R"({"statusText":"FAIL","message":"余额不足"})"));
    PracticeDataMag *service = makeService();

    PlanList plans;
    // A plan that is already in the list shows whether the reader replaces or appends: one old
    // plan plus two from the reply makes three.
    plans << PlanObj();
    QVERIFY(service->getPlanList(m_loop->baseUrl() + "/exam/plan/package/42.json", plans));
    QCOMPARE(plans.size(), 3);   // not cleared; the empty element skipped
    QCOMPARE(plans.at(1).id, QString("1"));
    QCOMPARE(plans.at(1).title, QString("第一课"));
    QCOMPARE(plans.at(1).plan_explain, QString("说明"));
    QCOMPARE(plans.at(1).groups, QString("g"));
    QVERIFY(plans.at(1).exam_key.isEmpty());
    QCOMPARE(plans.at(2).title, QString("二"));

    // The plan from the list is filled up, not replaced: id and title stay although the reply
    // carries another title, while groups changes from "g" to "9". The key comes from this reply
    // alone, since the list's own exam_key was not taken.
    PlanObj plan = plans.at(1);
    QVERIFY(service->getPlanKey(plan));
    QCOMPARE(plan.id, QString("1"));
    QCOMPARE(plan.title, QString("第一课"));
    QCOMPARE(plan.cid, QString("5"));
    QCOMPARE(plan.is_test, QString("1"));
    QCOMPARE(plan.groups, QString("9"));
    QCOMPARE(plan.count, QString("25"));
    QCOMPARE(plan.sumscore, QString("2.5"));
    QCOMPARE(plan.sumtime, QString("600"));
    QCOMPARE(plan.exam_key, QString("redirect:subscribe/abc"));

    PriceObj price;
    QVERIFY(service->getPrice(m_loop->baseUrl() + "/market/api/category/subscribing/616/zh/42.json", price));
    QCOMPARE(price.id, QString("31"));
    QCOMPARE(price.time_quantum_name, QString("一个月"));
    QCOMPARE(price.subscribe_price, QString("10.5"));
    QCOMPARE(price.currency, QString("金币"));
    QCOMPARE(price.add_time, QString("2026"));

    // A balance without money is still a balance.
    BalanceObj balance;
    QVERIFY(service->getBalance(balance));
    QCOMPARE(balance.id, QString("88"));
    QCOMPARE(balance.integral, QString("5"));
    QVERIFY(balance.money.isEmpty());

    // Comments have no status: an empty element gives an empty comment.
    CommentList comments;
    QVERIFY(service->getAppsComment(comments, 1, "0", false));
    QCOMPARE(comments.size(), 2);
    QCOMPARE(comments.at(0).zhName, QString("小明"));
    QCOMPARE(comments.at(0).content, QString("好题"));
    QVERIFY(comments.at(1).id.isEmpty());

    // A refused subscription still passes the service's message on.
    QString message = "before";
    QVERIFY(!service->subscribeExam("31", message));
    QCOMPARE(message, QString("余额不足"));
}

// Each row is a reply that must count as a failure for each call below. The "ok" row shows that
// the status is compared with its case, and the cut row that the complete first element of a
// broken reply is not used either.
void TestPracticeDataMag::failedRepliesLeaveOutputs_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::newRow("empty body") << QByteArray() << 200;
    QTest::newRow("not JSON") << QByteArray("<html>oops</html>") << 200;
    QTest::newRow("lower-case ok") << QByteArray(R"({"statusText":"ok","data":[{"id":1}]})") << 200;
    QTest::newRow("cut half way") << QByteArray(R"({"statusText":"OK","data":[{"id":1},{"id")") << 200;
    QTest::newRow("a JSON list") << QByteArray(R"([{"statusText":"OK"}])") << 200;
    QTest::newRow("server error") << QByteArray() << 500;
}

void TestPracticeDataMag::failedRepliesLeaveOutputs()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    m_loop->route("*", ".*", LoopbackService::Reply::json(body, status));
    PracticeDataMag *service = makeService();
    PlanList plans;
    plans << PlanObj();
    QVERIFY(!service->getPlanList(m_loop->baseUrl() + "/exam/plan/package/42.json", plans));
    // The plan put in beforehand is still there and nothing was added.
    QCOMPARE(plans.size(), 1);
    PlanObj plan;
    plan.exam_key = "keep";
    QVERIFY(!service->getPlanKey(plan));
    QCOMPARE(plan.exam_key, QString("keep"));
    PriceObj price;
    QVERIFY(!service->getPrice(m_loop->baseUrl() + "/market/x.json", price));
    QString message = "keep";
    QVERIFY(!service->subscribeExam("1", message));
    // After a failure without a usable message the text may be untouched or emptied, so a caller
    // cannot rely on its old text.
    QVERIFY(message == "keep" || message.isEmpty());
    // An answer the service did not take is not reported as sent: it is kept to send again.
    QVERIFY(!service->commitAnswer("A", "1", "k"));
    QuestionObj q;
    q.id = "keep";
    QVERIFY(!service->getQuestion("1", "k", q));
    QCOMPARE(q.id, QString("keep"));
}

void TestPracticeDataMag::planPackageLink_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("sent");
    // %1 stands for the loopback address, so these rows share one host and differ in the path
    // alone. "/exam.evil" begins with "/exam" but not with "/exam/", and "/exam/../market"
    // resolves to "/market".
    QTest::newRow("on the exam service") << "%1/exam/plan/package/42.json" << true;
    QTest::newRow("on the market service") << "%1/market/plan/package/42.json" << false;
    QTest::newRow("another host") << "http://example.invalid/exam/plan/package/42.json" << false;
    QTest::newRow("prefix trick") << "%1/exam.evil/plan/42.json" << false;
    QTest::newRow("dot segments") << "%1/exam/../market/plan/42.json" << false;
    QTest::newRow("file scheme") << "file:///etc/passwd" << false;
    QTest::newRow("relative") << "plan/package/42.json" << false;
}

void TestPracticeDataMag::planPackageLink()
{
    QFETCH(QString, link);
    QFETCH(bool, sent);
    m_loop->route("GET", ".*", LoopbackService::Reply::json(R"({"statusText":"OK","data":[{"id":1}]})"));
    PracticeDataMag *service = makeService();
    PlanList plans;
    // arg() is called just for links with a placeholder, since on other text it changes nothing
    // and prints a warning.
    QCOMPARE(service->getPlanList(link.contains("%1") ? link.arg(m_loop->baseUrl()) : link, plans), sent);
    // The log shows that a refused link sends no request at all, which the return value alone
    // would not prove.
    QCOMPARE(m_loop->requests().size(), sent ? 1 : 0);
    if (sent)
        QCOMPARE(m_loop->requests().first().param("uid"), QString("u 7"));
}

void TestPracticeDataMag::closedDuringWait_data()
{
    QTest::addColumn<int>("index");
    const QList<QPair<QString, Operation>> ops = operations(QString());
    for (int i = 0; i < ops.size(); ++i)
        QTest::newRow(qPrintable(ops.at(i).first)) << i;
}

void TestPracticeDataMag::closedDuringWait()
{
    QFETCH(int, index);
    // Every request hangs; the practice closes (and deletes its service) during the wait.
    LoopbackService::Reply hang;
    hang.hang = true;
    m_loop->route("*", ".*", hang);
    // The QPointer turns null when the service is deleted, so the check after the call can tell
    // that the deletion really happened during the wait.
    QPointer<PracticeDataMag> service = makeService();
    // The service is deleted while one of its own methods is still on the stack. When the wait
    // ends, that method has to return without touching its members, and this test exercises that
    // for each operation.
    QTimer::singleShot(50, this, [&] { delete service.data(); });
    const bool result = operations(m_loop->baseUrl()).at(index).second(service.data());
    QVERIFY(!service);
    // initQS, initHomeworkQS and the amendment always report false; the rows invert it.
    const QString name = operations(QString()).at(index).first;
    QCOMPARE(result, name == "initQS" || name == "initHomeworkQS" || name == "amend");
}

void TestPracticeDataMag::picturesGoToOwnFolder()
{
    m_loop->route("GET", "/exam/pics/.*", LoopbackService::Reply::text("PNG"));
    PracticeDataMag *service = makeService();
    QSignalSpy done(service, &PracticeDataMag::downPictureDone_signals);
    // The name has a space and the address a query, so the url in the report and the path of the
    // file have to survive both.
    const QString url = m_loop->baseUrl() + "/exam/pics/q 1.png?v=2";
    QString path;
    // Before the download pictureFile() answers false but still fills in the path where the
    // picture will be, and that path is compared with the report later.
    QVERIFY(!service->pictureFile(url, path));
    QVERIFY(path.startsWith(service->getPictureDir()));
    // Another screen moved the shared worker's folder: this service's picture still lands
    // in its own folder, where pictureFile looks.
    DownFile::sharedInstance()->setDefaultDir(m_dir->filePath("elsewhere"));
    service->addDownPicture(url, false);
    // The worker reports through a queued signal, so the event loop must run before it can arrive.
    QTRY_VERIFY(done.count() >= 1);
    QCOMPARE(done.last().at(0).toString(), url);
    QCOMPARE(done.last().at(1).toString(), path);
    QVERIFY(service->pictureFile(url, path));
}

void TestPracticeDataMag::stopLeavesOtherOwnersPictures()
{
    LoopbackService::Reply hang;
    hang.hang = true;
    m_loop->route("GET", "/exam/pics/slow\\.png", hang);
    m_loop->route("GET", "/exam/pics/other\\.png", LoopbackService::Reply::text("PNG"));
    PracticeDataMag *closing = makeService();
    // Built without an app id, which this test's picture downloads do not need. As a child of the
    // test object it is deleted in cleanup too.
    auto *other = new PracticeDataMag(616, this);
    QSignalSpy arrived(other, &PracticeDataMag::downPictureDone_signals);
    const QString slow = m_loop->baseUrl() + "/exam/pics/slow.png";
    const QString theirs = m_loop->baseUrl() + "/exam/pics/other.png";
    closing->addDownPicture(slow, false);
    other->addDownPicture(theirs, false);
    // Waits until the slow picture is really being fetched, so that stop() meets a running
    // download and not just a queued one.
    QTRY_COMPARE(m_loop->requestsTo("/exam/pics/slow\\.png").size(), 1);
    closing->stop();
    QString path;
    QTRY_VERIFY(other->pictureFile(theirs, path));
    // The file is in place a moment before the worker's queued report arrives.
    QTRY_VERIFY(!arrived.isEmpty());
    QVERIFY(!closing->pictureFile(slow, path));
    // A stopped service queues nothing more; the other one still does.
    closing->addDownPicture(m_loop->baseUrl() + "/exam/pics/other2.png", false);
    other->addDownPicture(m_loop->baseUrl() + "/exam/pics/other3.png", false);
    // other2 was asked for before other3. Once other3 has reached the service, other2 has had its
    // chance, and its absence from the log means something.
    QTRY_COMPARE(m_loop->requestsTo("/exam/pics/other3\\.png").size(), 1);
    QVERIFY(m_loop->requestsTo("/exam/pics/other2\\.png").isEmpty());
}

// The class with Q_OBJECT is declared in a source file, so the generated .moc has to be included
// after it for the test to link.
QTEST_MAIN(TestPracticeDataMag)
#include "tst_practicedatamag.moc"
