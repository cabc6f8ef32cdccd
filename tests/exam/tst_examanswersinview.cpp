// Every question of the sample practice in the exam windows at the sizes of common screens: on
// arrival its text, its pictures, every answer text and the choices are in view without
// scrolling (pictures shrink, keeping their proportions, as far as the question needs and no
// further than half their size). A question too tall for that scrolls, with its scroll bar on
// show, and a shrunk picture opens whole when tapped.

#include "examwindowfixture.h"
#include "mexamquestionbabywid.h"
#include "mexamquestionwid.h"
#include "mhtmlviewwid.h"
#include "mimageview.h"
#include "mimagewid.h"
#include "mplatformplugin.h"
#include "mstartup.h"
#include "mylistview_ver.h"
#include "pngbytes.h"
#include "questionview.h"
#include "questionviewmge.h"

#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QtTest>

#include <memory>

namespace {

QList<MImageView *> pictures(const MHTmlViewWid *html)
{
    QList<MImageView *> found;
    for (QWidget *widget : html->elementWidgets())
        if (auto *picture = qobject_cast<MImageView *>(widget))
            found << picture;
    return found;
}

// Every picture of the question has come (or failed) and is shown.
bool picturesSettled(const MHTmlViewWid *html)
{
    for (const MImageView *picture : pictures(html))
        if (picture->label()->isLoading() || !picture->isVisible())
            return false;
    return true;
}

// What of the question on show lies outside the part of the question area in view, or
// under Submit; empty when everything is in view.
QString outOfView(const QuestionView *view)
{
    const MHTmlViewWid *html = view->htmlView();
    const MyListView_ver *list = view->list();
    const QRect shown = list->viewport()->rect();
    QStringList out;
    const QFontMetrics metrics(html->font());
    for (const MHTmlViewWid::TextPiece &piece : html->textPieces()) {
        // The line from its glyphs' top to their bottom.
        const QPoint top = html->mapTo(list->viewport(), QPoint(piece.at.x(), piece.at.y() - metrics.ascent()));
        const QRect line(top, QSize(1, metrics.ascent() + metrics.descent()));
        if (!shown.contains(line))
            out << QStringLiteral("text \"%1\" at %2..%3 of %4").arg(piece.text).arg(line.top()).arg(line.bottom()).arg(shown.height());
    }
    for (const QWidget *widget : html->elementWidgets()) {
        const QRect place(widget->mapTo(list->viewport(), QPoint()), widget->size());
        if (!widget->isVisible() || !shown.contains(place))
            out << QStringLiteral("%1 at %2..%3 of %4").arg(widget->objectName()).arg(place.top()).arg(place.bottom()).arg(shown.height());
    }
    const QRect area = view->rect();
    const QRect submit = view->submitButton()->geometry();
    for (int i = 0; i < 26; ++i) {
        const QRadioButton *choice = view->choiceButton(i);
        if (!choice || !choice->isVisible())
            continue;
        const QRect place(choice->mapTo(view, QPoint()), choice->size());
        if (!area.contains(place) || place.bottom() >= submit.top())
            out << QStringLiteral("choice %1 at %2..%3").arg(i).arg(place.top()).arg(place.bottom());
    }
    return out.join(QStringLiteral("; "));
}

// Scrolled to its end, the question's last answer text is in view and the scroll bar stands
// at the bottom of the list.
bool lastAnswerInViewAtTheEnd(QuestionView *view)
{
    MyListView_ver *list = view->list();
    const MHTmlViewWid *html = view->htmlView();
    list->setScrollValue(list->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    const QRegularExpression answerLine(QStringLiteral("^[A-Z]\\. "));
    const QFontMetrics metrics(html->font());
    int last = -1;
    for (const MHTmlViewWid::TextPiece &piece : html->textPieces())
        if (answerLine.match(piece.text).hasMatch())
            last = html->mapTo(list->viewport(), piece.at).y();
    const QWidget *bar = view->scrollBar();
    if (last < 0 || last - metrics.ascent() < 0 || last + metrics.descent() > list->height()) {
        qWarning("last answer at %d in a list %d high", last, list->height());
        return false;
    }
    return bar->isVisible() && bar->y() + bar->height() == list->height();
}

template<typename Window>
class Probe : public Window
{
public:
    Probe(const QSize &size) : Window(nullptr, size) { this->setAttribute(Qt::WA_DeleteOnClose, false); }
    QMap<int, QuestionObj> &map() { return this->m_questions; }
};

// The font the practice container gives its exam window on a screen of that size.
void giveContainerFont(QWidget *window, const QSize &size)
{
    QFont font = window->font();
    font.setPixelSize(qMin(int(17 * (size.height() / 720.0f)), 20));
    window->setFont(font);
}

std::unique_ptr<ExamQuestionWindow> openWindow(bool children, const QSize &size)
{
    if (children)
        return std::unique_ptr<ExamQuestionWindow>(new Probe<MExamQuestionBabyWid>(size));
    return std::unique_ptr<ExamQuestionWindow>(new Probe<MExamQuestionWid>(size));
}

} // namespace

class TestExamAnswersInView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void sampleQuestionShowsWhole_data();
    void sampleQuestionShowsWhole();
    void tooTallQuestionScrolls();
    void shrunkPictureOpensWhole();

private:
    ExamSamplePlatform *m_platform = nullptr;
    PracticeDataMag *m_data = nullptr;
};

void TestExamAnswersInView::initTestCase()
{
    MStartup::setApplicationFont();
    m_platform = new ExamSamplePlatform;
    QVERIFY2(m_platform->isRunning(), "the sample platform is built with the tests");
    // One picture folder for every window: a picture comes once.
    m_data = new PracticeDataMag(616, this);
}

void TestExamAnswersInView::cleanupTestCase()
{
    delete m_data;
    delete m_platform;
}

void TestExamAnswersInView::sampleQuestionShowsWhole_data()
{
    QTest::addColumn<bool>("children");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("answeredWrong");   // shown again with its verdict and both answers
    for (const bool children : {false, true}) {
        for (const QSize &size : {QSize(1280, 800), QSize(1366, 768), QSize(1920, 1080)}) {
            for (int n = 1; n <= 8; ++n) {
                QTest::addRow("%s, %dx%d, question %d", children ? "children" : "adult", size.width(), size.height(), n)
                    << children << size << n << false;
            }
        }
    }
    for (int n : {1, 2, 4, 7})
        QTest::addRow("adult, 1366x768, question %d answered wrong", n) << false << QSize(1366, 768) << n << true;
}

void TestExamAnswersInView::sampleQuestionShowsWhole()
{
    QFETCH(bool, children);
    QFETCH(QSize, size);
    QFETCH(int, number);
    QFETCH(bool, answeredWrong);
    QVERIFY(m_platform && m_platform->isRunning());

    const std::unique_ptr<ExamQuestionWindow> window = openWindow(children, size);
    giveContainerFont(window.get(), size);
    window->setDataManager(m_data);
    window->setExamMode(ExamQuestionAbs::PlanExam);
    PlanObj plan;
    plan.id = QStringLiteral("71011");
    plan.cid = QStringLiteral("7101");
    plan.count = QStringLiteral("8");
    plan.sumscore = QStringLiteral("100");
    plan.sumtime = QStringLiteral("480");
    plan.exam_key = QStringLiteral("KVIEW");
    window->show();
    window->startExam(plan);
    QTRY_COMPARE_WITH_TIMEOUT(window->shownNumber(), 1, 10000);
    if (number > 1) {
        window->showQuestion(number);
        QTRY_COMPARE_WITH_TIMEOUT(window->shownNumber(), number, 10000);
    }
    if (answeredWrong) {
        QuestionObj &q = static_cast<Probe<MExamQuestionWid> *>(window.get())->map()[number];
        q.answered = QStringLiteral("true");
        q.answered_right = false;
        q.user_answer = q.question_type == QLatin1String("2") ? QStringLiteral("8") : QStringLiteral("D");
        window->showQuestion(number);
        QTRY_VERIFY(window->viewManager()->view()->resultText()->isVisible());
    }
    QuestionView *view = window->viewManager()->view();
    QVERIFY(view && view->isVisible());
    // One picture arrives only after a few seconds.
    QTRY_VERIFY_WITH_TIMEOUT(picturesSettled(view->htmlView()), 15000);

    if (answeredWrong) {
        // The verdict and both answers above and below: what does not fit scrolls.
        QTRY_VERIFY(outOfView(view).isEmpty() || view->scrollBar()->isVisible());
        QVERIFY(view->scrollBar()->isVisible() == (view->list()->contentHeight() > view->list()->height()));
        if (view->scrollBar()->isVisible())
            QVERIFY(lastAnswerInViewAtTheEnd(view));
        return;
    }
    QTRY_COMPARE(outOfView(view), QString());
    QVERIFY(!view->scrollBar()->isVisible());
    // Every answer text of a choice question was looked at.
    const QRegularExpression answerLine(QStringLiteral("^[A-F]\\. "));
    int answers = 0;
    for (const MHTmlViewWid::TextPiece &piece : view->htmlView()->textPieces())
        answers += answerLine.match(piece.text).hasMatch() ? 1 : 0;
    const int expected[] = {4, 4, 0, 3, 0, 4, 6, 0};
    QCOMPARE(answers, expected[number - 1]);
    // Each picture keeps its proportions and at least half its size.
    for (const MImageView *picture : pictures(view->htmlView())) {
        const QSize whole = view->htmlView()->wholeSize(picture);
        const QSize now = picture->size();
        QVERIFY2(now.height() * 2 >= whole.height(), qPrintable(QStringLiteral("%1 high of %2").arg(now.height()).arg(whole.height())));
        QVERIFY(qAbs(now.width() * whole.height() - now.height() * whole.width()) <= whole.width() + whole.height());
    }
}

namespace {

// A question far taller than the area: a long text, a picture and four answers.
QuestionObj tallQuestion(const QString &base)
{
    QuestionObj q;
    q.id = QStringLiteral("tall");
    q.question_type = QStringLiteral("0");
    q.question_timer = q.time_left = QStringLiteral("60");
    q.question_right_answer = QStringLiteral("A");
    q.question_score = QStringLiteral("5");
    q.cat_name = QStringLiteral("阅读");
    q.question_description = QStringLiteral("<p>读一读下面的短文，回答问题。</p>");
    for (int i = 1; i <= 30; ++i)
        q.question_description += QStringLiteral("<p>第 %1 行：小兔子每天早上去河边喝水。</p>").arg(i);
    q.question_description += QStringLiteral("<p><img src=\"%1/pics/river.png\"/></p><br>").arg(base);
    for (const char *answer : {"A. 河边", "B. 山上", "C. 家里", "D. 学校"}) {
        q.question_description += QStringLiteral("<br>") + QString::fromUtf8(answer);
        q.answer_explanations << QString();
    }
    return q;
}

// An exam window of the given size on the loopback service, showing q as its only question.
std::unique_ptr<Probe<MExamQuestionWid>> openOn(ExamWindowEnvironment &fixture, const QuestionObj &q, const QSize &size)
{
    std::unique_ptr<Probe<MExamQuestionWid>> window(new Probe<MExamQuestionWid>(size));
    giveContainerFont(window.get(), size);
    window->setDataManager(fixture.data);
    PlanObj plan;
    plan.exam_key = QStringLiteral("K1");
    plan.count = QStringLiteral("1");
    window->startExam(plan);
    window->map().insert(1, q);
    window->show();
    return window;
}

// The window showing the tall question, once its picture has come; null when it does not.
std::unique_ptr<Probe<MExamQuestionWid>> openTall(ExamWindowEnvironment &fixture)
{
    LoopbackService::Reply reply = LoopbackService::Reply::text(pngBytes(QSize(240, 180), Qt::darkGreen));
    reply.contentType = "image/png";
    fixture.env.service.route("GET", QStringLiteral("/pics/river.png"), reply);
    auto window = openOn(fixture, tallQuestion(fixture.env.service.baseUrl()), QSize(1280, 800));
    const bool shown = QTest::qWaitFor([&window] {
        if (window->shownNumber() != 1)
            return false;
        const MHTmlViewWid *html = window->viewManager()->view()->htmlView();
        return !pictures(html).isEmpty() && pictures(html).first()->hasPicture() && picturesSettled(html);
    });
    return shown ? std::move(window) : nullptr;
}

} // namespace

void TestExamAnswersInView::tooTallQuestionScrolls()
{
    ExamWindowEnvironment fixture;
    QVERIFY(fixture.env.started);
    const auto window = openTall(fixture);
    QVERIFY(window);
    QuestionView *view = window->viewManager()->view();
    MHTmlViewWid *html = view->htmlView();
    MyListView_ver *list = view->list();

    // The picture at the smallest it may be, the rest scrolls: its bar is on show from the
    // start, at the top, and stays.
    const MImageView *picture = pictures(html).first();
    QTRY_COMPARE(picture->size(), QSize(120, 90));
    const QWidget *bar = view->findChild<QWidget *>(QStringLiteral("questionScrollBar"));
    QVERIFY(bar);
    QTRY_VERIFY(bar->isVisible());
    QVERIFY(list->contentHeight() > list->height());
    QCOMPARE(bar->y(), 0);
    QVERIFY(bar->height() < list->height());
    QVERIFY(!outOfView(view).isEmpty());

    QVERIFY(lastAnswerInViewAtTheEnd(view));
}

namespace {
// Counts the events of one type that reach a widget.
class EventCounter : public QObject
{
public:
    EventCounter(QWidget *widget, QEvent::Type type, int *count) : m_type(type), m_count(count)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++*m_count;
        return false;
    }

private:
    QEvent::Type m_type;
    int *m_count;
};
} // namespace

void TestExamAnswersInView::shrunkPictureOpensWhole()
{
    ExamWindowEnvironment fixture;
    QVERIFY(fixture.env.started);
    const auto window = openTall(fixture);
    QVERIFY(window);
    MHTmlViewWid *html = window->viewManager()->view()->htmlView();
    MImageView *picture = pictures(html).first();
    QTRY_VERIFY(picture->size().height() < 180);

    // The viewer waits until it is closed: it is looked at and closed from inside its wait.
    MPlatformPlugin *platform = MPlatformPlugin::getInstance();
    bool sawViewer = false;
    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, [&] {
        QDialog *viewer = platform->pictureViewer();
        if (!viewer || !viewer->isVisible())
            return;
        sawViewer = viewer->isModal() && viewer->width() >= 240 && viewer->height() >= 180;
        closer.stop();
        QTest::keyPress(viewer, Qt::Key_Escape);
    });
    closer.start();
    QTest::mouseClick(picture->label(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTRY_VERIFY(sawViewer);
    QTRY_VERIFY(!platform->pictureViewer());
    // Escape closed the viewer on its press: its release, coming once the viewer has gone,
    // is not the exam's (where it would ask to leave). The next Escape is.
    int releases = 0;
    EventCounter counter(window.get(), QEvent::KeyRelease, &releases);
    QTest::keyRelease(window.get(), Qt::Key_Escape);
    QCOMPARE(releases, 0);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QCOMPARE(releases, 1);
    // The window and its question are as they were.
    QCOMPARE(window->shownNumber(), 1);
    QVERIFY(picture->isVisible());
}

QTEST_MAIN(TestExamAnswersInView)
#include "tst_examanswersinview.moc"
