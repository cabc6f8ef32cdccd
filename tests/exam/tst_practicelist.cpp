// The adult practice plan list against a loopback exam service: the plans and their
// description, starting and buying, a tap during a slow plan fetch, the price line, a long
// title, repeated loads, and the comments tab (paging, refresh, the empty hint, the authors'
// pictures, posting a comment).

#include "languageswitch.h"
#include "mappcommentitem.h"
#include "mcbutton.h"
#include "mcommenteditwid.h"
#include "mfoldlabel.h"
#include "mlistitem.h"
#include "mmessagedialog.h"
#include "mslidepage.h"
#include "mymsgbox.h"
#include "myloadgbuttom.h"
#include "mylistview_ver.h"
#include "pngbytes.h"
#include "practicedatamag.h"
#include "practicelist.h"
#include "practiceenvironment.h"
#include "mstareditor.h"
#include "mtimeouts.h"
#include "timeoutcap.h"
#include "toastcatcher.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QtTest>

#include <optional>

namespace {
using Reply = LoopbackService::Reply;
using Request = LoopbackService::Request;

// A plan as a test describes it. Ids are left to the function that builds the reply, because the
// id, not this flag, decides what the key route answers.
struct Plan {
    QString title;
    bool paid;
};

// Numbers the plans from 1 by position and does not look at paid, unlike loadList, so it suits
// lists of free plans. The subscription state goes out as the text "true" or "false".
QByteArray planListReply(const QList<Plan> &plans, bool subscribed)
{
    QJsonArray data;
    for (int i = 0; i < plans.size(); ++i)
        data.append(QJsonObject{{"id", QString::number(i + 1)}, {"title", plans.at(i).title},
                                {"plan_explain", QStringLiteral("第%1关的说明").arg(i + 1)}});
    return QJsonDocument(QJsonObject{{"statusText", "OK"}, {"issubsc", subscribed ? "true" : "false"}, {"data", data}})
        .toJson(QJsonDocument::Compact);
}

// The id is part of the text, so comment 113 reads 评论113 and a test can tell from a row's text
// which comment it shows.
QJsonObject commentJson(int id, const QString &face)
{
    return QJsonObject{{"id", QString::number(id)}, {"content", QStringLiteral("评论%1").arg(id)}, {"u_face", face},
                       {"zhName", QStringLiteral("小明")}, {"dateline", "2026-12-01 10:00"}};
}

// The comments keep the order of ids, and the tests pass them newest first. Without a face address
// the rows have no picture to fetch.
Reply commentsReply(const QList<int> &ids, const QString &face = QString())
{
    QJsonArray data;
    for (int id : ids)
        data.append(commentJson(id, face));
    return Reply::json(QJsonDocument(QJsonObject{{"statusText", "OK"}, {"data", data}}).toJson(QJsonDocument::Compact));
}

// Collects the texts from top to bottom, so one comparison covers both which comments are there
// and their order.
QStringList rowTexts(const QList<MAppCommentItem *> &rows)
{
    QStringList texts;
    for (MAppCommentItem *row : rows)
        texts << row->text();
    return texts;
}

} // namespace

// Each test gets a new environment, puts one PracticeList into its window and works it through
// button clicks, emitted signals or slots called by name. It then judges the list by what its
// widgets show and by what the loopback service logged. Requests wait with the event loop running,
// so timers can act in the middle of a call.
class TestPracticeList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstPlanShownThenTapsStart();
    void paidPlanAsksEachTimeItShows();
    void tapDuringSlowFetchOnlyStopsIt();
    void priceLine_data();
    void priceLine();
    void longTitleMovesFiguresDown();
    void packageWithoutPlans();
    void failedLoadAndRepeatedLoad();
    void signedOutStartsNothing();
    void commentPaging();
    void refreshLandsOnTop();
    void noCommentsHint();
    void sharedAuthorPictureLoadsOnce();
    void postComment_data();
    void postComment();
    void languageChangeRewritesTheTexts();

private:
    // The list is a child of the window and is destroyed with it; a test neither owns nor deletes
    // it.
    PracticeList *loadList(const QList<Plan> &plans, bool subscribed = false);
    // Counts the GET requests for one author's picture, adding 1 for each entry whose method
    // matches. The name goes into a regular expression, so it must hold no special characters.
    int getsTo(const QString &face) const
    {
        int n = 0;
        for (const Request &r : m_loop->requestsTo("/market/face/" + face + "\\.png"))
            n += r.method == "GET";
        return n;
    }
    QString packageUrl() const { return m_env->packageUrl(); }
    void routePlanKeys();

    // m_env is the one owner here. The window, the facade and the loopback service are its
    // members, so these pointers end with it in cleanup.
    PracticeEnvironment *m_env = nullptr;
    LoopbackService *m_loop = nullptr;
    ContentActionsDouble *m_facade = nullptr;
    QWidget *m_window = nullptr;
    PracticeDataMag *m_service = nullptr;
};

void TestPracticeList::init()
{
    m_env = new PracticeEnvironment;
    QVERIFY(m_env->env.started);
    m_loop = &m_env->env.service;
    m_facade = &m_env->facade;
    m_window = &m_env->window;
    m_service = m_env->service;
    // These routes are the defaults for each test: working plan keys and a price of 20. A test
    // that needs another reply adds its own route for the same address afterwards.
    routePlanKeys();
    m_loop->route("GET", "/market/api/category/subscribing/616/zh/42\\.json",
                  Reply::json(R"({"statusText":"OK","data":{"id":"31","subscribe_price":"20"}})"));
}

void TestPracticeList::cleanup()
{
    delete m_env;
    m_env = nullptr;
    // Read again after the environment has gone, because the static configuration carries over
    // into the next test.
    MServiceConfig::reload();
}

// Plan n's key: a subscription link for the titles that start with "paid".
void TestPracticeList::routePlanKeys()
{
    // The id in the address decides the answer. "/exam/plan/planexam/3/zh/20/7.json" begins with a
    // slash, so section 0 is empty and section 4 is "3". Plan 3 gets the key K3; plan 100 and
    // above get a redirect:subscribe link, which the list treats as a plan to be bought.
    m_loop->route("GET", "/exam/plan/planexam/\\d+/zh/20/7\\.json", [](const Request &req) {
        const QString id = req.path.section('/', 4, 4);
        const bool paid = id.toInt() >= 100;
        QJsonObject data{{"cid", "c" + id}, {"is_test", "false"}, {"count", "8"}, {"sumscore", "100"}, {"sumtime", "600"},
                         {"exam_key", paid ? "redirect:subscribe/42" : "K" + id}};
        return Reply::json(QJsonDocument(QJsonObject{{"statusText", "OK"}, {"data", data}}).toJson(QJsonDocument::Compact));
    });
}

// load() returns once the plan list has been answered, so the rows can be counted at once. The
// first plan is displayed in a later turn, which is why the tests wait for its title with QTRY.
PracticeList *TestPracticeList::loadList(const QList<Plan> &plans, bool subscribed)
{
    // Paid plans get ids from 100 on.
    QJsonArray data;
    // Two counters keep the kinds apart: a paid plan followed by a free one gets the ids 100 and
    // 1. routePlanKeys relies on this split at 100.
    int free = 0;
    int paid = 100;
    for (const Plan &p : plans)
        data.append(QJsonObject{{"id", QString::number(p.paid ? paid++ : ++free)}, {"title", p.title},
                                {"plan_explain", QStringLiteral("%1的说明").arg(p.title)}});
    m_loop->route("GET", "/exam/plan/planlist/42\\.json",
                  Reply::json(QJsonDocument(QJsonObject{{"statusText", "OK"},
                                                        {"issubsc", subscribed ? "true" : "false"},
                                                        {"data", data}})
                                  .toJson(QJsonDocument::Compact)));
    // The fixed size gives the layout checks a known page, and show() is needed because
    // isVisible() is false for a widget that was not shown. The service must be set before load(),
    // which fetches through it.
    auto *list = new PracticeList(m_window);
    list->resize(1200, 720);
    list->setDataService(m_service);
    list->show();
    list->load(packageUrl());
    list->setAppDescription(QStringLiteral("口算天天练"), QString());
    return list;
}

void TestPracticeList::firstPlanShownThenTapsStart()
{
    // Read as HTML this title would lose its tags and refer to a local file. It comes back whole
    // from toPlainText() just when it was set as plain text.
    const QString markup = QStringLiteral("<b>第三关</b><img src=\"file:///etc/passwd\">");
    PracticeList *list = loadList({{QStringLiteral("第一关"), false}, {QStringLiteral("第二关"), false}, {markup, false}});
    QSignalSpy started(list, &PracticeListAbs::startPractice_signals);
    // The rows stand as soon as load() returns; the wait that follows is for the first plan's
    // details.
    QCOMPARE(list->planRows().size(), 3);
    QTRY_COMPARE(list->planTitleBrowser()->toPlainText(), QStringLiteral("第一关"));
    // Displayed, selected, with its Go button, but not started.
    QVERIFY(list->planRows().at(0)->isSelected());
    QCOMPARE(list->totalLabel()->text(), QString("Total: 8"));
    // The reply gives sumtime as 600, which is shown as 600 / 60 = 10 minutes.
    QCOMPARE(list->timeLabel()->text(), QString("Time: 10 min"));
    QCOMPARE(list->scoreLabel()->text(), QString("Score: 100"));
    QCOMPARE(list->foldLabel()->text(), QStringLiteral("第一关的说明"));
    QVERIFY(list->goButton()->isVisible());
    QCOMPARE(list->goImage(), QString("go_uk.png"));
    QCOMPARE(list->packageNameBrowser()->toPlainText(), QStringLiteral("口算天天练"));
    QCOMPARE(started.count(), 0);

    // A tap on the same free plan, then on another, starts each at once.
    emit list->planRows().at(0)->clicked_signals();
    // The emitted signal runs its slot directly and the key fetch blocks inside it, so the count
    // can be checked without waiting. The first tap needs no fetch, since the key came when the
    // plan was displayed.
    QCOMPARE(started.count(), 1);
    emit list->planRows().at(1)->clicked_signals();
    QCOMPARE(started.count(), 2);
    // K2 shows that the current plan carries the key fetched for its own id, not the one of the
    // plan displayed before.
    QCOMPARE(list->currentPlan().exam_key, QString("K2"));
    QVERIFY(!list->planRows().at(0)->isSelected());
    QVERIFY(list->planRows().at(1)->isSelected());
    // Each plan's key was fetched once.
    QCOMPARE(m_loop->requestsTo("/exam/plan/planexam/.*").size(), 2);
    // A title is shown as it was written, markup and all.
    emit list->planRows().at(2)->clicked_signals();
    QCOMPARE(list->planTitleBrowser()->toPlainText(), markup);
    QCOMPARE(list->planRows().at(2)->text(), markup);
    QCOMPARE(started.count(), 3);
    // Starting goes through the login check of the facade, so the call must appear in its record.
    QVERIFY(m_facade->callNames().contains("checkLogin"));
}

void TestPracticeList::paidPlanAsksEachTimeItShows()
{
    // The paid plan gets the id 100 and so a subscription link as its key; the free plan gets the
    // id 1.
    PracticeList *list = loadList({{QStringLiteral("付费关"), true}, {QStringLiteral("免费关"), false}});
    QSignalSpy started(list, &PracticeListAbs::startPractice_signals);
    // The first plan is paid: the purchase question comes at once, even on the first show.
    QTRY_VERIFY(list->findChild<MMessageDialog *>("MMessageBox_subscribe"));
    QCOMPARE(list->goImage(), QString("buy_uk.png"));
    auto *question = list->findChild<MMessageDialog *>("MMessageBox_subscribe");
    // Emitting the signal stands in for the pupil's answer. The dialog disappears in a later turn,
    // and the wait makes sure that the next findChild cannot find the old one.
    emit question->closeSignal(0);
    QTRY_VERIFY(!list->findChild<MMessageDialog *>("MMessageBox_subscribe"));

    // The first open plan shown is only displayed.
    emit list->planRows().at(1)->clicked_signals();
    QCOMPARE(list->goImage(), QString("go_uk.png"));
    // In firstPlanShownThenTapsStart a free plan was already on show and a tap started it. Here
    // none has been displayed before, so the same tap shows the plan without starting it.
    QCOMPARE(started.count(), 0);
    // Back on the paid plan: asked again, with the key and price already known.
    const int requests = m_loop->requests().size();
    // With nothing to fetch, the question has to be there when the signal returns. The check below
    // therefore uses no QTRY, and the unchanged request count shows that key and price were kept.
    emit list->planRows().at(0)->clicked_signals();
    QVERIFY(list->findChild<MMessageDialog *>("MMessageBox_subscribe"));
    QCOMPARE(m_loop->requests().size(), requests);
    QCOMPARE(started.count(), 0);
}

void TestPracticeList::tapDuringSlowFetchOnlyStopsIt()
{
    Reply hang;
    hang.hang = true;
    PracticeList *list = loadList({{"A", false}, {"B", false}, {"C", false}});
    QTRY_COMPARE(list->planTitleBrowser()->toPlainText(), QString("A"));
    // Plan A has its key by now, so the hanging route affects just plan B, whose id is 2.
    m_loop->route("GET", "/exam/plan/planexam/2/.*", hang);
    QSignalSpy started(list, &PracticeListAbs::startPractice_signals);

    // While plan B's key hangs, the pupil taps plan C.
    QTimer poll;
    bool tapped = false;
    // The tap may come only after B's request has reached the service. Polling the log makes sure
    // of that, where a fixed delay could fire too early on a slow machine.
    connect(&poll, &QTimer::timeout, this, [&] {
        if (tapped || m_loop->requestsTo("/exam/plan/planexam/2/.*").isEmpty())
            return;
        // Set before the signal goes out, so a further timeout during the tap's own work cannot
        // tap a second time.
        tapped = true;
        emit list->planRows().at(2)->clicked_signals();
    });
    poll.start(5);
    // This call blocks on the hanging fetch and the timer runs inside its wait. The tap on C is
    // what lets it return, so the lines after it see the state once the fetch was stopped.
    emit list->planRows().at(1)->clicked_signals();
    poll.stop();
    QVERIFY(tapped);
    // B's fetch ended, C was not selected, nothing is shown or started.
    QCOMPARE(list->currentIndex(), 1);
    QVERIFY(list->planRows().at(1)->isSelected());
    QVERIFY(!list->planRows().at(2)->isSelected());
    QVERIFY(list->planTitleBrowser()->toPlainText().isEmpty());
    QVERIFY(!list->goButton()->isVisible());
    QVERIFY(list->currentPlan().exam_key.isEmpty());
    QVERIFY(!list->isBusy());
    // The tap was used up by stopping the fetch: plan C was not even asked for.
    QCOMPARE(m_loop->requestsTo("/exam/plan/planexam/3/.*").size(), 0);
    QCOMPARE(started.count(), 0);
    // Either outcome is accepted for the waiting display: removed, or still there but hidden.
    QVERIFY(!list->findChild<QWidget *>("LoadingWid") || !list->findChild<QWidget *>("LoadingWid")->isVisible());
}

void TestPracticeList::priceLine_data()
{
    QTest::addColumn<bool>("subscribed");
    QTest::addColumn<QByteArray>("price");
    QTest::addColumn<QString>("text");
    // The reply of this row holds a price although the package is bought. priceLine() checks that
    // it is not even requested.
    QTest::newRow("bought") << true << QByteArray(R"({"statusText":"OK","data":{"id":"31","subscribe_price":"20"}})")
                            << "Package price: Have purchased";
    QTest::newRow("price") << false << QByteArray(R"({"statusText":"OK","data":{"id":"31","subscribe_price":"20"}})")
                           << "Package price: 20";
    QTest::newRow("price as markup stays text")
        << false << QByteArray(R"({"statusText":"OK","data":{"id":"31","subscribe_price":"<b>9</b>"}})")
        << "Package price: <b>9</b>";
    // A failed price leaves the caption with nothing behind it, and the plan is displayed all the
    // same.
    QTest::newRow("no price") << false << QByteArray(R"({"statusText":"FAIL"})") << "Package price: ";
}

void TestPracticeList::priceLine()
{
    QFETCH(bool, subscribed);
    QFETCH(QByteArray, price);
    QFETCH(QString, text);
    // Replaces the default price from init, and has to be in place before loadList, because
    // loading is what asks for the price.
    m_loop->route("GET", "/market/api/category/subscribing/.*", Reply::json(price));
    PracticeList *list = loadList({{QStringLiteral("第一关"), false}}, subscribed);
    QTRY_VERIFY(list->priceLabel());
    QTRY_COMPARE(list->planTitleBrowser()->toPlainText(), QStringLiteral("第一关"));
    QLabel *label = list->priceLabel();
    // The label's text() is source, not what the pupil reads. Rich text goes through the document
    // as HTML and plain text as it is, so "<b>9</b>" has to survive as visible characters in the
    // markup row.
    QTextDocument doc;
    if (label->textFormat() == Qt::RichText)
        doc.setHtml(label->text());
    else
        doc.setPlainText(label->text());
    QCOMPARE(doc.toPlainText(), text);
    // Rich text is used for the purchased note alone, so a price from the service is never read as
    // HTML.
    QCOMPARE(label->textFormat() == Qt::RichText, subscribed);
    // Equal to subscribed means both ways: a bought package sends no price request, one not bought
    // sends at least one.
    QCOMPARE(m_loop->requestsTo("/market/api/category/subscribing/.*").isEmpty(), subscribed);
}

void TestPracticeList::longTitleMovesFiguresDown()
{
    // The phrase has 15 characters, so the repeated title is 180 characters long and needs more
    // than the height the short one gets.
    const QString longTitle = QStringLiteral("这是一个非常非常长的练习标题，").repeated(12);
    PracticeList *list = loadList({{QStringLiteral("短标题"), false}, {longTitle, false}});
    QTRY_COMPARE(list->planTitleBrowser()->toPlainText(), QStringLiteral("短标题"));
    // One turn of the event loop lets pending layout work finish before the positions are taken as
    // the reference.
    QTest::qWait(0);
    const int shortTotalY = list->totalLabel()->y();
    const int shortGoY = list->goButton()->y();
    // Below the explanation and inside the page.
    QVERIFY(shortGoY >= list->foldLabel()->y() + list->foldLabel()->height());
    QVERIFY(shortGoY + list->goButton()->height() <= list->height());
    const int twoLines = list->planTitleBrowser()->height();

    emit list->planRows().at(1)->clicked_signals();
    QTRY_VERIFY(list->totalLabel()->y() > shortTotalY);
    QTextBrowser *title = list->planTitleBrowser();
    QVERIFY(title->height() > twoLines);
    // A scroll range of 0 means that the browser grew to the full height of the title and nothing
    // has to be scrolled into view.
    QCOMPARE(title->verticalScrollBar()->maximum(), 0);
    // Each figure below the one above it, the explanation below the caption.
    const int d = list->timeLabel()->y() - (list->totalLabel()->y() + list->totalLabel()->height());
    // d is the gap measured between two figures, and the same gap must separate the others. With
    // the total at 200, 30 high, and the time at 240, d is 10: the title then has to end at 190
    // and the score to start at 280.
    QVERIFY(d >= 0);
    QCOMPARE(list->totalLabel()->y(), title->y() + title->height() + d);
    QCOMPARE(list->scoreLabel()->y(), list->timeLabel()->y() + list->timeLabel()->height() + d);
    QCOMPARE(list->foldLabel()->y(), list->descriptionCaption()->y() + list->descriptionCaption()->height() + d);
    // Go moved down with the explanation, but never below the page.
    QVERIFY(list->goButton()->y() >= shortGoY);
    // The long title pushes the button down, but the lower edge of the page limits how far it may
    // go.
    QVERIFY(list->goButton()->y() + list->goButton()->height() <= list->height());
}

void TestPracticeList::packageWithoutPlans()
{
    PracticeList *list = loadList({});
    // An empty plan list is not a failure: the header with its price line is built as for any
    // package.
    QTRY_VERIFY(list->priceLabel());
    QVERIFY(list->planRows().isEmpty());
    QCOMPARE(list->packageNameBrowser()->toPlainText(), QStringLiteral("口算天天练"));
    // With no plan to select, the figures stay blank and no key is requested.
    QVERIFY(list->totalLabel()->text().isEmpty());
    QVERIFY(!list->goButton()->isVisible());
    QVERIFY(list->planView()->isVisible());
    QVERIFY(m_loop->requestsTo("/exam/plan/planexam/.*").isEmpty());
}

void TestPracticeList::failedLoadAndRepeatedLoad()
{
    // The JSON breaks off under a status of 200, so the failure has to be noticed while reading
    // the reply, not from the status.
    m_loop->route("GET", "/exam/plan/planlist/42\\.json", Reply::json("{\"statusText\":\"OK\",\"da", 200));
    auto *list = new PracticeList(m_window);
    list->resize(1200, 720);
    list->setDataService(m_service);
    // The spy must be connected before load(), since the signal is sent before load() returns.
    // That is why the list is set up by hand here and not by loadList.
    QSignalSpy failed(list, &PracticeListAbs::downDataFail_signals);
    list->load(packageUrl());
    QCOMPARE(failed.count(), 1);
    // The failed load built no header, so the retry begins from an empty page.
    QVERIFY(!list->headerStrip());

    // The retry, and one more load later: each rebuilds instead of adding rows.
    m_loop->route("GET", "/exam/plan/planlist/42\\.json", Reply::json(planListReply({{"A", false}, {"B", false}}, false)));
    for (int round = 0; round < 2; ++round) {
        list->load(packageUrl());
        QTRY_COMPARE(list->planTitleBrowser()->toPlainText(), QString("A"));
        // The turn also carries out pending deleteLater() calls, so widgets discarded by the
        // previous load are not counted below.
        QTest::qWait(0);
    }
    QCOMPARE(failed.count(), 1);
    QCOMPARE(list->planList().size(), 2);
    QCOMPARE(list->planRows().size(), 2);
    // Comment rows are list items too and turn up in the same search, so they are subtracted. Two
    // must remain after two loads; added rows would give four.
    QCOMPARE(list->findChildren<MListItem *>().size() - list->findChildren<MAppCommentItem *>().size(), 2);
    QCOMPARE(list->findChildren<QLabel *>("DesLineLabel").size(), 1);
}

void TestPracticeList::signedOutStartsNothing()
{
    // Signed out, the plan is still shown; what is refused is starting it or writing a comment.
    m_facade->signedIn = false;
    PracticeList *list = loadList({{"A", false}});
    QSignalSpy started(list, &PracticeListAbs::startPractice_signals);
    QTRY_COMPARE(list->planTitleBrowser()->toPlainText(), QString("A"));
    list->goButton()->click();
    // click() also works on a button that is not visible, so the comments tab need not be opened
    // for this.
    list->commentButton()->click();
    QCOMPARE(started.count(), 0);
    QVERIFY(!m_window->findChild<MCommentEditWid *>());
}

void TestPracticeList::commentPaging()
{
    // Thirteen comments: the first load gets the ten newest, load-more the last three.
    const LoopbackService::Handler older = [](const Request &req) {
        // An "e" of 0 means no upper limit and gives 113 down to 104. With e=104 just 103, 102 and
        // 101 are left, fewer than the limit of ten.
        const int before = req.param("e").toInt();
        QList<int> ids;
        for (int id = 113; id > 100 && ids.size() < 10; --id)
            if (before == 0 || id < before)
                ids << id;
        return commentsReply(ids);
    };
    m_loop->route("GET", "/exam/plan/comment/42/1/10\\.json", older);
    PracticeList *list = loadList({{"A", false}});
    QTRY_VERIFY(list->tabStrip());
    // The slot is called by name through the meta-object, so a changed name would still compile
    // and the comments view would simply not open. Page 1 is the comments and page 0 the plans.
    QMetaObject::invokeMethod(list, "changedPage_slots", Q_ARG(int, 1));
    QVERIFY(list->commentView()->isVisible());
    QVERIFY(list->commentButton()->isVisible());
    QVERIFY(!list->planView()->isVisible());
    QTRY_COMPARE(list->commentRows().size(), 10);
    QCOMPARE(m_loop->requestsTo("/exam/plan/comment/.*").last().query.queryItemValue("e"), QString("0"));
    QCOMPARE(list->commentRows().first()->text(), QStringLiteral("评论113"));
    // A full page of ten does not tell whether more exist, so load-more stays available.
    QVERIFY(!list->commentView()->noMoreData());
    // Ten comments from 113 down end at 104. This id is what the next load-more sends as "e".
    QCOMPARE(list->oldestCommentId(), 104);
    QCOMPARE(list->newestCommentId(), 113);

    // A failed load-more says so in the footer and keeps the rows.
    m_loop->route("GET", "/exam/plan/comment/42/1/10\\.json", Reply::json("", 500));
    // The value 2 asks for older comments and 1 for a refresh. The slot waits for the reply, so
    // rows and footer can be checked as soon as the signal returns.
    emit list->commentView()->startLoading_signals(2);
    QCOMPARE(list->commentRows().size(), 10);
    QCOMPARE(list->commentView()->footer()->clewType(), int(MyLoadgButtom::Failed));
    m_loop->route("GET", "/exam/plan/comment/42/1/10\\.json", older);

    emit list->commentView()->startLoading_signals(2);
    // The failed attempt must not have moved the limit: the retry asks again with 104, so no
    // comment is skipped.
    QCOMPARE(m_loop->requestsTo("/exam/plan/comment/.*").last().query.queryItemValue("e"), QString("104"));
    QCOMPARE(list->commentRows().size(), 13);
    QCOMPARE(list->commentRows().last()->text(), QStringLiteral("评论101"));
    // Three comments are fewer than the ten asked for, so the end of the list is known without
    // another request.
    QVERIFY(list->commentView()->noMoreData());
    // Rows stacked without gaps, the content tall enough for all of them.
    int y = 0;
    for (MAppCommentItem *row : list->commentRows()) {
        QCOMPARE(row->y(), y);
        y += row->height();
    }
    QVERIFY(list->commentView()->contentHeight() >= y);

    // Back to the plans.
    QMetaObject::invokeMethod(list, "changedPage_slots", Q_ARG(int, 0));
    QVERIFY(!list->commentView()->isVisible());
    QVERIFY(!list->commentButton()->isVisible());
    QVERIFY(list->planView()->isVisible());
}

void TestPracticeList::refreshLandsOnTop()
{
    // The address with 10 serves the first load and the older comments, the one with 20 the
    // refresh. Separate replies show which of the two was used.
    m_loop->route("GET", "/exam/plan/comment/42/1/10\\.json", commentsReply({5, 4}));
    m_loop->route("GET", "/exam/plan/comment/42/1/20\\.json", commentsReply({7, 6}));
    PracticeList *list = loadList({{"A", false}});
    QTRY_VERIFY(list->tabStrip());
    QMetaObject::invokeMethod(list, "changedPage_slots", Q_ARG(int, 1));
    QTRY_COMPARE(list->commentRows().size(), 2);
    // A second visit of the tab refreshes.
    QMetaObject::invokeMethod(list, "changedPage_slots", Q_ARG(int, 1));
    QTRY_COMPARE(list->commentRows().size(), 4);
    // The refresh asks for what is newer than 5, the highest id on show.
    QCOMPARE(m_loop->requestsTo("/exam/plan/comment/42/1/20\\.json").last().query.queryItemValue("s"), QString("5"));
    // Each new comment goes to the top in the order of the reply. From 7, 6 the 7 lands above 5
    // first and then the 6 above it, which gives 6, 7, 5, 4.
    QCOMPARE(rowTexts(list->commentRows()),
             (QStringList{QStringLiteral("评论6"), QStringLiteral("评论7"), QStringLiteral("评论5"), QStringLiteral("评论4")}));
    // Rows put in at the top have to move the old ones down by their heights, without a gap or an
    // overlap.
    int y = 0;
    for (MAppCommentItem *row : list->commentRows()) {
        QCOMPARE(row->y(), y);
        y += row->height();
    }
    // The top row is comment 6, yet the newest id is 7: it follows the highest id, not the
    // position. Taken from the top row, the next refresh would ask for 7 again.
    QCOMPARE(list->newestCommentId(), 7);
    QCOMPARE(list->oldestCommentId(), 4);
    // A failed refresh keeps the rows.
    m_loop->route("GET", "/exam/plan/comment/42/1/20\\.json", Reply::json("", 500));
    emit list->commentView()->startLoading_signals(1);
    QCOMPARE(list->commentRows().size(), 4);
    // The view must leave its loading state after a failure too, not just after new rows.
    QVERIFY(!list->commentView()->isLoading());
}

void TestPracticeList::noCommentsHint()
{
    // Both addresses answer with an empty list, so the first load and each refresh find nothing.
    m_loop->route("GET", "/exam/plan/comment/42/1/10\\.json", commentsReply({}));
    m_loop->route("GET", "/exam/plan/comment/42/1/20\\.json", commentsReply({}));
    PracticeList *list = loadList({{"A", false}});
    QTRY_VERIFY(list->tabStrip());
    QMetaObject::invokeMethod(list, "changedPage_slots", Q_ARG(int, 1));
    QTRY_VERIFY(list->findChild<QWidget *>("NoDataWidget"));
    QWidget *hint = list->findChild<QWidget *>("NoDataWidget");
    QVERIFY(hint->isVisible());
    // The search takes whichever QLabel comes first in the hint, so the test depends on that being
    // the caption.
    auto *caption = hint->findChild<QLabel *>();
    QCOMPARE(caption->text(), QString("No comments yet"));
    // Asking again while still empty builds no second hint.
    emit list->commentView()->startLoading_signals(1);
    QCOMPARE(list->findChildren<QWidget *>("NoDataWidget").size(), 1);
    // The hint's button opens the editor like the comment button.
    auto *add = hint->findChild<MCButton *>("addComment");
    QVERIFY(add);
    add->click();
    // The editor is looked for below the window, not below the list.
    QVERIFY(m_window->findChild<MCommentEditWid *>());

    // The first comment arrives through a refresh of an empty list. The hint must be gone when the
    // call returns, because findChild would still find one waiting for deletion.
    m_loop->route("GET", "/exam/plan/comment/42/1/20\\.json", commentsReply({3}));
    emit list->commentView()->startLoading_signals(1);
    QCOMPARE(list->commentRows().size(), 1);
    QVERIFY(!list->findChild<QWidget *>("NoDataWidget"));
}

void TestPracticeList::sharedAuthorPictureLoadsOnce()
{
    // RGB32 has no transparency, so the red is painted as it is and the pixel search below can
    // look for the exact colour.
    Reply picture = Reply::text(pngBytes(QSize(8, 8), Qt::red, QImage::Format_RGB32));
    picture.contentType = "image/png";
    m_loop->route("GET", "/market/face/.*\\.png", picture);
    const QString a = m_loop->baseUrl() + "/market/face/a.png";
    const QString b = m_loop->baseUrl() + "/market/face/b.png";
    // Three comments from two authors: the first and the last share picture a, so three rows need
    // two downloads.
    QJsonArray data{commentJson(3, a), commentJson(2, b), commentJson(1, a)};
    m_loop->route("GET", "/exam/plan/comment/42/1/10\\.json",
                  Reply::json(QJsonDocument(QJsonObject{{"statusText", "OK"}, {"data", data}}).toJson()));
    PracticeList *list = loadList({{"A", false}});
    // Connected before the comments open, so no report can be missed. The signal comes once for
    // each picture, hence two for the three rows.
    QSignalSpy done(m_service, &PracticeDataMag::downPictureDone_signals);
    QTRY_VERIFY(list->tabStrip());
    QMetaObject::invokeMethod(list, "changedPage_slots", Q_ARG(int, 1));
    QTRY_COMPARE(list->commentRows().size(), 3);
    QTRY_COMPARE(done.count(), 2);
    QCOMPARE(getsTo("a"), 1);
    QCOMPARE(getsTo("b"), 1);
    // Every row of author a shows the picture.
    QString file;
    QVERIFY(m_service->pictureFile(a, file));
    for (int i : {0, 2}) {
        // The row is painted into an image and searched until the first pure red pixel. Its
        // presence shows that the picture was really drawn, not just stored.
        const QImage shot = list->commentRows().at(i)->grab().toImage();
        bool red = false;
        for (int x = 0; x < shot.width() && !red; ++x)
            for (int y = 0; y < shot.height() && !red; ++y)
                red = shot.pixelColor(x, y) == QColor(Qt::red);
        QVERIFY2(red, qPrintable(QString::number(i)));
    }
    // Comments that come later with a cached picture ask for nothing.
    m_loop->route("GET", "/exam/plan/comment/42/1/20\\.json", commentsReply({4}, a));
    emit list->commentView()->startLoading_signals(1);
    QCOMPARE(list->commentRows().size(), 4);
    // Gives a download that was queued by mistake the chance to go out before the count is read.
    QTest::qWait(0);
    QCOMPARE(getsTo("a"), 1);
}

void TestPracticeList::postComment_data()
{
    // What decides is the statusText in the body. Three rows answer 200 within the time and just
    // one of them is taken; a refusal written in the body or an unreadable page counts like a
    // server error.
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("hangs");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QByteArray>("body");
    const QByteArray ok = R"({"statusText":"OK"})";
    QTest::newRow("accepted") << 200 << false << true << ok;
    QTest::newRow("server error") << 500 << false << false << QByteArray();
    // The body of this row is never delivered, because the reply hangs; the outcome is the
    // time-out's.
    QTest::newRow("no answer, timed out") << 200 << true << false << ok;
    QTest::newRow("refused inside a 200") << 200 << false << false
                                          << QByteArray(R"({"status":403,"statusText":"error","msg":"refused"})");
    QTest::newRow("a 200 that says nothing") << 200 << false << false << QByteArray("<html>busy</html>");
}

// The pupil's comment through the editor's Send: taken, the editor closes and the newer
// comments are fetched; not taken, the editor stays with the text and the reason (Send locked
// while the post waits, a second Send sends nothing).
void TestPracticeList::postComment()
{
    QFETCH(int, status);
    QFETCH(bool, hangs);
    QFETCH(bool, taken);
    QFETCH(QByteArray, body);
    // Comment 5 is on show from the start, and comment 6 can only come with the refresh that
    // follows the post.
    m_loop->route("GET", "/exam/plan/comment/42/1/10\\.json", commentsReply({5}));
    m_loop->route("GET", "/exam/plan/comment/42/1/20\\.json", commentsReply({6}));
    Reply reply = Reply::json(body, status);
    reply.hang = hangs;
    m_loop->route("POST", "/exam/plan/comment/42\\.json", reply);
    PracticeList *list = loadList({{"A", false}});
    QTRY_VERIFY(list->tabStrip());
    QMetaObject::invokeMethod(list, "changedPage_slots", Q_ARG(int, 1));
    QTRY_COMPARE(list->commentRows().size(), 1);

    list->commentButton()->click();
    // The QPointer turns null when the editor is deleted after an accepted comment, which is
    // exactly what the end of the test looks for.
    QPointer<MCommentEditWid> editor = m_window->findChild<MCommentEditWid *>();
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->size(), list->size());
    editor->textEdit()->setPlainText(QStringLiteral("这套题很好玩"));
    // Rendering the star editor first means that starArea() is read from a widget that has been
    // laid out and painted.
    editor->starEditor()->grab();
    const QRect stars = editor->starEditor()->starArea();
    // The point lies just short of four fifths of the star area: with a width of 100 it is 80 - 2
    // = 78 from the left. The score is then read back, not assumed, and compared with what is
    // posted.
    QTest::mouseClick(editor->starEditor(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(stars.left() + stars.width() * 4 / 5 - 2, stars.center().y()));
    const int score = editor->starEditor()->score();
    QVERIFY(score > 0);
    // Loading has filled the log already. After clearing it, entry 0 is the post and entry 1 the
    // refresh.
    m_loop->clearRequests();
    ToastCatcher toasts;
    bool tappedAgain = false;
    // Only the post that never answers has a short time-out, so the wait for it stays short.
    std::optional<TimeoutCap> postCap;
    if (hangs)
        postCap.emplace(150);
    // Set before the click, so it runs in the first turns after it, when Send must already be
    // locked. Calling the slot directly goes past the disabled button and tests the editor's own
    // guard. With the editor as context, the lambda is dropped if the editor is deleted first.
    QTimer::singleShot(0, editor, [&] {
        QVERIFY(!editor->submitButton()->isEnabled());
        editor->submitComment_slots();
        tappedAgain = true;
        // The post's own wait has its short limit by the next turn; every other request keeps
        // the suite's limit, which a loaded machine meets.
        QTimer::singleShot(0, [&postCap] { postCap.reset(); });
    });
    QTest::mouseClick(editor->submitButton(), Qt::LeftButton);
    // Nothing goes out before the next turn.
    QVERIFY(m_loop->requests().isEmpty());
    QTRY_VERIFY(tappedAgain);
    // The newer comments are fetched in each row, also where the post failed, so two requests are
    // expected before the outcomes are told apart.
    QTRY_COMPARE(m_loop->requests().size(), 2);
    const Request post = m_loop->requests().at(0);
    QCOMPARE(post.method, QByteArray("POST"));
    QCOMPARE(post.param("content"), QStringLiteral("这套题很好玩"));
    QCOMPARE(post.param("star"), QString::number(score));
    // The refresh asks from comment 5 on, the newest id before the post.
    QCOMPARE(m_loop->requests().at(1).query.queryItemValue("s"), QString("5"));
    QTRY_COMPARE(list->commentRows().size(), 2);
    QCOMPARE(list->commentRows().first()->text(), QStringLiteral("评论6"));
    // Success is silent: the editor goes and no toast appears. A failure gives exactly one toast.
    if (taken) {
        QTRY_VERIFY(editor.isNull());
        QCOMPARE(toasts.texts, QStringList());
    } else {
        QCOMPARE(toasts.texts.size(), 1);
        QVERIFY(editor && editor->isVisible());
        QVERIFY(editor->submitButton()->isEnabled());
        // Text and stars must still be there, so that the pupil can send again without typing the
        // comment anew.
        QCOMPARE(editor->textEdit()->toPlainText(), QStringLiteral("这套题很好玩"));
        QCOMPARE(editor->starEditor()->score(), score);
    }
    // This pattern fits the address of the post but not the 42/1/20.json of the refresh. One hit
    // shows that the second Send sent nothing.
    QCOMPARE(m_loop->requestsTo("/exam/plan/comment/42\\.json").size(), 1);
}

// The language changes while the plan list shows with its comments tab open and nobody has
// commented yet: our captions read in the new language, the plan's figures and the price
// stay, and the open tab stays open.
void TestPracticeList::languageChangeRewritesTheTexts()
{
    LanguageSwitch language;
    // Without the translations the Chinese texts below could not appear, so the test stops here if
    // they do not load.
    QVERIFY(language.load());

    m_loop->route("GET", "/exam/plan/comment/42/1/10\\.json", commentsReply({}));
    m_loop->route("GET", "/exam/plan/comment/42/1/20\\.json", commentsReply({}));
    PracticeList *list = loadList({{QStringLiteral("第一关"), false}});
    QTRY_COMPARE(list->planTitleBrowser()->toPlainText(), QStringLiteral("第一关"));
    // Plan and price have to be in place before the language changes; a late reply would disturb
    // both the texts and the request count.
    QTRY_COMPARE(list->priceLabel()->text(), QString("Package price: 20"));
    // Here the tab is opened by its real button, so that the strip's own current index is set and
    // can be compared after the change.
    list->tabStrip()->buttons().at(1)->click();
    QTRY_VERIFY(list->findChild<QWidget *>("NoDataWidget"));
    QTRY_VERIFY(list->commentView()->isVisible());
    // The same pointer is used after both language changes, so the hint has to be rewritten in
    // place. A hint built anew would leave it pointing to a deleted widget.
    QWidget *hint = list->findChild<QWidget *>("NoDataWidget");
    const int tab = list->tabStrip()->currentIndex();
    const int requests = m_loop->requests().size();

    // The change reaches the widgets before chinese() returns, so no check below waits.
    language.chinese();
    QCOMPARE(list->totalLabel()->text(), QStringLiteral("题数: 8"));
    QCOMPARE(list->timeLabel()->text(), QStringLiteral("时间: 10分钟"));
    QCOMPARE(list->scoreLabel()->text(), QStringLiteral("分数: 100"));
    QCOMPARE(list->descriptionCaption()->text(), QStringLiteral("练习说明"));
    // The Go button's picture carries its caption in the language on show.
    QCOMPARE(list->goImage(), QString("go_zh.png"));
    QCOMPARE(list->priceLabel()->text(), QStringLiteral("套餐价格:20"));
    QCOMPARE(list->tabStrip()->buttons().at(0)->text(), QStringLiteral("练习列表"));
    QCOMPARE(list->tabStrip()->buttons().at(1)->text(), QStringLiteral("评论"));
    QCOMPARE(hint->findChild<QLabel *>()->text(), QStringLiteral("还没有评论"));
    QCOMPARE(hint->findChild<MCButton *>("addComment")->text(), QStringLiteral("发表评论"));
    // Nothing is fetched again, and the comments stay open.
    QCOMPARE(m_loop->requests().size(), requests);
    // Rewriting the captions of the tab buttons must not select another tab on the way.
    QCOMPARE(list->tabStrip()->currentIndex(), tab);
    QVERIFY(list->commentView()->isVisible());
    // The plan's title and explanation are the service's own text and stay as they were sent; just
    // the captions around them are translated.
    QCOMPARE(list->planTitleBrowser()->toPlainText(), QStringLiteral("第一关"));
    QCOMPARE(list->foldLabel()->text(), QStringLiteral("第一关的说明"));

    // Switching back shows that captions are made again from the kept figures, not edited on the
    // label: 600 seconds has to read "10 min" once more.
    language.english();
    QCOMPARE(list->totalLabel()->text(), QString("Total: 8"));
    QCOMPARE(list->timeLabel()->text(), QString("Time: 10 min"));
    QCOMPARE(list->goImage(), QString("go_uk.png"));
    QCOMPARE(list->priceLabel()->text(), QString("Package price: 20"));
    QCOMPARE(list->tabStrip()->buttons().at(1)->text(), QString("Comment"));
    QCOMPARE(hint->findChild<QLabel *>()->text(), QString("No comments yet"));
}

// The include after this line brings in the meta-object code for the Q_OBJECT class declared
// above.
QTEST_MAIN(TestPracticeList)
#include "tst_practicelist.moc"
