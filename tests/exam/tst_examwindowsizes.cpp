// The adult exam window at the sizes of common screens: every answer text, picture and choice
// of a question can be brought into view in the question area, above Submit.

#include "examwindowfixture.h"
#include "mexamquestionwid.h"
#include "mhtmlviewwid.h"
#include "mylistview_ver.h"
#include "pngbytes.h"
#include "questionview.h"
#include "questionviewmge.h"

#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

// As question 7 of the sample practice: a linked picture beside the text, a picture under it
// and six answers; with four answers, as question 2: a picture and four answers.
QuestionObj question(const QString &base, int answers)
{
    QuestionObj q;
    q.id = QStringLiteral("q");
    q.question_type = QStringLiteral("1");
    q.question_timer = q.time_left = QStringLiteral("60");
    q.question_right_answer = QStringLiteral("A");
    q.question_score = QStringLiteral("12.5");
    q.cat_name = QStringLiteral("数学·二年级");
    q.question_description = answers > 4
        ? QStringLiteral("<p>哪些是三角形的特点？（可多选）<a href=\"%1/t.htm\"><img src=\"%1/pics/triangle.png\" "
                         "width=\"150\" height=\"100\"/></a></p><p><img src=\"%1/pics/ruler.png\"/></p>").arg(base)
        : QStringLiteral("<p>下面哪些数是<b>偶数</b>？</p><p><img src=\"%1/pics/stars.png\"/></p>").arg(base);
    const QStringList texts{QStringLiteral("有三条边"), QStringLiteral("有三个角"), QStringLiteral("四条边一样长"),
                            QStringLiteral("一定有直角"), QStringLiteral("内角和是180度"), QStringLiteral("边可以是弯的")};
    q.question_description += QStringLiteral("<br>");
    for (int i = 0; i < answers; ++i) {
        q.question_description += QStringLiteral("<br>%1. %2").arg(QChar('A' + i)).arg(texts.at(i));
        q.answer_explanations << QString();
    }
    return q;
}

class ProbeWindow : public MExamQuestionWid
{
public:
    ProbeWindow(QWidget *parent, const QSize &size) : MExamQuestionWid(parent, size) {}
    QMap<int, QuestionObj> &map() { return m_questions; }
};

} // namespace

class TestExamWindowSizes : public QObject
{
    Q_OBJECT
private slots:
    void everyAnswerCanBeReached_data();
    void everyAnswerCanBeReached();
};

void TestExamWindowSizes::everyAnswerCanBeReached_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("answers");
    for (const QSize &size : {QSize(1280, 800), QSize(1920, 1080), QSize(1200, 720)}) {
        const QString name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        QTest::newRow(qPrintable(name + ", six answers and two pictures")) << size << 6;
        QTest::newRow(qPrintable(name + ", four answers and a picture")) << size << 4;
    }
}

void TestExamWindowSizes::everyAnswerCanBeReached()
{
    QFETCH(QSize, size);
    QFETCH(int, answers);

    ExamWindowEnvironment fixture;
    QVERIFY(fixture.env.started);
    const auto picture = [](const QSize &size) {
        LoopbackService::Reply reply = LoopbackService::Reply::text(pngBytes(size, Qt::blue));
        reply.contentType = "image/png";
        return reply;
    };
    fixture.env.service.route("GET", "/pics/triangle.png", picture(QSize(150, 100)));
    fixture.env.service.route("GET", "/pics/ruler.png", picture(QSize(240, 140)));
    fixture.env.service.route("GET", "/pics/stars.png", picture(QSize(160, 120)));
    auto *w = new ProbeWindow(nullptr, size);
    std::unique_ptr<ProbeWindow> owner(w);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->setDataManager(fixture.data);
    PlanObj plan;
    plan.exam_key = QStringLiteral("K1");
    plan.count = QStringLiteral("1");
    w->startExam(plan);
    w->map().insert(1, question(fixture.env.service.baseUrl(), answers));
    w->show();
    QVERIFY(QTest::qWaitFor([w] { return w->shownNumber() == 1; }));
    QuestionView *view = w->viewManager()->view();
    MHTmlViewWid *html = view->htmlView();
    MyListView_ver *list = view->list();
    const QPushButton *submit = view->submitButton();
    // The pictures have come (each at its file's size) and the layout has followed them.
    const auto pictures = [html] {
        QList<QWidget *> shown;
        for (QWidget *widget : html->elementWidgets())
            if (widget->objectName() == QLatin1String("ImgView") && widget->width() > 100)
                shown << widget;
        return shown;
    };
    QTRY_COMPARE(pictures().size(), answers > 4 ? 2 : 1);
    QCoreApplication::processEvents();
    const QRect viewport = list->rect();
    const auto inView = [list](const QWidget *widget, const QRect &rect) {
        return list->rect().contains(QRect(widget->mapTo(list, rect.topLeft()), rect.size()));
    };

    // As it opens: the question's pictures whole in the scrolling area, every choice whole
    // inside the question area, above Submit and clear of the scrolling area.
    for (const QWidget *picture : pictures())
        QVERIFY2(inView(picture, picture->rect()), qPrintable(QStringLiteral("picture at %1 in a view %2 high")
                                                                  .arg(picture->mapTo(list, QPoint()).y())
                                                                  .arg(viewport.height())));
    const QRect listArea(list->mapTo(view, QPoint()), list->size());
    for (int i = 0; i < answers; ++i) {
        const QRadioButton *choice = view->choiceButton(i);
        QVERIFY(choice->isVisible());
        const QRect place(choice->mapTo(view, QPoint()), choice->size());
        QVERIFY2(view->rect().contains(place), qPrintable(QStringLiteral("choice %1").arg(i)));
        QVERIFY(place.bottom() < submit->y());
        if (choice->parentWidget() == view)
            QVERIFY(!place.intersects(listArea));
    }
    QVERIFY(QRect(view->mapTo(w, QPoint()), view->size()).bottom() < w->height());

    // Every line of the text, the answers last, can be scrolled into view.
    const QRect text = html->textRect();
    for (int y : {text.top(), text.center().y(), text.bottom()}) {
        list->ensureVisible(text.left(), html->mapTo(list->holder(), QPoint(0, y)).y(), 0, 0);
        QCoreApplication::processEvents();
        const int shownAt = html->mapTo(list, QPoint(0, y)).y();
        QVERIFY2(shownAt >= 0 && shownAt <= viewport.height(), qPrintable(QStringLiteral("line at %1").arg(y)));
    }
}

QTEST_MAIN(TestExamWindowSizes)
#include "tst_examwindowsizes.moc"
