// What the pupil's taps on a course page lead to, in a course window over the loopback service:
// the free first lesson and the subscription question, homework, notes without a subscription,
// Download all by the course's aid, comments posted to the course and forum posts to the lesson
// (with the editor's stars), failed posts told to the pupil, Subscribe locked while its request
// waits, the report and wrong-question pages.

#include "coursewindowfixture.h"

#include "coursecomment.h"
#include "courselistwid.h"
#include "mcbutton.h"
#include "mlistitem.h"
#include "mcommenteditwid.h"
#include "mcourselinkitem.h"
#include "mmessagedialog.h"
#include "mnoteitem.h"
#include "mnotewid.h"
#include "mreportpopbox.h"
#include "mstareditor.h"
#include "mymsgbox.h"
#include "toastwatch.h"

#include <QApplication>
#include <QTextEdit>
#include <QTimer>

namespace {
// Calls the click slot by name, so it works on widgets known only as QWidget. On the same thread
// the call is direct: the handlers have run when it returns. A failed check here ends this helper
// but not the test that called it.
void click(QWidget *button)
{
    QVERIFY(button);
    QVERIFY(QMetaObject::invokeMethod(button, "click"));
}
} // namespace

class TestCourseDetailActions : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lessons_data();
    void lessons();
    void homeworkAsksUnsubscribed();
    void noteOpensUnsubscribed();
    void signedOutDoesNothing();
    void subscribeIsLockedWhileItWaits();
    void downloadAll_data();
    void downloadAll();
    void courseCommentPostsToTheCourse();
    void forumPostGoesToTheLesson();
    void failedPostIsTold_data();
    void failedPostIsTold();
    void refusedPostKeepsItsText_data();
    void refusedPostKeepsItsText();
    void reportAndWrongQuestions();

private:
    // Starts most of the tests below; tab is the index given to the page: 1 is homework, 2 the
    // lessons, 4 the notes and 5 the lesson forum.
    CourseDesWid *openOnLessons(const QString &subscribe, int tab);
    CourseWindowFixture f;
    // Guarded, since a test may close layers of the window: it reads null once the window has been
    // deleted, which forumPostGoesToTheLesson relies on at its end.
    QPointer<CourseDesWid> window;
};

void TestCourseDetailActions::init()
{
    QVERIFY(f.setUp());
}

void TestCourseDetailActions::cleanup()
{
    // Both hooks are static and outlive a test, and the tests set them to lambdas that capture
    // local variables by reference. Left in place, they would write to a dead stack frame when a
    // later test taps the same button.
    CourseDesWid::setHomeworkOpener(nullptr);
    CourseDesWid::setWrongQuestionFactory(nullptr);
    f.tearDown();
}

// The subscription has to go into the fixture's changes before open(), which loads the
// description. The recorded calls are cleared last, so a test sees what its own taps lead to and
// not what opening did. Null comes back when no window opened, which is why callers wrap the call
// in QVERIFY.
CourseDesWid *TestCourseDetailActions::openOnLessons(const QString &subscribe, int tab)
{
    f.changes.insert("subscribe", subscribe);
    window = f.open();
    if (!window)
        return nullptr;
    window->detailPage()->sortPageChanged_slots(tab);
    f.actions->calls.clear();
    return window;
}

void TestCourseDetailActions::lessons_data()
{
    QTest::addColumn<QString>("subscribe");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("asked");
    QTest::newRow("unsubscribed, free first lesson") << "false" << 0 << true << false;
    QTest::newRow("unsubscribed, second lesson") << "false" << 1 << false << true;
    QTest::newRow("subscribed, second lesson") << "true" << 1 << true << false;
}

void TestCourseDetailActions::lessons()
{
    QFETCH(QString, subscribe);
    QFETCH(int, row);
    QFETCH(bool, opened);
    QFETCH(bool, asked);
    QVERIFY(openOnLessons(subscribe, 2));
    CourseListWid *list = window->detailPage()->lessons();
    QCOMPARE(list->count(), 15);
    // Emitting the row's own signal stands in for a tap, so the test does not depend on the row
    // being scrolled into view.
    emit list->rows().at(row)->clicked_signals();
    QCOMPARE(f.actions->callNames().contains("playMedia"), opened);
    if (opened) {
        const int n = row + 1;
        QCOMPARE(f.actions->calls.last().arguments,
                 (QStringList{QStringLiteral("http://h/l%1.mp3").arg(n), "616",
                              QStringLiteral("%1@http://h/l%2.lrc").arg(500100 + n).arg(n)}));
    }
    // The dialog may not exist at all when nothing was asked, so a null pointer counts as not
    // asked. The same expression also covers a dialog that exists but is hidden.
    auto *question = window->detailPage()->findChild<MMessageDialog *>("gotoSubscribe");
    QCOMPARE(question && !question->isHidden(), asked);
}

void TestCourseDetailActions::homeworkAsksUnsubscribed()
{
    QStringList started;
    // The opener replaces the homework screen and notes the plan and course ids it is given. It
    // stays installed until cleanup() removes it.
    CourseDesWid::setHomeworkOpener([&](QWidget *, int, const QString &plan, const QString &course) {
        started << plan << course;
    });
    // Set before the tab is chosen, because choosing the homework tab is what sends this request.
    f.loop->route("GET", CourseWindowFixture::kWork,
                  LoopbackService::Reply::json(CourseWindowFixture::okList(
                      {QJsonObject{{"id", 7701}, {"title", QStringLiteral("口算练习")}}})));
    QVERIFY(openOnLessons("true", 1));
    QWidget *work = window->detailPage()->tabPage("WorkListWid");
    QVERIFY(work);
    QTRY_VERIFY(!work->findChildren<MListItem *>().isEmpty());
    const QList<MListItem *> rows = work->findChildren<MListItem *>();
    emit rows.first()->clicked_signals();
    QCOMPARE(started, (QStringList{"7701", "5001"}));

    // The description is changed in place instead of loading the course again, so the same rows
    // stay on the page. The second tap thus shows that the subscription is read at the time of the
    // tap and not when the list was built.
    CourseDesObj des = window->detailPage()->description();
    des.subscribe = QStringLiteral("false");
    window->detailPage()->setDescription(des);
    started.clear();
    emit rows.first()->clicked_signals();
    QVERIFY(started.isEmpty());
    QVERIFY(window->detailPage()->findChild<MMessageDialog *>("gotoSubscribe"));
}

void TestCourseDetailActions::noteOpensUnsubscribed()
{
    f.loop->route("GET", "/account/users/notes/.*",
                  LoopbackService::Reply::json(CourseWindowFixture::okList(
                      {QJsonObject{{"id", 31}, {"product_id", 88}, {"n_type", "2"}, {"title", QStringLiteral("录音")},
                                   {"url", "http://h/n.mp3"}}})));
    QVERIFY(openOnLessons("true", 4));
    auto *notes = qobject_cast<MNoteWid *>(window->detailPage()->tabPage("NotesListWid"));
    QVERIFY(notes);
    QCoreApplication::processEvents();   // its first load, of the text notes
    notes->menuChanged_slots(2);
    QTRY_VERIFY(!notes->rows().isEmpty());
    // The notes tab opens for subscribers only, so the page is opened as subscribed and the
    // subscription taken away afterwards. The tap on the note must then still play it, with the
    // sign-in check as its one gate.
    CourseDesObj des = window->detailPage()->description();
    des.subscribe = QStringLiteral("false");
    window->detailPage()->setDescription(des);
    f.actions->calls.clear();
    emit notes->rows().first()->clicked_signals();
    QCOMPARE(f.actions->callNames(), (QStringList{"checkLogin", "playMedia"}));
    // The last argument is built like that of a lesson, an id, an @ and a lyric address. Here the
    // id is the note's product_id 88 and nothing follows the @.
    QCOMPARE(f.actions->calls.last().arguments, (QStringList{"http://h/n.mp3", "616", "88@"}));
}

void TestCourseDetailActions::signedOutDoesNothing()
{
    QVERIFY(openOnLessons("true", 2));
    // Signed out after the page is open, so the refusal meets the tap and not the opening. The
    // exact list of calls below rules out playMedia as well as any loading indicator.
    f.actions->signedIn = false;
    emit window->detailPage()->lessons()->rows().at(0)->clicked_signals();
    QCOMPARE(f.actions->callNames(), QStringList{"checkLogin"});
}

void TestCourseDetailActions::subscribeIsLockedWhileItWaits()
{
    f.changes.insert("subscribe", "false");
    f.loop->route("GET", "/market/pay/account/balance/.*", LoopbackService::Reply::json(R"({"id":"3","money":"50"})"));
    LoopbackService::Reply slow = LoopbackService::Reply::json(R"({"statusText":"OK","message":"订阅成功"})");
    // The reply takes 300 ms and the probe below fires after 100 ms, so it looks at the button
    // while the request is still waiting. Bringing the two numbers closer would make the test
    // depend on the machine's speed.
    slow.delayMs = 300;
    f.loop->route("POST", "/market/cloud/video/subscribeclass\\.json", slow);
    window = f.open();
    QVERIFY(window);
    CourseDetailWid *page = window->detailPage();
    QWidget *subscribe = page->header("subscribe");
    QVERIFY(subscribe && !subscribe->isHidden() && subscribe->isEnabled());
    click(subscribe);
    auto *question = page->findChild<MMessageDialog *>("gotoSubscribe");
    QVERIFY(question);
    // Starts as true so that a probe that never ran fails the test instead of passing it.
    bool enabledDuringTheWait = true;
    QTimer::singleShot(100, page, [&] {
        enabledDuringTheWait = subscribe->isEnabled();
        click(subscribe);   // a second tap asks nothing
    });
    // Answers yes to the question. The handler runs an event loop until the reply is in, so the
    // timer has to be started before this line, and the results can be checked right after it
    // without waiting.
    emit question->closeSignal(1);
    QVERIFY(!enabledDuringTheWait);
    // A second question raised by the tap during the wait would be a visible dialog under the same
    // name, so each one found is checked and not just the first.
    for (MMessageDialog *asked : page->findChildren<MMessageDialog *>("gotoSubscribe"))
        QVERIFY(asked->isHidden());
    QCOMPARE(f.loop->requestsTo("/market/cloud/video/subscribeclass\\.json").size(), 1);
    QVERIFY(subscribe->isEnabled());
    QVERIFY(page->findChild<MMessageDialog *>("subscribeOk"));
}

void TestCourseDetailActions::downloadAll_data()
{
    QTest::addColumn<QString>("aid");
    QTest::addColumn<bool>("sent");
    QTest::newRow("0") << "0" << false;
    QTest::newRow("abc") << "abc" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("12") << "12" << true;
}

// The page hides this button for an aid such as 0 or abc, but click() reaches a hidden button too.
// The handler itself must therefore refuse an aid that is no positive number, and this is what the
// rows with sent = false check.
void TestCourseDetailActions::downloadAll()
{
    QFETCH(QString, aid);
    QFETCH(bool, sent);
    f.changes.insert("aid", aid);
    window = f.open();
    QVERIFY(window);
    f.actions->calls.clear();
    click(window->detailPage()->header("downloadAll"));
    QCOMPARE(f.actions->callNames().contains("openMarket"), sent);
    if (sent)
        QCOMPARE(f.actions->calls.last().arguments, (QStringList{"1", "12"}));
}

void TestCourseDetailActions::courseCommentPostsToTheCourse()
{
    window = f.open();
    QVERIFY(window);
    CourseDetailWid *page = window->detailPage();
    click(page->header("pageBar")->findChild<QWidget *>("pageCommentButton"));
    // The comment view and its button for a new comment appear after the tap has been handled, so
    // both are waited for before the button is used.
    QTRY_VERIFY(page->comments() && page->header("newComment"));
    click(page->header("newComment"));
    auto *editor = window->findChild<MCommentEditWid *>();
    QVERIFY(editor);
    QVERIFY(!editor->starEditor()->isHidden());
    f.loop->clearRequests();
    emit editor->submitComment_signals(QStringLiteral("讲得真好"), 5);
    // The post goes to 5001.json, while the list is read from paths below 5001/. The two patterns
    // do not overlap, so the post and the reload that follows it can be counted apart.
    QTRY_COMPARE(f.loop->requestsTo("/market/cloud/video/comment/5001\\.json").size(), 1);
    const LoopbackService::Request post = f.loop->requestsTo("/market/cloud/video/comment/5001\\.json").first();
    QCOMPARE(post.method, QByteArray("POST"));
    QCOMPARE(post.param("content"), QStringLiteral("讲得真好"));
    QCOMPARE(post.param("star"), QStringLiteral("5"));
    // The list asks for what is new once the post has gone through.
    QTRY_VERIFY(f.loop->requestsTo("/market/cloud/video/comment/5001/.*").size() >= 1);
}

void TestCourseDetailActions::forumPostGoesToTheLesson()
{
    QVERIFY(openOnLessons("true", 5));
    // Row 1 is the second lesson, whose id is 500102. With the list in forum mode the tap opens
    // that lesson's forum, and the exact list of calls below shows that no media is played.
    emit window->detailPage()->lessons()->rows().at(1)->clicked_signals();
    QWidget *forum = window->findChild<QWidget *>("MForumWidget");
    QVERIFY(forum);
    auto *list = forum->findChild<CourseComment *>("ForumViewWid");
    QVERIFY(list);
    QCOMPARE(list->getCourseId(), QStringLiteral("500102"));
    QCOMPARE(f.loop->requestsTo("/market/cloud/video/comment/500102/.*").size(), 1);   // its first page
    QCOMPARE(f.actions->callNames(), (QStringList{"checkLogin", "showLoading", "hideLoading"}));

    click(forum->findChild<QWidget *>("NewForumBtn"));
    auto *editor = window->findChild<MCommentEditWid *>();
    QVERIFY(editor);
    // The forum uses the same editor as the course comments but without stars, so the post below
    // carries star 0 and Submit must not insist on a rating.
    QVERIFY(editor->starEditor()->isHidden());
    editor->textEdit()->setPlainText(QStringLiteral("第二课我会背了"));
    click(editor->submitButton());   // no stars asked for: a text alone goes
    QTRY_COMPARE(f.loop->requestsTo("/market/cloud/video/comment/500102\\.json").size(), 1);
    const LoopbackService::Request post = f.loop->requestsTo("/market/cloud/video/comment/500102\\.json").first();
    QCOMPARE(post.param("content"), QStringLiteral("第二课我会背了"));
    QCOMPARE(post.param("star"), QStringLiteral("0"));
    QVERIFY(f.loop->requestsTo("/market/cloud/video/comment/5001\\.json").isEmpty());
    QTRY_COMPARE(f.loop->requestsTo("/market/cloud/video/comment/500102/.*").size(), 2);   // reloaded once

    // Return closes the forum, the window stays.
    click(forum->findChild<QWidget *>("ReturnBtn"));
    QTRY_VERIFY(!window->findChild<QWidget *>("MForumWidget"));
    QVERIFY(window);
}

// The service can fail in two ways: with an HTTP error, or with HTTP 200 and a body whose
// statusText is ERROR. The second kind looks like success to the transport, so the body has to be
// read as well.
void TestCourseDetailActions::failedPostIsTold_data()
{
    QTest::addColumn<bool>("forum");   // posted in a lesson's forum, else on the comment view
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    const QByteArray refused = R"({"status":200,"statusText":"ERROR","message":"sensitive words"})";
    QTest::newRow("forum, error page") << true << 502 << QByteArray("<html>");
    QTest::newRow("forum, refused inside a 200") << true << 200 << refused;
    QTest::newRow("comments, refused inside a 200") << false << 200 << refused;
}

void TestCourseDetailActions::failedPostIsTold()
{
    QFETCH(bool, forum);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QString listPath;
    if (forum) {
        QVERIFY(openOnLessons("true", 5));
        emit window->detailPage()->lessons()->rows().at(0)->clicked_signals();
        QVERIFY(window->findChild<QWidget *>("ForumViewWid"));
        listPath = "/market/cloud/video/comment/500101/.*";
    } else {
        window = f.open();
        QVERIFY(window);
        click(window->detailPage()->header("pageBar")->findChild<QWidget *>("pageCommentButton"));
        QTRY_VERIFY(window->detailPage()->comments());
        listPath = "/market/cloud/video/comment/5001/.*";
    }
    f.loop->route("POST", CourseWindowFixture::kComments, LoopbackService::Reply::json(body, status));
    // Waiting for the first page fixes the count at 1. Without it, a late first request could be
    // taken for a reload in the last check.
    QTRY_COMPARE(f.loop->requestsTo(listPath).size(), 1);   // the list's first page
    ToastWatch toast;
    // Calls the page's slot directly and leaves out the editor; refusedPostKeepsItsText goes the
    // longer way through it.
    QMetaObject::invokeMethod(window->detailPage(), "submitComment_slots", Q_ARG(QString, QStringLiteral("你好")),
                              Q_ARG(int, 0));
    QTRY_VERIFY(!toast.told.isEmpty());
    QCOMPARE(toast.told, QStringLiteral("Your comment could not be sent, please try again later"));
    QCOMPARE(f.loop->requestsTo(listPath).size(), 1);   // no reload
}

void TestCourseDetailActions::refusedPostKeepsItsText_data()
{
    QTest::addColumn<bool>("forum");
    QTest::newRow("forum post") << true;
    QTest::newRow("course comment") << false;
}

// Through the editor: a refused post leaves the editor standing with the text and the stars,
// Submit locked while it waits (a second Submit sends nothing) and the pupil told; the same text
// sent again and taken closes it.
void TestCourseDetailActions::refusedPostKeepsItsText()
{
    QFETCH(bool, forum);
    QString postPath;
    if (forum) {
        QVERIFY(openOnLessons("true", 5));
        emit window->detailPage()->lessons()->rows().at(0)->clicked_signals();
        QWidget *forumPage = window->findChild<QWidget *>("MForumWidget");
        QVERIFY(forumPage);
        click(forumPage->findChild<QWidget *>("NewForumBtn"));
        postPath = "/market/cloud/video/comment/500101\\.json";
    } else {
        window = f.open();
        QVERIFY(window);
        click(window->detailPage()->header("pageBar")->findChild<QWidget *>("pageCommentButton"));
        QTRY_VERIFY(window->detailPage()->comments() && window->detailPage()->header("newComment"));
        click(window->detailPage()->header("newComment"));
        postPath = "/market/cloud/video/comment/5001\\.json";
    }
    // Guarded because a post that is taken may delete the editor; the last wait accepts either a
    // deleted or a hidden one.
    QPointer<MCommentEditWid> editor = window->findChild<MCommentEditWid *>();
    QVERIFY(editor);
    f.loop->route("POST", CourseWindowFixture::kComments,
                  LoopbackService::Reply::json(R"({"status":200,"statusText":"ERROR","message":"busy"})", 200));
    editor->textEdit()->setPlainText(QStringLiteral("第一课我会背了"));
    int score = 0;
    if (!forum) {
        // Rendering the editor once makes sure it has been laid out and painted before its star
        // area is read.
        editor->starEditor()->grab();
        // The point lies two pixels short of four fifths of the width. With an area 100 wide that
        // is 78, inside the fourth star, which spans 60 to 80. The score is merely required to be
        // above 0 and is kept to compare after the refusal.
        const QRect stars = editor->starEditor()->starArea();
        QTest::mouseClick(editor->starEditor(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(stars.left() + stars.width() * 4 / 5 - 2, stars.center().y()));
        score = editor->starEditor()->score();
        QVERIFY(score > 0);
    }
    f.loop->clearRequests();
    ToastWatch toast;
    bool lockedMeanwhile = false;
    // Fires at the first turn of the event loop after the click, while the post waits. It calls
    // the slot and not the button, since a disabled button would swallow the click and prove
    // nothing about the slot's own guard.
    QTimer::singleShot(0, editor, [&] {
        lockedMeanwhile = !editor->submitButton()->isEnabled();
        editor->submitComment_slots();
    });
    click(editor->submitButton());
    QTRY_VERIFY(!toast.told.isEmpty());
    QCOMPARE(toast.told, QStringLiteral("Your comment could not be sent, please try again later"));
    QVERIFY(lockedMeanwhile);
    QCOMPARE(f.loop->requestsTo(postPath).size(), 1);
    QVERIFY(editor);
    // Submit is unlocked once the refusal has been handled, which may come a little after the
    // toast.
    QTRY_VERIFY(editor->isVisible() && editor->submitButton()->isEnabled());
    QCOMPARE(editor->textEdit()->toPlainText(), QStringLiteral("第一课我会背了"));
    if (!forum)
        QCOMPARE(editor->starEditor()->score(), score);

    f.loop->route("POST", CourseWindowFixture::kComments,
                  LoopbackService::Reply::json(R"({"status":200,"statusText":"OK"})", 200));
    click(editor->submitButton());
    QTRY_VERIFY(!editor || editor->isHidden());
    // The requests were cleared before the first Submit, so 2 means the refused post and the
    // accepted one, with nothing sent by the extra Submit in between.
    QCOMPARE(f.loop->requestsTo(postPath).size(), 2);
    QCOMPARE(f.loop->requestsTo(postPath).last().param("content"), QStringLiteral("第一课我会背了"));
}

void TestCourseDetailActions::reportAndWrongQuestions()
{
    window = f.open();
    QVERIFY(window);
    CourseDetailWid *page = window->detailPage();
    // The wrong-question button is hidden on the introduction, so the homework tab is chosen
    // first.
    page->sortPageChanged_slots(1);
    click(page->header("report"));
    auto *box = window->findChild<MReportPopBox *>();
    QVERIFY(box);
    QCOMPARE(box->size(), window->size());
    QVERIFY(!page->checkClose());   // Escape closes the report first
    QTRY_VERIFY(!window->findChild<MReportPopBox *>());

    QString askedFor;
    // The factory returns a bare widget with no name and no size. That it is found below as
    // WrongQuestionWid, as large as the page and with a close button, is therefore the page's own
    // work.
    CourseDesWid::setWrongQuestionFactory([&](QWidget *parent, const QString &course) {
        askedFor = course;
        return new QWidget(parent);
    });
    click(page->header("wrong"));
    QCOMPARE(askedFor, QStringLiteral("5001"));
    QWidget *wrong = window->findChild<QWidget *>("WrongQuestionWid");
    QVERIFY(wrong);
    QCOMPARE(wrong->size(), page->size());
    auto *close = wrong->findChild<MCButton *>();
    QVERIFY(close);
    // QRect counts its right edge as x + width - 1, so a button flush with the right side of a
    // page 1200 wide has its top right corner at 1199.
    QCOMPARE(close->geometry().topRight(), QPoint(wrong->width() - 1, 0));
    click(close);
    QTRY_VERIFY(!window->findChild<QWidget *>("WrongQuestionWid"));
}

QTEST_MAIN(TestCourseDetailActions)
#include "tst_coursedetailactions.moc"
