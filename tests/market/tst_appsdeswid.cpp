// The series detail host: the page style by mode, links to the content viewer or to media,
// store and share requests, the retry dialog, and the close guard (no close while the facade,
// the data service or the load is busy; a close asked during the load follows it; the window
// deleted during its own wait).

#include "appsdatamagager.h"
#include "appsdeswid.h"
#include "appsdetailwid.h"
#include "appsdetailwid_kids.h"
#include "contentactionsdouble.h"
#include "keyinput.h"
#include "languageswitch.h"
#include "mcbutton.h"
#include "mmessagedialog.h"
#include "seriesdetailfixture.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <functional>
#include <QtTest>

using Reply = LoopbackService::Reply;

namespace {
// Runs action once, from inside the host's nested wait for the description.
void whileWaiting(QPointer<AppsDesWid> &host, std::function<void()> action)
{
    // The timer has no parent, so it is not tied to the host and frees itself after its one run.
    // It first fires when the test returns to the event loop, so callers install it right after
    // openHost and then wait.
    auto *poll = new QTimer;
    // The caller's QPointer is captured by reference, so that variable must stay in scope until
    // the action has run. It is tested first because the window may already be gone when the timer
    // fires.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &host, action] {
        if (host && host->dataManager() && host->dataManager()->isBusy()) {
            // The timer is stopped before the action is called. An action that deletes the host or
            // runs events itself therefore cannot be entered a second time from the next tick.
            poll->deleteLater();
            poll->stop();
            action();
        }
    });
    poll->start(1);
}
}

// The load goes on after openHost has returned, so most tests wait until "hideLoading" shows up
// among the recorded calls. They then clear that record, so that the lists compared afterwards
// hold nothing from the load.
class TestAppsDesWid : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void modeChoosesThePage_data();
    void modeChoosesThePage();
    void loadShowsAndHidesTheProgress();
    void links_data();
    void links();
    void linkWhileSignedOutOnlyAsksToSignIn();
    void storeAndShareRequests();
    void retryAfterAFailedLoad();
    void failureDialogFollowsTheLanguage();
    void exitButtonCloses();
    void closeRefusedWhileTheFacadeIsBusy();
    void closeAskedDuringTheLoadFollowsIt();
    void escapeTwiceClosesOnce();
    void deletedDuringItsOwnWait();

private:
    // Returns with the load still under way. Routes must be set before the call, and a test that
    // expects the window to go keeps the result in a QPointer.
    AppsDesWid *openHost(int mode = 1);
    SeriesDetailFixture *m_fx = nullptr;
    ContentActionsDouble *m_facade = nullptr;
    QWidget *m_parent = nullptr;
};

void TestAppsDesWid::init()
{
    m_fx = new SeriesDetailFixture;
    m_facade = new ContentActionsDouble;
    m_parent = new QWidget;
    m_parent->resize(1200, 720);
    // The parent is shown because the tests look at the host's visibility, and a child of a hidden
    // window never counts as visible.
    m_parent->show();
}

void TestAppsDesWid::cleanup()
{
    // Teardown is the reverse of init: the windows go while the facade double and the loopback
    // service still exist. Deleting the fixture first would leave an open host without its
    // service.
    delete m_parent;
    m_parent = nullptr;
    delete m_facade;
    m_facade = nullptr;
    delete m_fx;
    m_fx = nullptr;
}

AppsDesWid *TestAppsDesWid::openHost(int mode)
{
    // The same 4057 comes back as an argument in the expected playMedia, openContView and
    // openMarket calls, so changing it here means changing those lists too.
    auto *host = new AppsDesWid(4057, mode, m_parent);
    host->openApp(m_fx->detailLink(), "7");
    return host;
}

void TestAppsDesWid::modeChoosesThePage_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("kids");
    // Only mode 0 gives the children's page. The row for mode 2 shows that a further value falls
    // back to the normal page.
    QTest::newRow("children") << 0 << true;
    QTest::newRow("module browsers") << 1 << false;
    QTest::newRow("other") << 2 << false;
}

void TestAppsDesWid::modeChoosesThePage()
{
    QFETCH(int, mode);
    QFETCH(bool, kids);
    m_fx->routeSeries();
    AppsDesWid *host = openHost(mode);
    QCOMPARE(host->size(), m_parent->size());
    // The children's page derives from AppsDetailWid, so only this first cast tells the two styles
    // apart. The second succeeds for both, which makes the static_cast below valid in either mode.
    QCOMPARE(qobject_cast<AppsDetailWid_kids *>(host->page()) != nullptr, kids);
    QVERIFY(qobject_cast<AppsDetailWid *>(host->page()));
    auto *page = static_cast<AppsDetailWid *>(host->page());
    // The title arrives with the description, so this waits for the load instead of comparing at
    // once.
    QTRY_COMPARE(page->titleLabel()->text(), QStringLiteral("儿歌串烧"));
    // QRect counts its right edge as x + width - 1, so a button flush with the corner ends at
    // width() - 1.
    QCOMPARE(host->closeButton()->geometry().topRight(), QPoint(host->width() - 1, 0));
}

void TestAppsDesWid::loadShowsAndHidesTheProgress()
{
    m_fx->routeSeries();
    AppsDesWid *host = openHost();
    auto *page = static_cast<AppsDetailWid *>(host->page());
    QTRY_VERIFY(!page->description().title.isEmpty());
    QTRY_VERIFY(m_facade->callNames().contains("hideLoading"));
    const QStringList names = m_facade->callNames();
    QVERIFY(names.indexOf("showLoading") < names.indexOf("hideLoading"));
    // A sign-in finished through the facade loads again.
    m_facade->calls.clear();
    // The comparison follows without a wait, so the whole second load has to run inside this emit,
    // from showing the progress to hiding it.
    emit m_facade->updateData_signals();
    QCOMPARE(m_facade->callNames(), QStringList({"showLoading", "hideLoading"}));
}

void TestAppsDesWid::links_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("video with id") << "http://h/v.mp4##123" << "playMedia"
                                   << QStringList{"http://h/v.mp4", "4057", "123"};
    // The empty fourth argument is a placeholder. The picture directory is known only once a host
    // exists, so links() fills it in.
    QTest::newRow("book without id") << "http://h/book.json" << "openContView"
                                     << QStringList{"book", "http://h/book.json", "4057", "", "1"};
    // The ".json" ending is matched by case: the lower-case book goes to the content viewer, while
    // this one is handed on as media.
    QTest::newRow("upper-case JSON is media") << "http://h/BOOK.JSON##5" << "playMedia"
                                              << QStringList{"http://h/BOOK.JSON", "4057", "5"};
    QTest::newRow("lyrics stay with the id") << "http://h/a.mp3##9@http://h/a.lrc" << "playMedia"
                                             << QStringList{"http://h/a.mp3", "4057", "9@http://h/a.lrc"};
    QTest::newRow("Chinese link") << QStringLiteral("http://h/儿歌.mp3##8") << "playMedia"
                                  << QStringList{QStringLiteral("http://h/儿歌.mp3"), "4057", "8"};
}

void TestAppsDesWid::links()
{
    QFETCH(QString, link);
    QFETCH(QString, call);
    QFETCH(QStringList, arguments);
    m_fx->routeSeries();
    AppsDesWid *host = openHost();
    QTRY_VERIFY(m_facade->callNames().contains("hideLoading"));
    m_facade->calls.clear();
    emit host->page()->openLink_signals(link);
    // The exact list also fixes the order: the login check comes first, and the link is opened
    // within the same emit.
    QCOMPARE(m_facade->callNames(), QStringList({"checkLogin", call}));
    QStringList expected = arguments;
    // Index 3 is the placeholder left empty in the data row. It is replaced by the directory of
    // this host's own data service.
    if (call == "openContView")
        expected[3] = host->dataManager()->getPictureDir();
    QCOMPARE(m_facade->calls.last().arguments, expected);
}

void TestAppsDesWid::linkWhileSignedOutOnlyAsksToSignIn()
{
    m_fx->routeSeries();
    AppsDesWid *host = openHost();
    QTRY_VERIFY(m_facade->callNames().contains("hideLoading"));
    m_facade->calls.clear();
    m_facade->signedIn = false;
    // One media link and one book link, so that both ways of opening are shown to stop after the
    // login check.
    emit host->page()->openLink_signals("http://h/v.mp4##1");
    emit host->page()->openLink_signals("http://h/b.json");
    QCOMPARE(m_facade->callNames(), QStringList({"checkLogin", "checkLogin"}));
}

void TestAppsDesWid::storeAndShareRequests()
{
    m_fx->routeSeries();
    AppsDesWid *host = openHost();
    QTRY_VERIFY(m_facade->callNames().contains("hideLoading"));
    m_facade->calls.clear();
    // Neither a share request nor an unknown operation reaches the facade. Only "market" does, and
    // the host puts its own 4057 in front of the id it was given.
    emit host->page()->operator_signals("share", QStringLiteral("儿歌串烧"));
    emit host->page()->operator_signals("unknown", "1");
    QVERIFY(m_facade->calls.isEmpty());
    emit host->page()->operator_signals("market", "15");
    QCOMPARE(m_facade->callNames(), QStringList({"openMarket"}));
    QCOMPARE(m_facade->calls.last().arguments, QStringList({"4057", "15"}));
}

void TestAppsDesWid::retryAfterAFailedLoad()
{
    m_fx->loop.route("GET", "/market/cloud/video/view/.*", Reply::text("oops", 500));
    AppsDesWid *host = openHost();
    QTRY_VERIFY(host->failureDialog());
    // A QPointer turns null when the dialog is destroyed, which lets the test see the deletion
    // itself and not just the host forgetting the dialog.
    QPointer<MMessageDialog> first = host->failureDialog();
    QCOMPARE(first->objectName(), QStringLiteral("loginsuccess"));
    QCOMPARE(first->findChild<QLabel *>("msgtitle")->text(), QStringLiteral("Information"));

    // Still failing: "Try again" removes the old dialog and a new one follows.
    first->findChild<QPushButton *>("okbtn")->click();
    // The host drops its pointer within the click, whereas the dialog object goes a little later
    // in the event loop. That is why this line checks at once and the next one waits.
    QVERIFY(!host->failureDialog());
    QTRY_VERIFY(!first);
    QTRY_VERIFY(host->failureDialog());
    QVERIFY(host->failureDialog() != first);

    // Now the service answers: the page fills and no dialog is left.
    m_fx->routeSeries();
    host->failureDialog()->findChild<QPushButton *>("okbtn")->click();
    auto *page = static_cast<AppsDetailWid *>(host->page());
    QTRY_COMPARE(page->titleLabel()->text(), QStringLiteral("儿歌串烧"));
    QVERIFY(!host->failureDialog());
}

// The failure dialog open over the page: a language change rewrites its title, message and
// buttons, asks for nothing again, and "Try again" still retries.
void TestAppsDesWid::failureDialogFollowsTheLanguage()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    m_fx->loop.route("GET", "/market/cloud/video/view/.*", Reply::text("oops", 500));
    AppsDesWid *host = openHost();
    QTRY_VERIFY(host->failureDialog());
    QPointer<MMessageDialog> dialog = host->failureDialog();
    // Counted after the failed load has ended, so any increase comes from what follows: none for
    // the language change, at least one for the retry.
    const int requests = m_fx->loop.requests().size();
    // The labels are looked up anew on each call, so the same lambda reads the texts before and
    // after each switch.
    const auto texts = [&dialog] {
        return QStringList({dialog->findChild<QLabel *>("msgtitle")->text(), dialog->findChild<QLabel *>("msgtext")->text(),
                            dialog->findChild<QPushButton *>("okbtn")->text(),
                            dialog->findChild<QPushButton *>("canclebtn")->text()});
    };
    const QStringList english = texts();
    QCOMPARE(english.first(), QStringLiteral("Information"));

    language.chinese();
    QCOMPARE(texts(), QStringList({QString::fromUtf8("提示"), QString::fromUtf8("下载失败，请稍后再试"),
                                   QString::fromUtf8("重试"), QString::fromUtf8("退出")}));
    // The same dialog object is still there, so the texts were rewritten in place and not by
    // building a new dialog.
    QCOMPARE(host->failureDialog(), dialog.data());
    QCOMPARE(m_fx->loop.requests().size(), requests);
    language.english();
    QCOMPARE(texts(), english);
    dialog->findChild<QPushButton *>("okbtn")->click();
    QTRY_VERIFY(m_fx->loop.requests().size() > requests);
}

void TestAppsDesWid::exitButtonCloses()
{
    // The answer is a 200 with well-formed JSON, so only the empty title can make the load fail.
    m_fx->loop.route("GET", "/market/cloud/video/view/.*", Reply::json(R"({"data":[{"title":""}]})"));
    QPointer<AppsDesWid> host = openHost();
    QTRY_VERIFY(host->failureDialog());   // an untitled description is a failure too
    host->failureDialog()->findChild<QPushButton *>("canclebtn")->click();
    QTRY_VERIFY(!host);
    // stopMedia goes with closing, so its count shows that the window closed exactly once.
    QCOMPARE(m_facade->callNames().count("stopMedia"), 1);
}

void TestAppsDesWid::closeRefusedWhileTheFacadeIsBusy()
{
    m_fx->routeSeries();
    QPointer<AppsDesWid> host = openHost();
    QTRY_VERIFY(m_facade->callNames().contains("hideLoading"));
    // The facade double now reports that it is not ready, which is what makes the host refuse the
    // click below.
    m_facade->ready = false;
    host->closeButton()->click();
    // Carries out any deletion the click may have queued. Without this, the host could pass the
    // next check while already marked to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(host);
    QVERIFY(host->isVisible());
    QVERIFY(!m_facade->callNames().contains("stopMedia"));
    // The pupil dismisses the progress dialog once the package has ended.
    m_facade->ready = true;
    // No second click is made: the facade's signal alone is enough to let the window close.
    emit m_facade->loadingExit_signals();
    QTRY_VERIFY(!host);
    QCOMPARE(m_facade->calls.last().name, QStringLiteral("stopMedia"));
    QCOMPARE(m_facade->calls.last().arguments, QStringList({"true", "true"}));
}

void TestAppsDesWid::closeAskedDuringTheLoadFollowsIt()
{
    Reply slow = Reply::json(SeriesDetailFixture::description());
    // 400 ms leaves the 1 ms poll in whileWaiting ample time to catch the data service while it is
    // busy.
    slow.delayMs = 400;
    m_fx->loop.route("GET", "/market/cloud/video/view/.*", slow);
    QPointer<AppsDesWid> host = openHost();
    bool refused = false;
    whileWaiting(host, [&] {
        // The null test comes first in the next line, because this call might have destroyed the
        // window if it were not refused.
        host->waitClose();
        refused = !host.isNull() && host->isVisible();   // refused while the description is on its way
    });
    // Nothing asks for the close again, so the window can only go because the earlier request was
    // remembered.
    QTRY_VERIFY(!host);
    QVERIFY(refused);
    QVERIFY(m_facade->callNames().contains("stopMedia"));
    // The progress is hidden before the media is stopped: the load finishes first and the close
    // comes after it.
    QVERIFY(m_facade->callNames().indexOf("hideLoading") < m_facade->callNames().indexOf("stopMedia"));
}

void TestAppsDesWid::escapeTwiceClosesOnce()
{
    m_fx->routeSeries();
    QPointer<AppsDesWid> host = openHost();
    QTRY_VERIFY(m_facade->callNames().contains("hideLoading"));
    // All three keys are sent before the test starts to wait. The count of stopMedia below shows
    // that the later ones do not close the window again.
    KeyInput::click(host, Qt::Key_Escape);
    KeyInput::click(host, Qt::Key_Escape);
    KeyInput::click(host, Qt::Key_Close);
    QTRY_VERIFY(!host);
    QCOMPARE(m_facade->callNames().count("stopMedia"), 1);
}

void TestAppsDesWid::deletedDuringItsOwnWait()
{
    m_fx->routeSeries();
    Reply hang;
    // The description is never answered, so the host's wait can end only through the deletion of
    // the window.
    hang.hang = true;
    m_fx->loop.route("GET", "/market/cloud/video/view/.*", hang);
    // Another window's service, which must not be stopped by this one going.
    AppsDataMagager other(m_fx->detailLink().replace("/view/7", "/view/8"), 4057, false);
    // This path also matches the hanging pattern above. The route added later has to win, or the
    // second service would wait for an answer that never comes.
    m_fx->loop.route("GET", "/market/cloud/video/view/8.json", Reply::json(SeriesDetailFixture::description()));

    QPointer<AppsDesWid> host = openHost();
    // Deletes directly, not through deleteLater, while the host's own wait is still on the call
    // stack. That is the hard case: the code after the wait must not touch members any more.
    whileWaiting(host, [&] { delete host.data(); });
    QTRY_VERIFY(!host);
    QCoreApplication::processEvents();   // the aborted wait has unwound without touching the window
    // An exit request belongs to one service object. The full load that follows shows that the
    // other service is still usable and not only unflagged.
    QVERIFY(!other.exitRequested());
    AppsDesObj des;
    QVERIFY(other.getAppsDescription(des));
    QCOMPARE(des.title, QStringLiteral("儿歌串烧"));
}

QTEST_MAIN(TestAppsDesWid)
#include "tst_appsdeswid.moc"
