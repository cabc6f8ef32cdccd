// The question area: judging committed answers, the Submit gate against the window's own
// commit, the choice row (letters shown, placed, locked and kept across relayouts), the verdict
// with both answers as text, and the status texts painted in place of the question.

#include "languageswitch.h"
#include "mhtmlviewwid.h"
#include "mthememanage.h"
#include "mylistview_ver.h"
#include "paintcounter.h"
#include "questionview.h"
#include "questionviewmge.h"
#include "screenpicture.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QtTest>

#include <algorithm>

namespace {
// Builds an open question with fixed number, score and right answer. In these tests type "0" takes
// one choice, "1" takes several and "2" is typed into fields.
QuestionObj question(const QString &type, const QString &html, int choices = 4)
{
    QuestionObj q;
    q.number = "3";
    q.question_type = type;
    q.question_description = html;
    q.question_score = "5";
    q.question_right_answer = "A;C";
    q.answered = "false";
    // The number of explanations, not their text, tells the view how many choices to offer, so
    // empty strings are enough. Typed questions pass 0.
    for (int i = 0; i < choices; ++i)
        q.answer_explanations << QString();
    return q;
}

// Takes the question by value, so the caller's copy stays open. The verdict is stored as given and
// is not judged here, so a test can pair any answer with either verdict.
QuestionObj answered(QuestionObj q, const QString &answer, bool right)
{
    q.answered = "true";
    q.user_answer = answer;
    q.answered_right = right;
    return q;
}

// The questions the tests show, by name.
QuestionObj sample(const QString &name)
{
    // An unknown name falls through to the end and returns a default question, so a mistyped name
    // in a data row is not reported here.
    QuestionObj q;
    if (name == "short") {
        q = question("0", "1 + 1 = ?");
    } else if (name == "long") {
        // The one open multiple-choice sample; rows that need two checked choices beforehand start
        // from it.
        q = question("1", "<p>小明有 3 个苹果，</p><p>小红又给了他 5 个。</p><p>Which of these is how many he has now?</p>");
    } else if (name == "first") {
        q = question("0", "第 1 题：12 + 1 = ?");
        q.number = "1";
    } else if (name == "second") {
        q = question("0", "第 2 题：13 + 1 = ?");
        q.number = "2";
    } else if (name == "nine") {
        // Shares its markup with "ten" below, so going from one to the other changes nothing but
        // the number, which grows by a digit.
        q = question("0", "<b>Bold</b> x<sub>2</sub> + y<sup>3</sup> = ?");
        q.number = "9";
    } else if (name == "ten") {
        q = question("0", "<b>Bold</b> x<sub>2</sub> + y<sup>3</sup> = ?");
        q.number = "10";
    } else if (name == "Chinese") {
        q = question("0", "下面哪个数是<b>偶数</b>？");
    } else if (name == "tall") {
        q = question("0", "Ǻ Ḉ Ÿ ∑ 😀 <sup>Å</sup> <sub>ĝ</sub> 龘");
    } else if (name == "picture") {
        q = question("0", "看图：<img src=\"map.png\" width=\"120\" height=\"80\"> 哪一个？");
    } else if (name == "fields") {
        q = question("2", "x = <input>，y = <select><option>1</option><option>2</option></select>", 0);
    } else if (name == "two") {
        q = question("0", "Yes or no?", 2);
    } else if (name == "review") {
        // The answer equals the right answer that question() sets. The wrong review below replaces
        // that right answer, since letters would not suit a typed question.
        q = answered(question("1", "Which two?"), "A;C", true);
    } else if (name == "wrong review") {
        q = answered(question("2", "Capital? <input>", 0), "Rome", false);
        q.question_right_answer = "Paris";
    }
    return q;
}

QString firstDifference(const QImage &a, const QImage &b)
{
    // The sizes are compared first because pixel() needs coordinates inside both images. The scan
    // goes row by row, so the point reported is the topmost difference, and an empty string means
    // the images agree.
    if (a.size() != b.size())
        return QStringLiteral("sizes differ");
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("first difference at %1,%2").arg(x).arg(y);
    return QString();
}

// Every widget in the question area as it stands: where it is in the window, and how it looks.
struct WidgetState
{
    // Becomes null when the widget is deleted, so a widget created later at the same address is
    // not mistaken for the old one.
    QPointer<QWidget> widget;
    QRect rect;
    bool visible;
    bool checked;
    bool enabled;
};

// Lists the descendants of area at this moment. The widget in except and its ancestors are left
// out, because an ancestor's rectangle would enclose nearly everything and make any check against
// it empty.
QList<WidgetState> widgetStates(QWidget *window, QWidget *area, QWidget *except)
{
    QList<WidgetState> states;
    for (QWidget *w : area->findChildren<QWidget *>()) {
        if (w == except || w->isAncestorOf(except))
            continue;
        auto *button = qobject_cast<QAbstractButton *>(w);
        // Places are mapped to the window, so they stay comparable when a parent moves and can be
        // set against painted regions. Widgets that are not buttons count as unchecked.
        states.append({w, QRect(w->mapTo(window, QPoint()), w->size()), w->isVisible(), button && button->isChecked(),
                       w->isEnabled()});
    }
    return states;
}

// Records which of the widgets it watches were shown or hidden.
class ShowHideWatch : public QObject
{
public:
    QSet<QObject *> touched;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt also sends these events to visible children when their parent is hidden or shown, so
        // hiding a whole container would be recorded for the buttons in it too.
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            touched.insert(watched);
        // Returning false lets the event go on to the widget, so watching does not alter what is
        // watched.
        return false;
    }
};
} // namespace

// Each case works on a new 900 by 600 window. Loading a question ends with a signal that arrives
// from the event loop, so the tests go through showQuestion() or showIn(), which wait for it,
// before they look at widgets.
class TestQuestionViewMge : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void checkAnswer_data();
    void checkAnswer();
    void judgingTraceIsOffUnlessAsked();
    void submitNeedsCompleteAnswerDirectCommitTakesAny();
    void choiceAnswers_data();
    void choiceAnswers();
    void twoChoicesTakeTheLeftPlacesOfFour();
    void everyLetteredAnswerHasAChoice_data();
    void everyLetteredAnswerHasAChoice();
    void choicesAndSubmitStayInView_data();
    void choicesAndSubmitStayInView();
    void answeredChoiceShowsAllLockedAndSurvivesRelayout();
    void openChoiceKeepsPupilsChoiceOnRelayout();
    void choicesTakenBeforeTheNextQuestionIsPainted_data();
    void choicesTakenBeforeTheNextQuestionIsPainted();
    void typedAfterChoiceShowsNoChoices();
    void wrongVerdictShowsBothAnswersAsText();
    void answeredTypedQuestionIsFilledAndLocked();
    void semicolonTypedInABlankStaysInIt_data();
    void semicolonTypedInABlankStaysInIt();
    void statusCodes();
    void statusTextPlacement();
    void beforeFirstQuestionNothingHappens();
    void submitKeepsItsStyledLook();
    void choicesKeepTheirStyledLook();
    void languageChangeRewritesTheTexts();
    void nextQuestionPaintsOnlyWhatChanged();
    void nextQuestionLooksLikeAFreshOne_data();
    void nextQuestionLooksLikeAFreshOne();
    void nextQuestionRepaintsTheTextsAndWhatMoved_data();
    void nextQuestionRepaintsTheTextsAndWhatMoved();
    void choicesThatStayAreNotShownAgain_data();
    void choicesThatStayAreNotShownAgain();
    void verdictStandsAboveTheQuestion_data();
    void verdictStandsAboveTheQuestion();

private:
    bool showQuestion(const QuestionObj &q);
    static bool showIn(QuestionViewMge *area, const QuestionObj &q);
    QImage freshPicture(const QuestionObj &q, QuestionViewMge **area = nullptr, QWidget *keep = nullptr);
    QWidget *m_window = nullptr;
    // A child of m_window, which deletes it; cleanup() therefore only clears this pointer.
    QuestionViewMge *m_mge = nullptr;
};

void TestQuestionViewMge::init()
{
    m_window = new QWidget;
    m_window->resize(900, 600);
    m_mge = new QuestionViewMge(QString(), m_window);
    m_mge->resize(900, 600);
    m_window->show();
    // The tests compare what is painted, and a window that is not yet exposed gets no paint, so
    // nothing may start before this.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestQuestionViewMge::cleanup()
{
    delete m_window;
    m_window = nullptr;
    m_mge = nullptr;
}

bool TestQuestionViewMge::showQuestion(const QuestionObj &q)
{
    m_mge->setQuestion(q);
    // The spy is attached after setQuestion() because view() is null until the first question is
    // given. The signal must therefore come later, from the event loop; one sent inside
    // setQuestion() would be missed.
    QSignalSpy done(m_mge->view()->htmlView(), &MHTmlViewWid::loadDone_signals);
    return done.count() > 0 || done.wait(5000);
}

// Shows the question and waits until it and what its first paint placed are painted.
bool TestQuestionViewMge::showIn(QuestionViewMge *area, const QuestionObj &q)
{
    area->setQuestion(q);
    QSignalSpy done(area->view()->htmlView(), &MHTmlViewWid::loadDone_signals);
    if (!done.wait(5000))
        return false;
    // The first pass delivers the events now pending, and the second those which the first one
    // caused, such as the paints of choices that were just placed.
    QApplication::processEvents();
    QApplication::processEvents();
    return true;
}

// What a window like the test's shows with a fresh question area showing the question; the
// area stays alive in keep when one is given.
QImage TestQuestionViewMge::freshPicture(const QuestionObj &q, QuestionViewMge **area, QWidget *keep)
{
    // Used when no keep is given, and destroyed with the new area on return. A caller that asks
    // for the area must therefore also pass keep, or the pointer it gets back would dangle.
    QWidget own;
    QWidget *window = keep ? keep : &own;
    // The window and the area take the sizes of the test's own, without which a pixel comparison
    // would mean nothing.
    window->resize(m_window->size());
    auto *fresh = new QuestionViewMge(QString(), window);
    fresh->resize(m_mge->size());
    window->show();
    // On failure the result is a null image and the area pointer stays as the caller set it, so
    // callers check one or both.
    if (!QTest::qWaitForWindowExposed(window) || !showIn(fresh, q))
        return QImage();
    if (area)
        *area = fresh;
    return onScreen(window);
}

void TestQuestionViewMge::checkAnswer_data()
{
    // Semicolons separate the parts of the right answer and double bars the alternatives within a
    // part.
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("isRight");
    QTest::newRow("case ignored") << "A;B" << "a;b" << true;
    // Parts are compared place by place and not as a set, which is why choice answers have to be
    // written in letter order.
    QTest::newRow("order matters") << "A;B" << "B;A" << false;
    QTest::newRow("alternative") << "Paris||Lutetia" << "PARIS" << true;
    QTest::newRow("second alternative") << "Paris||Lutetia" << "lutetia" << true;
    QTest::newRow("no trimming") << "Paris" << "Paris " << false;
    // The trailing semicolon makes a second, empty part. Two parts against one is wrong whatever
    // the parts hold.
    QTest::newRow("two parts against one") << "A;" << "A" << false;
    QTest::newRow("empty against empty") << "" << "" << true;
    // The text after the bars is empty and is an alternative like any other, so leaving the answer
    // empty is right here.
    QTest::newRow("empty alternative") << "x||" << "" << true;
    QTest::newRow("timeout") << "A" << "timeout" << false;
    // The first part matches if case is ignored, but 6 is not 5, and a single wrong part makes the
    // whole answer wrong.
    QTest::newRow("one of two parts wrong") << "Paris||paris;5" << "PARIS;6" << false;
    QTest::newRow("alternatives per part") << "Paris||paris;5" << "PARIS;5" << true;
    // The bars have a meaning only in the right answer. In the given one they are plain text, so
    // "a||b" is compared whole with "a".
    QTest::newRow("bars are not alternatives in the answer") << "a" << "a||b" << false;
    QTest::newRow("Chinese and full-width case") << "北京||ＡＢ" << "ａｂ" << true;
}

void TestQuestionViewMge::checkAnswer()
{
    QFETCH(QString, right);
    QFETCH(QString, given);
    QFETCH(bool, isRight);
    QCOMPARE(QuestionViewMge::checkAnswer(right, given), isRight);
}

namespace {
// Global because Qt's message handler is a plain function pointer and can carry no state.
QStringList g_judgeLines;
void collectJudgeLines(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_judgeLines << text;
}

// Turns the judging trace on over whatever the rules (or QT_LOGGING_RULES) say.
QLoggingCategory::CategoryFilter g_rulesFilter = nullptr;
// Qt calls the filter for each logging category. The earlier filter runs first, so other
// categories keep their settings and only the debug level of the judging category is forced on.
void judgeTraceOn(QLoggingCategory *category)
{
    g_rulesFilter(category);
    if (qstrcmp(category->categoryName(), "tarvel.exam.judge") == 0)
        category->setEnabled(QtDebugMsg, true);
}
} // namespace

// A pupil's answers are not written to the log of an ordinary run; the trace is there when
// asked for by its category.
void TestQuestionViewMge::judgingTraceIsOffUnlessAsked()
{
    g_judgeLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectJudgeLines);
    QuestionViewMge::checkAnswer(QStringLiteral("A;B"), QStringLiteral("A;C"));
    // A copy taken before the trace is switched on. The list is not cleared afterwards, so a line
    // that leaked out here would show up in the last comparison as well.
    const QStringList silent = g_judgeLines;
    // Installing null puts the default filter in place and returns the one that was active. It
    // must be stored before judgeTraceOn is installed, since Qt applies a new filter to the known
    // categories at once and judgeTraceOn calls the stored one.
    g_rulesFilter = QLoggingCategory::installFilter(nullptr);   // the filter that applies the rules
    QLoggingCategory::installFilter(judgeTraceOn);
    QuestionViewMge::checkAnswer(QStringLiteral("A;B"), QStringLiteral("A;C"));
    QLoggingCategory::installFilter(g_rulesFilter);
    qInstallMessageHandler(previous);
    // Compared only after the filter and the handler are back, because a failing QCOMPARE returns
    // immediately and would leave them installed for later cases.
    QCOMPARE(silent, QStringList());
    // One line per part: A against A is true, B against C is false.
    QCOMPARE(g_judgeLines, QStringList({QStringLiteral("isRight=== true"), QStringLiteral("isRight=== false")}));
}

void TestQuestionViewMge::submitNeedsCompleteAnswerDirectCommitTakesAny()
{
    QVERIFY(showQuestion(question("2", "<input> and <input>", 0)));
    QSignalSpy committed(m_mge, &QuestionViewMge::commitAnswer_signals);
    QuestionView *view = m_mge->view();
    auto fields = view->htmlView()->findChildren<QLineEdit *>();
    QCOMPARE(fields.size(), 2);
    // The second blank stays empty, so the answer is incomplete and the click on Submit must
    // change nothing: no signal, the view still visible and no status text.
    fields.at(0)->setText("A");

    QVERIFY(view->submitButton()->isVisible());
    QTest::mouseClick(view->submitButton(), Qt::LeftButton);
    QCOMPARE(committed.count(), 0);
    QVERIFY(view->isVisible());
    QVERIFY(m_mge->statusText().isEmpty());

    m_mge->commitAnswer_slots(); // the window's clock ran out
    QCOMPARE(committed.count(), 1);
    // An empty blank still counts as a part, so the separator remains and the answer keeps two
    // parts, as the judge expects.
    QCOMPARE(committed.at(0).at(0).toString(), QStringLiteral("A;"));
    QVERIFY(!view->isVisible());
    QCOMPARE(m_mge->statusText(), QStringLiteral("Submit answer..."));

    QVERIFY(showQuestion(question("2", "<input> and <input>", 0)));
    fields = view->htmlView()->findChildren<QLineEdit *>();
    QTRY_COMPARE(fields.size(), 2);
    fields.at(0)->setText("A");
    fields.at(1)->setText("北京");
    QTest::mouseClick(view->submitButton(), Qt::LeftButton);
    QCOMPARE(committed.count(), 2);
    // The spy is still the one from the first commit, so this answer is its second entry. It also
    // shows that the view works again after the status text had replaced it.
    QCOMPARE(committed.at(1).at(0).toString(), QStringLiteral("A;北京"));
}

void TestQuestionViewMge::choiceAnswers_data()
{
    QTest::addColumn<QString>("type");
    // Button ids count from 0, so 0 is A and 3 is D.
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QString>("answer");
    QTest::newRow("single: last click wins") << "0" << QList<int>{0, 2} << "C";
    // C is clicked before A, yet the answer lists A first: letters come in the order of the
    // buttons, not of the clicks.
    QTest::newRow("multiple: letter order") << "1" << QList<int>{2, 0} << "A;C";
    // The second click on B takes it back, which leaves D. A single choice has no such toggle;
    // there a new click replaces the letter.
    QTest::newRow("multiple: click twice unchecks") << "1" << QList<int>{1, 1, 3} << "D";
    QTest::newRow("nothing checked") << "0" << QList<int>{} << "";
}

void TestQuestionViewMge::choiceAnswers()
{
    QFETCH(QString, type);
    QFETCH(QList<int>, clicks);
    QFETCH(QString, answer);
    QVERIFY(showQuestion(question(type, "Which?")));
    QuestionView *view = m_mge->view();
    for (int id : clicks) {
        QVERIFY(view->choiceButton(id)->isVisible());
        view->choiceButton(id)->click();
    }
    QCOMPARE(view->answer(), answer);
    QSignalSpy committed(m_mge, &QuestionViewMge::commitAnswer_signals);
    view->submitButton()->click();
    // Submit refuses an empty answer, so with nothing checked there must be no signal.
    QCOMPARE(committed.count(), answer.isEmpty() ? 0 : 1);
}

void TestQuestionViewMge::twoChoicesTakeTheLeftPlacesOfFour()
{
    QVERIFY(showQuestion(question("0", "Four?")));
    QuestionView *view = m_mge->view();
    QList<QPoint> four;
    for (int id = 0; id < 4; ++id) {
        QVERIFY(view->choiceButton(id)->isVisible());
        four << view->choiceButton(id)->pos();
    }
    const int step = four.at(1).x() - four.at(0).x();
    QVERIFY(step > 0);
    QCOMPARE(four.at(3).x() - four.at(2).x(), step);
    QCOMPARE(four.at(0).y(), four.at(3).y());
    // The row is centred: indicator width w = 2 * step / 3, row = 4w + 3w/2.
    const int w = 2 * step / 3;
    // The distance between buttons is one and a half indicator widths. With a step of 90, w is 60
    // and the row is 4 * 60 + 3 * 30 = 330 wide, so in a view of 900 it starts at 285 and ends at
    // 615, leaving 285 on either side. The tolerance of 3 pixels absorbs the integer divisions.
    QVERIFY(qAbs(four.at(0).x() - (view->width() - (four.at(3).x() + w))) <= 3);

    QVERIFY(showQuestion(question("0", "Two?", 2)));
    // Two choices are not centred anew. They take the places of A and B in the row of four, so
    // these buttons need not move between questions.
    QCOMPARE(view->choiceButton(0)->pos(), four.at(0));
    QCOMPARE(view->choiceButton(1)->pos(), four.at(1));
    QVERIFY(view->choiceButton(0)->isVisible());
    QVERIFY(view->choiceButton(1)->isVisible());
    QVERIFY(!view->choiceButton(2)->isVisible());
    QVERIFY(!view->choiceButton(3)->isVisible());
}

void TestQuestionViewMge::everyLetteredAnswerHasAChoice_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("answers");
    QTest::addColumn<QString>("answer");   // the first and the last choice taken
    // With a single choice the last letter is the whole answer; with several, A is taken as well
    // and stands in front of it.
    QTest::newRow("five, single") << "0" << 5 << "E";
    QTest::newRow("five, multiple") << "1" << 5 << "A;E";
    QTest::newRow("eight, multiple") << "1" << 8 << "A;H";
    QTest::newRow("twelve: past the pictures, in two rows") << "1" << 12 << "A;L";
}

// A question with more than four answers offers a choice for each, all inside the question
// area and apart from each other, below the text and above the floating Submit; the last one
// answers with its own letter, also when the verdict is shown again.
void TestQuestionViewMge::everyLetteredAnswerHasAChoice()
{
    QFETCH(QString, type);
    QFETCH(int, answers);
    QFETCH(QString, answer);
    QuestionObj q = question(type, "Which?", answers);
    QVERIFY(showQuestion(q));
    QuestionView *view = m_mge->view();
    QList<QRect> places;
    for (int id = 0; id < answers; ++id) {
        QRadioButton *b = view->choiceButton(id);
        // choiceButton() can return null for a letter that has no button yet, so the pointer is
        // checked before it is used.
        QVERIFY2(b && b->isVisible(), qPrintable(QString::number(id)));
        // The position is mapped to the view, so places are compared in one coordinate system
        // whichever widget is the button's parent.
        const QRect place(b->mapTo(view, QPoint()), b->size());
        QVERIFY2(place.left() >= 0 && place.right() < view->width(), qPrintable(QString::number(id)));
        QVERIFY(place.top() >= view->htmlView()->geometry().bottom());
        // The new place is shrunk by 2 pixels on each side before the test, so neighbours may
        // touch or overlap by a hair but not more.
        for (const QRect &other : places)
            QVERIFY2(!other.intersects(place.adjusted(2, 2, -2, -2)), qPrintable(QString::number(id)));
        places << place;
    }
    // The button after the last answer either was never made or is hidden; both are fine.
    QVERIFY(!view->choiceButton(answers) || !view->choiceButton(answers)->isVisible());
    // Scrolled to its end, the content leaves the last row clear of Submit.
    const int end = view->list()->holder()->height();
    QVERIFY(end >= places.last().bottom() + view->submitButton()->height());
    // Clicked only for multiple choice, where it stays checked beside the last one.
    if (type == "1")
        view->choiceButton(0)->click();
    view->choiceButton(answers - 1)->click();
    QCOMPARE(view->answer(), answer);
    QCOMPARE(QuestionViewMge::checkAnswer(answer, view->answer()), true);

    QVERIFY(showQuestion(answered(q, answer, true)));
    for (int id = 0; id < answers; ++id) {
        QRadioButton *b = view->choiceButton(id);
        QVERIFY(b->isVisible());
        QVERIFY(!b->isEnabled());
        // For twelve answers of type "1" this expects ids 0 and 11 checked and the ten between
        // them unchecked.
        QCOMPARE(b->isChecked(), id == answers - 1 || (type == "1" && id == 0));
    }
    // The next four-answer question shows four again.
    QVERIFY(showQuestion(question(type, "Four?")));
    // Buttons made for the longer question still exist, so this can ask each of them; those from
    // id 4 on must be hidden now.
    for (int id = 0; id < answers; ++id)
        QCOMPARE(view->choiceButton(id)->isVisible(), id < 4);
}

void TestQuestionViewMge::choicesAndSubmitStayInView_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("answers");
    QTest::addColumn<bool>("answered");
    QTest::newRow("short, four") << 1 << 4 << false;
    QTest::newRow("long text, four") << 30 << 4 << false;
    QTest::newRow("long text, six") << 30 << 6 << false;
    QTest::newRow("long text, six, answered") << 30 << 6 << true;
}

// However long the question, every choice stands inside the question area, where it can be
// tapped without scrolling, and Submit covers neither a choice nor the scrolling text.
void TestQuestionViewMge::choicesAndSubmitStayInView()
{
    QFETCH(int, lines);
    QFETCH(int, answers);
    QFETCH(bool, answered);
    QString html;
    for (int i = 0; i < lines; ++i)
        html += QStringLiteral("<p>第 %1 行：一个很长很长的答案说明 Which of these answers is right?</p>").arg(i + 1);
    QuestionObj q = question("1", html, answers);
    // The scope operator is needed because the local bool of the same name hides the function.
    if (answered)
        q = ::answered(q, "A;C", true);
    QVERIFY(showQuestion(q));
    QuestionView *view = m_mge->view();
    const QRect area = view->rect();
    const QRect submit = view->submitButton()->geometry();
    if (!answered)
        QVERIFY(view->submitButton()->isVisible());
    // The scrolling list and the choices are mapped to the view, where Submit's own geometry
    // already lies, so the rectangles can be compared directly.
    const QRect list(view->list()->mapTo(view, QPoint()), view->list()->size());
    // Checked for the answered row too: the list ends above Submit's place even when no visible
    // button is asked for there.
    QVERIFY2(list.bottom() < submit.top(), qPrintable(QStringLiteral("%1 %2").arg(list.bottom()).arg(submit.top())));
    for (int id = 0; id < answers; ++id) {
        QRadioButton *b = view->choiceButton(id);
        QVERIFY(b->isVisible());
        const QRect place(b->mapTo(view, QPoint()), b->size());
        // The whole button must lie inside the view and not merely touch it, also with thirty
        // paragraphs of text, where the text has to scroll instead of pushing the choices down.
        QVERIFY2(area.contains(place), qPrintable(QString::number(id)));
        QVERIFY2(!place.intersects(submit), qPrintable(QString::number(id)));
    }
}

void TestQuestionViewMge::answeredChoiceShowsAllLockedAndSurvivesRelayout()
{
    // The question has two choices, but an answered one shows four, which is why C, the third
    // button, can be checked here.
    QVERIFY(showQuestion(answered(question("1", "Which two?", 2), "A;C", true)));
    QuestionView *view = m_mge->view();
    // Kept as a lambda so that the same state is checked before and after the relayout. A failing
    // macro returns only from the lambda; the failure is still recorded.
    auto check = [&] {
        for (int id = 0; id < 4; ++id) {
            QRadioButton *b = view->choiceButton(id);
            QVERIFY2(b->isVisible(), qPrintable(QString::number(id)));
            QVERIFY(!b->isEnabled());
            QCOMPARE(b->isChecked(), id == 0 || id == 2);
        }
    };
    check();
    QVERIFY(!view->submitButton()->isVisible());
    QVERIFY(view->resultText()->text().contains("5"));
    // The widget for both answers may not exist while no wrong answer has been shown, so null is
    // accepted as well as hidden.
    QVERIFY(!view->answerBrowser() || !view->answerBrowser()->isVisible());
    // Passes the size the text already has, so the call forces a new layout without any other
    // change.
    view->qsItemResize_slots(view->htmlView()->size()); // a picture arrived: the row moves
    check();
    QCOMPARE(view->answer(), QStringLiteral("A;C"));
}

void TestQuestionViewMge::openChoiceKeepsPupilsChoiceOnRelayout()
{
    QVERIFY(showQuestion(question("0", "Pick")));
    QuestionView *view = m_mge->view();
    view->choiceButton(1)->click();
    view->qsItemResize_slots(view->htmlView()->size());
    QVERIFY(view->choiceButton(1)->isChecked());
    // A relayout must leave the buttons exclusive as well as checked. Otherwise B would stay
    // checked and the answer would be B;D.
    view->choiceButton(3)->click(); // still one letter only
    QCOMPARE(view->answer(), QStringLiteral("D"));
}

// The choice buttons that stay on show for the next question can be tapped before its text is
// painted: they answer as the question's own kind asks, one letter for a single choice.
void TestQuestionViewMge::choicesTakenBeforeTheNextQuestionIsPainted_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("answer");
    // The test clicks B and then C. A single choice keeps the last one and a multiple choice keeps
    // both, whatever kind the question before was.
    QTest::newRow("single after single") << "0" << "0" << "C";
    QTest::newRow("single after multiple") << "1" << "0" << "C";
    QTest::newRow("multiple after single") << "0" << "1" << "B;C";
}

void TestQuestionViewMge::choicesTakenBeforeTheNextQuestionIsPainted()
{
    QFETCH(QString, before);
    QFETCH(QString, type);
    QFETCH(QString, answer);
    QVERIFY(showIn(m_mge, question(before, "First?")));
    QuestionView *view = m_mge->view();
    m_mge->setQuestion(question(type, "Second?"));
    // Makes sure the clicks below really fall between setting the question and its first paint;
    // after loading, the case would prove nothing.
    QVERIFY(!view->htmlView()->isLoadDone());
    for (int id : {1, 2}) {
        QVERIFY(view->choiceButton(id)->isVisible());
        view->choiceButton(id)->click();
    }
    QSignalSpy done(view->htmlView(), &MHTmlViewWid::loadDone_signals);
    QVERIFY(done.wait(5000));
    for (int id : {1, 2})
        QVERIFY(view->choiceButton(id)->isVisible());
    // Read after loading has finished, so the first paint must not clear or regroup what was
    // already chosen.
    QCOMPARE(view->answer(), answer);
}

void TestQuestionViewMge::typedAfterChoiceShowsNoChoices()
{
    QVERIFY(showQuestion(question("0", "Pick")));
    // Leaves a checked button behind, which the typed question must neither show nor count in its
    // answer.
    m_mge->view()->choiceButton(0)->click();
    QVERIFY(showQuestion(question("2", "Type <input>", 0)));
    for (int id = 0; id < 4; ++id)
        QVERIFY(!m_mge->view()->choiceButton(id)->isVisible());
    QCOMPARE(m_mge->view()->answer(), QString());
}

void TestQuestionViewMge::wrongVerdictShowsBothAnswersAsText()
{
    // The pupil's answer contains markup. If the verdict took it as HTML, the tags would be
    // missing from the plain text that is compared below.
    QuestionObj q = answered(question("2", "Capital? <input>", 0), "<img src='file:///etc/passwd'><b>x</b>", false);
    q.question_right_answer = "Paris||Lutetia";
    QVERIFY(showQuestion(q));
    QuestionView *view = m_mge->view();
    QVERIFY(view->answerBrowser()->isVisible());
    const QString shown = view->answerBrowser()->toPlainText();
    QVERIFY2(shown.contains("<img src='file:///etc/passwd'><b>x</b>"), qPrintable(shown));
    QVERIFY(shown.contains("Paris||Lutetia"));
    QVERIFY(!view->submitButton()->isVisible());
    QCOMPARE(view->resultText()->text(), QStringLiteral("The answer is incorrect, please make persistent efforts."));
}

void TestQuestionViewMge::answeredTypedQuestionIsFilledAndLocked()
{
    QVERIFY(showQuestion(answered(question("2", "<input><input>", 0), "Rome;timeout", false)));
    auto fields = m_mge->view()->htmlView()->findChildren<QLineEdit *>();
    QTRY_COMPARE(fields.size(), 2);
    // Typed answers are put back into the fields in lower case, so "Rome" shows as "rome".
    QCOMPARE(fields.at(0)->text(), QStringLiteral("rome"));
    QVERIFY(!fields.at(0)->isEnabled());

    // The next, open question keeps its fields open.
    QVERIFY(showQuestion(question("2", "<input>", 0)));
    // Fetched again because the fields belong to the question shown. The new one must inherit
    // neither the lock nor the text of the one before.
    fields = m_mge->view()->htmlView()->findChildren<QLineEdit *>();
    QTRY_COMPARE(fields.size(), 1);
    QVERIFY(fields.at(0)->isEnabled());
    QVERIFY(fields.at(0)->text().isEmpty());
}

void TestQuestionViewMge::semicolonTypedInABlankStaysInIt_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("right");   // as the exam service writes it
    QTest::addColumn<bool>("isRight");
    // A backslash in front of a semicolon makes it part of the text. The right answer reads
    // 3\;4;x, which is two parts, "3;4" and "x".
    QTest::newRow("a ; inside a blank") << QStringList{"3;4", "x"} << "3\\;4;x" << true;
    // The first blank holds "1;" and its right answer is "1", so it is wrong. The extra semicolon
    // must not be read as a separator that shifts the second blank.
    QTest::newRow("a blank ending in ;") << QStringList{"1;", "2"} << "1;2" << false;
    QTest::newRow("only ; in a blank") << QStringList{";", "2"} << "1;2" << false;
    QTest::newRow("backslashes around ;") << QStringList{"a\\;\\", "\\"} << "a\\\\\\;\\\\;\\\\" << true;
    QTest::newRow("Chinese with ;") << QStringList{"北京;上海", "长江"} << "北京\\;上海;长江||长江水" << true;
    QTest::newRow("plain blanks") << QStringList{"Rome", "5"} << "rome||roma;5" << true;
}

// What the pupil typed in a blank, ";" and all, is one part: Submit takes it, the judge
// compares it with its own blank's right answer, and the answered question shows it back in
// its own blank and in the verdict.
void TestQuestionViewMge::semicolonTypedInABlankStaysInIt()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, right);
    QFETCH(bool, isRight);
    QuestionObj q = question("2", "<input> and <input>", 0);
    q.question_right_answer = right;
    QVERIFY(showQuestion(q));
    QSignalSpy committed(m_mge, &QuestionViewMge::commitAnswer_signals);
    auto fields = m_mge->view()->htmlView()->findChildren<QLineEdit *>();
    QCOMPARE(fields.size(), 2);
    fields.at(0)->setText(typed.at(0));
    fields.at(1)->setText(typed.at(1));
    QTest::mouseClick(m_mge->view()->submitButton(), Qt::LeftButton);
    QCOMPARE(committed.count(), 1);
    // The encoded text is not compared with a literal. It has to satisfy the judge and survive
    // being shown again, which is what the two sides must agree on.
    const QString answer = committed.at(0).at(0).toString();
    QCOMPARE(QuestionViewMge::checkAnswer(right, answer), isRight);

    QVERIFY(showQuestion(answered(q, answer, isRight)));
    fields = m_mge->view()->htmlView()->findChildren<QLineEdit *>();
    QTRY_COMPARE(fields.size(), 2);
    // Lower case because filling the fields of an answered question lowers the text, as for any
    // typed answer.
    QCOMPARE(fields.at(0)->text(), typed.at(0).toLower());
    QCOMPARE(fields.at(1)->text(), typed.at(1).toLower());
    if (!isRight) {
        const QString shown = m_mge->view()->answerBrowser()->toPlainText();
        // The verdict shows what was typed without the escaping: "1;" and "2" appear as 1;;2.
        QVERIFY2(shown.contains(typed.join(';')), qPrintable(shown));
    }
}

void TestQuestionViewMge::statusCodes()
{
    QVERIFY(showQuestion(question("0", "Pick")));
    // A status takes the place of the question: the view is hidden and the text is painted.
    // Showing a question reverses both, as the checks after the next call confirm.
    m_mge->showStatus(0);
    QCOMPARE(m_mge->statusText(), QStringLiteral("Load question data..."));
    QVERIFY(!m_mge->view()->isVisible());
    QVERIFY(showQuestion(question("0", "Pick")));
    QVERIFY(m_mge->view()->isVisible());
    QVERIFY(m_mge->statusText().isEmpty());
    m_mge->showStatus(2);
    QCOMPARE(m_mge->statusText(), QStringLiteral("Data download failed, please try again"));
    // Code 3 sets no text of its own. The message from code 2 is still there, whereas further
    // down, after a question has emptied the text, the same code leaves it empty.
    m_mge->showStatus(3);
    QCOMPARE(m_mge->statusText(), QStringLiteral("Data download failed, please try again"));
    QVERIFY(showQuestion(question("0", "Pick")));
    m_mge->showStatus(3); // only hides
    QVERIFY(!m_mge->view()->isVisible());
    QVERIFY(m_mge->statusText().isEmpty());
    m_mge->updateClew_slots("自定义");
    QCOMPARE(m_mge->statusText(), QStringLiteral("自定义"));
}

void TestQuestionViewMge::statusTextPlacement()
{
    const QFontMetrics metrics(m_mge->font());
    const QSize size(400, 300);
    const QString shortText = "Loading...";
    // The line and its rectangle come from functions that need only metrics and sizes, so
    // placement is checked without painting.
    const QString line = QuestionViewMge::statusLine(metrics, shortText, size.width());
    QCOMPARE(line, shortText);
    const QRect rect = QuestionViewMge::statusRect(metrics, line, size);
    QCOMPARE(rect.left(), (size.width() - metrics.horizontalAdvance(shortText)) / 2);
    // QRect::right() is the last pixel inside, hence the 1. If the text is 70 wide in 400, left is
    // 165 and right is 234, which leaves equal margins.
    QCOMPARE(rect.right(), size.width() - rect.left() - 1);
    QCOMPARE(rect.top(), (size.height() - 2 * metrics.height()) / 2);

    const QString longText = QString("很长的状态文字 ").repeated(100);
    const QString elided = QuestionViewMge::statusLine(metrics, longText, size.width());
    QVERIFY(elided.endsWith(QChar(0x2026)));
    // A long text is cut to at most three widths, here 1200 pixels, with an ellipsis at the end.
    QVERIFY(metrics.horizontalAdvance(elided) <= 3 * size.width());
    // Centring a line wider than the area would give a negative left edge, (400 - 1200) / 2 =
    // -400. A long text starts instead at a small margin as wide as the word used here.
    QCOMPARE(QuestionViewMge::statusRect(metrics, elided, size).left(), metrics.horizontalAdvance("welcome"));
}

void TestQuestionViewMge::beforeFirstQuestionNothingHappens()
{
    QSignalSpy committed(m_mge, &QuestionViewMge::commitAnswer_signals);
    // view() is null until a question is set, so these calls must cope without one and send no
    // answer.
    m_mge->commitAnswer_slots();
    m_mge->submitAnswer_slots();
    m_mge->pictureDownloaded("http://h/a.png", "/nowhere");
    m_mge->showStatus(1);
    QCOMPARE(committed.count(), 0);
    QVERIFY(!m_mge->view());
    QCOMPARE(m_mge->statusText(), QStringLiteral("Submit answer..."));
}

// The language changes while a question or a status text shows (the translator is put in
// and taken out again); a text given from outside stays as given.
void TestQuestionViewMge::languageChangeRewritesTheTexts()
{
    LanguageSwitch language;
    QVERIFY(language.load());

    QVERIFY(showQuestion(question("0", "Pick")));
    QuestionView *view = m_mge->view();
    QCOMPARE(view->submitButton()->text(), QStringLiteral("Submit"));
    language.chinese();
    QCOMPARE(view->submitButton()->text(), QStringLiteral("提交"));

    QuestionObj wrong = answered(question("2", "Capital? <input>", 0), "Rome", false);
    wrong.question_right_answer = "Paris";
    QVERIFY(showQuestion(wrong));
    // The translated texts are remembered instead of spelled out; after English and back they must
    // return exactly. The check for "incorrect" makes sure a translation took place at all.
    const QString wrongInChinese = view->resultText()->text();
    const QString answersInChinese = view->answerBrowser()->toPlainText();
    QVERIFY(!wrongInChinese.contains("incorrect"));
    language.english();
    QCOMPARE(view->resultText()->text(), QStringLiteral("The answer is incorrect, please make persistent efforts."));
    // The pupil's answer appears here as it was given, with its capital, unlike the text in the
    // fields.
    QCOMPARE(view->answerBrowser()->toPlainText(), QStringLiteral("your answer:Rome\ncorrect answer:Paris"));
    QCOMPARE(view->submitButton()->text(), QStringLiteral("Submit"));
    language.chinese();
    QCOMPARE(view->resultText()->text(), wrongInChinese);
    QCOMPARE(view->answerBrowser()->toPlainText(), answersInChinese);

    QVERIFY(showQuestion(answered(question("0", "Pick"), "A", true)));
    const QString rightInChinese = view->resultText()->text();
    language.english();
    // Only the start is compared, since the score follows it.
    QVERIFY(view->resultText()->text().startsWith("The answer is correct, add "));
    QVERIFY(view->resultText()->text() != rightInChinese);

    m_mge->showStatus(1);
    QCOMPARE(m_mge->statusText(), QStringLiteral("Submit answer..."));
    language.chinese();
    QVERIFY(m_mge->statusText() != QStringLiteral("Submit answer..."));
    QVERIFY(m_mge->statusText().endsWith("..."));
    // A text set from outside has no code from which it could be rewritten, so the language change
    // leaves it alone, unlike the status text above.
    m_mge->updateClew_slots("Given text");
    language.english();
    QCOMPARE(m_mge->statusText(), QStringLiteral("Given text"));
}

// Only defines main(), so the member functions defined after it belong to the tests as usual.
QTEST_MAIN(TestQuestionViewMge)
void TestQuestionViewMge::submitKeepsItsStyledLook()
{
    QVERIFY(showQuestion(question("0", "<p>1 + 1 = ?</p>")));
    QPushButton *submit = m_mge->view()->submitButton();
    // A plain button with the same style sheet, text, font and size beside it in the view.
    auto *plain = new QPushButton(submit->text(), submit->parentWidget());
    plain->setStyleSheet(submit->styleSheet());
    plain->setFont(submit->font());
    plain->resize(submit->size());
    // Both buttons are drawn and compared pixel by pixel. The plain one is drawn by Qt from its
    // style sheet each time, so an outdated kept look in the other shows up as a difference.
    const auto same = [&] { return submit->grab().toImage() == plain->grab().toImage(); };
    QVERIFY(same());
    QVERIFY(same());   // the kept look, copied
    // setDown() gives the pressed look without a click, so no answer is submitted.
    submit->setDown(true);
    plain->setDown(true);
    QVERIFY(same());   // the pressed picture
    submit->setDown(false);
    plain->setDown(false);
    submit->setText(QStringLiteral("提交答案"));
    plain->setText(QStringLiteral("提交答案"));
    QVERIFY(same());
    // A new size must give a new picture; a kept one copied or stretched to 30 more pixels would
    // not match.
    submit->resize(submit->width() + 30, submit->height());
    plain->resize(submit->size());
    QVERIFY(same());
    // Another colour, the same font: only the new style sheet tells the look has changed.
    const QString sheet = submit->styleSheet().replace(QStringLiteral("color:white"), QStringLiteral("color:yellow"));
    // If the sheet held no white text, the replacement would change nothing and the comparison
    // below would pass without testing anything.
    QVERIFY(sheet != submit->styleSheet());
    submit->setStyleSheet(sheet);
    plain->setStyleSheet(sheet);
    QVERIFY(same());
    delete plain;
}

void TestQuestionViewMge::choicesKeepTheirStyledLook()
{
    QVERIFY(showQuestion(question("1", "<p>which are even?</p>")));
    // Id 2 is the letter C, which is why the pictures named below are those ending in c.
    QRadioButton *choice = m_mge->view()->choiceButton(2);
    QVERIFY(choice);
    // A plain radio button beside it in the view, of the same size, whose style sheet draws the
    // letter pictures as the indicator's images.
    const QString folder = MThemeManage::getInstance(this)->getOnlineTestPath(QString(), QString());
    QString sheet = choice->styleSheet();
    // Makes sure the removal in the next line has something to remove.
    QVERIFY(sheet.contains("border:none;"));
    sheet.remove("border:none;");
    sheet += "QRadioButton::indicator::unchecked{image:url(" + folder
        + "def_c.png);}QRadioButton::indicator::checked{image:url(" + folder + "sel_c.png);}";
    auto *plain = new QRadioButton(choice->parentWidget());
    plain->setStyleSheet(sheet);
    plain->setFont(choice->font());
    plain->resize(choice->size());
    const auto same = [&] { return choice->grab().toImage() == plain->grab().toImage(); };
    QVERIFY(same());
    choice->setChecked(true);
    plain->setChecked(true);
    QVERIFY(same());   // the checked letter
    // Possible because the question is multiple choice, where a checked choice can be taken back.
    choice->setChecked(false);
    plain->setChecked(false);
    QVERIFY(same());
    // The locked state of an answered question is compared too.
    choice->setEnabled(false);
    plain->setEnabled(false);
    QVERIFY(same());
    delete plain;
}

// Moving to the next question paints its text and its choices once, in their places: the
// choices do not move after that paint, and the empty room below them (the window's background
// shows there) is not painted again.
void TestQuestionViewMge::nextQuestionPaintsOnlyWhatChanged()
{
    QVERIFY(showQuestion(question("0", "38 + 25 = ?")));
    // Lets paints left over from the first question finish before the counter is attached, so they
    // are not charged to the move.
    QApplication::processEvents();
    const QImage before = onScreen(m_window);
    QuestionView *view = m_mge->view();
    PaintCounter paints;
    m_window->installEventFilter(&paints);
    view->htmlView()->installEventFilter(&paints);
    m_mge->setQuestion(question("0", "下面哪个数是<b>偶数</b>？"));
    // The places are recorded straight after setQuestion(), before the new text is painted, and
    // must still hold after it. A button moved by the paint would be drawn twice.
    QList<QPoint> placed;
    for (int id = 0; id < 4; ++id)
        placed << view->choiceButton(id)->pos();
    QSignalSpy done(view->htmlView(), &MHTmlViewWid::loadDone_signals);
    QVERIFY(done.wait(5000));
    QApplication::processEvents();
    for (int id = 0; id < 4; ++id)
        QCOMPARE(view->choiceButton(id)->pos(), placed.at(id));
    // What differs from the question before is painted.
    const QImage expected = freshPicture(question("0", "下面哪个数是<b>偶数</b>？"));
    QVERIFY(!expected.isNull());
    // Takes the pixels that differ between the old picture and a new area's picture and removes
    // what was painted. Anything left would be a spot still showing the old question.
    QVERIFY((differing(before, expected) - paints.painted).isEmpty());
    const QRect lowest = view->choiceButton(3)->geometry().translated(view->mapTo(m_window, QPoint()));
    // A point a quarter across the window and halfway between the lowest choice and the bottom
    // edge. With choices ending at 200 in a window of 600 it lies at 400.
    const QPoint below(m_window->width() / 4, (lowest.bottom() + m_window->height()) / 2);
    // Makes sure there really is empty room there; otherwise the point could fall on a choice and
    // the last check would mean nothing.
    QVERIFY(below.y() > lowest.bottom() + 10);
    QVERIFY2(!paints.painted.contains(below), "the empty room below the choices was painted again");
}

void TestQuestionViewMge::nextQuestionLooksLikeAFreshOne_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QList<int>>("clicks");
    // Switches the language while the first question is on show, so the second one is built on
    // texts that were already rewritten.
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("to");
    QTest::newRow("longer after shorter") << "short" << QList<int>() << false << "long";
    QTest::newRow("shorter after longer") << "long" << QList<int>() << false << "short";
    QTest::newRow("same height, other text and number") << "first" << QList<int>() << false << "second";
    QTest::newRow("number 9 to 10, bold, sub and sup") << "nine" << QList<int>() << false << "ten";
    QTest::newRow("Chinese after Latin") << "short" << QList<int>() << false << "Chinese";
    QTest::newRow("plain after accents and emoji") << "tall" << QList<int>() << false << "short";
    QTest::newRow("accents and emoji after plain") << "short" << QList<int>() << false << "tall";
    QTest::newRow("picture after plain") << "short" << QList<int>() << false << "picture";
    QTest::newRow("plain after picture") << "picture" << QList<int>() << false << "short";
    QTest::newRow("fields after choices") << "short" << QList<int>{1} << false << "fields";
    QTest::newRow("choices after fields") << "fields" << QList<int>() << false << "short";
    QTest::newRow("two choices after four") << "short" << QList<int>() << false << "two";
    QTest::newRow("four choices after two") << "two" << QList<int>{1} << false << "short";
    QTest::newRow("the pupil's choice does not carry") << "first" << QList<int>{2} << false << "second";
    QTest::newRow("review after open") << "short" << QList<int>{1} << false << "review";
    QTest::newRow("open after review") << "review" << QList<int>() << false << "short";
    QTest::newRow("wrong typed review after choices") << "short" << QList<int>() << false << "wrong review";
    QTest::newRow("choices after wrong typed review") << "wrong review" << QList<int>() << false << "long";
    QTest::newRow("language switched while shown") << "short" << QList<int>() << true << "long";
}

// Moving on paints only what changed; what the pupil then sees is what a question area that
// shows the question first shows, pixel for pixel, and the answer it would send is the same.
void TestQuestionViewMge::nextQuestionLooksLikeAFreshOne()
{
    QFETCH(QString, from);
    QFETCH(QList<int>, clicks);
    QFETCH(bool, chinese);
    QFETCH(QString, to);
    LanguageSwitch language;
    QVERIFY(showIn(m_mge, sample(from)));
    for (int id : clicks)
        m_mge->view()->choiceButton(id)->click();
    if (chinese) {
        QVERIFY(language.load());
        language.chinese();
    }
    QVERIFY(showIn(m_mge, sample(to)));
    const QImage moved = onScreen(m_window);

    // Declared here so that the new area outlives freshPicture(); its answer is read at the end.
    QWidget window;
    QuestionViewMge *fresh = nullptr;
    const QImage expected = freshPicture(sample(to), &fresh, &window);
    // Still null if the new window was not exposed or its question did not load, since the pointer
    // is set only after both.
    QVERIFY(fresh);
    QVERIFY(!moved.isNull());
    if (moved != expected) {
        // Both pictures are kept for looking at, because the message can name only the first
        // differing pixel.
        moved.save(QDir::temp().filePath("question-moved.png"));
        expected.save(QDir::temp().filePath("question-fresh.png"));
        QFAIL(qPrintable(firstDifference(moved, expected) + " (both pictures saved in the temporary folder)"));
    }
    // Equal pictures are not enough: a check or text carried over from the first question could
    // still change the answer that is sent.
    QCOMPARE(m_mge->view()->answer(), fresh->view()->answer());
}

void TestQuestionViewMge::nextQuestionRepaintsTheTextsAndWhatMoved_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("same height, other text and number") << "first" << "second";
    QTest::newRow("number 9 to 10, bold, sub and sup") << "nine" << "ten";
    QTest::newRow("longer after shorter") << "short" << "long";
    QTest::newRow("shorter after longer") << "long" << "short";
    QTest::newRow("fields after choices") << "short" << "fields";
    QTest::newRow("two choices after four") << "short" << "two";
}

// Moving on repaints the rectangle that holds the old and the new question's text, the strip
// the text view gains or gives up, and the widgets that come, go, move or change their look;
// nothing else of the window (its background under the rest of the question is left as it is).
void TestQuestionViewMge::nextQuestionRepaintsTheTextsAndWhatMoved()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QVERIFY(showIn(m_mge, sample(from)));
    QuestionView *view = m_mge->view();
    MHTmlViewWid *html = view->htmlView();
    // Asks for the text view's place at each call, not once. The view can move between questions,
    // so the old text must be converted before the move and the new one after it.
    const auto inWindow = [&](const QRect &rect) { return rect.translated(html->mapTo(m_window, QPoint())); };
    const QRect oldText = inWindow(html->textRect());
    const QRect oldView(html->mapTo(m_window, QPoint()), html->size());
    // The text view is left out here because its share is reckoned separately, from its text and
    // its change of size.
    const QList<WidgetState> before = widgetStates(m_window, view, html);
    const QImage shownBefore = onScreen(m_window);
    QVERIFY(!oldText.isEmpty());

    PaintCounter paints;
    m_window->installEventFilter(&paints);
    QVERIFY(showIn(m_mge, sample(to)));
    // Stops counting here, so later paints of this window, for instance while another one opens
    // over it, are not added.
    m_window->removeEventFilter(&paints);

    const QRect newText = inWindow(html->textRect());
    const QRect newView(html->mapTo(m_window, QPoint()), html->size());
    // Joining two QRects gives the one rectangle around both, while ^ on regions keeps what lies
    // in exactly one of them. A view growing from 100 to 160 pixels in the same place thus adds a
    // strip 60 high.
    QRegion allowed = QRegion(oldText | newText) | (QRegion(oldView) ^ QRegion(newView));
    const QList<WidgetState> after = widgetStates(m_window, view, html);
    for (const WidgetState &old : before) {
        // Widgets are matched by identity. One that was deleted has a null pointer by now, finds
        // no match and counts as changed.
        auto now = std::find_if(after.begin(), after.end(), [&](const WidgetState &s) { return s.widget == old.widget; });
        const bool same = now != after.end() && now->rect == old.rect && now->visible == old.visible
            && now->checked == old.checked && now->enabled == old.enabled;
        if (same)
            continue;
        // A widget that was visible uncovers its old place when it goes or moves, and one visible
        // now needs its new place painted. Hidden ones add nothing to the allowed region.
        if (old.visible)
            allowed |= old.rect;
        if (now != after.end() && now->visible)
            allowed |= now->rect;
    }
    for (const WidgetState &now : after) {
        // Widgets created for the new question have no earlier state, so the loop above could not
        // have covered them.
        const bool isNew = std::none_of(before.begin(), before.end(), [&](const WidgetState &s) { return s.widget == now.widget; });
        if (isNew && now.visible)
            allowed |= now.rect;
    }
    // An empty region would pass the next check trivially, so some paint has to have been seen.
    QVERIFY(!paints.painted.isEmpty());
    const QRegion beyond = paints.painted - allowed;
    QVERIFY2(beyond.isEmpty(), qPrintable(QStringLiteral("painted beyond what changed: %1,%2 %3x%4")
                                              .arg(beyond.boundingRect().x()).arg(beyond.boundingRect().y())
                                              .arg(beyond.boundingRect().width()).arg(beyond.boundingRect().height())));
    // What differs from the question before in a fresh area showing the next one is painted.
    const QImage expected = freshPicture(sample(to));
    QVERIFY(!expected.isNull());
    // The counterpart of the check above: that one forbids painting too much, this one too little,
    // since a differing pixel that was not painted would still show the old question.
    QVERIFY((differing(shownBefore, expected) - paints.painted).isEmpty());
}

void TestQuestionViewMge::choicesThatStayAreNotShownAgain_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QString>("to");
    // The ids that must see neither a show nor a hide event; the other ids among the four must see
    // at least one.
    QTest::addColumn<QList<int>>("staying");
    QTest::newRow("four after four") << "first" << QList<int>() << "second" << QList<int>{0, 1, 2, 3};
    QTest::newRow("two after four") << "short" << QList<int>() << "two" << QList<int>{0, 1};
    QTest::newRow("four after two") << "two" << QList<int>() << "short" << QList<int>{0, 1};
    // C was checked by the pupil, so its look has to change and it is hidden and shown again,
    // while its three neighbours stay.
    QTest::newRow("a checked one goes") << "first" << QList<int>{2} << "second" << QList<int>{0, 1, 3};
    QTest::newRow("single after multiple, two checked") << "long" << QList<int>{0, 3} << "short" << QList<int>{1, 2};
    // No button stays, because a review shows them locked and the open question had them enabled.
    QTest::newRow("review after open") << "short" << QList<int>() << "review" << QList<int>();
    QTest::newRow("open after review") << "review" << QList<int>() << "short" << QList<int>();
    QTest::newRow("typed after choices") << "short" << QList<int>() << "fields" << QList<int>();
}

// The choice buttons the next question shows as they are (unchecked, enabled, in place) are
// neither hidden nor shown again; the rest are, and none keeps a check from before.
void TestQuestionViewMge::choicesThatStayAreNotShownAgain()
{
    QFETCH(QString, from);
    QFETCH(QList<int>, clicks);
    QFETCH(QString, to);
    QFETCH(QList<int>, staying);
    QVERIFY(showIn(m_mge, sample(from)));
    QuestionView *view = m_mge->view();
    for (int id : clicks)
        view->choiceButton(id)->click();
    ShowHideWatch watch;
    // Installed after the clicks, so only events caused by moving to the next question are
    // recorded.
    for (int id = 0; id < 4; ++id)
        view->choiceButton(id)->installEventFilter(&watch);
    QVERIFY(showIn(m_mge, sample(to)));
    const QuestionObj next = sample(to);
    const bool review = next.isAnswered();
    for (int id = 0; id < 4; ++id) {
        QRadioButton *button = view->choiceButton(id);
        button->removeEventFilter(&watch);
        // Comparing two bools with != demands that exactly one is true: a button was either
        // touched or is listed as staying, never both and never neither.
        QVERIFY2(watch.touched.contains(button) != staying.contains(id), qPrintable(QString::number(id)));
        if (!review)
            QVERIFY(!button->isChecked());
    }
    // Left out for reviews, whose answer is the pupil's, and for typed questions, which answer
    // from their fields and not from these buttons.
    if (!review && next.question_type != "2")
        QCOMPARE(view->answer(), QString());
}

void TestQuestionViewMge::verdictStandsAboveTheQuestion_data()
{
    // Empty means the answered question is the first one shown, so no layout from an earlier
    // question can influence it.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("answeredQuestion");
    QTest::newRow("right, shown first") << QString() << "review";
    QTest::newRow("wrong typed, shown first") << QString() << "wrong review";
    QTest::newRow("right after an open one") << "short" << "review";
    QTest::newRow("wrong typed after an open one") << "short" << "wrong review";
    QTest::newRow("wrong typed after a right one") << "review" << "wrong review";
    QTest::newRow("right after a wrong typed one") << "wrong review" << "review";
    QTest::newRow("open after a right one: no verdict") << "review" << "short";
    QTest::newRow("open after a wrong typed one: no verdict") << "wrong review" << "fields";
}

// An answered question shows its verdict row at the top, the question below it, its choices
// below the question and, for a wrong answer, both answers below all of that; none of them
// covers another, whatever question was shown before. An open question starts at the top.
void TestQuestionViewMge::verdictStandsAboveTheQuestion()
{
    QFETCH(QString, before);
    QFETCH(QString, answeredQuestion);
    if (!before.isEmpty())
        QVERIFY(showIn(m_mge, sample(before)));
    QVERIFY(showIn(m_mge, sample(answeredQuestion)));
    QuestionView *view = m_mge->view();
    const QRect text = view->htmlView()->geometry();
    if (!sample(answeredQuestion).isAnswered()) {
        QVERIFY(!view->resultText()->isVisible());
        QVERIFY(!view->answerBrowser() || !view->answerBrowser()->isVisible());
        // No room may be kept for a verdict row, even if the question before had one.
        QCOMPARE(text.top(), 0);
        return;
    }
    QVERIFY(view->resultText()->isVisible());
    const int verdictBottom = view->resultText()->geometry().bottom();
    QVERIFY2(text.top() > verdictBottom, qPrintable(QStringLiteral("text at %1, verdict down to %2").arg(text.top()).arg(verdictBottom)));
    // Becomes the lowest edge of text and visible choices. A typed question shows no choices, so
    // it stays at the end of the text.
    int bottom = text.bottom();
    for (int id = 0; id < 4; ++id) {
        const QRadioButton *choice = view->choiceButton(id);
        if (!choice->isVisible())
            continue;
        QVERIFY(choice->y() > text.bottom());
        bottom = std::max(bottom, choice->geometry().bottom());
    }
    if (sample(answeredQuestion).answered_right) {
        QVERIFY(!view->answerBrowser() || !view->answerBrowser()->isVisible());
    } else {
        QVERIFY(view->answerBrowser()->isVisible());
        // Compared with the lowest edge found above, so the answers must clear the choices as well
        // as the text.
        QVERIFY2(view->answerBrowser()->y() > bottom,
                 qPrintable(QStringLiteral("answers at %1, the question down to %2").arg(view->answerBrowser()->y()).arg(bottom)));
    }
}

#include "tst_questionviewmge.moc"
