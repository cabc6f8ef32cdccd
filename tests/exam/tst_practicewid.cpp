// The practice container with a recording exam window: the browsers' and the course window's
// ways in, Escape during a load and in an exam, the way back from a practice exam to the
// list, the retry dialog per kind of practice, and the sound copy (once, cut copies, a close
// while it runs).

#include "keyinput.h"
#include "languageswitch.h"
#include "loadingwid.h"
#include "mcbutton.h"
#include "mmessagedialog.h"
#include "multifunthread.h"
#include "mlistitem.h"
#include "practicedatamag.h"
#include "practicelist.h"
#include "practicelist_kids.h"
#include "practicewid.h"
#include "practiceenvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QLabel>
#include <QTextBrowser>
#include <QtTest>

namespace {
using Reply = LoopbackService::Reply;

// Records what the container asks of its exam window.
class FakeExamWindow : public QWidget, public PracticeExamWindow
{
    Q_OBJECT
public:
    // Takes the factory's arguments; the adult flag is kept so that a test can see which variant
    // the container asked for.
    FakeExamWindow(bool adult, QWidget *parent)
        : QWidget(parent)
        , adult(adult)
    {
        setObjectName("fakeExam");
    }
    QWidget *widget() override { return this; }
    void setDataService(PracticeDataMag *s) override { service = s; }
    void setExamMode(int m) override { mode = m; }
    int getExamMode() const override { return mode; }
    void startExam(const PlanObj &plan) override { started << plan; }
    // Joins both arguments into one string, so row 77 with 3 questions is recorded as "77/3" and a
    // repeated call shows as a second equal entry.
    void startWrongExam(const QString &rowId, int count) override { wrong << rowId + "/" + QString::number(count); }
    // Only counts and does not emit quit_signals. A test emits that itself, which keeps the
    // container's request to quit apart from its reaction to the window having quit.
    void quitExam() override { ++quits; }

    bool adult;
    PracticeDataMag *service = nullptr;
    // -1 means that no mode was set; the tests expect 0 for a plan from the list, 1 for wrong
    // questions and 2 for homework.
    int mode = -1;
    QList<PlanObj> started;
    QStringList wrong;
    int quits = 0;

signals:
    // Nothing in this class emits these signals; the tests emit them in the window's place to play
    // its side of the exchange.
    void quit_signals();
    void correctQs_signals(const QString &planId, int id);
    void downDataFail_signals();
};

// Two plans, so that a filled list has two rows while the title browser shows the first plan.
QByteArray plans()
{
    QJsonArray data{QJsonObject{{"id", "1"}, {"title", QStringLiteral("第一关")}},
                    QJsonObject{{"id", "2"}, {"title", QStringLiteral("第二关")}}};
    return QJsonDocument(QJsonObject{{"statusText", "OK"}, {"data", data}}).toJson();
}

// A failed QVERIFY leaves only this helper; the calling test goes on and fails at its next check.
void pressButton(QWidget *dialog, const char *name)
{
    auto *b = dialog->findChild<QPushButton *>(name);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}
} // namespace

// Each test, and each data row, gets a new environment from init(), with its own loopback service
// and parent window. Pages are created as children of that window and go with it in cleanup(), so
// most tests never delete their page.
class TestPracticeWid : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void browserOpener_data();
    void browserOpener();
    void homeworkOpener();
    void practiceExamReturnsToList();
    void escapeDuringSlowLoadClosesAfterIt();
    void tryAgain_data();
    void tryAgain();
    void exitCloses();
    void retryDialogFollowsLanguage();
    void homeworkWithoutPlan();
    void soundsCopiedOnce();
    void closeDuringCopy();

private:
    // Searches the window's whole tree at each call, so it gives null before the exam window is
    // made and after it is gone. Don't keep the result across an event loop turn that may delete
    // it.
    FakeExamWindow *fake() const { return m_window->findChild<FakeExamWindow *>(); }
    QString packageUrl() const { return m_env->packageUrl(); }

    // The one owning pointer. The loopback service, the facade and the window below are parts of
    // the environment and become invalid when it is deleted.
    PracticeEnvironment *m_env = nullptr;
    LoopbackService *m_loop = nullptr;
    ContentActionsDouble *m_facade = nullptr;
    QWidget *m_window = nullptr;
};

void TestPracticeWid::init()
{
    m_env = new PracticeEnvironment;
    QVERIFY(m_env->env.started);
    m_loop = &m_env->env.service;
    m_facade = &m_env->facade;
    m_window = &m_env->window;
    // Has to be set before a page is made, since a page without a plan list creates its exam
    // window in the constructor.
    PracticeWid::setExamWindowFactory([](bool adult, QWidget *parent) { return new FakeExamWindow(adult, parent); });
    // Paths are regular expressions, hence the escaped dot. A test may route the same path again
    // later to change the answer.
    m_loop->route("GET", "/exam/plan/planlist/42\\.json", Reply::json(plans()));
    m_loop->route("GET", "/exam/plan/planexam/.*",
                  Reply::json(R"({"statusText":"OK","data":{"cid":"9","is_test":"false","count":"8","exam_key":"KEY"}})"));
    m_loop->route("GET", "/market/api/.*", Reply::json(R"({"statusText":"OK","data":{"id":"31","subscribe_price":"20"}})"));
}

void TestPracticeWid::cleanup()
{
    // Takes the window and its pages along while the fake factory is still set; the factory is
    // reset only after that.
    delete m_env;
    m_env = nullptr;
    PracticeWid::setExamWindowFactory(nullptr);
    MServiceConfig::reload();
}

void TestPracticeWid::browserOpener_data()
{
    QTest::addColumn<int>("adult");
    QTest::newRow("adult") << 1;
    QTest::newRow("children") << 0;
}

void TestPracticeWid::browserOpener()
{
    QFETCH(int, adult);
    // As the module browser opens a plan package.
    auto *page = new PracticeWid(adult, 616, true, m_window);
    page->show();
    page->setAppDescription(QStringLiteral("口算天天练"), QString());
    page->gotoAppdes(packageUrl(), 42);
    // These checks run before the event loop turns, so they show what gotoAppdes() has done by the
    // time it returns.
    QCOMPARE(page->size(), m_window->size());
    QVERIFY(page->loadingIndicator());
    // A second call while the indicator shows makes no second one.
    page->gotoAppdes(packageUrl(), 42);
    QCOMPARE(page->findChildren<LoadingWid *>("practiceLoading").size(), 1);
    QCOMPARE(page->dataService()->getAppId(), 42);
    QCOMPARE(page->dataService()->getModelId(), 616);
    QVERIFY(page->findChild<QWidget *>("closeButton"));
    QVERIFY(adult ? qobject_cast<PracticeList *>(page->planList()) != nullptr
                  : qobject_cast<PracticeList_kids *>(page->planList()) != nullptr);
    // With a plan list there is no exam window until a plan is opened.
    QVERIFY(!fake());
    // The cast above has shown that the list is one of the two variants; both are used through
    // their common base from here on.
    auto *list = static_cast<PracticeListCommon *>(page->planList());
    QTRY_COMPARE(list->planTitleBrowser()->toPlainText(), QStringLiteral("第一关"));
    QCOMPARE(list->packageNameBrowser()->toPlainText(), QStringLiteral("口算天天练"));
    QTRY_VERIFY(!page->loadingIndicator());
    QVERIFY(!page->isBusy());
    QCOMPARE(m_loop->requestsTo("/exam/plan/planlist/42\\.json").first().query.queryItemValue("uid"), QString("7"));
    // The close button closes the page.
    page->findChild<QPushButton *>("closeButton")->click();
    QVERIFY(!page->isVisible());
}

void TestPracticeWid::homeworkOpener()
{
    // As the course window opens a homework plan (a children's course).
    auto *page = new PracticeWid(0, 616, false, m_window);
    // Without a plan list the page has its exam window from the start, and neither a list nor a
    // close button of its own.
    page->show();
    QSignalSpy correct(page, &PracticeWid::correctQs_signals);
    QVERIFY(fake());
    QVERIFY(!fake()->adult);
    QCOMPARE(fake()->service, page->dataService());
    QVERIFY(!page->planList());
    QVERIFY(!page->findChild<QWidget *>("closeButton"));
    page->gotoHomeWork("5", "HK");
    QVERIFY(page->loadingIndicator());
    QTRY_COMPARE(fake()->started.size(), 1);
    QCOMPARE(fake()->mode, 2);
    // The plan is put together from two sources: id 5 and homework key HK come from the call,
    // while the exam key KEY and cid 9 come from the routed answer.
    const PlanObj plan = fake()->started.first();
    QCOMPARE(plan.id, QString("5"));
    QCOMPARE(plan.homework_key, QString("HK"));
    QCOMPARE(plan.exam_key, QString("KEY"));
    QCOMPARE(plan.cid, QString("9"));
    QVERIFY(m_loop->requestsTo("/exam/plan/planexam/5/zh/20/7\\.json").size() == 1);
    QTRY_VERIFY(!page->loadingIndicator());
    // The window's right answers travel on.
    emit fake()->correctQs_signals("5", 1);
    QCOMPARE(correct.count(), 1);
    QCOMPARE(correct.first().at(0).toString(), QString("5"));
    // Escape asks the window; its quit closes homework.
    KeyInput::click(page, Qt::Key_Escape);
    QCOMPARE(fake()->quits, 1);
    // Escape led only to quitExam(). The page closes on this signal, and since homework has no
    // list to go back to, it closes altogether.
    emit fake()->quit_signals();
    QVERIFY(!page->isVisible());
}

void TestPracticeWid::practiceExamReturnsToList()
{
    auto *page = new PracticeWid(1, 616, true, m_window);
    page->show();
    page->gotoAppdes(packageUrl(), 42);
    auto *list = static_cast<PracticeListCommon *>(page->planList());
    QTRY_COMPARE(list->planTitleBrowser()->toPlainText(), QStringLiteral("第一关"));
    list->goButton()->click();
    // The window is created only once the plan opens, so the expression has to allow for null each
    // time it is tried again.
    QTRY_COMPARE(fake() ? fake()->started.size() : 0, 1);
    QCOMPARE(fake()->mode, 0);
    QCOMPARE(fake()->started.first().id, QString("1"));
    QVERIFY(fake()->adult);
    QVERIFY(fake()->isVisible());
    QTRY_VERIFY(!page->loadingIndicator());

    // Escape in the exam asks the window, which then quits: the list shows again.
    KeyInput::click(page, Qt::Key_Escape);
    QCOMPARE(fake()->quits, 1);
    // The page deletes the window after it quits, and a QPointer turns null then, where a plain
    // pointer would dangle. The wait lets the event loop run a deferred deletion.
    QPointer<FakeExamWindow> window = fake();
    emit window->quit_signals();
    QTRY_VERIFY(!window);
    QVERIFY(page->isVisible());
    QVERIFY(list->isVisible());
    QVERIFY(!page->examWindow());
    // Now Escape closes the page.
    KeyInput::click(page, Qt::Key_Escape);
    // The same key has two meanings: with an exam window open it goes to that window, and without
    // one it closes the page.
    QVERIFY(!page->isVisible());
}

void TestPracticeWid::escapeDuringSlowLoadClosesAfterIt()
{
    Reply hang;
    // The request gets no answer, so the load stays in its wait long enough for a key press to
    // fall into it.
    hang.hang = true;
    m_loop->route("GET", "/exam/plan/planlist/42\\.json", hang);
    auto *page = new PracticeWid(1, 616, true, m_window);
    page->show();
    QTimer poll;
    bool pressed = false;
    bool stillOpen = false;
    // The key has to arrive while the load waits, so a timer sends it from inside the event loop.
    // It holds back until the service has seen the request, and the flag limits it to one press.
    connect(&poll, &QTimer::timeout, this, [&] {
        if (pressed || m_loop->requestsTo("/exam/plan/planlist/.*").isEmpty())
            return;
        pressed = true;
        KeyInput::click(page, Qt::Key_Escape);
        // Read right after the key: once the load step ends the page closes, and it would be too
        // late to tell whether it had stayed open until then.
        stillOpen = page->isVisible();
    });
    // Started before the load, so that it can fire even if gotoAppdes() itself waits in an event
    // loop.
    poll.start(5);
    page->gotoAppdes(packageUrl(), 42);
    QTRY_VERIFY(pressed);
    poll.stop();
    // Marked during the wait, carried out when the step ended.
    QVERIFY(stillOpen);
    QTRY_VERIFY(!page->isVisible());
    QVERIFY(!page->isBusy());
    QVERIFY(!page->loadingIndicator());
    // A single request shows that the pending close also kept the load from being repeated.
    QCOMPARE(m_loop->requestsTo("/exam/plan/planlist/.*").size(), 1);
}

void TestPracticeWid::tryAgain_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("plan list") << "list";
    QTest::newRow("homework") << "homework";
    QTest::newRow("wrong questions") << "wrong";
}

void TestPracticeWid::tryAgain()
{
    QFETCH(QString, kind);
    // Both routes fail at first, which covers the list and the homework. Wrong questions are
    // loaded by the exam window, so in that row the fake reports the failure itself.
    m_loop->route("GET", "/exam/plan/planlist/42\\.json", Reply::json("", 500));
    m_loop->route("GET", "/exam/plan/planexam/.*", Reply::json("", 500));
    const bool list = kind == "list";
    auto *page = new PracticeWid(1, 616, list, m_window);
    page->show();
    if (list)
        page->gotoAppdes(packageUrl(), 42);
    else if (kind == "homework")
        page->gotoHomeWork("5", "HK");
    else
        page->gotoWrong("77", 3);
    if (kind == "wrong") {
        QTRY_COMPARE(fake()->wrong.size(), 1);
        emit fake()->downDataFail_signals();
    }
    QTRY_VERIFY(page->retryDialog());
    MMessageDialog *dialog = page->retryDialog();
    QCOMPARE(dialog->objectName(), QString("loginsuccess"));
    // The indicator must be gone while the dialog shows, so that the same wait further down really
    // follows the second load.
    QTRY_VERIFY(!page->loadingIndicator());

    // Try again repeats the same load, now answered.
    m_loop->route("GET", "/exam/plan/planlist/42\\.json", Reply::json(plans()));
    m_loop->route("GET", "/exam/plan/planexam/.*", Reply::json(R"({"statusText":"OK","data":{"exam_key":"KEY"}})"));
    pressButton(dialog, "okbtn");
    // The page has let go of the dialog by the time the click returns, so a later failure can show
    // a new one.
    QVERIFY(!page->retryDialog());
    if (list) {
        // Two requests in all: the one that failed and its repeat.
        QTRY_COMPARE(m_loop->requestsTo("/exam/plan/planlist/.*").size(), 2);
        auto *plansList = static_cast<PracticeListCommon *>(page->planList());
        QTRY_COMPARE(plansList->planRows().size(), 2);
    } else if (kind == "homework") {
        // Only one start despite two requests, since the first load failed before there was a plan
        // to hand to the window.
        QTRY_COMPARE(fake()->started.size(), 1);
        QCOMPARE(m_loop->requestsTo("/exam/plan/planexam/.*").size(), 2);
        QCOMPARE(fake()->mode, 2);
    } else {
        // The fake records both attempts, and equal entries show that the row id and the count
        // were kept for the retry.
        QTRY_COMPARE(fake()->wrong, (QStringList{"77/3", "77/3"}));
        QCOMPARE(fake()->mode, 1);
    }
    QTRY_VERIFY(!page->loadingIndicator());
    QVERIFY(page->isVisible());
}

void TestPracticeWid::exitCloses()
{
    m_loop->route("GET", "/exam/plan/planlist/42\\.json", Reply::json("", 500));
    auto *page = new PracticeWid(1, 616, true, m_window);
    page->show();
    page->gotoAppdes(packageUrl(), 42);
    QTRY_VERIFY(page->retryDialog());
    QCOMPARE(page->findChildren<MMessageDialog *>("loginsuccess").size(), 1);
    // The button is found by object name, so the spelling has to match the dialog's.
    pressButton(page->retryDialog(), "canclebtn");
    QVERIFY(!page->isVisible());
    QVERIFY(!page->planList()->isVisible());
}

// The language changes while the retry dialog shows: it reads in the new language and still
// answers its buttons.
void TestPracticeWid::retryDialogFollowsLanguage()
{
    LanguageSwitch language;
    QVERIFY(language.load());

    m_loop->route("GET", "/exam/plan/planlist/42\\.json", Reply::json("", 500));
    auto *page = new PracticeWid(1, 616, true, m_window);
    page->show();
    page->gotoAppdes(packageUrl(), 42);
    QTRY_VERIFY(page->retryDialog());
    MMessageDialog *dialog = page->retryDialog();
    // Reads the texts anew from the same dialog at each call. This needs the dialog to be
    // translated in place; one replaced on a language change would leave the pointer dangling.
    auto texts = [dialog] {
        return QStringList{dialog->findChild<QLabel *>("msgtitle")->text(), dialog->findChild<QLabel *>("msgtext")->text(),
                           dialog->findChild<QPushButton *>("okbtn")->text(),
                           dialog->findChild<QPushButton *>("canclebtn")->text()};
    };
    const QStringList english = texts();
    QCOMPARE(english.at(2), QString("Try again"));

    language.chinese();
    QCOMPARE(texts(), (QStringList{QStringLiteral("提示"), QStringLiteral("下载失败，请稍后再试"), QStringLiteral("重试"),
                                   QStringLiteral("退出")}));
    language.english();
    // Going back must restore each text exactly, so the first reading serves as the expected
    // value.
    QCOMPARE(texts(), english);
    QCOMPARE(page->findChildren<MMessageDialog *>("loginsuccess").size(), 1);
    pressButton(dialog, "canclebtn");
    QVERIFY(!page->isVisible());
}

void TestPracticeWid::homeworkWithoutPlan()
{
    auto *page = new PracticeWid(1, 616, false, m_window);
    page->show();
    page->gotoHomeWork(QString(), "HK");
    // Runs the load step at once by its slot name, so the checks below need no wait to know that
    // it has come and gone.
    QMetaObject::invokeMethod(page, "gotoHomeWork_slots");
    // Nothing to open: the indicator stays, no request went out, Escape still leaves.
    QVERIFY(page->loadingIndicator());
    QVERIFY(m_loop->requestsTo("/exam/.*").isEmpty());
    QVERIFY(fake()->started.isEmpty());
    KeyInput::click(page, Qt::Key_Escape);
    // Escape is passed on to the exam window even though no exam was started in it.
    QCOMPARE(fake()->quits, 1);
}

void TestPracticeWid::soundsCopiedOnce()
{
    QTemporaryDir sources;
    QTemporaryDir base;
    QStringList files;
    for (const QString &name : {QString("AnswerCorrect.mp3"), QString("CountDown.mp3")}) {
        QFile f(sources.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Each file ends in its own name, so a copy with the wrong content or cut short would be
        // noticed: CountDown.mp3 has 4096 + 13 bytes. The file is closed, and so flushed, at the
        // end of each pass.
        f.write(QByteArray(4096, 'a') + name.toUtf8());
        files << f.fileName();
    }
    files << sources.filePath("missing.mp3");
    // A cut copy of an earlier run counts for nothing.
    QDir().mkpath(base.filePath("audio"));
    // The .part name marks an unfinished copy. It must neither pass for the finished file nor stay
    // behind once the real copy is made.
    QFile cut(base.filePath("audio/CountDown.mp3.part"));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    cut.write("half");
    cut.close();

    // The result counts files copied, not files asked for: three are listed, one does not exist,
    // so 2. The missing one does not stop the others.
    QCOMPARE(MultiFunThread::copyFiles(files, base.path()), 2);
    QFile copied(base.filePath("audio/CountDown.mp3"));
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), QByteArray(4096, 'a') + "CountDown.mp3");
    QVERIFY(!QFile::exists(base.filePath("audio/CountDown.mp3.part")));
    QVERIFY(!QFile::exists(base.filePath("audio/missing.mp3")));
    // The second start copies nothing.
    QCOMPARE(MultiFunThread::copyFiles(files, base.path()), 0);

    // The thread does the same work and deletes itself.
    QTemporaryDir other;
    // The thread is to delete itself, so it is watched through a QPointer. Both connections to
    // finished are made before setCopyTask(), which sets the thread going; the spy keeps its count
    // after the thread is gone.
    QPointer<MultiFunThread> thread = new MultiFunThread;
    QSignalSpy finished(thread.data(), &QThread::finished);
    connect(thread.data(), &QThread::finished, thread.data(), &QObject::deleteLater);
    thread->setCopyTask(files, other.path());
    QTRY_VERIFY(!thread);
    QCOMPARE(finished.count(), 1);
    QVERIFY(QFile::exists(other.filePath("audio/AnswerCorrect.mp3")));
}

void TestPracticeWid::closeDuringCopy()
{
    auto *page = new PracticeWid(1, 616, true, m_window);
    page->show();
    // The copy starts on the first turn.
    QTRY_VERIFY(page->copyThread());
    QPointer<MultiFunThread> thread = page->copyThread();
    // As a child of the page the thread would be destroyed along with it, and destroying a QThread
    // that is still running ends the program.
    QVERIFY(thread->parent() == nullptr);
    // Deleted by hand here, in contrast to the other tests, so that the page goes while the copy
    // may still be running.
    delete page;
    // The thread outlives the page and goes when done.
    QTRY_VERIFY(!thread);
    QVERIFY(QDir(m_env->env.dir.path()).exists());
}

QTEST_MAIN(TestPracticeWid)
#include "tst_practicewid.moc"
