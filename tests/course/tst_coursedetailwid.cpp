// The course detail page against a loopback market, exam and account service and the
// content-action double: the header facts and buttons by the description, failing
// descriptions, a second course emptying the lists and pages, the sign-in and subscription
// gate of tabs 3 to 5, the bar buttons by exam category, and the request every list's
// question leads to.

#include "contentactionsdouble.h"
#include "coursecomment.h"
#include "coursedatamagager.h"
#include "coursedetailwid.h"
#include "courselistwid.h"
#include "languageswitch.h"
#include "loopbackservice.h"
#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mmessagedialog.h"
#include "mserviceconfig.h"
#include "mslidepage.h"
#include "mtimeouts.h"
#include "testworkdir.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

namespace {
// These are regular expressions matched against the request path, hence the escaped dot. The
// description pattern fits course 5001 alone, the others take any path below their prefix.
const QString kDescription = QStringLiteral("/market/cloud/video/view/5001\\.json");
const QString kLessons = QStringLiteral("/market/cloud/video/index/.*");
const QString kWork = QStringLiteral("/exam/plan/learnplanbycloudid/.*");
const QString kComments = QStringLiteral("/market/cloud/video/comment/.*");

// Builds the reply for one course from a full set of defaults, over which changes are laid by key.
// A field can be emptied but not left out: {"aid", ""} still sends aid as an empty string. The
// title, excerpt and teacher carry markup on purpose, for the tests of plain text.
QByteArray description(const QVariantMap &changes)
{
    QVariantMap course{{"id", "5001"},
                       {"title", QStringLiteral("古诗词<b>启蒙</b>")},
                       {"cat_id", "653"},
                       {"exam_cat_id", "616"},
                       {"excerpt", QStringLiteral("<p>跟着<b>王老师</b>读。</p><img src=\"/market/leak.png\">")},
                       {"developername", QStringLiteral("王老师<i>")},
                       {"subscribe_count", "128"},
                       {"price", "20"},
                       {"star", "80"},
                       {"aid", "12"},
                       {"begin_time", "1788220800"},
                       {"end_time", "1790812800"},
                       {"subscribe", "true"}};
    for (auto it = changes.begin(); it != changes.end(); ++it)
        course.insert(it.key(), it.value());
    const QJsonObject reply{{"status", 200}, {"data", QJsonArray{QJsonObject::fromVariantMap(course)}}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

QByteArray list(const QJsonArray &data)
{
    return QJsonDocument(QJsonObject{{"status", 200}, {"statusText", "OK"}, {"data", data}}).toJson(QJsonDocument::Compact);
}

QByteArray lessons(int count)
{
    QJsonArray data;
    // Ids start at 500101, and each lesson sits in an array of its own inside data. lessons(2)
    // gives [[{500101}], [{500102}]], not a flat list of objects.
    for (int n = 1; n <= count; ++n)
        data.append(QJsonArray{QJsonObject{{"id", 500100 + n}, {"title", QStringLiteral("第%1课").arg(n)},
                                           {"broadcast_url", "http://h/a.mp3"}}});
    return list(data);
}

// Ids fall from firstId, the newest comment first: comments(3, 30) holds 30, 29 and 28. The tests
// of paging rely on this order to know the newest and the oldest id.
QList<CommentObj> comments(int count, int firstId)
{
    QList<CommentObj> result;
    for (int i = 0; i < count; ++i) {
        CommentObj c;
        c.id = QString::number(firstId - i);
        c.content = QStringLiteral("好");
        result << c;
    }
    return result;
}
} // namespace

class TestCourseDetailWid : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void header_data();
    void header();
    void factColumn_data();
    void factColumn();
    void failingDescription_data();
    void failingDescription();
    void secondCourseStartsClean();
    void tabGate_data();
    void tabGate();
    void barButtons_data();
    void barButtons();
    void lessonsAndWorkRequests();
    void commentRequests();
    void forumAfterCourseSendsNothing();
    void introductionIsPlainText();
    void closeTakesOneLayerAtATime();

private:
    // Brings the page to the state most tests start from. Its checks return from load() alone, so
    // after a failure in it the calling test still runs on.
    void load(const QVariantMap &changes = QVariantMap());
    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<LoopbackService> m_loop;
    std::unique_ptr<ContentActionsDouble> m_actions;
    std::unique_ptr<QWidget> m_window;
    // Both are children of m_window and are deleted with it, so they are plain pointers that
    // cleanup() sets back to null.
    CourseDataMagager *m_service = nullptr;
    CourseDetailWid *m_page = nullptr;
};

void TestCourseDetailWid::initTestCase()
{
    g_themePath = QStringLiteral(":/");
    // The dates in the header are formatted in local time. The default begin_time 1788220800 is
    // midnight UTC on 2026-09-01, so a zone west of UTC would show 2026-08-31 and fail the header
    // test.
    qputenv("TZ", "UTC");
}

void TestCourseDetailWid::init()
{
    MTimeouts::setCap(3000);
    m_dir = std::make_unique<TestWorkDir>();
    g_sdcardPath.clear();
    g_dataRootPath.clear();
    m_loop = std::make_unique<LoopbackService>();
    QVERIFY(m_loop->start());
    // The services file must be written before the reload that reads it, and both must come before
    // the page sends its first request, or that request would not go to the loopback service.
    QVERIFY(m_loop->writeServicesFile(m_dir->filePath("services.ini")));
    MServiceConfig::reload();
    g_tarvelUid = QStringLiteral("10086");
    m_actions = std::make_unique<ContentActionsDouble>();
    m_loop->route("GET", kLessons, LoopbackService::Reply::json(lessons(15)));
    m_loop->route("GET", kWork, LoopbackService::Reply::json(list({})));
    m_loop->route("GET", kComments, LoopbackService::Reply::json(list({})));
    m_loop->route("GET", "/account/users/notes/.*", LoopbackService::Reply::json(list({})));
    m_window = std::make_unique<QWidget>();
    m_window->resize(1200, 720);
    // 653 is the course category, the same as cat_id in the description. It comes back in the path
    // of the lesson requests.
    m_service = new CourseDataMagager(QStringLiteral("cloud/video/view/5001.json"), 653, false, m_window.get());
    m_page = new CourseDetailWid(m_window.get());
    m_page->resize(1200, 720);
    m_page->setDataManager(m_service);
    m_window->show();
}

void TestCourseDetailWid::cleanup()
{
    // The window goes first, taking the page and the data manager with it, so that neither is
    // alive when the actions double and the service are destroyed. The database connection is
    // released before the work directory is removed.
    m_window.reset();
    m_page = nullptr;
    m_service = nullptr;
    m_actions.reset();
    m_loop.reset();
    MDatabaseManager::releaseConnection();
    m_dir.reset();
    g_tarvelUid = QString();
    MServiceConfig::reload();
}

void TestCourseDetailWid::load(const QVariantMap &changes)
{
    m_loop->route("GET", kDescription, LoopbackService::Reply::json(description(changes)));
    // Returns with the description already handled, as failingDescription shows by checking the
    // signal count right after it. The tab strip comes later, which is why it is waited for.
    m_page->initData();
    QTRY_VERIFY(m_page->tabStrip());
    // The strip slides to its first tab and then opens it: the tests choose tabs after that,
    // as a pupil's tap during the slide is not taken.
    QTRY_COMPARE(m_page->tabStrip()->currentIndex(), 0);
}

void TestCourseDetailWid::header_data()
{
    QTest::addColumn<QString>("subscribe");
    QTest::addColumn<QString>("aid");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("subscribeShown");
    QTest::addColumn<bool>("downloadShown");
    QTest::addColumn<bool>("datesShown");

    QTest::newRow("subscribed, aid 12") << "true" << "12" << "1790812800" << false << true << true;
    QTest::newRow("not subscribed, aid 0") << "false" << "0" << "1790812800" << true << false << true;
    // An empty subscribe field counts as not subscribed, and an aid that is not a number hides
    // Download all just as 0 does.
    QTest::newRow("no subscribe field, aid abc") << "" << "abc" << "1790812800" << true << false << true;
    // Without an end date the begin date is hidden too, although begin_time still holds its
    // default.
    QTest::newRow("empty aid, no end date") << "false" << "" << "" << true << false << false;
}

void TestCourseDetailWid::header()
{
    QFETCH(QString, subscribe);
    QFETCH(QString, aid);
    QFETCH(QString, end);
    QFETCH(bool, subscribeShown);
    QFETCH(bool, downloadShown);
    QFETCH(bool, datesShown);
    load({{"subscribe", subscribe}, {"aid", aid}, {"end_time", end}});
    QCOMPARE(!m_page->header("subscribe")->isHidden(), subscribeShown);
    QCOMPARE(!m_page->header("downloadAll")->isHidden(), downloadShown);
    QCOMPARE(!m_page->header("begin")->isHidden(), datesShown);
    QCOMPARE(!m_page->header("end")->isHidden(), datesShown);
    auto *teacher = qobject_cast<QLabel *>(m_page->header("teacher"));
    auto *subscribed = qobject_cast<QLabel *>(m_page->header("subscribed"));
    // The teacher's name holds an unclosed <i> tag. It has to appear letter by letter, so both the
    // text and the label's format are checked.
    QCOMPARE(teacher->text(), QStringLiteral("Teacher: 王老师<i>"));
    QCOMPARE(teacher->textFormat(), Qt::PlainText);
    QCOMPARE(subscribed->text(), QStringLiteral("Subscribed: 128"));
    QCOMPARE(qobject_cast<QLabel *>(m_page->header("price"))->text(), QStringLiteral("Price: 20"));
    if (datesShown) {
        QCOMPARE(qobject_cast<QLabel *>(m_page->header("begin"))->text(), QStringLiteral("Begin: 2026-09-01"));
        // Begin and end stand between the teacher and the subscriber count, which puts the latter
        // three rows down. With rows 30 high the distance is 90, and without the dates it must be
        // under 60.
        QCOMPARE(subscribed->y() - teacher->y(), 3 * teacher->height());
    } else {
        // The rows below the dates move up.
        QVERIFY(subscribed->y() - teacher->y() < 2 * teacher->height());
    }
    QVERIFY(m_page->header("subscribe")->y() > m_page->header("price")->y());
    QVERIFY(!qobject_cast<QLabel *>(m_page->header("stars"))->pixmap(Qt::ReturnByValue).isNull());
}

void TestCourseDetailWid::factColumn_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("pixels");   // the page's font
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("subscribe");
    QTest::newRow("design size, subscribed") << QSize(1200, 720) << 20 << false << "true";
    QTest::newRow("design size, Chinese, not subscribed") << QSize(1200, 720) << 20 << true << "false";
    QTest::newRow("small screen, subscribed") << QSize(1024, 600) << 17 << false << "true";
    QTest::newRow("small screen, Chinese, subscribed") << QSize(1024, 600) << 17 << true << "true";
    QTest::newRow("large font, not subscribed") << QSize(1280, 800) << 26 << false << "false";
}

void TestCourseDetailWid::factColumn()
{
    QFETCH(QSize, size);
    QFETCH(int, pixels);
    QFETCH(bool, chinese);
    QFETCH(QString, subscribe);
    LanguageSwitch language;
    QVERIFY(language.load());
    if (chinese)
        language.chinese();
    // Font, size and language are set before load(), so the page lays out its facts under the
    // conditions being tested instead of adapting to them later.
    QFont f = m_page->font();
    f.setPixelSize(pixels);
    m_page->setFont(f);
    m_window->resize(size);
    m_page->resize(size);
    load({{"subscribe", subscribe}});
    // The star row stays in the fact column, left of the content.
    const QRect stars = m_page->header("stars")->geometry();
    const QRect picture = m_page->header("picture")->geometry();
    QVERIFY(stars.width() > 0 && stars.height() > 0);
    // The limit lies half the picture's left margin beyond its right edge. With a picture at x =
    // 40 and 200 wide, the stars have to end before 20 + 40 + 200 = 260.
    QVERIFY2(stars.right() < picture.x() / 2 + picture.x() + picture.width(), qPrintable(QString::number(stars.right())));
    QVERIFY(stars.right() < m_page->header("content")->x());
    QVERIFY(stars.left() >= m_page->header("star")->geometry().right());
    // Download all follows the last fact where Subscribe would stand, with no gap above it.
    QWidget *subscribeBtn = m_page->header("subscribe");
    QWidget *download = m_page->header("downloadAll");
    QVERIFY(!download->isHidden());
    QVERIFY(subscribeBtn->y() > m_page->header("price")->geometry().bottom());
    if (subscribe == "true") {
        QVERIFY(subscribeBtn->isHidden());
        // A hidden Subscribe button keeps its geometry, so its y still tells where it would stand.
        // Download all takes exactly that place.
        QCOMPARE(download->y(), subscribeBtn->y());
    } else {
        QVERIFY(!subscribeBtn->isHidden());
        // With both buttons shown there is one button height of space between them: a Subscribe 40
        // high at y = 400 puts Download all at 480.
        QCOMPARE(download->y(), subscribeBtn->y() + 2 * subscribeBtn->height());
    }
}

void TestCourseDetailWid::failingDescription_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::newRow("server error") << QByteArray("<html>oops</html>") << 500;
    // This reply is well-formed and comes with status 200, yet a course without a title has to
    // count as failed.
    QTest::newRow("untitled") << description({{"title", ""}}) << 200;
    // The first 60 bytes of a valid reply are no complete JSON document, so the status is fine and
    // the parsing fails.
    QTest::newRow("cut half way") << description({}).left(60) << 200;
}

void TestCourseDetailWid::failingDescription()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    m_loop->route("GET", kDescription, LoopbackService::Reply::json(body, status));
    // The spy is attached before initData(), because the signal has already been sent when that
    // call returns.
    QSignalSpy failed(m_page, &CourseDetailAbs::downDataFail_signals);
    m_page->initData();
    QCOMPARE(failed.count(), 1);
    QCOMPARE(qobject_cast<QLabel *>(m_page->header("teacher"))->text(), QStringLiteral("Teacher:"));
    // Nothing was loaded: the views stay unbuilt.
    m_page->changedPage_slots();
    QVERIFY(!m_page->tabStrip());
}

void TestCourseDetailWid::secondCourseStartsClean()
{
    load();
    m_page->sortPageChanged_slots(2);
    QCOMPARE(m_page->lessons()->count(), 15);
    m_page->sortPageChanged_slots(3);
    m_page->sortPageChanged_slots(4);
    QVERIFY(m_page->tabPage("QAWid"));
    QVERIFY(m_page->tabPage("NotesListWid"));
    // Guarded pointer, since the page lets go of the notes at once but their deletion may wait for
    // the event loop. tabPage() is therefore checked directly below, and the pointer with a wait.
    QPointer<QWidget> notes = m_page->tabPage("NotesListWid");
    m_page->header("pageBar")->findChild<QWidget *>("pageCommentButton")->metaObject()->invokeMethod(
        m_page->header("pageBar")->findChild<QWidget *>("pageCommentButton"), "click");
    QTRY_VERIFY(m_page->comments());
    // The service answers with an empty comment list, so three comments are put in by hand;
    // otherwise the checks for an emptied list would pass without any clearing.
    m_page->comments()->addComments(comments(3, 30), true);

    m_loop->route("GET", kDescription, LoopbackService::Reply::json(description({{"title", QStringLiteral("第二门课")}})));
    // Calls initData() and not load(), so the checks see the page before a new tab strip has
    // opened its first tab. The course id is still 5001: a fresh description is enough to reset
    // the page.
    m_page->initData();
    QCOMPARE(qobject_cast<QLabel *>(m_page->header("title"))->text(), QStringLiteral("第二门课"));
    QVERIFY(!m_page->tabPage("QAWid"));
    QVERIFY(!m_page->tabPage("NotesListWid"));
    QTRY_VERIFY(!notes);
    // The lesson and comment lists are kept and emptied, unlike the question and notes pages
    // above, which are dropped. The comment id must fall back to 0 too, or the next request would
    // count from a comment of the former course.
    QCOMPARE(m_page->lessons()->count(), 0);
    QCOMPARE(m_page->comments()->getCommentCount(), 0);
    QCOMPARE(m_page->comments()->getCommentId(false), 0);
    QCOMPARE(m_page->viewIndex(), 0);
}

void TestCourseDetailWid::tabGate_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("subscribe");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("page");        // the tab page afterwards
    QTest::addColumn<bool>("asked");          // the subscription question is shown

    // Signed out, the subscription question stays away: the sign-in is checked first and a refusal
    // there ends the matter.
    QTest::newRow("signed out, notes") << false << "true" << 4 << "descripation" << false;
    QTest::newRow("signed out, forum") << false << "true" << 5 << "descripation" << false;
    QTest::newRow("not subscribed, questions") << true << "false" << 3 << "descripation" << true;
    QTest::newRow("not subscribed, notes") << true << "" << 4 << "descripation" << true;
    QTest::newRow("subscribed, questions") << true << "true" << 3 << "QAWid" << false;
    QTest::newRow("subscribed, notes") << true << "true" << 4 << "NotesListWid" << false;
    // The forum tab has no page of its own; it shows the lesson list in forum mode.
    QTest::newRow("subscribed, forum") << true << "true" << 5 << "CourseListWid" << false;
    QTest::newRow("no such tab") << true << "true" << 6 << "descripation" << false;
}

void TestCourseDetailWid::tabGate()
{
    QFETCH(bool, signedIn);
    QFETCH(QString, subscribe);
    QFETCH(int, tab);
    QFETCH(QString, page);
    QFETCH(bool, asked);
    load({{"subscribe", subscribe}});
    QCOMPARE(m_page->currentTabPage(), QStringLiteral("descripation"));
    // Changed after load(), so the opening of the first tab is not affected, and the calls are
    // cleared so that a checkLogin found below comes from the tab under test.
    m_actions->signedIn = signedIn;
    m_actions->calls.clear();
    m_page->sortPageChanged_slots(tab);
    QCOMPARE(m_page->currentTabPage(), page);
    // The rows cover tabs 3 to 6. The first three ask for the sign-in, while 6 is turned away
    // before anything is asked.
    QCOMPARE(m_actions->callNames().contains("checkLogin"), tab <= 5);
    auto *question = m_page->findChild<MMessageDialog *>("gotoSubscribe");
    QCOMPARE(question && !question->isHidden(), asked);
    if (page == QLatin1String("CourseListWid"))
        QVERIFY(m_page->lessons()->isForumMode());
    if (page == QLatin1String("QAWid"))   // no conversation screen in this build: a note stands in
        QVERIFY(qobject_cast<QLabel *>(m_page->tabPage("QAWid")));
}

void TestCourseDetailWid::barButtons_data()
{
    QTest::addColumn<QString>("examCategory");
    QTest::addColumn<bool>("examButtons");
    // The exam buttons need a category that is a positive number; zero, an empty field and x7 each
    // leave them out.
    QTest::newRow("0") << "0" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("not a number") << "x7" << false;
    QTest::newRow("7") << "7" << true;
}

void TestCourseDetailWid::barButtons()
{
    QFETCH(QString, examCategory);
    QFETCH(bool, examButtons);
    load({{"exam_cat_id", examCategory}});
    QVERIFY(m_page->header("options"));
    // header() gives null for a button that was not built, which differs from one that is built
    // and hidden on the current tab. The checks after the early return deal with the second case.
    QCOMPARE(m_page->header("report") != nullptr, examButtons);
    QCOMPARE(m_page->header("wrong") != nullptr, examButtons);
    if (!examButtons)
        return;
    QVERIFY(m_page->header("wrong")->isHidden());      // introduction: no wrong questions
    QVERIFY(m_page->header("options")->isHidden());
    m_page->sortPageChanged_slots(1);
    QVERIFY(!m_page->header("wrong")->isHidden());
    QVERIFY(!m_page->header("options")->isHidden());
    m_page->sortPageChanged_slots(2);
    QVERIFY(m_page->header("wrong")->isHidden());
}

void TestCourseDetailWid::lessonsAndWorkRequests()
{
    load();
    // The tags are chosen before the tabs are opened, so they must already be in the first
    // request. The two lists send them differently: the lesson tag 31 as the parameter tag_id, the
    // homework tag 44 as the last part of the path.
    CourseTagObj lessonTag;
    lessonTag.id = QStringLiteral("31");
    m_page->setChosenTag(QStringLiteral("CourseListWid"), lessonTag);
    CourseTagObj workTag;
    workTag.id = QStringLiteral("44");
    m_page->setChosenTag(QStringLiteral("WorkListWid"), workTag);

    m_page->sortPageChanged_slots(2);
    QList<LoopbackService::Request> sent = m_loop->requestsTo(kLessons);
    QCOMPARE(sent.size(), 1);
    QVERIFY2(sent.first().path.endsWith("/5001/653/page:1/limit:15/lan:zh.json"), qPrintable(sent.first().path));
    QCOMPARE(sent.first().param("tag_id"), QStringLiteral("31"));
    // The footer asks for the second page.
    m_page->lessons()->loadMore_slots(2);
    QVERIFY(m_loop->requestsTo(kLessons).last().path.contains("/page:2/limit:15/"));

    m_page->sortPageChanged_slots(1);
    // The lesson request above has been sent when the call returns, but the homework request may
    // need a turn of the event loop, hence the wait. In its path, 10086 is the user id set in
    // init().
    QTRY_COMPARE(m_loop->requestsTo(kWork).size(), 1);
    QVERIFY2(m_loop->requestsTo(kWork).first().path.endsWith("/5001/zh/10086/page:1/limit:16/44.json"),
             qPrintable(m_loop->requestsTo(kWork).first().path));
    m_page->loadData_slots(1, 1);   // a refresh of the work list
    QCOMPARE(m_loop->requestsTo(kWork).size(), 2);
    // The first argument picks the list to load. An unknown value has to be ignored, so the count
    // stays at 2.
    m_page->loadData_slots(3, 1);   // no such request
    QCOMPARE(m_loop->requestsTo(kWork).size(), 2);
}

void TestCourseDetailWid::commentRequests()
{
    load();
    QWidget *commentButton = m_page->header("pageBar")->findChild<QWidget *>("pageCommentButton");
    QMetaObject::invokeMethod(commentButton, "click");
    QTRY_VERIFY(m_page->comments());
    // The view's own first request must have gone out before the list is filled and the requests
    // are cleared, or it would be counted among the two below.
    QTRY_COMPARE(m_loop->requestsTo(kComments).size(), 1);   // its first page
    QVERIFY(m_loop->requestsTo(kComments).first().path.endsWith("/5001/1/10.json"));
    m_page->comments()->addComments(comments(23, 140), true);   // 140 .. 118
    m_loop->clearRequests();

    // Here 2 asks for older comments and 1 for newer ones. With 23 comments at 10 a page the older
    // request names page 3 and the oldest id, 118, as e. The newer one takes page 1 with a limit
    // of 20 and sends the newest id, 140, as s.
    m_page->comments()->loadData_slots(2);
    m_page->comments()->loadData_slots(1);
    const QList<LoopbackService::Request> sent = m_loop->requestsTo(kComments);
    QCOMPARE(sent.size(), 2);
    QVERIFY(sent.at(0).path.endsWith("/5001/3/10.json"));
    QCOMPARE(sent.at(0).param("e"), QStringLiteral("118"));
    QVERIFY(sent.at(1).path.endsWith("/5001/1/20.json"));
    QCOMPARE(sent.at(1).param("s"), QStringLiteral("140"));
}

void TestCourseDetailWid::forumAfterCourseSendsNothing()
{
    load();
    m_page->sortPageChanged_slots(2);
    QCOMPARE(m_loop->requestsTo(kLessons).size(), 1);
    QVERIFY(!m_page->lessons()->isForumMode());
    m_page->sortPageChanged_slots(5);
    // Lessons and forum share one list, so switching between them changes its mode and must not
    // load the lessons again.
    QCOMPARE(m_loop->requestsTo(kLessons).size(), 1);
    QVERIFY(m_page->lessons()->isForumMode());
    QCOMPARE(m_page->currentTabPage(), QStringLiteral("CourseListWid"));
}

void TestCourseDetailWid::introductionIsPlainText()
{
    load();
    auto *browser = m_page->findChild<QTextBrowser *>("MDescripation");
    QVERIFY(browser);
    QCOMPARE(browser->toPlainText().trimmed(), QStringLiteral("跟着王老师读。"));
    // The excerpt names a picture on the service. Had the page handed the markup to the browser as
    // it is, that address might have been requested.
    QVERIFY(m_loop->requestsTo("/market/leak\\.png").isEmpty());
    // Another course's introduction replaces it.
    load({{"excerpt", QStringLiteral("<h1>新的</h1>介绍")}});
    m_page->sortPageChanged_slots(0);
    // The heading is a block of its own, so its end becomes a line break in the plain text. The
    // browser found before the second load is still the one in use.
    QCOMPARE(browser->toPlainText().trimmed(), QStringLiteral("新的\n介绍"));
}

// The layers are bare widgets found by their object names, so no course needs to be loaded.
// checkClose() returns false when it has closed a layer and the page must stay, and true when
// nothing is left above the page.
void TestCourseDetailWid::closeTakesOneLayerAtATime()
{
    QPointer<QWidget> wrong = new QWidget(m_window.get());
    wrong->setObjectName("WrongQuestionWid");
    QPointer<QWidget> forum = new QWidget(m_window.get());
    forum->setObjectName("MForumWidget");
    QPointer<QWidget> tags = new QWidget(m_page);   // the type pop-up's dimming layer
    tags->setObjectName("OptionWid");
    (new QWidget(tags))->setObjectName("TagsWidget");
    QVERIFY(!m_page->checkClose());
    // The layer may be deleted a turn of the event loop later, so it is waited for. The next line
    // then makes sure that the same call left the forum and the tags alone.
    QTRY_VERIFY(!wrong);
    QVERIFY(forum && tags);
    QVERIFY(!m_page->checkClose());
    QTRY_VERIFY(!forum);
    QVERIFY(tags);
    QVERIFY(!m_page->checkClose());
    QTRY_VERIFY(!tags);
    // The order is wrong questions, forum, tag pop-up; the fourth call finds none of them and
    // allows the page to close.
    QVERIFY(m_page->checkClose());
}

QTEST_MAIN(TestCourseDetailWid)
#include "tst_coursedetailwid.moc"
