// The course detail base with the content-action double and a loopback market service: the
// subscription flow from the question to its outcome, the page closed while it waits, the
// star row pixel by pixel, the banner cache and the visible length of a text box.

#include "contentactionsdouble.h"
#include "coursedatamagager.h"
#include "coursedetailabs.h"
#include "loopbackservice.h"
#include "mglobal.h"
#include "mmessagedialog.h"
#include "mrechargetipsbox.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "testworkdir.h"

#include <QBuffer>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include <atomic>

// Lets a Reply travel as a column of the data tables and come back through QFETCH. It has to stand
// outside any namespace and before the first use.
Q_DECLARE_METATYPE(LoopbackService::Reply)

namespace {
// A page that lets the test reach the base's star pictures.
class Page : public CourseDetailAbs
{
public:
    using CourseDetailAbs::CourseDetailAbs;
    // Puts flat colours in place of the page's own star pictures, so single pixels can tell a
    // plain star from a selected one. Call it before drawStars().
    void setStars(const QPixmap &plain, const QPixmap &selected)
    {
        starPixmap = plain;
        starSelPixmap = selected;
    }
};

// A new QPixmap has undefined content until it is filled. At the default 20 x 20, five stars cover
// a target 100 wide and a half star is 10 pixels.
QPixmap solid(const QColor &colour, const QSize &size = QSize(20, 20))
{
    QPixmap p(size);
    p.fill(colour);
    return p;
}

// Makes a real PNG in memory, 60 x 10 and plain blue, for the banner route. The returned
// QByteArray shares its data by count, so it stays valid after the buffer is gone.
QByteArray pngBytes()
{
    QImage image(60, 10, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}
} // namespace

// Runs the page against real HTTP on the loopback service. Routes and the facade double are built
// anew for each row, so request counts start from nothing.
class TestCourseDetailAbs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void subscription_data();
    void subscription();
    void oneSubscriptionAtATime();
    void failedSubscriptionSaysWhy_data();
    void failedSubscriptionSaysWhy();
    void failedBalanceIsTold_data();
    void failedBalanceIsTold();
    void pageClosedDuringTheBalanceWait();
    void messageWithoutSenderDoesNothing();
    void stars_data();
    void stars();
    void narrowTargetScalesTheStars();
    void banner();
    void separatorLength();

private:
    // These four are made in init() and deleted in cleanup(). The data manager has no parent, so
    // nothing else frees it.
    LoopbackService *m_loop = nullptr;
    TestWorkDir *m_dir = nullptr;
    ContentActionsDouble *m_actions = nullptr;
    CourseDataMagager *m_data = nullptr;
};

// The order matters: work directory, running service, services file, reload of the configuration,
// then the objects that use it.
void TestCourseDetailAbs::init()
{
    MTimeouts::setCap(3000);
    m_dir = new TestWorkDir;
    // Clears global paths that another test may have left, as they are shared by the whole
    // process.
    g_sdcardPath.clear();
    g_dataRootPath.clear();
    m_loop = new LoopbackService;
    QVERIFY(m_loop->start());
    // Written once the service has started, because the file must lead the client to the running
    // service; the reload after it makes the client read it.
    QVERIFY(m_loop->writeServicesFile(m_dir->filePath("services.ini")));
    MServiceConfig::reload();
    // Stand for a signed-in pupil. The name comes back in the recharge box as "小明(3)", with the 3
    // taken from the balance reply.
    g_tarvelUid = "7";
    g_userName = "小明";
    m_actions = new ContentActionsDouble;
    m_data = new CourseDataMagager("cloud/video/view/9.json", 653, false, nullptr);
    // This id is what the subscription request must carry as its parameter "id"; subscription()
    // checks for "9".
    m_data->setAppId("9");
}

// Takes things down in the reverse order of making them, so the data manager goes while its
// service still runs. The pointers are reset to null, so a delete does nothing if init() stopped
// before making the object again.
void TestCourseDetailAbs::cleanup()
{
    delete m_data;
    m_data = nullptr;
    delete m_actions;
    m_actions = nullptr;
    g_tarvelUid = QString();
    g_userName = QString();
    delete m_loop;
    m_loop = nullptr;
    delete m_dir;
    m_dir = nullptr;
    // Comes after the directory is removed, so the configuration no longer holds the address of
    // the stopped service.
    MServiceConfig::reload();
}

// Each row runs the flow from the question to one end: nothing shown, an outcome dialog or the
// recharge box, with the number of subscription requests and page reloads that belong to it.
void TestCourseDetailAbs::subscription_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QByteArray>("balance");     // the balance reply
    QTest::addColumn<QString>("price");
    QTest::addColumn<QByteArray>("subscribe");   // the subscription reply
    QTest::addColumn<int>("answer");             // the pupil's answer to the question
    QTest::addColumn<QString>("shown");          // object name of what is shown at the end
    QTest::addColumn<int>("subscribeRequests");
    QTest::addColumn<int>("reloads");

    const QByteArray ok = R"({"statusText":"OK","message":"订阅成功"})";
    const QByteArray refused = R"({"statusText":"ERROR","message":"已关闭"})";
    // The pupil says Yes and has enough coins, yet nothing is sent or shown by the page, because
    // the login check says no first.
    QTest::newRow("signed out") << false << QByteArray(R"({"id":"3","money":"50"})") << "10" << ok << 1 << "" << 0 << 0;
    // A balance that cannot be read is an error, not a balance of 0: the pupil is told and no
    // subscription is sent.
    QTest::newRow("balance unreadable") << true << QByteArray("<html>") << "10" << ok << 1 << "subscribeError" << 0 << 0;
    // Having exactly the price is enough: 0 coins against a price of 0 goes through.
    QTest::newRow("free with no coins") << true << QByteArray(R"({"id":"3","money":"0"})") << "0" << ok << 1 << "subscribeOk" << 1 << 1;
    // An empty amount is not the same as "0": the price is 0 here as well, but the recharge box
    // appears.
    QTest::newRow("empty money") << true << QByteArray(R"({"id":"3","money":""})") << "0" << ok << 1 << "rechargeTips" << 0 << 0;
    // The amount comes as a JSON number instead of a string, and the price has a fraction; 20 is
    // less than 30.5, so the box is shown.
    QTest::newRow("too dear") << true << QByteArray(R"({"id":"3","money":20})") << "30.5" << ok << 1 << "rechargeTips" << 0 << 0;
    // A price that is no number does not block the pupil: with 5 coins the subscription is sent.
    QTest::newRow("price not a number") << true << QByteArray(R"({"id":"3","money":"5"})") << "免费" << ok << 1 << "subscribeOk" << 1 << 1;
    // The request is sent but the service says no, so the error is shown and the page must not
    // reload.
    QTest::newRow("refused") << true << QByteArray(R"({"id":"3","money":"50"})") << "10" << refused << 1 << "subscribeError" << 1 << 0;
    QTest::newRow("No") << true << QByteArray(R"({"id":"3","money":"50"})") << "10" << ok << 0 << "" << 0 << 0;
}

// Drives the flow by emitting the dialogs' closeSignal, as a tap on their buttons would, and
// compares what is on the page afterwards.
void TestCourseDetailAbs::subscription()
{
    QFETCH(bool, signedIn);
    QFETCH(QByteArray, balance);
    QFETCH(QString, price);
    QFETCH(QByteArray, subscribe);
    QFETCH(int, answer);
    QFETCH(QString, shown);
    QFETCH(int, subscribeRequests);
    QFETCH(int, reloads);
    m_actions->signedIn = signedIn;
    m_loop->route("GET", "/market/pay/account/balance/.*", LoopbackService::Reply::json(balance));
    m_loop->route("POST", "/market/cloud/video/subscribeclass\\.json", LoopbackService::Reply::json(subscribe));
    Page page;
    page.resize(1200, 720);
    page.setDataManager(m_data);
    CourseDesObj des;
    des.price = price;
    page.setDescription(des);
    // Created before the flow starts, so that no reload signal can be missed.
    QSignalSpy reload(&page, &CourseDetailAbs::reUpdate_signals);

    page.clewSubscribe();
    auto *question = page.findChild<MMessageDialog *>("gotoSubscribe");
    QVERIFY(question);
    QVERIFY(!question->isHidden());
    // The login check, the balance and the subscription all run inside this emit, with waits
    // nested in it. That is why the checks below read the result at once, without QTRY.
    emit question->closeSignal(answer);

    QCOMPARE(m_loop->requestsTo("/market/cloud/video/subscribeclass\\.json").size(), subscribeRequests);
    if (subscribeRequests)
        QCOMPARE(m_loop->requestsTo("/market/cloud/video/subscribeclass\\.json").first().param("id"), QString("9"));
    // The login is asked after a Yes and not before, so a No leaves the facade without that call.
    QCOMPARE(m_actions->callNames().contains("checkLogin"), answer == 1);
    const QList<MMessageDialog *> dialogs = page.findChildren<MMessageDialog *>();
    auto *result = page.findChild<MMessageDialog *>(shown);
    auto *box = page.findChild<MRechargeTipsBox *>();
    if (shown == "rechargeTips") {
        QVERIFY(box);
        QCOMPARE(box->name(), QString("小明(3)"));
        // The "too dear" row shows its 20 coins; the row with empty money must show an empty
        // balance, not a 0.
        QCOMPARE(box->balance(), QString(balance.contains("20") ? "20" : ""));
        // One read comes before the decision and one fills the box, so a recharge row makes two
        // requests.
        QCOMPARE(m_loop->requestsTo("/market/pay/account/balance/.*").size(), 2);
    } else {
        QVERIFY(!box);
    }
    if (shown.startsWith("subscribe")) {
        QVERIFY(result && !result->isHidden());
        // The service's words can be compared when the subscription was really sent; in the
        // unreadable balance row there was no such reply.
        if (subscribeRequests)
            QCOMPARE(result->findChild<QLabel *>("msgtext")->text(),
                     shown == "subscribeOk" ? QString("订阅成功") : QString("已关闭"));
        // The pupil closes the outcome before the reloads are counted: one after a success, none
        // after an error.
        emit result->closeSignal(0);
    } else {
        // For the other ends the question is the one message dialog allowed; it may still exist,
        // as its deletion can come later.
        for (MMessageDialog *d : dialogs)
            QVERIFY(d == question);
    }
    QCOMPARE(reload.count(), reloads);
}

// While one subscription is waiting, neither a new question nor a direct second start may get
// through; otherwise the pupil could be charged twice.
void TestCourseDetailAbs::oneSubscriptionAtATime()
{
    m_loop->route("GET", "/market/pay/account/balance/.*", LoopbackService::Reply::json(R"({"id":"3","money":"50"})"));
    LoopbackService::Reply slow = LoopbackService::Reply::json(R"({"statusText":"OK","message":"订阅成功"})");
    // The second tap comes at 100 ms, so a reply held back for 300 ms keeps the first subscription
    // waiting when it happens.
    slow.delayMs = 300;
    m_loop->route("POST", "/market/cloud/video/subscribeclass\\.json", slow);
    Page page;
    page.resize(1200, 720);
    page.setDataManager(m_data);
    // A copy of the calls made up to the second tap, taken before that tap can add its own.
    QStringList busyAtTheSecondTap;
    int secondQuestions = 0;
    // While the subscription waits, the pupil taps Subscribe again and says Yes.
    QTimer::singleShot(100, this, [&] {
        busyAtTheSecondTap = m_actions->callNames();
        page.clewSubscribe();
        for (MMessageDialog *d : page.findChildren<MMessageDialog *>("gotoSubscribe")) {
            // The first question is already answered but may still be a child of the page; just a
            // visible one would be a new question.
            if (d->isHidden())
                continue;
            ++secondQuestions;
            emit d->closeSignal(1);
        }
        // Goes round the question, so the start itself must refuse too, not merely the dialog
        // before it.
        page.checkAndSubscribe();
    });
    page.clewSubscribe();
    auto *question = page.findChild<MMessageDialog *>("gotoSubscribe");
    QVERIFY(question);
    // Returns when the first flow has ended. The timer above fires while this call waits.
    emit question->closeSignal(1);

    QCOMPARE(secondQuestions, 0);
    QCOMPARE(busyAtTheSecondTap.count("showLoading"), 1);   // a busy sign during the wait
    QVERIFY(!busyAtTheSecondTap.contains("hideLoading"));
    // Counted over the whole flow: a refused second start must not hide the busy sign of the
    // first.
    QCOMPARE(m_actions->callNames().count("hideLoading"), 1);
    QCOMPARE(m_loop->requestsTo("/market/cloud/video/subscribeclass\\.json").size(), 1);
    QCOMPARE(page.findChildren<MMessageDialog *>("subscribeOk").size(), 1);
    QVERIFY(page.findChildren<MMessageDialog *>("subscribeError").isEmpty());
    // Once it has ended, a new flow may start.
    page.clewSubscribe();
    // Waits until the answered question is deleted and the new one is left. The outcome dialog is
    // still open here, so it does not block a new flow.
    QTRY_COMPARE(page.findChildren<MMessageDialog *>("gotoSubscribe").size(), 1);
    QVERIFY(!page.findChild<MMessageDialog *>("gotoSubscribe")->isHidden());
}

// Two kinds of failure: a reply that cannot be used gives the network sentence, while a proper
// refusal gives the service's own words, or a general sentence if it has none.
void TestCourseDetailAbs::failedSubscriptionSaysWhy_data()
{
    QTest::addColumn<LoopbackService::Reply>("reply");
    QTest::addColumn<QString>("told");
    LoopbackService::Reply cut = LoopbackService::Reply::json(R"({"statusText":"OK","message":"订阅成功"})");
    // The body would mean success if it came whole, so a client that ignored the cut could report
    // a subscription that it cannot be sure of.
    cut.cutAfter = 5;
    QTest::newRow("reply cut half way") << cut << "Please check your network!";
    QTest::newRow("error page") << LoopbackService::Reply::text("<html>Bad gateway</html>", 502)
                                << "Please check your network!";
    QTest::newRow("refused without a word") << LoopbackService::Reply::json(R"({"statusText":"ERROR","message":""})")
                                            << "Subscription failed, please try again later";
    QTest::newRow("refused with the service's word")
        << LoopbackService::Reply::json(R"({"statusText":"ERROR","message":"课程已关闭"})") << "课程已关闭";
}

// The balance of 50 is readable, so the flow gets as far as the subscription reply under test. It
// starts at checkAndSubscribe(), past the question.
void TestCourseDetailAbs::failedSubscriptionSaysWhy()
{
    QFETCH(LoopbackService::Reply, reply);
    QFETCH(QString, told);
    m_loop->route("GET", "/market/pay/account/balance/.*", LoopbackService::Reply::json(R"({"id":"3","money":"50"})"));
    m_loop->route("POST", "/market/cloud/video/subscribeclass\\.json", reply);
    Page page;
    page.resize(1200, 720);
    page.setDataManager(m_data);
    page.checkAndSubscribe();
    auto *result = page.findChild<MMessageDialog *>("subscribeError");
    QVERIFY(result && !result->isHidden());
    QCOMPARE(result->findChild<QLabel *>("msgtext")->text(), told);
}

// The first reply decides whether the pupil can pay, the second fills the recharge box. With the
// price at 10, rich (50) leads to the subscription and poor (1) to the box.
void TestCourseDetailAbs::failedBalanceIsTold_data()
{
    QTest::addColumn<LoopbackService::Reply>("first");    // the balance before the subscription
    QTest::addColumn<LoopbackService::Reply>("second");   // the balance the recharge box reads
    QTest::addColumn<QString>("told");
    const LoopbackService::Reply rich = LoopbackService::Reply::json(R"({"id":"3","money":"50"})");
    const LoopbackService::Reply poor = LoopbackService::Reply::json(R"({"id":"3","money":"1"})");
    LoopbackService::Reply cut = rich;
    cut.cutAfter = 6;
    // Same body as the rich balance, so just the status 500 marks the failure: a good-looking
    // amount in an error reply must not be used.
    LoopbackService::Reply errorStatus = LoopbackService::Reply::json(R"({"id":"3","money":"50"})");
    errorStatus.status = 500;
    // HTTP status 200 with a refusal inside. The money of 50 would be enough, so the row fails if
    // the amount is read before the refusal.
    const LoopbackService::Reply refused
        = LoopbackService::Reply::json(R"({"statusText":"ERROR","message":"账户已冻结","money":"50"})");
    // The failing status stands in the body and comes without a message, so the general sentence
    // is expected.
    const LoopbackService::Reply failingStatus = LoopbackService::Reply::json(R"({"status":403,"money":"50"})");
    const QString network = QStringLiteral("Please check your network!");
    QTest::newRow("cut reply") << cut << rich << network;
    QTest::newRow("error status") << errorStatus << rich << network;
    QTest::newRow("error page") << LoopbackService::Reply::text("<html>Bad gateway</html>", 502) << rich << network;
    QTest::newRow("refusal inside a 200, with words") << refused << rich << QString("账户已冻结");
    QTest::newRow("failing status inside a 200")
        << failingStatus << rich << QString("Subscription failed, please try again later");
    // The first read works and finds too little, so the box is due; its own read then fails, and
    // the error must take its place.
    QTest::newRow("recharge box: the second read is cut") << poor << cut << network;
    QTest::newRow("recharge box: the second read is refused") << poor << refused << QString("账户已冻结");
}

void TestCourseDetailAbs::failedBalanceIsTold()
{
    QFETCH(LoopbackService::Reply, first);
    QFETCH(LoopbackService::Reply, second);
    QFETCH(QString, told);
    std::atomic<int> reads{0};   // the service answers on its own thread
    // Gives the first reply to the first read and the second reply to each later one.
    m_loop->route("GET", "/market/pay/account/balance/.*",
                  [&](const LoopbackService::Request &) { return reads++ == 0 ? first : second; });
    // The subscription would succeed if it were sent, so a flow that carried on after a bad
    // balance would show up as a subscribeOk dialog.
    m_loop->route("POST", "/market/cloud/video/subscribeclass\\.json",
                  LoopbackService::Reply::json(R"({"statusText":"OK","message":"订阅成功"})"));
    Page page;
    page.resize(1200, 720);
    page.setDataManager(m_data);
    CourseDesObj des;
    des.price = QStringLiteral("10");
    page.setDescription(des);
    page.checkAndSubscribe();
    auto *result = page.findChild<MMessageDialog *>("subscribeError");
    QVERIFY(result && !result->isHidden());
    QCOMPARE(result->findChild<QLabel *>("msgtext")->text(), told);
    QVERIFY(!page.findChild<MRechargeTipsBox *>());
    QVERIFY(page.findChildren<MMessageDialog *>("subscribeOk").isEmpty());
    // No request may go out on a balance that was not properly read, since subscribing costs
    // coins.
    QVERIFY(m_loop->requestsTo("/market/cloud/video/subscribeclass\\.json").isEmpty());
    // Told once, the flow is over: the pupil may try again.
    emit result->closeSignal(1);
    page.clewSubscribe();
    // A flow that stayed marked as running after the error would refuse this question, as in
    // oneSubscriptionAtATime().
    QTRY_VERIFY(page.findChild<MMessageDialog *>("gotoSubscribe"));
}

// Deletes the page from inside its own wait. When the wait ends, the call must notice that the
// page is gone before it touches a member or sends the subscription.
void TestCourseDetailAbs::pageClosedDuringTheBalanceWait()
{
    LoopbackService::Reply slow = LoopbackService::Reply::json(R"({"id":"3","money":"50"})");
    slow.delayMs = 200;
    m_loop->route("GET", ".*", slow);
    m_loop->route("POST", ".*", LoopbackService::Reply::json(R"({"statusText":"OK"})"));
    // On the heap, so the timer can delete it; the QPointer shows afterwards that it really went.
    QPointer<Page> page = new Page;
    page->setDataManager(m_data);
    // Fires at 20 ms, well inside the 200 ms wait for the balance. Its context is the test object,
    // so it does not depend on the page.
    QTimer::singleShot(20, this, [&] { delete page.data(); });
    page->checkAndSubscribe();
    QVERIFY(page.isNull());
    // The balance would have been enough, so a request here would mean that the flow went on
    // without its page. The data manager is not the page's and is still deleted by cleanup().
    QVERIFY(m_loop->requestsTo("/market/cloud/video/subscribeclass\\.json").isEmpty());
}

// Called directly, the slot has no sender() to tell which dialog answered. Even with the answer 1,
// which means Yes elsewhere, it must do nothing.
void TestCourseDetailAbs::messageWithoutSenderDoesNothing()
{
    Page page;
    QSignalSpy reload(&page, &CourseDetailAbs::reUpdate_signals);
    page.messageReturn_slots(1);
    QCOMPARE(reload.count(), 0);
    QVERIFY(m_actions->calls.isEmpty());
}

// Tens are rounded down and kept within 0 to 10 halves: 9 gives 0, 55 gives 5, 150 stays at 10 and
// -20 at 0.
void TestCourseDetailAbs::stars_data()
{
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("selectedHalves");
    // One half star for every ten points, as the star editor gives scores.
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("9") << 9 << 0;
    QTest::newRow("10") << 10 << 1;
    QTest::newRow("55") << 55 << 5;
    QTest::newRow("80") << 80 << 8;
    QTest::newRow("90") << 90 << 9;
    QTest::newRow("100") << 100 << 10;
    QTest::newRow("past 100") << 150 << 10;
    QTest::newRow("negative") << -20 << 0;
}

// Five stars of 20 pixels fill the target, so each half is 10 wide and is probed in its middle:
// half 4 at x 45. With a score of 55, x 45 is yellow and x 55 is gray.
void TestCourseDetailAbs::stars()
{
    QFETCH(int, score);
    QFETCH(int, selectedHalves);
    Page page;
    page.setStars(solid(Qt::gray), solid(Qt::yellow));
    QPixmap target(100, 20);
    page.drawStars(&target, score);
    const QImage image = target.toImage();
    for (int half = 0; half < 10; ++half) {
        const QColor expected = half < selectedHalves ? QColor(Qt::yellow) : QColor(Qt::gray);
        QCOMPARE(image.pixelColor(half * 10 + 5, 10), expected);
    }
}

// A target 50 wide leaves 10 pixels for each of the five stars. The two pictures differ in size
// and shape, yet both must be scaled to the same 10 x 10.
void TestCourseDetailAbs::narrowTargetScalesTheStars()
{
    Page page;
    page.setStars(solid(Qt::gray, QSize(40, 40)), solid(Qt::yellow, QSize(33, 17)));
    QPixmap target(50, 20);
    // Red beforehand, so the transparent pixels checked below prove that drawStars() clears the
    // whole target and does not just paint over it.
    target.fill(Qt::red);
    page.drawStars(&target, 10);
    const QImage image = target.toImage();
    // Stars of 10 x 10 centred in the height: the rest stays transparent.
    QCOMPARE(image.pixelColor(2, 10), QColor(Qt::yellow));
    // A score of 10 selects one half, x 0 to 4, so x 2 is yellow while x 7 is already the plain
    // half of the same star.
    QCOMPARE(image.pixelColor(7, 10), QColor(Qt::gray));
    QCOMPARE(image.pixelColor(47, 10), QColor(Qt::gray));
    // In a height of 20 the stars take rows 5 to 14, as (20 - 10) / 2 is 5; rows 2 and 17 lie
    // above and below them.
    QCOMPARE(image.pixelColor(2, 2).alpha(), 0);
    QCOMPARE(image.pixelColor(2, 17).alpha(), 0);
}

// Covers the default picture, a missing file, and a banner that is downloaded once and then served
// from the cache.
void TestCourseDetailAbs::banner()
{
    m_loop->route("GET", "/market/pics/banner\\.png", LoopbackService::Reply::text(pngBytes()));
    Page page;
    page.resize(1200, 720);
    page.setDataManager(m_data);
    // Without an address the page still gets a picture to show.
    QVERIFY(!page.getBannerPixmap(QString()).isNull());

    QPixmap unchanged(10, 10);
    unchanged.fill(Qt::green);
    page.drawPicture(&unchanged, m_dir->filePath("missing.png"));
    // A file that cannot be read must leave the target as it was, here green.
    QCOMPARE(unchanged.toImage().pixelColor(5, 5), QColor(Qt::green));

    const QString url = m_loop->baseUrl() + "/market/pics/banner.png";
    QSignalSpy arrived(m_data, &CourseDataMagager::downFileFinish_signals);
    // The first call has nothing cached: it starts the download and returns a null pixmap at once
    // instead of waiting.
    QVERIFY(page.getBannerPixmap(url).isNull());
    // Asked again, it is still null unless the download has finished in between; either way no
    // second download may start, which the last check counts.
    QVERIFY(page.getBannerPixmap(url).isNull() || arrived.count() > 0);
    QTRY_COMPARE(arrived.count(), 1);
    const QPixmap cached = page.getBannerPixmap(url);
    QVERIFY(!cached.isNull());
    // The picture is 60 wide and comes back as wide as the page, 1200, so it is scaled before it
    // is handed out.
    QCOMPARE(cached.width(), 1200);
    QCOMPARE(cached.toImage().pixelColor(600, cached.height() / 2), QColor(Qt::blue));
    // Three calls with the same address have led to one request.
    QCOMPARE(m_loop->requestsTo("/market/pics/banner\\.png").size(), 1);
}

// Checks how many characters of a text box are visible, for a text that fits, one that is too
// long, and no box at all.
void TestCourseDetailAbs::separatorLength()
{
    Page page;
    QTextEdit edit;
    edit.resize(200, 60);
    // Shown first, so that the box has a real layout and visible area to measure.
    edit.show();
    edit.setPlainText("短");
    QCOMPARE(page.getSeparatorLen(&edit), 1);
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("第%1行\n").arg(i);
    edit.setPlainText(text);
    const int visible = page.getSeparatorLen(&edit);
    QVERIFY(visible > 0);
    QVERIFY(visible < text.size());
    // The visible part must end right behind a line break, so that a text split at this length is
    // cut between lines and not inside one.
    QCOMPARE(text.at(visible - 1), QChar('\n'));
    QCOMPARE(page.getSeparatorLen(nullptr), 0);
}

// The page and its dialogs are widgets, so main() has to create a QApplication. The moc output
// must be included below, where the test class is known.
QTEST_MAIN(TestCourseDetailAbs)
#include "tst_coursedetailabs.moc"
