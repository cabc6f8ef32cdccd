// The exam flow of the timed windows on a loopback exam service: where the window moves after
// a commit and on its buttons, committing once, the re-exam's corrections, quitting, pausing,
// sounds, the clock while a question loads, and questions that wait for their picture.

#include "contentactionsdouble.h"
#include "examwindowfixture.h"
#include "languageswitch.h"
#include "manalyzebox.h"
#include "mcbutton.h"
#include "mhandwritingboard.h"
#include "mhtmlviewwid.h"
#include "mexamquestionbabywid.h"
#include "mexamquestionwid.h"
#include "mqslistwid.h"
#include "mqspauseclew.h"
#include "mylistview_ver.h"
#include "paintcounter.h"
#include "mqsquitclew.h"
#include "mqsmorestatubtn.h"
#include "answeroutbox.h"
#include "mtimeouts.h"
#include "mmessagedialog.h"
#include "mymessagebox.h"
#include "questionview.h"
#include "mtimerclock.h"
#include "practicedatamag.h"
#include "questionviewmge.h"
#include "serviceenvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTemporaryDir>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>
#include <QTimer>

#include <atomic>
#include <memory>

Q_DECLARE_METATYPE(LoopbackService::Reply)

namespace {

// Opens the window's question map to the tests, to set up answered and open questions.
class ProbeWindow : public MExamQuestionWid
{
public:
    explicit ProbeWindow(QWidget *parent)
        : MExamQuestionWid(parent, QSize(1200, 720))
    {
    }
    QMap<int, QuestionObj> &map() { return m_questions; }
};

QuestionObj record(int n, bool answered = false, bool right = true)
{
    QuestionObj q;
    q.id = QStringLiteral("q%1").arg(n);
    q.question_type = "0";
    q.question_description = QStringLiteral("<p>%1</p>").arg(n);
    q.question_timer = "30";
    q.time_left = "30";
    q.question_right_answer = "A";
    q.question_score = "5";
    q.cat_name = QStringLiteral("口算");
    q.answered = answered ? "true" : "false";
    q.user_answer = answered ? (right ? "A" : "B") : QString();
    q.answered_right = answered && right;
    q.answer_explanations << "x";
    return q;
}

// An open question whose content shows only once the picture at url has been fetched.
QuestionObj waitingForPicture(int n, const QString &url)
{
    QuestionObj q = record(n);
    q.answer_explanations.clear();
    q.question_answer_img = url;
    return q;
}

} // namespace

class TestExamQuestionWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void moves_data();
    void moves();
    void backwardFromFirstStoresTimeOnly();
    void quickTapsDoNotHoldTheClock();
    void titleFollowsTheCategory();
    void newTimeRepaintsTheClockAlone();
    void secondCommitIsNotJudgedButMovesAgain();
    void buildRunAheadIsNotRunAgain();
    void chosenMoveEndsThePause();
    void questionAtHandReplacesTheShownOne();
    void panelShowsTheBackgroundItLiesOn();
    void markingAQuestionRepaintsItsButtonsAlone();
    void boardLooksTheSameOverItsBackdrop_data();
    void boardLooksTheSameOverItsBackdrop();
    void questionTextLooksTheSameOverTheBackground_data();
    void questionTextLooksTheSameOverTheBackground();
    void nextTextRepaintsTheTextAlone();
    void reExamRightAnswerCorrectsIt_data();
    void reExamRightAnswerCorrectsIt();
    void reExamCorrectsEachQuestionOnceAcrossRestarts();
    void longBoardFollowsTheQuestionOnShow();
    void quitClosesAtOnceWhenNothingIsOpen_data();
    void quitClosesAtOnceWhenNothingIsOpen();
    void quitAsksWhileQuestionsAreOpen();
    void quitFirstClosesTheAnalysisBox();
    void noAnalysisWhileTheNextQuestionLoads_data();
    void noAnalysisWhileTheNextQuestionLoads();
    void pauseContinueAndRestart();
    void soundsFollowTheSwitch();
    void emptyDescriptionKeepsClockStopped();
    void questionWaitsForItsPicture_data();
    void questionWaitsForItsPicture();
    void slowFetchCommitsNothingAndIsOvertaken();
    void childrensWindowRunsTheSameFlow();
    void pauseDuringAWaitKeepsTheClockHeld_data();
    void pauseDuringAWaitKeepsTheClockHeld();
    void promptKeepsEscapeWhenAQuestionArrives_data();
    void promptKeepsEscapeWhenAQuestionArrives();
    void replyWithoutAQuestionIsAFailedFetch_data();
    void replyWithoutAQuestionIsAFailedFetch();
    void serviceSecondsRunTheClock_data();
    void serviceSecondsRunTheClock();
    void timeLeftIsKeptWhenTheQuestionIsLeft_data();
    void timeLeftIsKeptWhenTheQuestionIsLeft();
    void failedAnswerIsSentAgainWithTheNext_data();
    void failedAnswerIsSentAgainWithTheNext();
    void answersStillUnsentAtTheEndAreTold_data();
    void answersStillUnsentAtTheEndAreTold();
    void answersKeptAtTheEndGoWithTheNextExam();
    void semicolonInABlankIsJudgedAndSentAsTyped_data();
    void semicolonInABlankIsJudgedAndSentAsTyped();
    void choiceDuringACommitStands_data();
    void choiceDuringACommitStands();
    void continueAfterACommitShowsTheAnswer_data();
    void continueAfterACommitShowsTheAnswer();
    void windowGoesDuringAWait_data();
    void windowGoesDuringAWait();
    void restartDuringAFetch();
    void quitDuringAFetch();
    void pictureThatCannotComeShowsTheQuestion_data();
    void pictureThatCannotComeShowsTheQuestion();
    void handwritingBoardFollowsQuickPresses_data();
    void handwritingBoardFollowsQuickPresses();
    void unsubmittedAnswerComesBack_data();
    void unsubmittedAnswerComesBack();

private:
    // A started exam of count questions, all loaded and open, question 1 on show.
    ProbeWindow *startedWindow(int count);
    // A re-exam of the subject "77" whose wrong questions have these scores, its first
    // question on show.
    ProbeWindow *startedReExam(const QStringList &scores);
    // As startedWindow(3), with question 2 slow to come: its fetch (picture false) or its
    // picture (picture true) is answered 300 ms late.
    ProbeWindow *windowWithSlowSecond(bool picture);
    static void slowLoadRows();
    int requestsTo(const QString &pattern) const { return m_env->service.requestsTo(pattern).size(); }
    // Presses "exit" (confirming the quit prompt when one asks) and closes the notice of
    // unsent answers when one shows; its text. readable, when given, tells whether the notice
    // stood visible with no prompt left over it.
    QStringList exitTakingNotices(ProbeWindow *w, bool *readable = nullptr);

    ExamWindowEnvironment *m_fixture = nullptr;
    ServiceEnvironment *m_env = nullptr;
    PracticeDataMag *m_data = nullptr;
    ContentActionsDouble *m_facade = nullptr;
    QWidget *m_parent = nullptr;
};

void TestExamQuestionWindow::init()
{
    m_fixture = new ExamWindowEnvironment;
    QVERIFY(m_fixture->env.started);
    m_env = &m_fixture->env;
    m_facade = &m_fixture->facade;
    m_data = m_fixture->data;
    m_parent = m_fixture->parent;
}

void TestExamQuestionWindow::cleanup()
{
    delete m_fixture;
    m_fixture = nullptr;
}

ProbeWindow *TestExamQuestionWindow::startedReExam(const QStringList &scores)
{
    m_env->service.route("GET", "/exam/wrongquestions/.*", LoopbackService::Reply::json(ExamReplies::wrongList(scores)));
    auto *w = new ProbeWindow(m_parent);
    w->setDataManager(m_data);
    w->setExamMode(ExamQuestionAbs::WrongExam);
    w->startWrongExam("77", 0);
    w->show();
    if (!QTest::qWaitFor([w] { return w->shownNumber() == 1; }))
        return nullptr;
    return w;
}

ProbeWindow *TestExamQuestionWindow::startedWindow(int count)
{
    auto *w = new ProbeWindow(m_parent);
    w->setDataManager(m_data);
    w->setExamMode(ExamQuestionAbs::PlanExam);
    PlanObj plan;
    plan.id = "p1";
    plan.cid = "9";
    plan.exam_key = "K1";
    plan.count = QString::number(count);
    plan.sumscore = "25";
    plan.sumtime = "150";
    w->startExam(plan);
    for (int n = 1; n <= count; ++n)
        w->map().insert(n, record(n));
    w->show();
    if (!QTest::qWaitFor([w] { return w->shownNumber() == 1; }))
        return nullptr;
    m_env->service.clearRequests();
    m_facade->calls.clear();
    return w;
}

ProbeWindow *TestExamQuestionWindow::windowWithSlowSecond(bool picture)
{
    LoopbackService::Reply slow = picture ? LoopbackService::Reply::text(QByteArray("PNG"))
                                          : LoopbackService::Reply::json(ExamReplies::ok(ExamReplies::question(2)));
    slow.delayMs = 300;
    m_env->service.route("GET", picture ? "/pics/.*" : "/exam/question/2/.*", slow);
    ProbeWindow *w = startedWindow(3);
    if (!w)
        return nullptr;
    if (picture)
        w->map()[2] = waitingForPicture(2, m_env->service.baseUrl() + "/pics/p.png");
    else
        w->map().remove(2);
    return w;
}

void TestExamQuestionWindow::slowLoadRows()
{
    QTest::addColumn<bool>("picture");
    QTest::newRow("question fetch") << false;
    QTest::newRow("question picture") << true;
}

void TestExamQuestionWindow::moves_data()
{
    QTest::addColumn<QList<int>>("answered");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("shown");

    // The forward search leaves the last question out: 3 of 5 with 4 answered goes to 4.
    QTest::newRow("commit 3, 4 answered, 5 open") << QList<int>{4} << 3 << "commit" << 4;
    QTest::newRow("commit 3, all open") << QList<int>{} << 3 << "commit" << 4;
    QTest::newRow("commit last, 2 open") << QList<int>{1, 3, 4} << 5 << "commit" << 2;
    QTest::newRow("commit last, all others answered") << QList<int>{1, 2, 3, 4} << 5 << "commit" << 1;
    QTest::newRow("previous on 1") << QList<int>{} << 1 << "previous" << 5;
    QTest::newRow("next on last") << QList<int>{} << 5 << "next" << 1;
    QTest::newRow("next on 2 skips nothing") << QList<int>{3} << 2 << "next" << 3;
    QTest::newRow("board button 4") << QList<int>{} << 1 << "board" << 4;
}

void TestExamQuestionWindow::moves()
{
    QFETCH(QList<int>, answered);
    QFETCH(int, from);
    QFETCH(QString, action);
    QFETCH(int, shown);

    ProbeWindow *w = startedWindow(5);
    QVERIFY(w);
    for (int n : answered) {
        w->map()[n] = record(n, true);
        w->board()->setStatus(n - 1, 1);   // as their commits marked them
    }
    w->showQuestion(from);
    QCOMPARE(w->shownNumber(), from);
    if (action == "commit") {
        w->commitAnswer_slots("A");
        QCOMPARE(w->questions().value(from).user_answer, QString("A"));
        QVERIFY(w->questions().value(from).answered_right);
        QCOMPARE(w->clock()->text(), QString("00:00"));
        QCOMPARE(requestsTo(QStringLiteral("/exam/answer/%1/K1\\.json").arg(from)), 1);
        QCOMPARE(m_env->service.requestsTo("/exam/answer/.*").first().body, QByteArray("useranswer=A"));
    } else if (action == "board") {
        w->board()->buttons().at(shown - 1)->click();
    } else {
        w->button(action)->click();
        QCOMPARE(m_facade->callNames().count("playAvdio"), 1);
    }
    QTRY_COMPARE(w->shownNumber(), shown);
    QCOMPARE(w->currentNumber(), shown);
    // The board marks the question on show and every verdict.
    const QList<MQsMoreStatuBtn *> buttons = w->board()->buttons();
    QCOMPARE(buttons.size(), 5);
    for (int n = 1; n <= 5; ++n) {
        const QuestionObj q = w->questions().value(n);
        const int expected = q.isAnswered() ? (q.answered_right ? 1 : 2) : (n == shown ? 0 : 3);
        QCOMPARE(buttons.at(n - 1)->status(), expected);
    }
}

// The title shows the category of the question on show, cut to the room beside the buttons;
// a fitted title is kept only while its category, room and font stay.
void TestExamQuestionWindow::titleFollowsTheCategory()
{
    ProbeWindow *w = startedWindow(3);
    QVERIFY(w);
    const QString longName = QStringLiteral("分数与小数的混合运算").repeated(20);
    for (int n = 1; n <= 3; ++n)
        w->map()[n] = record(n);
    w->map()[2].cat_name = longName;
    w->map()[3].cat_name = QStringLiteral("英语");
    QLabel *title = w->titleLabel();

    w->showQuestion(2);
    const QString cut = title->text();
    QVERIFY(cut.size() < longName.size());
    QVERIFY(cut.startsWith(QStringLiteral("分数与小数")));
    QVERIFY(cut.endsWith(QChar(0x2026)));
    w->showQuestion(3);
    QCOMPARE(title->text(), QStringLiteral("英语"));
    w->showQuestion(1);
    QCOMPARE(title->text(), QStringLiteral("口算"));
    w->showQuestion(2);
    QCOMPARE(title->text(), cut);

    // A larger font leaves room for fewer characters.
    const int before = QFontInfo(title->font()).pixelSize();
    title->setStyleSheet(QStringLiteral("QLabel{font:bold;font-size:%1px;}").arg(2 * before));
    const QFont larger = title->font();
    QCOMPARE(QFontInfo(larger).pixelSize(), 2 * before);
    w->showQuestion(2);
    QVERIFY(title->text().endsWith(QChar(0x2026)));
    QVERIFY(title->text().size() < cut.size());
    QVERIFY(QFontMetrics(larger).horizontalAdvance(title->text()) <= QFontMetrics(larger).horizontalAdvance(cut));
}

// The adult window's clock stands on the left panel's picture and is given its part of it:
// each new time repaints the clock, not the panel and board under it.
void TestExamQuestionWindow::newTimeRepaintsTheClockAlone()
{
    ProbeWindow *w = startedWindow(3);
    QVERIFY(w);
    QVERIFY(w->clock()->hasBackdrop());
    auto *panel = w->findChild<QLabel *>(QStringLiteral("leftPanel"));
    QVERIFY(panel);
    PaintCounter tally;
    panel->installEventFilter(&tally);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    tally.painted = QRegion();
    w->clock()->start(17);
    QCOMPARE(w->clock()->text(), QStringLiteral("00:17"));
    QCoreApplication::processEvents();
    // The board may repaint its part of the panel meanwhile; under the clock nothing is painted.
    QVERIFY(!tally.painted.intersects(w->clock()->geometry()));
}

void TestExamQuestionWindow::backwardFromFirstStoresTimeOnly()
{
    ProbeWindow *w = startedWindow(3);
    QVERIFY(w);
    QVERIFY(w->clock()->isRunning());
    w->clock()->timeOut_slots();
    w->clock()->timeOut_slots();   // two seconds gone
    emit w->viewManager()->nextQuestion_signals(false);
    QCOMPARE(w->questions().value(1).time_left, QString("28"));
    QVERIFY(!w->clock()->isRunning());
    QCOMPARE(w->shownNumber(), 1);

    // Leaving by the board keeps the seconds too; coming back starts from them.
    w->showQuestion(1);
    w->clock()->timeOut_slots();
    w->selQs_slots(1);
    QCOMPARE(w->questions().value(1).time_left, QString("27"));
    w->selQs_slots(0);
    QCOMPARE(w->clock()->secondsLeft(), 27);
    // "next" does not store: the seconds stored before stand.
    w->clock()->timeOut_slots();
    w->button("next")->click();
    QCOMPARE(w->questions().value(1).time_left, QString("27"));
}

// Taps on the board (the question on show or another one) and pauses, each within a second of
// the last, still let the clock tick: every stop keeps the part of the second already run.
void TestExamQuestionWindow::quickTapsDoNotHoldTheClock()
{
    ProbeWindow *w = startedWindow(3);
    QVERIFY(w);
    const int tick = MTimerClock::tickInterval();
    qint64 now = 100000;
    w->clock()->setClock([&now] { return now; });
    w->showQuestion(1);   // a tick begun on the test's clock
    QCOMPARE(w->clock()->nextTickIn(), tick);
    for (int i = 0; i < 3; ++i) {
        now += tick * 3 / 10;
        w->selQs_slots(0);
    }
    QCOMPARE(w->clock()->secondsLeft(), 30);
    QVERIFY(w->clock()->isRunning());
    QCOMPARE(w->clock()->nextTickIn(), tick - 3 * (tick * 3 / 10));

    // Another question's clock begins with its own whole tick; back on question 1 the rest of
    // its tick runs on.
    now += tick / 20;
    w->selQs_slots(1);
    QCOMPARE(w->shownNumber(), 2);
    QCOMPARE(w->clock()->nextTickIn(), tick);
    now += tick / 2;
    w->selQs_slots(0);
    QCOMPARE(w->shownNumber(), 1);
    const int left = tick - 3 * (tick * 3 / 10) - tick / 20;
    QCOMPARE(w->clock()->nextTickIn(), left);
    w->selQs_slots(1);
    QCOMPARE(w->clock()->nextTickIn(), tick - tick / 2);

    // Pause and Continue keep the part run as well.
    now += tick / 4;
    w->button("pause")->click();
    QVERIFY(!w->clock()->isRunning());
    now += 10 * tick;
    w->findChild<MQsPauseClew *>("pause")->findChild<QPushButton *>("OK")->click();
    QVERIFY(w->clock()->isRunning());
    QCOMPARE(w->clock()->nextTickIn(), tick - tick / 2 - tick / 4);

    // A tick begins a whole one again.
    w->clock()->timeOut_slots();
    QCOMPARE(w->clock()->secondsLeft(), 29);
    QCOMPARE(w->clock()->nextTickIn(), tick);
}

void TestExamQuestionWindow::secondCommitIsNotJudgedButMovesAgain()
{
    ProbeWindow *w = startedWindow(5);
    QVERIFY(w);
    w->showQuestion(2);
    w->commitAnswer_slots("A");
    w->commitAnswer_slots("B");
    QCOMPARE(w->questions().value(2).user_answer, QString("A"));
    QVERIFY(w->questions().value(2).answered_right);
    QCOMPARE(requestsTo("/exam/answer/.*"), 1);
    QCOMPARE(m_facade->callNames().count("playAvdio"), 1);
    // Two moves: to 3, then on to 4.
    QTRY_COMPARE(w->shownNumber(), 4);
}

// A window whose build was run ahead of its turn (by whoever opened it) does not build and
// show question 1 once more when the turn comes: the pupil stays on the question moved to.
void TestExamQuestionWindow::buildRunAheadIsNotRunAgain()
{
    m_env->service.route("GET", "/exam/wrongquestions/.*",
                         LoopbackService::Reply::json(ExamReplies::wrongList({"5", "2.5", "3"})));
    auto *w = new ProbeWindow(m_parent);
    w->setDataManager(m_data);
    w->setExamMode(ExamQuestionAbs::WrongExam);
    w->show();
    w->startWrongExam("77", 0);
    w->delayInit_slots();
    QCOMPARE(w->shownNumber(), 1);
    w->commitAnswer_slots("B");
    w->delayQs_slots();
    QCOMPARE(w->shownNumber(), 2);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(w->shownNumber(), 2);
    QVERIFY(w->questions().value(1).isAnswered());
    QVERIFY(!w->questions().value(2).isAnswered());
}

void TestExamQuestionWindow::chosenMoveEndsThePause()
{
    ProbeWindow *w = startedWindow(5);
    QVERIFY(w);
    auto *pause = w->findChild<QTimer *>(QStringLiteral("movePause"));
    QVERIFY(pause);
    // The pause's own move, made at once in its place, leaves nothing waiting behind it.
    w->showQuestion(1);
    w->commitAnswer_slots("A");
    QVERIFY(pause->isActive());
    w->delayQs_slots();
    QCOMPARE(w->shownNumber(), 2);
    QVERIFY(!pause->isActive());
    // Two quick commits wait for two moves; the first made leaves the second waiting.
    w->commitAnswer_slots("A");
    w->commitAnswer_slots("B");
    w->delayQs_slots();
    QCOMPARE(w->shownNumber(), 3);
    QVERIFY(pause->isActive());
    // A question chosen on the board during the pause is where the pupil stays.
    w->selQs_slots(4);
    QCOMPARE(w->shownNumber(), 5);
    QVERIFY(!pause->isActive());
    w->commitAnswer_slots("A");
    w->button("previous")->click();
    QCOMPARE(w->shownNumber(), 4);
    QVERIFY(!pause->isActive());
    // Pausing right after a commit: the question and its stopped clock stay behind the prompt.
    w->commitAnswer_slots("B");
    w->button("pause")->click();
    QVERIFY(!pause->isActive());
    QCOMPARE(w->shownNumber(), 4);
    QVERIFY(!w->clock()->isRunning());
}

namespace {
struct HideCounter : QObject {
    int hides = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            ++hides;
        return false;
    }
};
} // namespace

void TestExamQuestionWindow::questionAtHandReplacesTheShownOne()
{
    ProbeWindow *w = startedWindow(5);
    QVERIFY(w);
    QuestionView *view = w->viewManager()->view();
    QVERIFY(view);
    HideCounter counter;
    view->installEventFilter(&counter);
    // Every question is at hand: the area is never blanked for a loading text in between.
    w->showQuestion(3);
    QCOMPARE(w->shownNumber(), 3);
    QCOMPARE(counter.hides, 0);
    QVERIFY(view->isVisible());
    QVERIFY(w->viewManager()->statusText().isEmpty());
    w->button("next")->click();
    QCOMPARE(w->shownNumber(), 4);
    QCOMPARE(counter.hides, 0);
    view->removeEventFilter(&counter);
}

// A window background of stripes, saved in dir; its path.
QString stripedBackground(const QTemporaryDir &dir, const QSize &size)
{
    QImage stripes(size, QImage::Format_RGB32);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, (x / 7 + y / 5) % 2 ? qRgb(200, 40, 40) : qRgb(30, 90, 160));
    const QString file = dir.filePath(QStringLiteral("stripes.png"));
    return stripes.save(file) ? file : QString();
}

// The left panel (its clock and board hidden) as drawn over the given window background.
QImage expectedPanel(const QPixmap &background, const QRect &area, const QString &panelFile)
{
    QImage expected = background.copy(area).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&expected);
    painter.drawPixmap(0, 0, QPixmap(panelFile).scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return expected;
}

void TestExamQuestionWindow::panelShowsTheBackgroundItLiesOn()
{
    ProbeWindow *w = startedWindow(3);
    QVERIFY(w);
    auto *panel = w->findChild<QLabel *>(QStringLiteral("leftPanel"));
    QVERIFY(panel);
    for (QWidget *child : panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->hide();
    const QString panelFile = w->imageFolder() + QStringLiteral("leftArea_block_Bg.png");
    const auto shown = [&] {
        return w->grab(panel->geometry()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    QCOMPARE(shown(), expectedPanel(w->background(), panel->geometry(), panelFile));
    // A new background: the panel shows the new one through its transparent parts.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = stripedBackground(dir, w->size());
    QVERIFY(!file.isEmpty());
    const QPixmap first = w->background();
    w->setBackground(file);
    QCOMPARE(shown(), expectedPanel(w->background(), panel->geometry(), panelFile));
    // Back to the first background, and a second window over the new one.
    w->setBackground(w->imageFolder() + QStringLiteral("exam_bg.jpg"));
    QCOMPARE(w->background().toImage(), first.toImage());
    QCOMPARE(shown(), expectedPanel(w->background(), panel->geometry(), panelFile));
    ProbeWindow *second = startedWindow(3);
    QVERIFY(second);
    second->setBackground(file);
    auto *secondPanel = second->findChild<QLabel *>(QStringLiteral("leftPanel"));
    for (QWidget *child : secondPanel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->hide();
    QCOMPARE(second->grab(secondPanel->geometry()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             expectedPanel(second->background(), secondPanel->geometry(), panelFile));
}

// The adult window's board stands on the left panel's picture and gives each button in view
// its part of it: a question marked and the next one shown repaint their two buttons, not the
// panel and board under them.
void TestExamQuestionWindow::markingAQuestionRepaintsItsButtonsAlone()
{
    ProbeWindow *w = startedWindow(3);
    QVERIFY(w);
    auto *panel = w->findChild<QLabel *>(QStringLiteral("leftPanel"));
    QVERIFY(panel);
    MQsListWid *board = w->board();
    QVERIFY(board->hasBackdrop());
    const QList<MQsMoreStatuBtn *> buttons = board->buttons();
    QTRY_VERIFY(buttons.at(1)->isVisible());   // placed at the board's first paint
    PaintCounter underTally, boardTally, leftTally, shownTally;
    panel->installEventFilter(&underTally);
    board->installEventFilter(&boardTally);
    buttons.at(0)->installEventFilter(&leftTally);
    buttons.at(1)->installEventFilter(&shownTally);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    for (PaintCounter *tally : {&underTally, &boardTally, &leftTally, &shownTally}) {
        tally->paints = 0;
        tally->painted = QRegion();
    }
    w->commitAnswer_slots("A");
    QTRY_COMPARE(w->shownNumber(), 2);
    QCOMPARE(buttons.at(0)->status(), 1);
    QCOMPARE(buttons.at(1)->status(), 0);
    QTRY_VERIFY(leftTally.paints > 0 && shownTally.paints > 0);
    QCoreApplication::processEvents();
    QCOMPARE(boardTally.paints, 0);
    QVERIFY(!underTally.painted.intersects(board->geometry()));
}

void TestExamQuestionWindow::boardLooksTheSameOverItsBackdrop_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("backdrop");   // whether the board has one after the change
    QTest::addColumn<bool>("differs");    // whether the board looks other than before it
    QTest::newRow("open to on show") << "status 2 0" << 5 << true << true;
    QTest::newRow("on show to open") << "status 0 3" << 5 << true << true;
    QTest::newRow("right") << "status 0 1" << 5 << true << true;
    QTest::newRow("wrong") << "status 2 2" << 5 << true << true;
    QTest::newRow("last in row, right") << "status 3 1" << 5 << true << true;
    QTest::newRow("pressed") << "press 2" << 5 << true << true;
    QTest::newRow("pressed and let go") << "press and release 2" << 5 << true << false;
    QTest::newRow("scrolled") << "scroll 3" << 100 << true << true;
    QTest::newRow("scrolled, then marked") << "scroll and mark 3" << 100 << true << true;
    QTest::newRow("new background") << "background stripes" << 5 << true << true;
    QTest::newRow("background dropped") << "background none" << 5 << false << true;
    QTest::newRow("language switch") << "language" << 5 << true << true;
    QTest::newRow("numbers in another font") << "font 24" << 5 << true << true;
    QTest::newRow("pixel ratio 2") << "ratio 2" << 5 << true << true;
    QTest::newRow("pixel ratio 2, scrolled to numbers of three digits") << "ratio and scroll 30" << 200 << true << true;
}

// The board over its backdrop shows the same picture, pixel for pixel, as the board painted
// over the panel, whatever changed since its buttons last drew their faces.
void TestExamQuestionWindow::boardLooksTheSameOverItsBackdrop()
{
    QFETCH(QString, change);
    QFETCH(int, count);
    QFETCH(bool, backdrop);
    QFETCH(bool, differs);
    // A long board is a re-exam's: a plan's exam has at most 20 questions.
    ProbeWindow *w = count > 20 ? startedReExam(QVector<QString>(count, QStringLiteral("5")).toList()) : startedWindow(count);
    QVERIFY(w);
    MQsListWid *board = w->board();
    const QList<MQsMoreStatuBtn *> buttons = board->buttons();
    QTRY_VERIFY(buttons.at(1)->isVisible());   // placed at the board's first paint
    const QRect area(board->mapTo(w, QPoint()), board->size());
    qreal ratio = 1;   // of the picture the board is grabbed into
    const auto shown = [&] {
        if (ratio == 1)
            return w->grab(area).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPixmap picture(area.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        w->render(&picture, QPoint(), QRegion(area));
        return picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    const QImage before = shown();   // every button in view has drawn its face

    const QStringList words = change.split(' ');
    const int index = words.last().toInt();
    QTemporaryDir dir;
    LanguageSwitch language;
    if (words.first() == "status") {
        board->setStatus(words.at(1).toInt(), words.at(2).toInt());
    } else if (change.startsWith("press")) {
        buttons.at(index)->setDown(true);
        if (change.contains("release"))
            buttons.at(index)->setDown(false);
    } else if (words.first() == "scroll") {
        board->scrollToRow(index);
        QCOMPARE(board->firstRow(), index);
        if (change.contains("mark")) {
            const int first = index * board->columns();
            board->setStatus(first, 1);
            board->setStatus(first + 1, 0);
        }
    } else if (change == "background stripes") {
        const QString file = stripedBackground(dir, w->size());
        QVERIFY(!file.isEmpty());
        w->setBackground(file);
    } else if (change == "background none") {
        w->setBackground(QString());
    } else if (change == "language") {
        QVERIFY(language.load());
        language.chinese();
    } else if (words.first() == "font") {
        for (MQsMoreStatuBtn *button : buttons) {
            QFont font = button->font();
            font.setPixelSize(index);
            button->setFont(font);
        }
    } else if (words.first() == "ratio") {
        ratio = 2;
        if (change.contains("scroll")) {
            board->scrollToRow(index);
            QCOMPARE(board->firstRow(), index);
        }
    }
    QCOMPARE(board->hasBackdrop(), backdrop);
    int opaque = 0;
    for (MQsMoreStatuBtn *button : buttons) {
        const bool wanted = backdrop && button->isVisible() && board->rect().contains(button->geometry());
        QCOMPARE(button->hasBackdrop(), wanted);
        QCOMPARE(button->testAttribute(Qt::WA_OpaquePaintEvent), wanted);
        opaque += wanted ? 1 : 0;
    }
    QVERIFY(!backdrop || opaque >= board->columns());
    const QImage over = shown();
    QCOMPARE(over != before, differs);

    board->setBackdrop(QPixmap());
    for (MQsMoreStatuBtn *button : buttons)
        QVERIFY(!button->testAttribute(Qt::WA_OpaquePaintEvent));
    QCOMPARE(over, shown());
}

void TestExamQuestionWindow::questionTextLooksTheSameOverTheBackground_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("backdrop");   // whether the text has one after the change
    QTest::newRow("first question") << "" << true;
    QTest::newRow("next question") << "next" << true;
    QTest::newRow("typed question with a field") << "typed" << true;
    QTest::newRow("long question scrolled") << "long" << true;
    QTest::newRow("new background") << "background stripes" << true;
    QTest::newRow("background dropped") << "background none" << false;
    QTest::newRow("window resized") << "resize" << false;
    QTest::newRow("pixel ratio 2") << "ratio" << true;
}

// The question's text over the window's background shows the same picture, pixel for pixel, as
// the text painted over the window and the question area under it, whatever changed since.
void TestExamQuestionWindow::questionTextLooksTheSameOverTheBackground()
{
    QFETCH(QString, change);
    QFETCH(bool, backdrop);
    ProbeWindow *w = startedWindow(3);
    QVERIFY(w);
    QuestionViewMge *manager = w->viewManager();
    MHTmlViewWid *html = manager->view()->htmlView();
    QVERIFY(html->hasBackdrop());
    qreal ratio = 1;   // of the picture the question area is grabbed into
    QTemporaryDir dir;
    const auto moveOn = [&] {
        w->commitAnswer_slots("B");
        QTRY_COMPARE(w->shownNumber(), 2);
    };
    if (change == "next") {
        moveOn();
    } else if (change == "typed" || change == "long") {
        QuestionObj second = record(2);
        if (change == "typed") {
            second.question_type = "2";
            second.question_description = QStringLiteral("<p>7 + 8 = <input type=\"text\" style=\"width:80px;\"> 对吗？</p>");
            second.question_right_answer = "15";
        } else {
            for (int line = 1; line <= 60; ++line)
                second.question_description += QStringLiteral("<p>第%1行：小明有%1个苹果。</p>").arg(line);
        }
        w->map().insert(2, second);
        moveOn();
        if (change == "long") {
            MyListView_ver *list = manager->view()->list();
            QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0);
            list->setScrollValue(list->verticalScrollBar()->maximum() / 2);
        }
    } else if (change.startsWith("background")) {
        if (change.endsWith("stripes")) {
            const QString file = stripedBackground(dir, w->size());
            QVERIFY(!file.isEmpty());
            w->setBackground(file);
        } else {
            w->setBackground(QString());
        }
    } else if (change == "resize") {
        w->resize(w->width() - 40, w->height());
    } else if (change == "ratio") {
        ratio = 2;
    }
    QCoreApplication::processEvents();
    QCOMPARE(html->hasBackdrop(), backdrop);
    QCOMPARE(html->testAttribute(Qt::WA_OpaquePaintEvent), backdrop);
    const QRect area(manager->mapTo(w, QPoint()), manager->size());
    const auto shown = [&] {
        QPixmap picture(area.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);   // a resized window may leave part of the area out
        w->render(&picture, QPoint(), QRegion(area));
        return picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    const QImage over = shown();
    QVERIFY(html->isVisible());
    manager->setBackdrop(QPixmap(), nullptr);
    QVERIFY(!html->testAttribute(Qt::WA_OpaquePaintEvent));
    QCOMPARE(over, shown());
}

// The next question's text repaints the text view alone: not the window under it, nor the
// question area's containers.
void TestExamQuestionWindow::nextTextRepaintsTheTextAlone()
{
    ProbeWindow *w = startedWindow(3);
    QVERIFY(w);
    QuestionViewMge *manager = w->viewManager();
    MHTmlViewWid *html = manager->view()->htmlView();
    QVERIFY(html->hasBackdrop());
    PaintCounter windowTally, listTally, textTally;
    w->installEventFilter(&windowTally);
    manager->view()->list()->viewport()->installEventFilter(&listTally);
    html->installEventFilter(&textTally);
    QCoreApplication::processEvents();
    for (PaintCounter *tally : {&windowTally, &listTally, &textTally}) {
        tally->paints = 0;
        tally->painted = QRegion();
    }
    w->commitAnswer_slots("B");
    QTRY_COMPARE(w->shownNumber(), 2);
    QTRY_VERIFY(textTally.paints > 0);
    QCoreApplication::processEvents();
    const QRect text(html->mapTo(w, QPoint()), html->size());
    QVERIFY(!windowTally.painted.intersects(text));
    QVERIFY(!listTally.painted.intersects(QRect(html->mapTo(manager->view()->list()->viewport(), QPoint()), html->size())));
}

void TestExamQuestionWindow::reExamRightAnswerCorrectsIt_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("corrections");
    QTest::newRow("right") << "a" << 1;
    QTest::newRow("wrong") << "B" << 0;
    QTest::newRow("time-out") << "" << 0;
}

void TestExamQuestionWindow::reExamRightAnswerCorrectsIt()
{
    QFETCH(QString, answer);
    QFETCH(int, corrections);
    ProbeWindow *w = startedReExam({"5", "5", "5"});
    QVERIFY(w);
    QSignalSpy corrected(w, &ExamQuestionAbs::correctQs_signals);
    w->commitAnswer_slots(answer);
    QCOMPARE(corrected.size(), corrections);
    if (corrections)
        QCOMPARE(corrected.first(), (QList<QVariant>{"77", 1}));
    QCOMPARE(requestsTo("/exam/amend/u7/q1\\.json"), corrections);
    QCOMPARE(requestsTo("/exam/answer/.*"), 0);
    QCOMPARE(w->questions().value(1).user_answer, answer.isEmpty() ? QString("timeout") : answer);
}

// The pupil answers a wrong question right, restarts the re-exam and answers it right again: the
// question was corrected once, so its row loses one wrong question, not two.
void TestExamQuestionWindow::reExamCorrectsEachQuestionOnceAcrossRestarts()
{
    ProbeWindow *w = startedReExam({"5", "5", "5"});
    QVERIFY(w);
    QSignalSpy corrected(w, &ExamQuestionAbs::correctQs_signals);
    w->commitAnswer_slots("A");
    QCOMPARE(corrected.size(), 1);
    for (int restart = 0; restart < 2; ++restart) {
        w->button("pause")->click();
        w->findChild<MQsPauseClew *>("pause")->findChild<QPushButton *>("CANCEL")->click();   // Restart
        QCOMPARE(w->shownNumber(), 1);
        QVERIFY(!w->questions().value(1).isAnswered());
        w->commitAnswer_slots("A");
        QVERIFY(w->questions().value(1).answered_right);   // judged and marked as before
    }
    QCOMPARE(corrected.size(), 1);
    QCOMPARE(requestsTo("/exam/amend/u7/q1\\.json"), 1);
    // Another question answered right is its own correction.
    QTRY_COMPARE(w->shownNumber(), 2);
    w->commitAnswer_slots("A");
    QCOMPARE(corrected.size(), 2);
    QCOMPARE(corrected.last(), (QList<QVariant>{"77", 1}));
    QCOMPARE(requestsTo("/exam/amend/u7/q2\\.json"), 1);
}

// A hundred wrong questions do not fit on the board: the question on show always has its
// button in view.
void TestExamQuestionWindow::longBoardFollowsTheQuestionOnShow()
{
    QStringList scores;
    for (int i = 0; i < 100; ++i)
        scores << "5";
    ProbeWindow *w = startedReExam(scores);
    QVERIFY(w);
    auto inView = [w](int number) {
        const MQsMoreStatuBtn *button = w->board()->buttons().at(number - 1);
        return button->isVisible() && QRect(QPoint(), w->board()->size()).contains(button->geometry());
    };
    QTRY_VERIFY(w->board()->buttons().at(0)->y() != 0);   // placed by the board's first paint
    QVERIFY(inView(1));
    QVERIFY(!inView(100));
    w->button("previous")->click();
    QTRY_COMPARE(w->shownNumber(), 100);
    QVERIFY(inView(100));
    QVERIFY(!inView(1));
    w->button("next")->click();
    QTRY_COMPARE(w->shownNumber(), 1);
    QVERIFY(inView(1));
}

void TestExamQuestionWindow::quitClosesAtOnceWhenNothingIsOpen_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::newRow("nothing loaded") << false;
    QTest::newRow("all answered") << true;
}

void TestExamQuestionWindow::quitClosesAtOnceWhenNothingIsOpen()
{
    QFETCH(bool, loaded);
    m_env->service.route("GET", "/exam/question/.*", LoopbackService::Reply::json(R"({"statusText":"ERROR"})"));
    auto *w = new ProbeWindow(m_parent);
    QPointer<ProbeWindow> alive(w);
    w->setDataManager(m_data);
    PlanObj plan;
    plan.count = "2";
    plan.exam_key = "K1";
    w->startExam(plan);
    w->show();
    QTRY_VERIFY(w->viewManager());
    QTRY_COMPARE(w->viewManager()->statusText(), QuestionViewMge::tr("Data download failed, please try again"));
    QVERIFY(!w->clock()->isRunning());
    if (loaded) {
        w->map().insert(1, record(1, true));
        w->map().insert(2, record(2, true, false));
    }
    QSignalSpy quit(w, &ExamQuestionAbs::quit_signals);
    w->button("exit")->click();
    QCOMPARE(quit.size(), 1);
    QVERIFY(!w->findChild<MQsQuitClew *>("quit"));
    QVERIFY(m_facade->callNames().contains("stopMedia"));
    QTRY_VERIFY(!alive);
}

void TestExamQuestionWindow::quitAsksWhileQuestionsAreOpen()
{
    ProbeWindow *w = startedWindow(3);
    QVERIFY(w);
    QPointer<ProbeWindow> alive(w);
    QSignalSpy quit(w, &ExamQuestionAbs::quit_signals);
    for (int round = 0; round < 2; ++round) {
        w->button("exit")->click();
        QWidget *prompt = w->findChild<MQsQuitClew *>("quit");
        QVERIFY(prompt);
        QVERIFY(prompt->isVisible());
        if (round == 0) {
            prompt->findChild<QPushButton *>("CANCEL")->click();   // "No": the exam goes on
            QCOMPARE(quit.size(), 0);
            QTRY_VERIFY(!w->findChild<MQsQuitClew *>("quit"));
            QVERIFY(alive);
        } else {
            prompt->findChild<QPushButton *>("OK")->click();
            QCOMPARE(quit.size(), 1);
        }
    }
    QTRY_VERIFY(!alive);
}

void TestExamQuestionWindow::quitFirstClosesTheAnalysisBox()
{
    ProbeWindow *w = startedWindow(3);
    QVERIFY(w);
    w->commitAnswer_slots("A");
    QTRY_COMPARE(w->shownNumber(), 2);
    w->showQuestion(1);
    MCButton *analyze = w->button("analyze");
    QVERIFY(analyze->isVisible());
    analyze->click();
    auto *box = w->findChild<MAnalyzeBox *>("MAnalyzeBox");
    QVERIFY(box && box->isVisible());
    QSignalSpy quit(w, &ExamQuestionAbs::quit_signals);
    w->button("exit")->click();
    QVERIFY(!box->isVisible());
    QVERIFY(!w->findChild<MQsQuitClew *>("quit"));
    QCOMPARE(quit.size(), 0);
    // The next press asks, as the exam is not finished.
    w->button("exit")->click();
    QVERIFY(w->findChild<MQsQuitClew *>("quit"));
}

void TestExamQuestionWindow::noAnalysisWhileTheNextQuestionLoads_data()
{
    slowLoadRows();
}

// The pupil leaves an answered question for an open one that loads: the analysis of the question
// left is gone with it, and the open question's explanation is never shown before its answer.
void TestExamQuestionWindow::noAnalysisWhileTheNextQuestionLoads()
{
    QFETCH(bool, picture);
    ProbeWindow *w = windowWithSlowSecond(picture);
    QVERIFY(w);
    if (picture)
        w->map()[2].question_explanation = QStringLiteral("<p>答案是 A</p>");
    w->map()[1] = record(1, true);
    w->showQuestion(1);
    MCButton *analyze = w->button("analyze");
    QVERIFY(analyze->isVisible());
    QPointer<ProbeWindow> window(w);
    bool pressed = false;
    bool loading = false;
    bool offered = true;
    QTimer::singleShot(50, w, [&] {
        loading = window->shownNumber() == 0;
        offered = analyze->isVisible();
        analyze->click();   // a press that was on its way still comes
        pressed = true;
    });
    w->button("next")->click();
    QTRY_VERIFY(pressed);
    QVERIFY(loading);
    QVERIFY(!offered);
    QVERIFY(!w->findChild<MAnalyzeBox *>("MAnalyzeBox"));
    QTRY_COMPARE(w->shownNumber(), 2);
    QVERIFY(!w->findChild<MAnalyzeBox *>("MAnalyzeBox"));
    QVERIFY(!analyze->isVisible());
    QVERIFY(w->clock()->isRunning());
}

void TestExamQuestionWindow::pauseContinueAndRestart()
{
    ProbeWindow *w = startedWindow(3);
    QVERIFY(w);
    w->button("pause")->click();
    QVERIFY(!w->clock()->isRunning());
    QWidget *prompt = w->findChild<MQsPauseClew *>("pause");
    QVERIFY(prompt);
    prompt->findChild<QPushButton *>("OK")->click();   // Continue
    QVERIFY(w->clock()->isRunning());

    w->clock()->timeOut_slots();
    w->commitAnswer_slots("B");
    QTRY_COMPARE(w->shownNumber(), 2);
    w->clock()->timeOut_slots();
    w->storeTimeLeft();
    w->button("pause")->click();
    QTRY_VERIFY(w->findChild<MQsPauseClew *>("pause"));
    w->findChild<MQsPauseClew *>("pause")->findChild<QPushButton *>("CANCEL")->click();   // Restart
    QCOMPARE(w->shownNumber(), 1);
    for (const QuestionObj &q : w->questions()) {
        QVERIFY(!q.isAnswered());
        QVERIFY(q.user_answer.isEmpty());
        QCOMPARE(q.time_left, q.question_timer);
    }
    QCOMPARE(w->clock()->secondsLeft(), 30);
    QVERIFY(w->clock()->isRunning());
    // The board forgets the verdicts: 1 on show, the rest plain.
    QList<int> statuses;
    for (MQsMoreStatuBtn *b : w->board()->buttons())
        statuses << b->status();
    QCOMPARE(statuses, (QList<int>{0, 3, 3}));
    QVERIFY(!w->button("analyze")->isVisible());
}

void TestExamQuestionWindow::soundsFollowTheSwitch()
{
    ProbeWindow *w = startedWindow(3);
    QVERIFY(w);
    w->timeOutRaady_slots();
    w->commitAnswer_slots("A");
    QTRY_COMPARE(w->shownNumber(), 2);
    w->commitAnswer_slots("B");
    QTRY_COMPARE(w->shownNumber(), 3);
    w->button("previous")->click();
    QStringList files;
    for (const ContentActionsDouble::Call &call : m_facade->calls)
        if (call.name == "playAvdio") {
            QCOMPARE(call.arguments.value(1), QString("false"));
            QVERIFY(call.arguments.first().startsWith(QDir::cleanPath(w->dataDir() + "/audio")));
            files << QFileInfo(call.arguments.first()).fileName();
        }
    QCOMPARE(files, (QStringList{"CountDown.mp3", "AnswerCorrect.mp3", "AnswerWrong.mp3", "ButtonClick.mp3"}));

    // Sound off: nothing plays, the count-down included; the sound button never clicks.
    m_facade->calls.clear();
    w->button("sound")->click();
    QVERIFY(!w->isSoundOn());
    w->timeOutRaady_slots();
    w->button("next")->click();
    w->commitAnswer_slots("A");
    w->button("sound")->click();
    QVERIFY(w->isSoundOn());
    QVERIFY(!m_facade->callNames().contains("playAvdio"));
}

void TestExamQuestionWindow::emptyDescriptionKeepsClockStopped()
{
    ProbeWindow *w = startedWindow(2);
    QVERIFY(w);
    QuestionObj q = record(2);
    q.question_description.clear();
    w->map()[2] = q;
    w->showQuestion(2);
    QCOMPARE(w->shownNumber(), 2);
    QCOMPARE(w->clock()->text(), QString("00:00"));
    QVERIFY(!w->clock()->isRunning());
}

void TestExamQuestionWindow::questionWaitsForItsPicture_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("status");
    QTest::newRow("slow picture") << "slow.png" << 200;
    QTest::newRow("missing picture") << "gone.png" << 404;
}

void TestExamQuestionWindow::questionWaitsForItsPicture()
{
    QFETCH(QString, picture);
    QFETCH(int, status);
    LoopbackService::Reply reply = LoopbackService::Reply::text(QByteArray("PNG"), status);
    reply.delayMs = 300;
    m_env->service.route("GET", "/pics/.*", reply);
    ProbeWindow *w = startedWindow(3);
    QVERIFY(w);
    const QuestionObj q = waitingForPicture(2, m_env->service.baseUrl() + "/pics/" + picture);
    w->map()[2] = q;
    w->showQuestion(2);
    QCOMPARE(w->shownNumber(), 0);
    QCOMPARE(w->pendingPicture(), q.question_answer_img);
    QVERIFY(!w->clock()->isRunning());
    // A commit while it waits belongs to no question.
    w->commitAnswer_slots("A");
    QVERIFY(!w->questions().value(2).isAnswered());
    QTRY_COMPARE(w->shownNumber(), 2);
    QVERIFY(w->pendingPicture().isEmpty());
    QVERIFY(w->clock()->isRunning());
    QCOMPARE(requestsTo("/pics/.*"), 1);
    // Shown again later, it does not wait a second time.
    w->showQuestion(1);
    w->showQuestion(2);
    QCOMPARE(w->shownNumber(), 2);
}

void TestExamQuestionWindow::slowFetchCommitsNothingAndIsOvertaken()
{
    LoopbackService::Reply slow = LoopbackService::Reply::json(ExamReplies::ok(ExamReplies::question(2)));
    slow.delayMs = 1500;
    m_env->service.route("GET", "/exam/question/2/.*", slow);
    ProbeWindow *w = startedWindow(3);
    QVERIFY(w);
    w->map().remove(2);
    w->clock()->start(3);
    QPointer<ProbeWindow> window(w);
    bool stepped = false;
    QTimer::singleShot(50, w, [&] {
        // The old question's time runs out and the pupil presses Submit during the fetch ...
        window->timeout_slots();
        window->commitAnswer_slots("B");
        QVERIFY(!window->clock()->isRunning());
        // ... and then moves on before question 2 arrived.
        window->showQuestion(3);
        stepped = true;
    });
    w->button("next")->click();
    QVERIFY(stepped);
    QCOMPARE(requestsTo("/exam/answer/.*"), 0);
    QVERIFY(!w->questions().value(1).isAnswered());
    QCOMPARE(w->shownNumber(), 3);
    QCOMPARE(w->currentNumber(), 3);
    QVERIFY(w->questions().contains(2));
}

void TestExamQuestionWindow::childrensWindowRunsTheSameFlow()
{
    auto *w = new MExamQuestionBabyWid(m_parent, QSize(1200, 720));
    w->setDataManager(m_data);
    PlanObj plan;
    plan.count = "3";
    plan.exam_key = "K1";
    w->startExam(plan);
    w->show();
    QTRY_COMPARE(w->shownNumber(), 1);
    QCOMPARE(w->clock()->style(), 0);
    QVERIFY(!w->clock()->hasBackdrop());   // it stands on the window's own background
    // Its board draws its row pictures under the buttons, which paint over it.
    QVERIFY(!w->board()->hasBackdrop());
    QTRY_VERIFY(w->board()->buttons().at(0)->isVisible());
    for (const MQsMoreStatuBtn *button : w->board()->buttons())
        QVERIFY(!button->hasBackdrop() && !button->testAttribute(Qt::WA_OpaquePaintEvent));
    QCOMPARE(w->board()->buttons().size(), 3);
    QCOMPARE(w->titleLabel()->text(), QString("口算练习"));
    w->commitAnswer_slots("A");
    QTRY_COMPARE(w->shownNumber(), 2);
    QCOMPARE(requestsTo("/exam/question/\\d+/K1\\.json"), 2);
    w->button("sound")->click();
    QVERIFY(!w->isSoundOn());
    w->button("pause")->click();
    QVERIFY(w->findChild<MQsPauseClew *>("pause"));
}

void TestExamQuestionWindow::pauseDuringAWaitKeepsTheClockHeld_data()
{
    slowLoadRows();
}

// The pupil pauses while the next question loads: when it arrives its clock waits behind the
// prompt, and Continue starts it.
void TestExamQuestionWindow::pauseDuringAWaitKeepsTheClockHeld()
{
    QFETCH(bool, picture);
    ProbeWindow *w = windowWithSlowSecond(picture);
    QVERIFY(w);
    QPointer<ProbeWindow> window(w);
    bool paused = false;
    QTimer::singleShot(50, w, [&] {
        QCOMPARE(window->shownNumber(), 0);   // still loading
        window->button("pause")->click();
        paused = true;
    });
    w->button("next")->click();
    QTRY_VERIFY(paused);
    QTRY_COMPARE(w->shownNumber(), 2);
    auto *prompt = w->findChild<MQsPauseClew *>("pause");
    QVERIFY(prompt && prompt->isVisible());
    QVERIFY(!w->clock()->isRunning());
    QCOMPARE(w->clock()->secondsLeft(), 30);
    prompt->findChild<QPushButton *>("OK")->click();   // Continue
    QVERIFY(w->clock()->isRunning());
    QCOMPARE(w->clock()->secondsLeft(), 30);
}

void TestExamQuestionWindow::promptKeepsEscapeWhenAQuestionArrives_data()
{
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<bool>("fetch");   // the question arrives from a fetch, else by an answer's move
    QTest::newRow("pause, fetch") << "pause" << true;
    QTest::newRow("quit, fetch") << "exit" << true;
    QTest::newRow("quit, move after a time-out") << "exit" << false;
}

// A question that arrives behind the pause or quit prompt leaves the keys with the prompt: Escape
// still answers it (Continue, or No) instead of reaching the window behind, where it would ask
// to quit once more.
void TestExamQuestionWindow::promptKeepsEscapeWhenAQuestionArrives()
{
    QFETCH(QString, prompt);
    QFETCH(bool, fetch);
    LoopbackService::Reply slow = LoopbackService::Reply::json(ExamReplies::ok(ExamReplies::question(2)));
    slow.delayMs = 300;
    m_env->service.route("GET", "/exam/question/2/.*", slow);
    ProbeWindow *w = startedWindow(3);
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowActive(m_parent));
    QPointer<ProbeWindow> window(w);
    if (fetch) {
        w->map().remove(2);
        bool pressed = false;
        QTimer::singleShot(50, w, [&] {
            window->button(prompt)->click();
            pressed = true;
        });
        w->button("next")->click();
        QVERIFY(pressed);
    } else {
        w->button(prompt)->click();
        w->viewManager()->commitAnswer_slots();   // the clock runs out behind the prompt
    }
    QTRY_COMPARE(w->shownNumber(), 2);
    const QString name = prompt == "pause" ? "pause" : "quit";
    QPointer<MExamClew> shown = w->findChild<MExamClew *>(name);
    QVERIFY(shown && shown->isVisible());
    QSignalSpy answered(shown.data(), &MExamClew::operation_signals);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(answered.size(), 1);
    QCOMPARE(answered.at(0).at(0).toInt(), prompt == "pause" ? 0 : 1);   // Continue, or No
    QTRY_VERIFY(!shown);
    QVERIFY(window);
    QVERIFY(!w->findChild<MExamClew *>());
    QVERIFY(w->clock()->isRunning());   // question 2's time runs once the prompt has gone
}

void TestExamQuestionWindow::replyWithoutAQuestionIsAFailedFetch_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("data is an empty list") << QByteArray(R"({"status":200,"statusText":"OK","data":[]})");
    QTest::newRow("data is a list of the question")
        << QByteArray(R"({"status":200,"statusText":"OK","data":[)")
               + QJsonDocument(ExamReplies::question(2)).toJson(QJsonDocument::Compact) + "]}";
    QTest::newRow("no data") << QByteArray(R"({"status":200,"statusText":"OK"})");
    QTest::newRow("data is text") << QByteArray(R"({"status":200,"statusText":"OK","data":"题目"})");
    QTest::newRow("data is null") << QByteArray(R"({"status":200,"statusText":"OK","data":null})");
}

// A reply that says OK but holds no question is no blank question to keep: the area offers
// the retry and the next visit fetches again.
void TestExamQuestionWindow::replyWithoutAQuestionIsAFailedFetch()
{
    QFETCH(QByteArray, body);
    m_env->service.route("GET", "/exam/question/2/.*", LoopbackService::Reply::json(body));
    ProbeWindow *w = startedWindow(3);
    QVERIFY(w);
    w->map().remove(2);
    w->button("next")->click();
    QCOMPARE(w->viewManager()->statusText(), QuestionViewMge::tr("Data download failed, please try again"));
    QCOMPARE(w->shownNumber(), 0);
    QVERIFY(!w->questions().contains(2));
    QVERIFY(!w->clock()->isRunning());
    w->commitAnswer_slots("A");
    QCOMPARE(requestsTo("/exam/answer/.*"), 0);

    m_env->service.route("GET", "/exam/question/2/.*",
                         LoopbackService::Reply::json(ExamReplies::ok(ExamReplies::question(2))));
    w->showQuestion(2);
    QCOMPARE(w->shownNumber(), 2);
    QCOMPARE(requestsTo("/exam/question/2/.*"), 2);
    QVERIFY(w->clock()->isRunning());
}

void TestExamQuestionWindow::serviceSecondsRunTheClock_data()
{
    QTest::addColumn<QString>("timeLeft");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("running");
    QTest::newRow("30") << "30" << 30 << true;
    QTest::newRow("fraction") << "30.5" << 30 << true;
    QTest::newRow("int's largest") << "2147483647" << 2147483647 << true;
    QTest::newRow("past the int") << "99999999999" << 2147483647 << true;
    QTest::newRow("far past the int") << "1e300" << 2147483647 << true;
    QTest::newRow("untimed -1") << "-1" << 0 << false;
    // A question sent without its seconds (or with text in their place) has no time limit,
    // rather than a limit of none that marks it wrong before the pupil has read it.
    QTest::newRow("no seconds given") << "" << 0 << false;
    QTest::newRow("seconds as text") << "soon" << 0 << false;
}

// The seconds a question is given, as the service writes them: none is taken away at once.
void TestExamQuestionWindow::serviceSecondsRunTheClock()
{
    QFETCH(QString, timeLeft);
    QFETCH(int, seconds);
    QFETCH(bool, running);
    ProbeWindow *w = startedWindow(2);
    QVERIFY(w);
    QuestionObj q = record(2);
    q.time_left = timeLeft;
    w->map()[2] = q;
    w->showQuestion(2);
    QCOMPARE(w->shownNumber(), 2);
    QCOMPARE(w->clock()->secondsLeft(), seconds);
    QCOMPARE(w->clock()->isRunning(), running);
    if (running) {
        w->clock()->timeOut_slots();   // one second on: the question is still open
        QVERIFY(!w->questions().value(2).isAnswered());
        QCOMPARE(w->clock()->secondsLeft(), seconds - 1);
    }
}

void TestExamQuestionWindow::timeLeftIsKeptWhenTheQuestionIsLeft_data()
{
    QTest::addColumn<QString>("timeLeft");
    QTest::addColumn<int>("ticks");      // seconds spent on the question before leaving it
    QTest::addColumn<int>("seconds");    // what its clock shows on the way back
    QTest::addColumn<bool>("running");
    QTest::newRow("timed") << "30" << 4 << 26 << true;
    QTest::newRow("untimed -1") << "-1" << 0 << 0 << false;
    QTest::newRow("untimed -30") << "-30" << 0 << 0 << false;
    QTest::newRow("no seconds given") << "" << 0 << 0 << false;
    QTest::newRow("seconds as text") << "soon" << 0 << 0 << false;
}

// The pupil picks another question on the board and comes back: a timed question goes on from
// where its clock stood, an untimed one stays untimed instead of running out at the first tick.
void TestExamQuestionWindow::timeLeftIsKeptWhenTheQuestionIsLeft()
{
    QFETCH(QString, timeLeft);
    QFETCH(int, ticks);
    QFETCH(int, seconds);
    QFETCH(bool, running);
    ProbeWindow *w = startedWindow(3);
    QVERIFY(w);
    w->map()[2].time_left = timeLeft;
    w->board()->buttons().at(1)->click();
    QCOMPARE(w->shownNumber(), 2);
    for (int i = 0; i < ticks; ++i)
        w->clock()->timeOut_slots();
    for (int round = 0; round < 2; ++round) {
        w->board()->buttons().at(2)->click();
        QCOMPARE(w->shownNumber(), 3);
        w->board()->buttons().at(1)->click();
        QCOMPARE(w->shownNumber(), 2);
        QCOMPARE(w->clock()->secondsLeft(), seconds);
        QCOMPARE(w->clock()->isRunning(), running);
    }
    if (running)
        w->clock()->timeOut_slots();   // one more second: the question is still open
    QVERIFY(!w->questions().value(2).isAnswered());
    QCOMPARE(requestsTo("/exam/answer/.*"), 0);
}

void TestExamQuestionWindow::choiceDuringACommitStands_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("shown");
    QTest::newRow("next") << "next" << 3;
    QTest::newRow("previous") << "previous" << 1;
    QTest::newRow("board") << "board" << 5;
    QTest::newRow("pause") << "pause" << 2;
}

// The pupil presses a button while a committed answer is still on its way: where they chose
// to be is where they stay, without the commit's own move afterwards.
void TestExamQuestionWindow::choiceDuringACommitStands()
{
    QFETCH(QString, choice);
    QFETCH(int, shown);
    LoopbackService::Reply slow = LoopbackService::Reply::json(ExamReplies::ok(QJsonObject()));
    // The answer cannot come back before the send's own wait has started, so a choice queued
    // for that wait's first turn is made while the answer is on its way.
    slow.delayMs = 50;
    m_env->service.route("POST", "/exam/answer/.*", slow);
    ProbeWindow *w = startedWindow(5);
    QVERIFY(w);
    auto *pause = w->findChild<QTimer *>(QStringLiteral("movePause"));
    QVERIFY(pause);
    w->showQuestion(2);
    QPointer<ProbeWindow> window(w);
    bool chosen = false;
    QTimer::singleShot(0, w, [&] {
        if (choice == "board")
            window->board()->buttons().at(4)->click();
        else
            window->button(choice)->click();
        chosen = true;
    });
    w->commitAnswer_slots("A");
    QVERIFY(chosen);
    QVERIFY(w->questions().value(2).isAnswered());
    QCOMPARE(requestsTo("/exam/answer/2/.*"), 1);
    QVERIFY(!pause->isActive());
    QCOMPARE(w->shownNumber(), shown);
    QCOMPARE(w->findChild<MQsPauseClew *>("pause") != nullptr, choice == "pause");
}

void TestExamQuestionWindow::failedAnswerIsSentAgainWithTheNext_data()
{
    QTest::addColumn<LoopbackService::Reply>("failure");
    LoopbackService::Reply late = LoopbackService::Reply::json(ExamReplies::ok(QJsonObject()));
    late.delayMs = 2000;
    LoopbackService::Reply cut = LoopbackService::Reply::json(ExamReplies::ok(QJsonObject()) + QByteArray(200, ' '));
    cut.cutAfter = 10;
    QTest::newRow("HTTP error") << LoopbackService::Reply::text("Internal error", 500);
    QTest::newRow("refusal inside a 200") << LoopbackService::Reply::json(R"({"status":500,"statusText":"ERROR"})");
    QTest::newRow("cut half way") << cut;
    QTest::newRow("no reply in time") << late;
}

// The first answer is not taken: it is kept, and goes again (once more, and only once) when the
// next answer goes out.
void TestExamQuestionWindow::failedAnswerIsSentAgainWithTheNext()
{
    QFETCH(LoopbackService::Reply, failure);
    const int savedCap = MTimeouts::cap();
    MTimeouts::setCap(300);   // the first answer's wait, and the wait before its retry on its own
    auto answers = std::make_shared<std::atomic<int>>(0);
    m_env->service.route("POST", "/exam/answer/.*", [answers, failure](const LoopbackService::Request &) {
        return answers->fetch_add(1) == 0 ? failure : LoopbackService::Reply::json(ExamReplies::ok(QJsonObject()));
    });
    ProbeWindow *w = startedWindow(3);
    QVERIFY(w);
    w->commitAnswer_slots("A");
    QVERIFY(w->questions().value(1).isAnswered());
    QCOMPARE(w->outbox()->unsent(), 1);
    // What is sent from here on is answered in time, also on a loaded machine.
    MTimeouts::setCap(savedCap);
    QTRY_COMPARE(w->shownNumber(), 2);
    w->commitAnswer_slots("B");
    QCOMPARE(w->outbox()->unsent(), 0);
    QCOMPARE(requestsTo("/exam/answer/1/K1\\.json"), 2);
    QCOMPARE(requestsTo("/exam/answer/2/K1\\.json"), 1);
    const QList<LoopbackService::Request> sent = m_env->service.requestsTo("/exam/answer/.*");
    QCOMPARE(sent.last().body, QByteArray("useranswer=B"));
    QCOMPARE(sent.at(1).body, QByteArray("useranswer=A"));
    QVERIFY(!w->outbox()->findChild<QTimer *>()->isActive());
}

void TestExamQuestionWindow::answersStillUnsentAtTheEndAreTold_data()
{
    QTest::addColumn<bool>("serviceBack");
    QTest::addColumn<bool>("questionOpen");
    QTest::newRow("service still away") << false << false;
    QTest::newRow("service back at the end") << true << false;
    QTest::newRow("service away, quit prompt first") << false << true;
    QTest::newRow("service back, quit prompt first") << true << true;
}

// Answers given and none taken: ending the exam tries them once more, and the pupil is told in
// one notice when they still could not be sent. The notice stands on top (the quit prompt that
// led there is gone) and waits for the pupil's tap before the window goes.
void TestExamQuestionWindow::answersStillUnsentAtTheEndAreTold()
{
    QFETCH(bool, serviceBack);
    QFETCH(bool, questionOpen);
    m_env->service.route("POST", "/exam/answer/.*", LoopbackService::Reply::text("Bad gateway", 502));
    ProbeWindow *w = startedWindow(2);
    QVERIFY(w);
    QPointer<ProbeWindow> alive(w);
    const int answered = questionOpen ? 1 : 2;
    for (int n = 1; n <= answered; ++n) {
        QTRY_COMPARE(w->shownNumber(), n);
        w->commitAnswer_slots("A");
    }
    QCOMPARE(w->outbox()->unsent(), answered);
    const int before = requestsTo("/exam/answer/.*");
    if (serviceBack)
        m_env->service.route("POST", "/exam/answer/.*", LoopbackService::Reply::json(ExamReplies::ok(QJsonObject())));
    QSignalSpy quit(w, &ExamQuestionAbs::quit_signals);
    bool readable = false;
    const QStringList notices = exitTakingNotices(w, &readable);
    QCOMPARE(quit.size(), 1);
    if (serviceBack) {
        QVERIFY(notices.isEmpty());
        QCOMPARE(requestsTo("/exam/answer/.*"), before + answered);
    } else {
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.first().contains(QString::number(answered)), qPrintable(notices.first()));
        QVERIFY(readable);
        QCOMPARE(requestsTo("/exam/answer/.*"), before + 1);
    }
    QTRY_VERIFY(!alive);
}

QStringList TestExamQuestionWindow::exitTakingNotices(ProbeWindow *w, bool *readable)
{
    QStringList notices;
    QPointer<ProbeWindow> alive(w);
    w->button("exit")->click();
    // With a question still open the quit prompt asks first; the pupil confirms.
    if (alive) {
        if (auto *prompt = w->findChild<MQsQuitClew *>("quit"); prompt && prompt->isVisible())
            prompt->findChild<QPushButton *>("OK")->click();
    }
    if (!alive)
        return notices;
    auto *notice = w->findChild<MMessageDialog *>("unsentAnswers");
    if (!notice)
        return notices;
    if (readable) {
        // Shown, with no prompt left open over it or beside it.
        bool covered = false;
        for (MExamClew *prompt : w->findChildren<MExamClew *>())
            covered = covered || prompt->isVisible();
        *readable = notice->isVisible() && !covered;
    }
    notices << notice->findChild<QLabel *>("msgtext")->text();
    notice->findChild<QPushButton *>("canclebtn")->click();
    return notices;
}

// An exam ends with its answers unsent and its window goes. Once the service answers again,
// the next exam's first answer takes them along, each once and before its own.
void TestExamQuestionWindow::answersKeptAtTheEndGoWithTheNextExam()
{
    m_env->service.route("POST", "/exam/answer/.*", LoopbackService::Reply::text("Bad gateway", 502));
    ProbeWindow *w = startedWindow(2);
    QVERIFY(w);
    QPointer<ProbeWindow> first(w);
    w->commitAnswer_slots("A");
    QTRY_COMPARE(w->shownNumber(), 2);
    w->commitAnswer_slots(QStringLiteral("北京"));
    const QStringList notices = exitTakingNotices(w);
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().contains("kept"), qPrintable(notices.first()));
    QTRY_VERIFY(!first);

    auto taken = std::make_shared<QStringList>();
    auto lock = std::make_shared<QMutex>();
    m_env->service.route("POST", "/exam/answer/.*", [taken, lock](const LoopbackService::Request &r) {
        QMutexLocker locked(lock.get());
        *taken << r.path.section('/', 3, 3) + "=" + r.param("useranswer");
        return LoopbackService::Reply::json(ExamReplies::ok(QJsonObject()));
    });
    w = startedWindow(2);
    QVERIFY(w);
    w->commitAnswer_slots("C");
    QTRY_COMPARE(w->outbox()->unsent(), 0);
    QMutexLocker locked(lock.get());
    QCOMPARE(*taken, (QStringList{"1=A", QStringLiteral("2=北京"), "1=C"}));
}

void TestExamQuestionWindow::semicolonInABlankIsJudgedAndSentAsTyped_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("isRight");
    QTest::newRow("a ; inside a blank") << QStringList{"3;4", "x"} << "3\\;4;x" << true;
    QTest::newRow("a blank ending in ;") << QStringList{"1;", "2"} << "1;2" << false;
}

// A typed question whose first blank holds ";": Submit commits it, the verdict compares each
// blank with its own right answer, and the service is sent the blanks joined by ";", as ever.
void TestExamQuestionWindow::semicolonInABlankIsJudgedAndSentAsTyped()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, right);
    QFETCH(bool, isRight);
    ProbeWindow *w = startedWindow(2);
    QVERIFY(w);
    QuestionObj q = record(2);
    q.question_type = "2";
    q.question_description = "<p><input> and <input></p>";
    q.question_right_answer = right;
    q.answer_explanations.clear();
    w->map().insert(2, q);
    w->showQuestion(2);
    QTRY_COMPARE(w->shownNumber(), 2);
    QList<QLineEdit *> fields;
    QTRY_COMPARE((fields = w->viewManager()->view()->htmlView()->findChildren<QLineEdit *>()).size(), 2);
    fields.at(0)->setText(typed.at(0));
    fields.at(1)->setText(typed.at(1));
    QTest::mouseClick(w->viewManager()->view()->submitButton(), Qt::LeftButton);
    QVERIFY(w->questions().value(2).isAnswered());
    QCOMPARE(w->questions().value(2).answered_right, isRight);
    const QList<LoopbackService::Request> sent = m_env->service.requestsTo("/exam/answer/2/K1\\.json");
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().param("useranswer"), typed.join(';'));
}

void TestExamQuestionWindow::continueAfterACommitShowsTheAnswer_data()
{
    QTest::addColumn<bool>("duringSend");
    QTest::newRow("paused while the answer is sent") << true;
    QTest::newRow("paused before the move") << false;
}

// The pupil pauses right after answering, so the answer's move is not made: on Continue the
// question area shows the answered question with its verdict, not its "submitting" text for ever.
void TestExamQuestionWindow::continueAfterACommitShowsTheAnswer()
{
    QFETCH(bool, duringSend);
    LoopbackService::Reply slow = LoopbackService::Reply::json(ExamReplies::ok(QJsonObject()));
    slow.delayMs = 50;
    m_env->service.route("POST", "/exam/answer/.*", slow);
    ProbeWindow *w = startedWindow(3);
    QVERIFY(w);
    w->showQuestion(2);
    QPointer<ProbeWindow> window(w);
    bool paused = false;
    const auto pause = [&] {
        window->button("pause")->click();
        paused = true;
    };
    if (duringSend)
        QTimer::singleShot(0, w, pause);
    w->viewManager()->commitAnswer_slots();   // the clock ran out
    if (!duringSend) {
        QVERIFY(w->findChild<QTimer *>(QStringLiteral("movePause"))->isActive());
        pause();
    }
    QVERIFY(paused);
    QVERIFY(w->questions().value(2).isAnswered());
    auto *prompt = w->findChild<MQsPauseClew *>("pause");
    QVERIFY(prompt);
    prompt->findChild<QPushButton *>("OK")->click();   // Continue
    QCOMPARE(w->shownNumber(), 2);
    QVERIFY(w->viewManager()->statusText().isEmpty());
    QVERIFY(w->viewManager()->view()->isVisible());
    QVERIFY(w->viewManager()->view()->resultText()->isVisible());
    QVERIFY(w->button("analyze")->isVisible());
    QVERIFY(!w->clock()->isRunning());
    QCOMPARE(requestsTo("/exam/answer/.*"), 1);
}

void TestExamQuestionWindow::handwritingBoardFollowsQuickPresses_data()
{
    QTest::addColumn<int>("presses");
    QTest::newRow("1") << 1;
    QTest::newRow("2") << 2;
    QTest::newRow("3") << 3;
    QTest::newRow("4") << 4;
    QTest::newRow("5") << 5;
}

// The handwriting button pressed again while the board slides: an odd number of presses leaves
// it in, an even number out.
void TestExamQuestionWindow::handwritingBoardFollowsQuickPresses()
{
    QFETCH(int, presses);
    ProbeWindow *w = startedWindow(2);
    QVERIFY(w);
    MCButton *handWrite = w->button("handWriteButton");
    QVERIFY(handWrite);
    for (int i = 0; i < presses; ++i)
        handWrite->click();
    MHandwritingBoard *board = MHandwritingBoard::currentInstance();
    QVERIFY(board);
    // The slide is run to its end at once instead of waiting for it.
    for (QPropertyAnimation *slide : board->findChildren<QPropertyAnimation *>())
        slide->setCurrentTime(slide->totalDuration());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(board->findChildren<QPropertyAnimation *>().isEmpty());
    if (presses % 2) {
        QVERIFY(board->isVisible());
        QCOMPARE(board->pos(), QPoint(0, 0));
    } else {
        QVERIFY(board->isHidden());
    }
}

void TestExamQuestionWindow::windowGoesDuringAWait_data()
{
    QTest::addColumn<QString>("wait");
    QTest::newRow("question fetch") << "fetch";
    QTest::newRow("question picture") << "picture";
    QTest::newRow("answer sent") << "commit";
}

// The window is deleted (its parent page closed) while it waits: nothing touches it after,
// and the data service goes on serving.
void TestExamQuestionWindow::windowGoesDuringAWait()
{
    QFETCH(QString, wait);
    LoopbackService::Reply slow = LoopbackService::Reply::json(ExamReplies::ok(ExamReplies::question(2)));
    slow.delayMs = 300;
    LoopbackService::Reply slowPicture = LoopbackService::Reply::text(QByteArray("PNG"));
    slowPicture.delayMs = 300;
    LoopbackService::Reply slowAnswer = LoopbackService::Reply::json(ExamReplies::ok(QJsonObject()));
    slowAnswer.delayMs = 300;
    m_env->service.route("GET", "/exam/question/2/.*", slow);
    m_env->service.route("GET", "/pics/.*", slowPicture);
    m_env->service.route("POST", "/exam/answer/.*", slowAnswer);
    ProbeWindow *w = startedWindow(3);
    QVERIFY(w);
    QPointer<ProbeWindow> window(w);
    QSignalSpy pictures(m_data, &PracticeDataMag::downPictureDone_signals);
    bool gone = false;
    QTimer::singleShot(50, m_parent, [&] { delete window.data(); gone = true; });
    if (wait == "fetch") {
        w->map().remove(2);
        w->button("next")->click();
    } else if (wait == "picture") {
        w->map()[2] = waitingForPicture(2, m_env->service.baseUrl() + "/pics/p.png");
        w->button("next")->click();
    } else {
        w->commitAnswer_slots("A");
        QCOMPARE(requestsTo("/exam/answer/1/K1\\.json"), 1);
    }
    QTRY_VERIFY(gone);
    QVERIFY(!window);
    if (wait == "picture")
        QTRY_COMPARE(pictures.size(), 1);   // it arrives with no window to show it
    QuestionObj q;
    QVERIFY(m_data->getQuestion("3", "K1", q));
    QCOMPARE(q.id, QString("q3"));
}

// Restart pressed while the next question is fetched: every question opens again with full
// time from the first, and the fetch that ends later changes nothing on show.
void TestExamQuestionWindow::restartDuringAFetch()
{
    LoopbackService::Reply slow = LoopbackService::Reply::json(ExamReplies::ok(ExamReplies::question(2)));
    slow.delayMs = 300;
    m_env->service.route("GET", "/exam/question/2/.*", slow);
    ProbeWindow *w = startedWindow(3);
    QVERIFY(w);
    w->commitAnswer_slots("A");
    w->map().remove(2);
    QPointer<ProbeWindow> window(w);
    bool restarted = false;
    QTimer::singleShot(150, w, [&] {
        window->button("pause")->click();
        window->findChild<MQsPauseClew *>("pause")->findChild<QPushButton *>("CANCEL")->click();
        restarted = true;
    });
    QTRY_VERIFY(restarted);
    QTRY_VERIFY(w->questions().contains(2));
    QCOMPARE(w->shownNumber(), 1);
    QVERIFY(w->clock()->isRunning());
    QCOMPARE(w->clock()->secondsLeft(), 30);
    QVERIFY(!w->questions().value(1).isAnswered());
    QVERIFY(!w->findChild<MQsPauseClew *>("pause") || !w->findChild<MQsPauseClew *>("pause")->isVisible());
}

// Quit confirmed while a question is fetched: the exam ends once and the window goes.
void TestExamQuestionWindow::quitDuringAFetch()
{
    ProbeWindow *w = windowWithSlowSecond(false);
    QVERIFY(w);
    QPointer<ProbeWindow> window(w);
    QSignalSpy quit(w, &ExamQuestionAbs::quit_signals);
    QTimer::singleShot(50, w, [&] {
        window->button("exit")->click();
        window->findChild<MQsQuitClew *>("quit")->findChild<QPushButton *>("OK")->click();
    });
    w->button("next")->click();
    QCOMPARE(quit.size(), 1);
    QTRY_VERIFY(!window);
}

void TestExamQuestionWindow::pictureThatCannotComeShowsTheQuestion_data()
{
    QTest::addColumn<QString>("address");   // after the loopback's base when it starts with "/"
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("files");   // pictures kept in the data folder
    QTest::newRow("redirect to file:") << "/pics/redir.png" << 1 << 0;
    QTest::newRow("file:") << "file:///etc/hostname" << 0 << 0;
    QTest::newRow("data:") << "data:image/png;base64,iVBORw0KGgo=" << 0 << 0;
    QTest::newRow("ftp:") << "ftp://127.0.0.1/x.png" << 0 << 0;
    QTest::newRow("no file name") << "::::" << 0 << 0;
    QTest::newRow("dot dot") << "/pics/../../x.png" << 1 << 1;
    QTest::newRow("encoded dot dot") << "/pics/%2e%2e/%2e%2e/y.png" << 1 << 1;
}

// A question picture that cannot be fetched (a hostile address or redirect, a name no file can
// take) ends the question's wait: the question shows with its clock, and no file is written
// outside the data folder.
void TestExamQuestionWindow::pictureThatCannotComeShowsTheQuestion()
{
    QFETCH(QString, address);
    QFETCH(int, requests);
    QFETCH(int, files);
    m_env->service.route("GET", "/pics/redir\\.png", LoopbackService::Reply::redirect("file:///etc/hostname"));
    m_env->service.route("GET", "/(x|y)\\.png", LoopbackService::Reply::text("PNG"));
    ProbeWindow *w = startedWindow(3);
    QVERIFY(w);
    w->map()[2] = waitingForPicture(2, address.startsWith('/') ? m_env->service.baseUrl() + address : address);
    w->showQuestion(2);
    QTRY_COMPARE(w->shownNumber(), 2);
    QVERIFY(w->clock()->isRunning());
    QCOMPARE(requestsTo("/.*"), requests);
    const QDir folder(w->dataDir());
    QCOMPARE(folder.entryList(QDir::Files).size(), files);
    QVERIFY(!QFileInfo::exists(folder.filePath("../x.png")) && !QFileInfo::exists(folder.filePath("../y.png")));
}


void TestExamQuestionWindow::unsubmittedAnswerComesBack_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("given");   // letters chosen, or the text typed
    QTest::addColumn<QString>("leave");

    for (const char *leave : {"previous", "next", "board"}) {
        QTest::newRow(qPrintable(QStringLiteral("single choice, %1").arg(leave))) << "0" << "C" << leave;
        QTest::newRow(qPrintable(QStringLiteral("multiple choice, %1").arg(leave))) << "1" << "A;C" << leave;
        QTest::newRow(qPrintable(QStringLiteral("typed, %1").arg(leave))) << "2" << "Paris" << leave;
        QTest::newRow(qPrintable(QStringLiteral("typed Chinese, %1").arg(leave))) << "2" << "北京" << leave;
    }
}

// A choice or a text not yet submitted stays with its question when the pupil goes elsewhere
// and shows again on return, unjudged (the board does not mark it); Submit then judges it.
void TestExamQuestionWindow::unsubmittedAnswerComesBack()
{
    QFETCH(QString, type);
    QFETCH(QString, given);
    QFETCH(QString, leave);

    ProbeWindow *w = startedWindow(3);
    QVERIFY(w);
    QuestionObj second = record(2);
    second.question_type = type;
    second.question_right_answer = given;
    if (type == "2") {
        second.question_description = QStringLiteral("<p>首都是 <input type=\"text\" style=\"width:120px;\"> 。</p>");
        second.answer_explanations.clear();
    } else {
        second.answer_explanations = QStringList{"a", "b", "c", "d"};
    }
    w->map()[2] = second;
    QuestionView *view = w->viewManager()->view();
    MHTmlViewWid *html = view->htmlView();
    // Question 2 on show and laid out: its fields made by the first paint, its choices placed
    // when the text view reports that paint.
    QSignalSpy laidOut(html, &MHTmlViewWid::loadDone_signals);
    const auto secondShown = [&] {
        return QTest::qWaitFor([&] { return w->shownNumber() == 2 && !laidOut.isEmpty(); });
    };
    const auto field = [&]() -> QLineEdit * {
        for (QWidget *widget : html->elementWidgets())
            if (auto *line = qobject_cast<QLineEdit *>(widget))
                return line;
        return nullptr;
    };
    laidOut.clear();
    w->showQuestion(2);
    QVERIFY(secondShown());
    if (type == "2") {
        QTRY_VERIFY(field());
        field()->setText(given);
    } else {
        for (const QString &letter : given.split(';'))
            view->choiceButton(letter.at(0).unicode() - 'A')->click();
    }
    QCOMPARE(view->answer(), given);

    if (leave == "board")
        w->board()->buttons().at(2)->click();
    else
        w->button(leave)->click();
    const int elsewhere = leave == "previous" ? 1 : 3;
    QTRY_COMPARE(w->shownNumber(), elsewhere);
    QCOMPARE(view->answer(), QString());   // the question shown instead holds nothing of it
    QVERIFY(!w->questions().value(2).isAnswered());
    QCOMPARE(w->board()->buttons().at(1)->status(), 3);

    // Back the way the pupil left.
    laidOut.clear();
    if (leave == "board")
        w->board()->buttons().at(1)->click();
    else
        w->button(leave == "previous" ? "next" : "previous")->click();
    QVERIFY(secondShown());
    QTRY_COMPARE(view->answer(), given);
    if (type == "2") {
        QVERIFY(field()->isEnabled());
    } else {
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(view->choiceButton(i)->isChecked(), given.contains(PracticeDataMag::answerLetter(i)));
            QVERIFY(view->choiceButton(i)->isVisible());
            QVERIFY(view->choiceButton(i)->isEnabled());
        }
    }
    QVERIFY(!w->questions().value(2).isAnswered());
    QCOMPARE(w->board()->buttons().at(1)->status(), 0);
    QCOMPARE(requestsTo("/exam/answer/.*"), 0);

    view->submitButton()->click();
    QVERIFY(w->questions().value(2).isAnswered());
    QCOMPARE(w->questions().value(2).user_answer, given);
    QVERIFY(w->questions().value(2).answered_right);
    QCOMPARE(w->board()->buttons().at(1)->status(), 1);
    QTRY_COMPARE(requestsTo("/exam/answer/2/K1\\.json"), 1);
}

QTEST_MAIN(TestExamQuestionWindow)
#include "tst_examquestionwindow.moc"
