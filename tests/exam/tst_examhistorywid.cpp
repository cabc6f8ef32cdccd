// The exam history against a loopback exam service: pages fetched once and shown again from
// memory, the buttons at the ends, rows with missing fields, and no request without a subject.

#include "examhistorywid.h"
#include "languageswitch.h"
#include "tableheadings.h"
#include "serviceenvironment.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <atomic>

// Runs the history page against a service whose route makes up its rows on demand. QtTest calls
// init() and cleanup() around each test, so a test starts with its own service and no page. The
// test then opens the page, hands it a subject and waits until the page label or a cell shows that
// the reply has come. What was asked is read from the service's request log, what is shown from
// the page's table. The route handler reads m_rows while answering, so a test sets it before the
// subject.
class TestExamHistoryWid : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pagesFromMemory();
    void singlePageDisablesBoth();
    void missingFieldsShowEmpty();
    void noSubjectAsksNothing();
    void languageChangeRewritesTheHeadings();

private:
    ExamHistoryWid *openPage();
    QList<LoopbackService::Request> historyRequests() const
    {
        return m_env->service.requestsTo(QStringLiteral("/exam/questionhistory/.*"));
    }
    QString cell(int row, int column) const
    {
        QTableWidgetItem *item = m_page->table()->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }

    ServiceEnvironment *m_env = nullptr;
    ExamHistoryWid *m_page = nullptr;
    // Atomic, so the route handler can read it even when it is called on another thread than the
    // test's.
    std::atomic<int> m_rows{25};
};

void TestExamHistoryWid::init()
{
    m_env = new ServiceEnvironment(QStringLiteral("7"), QStringLiteral("open-1"));
    QVERIFY(m_env->started);
    m_rows = 25;
    m_env->service.route("GET", QStringLiteral("/exam/questionhistory/.*"), [this](const LoopbackService::Request &req) {
        // The path "/exam/questionhistory/7/zh/0/10/2.json" splits into seven parts: part 5 is the
        // page size, 10, and part 6 without its suffix is the page, 2.
        const QStringList p = req.path.split('/', Qt::SkipEmptyParts);
        // A part that is missing or not a number gives 0; at least 1 keeps the division for
        // totalPage valid.
        const int size = qMax(1, p.value(5).toInt());
        const int page = p.value(6).section('.', 0, 0).toInt();
        QJsonArray rows;
        // Pages count from 1: with 13 rows and a size of 10, page 2 runs from 10 to 12 and sends
        // ids 11 to 13. A page past the end gets an empty array.
        for (int i = (page - 1) * size; i < qMin(m_rows.load(), page * size); ++i)
            rows.append(QJsonObject{{"id", i + 1}, {"cname", QStringLiteral("口算%1").arg(i + 1)},
                                    {"title", QStringLiteral("第%1关").arg(i + 1)},
                                    {"testlog_creation_time", "2026-12-01 18:00:00"},
                                    {"testlog_score", 90}});
        // Rounded up: 13 rows at 10 a page give (13 + 9) / 10 = 2 pages, 20 rows still 2.
        const QJsonObject data{{"totalPage", (m_rows.load() + size - 1) / size}, {"nowPage", page}, {"data", rows}};
        return LoopbackService::Reply::json(QJsonDocument(QJsonObject{{"data", data}}).toJson());
    });
}

void TestExamHistoryWid::cleanup()
{
    // The page goes before the service it talks to. A test that stopped early is tidied up here
    // too, and deleting a null page is harmless.
    delete m_page;
    m_page = nullptr;
    delete m_env;
    m_env = nullptr;
}

// Null when the window is not exposed in time; m_page keeps the page even then, so cleanup() still
// deletes it.
ExamHistoryWid *TestExamHistoryWid::openPage()
{
    m_page = new ExamHistoryWid;
    m_page->resize(900, 640);
    m_page->show();
    return QTest::qWaitForWindowExposed(m_page) ? m_page : nullptr;
}

void TestExamHistoryWid::pagesFromMemory()
{
    QVERIFY(openPage());
    const int size = m_page->pageSize();
    // Three rows more than one page holds, whatever its size, make a second page with three filled
    // rows.
    m_rows = size + 3;
    m_page->showHistory(QStringLiteral("0"));
    QTRY_COMPARE(m_page->pageLabel()->text(), QStringLiteral("1/2"));
    QCOMPARE(historyRequests().size(), 1);
    QCOMPARE(historyRequests().first().path, QStringLiteral("/exam/questionhistory/7/zh/0/%1/1.json").arg(size));
    QCOMPARE(cell(0, 1), QStringLiteral("口算1"));
    QCOMPARE(cell(0, 4), QStringLiteral("90"));

    QTest::mouseClick(m_page->nextButton(), Qt::LeftButton);
    QTRY_COMPARE(m_page->pageLabel()->text(), QStringLiteral("2/2"));
    QCOMPARE(historyRequests().size(), 2);
    QCOMPARE(cell(2, 1), QStringLiteral("口算%1").arg(size + 3));
    // Row 3 is the first past the data: its cells are there but empty, while its number still
    // counts on, 14 for a size of 10.
    QCOMPARE(cell(3, 1), QString());
    QCOMPARE(cell(3, 0), QString::number(size + 4));
    QVERIFY(!m_page->nextButton()->isEnabled());

    QTest::mouseClick(m_page->previousButton(), Qt::LeftButton);
    // Compared at once, without waiting: a page already fetched has to show within the click
    // itself.
    QCOMPARE(m_page->pageLabel()->text(), QStringLiteral("1/2"));
    QCOMPARE(cell(0, 1), QStringLiteral("口算1"));
    QTest::mouseClick(m_page->nextButton(), Qt::LeftButton);
    QCOMPARE(m_page->pageLabel()->text(), QStringLiteral("2/2"));
    QCOMPARE(historyRequests().size(), 2);
}

void TestExamHistoryWid::singlePageDisablesBoth()
{
    QVERIFY(openPage());
    m_rows = 1;
    m_page->setSubjectId(QStringLiteral("0"));
    QTRY_COMPARE(m_page->pageLabel()->text(), QStringLiteral("1/1"));
    QVERIFY(!m_page->previousButton()->isEnabled());
    QVERIFY(!m_page->nextButton()->isEnabled());
}

void TestExamHistoryWid::missingFieldsShowEmpty()
{
    // Takes the place of the route from init() for the same pattern, and gives the same two rows
    // whatever page is asked.
    m_env->service.route("GET", QStringLiteral("/exam/questionhistory/.*"), [](const LoopbackService::Request &) {
        const QJsonArray rows{QJsonObject{{"id", 1}, {"title", QStringLiteral("没有来源")}},
                              QJsonObject{{"cname", QStringLiteral("有来源")}, {"testlog_score", QJsonValue()}}};
        const QJsonObject data{{"totalPage", 1}, {"nowPage", 1}, {"data", rows}};
        return LoopbackService::Reply::json(QJsonDocument(QJsonObject{{"data", data}}).toJson());
    });
    QVERIFY(openPage());
    m_page->setSubjectId(QStringLiteral("0"));
    QTRY_COMPARE(cell(0, 2), QStringLiteral("没有来源"));
    QCOMPARE(cell(0, 1), QString());
    QCOMPARE(cell(0, 4), QString());
    QCOMPARE(cell(1, 1), QStringLiteral("有来源"));
    QCOMPARE(cell(1, 4), QString());
}

void TestExamHistoryWid::noSubjectAsksNothing()
{
    QVERIFY(openPage());
    m_page->setSubjectId(QString());
    // Lets a request that was only queued get going before the log is counted.
    QCoreApplication::processEvents();
    QCOMPARE(historyRequests().size(), 0);
}

// The language changes while the second page of a subject shows: the headings read in the new
// language; the page, its rows and the subject stay and nothing is asked again.
void TestExamHistoryWid::languageChangeRewritesTheHeadings()
{
    LanguageSwitch language;
    QVERIFY(language.load());

    QVERIFY(openPage());
    const int size = m_page->pageSize();
    m_rows = size + 3;
    m_page->showHistory(QStringLiteral("12"));
    QTRY_COMPARE(m_page->pageLabel()->text(), QStringLiteral("1/2"));
    QTest::mouseClick(m_page->nextButton(), Qt::LeftButton);
    QTRY_COMPARE(m_page->pageLabel()->text(), QStringLiteral("2/2"));
    // Taken after both pages have come, so any later request shows as a difference.
    const int requests = historyRequests().size();
    const auto headings = [this] { return tableHeadings(m_page->table()); };
    const QStringList english{"No.", "Source", "Question", "DateTime", "Score"};
    QCOMPARE(headings(), english);

    language.chinese();
    QCOMPARE(headings(), (QStringList{QStringLiteral("序号"), QStringLiteral("来源"), QStringLiteral("试题"),
                                      QStringLiteral("时间"), QStringLiteral("得分")}));
    QCOMPARE(cell(2, 1), QStringLiteral("口算%1").arg(size + 3));

    language.english();
    QCOMPARE(headings(), english);
    QCOMPARE(m_page->pageLabel()->text(), QStringLiteral("2/2"));
    QCOMPARE(m_page->subjectId(), QStringLiteral("12"));
    // The first row's number continues from page one, which shows that the table did not fall back
    // to the first page.
    QCOMPARE(cell(0, 0), QString::number(size + 1));
    QCOMPARE(cell(2, 1), QStringLiteral("口算%1").arg(size + 3));
    QCOMPARE(cell(2, 4), QStringLiteral("90"));
    QCOMPARE(cell(3, 1), QString());
    QVERIFY(m_page->previousButton()->isEnabled());
    QCOMPARE(historyRequests().size(), requests);
}

QTEST_MAIN(TestExamHistoryWid)
#include "tst_examhistorywid.moc"
