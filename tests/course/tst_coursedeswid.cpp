// The course window: the page's commands carried out through the facade double and recording
// openers, the links it opens, each window's own data service, the failure dialog, and the
// closing order (overlays first, a waiting request unwound first, a busy facade keeps it).

#include "coursewindowfixture.h"

#include "courselistwid.h"
#include "mcbutton.h"
#include "mmessagedialog.h"
#include "mnotewid.h"
#include "mytvifterface.h"
#include "newnoteedit.h"
#include "toastcatcher.h"

#include <QPropertyAnimation>
#include <QTextEdit>

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>

namespace {
// Sends the press and release straight to the target, whatever widget holds the focus, and returns
// once both are handled. The target has to outlive the press, because the release goes to the same
// pointer; tests therefore wait for the window to go with QTRY_VERIFY afterwards.
void pressKey(QWidget *target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
}

// Calls the slot through the meta-object, by name and argument types, so a renamed slot or changed
// signature shows up as a failed check at run time rather than a compile error. Called in the
// window's own thread, the slot has finished on return. A failing QVERIFY leaves just this helper;
// the calling test runs on.
void command(CourseDesWid *window, const QString &type, const QString &data)
{
    QVERIFY(QMetaObject::invokeMethod(window, "operator_slots", Q_ARG(QString, type), Q_ARG(QString, data)));
}
} // namespace

// Qt Test runs each private slot as a test, with init() and cleanup() around every data row. The
// two _data slots fill the tables for commands() and links().
class TestCourseDesWid : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensOverItsParent();
    void commands_data();
    void commands();
    void homeworkGoesToTheOpener();
    void refreshReloadsOnTheSameService();
    void links_data();
    void links();
    void webLinkWithoutABrowserIsTold();
    void eachWindowHasItsOwnService();
    void failureDialog();
    void escapeClosesLayersFirst();
    void escapeClosesTheNoteEditorFirst();
    void escapeDuringARequestWaitsForIt();
    void busyFacadeKeepsTheWindow();
    void tapOnThePageKeepsTheKeys();

private:
    // One fixture serves the whole class, so anything a test changes in it has to be undone by
    // tearDown() and setUp() before the next one.
    CourseWindowFixture f;
};

// A failed check here keeps the test body from running, so the tests can use the fixture's host,
// service and facade without checking them again.
void TestCourseDesWid::init()
{
    QVERIFY(f.setUp());
}

void TestCourseDesWid::cleanup()
{
    // Both hooks are static and outlast any window. The opener set in homeworkGoesToTheOpener()
    // holds references to that test's local variables, so it must be gone before another window
    // can call it.
    CourseDesWid::setHomeworkOpener(nullptr);
    CourseDesWid::setWrongQuestionFactory(nullptr);
    f.tearDown();
}

void TestCourseDesWid::opensOverItsParent()
{
    CourseDesWid *window = f.open();
    QVERIFY(window);
    QCOMPARE(window->size(), f.host->size());
    QCOMPARE(window->detailPage()->size(), window->size());
    QCOMPARE(window->detailPage()->description().title, QStringLiteral("课程5001"));
    // topRight() of a QRect is its last pixel inside, not the edge after it: in a window 1200 wide
    // the button must end at x 1199.
    QCOMPARE(window->closeButton()->geometry().topRight(), QPoint(window->width() - 1, 0));
    QCOMPARE(window->font().pixelSize(), 20);
    // As a child of the window the service is deleted together with it, and findChildren() in
    // later tests can count the services.
    QCOMPARE(window->dataService()->parent(), window);
    QCOMPARE(window->dataService()->appId(), QStringLiteral("5001"));
    // The load showed and hid the facade's progress dialog around it.
    QVERIFY(f.actions->callNames().contains("showLoading"));
    // The hide has to come last: a call recorded after it would mean the load went on once the
    // busy sign was gone.
    QCOMPARE(f.actions->callNames().last(), QStringLiteral("hideLoading"));
}

// Each row gives the type and data of one command and the single facade call it must cause. The
// data reads as an address, then "@", then the rest; an empty call name means that the facade must
// not be touched at all.
void TestCourseDesWid::commands_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("call");        // "" for none
    QTest::addColumn<QStringList>("arguments");

    // The picture directory is known once the window's service exists, so the row holds the mark
    // <pictures> and commands() puts the real path in.
    QTest::newRow("open a book") << "open" << "http://h/a.json@5" << "openContView"
                                 << QStringList{"book", "http://h/a.json", "1", "<pictures>", "1"};
    QTest::newRow("open a sound with its lyrics") << "open" << "http://h/a.mp3@12@x.lrc" << "playMedia"
                                                  << QStringList{"http://h/a.mp3", "616", "12@x.lrc"};
    // For this command ".json" anywhere in the address makes it a book, even with ".mp3" at the
    // end. links_data() expects a different rule for links.
    QTest::newRow("open, .json inside the name") << "open" << "http://h/a.json.mp3@7" << "openContView"
                                                 << QStringList{"book", "http://h/a.json.mp3", "1", "<pictures>", "1"};
    // Without an "@" the whole data is the address, and the third argument is passed as an empty
    // string.
    QTest::newRow("open without an id") << "open" << "http://h/v.mp4" << "playMedia"
                                        << QStringList{"http://h/v.mp4", "616", ""};
    // The match for ".json" respects case, so ".JSON" goes to the player.
    QTest::newRow("open, JSON in capitals plays") << "open" << "http://h/A.JSON@3" << "playMedia"
                                                  << QStringList{"http://h/A.JSON", "616", "3"};
    QTest::newRow("market") << "market" << "15" << "openMarket" << QStringList{"1", "15"};
    // This and the two rows after it expect no call: a type without an action for the facade must
    // be dropped, including one outside ASCII.
    QTest::newRow("share") << "share" << "http://h/a.mp3@1" << "" << QStringList();
    QTest::newRow("unknown") << "delete" << "http://h/a.mp3@1" << "" << QStringList();
    QTest::newRow("Chinese type") << "打开" << "http://h/a.mp3@1" << "" << QStringList();
}

void TestCourseDesWid::commands()
{
    QFETCH(QString, type);
    QFETCH(QString, data);
    QFETCH(QString, call);
    QFETCH(QStringList, arguments);
    CourseDesWid *window = f.open();
    QVERIFY(window);
    // Opening the window has already recorded showLoading and hideLoading; without this the count
    // of one call below would fail.
    f.actions->calls.clear();
    command(window, type, data);
    if (call.isEmpty()) {
        // On failure the message lists the calls that were made, which tells more than a bare
        // false.
        QVERIFY2(f.actions->calls.isEmpty(), qPrintable(f.actions->callNames().join(',')));
        return;
    }
    // Exactly one call, so a command that also showed the busy sign or asked for the login would
    // fail here.
    QCOMPARE(f.actions->calls.size(), 1);
    QCOMPARE(f.actions->calls.first().name, call);
    // Replaces the mark in place within each entry; rows without it stay as they are.
    arguments.replaceInStrings("<pictures>", window->dataService()->getPictureDir());
    QCOMPARE(f.actions->calls.first().arguments, arguments);
}

// Checks the homework command without an opener, with one, and from a window built with another
// colour mode.
void TestCourseDesWid::homeworkGoesToTheOpener()
{
    CourseDesWid *window = f.open();
    QVERIFY(window);
    command(window, "homework", "77@5001");   // no opener yet: only logged
    QStringList seen;
    QWidget *seenWindow = nullptr;
    // The lambda fills local variables by reference, which holds as long as the opener is cleared
    // in cleanup() right after the test.
    CourseDesWid::setHomeworkOpener([&](QWidget *w, int colourMode, const QString &plan, const QString &course) {
        seenWindow = w;
        seen << QString::number(colourMode) << plan << course;
    });
    command(window, "homework", "77@5001");
    QCOMPARE(seenWindow, window);
    // "77@5001" is split into plan 77 and course 5001; the leading 0 is the window's colour mode.
    QCOMPARE(seen, (QStringList{"0", "77", "5001"}));

    // The third constructor argument comes out as the opener's colour mode. No course is opened in
    // this window, so the command has to work without loaded data. The host owns the window.
    auto *themed = new CourseDesWid(654, 0, 1, f.host.get());
    // The opener appends to the list, so the first three entries must go before the next
    // comparison.
    seen.clear();
    command(themed, "homework", "8@9");
    QCOMPARE(seen, (QStringList{"1", "8", "9"}));
    QVERIFY(f.actions->calls.isEmpty() || !f.actions->callNames().contains("playMedia"));
}

// The refresh data carries a new address and course id. The window must load them into the service
// it already has, because other parts may keep a pointer to it.
void TestCourseDesWid::refreshReloadsOnTheSameService()
{
    CourseDesWid *window = f.open();
    QVERIFY(window);
    CourseDataMagager *service = window->dataService();
    // Drops the requests of the first load, so that the count of one below is about the refresh
    // alone.
    f.loop->clearRequests();
    command(window, "refresh", "cloud/video/view/5003.json@5003");
    QTRY_COMPARE(window->detailPage()->description().title, QStringLiteral("课程5003"));
    QCOMPARE(window->dataService(), service);
    // An equal pointer alone would not show a second service left behind as a child; the count
    // does.
    QCOMPARE(window->findChildren<CourseDataMagager *>().size(), 1);
    QCOMPARE(service->descriptionUrl(), QStringLiteral("cloud/video/view/5003.json"));
    QCOMPARE(service->appId(), QStringLiteral("5003"));
    QCOMPARE(f.loop->requestsTo(CourseWindowFixture::kDescription).size(), 1);
    QVERIFY(f.loop->requestsTo(CourseWindowFixture::kDescription).first().path.endsWith("/5003.json"));
}

// Links differ from the open command in two ways seen here: the login is asked first, and ".json"
// counts at the end of the address, not inside it. The row's arguments belong to the last call
// made.
void TestCourseDesWid::links_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("arguments");   // of the last call

    // The address ends in "?x=1" once "@4" is cut off, so it is played. The player gets "1" and an
    // empty third argument here; the id 4 is not passed on, unlike with the open command.
    QTest::newRow(".json inside, not at the end") << "http://h/a.json?x=1@4" << true
                                                  << QStringList{"checkLogin", "playMedia"}
                                                  << QStringList{"http://h/a.json?x=1", "1", ""};
    QTest::newRow("a book") << "http://h/b.json@9" << true << QStringList{"checkLogin", "openContView"}
                            << QStringList{"book", "http://h/b.json", "1", "<pictures>", "1"};
    // When the login check says no, it must be the last call. The empty argument list tells
    // links() to compare nothing further.
    QTest::newRow("signed out") << "http://h/b.json@9" << false << QStringList{"checkLogin"} << QStringList();
}

void TestCourseDesWid::links()
{
    QFETCH(QString, url);
    QFETCH(bool, signedIn);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, arguments);
    CourseDesWid *window = f.open();
    QVERIFY(window);
    f.actions->calls.clear();
    // Set after the window has opened, so the load runs the same way in each row and just the link
    // meets the signed-out state.
    f.actions->signedIn = signedIn;
    QVERIFY(QMetaObject::invokeMethod(window, "openLink_slots", Q_ARG(QString, url)));
    QCOMPARE(f.actions->callNames(), calls);
    arguments.replaceInStrings("<pictures>", window->dataService()->getPictureDir());
    // The signed-out row has no arguments to compare; its check is the list of call names above.
    if (!arguments.isEmpty())
        QCOMPARE(f.actions->calls.last().arguments, arguments);
}

// With the client's own facade on a machine without a web browser, a lesson's web page is told
// to the pupil over the screen instead of nothing happening.
void TestCourseDesWid::webLinkWithoutABrowserIsTold()
{
    // The double must go before the client's facade is fetched and the window opened; otherwise
    // the link would be recorded instead of really being tried.
    f.actions.reset();
    MyTvIfterface *facade = MyTvIfterface::instance(f.host.get());
    CourseDesWid *window = f.open();
    QVERIFY(window);
    ToastCatcher toasts;
    QVERIFY(QMetaObject::invokeMethod(window, "openLink_slots", Q_ARG(QString, QStringLiteral("https://h.example/lesson.html@3"))));
    // Comparing the whole list also proves that the failure is told once and nothing else is
    // shown.
    QCOMPARE(toasts.texts, QStringList{QStringLiteral("The web page could not be opened.")});
    // The facade must be ready again after the failed attempt, since a facade that is not ready
    // holds back the closing of the window, as busyFacadeKeepsTheWindow() shows.
    QVERIFY(facade->isReady());
}

// Opens two courses side by side under one host. The second has its own module number, 654, to
// show that this too belongs to the window's service.
void TestCourseDesWid::eachWindowHasItsOwnService()
{
    CourseDesWid *first = f.open(QStringLiteral("5001"));
    CourseDesWid *second = f.open(QStringLiteral("5003"), 654);
    QVERIFY(first && second);
    QVERIFY(first->dataService() != second->dataService());
    QCOMPARE(second->dataService()->descriptionUrl(), QStringLiteral("cloud/video/view/5003.json"));
    QCOMPARE(second->dataService()->moduleId(), 654);
    QCOMPARE(second->detailPage()->description().title, QStringLiteral("课程5003"));
    // Read after the second window has loaded: a shared service would have replaced the first
    // title by now.
    QCOMPARE(first->detailPage()->description().title, QStringLiteral("课程5001"));
}

// Follows one window through a failed load, a retry that works, a second failure and the exit.
// Answer 1 of the dialog means try again, 0 means exit.
void TestCourseDesWid::failureDialog()
{
    // The route has to be in place before openCourse(), or the first load would succeed and no
    // dialog would appear.
    f.loop->route("GET", CourseWindowFixture::kDescription, LoopbackService::Reply::json("<html>busy</html>", 503));
    QPointer<CourseDesWid> window = new CourseDesWid(1, 0, 0, f.host.get());
    window->openCourse(QStringLiteral("cloud/video/view/5001.json"), QStringLiteral("5001"));
    QTRY_VERIFY(window->failureDialog());
    // The dialog goes away some time after its answer; the QPointer turns null then and lets the
    // test wait for it.
    QPointer<MMessageDialog> dialog = window->failureDialog();
    QCOMPARE(dialog->objectName(), QStringLiteral("loginsuccess"));
    QVERIFY(dialog->isVisible());
    CourseDataMagager *service = window->dataService();

    // Try again: the same service loads the course once the platform answers.
    f.loop->route("GET", CourseWindowFixture::kDescription, LoopbackService::Reply::json(f.description("5001")));
    // The good route is set before this signal, because the answer starts the new load.
    emit dialog->closeSignal(1);
    QTRY_COMPARE(window->detailPage()->description().title, QStringLiteral("课程5001"));
    QTRY_VERIFY(!dialog);
    QCOMPARE(window->dataService(), service);
    // Guards against a retry that builds a second service next to the first.
    QCOMPARE(window->findChildren<CourseDataMagager *>().size(), 1);

    // Exit closes the window.
    f.loop->route("GET", CourseWindowFixture::kDescription, LoopbackService::Reply::json("", 500));
    // Starts the load again by name, now against the 500 reply, to get a fresh failure dialog for
    // the exit answer.
    QMetaObject::invokeMethod(window, "bufferExe_slots");
    QTRY_VERIFY(window->failureDialog());
    emit window->failureDialog()->closeSignal(0);
    QTRY_VERIFY(!window);
}

// Stacks three layers over the window and presses Escape four times. Expected order: wrong
// questions, forum, option pop-up, window; each press may take away one layer.
void TestCourseDesWid::escapeClosesLayersFirst()
{
    // An empty widget is enough, since the window looks after the layer itself. The factory sets
    // no object name, yet the test finds it as WrongQuestionWid, so the name is given by the
    // caller.
    CourseDesWid::setWrongQuestionFactory([](QWidget *parent, const QString &) { return new QWidget(parent); });
    QPointer<CourseDesWid> window = f.open();
    QVERIFY(window);
    CourseDetailWid *page = window->detailPage();
    // The forum of the first lesson, the type pop-up over the lessons and the wrong questions.
    page->sortPageChanged_slots(5);
    QVERIFY(page->lessons());
    // The lessons must be loaded before the pop-up is asked for, as it opens over them.
    QCOMPARE(page->lessons()->count(), 15);
    QVERIFY(QMetaObject::invokeMethod(page, "optionsClicked_slots"));
    QTRY_VERIFY(page->findChild<QWidget *>("TagsWidget"));
    QVERIFY(page->header("wrong"));
    QVERIFY(QMetaObject::invokeMethod(page->header("wrong"), "click"));
    QPointer<QWidget> wrong = window->findChild<QWidget *>("WrongQuestionWid");
    QVERIFY(wrong);
    // Made last but closed second: the order of closing follows the kind of layer, not the time it
    // was made. The object name is what marks this plain widget as a forum.
    QPointer<QWidget> forum = new QWidget(window);   // stands for the lesson's forum here
    forum->setObjectName("MForumWidget");

    pressKey(window, Qt::Key_Escape);
    QTRY_VERIFY(!wrong);
    // The first press must leave both the forum and the window; closing two layers at once would
    // fail here.
    QVERIFY(forum && window);
    pressKey(window, Qt::Key_Escape);
    QTRY_VERIFY(!forum);
    QVERIFY(page->findChild<QWidget *>("OptionWid"));
    pressKey(window, Qt::Key_Escape);
    QTRY_VERIFY(!page->findChild<QWidget *>("OptionWid"));
    QVERIFY(window);
    pressKey(window, Qt::Key_Escape);
    QTRY_VERIFY(!window);
    QVERIFY(!f.actions->calls.isEmpty());
    QCOMPARE(f.actions->calls.last().name, QStringLiteral("stopMedia"));
    // Closing the window has to stop the player as its last facade call, so no sound goes on after
    // the course is gone.
    QCOMPARE(f.actions->calls.last().arguments, (QStringList{"true", "true"}));
}

// An open note editor takes Escape and the close button before the window does, and its unsaved
// text must survive being closed.
void TestCourseDesWid::escapeClosesTheNoteEditorFirst()
{
    QPointer<CourseDesWid> window = f.open();
    QVERIFY(window);
    CourseDetailWid *page = window->detailPage();
    page->sortPageChanged_slots(4);
    auto *notes = qobject_cast<MNoteWid *>(page->tabPage("NotesListWid"));
    QVERIFY(notes);
    QCoreApplication::processEvents();   // its first load
    // Moves each slide animation under the notes page to its end, so the test need not wait in
    // real time. Call it after every opening or closing, before looking at the editor's state.
    auto finishSlides = [notes] {
        for (QPropertyAnimation *slide : notes->findChildren<QPropertyAnimation *>())
            slide->setCurrentTime(slide->totalDuration());
    };
    notes->newNote();
    finishSlides();
    notes->editor()->textEdit()->setPlainText(QStringLiteral("第一课的生词"));

    // Escape, and the close button, close the editor; the window stays.
    pressKey(window, Qt::Key_Escape);
    // Escape must have ended at the editor; the QPointer would be null if the window had been
    // deleted.
    QVERIFY(window);
    finishSlides();
    QVERIFY(notes->editor()->isHidden());
    // Looks through the requests recorded so far: closing the editor must not send the draft to
    // the service.
    for (const LoopbackService::Request &sent : f.loop->requests())
        QVERIFY(sent.method != "POST");   // nothing saved
    // The text comes back with the next new note.
    notes->newNote();
    finishSlides();
    QCOMPARE(notes->editor()->textEdit()->toPlainText(), QStringLiteral("第一课的生词"));
    QVERIFY(QMetaObject::invokeMethod(window->findChild<QWidget *>("courseCloseButton"), "click"));
    // Lets a close that was merely queued take effect, so the check below would notice a window
    // that goes too.
    QCoreApplication::processEvents();
    QVERIFY(window);
    finishSlides();
    QVERIFY(notes->editor()->isHidden());
    // With the editor closed, the next press closes the window.
    pressKey(window, Qt::Key_Escape);
    QTRY_VERIFY(!window);
}

// Presses Escape while a page switch is still waiting for its reply. The window may not go under
// the running call; it has to end the request, let the call return and close after that.
void TestCourseDesWid::escapeDuringARequestWaitsForIt()
{
    QPointer<CourseDesWid> window = f.open();
    QVERIFY(window);
    CourseDetailWid *page = window->detailPage();
    // Set after the window has opened, so the first load is answered normally and just the lessons
    // hang.
    f.loop->route("GET", CourseWindowFixture::kLessons, [](const LoopbackService::Request &) {
        LoopbackService::Reply reply = LoopbackService::Reply::json(CourseWindowFixture::lessons(15));
        reply.hang = true;
        return reply;
    });
    CourseDataMagager *service = window->dataService();
    bool busyAtEscape = false;
    bool visibleAfterEscape = false;
    // Stays -1 if the window is never hidden, which tells that case apart from 0, idle, and 1,
    // still busy.
    int busyWhenHidden = -1;
    // Notes the service's state at the moment the window hides, which a check after the wait could
    // not see. It returns false, so the window still gets the event.
    struct HideWatch : QObject {
        std::function<void()> onHide;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Hide)
                onHide();
            return false;
        }
    } watch;
    // Must be set before the filter is installed, as calling an empty std::function throws. The
    // service is the window's child and still exists while the window is hiding.
    watch.onHide = [&] { busyWhenHidden = service->isBusy() ? 1 : 0; };
    window->installEventFilter(&watch);
    // Armed before the blocking call below, whose waiting loop lets the timer fire. With the
    // window as context, the timer is dropped if the window goes first.
    QTimer::singleShot(20, window, [&] {
        busyAtEscape = service->isBusy();
        pressKey(window, Qt::Key_Escape);
        // Right after the key the window must still be there, since the page's call further up the
        // stack has not returned yet.
        visibleAfterEscape = window && window->isVisible();
    });
    page->sortPageChanged_slots(2);   // waits for the lessons until Escape ends the request
    QVERIFY(busyAtEscape);
    QVERIFY(visibleAfterEscape);
    QTRY_VERIFY(!window);
    QCOMPARE(busyWhenHidden, 0);   // closed only once the request had unwound
    QTRY_VERIFY(!window);
}

// Escape while the facade is not ready must not close the window, but the wish is kept: once the
// progress dialog is dismissed, the window closes without a second key press.
void TestCourseDesWid::busyFacadeKeepsTheWindow()
{
    QPointer<CourseDesWid> window = f.open();
    QVERIFY(window);
    f.actions->ready = false;
    pressKey(window, Qt::Key_Escape);
    // Delivers what the key press may have queued; without this the window could still look alive
    // although its close was already under way.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    // Has to come before the signal, because the close is tried again when the signal arrives.
    f.actions->ready = true;
    emit f.actions->loadingExit_signals();   // the pupil dismissed the progress dialog
    QTRY_VERIFY(!window);
}

// A click on the page must leave the keyboard focus with the window; if a child took it, Escape
// might not reach the window's key handling.
void TestCourseDesWid::tapOnThePageKeepsTheKeys()
{
    QPointer<CourseDesWid> window = f.open();
    QVERIFY(window);
    f.host->activateWindow();
    // QApplication::focusWidget() is null as long as no window of the program is active, so the
    // test waits for that first.
    QVERIFY(QTest::qWaitForWindowActive(f.host.get()));
    CourseDetailWid *page = window->detailPage();
    QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, QPoint(page->width() / 2, 40));
    // The cast gives both sides the type QWidget pointer, which QCOMPARE needs to compile.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window.data()));
    // Escape goes where the keys go now, and closes the window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!window);
}

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestCourseDesWid)
#include "tst_coursedeswid.moc"
