// The purchase of a fee-based plan package on the plan list base, against a loopback
// service: the question, the price fetched once, the balance check at its edges, the result
// dialogs, the recharge box, and the refresh of the plans after a bought package.

#include "contentactionsdouble.h"
#include "hostilereplies.h"
#include "languageswitch.h"
#include "mmessagedialog.h"
#include "mrechargetipsbox.h"
#include "practicedatamag.h"
#include "practicelistabs.h"
#include "serviceenvironment.h"
#include "mtimeouts.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <atomic>

namespace {
// A concrete list for the tests. The override only counts its calls, so a test can tell whether
// the base went on to open the chosen plan, and the inherited constructors leave the base's
// purchase code as it is.
class RecordingList : public PracticeListAbs
{
public:
    using PracticeListAbs::PracticeListAbs;
    int clicks = 0;
    void itemClicked_slots() override { ++clicks; }
};

// A null dialog, or one without a label named "msgtext", gives an empty string, so a missing
// dialog shows up as a failed comparison and not as a crash.
QString dialogText(QWidget *dialog)
{
    auto *label = dialog ? dialog->findChild<QLabel *>("msgtext") : nullptr;
    return label ? label->text() : QString();
}

// The dialogs and boxes the list shows now, by object name.
QStringList shown(QWidget *list)
{
    QStringList names;
    // Only direct children are looked at, so labels and buttons inside a dialog don't add their
    // names. Callers compare the whole list, so a second box left open fails them too.
    for (QWidget *w : list->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisible() && !w->objectName().isEmpty())
            names << w->objectName();
    return names;
}

// A failed QVERIFY returns only from this helper: the test is marked as failed, but the caller
// goes on with its next line.
void press(QWidget *dialog, const char *button)
{
    QVERIFY(dialog);
    auto *b = dialog->findChild<QPushButton *>(button);
    QVERIFY(b);
    // The click is delivered synchronously, so the slots behind the button have run when this
    // returns, including their waits for the service. The tests rely on that when they look at
    // requests and dialogs right after a press.
    QTest::mouseClick(b, Qt::LeftButton);
}
} // namespace

// Each test gives the price (/market/api), the balance (/market/pay) and the subscription
// (/exam/plan/subscribeexam) chosen replies, drives buyHere and the dialogs, and then checks three
// things: which dialogs show, which requests were logged and how often the list was clicked.
class TestPracticeListAbs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void purchase_data();
    void purchase();
    void priceFetchedOnce();
    void successRefreshesPlans();
    void failureDialogRefreshesNothing();
    void closedDuringBalanceWait();
    void failedPriceOrBalanceIsTold_data();
    void failedPriceOrBalanceIsTold();
    void secondTapWhileThePurchaseWaits_data();
    void secondTapWhileThePurchaseWaits();
    void plainOperations();
    void promptsFollowLanguage_data();
    void promptsFollowLanguage();

private:
    RecordingList *makeList();
    ServiceEnvironment *m_env = nullptr;
    // Points into m_env, so it is valid only from init to cleanup and must not be deleted.
    LoopbackService *m_loop = nullptr;
    QWidget *m_window = nullptr;
    PracticeDataMag *m_service = nullptr;
};

// Qt Test runs this before every test function and every data row, so no routes, logged requests
// or dialogs carry over from one row to the next.
void TestPracticeListAbs::init()
{
    // The "7" comes back in the routes of purchase(), as balance/7 and subscribeexam/7.
    m_env = new ServiceEnvironment("7", "open-1");
    QVERIFY(m_env->started);
    m_loop = &m_env->service;
    // The recharge box is expected to join this name with the id of the balance reply: "小明(88)".
    g_userName = "小明";
    m_window = new QWidget;
    m_window->resize(1200, 720);
    // A child widget counts as visible only when its ancestors are, so without this shown() would
    // find nothing.
    m_window->show();
    // 616 and the app id 42 are the numbers in the price request's path,
    // subscribing/616/zh/42.json.
    m_service = new PracticeDataMag(616, m_window);
    m_service->setAppId(42);
}

void TestPracticeListAbs::cleanup()
{
    // The window goes before the environment, so the lists in it are destroyed while the loopback
    // service they talk to still exists.
    delete m_window;
    m_window = nullptr;
    delete m_env;
    m_env = nullptr;
    MServiceConfig::reload();
}

// The window is the list's parent and deletes it in cleanup, so tests need not free it. The list
// is shown here because shown() reports visible dialogs only.
RecordingList *TestPracticeListAbs::makeList()
{
    auto *list = new RecordingList(m_window);
    list->resize(1200, 720);
    list->setDataService(m_service);
    list->show();
    return list;
}

// The rows follow the purchase step by step: the answer to the question, money against price, a
// balance that cannot be had, and last the subscription's outcome. The values of a row must keep
// the order and types of the columns.
void TestPracticeListAbs::purchase_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QByteArray>("price");        // subscribe_price as JSON
    QTest::addColumn<QByteArray>("balance");      // the balance reply
    QTest::addColumn<bool>("secondBalanceFails");
    QTest::addColumn<QByteArray>("subscription"); // the subscription reply
    QTest::addColumn<QString>("shownName");       // what shows at the end ("" nothing)
    QTest::addColumn<QString>("text");            // its text (the recharge box: name and balance)
    QTest::addColumn<QStringList>("requests");    // after the question, in order

    const QByteArray ok = R"({"statusText":"OK","message":"订阅成功"})";
    // Enough money: the balance is asked once and the subscription follows.
    const QStringList subscribe{"balance", "subscribeexam"};
    // Too little money: the balance is asked a second time for the recharge box, and no
    // subscription is sent.
    const QStringList recharge{"balance", "balance"};
    QTest::newRow("No asks nothing") << false << QByteArray("10") << QByteArray(R"({"id":"88","money":"10"})") << false
                                     << ok << "" << "" << QStringList();
    // Money equal to the price is enough. Here the price is a JSON number and the money a string;
    // the next row swaps the two forms and expects the same result.
    QTest::newRow("price 10, money \"10\" subscribes")
        << true << QByteArray("10") << QByteArray(R"({"id":"88","money":"10"})") << false << ok
        << "MMessageBox_subscribe_ok" << "订阅成功" << subscribe;
    QTest::newRow("price \"10\", money 10.0 subscribes")
        << true << QByteArray("\"10\"") << QByteArray(R"({"id":"88","money":10.0})") << false << ok
        << "MMessageBox_subscribe_ok" << "订阅成功" << subscribe;
    // A free package takes no short cut: the balance is still asked, and 0 covers 0.
    QTest::newRow("free package, money 0")
        << true << QByteArray("0") << QByteArray(R"({"id":"88","money":"0"})") << false << ok
        << "MMessageBox_subscribe_ok" << "订阅成功" << subscribe;
    // Fractions count. Cut down to whole numbers, 10.5 would become 10 and the package would be
    // sold for too little.
    QTest::newRow("price 10.5, money \"10\"")
        << true << QByteArray("10.5") << QByteArray(R"({"id":"88","money":"10"})") << false << ok
        << "MRechargeTipsBox" << "小明(88)|10" << recharge;
    // Money that is no number buys nothing, and the box shows the service's text unchanged.
    QTest::newRow("money \"abc\"") << true << QByteArray("10.5") << QByteArray(R"({"id":"88","money":"abc"})") << false
                                   << ok << "MRechargeTipsBox" << "小明(88)|abc" << recharge;
    QTest::newRow("money \"\"") << true << QByteArray("10.5") << QByteArray(R"({"id":"88","money":""})") << false << ok
                                << "MRechargeTipsBox" << "小明(88)|" << recharge;
    // The price of 0 tells a missing balance from a balance of 0: read as 0, the missing value
    // would cover the price and subscribe.
    QTest::newRow("money missing, price 0") << true << QByteArray("0") << QByteArray(R"({"id":"88"})") << false << ok
                                            << "MRechargeTipsBox" << "小明(88)|" << recharge;
    // One short at the top of the int range. In single precision both values would round to
    // 2147483648 and the purchase would pass.
    QTest::newRow("money at int max") << true << QByteArray("2147483647") << QByteArray(R"({"id":"88","money":"2147483646"})")
                                      << false << ok << "MRechargeTipsBox" << "小明(88)|2147483646" << recharge;
    // The first reply, 10 against 10.5, leads to the second request. When that one fails, the
    // failure is told and the box is not opened with the older amount.
    QTest::newRow("second balance fails: told")
        << true << QByteArray("10.5") << QByteArray(R"({"id":"88","money":"10"})") << true << ok
        << "MMessageBox_subscribe_failed" << "Please check your network!" << recharge;
    // An empty reply reads as a network failure, and the purchase stops after this one request.
    QTest::newRow("first balance fails: told, nothing more")
        << true << QByteArray("10") << QByteArray() << false << ok << "MMessageBox_subscribe_failed"
        << "Please check your network!" << QStringList{"balance"};
    // The HTTP request succeeds and only the body refuses. The service's own message is shown in
    // place of a general text.
    QTest::newRow("balance refused inside a 200")
        << true << QByteArray("10") << QByteArray(R"({"status":500,"statusText":"ERROR","message":"账户已冻结"})")
        << false << ok << "MMessageBox_subscribe_failed" << "账户已冻结" << QStringList{"balance"};
    // With no message to show, the general failure text is used and not the network one. The
    // status is a string here and a number in the row before.
    QTest::newRow("balance refused without a word")
        << true << QByteArray("10") << QByteArray(R"({"status":"401"})") << false << ok
        << "MMessageBox_subscribe_failed" << "Subscribe failed, please try again" << QStringList{"balance"};
    QTest::newRow("OK without message is a success")
        << true << QByteArray("10") << QByteArray(R"({"id":"88","money":"50"})") << false
        << QByteArray(R"({"statusText":"OK"})") << "MMessageBox_subscribe_ok" << "Subscribe succeeded" << subscribe;
    QTest::newRow("refused with message")
        << true << QByteArray("10") << QByteArray(R"({"id":"88","money":"50"})") << false
        << QByteArray(R"({"statusText":"FAIL","message":"已订阅"})") << "MMessageBox_subscribe_failed" << "已订阅"
        << subscribe;
    // The status is compared with case: "ok" is not "OK", so this is a refusal, and its empty
    // message is replaced by the general text.
    QTest::newRow("refused without message")
        << true << QByteArray("10") << QByteArray(R"({"id":"88","money":"50"})") << false
        << QByteArray(R"({"statusText":"ok","message":""})") << "MMessageBox_subscribe_failed"
        << "Subscribe failed, please try again" << subscribe;
    // An empty subscription reply gives the general failure text, unlike an empty balance reply,
    // which gives the network text.
    QTest::newRow("subscription cut off")
        << true << QByteArray("10") << QByteArray(R"({"id":"88","money":"50"})") << false << QByteArray()
        << "MMessageBox_subscribe_failed" << "Subscribe failed, please try again" << subscribe;
}

void TestPracticeListAbs::purchase()
{
    QFETCH(bool, yes);
    QFETCH(QByteArray, price);
    QFETCH(QByteArray, balance);
    QFETCH(bool, secondBalanceFails);
    QFETCH(QByteArray, subscription);
    QFETCH(QString, shownName);
    QFETCH(QString, text);
    QFETCH(QStringList, requests);

    ContentActionsDouble facade;
    // The price is spliced in as raw JSON, so a row can send the number 10 or the string "10".
    m_loop->route("GET", "/market/api/category/subscribing/616/zh/42\\.json", LoopbackService::Reply::json(
        R"({"statusText":"OK","data":{"id":"31","subscribe_price":)" + price + "}}"));
    // The handler captures by value, so the counter sits behind a shared pointer: every copy of
    // the lambda counts in the same place. The first request gets n = 1, and only later ones can
    // be made to fail.
    auto balances = std::make_shared<std::atomic<int>>(0);
    m_loop->route("GET", "/market/pay/account/balance/7/zh\\.json", [=](const LoopbackService::Request &) {
        const int n = ++*balances;
        return LoopbackService::Reply::json(n > 1 && secondBalanceFails ? QByteArray() : balance);
    });
    // The 31 is the package id from the price reply, so the route matches only if that id was
    // carried over to the subscription.
    m_loop->route("GET", "/exam/plan/subscribeexam/7/zh/1/31\\.json", LoopbackService::Reply::json(subscription));

    RecordingList *list = makeList();
    list->buyHere();
    QCOMPARE(shown(list), QStringList{"MMessageBox_subscribe"});
    auto *question = list->findChild<MMessageDialog *>("MMessageBox_subscribe");
    QCOMPARE(dialogText(question), QString("This practice is not free. Would you like to buy it?"));
    // Only the price has been asked before the question shows. The log is then cleared, so the
    // requests column covers just what follows the answer.
    QCOMPARE(m_loop->requests().size(), 1);
    m_loop->clearRequests();

    press(question, yes ? "okbtn" : "canclebtn");
    QStringList seen;
    for (const LoopbackService::Request &r : m_loop->requests()) {
        // Part 0 is the empty text before the first slash. So "/market/pay/account/balance/7/..."
        // has "balance" as part 4, and "/exam/plan/subscribeexam/7/..." has "subscribeexam" as
        // part 3.
        const int part = r.path.startsWith("/market") ? 4 : 3;
        seen << r.path.section('/', part, part);
    }
    QCOMPARE(seen, requests);
    QCOMPARE(shown(list), shownName.isEmpty() ? QStringList() : QStringList{shownName});
    if (shownName == "MRechargeTipsBox") {
        auto *box = list->findChild<MRechargeTipsBox *>(shownName);
        QCOMPARE(box->name() + "|" + box->balance(), text);
        // Depending on the time passed, the box is still in its delay or already counting down;
        // one of the two must be running.
        QVERIFY(box->delayTimer()->isActive() || box->countDownTimerId() != 0);
    } else if (!shownName.isEmpty()) {
        auto *result = list->findChild<MMessageDialog *>(shownName);
        QCOMPARE(dialogText(result), text);
    }
    // The question is gone; the facade was only asked for, never used to play.
    QTRY_VERIFY(!list->findChild<MMessageDialog *>("MMessageBox_subscribe"));
    QVERIFY(facade.calls.isEmpty());
    // No click even after a successful purchase, because the result dialog is still open and the
    // refresh waits for it to close.
    QCOMPARE(list->clicks, 0);
}

void TestPracticeListAbs::priceFetchedOnce()
{
    m_loop->route("GET", "/market/api/.*", LoopbackService::Reply::json(R"({"statusText":"FAIL"})"));
    RecordingList *list = makeList();
    // Starts as true, so the check below fails if getPriceInfo leaves the flag untouched.
    bool ok = true;
    QVERIFY(list->getPriceInfo(ok).id.isEmpty());
    QVERIFY(!ok);
    // A failed price shows no question but says why, and is asked again next time.
    list->buyHere();
    QCOMPARE(shown(list), QStringList{"MMessageBox_subscribe_failed"});
    QCOMPARE(dialogText(list->findChild<MMessageDialog *>("MMessageBox_subscribe_failed")),
             QString("Subscribe failed, please try again"));
    press(list->findChild<MMessageDialog *>("MMessageBox_subscribe_failed"), "canclebtn");
    QTRY_VERIFY(shown(list).isEmpty());
    // One request from getPriceInfo and one from buyHere: the failed price was not kept.
    QCOMPARE(m_loop->requests().size(), 2);
    m_loop->route("GET", "/market/api/.*", LoopbackService::Reply::json(
        R"({"statusText":"OK","data":{"id":"31","subscribe_price":"5","time_quantum_name":"一年"}})"));
    const PriceObj price = list->getPriceInfo(ok);
    QVERIFY(ok);
    QCOMPARE(price.time_quantum_name, QString("一年"));
    list->buyHere();
    QCOMPARE(shown(list), QStringList{"MMessageBox_subscribe"});
    // The third request was the successful getPriceInfo. buyHere then used the kept price, so the
    // count stays at 3.
    QCOMPARE(m_loop->requests().size(), 3);
}

void TestPracticeListAbs::successRefreshesPlans()
{
    m_loop->route("GET", "/market/api/.*", LoopbackService::Reply::json(R"({"statusText":"OK","data":{"id":"31","subscribe_price":"1"}})"));
    m_loop->route("GET", "/market/pay/.*", LoopbackService::Reply::json(R"({"id":"88","money":"50"})"));
    m_loop->route("GET", "/exam/plan/subscribeexam/.*", LoopbackService::Reply::json(R"({"statusText":"OK"})"));
    RecordingList *list = makeList();
    PlanList plans;
    for (int i = 0; i < 3; ++i) {
        PlanObj p;
        p.id = QString::number(i + 1);
        p.title = QString("计划%1").arg(i);
        // A key with this marker stands for a plan that still has to be bought.
        p.exam_key = "redirect:subscribe/" + p.id;
        plans << p;
    }
    list->setPlans(plans);
    list->setCurrentIndex(1);
    list->buyHere();
    press(list->findChild<MMessageDialog *>("MMessageBox_subscribe"), "okbtn");
    auto *done = list->findChild<MMessageDialog *>("MMessageBox_subscribe_ok");
    QVERIFY(done);
    // The one button of the result dialog reports 0, like Escape: the refresh follows.
    press(done, "canclebtn");
    QCOMPARE(list->planList().size(), 3);
    for (int i = 0; i < 3; ++i) {
        // The package covers the whole list, so the keys of all three plans are cleared, not just
        // that of the chosen one.
        QVERIFY(list->planList().at(i).exam_key.isEmpty());
        QCOMPARE(list->planList().at(i).title, plans.at(i).title);
    }
    QCOMPARE(list->currentPlan().id, QString("2"));
    QCOMPARE(list->clicks, 0);   // queued for the next turn of the event loop
    QTRY_COMPARE(list->clicks, 1);
    QTRY_VERIFY(shown(list).isEmpty());
}

void TestPracticeListAbs::failureDialogRefreshesNothing()
{
    m_loop->route("GET", "/market/api/.*", LoopbackService::Reply::json(R"({"statusText":"OK","data":{"id":"31","subscribe_price":"1"}})"));
    m_loop->route("GET", "/market/pay/.*", LoopbackService::Reply::json(R"({"id":"88","money":"50"})"));
    m_loop->route("GET", "/exam/plan/subscribeexam/.*", LoopbackService::Reply::json(R"({"statusText":"FAIL"})"));
    RecordingList *list = makeList();
    PlanObj p;
    p.exam_key = "redirect:subscribe/1";
    list->setPlans({p});
    list->buyHere();
    press(list->findChild<MMessageDialog *>("MMessageBox_subscribe"), "okbtn");
    auto *failed = list->findChild<MMessageDialog *>("MMessageBox_subscribe_failed");
    QVERIFY(failed);
    // Closes the notice with Escape, where other tests press its button.
    QTest::keyClick(failed, Qt::Key_Escape);
    QTRY_VERIFY(!list->findChild<MMessageDialog *>("MMessageBox_subscribe_failed"));
    QCOMPARE(list->planList().first().exam_key, QString("redirect:subscribe/1"));
    QCOMPARE(list->clicks, 0);
}

void TestPracticeListAbs::closedDuringBalanceWait()
{
    m_loop->route("GET", "/market/api/.*", LoopbackService::Reply::json(R"({"statusText":"OK","data":{"id":"31","subscribe_price":"1"}})"));
    LoopbackService::Reply slow = LoopbackService::Reply::json(R"({"id":"88","money":"50"})");
    // The reply takes 300 ms and the list is deleted after 50 ms, so the deletion falls into the
    // middle of the wait.
    slow.delayMs = 300;
    m_loop->route("GET", "/market/pay/.*", slow);
    // Becomes null when the list is deleted, which lets the test look at it safely afterwards.
    QPointer<RecordingList> list = makeList();
    list->buyHere();
    // The pupil closes the practice while the balance is asked.
    QTimer::singleShot(50, list.data(), [&] { delete list.data(); });
    auto *question = list->findChild<MMessageDialog *>("MMessageBox_subscribe");
    QVERIFY(question);
    // Answers Yes by signal and not by a click: the list takes the question and its buttons with
    // it when it is deleted, and a mouse click would still be under delivery to one of them.
    emit question->closeSignal(1);
    QVERIFY(!list);
    // After the wait the purchase must notice that its list is gone and send nothing more.
    QVERIFY(m_loop->requestsTo("/exam/plan/subscribeexam/.*").isEmpty());
}

void TestPracticeListAbs::failedPriceOrBalanceIsTold_data()
{
    QTest::addColumn<bool>("priceFails");   // else the balance, after Yes
    QTest::addColumn<LoopbackService::Reply>("failure");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");

    const QString network = "Please check your network!";
    const QString networkZh = QStringLiteral("请检查您的网络！");
    const QString refusal = QStringLiteral("服务维护中");
    // Every bad reply is tried twice, once for the price and once for the balance.
    for (bool price : {true, false}) {
        const QString what = price ? "price: " : "balance: ";
        for (const auto &row : HostileReplies::replies(R"({"statusText":"OK","id":"88","money":"50","data":{"id":"31"}})",
                                                       R"({"status":500,"statusText":"ERROR","message":"服务维护中"})")) {
            // A refusal brings the service's own words, expected unchanged in both languages; the
            // other failures show the network text, which is translated.
            const bool refused = row.first.startsWith("refusal");
            QTest::newRow(qPrintable(what + row.first)) << price << row.second << (refused ? refusal : network)
                                                        << (refused ? refusal : networkZh);
        }
    }
}

// The price (at the tap on "buy") or the balance (after Yes) cannot be had: the pupil is told
// why, in their language, nothing is bought, and closing the notice changes nothing.
void TestPracticeListAbs::failedPriceOrBalanceIsTold()
{
    QFETCH(bool, priceFails);
    QFETCH(LoopbackService::Reply, failure);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    LanguageSwitch language;
    QVERIFY(language.load());
    MTimeouts::setCap(400);   // the silent service's wait
    const LoopbackService::Reply price = LoopbackService::Reply::json(R"({"statusText":"OK","data":{"id":"31","subscribe_price":"1"}})");
    m_loop->route("GET", "/market/api/.*", priceFails ? failure : price);
    // The request that is not under test gets a good reply, so only the chosen one can stop the
    // purchase.
    m_loop->route("GET", "/market/pay/.*", priceFails ? LoopbackService::Reply::json(R"({"id":"88","money":"50"})") : failure);
    m_loop->route("GET", "/exam/plan/subscribeexam/.*", LoopbackService::Reply::json(R"({"statusText":"OK"})"));
    RecordingList *list = makeList();
    PlanObj plan;
    plan.id = "1";
    plan.exam_key = "redirect:subscribe/1";
    list->setPlans({plan});
    list->buyHere();
    if (!priceFails)
        press(list->findChild<MMessageDialog *>("MMessageBox_subscribe"), "okbtn");
    QTRY_COMPARE(shown(list), QStringList{"MMessageBox_subscribe_failed"});
    auto *notice = list->findChild<MMessageDialog *>("MMessageBox_subscribe_failed");
    QCOMPARE(dialogText(notice), english);
    language.chinese();
    QCOMPARE(dialogText(notice), chinese);
    language.english();
    QVERIFY(m_loop->requestsTo("/exam/plan/subscribeexam/.*").isEmpty());
    // A failed price never gets as far as the balance; a failed balance is asked once and not
    // retried.
    QCOMPARE(m_loop->requestsTo("/market/pay/.*").size(), priceFails ? 0 : 1);
    press(notice, "canclebtn");
    QTRY_VERIFY(shown(list).isEmpty());
    QCOMPARE(list->planList().first().exam_key, QString("redirect:subscribe/1"));
    QCOMPARE(list->clicks, 0);
    // The failure must also end the purchase, not just show the notice.
    QVERIFY(!list->isPurchasing());
}

// The pattern serves twice: it picks the reply to delay and tells the tapper which request to wait
// for.
void TestPracticeListAbs::secondTapWhileThePurchaseWaits_data()
{
    QTest::addColumn<QString>("slow");   // the request the second tap comes during
    QTest::newRow("price") << "/market/api/.*";
    QTest::newRow("balance") << "/market/pay/.*";
    QTest::newRow("subscription") << "/exam/plan/subscribeexam/.*";
}

// While the purchase waits for the service, a second tap on "buy" or a second Yes does
// nothing: one question, one request of each kind, one outcome.
void TestPracticeListAbs::secondTapWhileThePurchaseWaits()
{
    QFETCH(QString, slow);
    LoopbackService::Reply price = LoopbackService::Reply::json(R"({"statusText":"OK","data":{"id":"31","subscribe_price":"1"}})");
    LoopbackService::Reply balance = LoopbackService::Reply::json(R"({"id":"88","money":"50"})");
    LoopbackService::Reply subscription = LoopbackService::Reply::json(R"({"statusText":"OK","message":"订阅成功"})");
    (slow.contains("api") ? price : slow.contains("pay") ? balance : subscription).delayMs = 300;
    m_loop->route("GET", "/market/api/.*", price);
    m_loop->route("GET", "/market/pay/.*", balance);
    m_loop->route("GET", "/exam/plan/subscribeexam/.*", subscription);
    RecordingList *list = makeList();
    // Null until the question is found. In the price row the tap falls inside the first buyHere,
    // before there is a question, so only buyHere is repeated; in the other rows a second Yes is
    // sent as well.
    QPointer<MMessageDialog> question;
    int taps = 0;
    m_loop->clearRequests();
    // Each tap comes once the slow request is on its way.
    QTimer tapper;
    tapper.setInterval(5);
    // Fires from the event loop that runs while the purchase waits for a reply, so it must be
    // started before the first buyHere.
    connect(&tapper, &QTimer::timeout, list, [&] {
        // Taps once at most, and not before the delayed request has reached the service.
        if (taps > 0 || m_loop->requestsTo(slow).isEmpty())
            return;
        ++taps;
        list->buyHere();
        if (question)
            emit question->closeSignal(1);
    });
    tapper.start();
    list->buyHere();
    question = list->findChild<MMessageDialog *>("MMessageBox_subscribe");
    QVERIFY(question);
    if (slow.contains("api"))
        QCOMPARE(shown(list), QStringList{"MMessageBox_subscribe"});
    press(question, "okbtn");
    tapper.stop();
    // Proves that the second tap took place; without it the counts below would pass and show
    // nothing.
    QCOMPARE(taps, 1);
    QCOMPARE(shown(list), QStringList{"MMessageBox_subscribe_ok"});
    QCOMPARE(m_loop->requestsTo("/market/api/.*").size(), 1);
    QCOMPARE(m_loop->requestsTo("/market/pay/.*").size(), 1);
    QCOMPARE(m_loop->requestsTo("/exam/plan/subscribeexam/.*").size(), 1);
}

void TestPracticeListAbs::plainOperations()
{
    RecordingList *list = makeList();
    QCOMPARE(list->currentPlan().id, QString());
    PlanObj p;
    p.id = "9";
    list->setPlans({p});
    QCOMPARE(list->currentPlan().id, QString("9"));
    // Index 1 is just past the end of a list of one plan, and -1 lies before its start. Both give
    // an empty plan.
    list->setCurrentIndex(1);
    QVERIFY(list->currentPlan().id.isEmpty());
    list->setCurrentIndex(-1);
    QVERIFY(list->currentPlan().id.isEmpty());

    // The marker may stand anywhere in the key, but its case must match.
    QVERIFY(list->isSubscribeExam("redirect:subscribe"));
    QVERIFY(list->isSubscribeExam("x redirect:subscribe/9"));
    QVERIFY(!list->isSubscribeExam("REDIRECT:SUBSCRIBE"));
    QVERIFY(!list->isSubscribeExam("k-1"));
    // Has no data service set, and the key that was accepted above is then not recognised.
    auto *alone = new RecordingList(m_window);
    QVERIFY(!alone->isSubscribeExam("redirect:subscribe"));


    QVERIFY(!list->isBusy());
    list->setBusy();
    QVERIFY(list->isBusy());
    list->clearBusy();
    QVERIFY(!list->isBusy());

    list->setAppDescription("数学乐园", "/p.png");
    QCOMPARE(list->appTitle(), QString("数学乐园"));
    QCOMPARE(list->appPicture(), QString("/p.png"));
}

void TestPracticeListAbs::promptsFollowLanguage_data()
{
    QTest::addColumn<QByteArray>("subscription");   // empty: the question is left open
    QTest::addColumn<QString>("dialogName");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("button");

    QTest::newRow("question") << QByteArray() << "MMessageBox_subscribe"
                              << "This practice is not free. Would you like to buy it?"
                              << QStringLiteral("这是收费练习，是否购买?") << "okbtn";
    QTest::newRow("success") << QByteArray(R"({"statusText":"OK"})") << "MMessageBox_subscribe_ok"
                             << "Subscribe succeeded" << QStringLiteral("订阅成功") << "canclebtn";
    QTest::newRow("failure") << QByteArray(R"({"statusText":"FAIL"})") << "MMessageBox_subscribe_failed"
                             << "Subscribe failed, please try again" << QStringLiteral("订阅失败，请重试") << "canclebtn";
    // The text is the service's, so the same words are expected in both languages.
    QTest::newRow("service's message kept") << QByteArray(R"({"statusText":"FAIL","message":"已订阅"})")
                                            << "MMessageBox_subscribe_failed" << QStringLiteral("已订阅")
                                            << QStringLiteral("已订阅") << "canclebtn";
}

// The language changes while a purchase prompt shows: its texts read in the new language, a
// message of the service stays as it came, the plan stays chosen and nothing is asked again.
void TestPracticeListAbs::promptsFollowLanguage()
{
    QFETCH(QByteArray, subscription);
    QFETCH(QString, dialogName);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    QFETCH(QString, button);
    LanguageSwitch language;
    QVERIFY(language.load());

    m_loop->route("GET", "/market/api/.*", LoopbackService::Reply::json(R"({"statusText":"OK","data":{"id":"31","subscribe_price":"1"}})"));
    m_loop->route("GET", "/market/pay/.*", LoopbackService::Reply::json(R"({"id":"88","money":"50"})"));
    m_loop->route("GET", "/exam/plan/subscribeexam/.*", LoopbackService::Reply::json(subscription));
    RecordingList *list = makeList();
    PlanObj first;
    first.id = "1";
    first.exam_key = "redirect:subscribe/1";
    PlanObj second = first;
    second.id = "2";
    list->setPlans({first, second});
    // The second plan is chosen, so a language change that reset the choice to the first would be
    // noticed at the end.
    list->setCurrentIndex(1);
    list->buyHere();
    // An empty reply marks the row that stays at the question, so Yes is not pressed there.
    if (!subscription.isEmpty())
        press(list->findChild<MMessageDialog *>("MMessageBox_subscribe"), "okbtn");
    auto *dialog = list->findChild<MMessageDialog *>(dialogName);
    QVERIFY(dialog);
    auto *title = dialog->findChild<QLabel *>("msgtitle");
    auto *action = dialog->findChild<QPushButton *>(button);
    QVERIFY(title && action);
    QCOMPARE(dialogText(dialog), english);
    // The button's caption is remembered and not spelled out: it has to differ in Chinese and come
    // back in English.
    const QString englishAction = action->text();
    // Taken before the first switch and compared after the last, so any request caused by changing
    // the language is caught.
    const int requests = m_loop->requests().size();

    language.chinese();
    QCOMPARE(dialogText(dialog), chinese);
    QCOMPARE(title->text(), QStringLiteral("温馨提示"));
    QVERIFY(action->text() != englishAction);

    language.english();
    QCOMPARE(dialogText(dialog), english);
    QCOMPARE(title->text(), QString("Warm tips"));
    QCOMPARE(action->text(), englishAction);
    QCOMPARE(shown(list), QStringList{dialogName});
    QCOMPARE(list->currentPlan().id, QString("2"));
    QCOMPARE(m_loop->requests().size(), requests);
}

// Supplies the main function that creates the application and runs the slots. The moc file is
// included below because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestPracticeListAbs)
#include "tst_practicelistabs.moc"
