// The wrong-question page against a loopback exam service: rows fitted to the table, the
// requests it makes (subject and single mode, pages from memory), replies meant for other
// pages, and what a re-exam's right answers do to the rows and the cached pages.

#include "downjson.h"
#include "languageswitch.h"
#include "tableheadings.h"
#include "loadingwid.h"
#include "serviceenvironment.h"
#include "vdirlsitem.h"
#include "verdirlistwid.h"
#include "wrongquestion.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <atomic>

namespace {
// The practice window as the page sees it: it reports right answers of a re-exam.
class FakeReExam : public QObject
{
    Q_OBJECT
public:
    // Both fields are filled by the opener set in init(), so a test can check which entry and
    // count the page handed over.
    QString entryId;
    int wrongCount = 0;
signals:
    // The page receives the window as a plain QObject and cannot know this class, so the signal
    // has to be found by its name and argument types. Renaming it or changing an argument here
    // would break the link.
    void correctQs_signals(const QString &id, int count);
};

QString cell(WrongQuestion *page, int row, int column)
{
    QTableWidgetItem *item = page->table()->item(row, column);
    return item ? item->text() : QStringLiteral("<none>");
}

// The source and the title are built from the id, so a cell's text tells which entry a row shows.
// The count travels as a string, which lets a test send "abc" as well.
QJsonObject entry(const QString &id, const QString &count)
{
    return {{"id", id}, {"cname", QStringLiteral("来源") + id}, {"title", QStringLiteral("题目") + id},
            {"testlog_creation_time", "2026-12-01 10:00:00"}, {"wrong_count", count}};
}
} // namespace

class TestWrongQuestion : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fitRows_data();
    void fitRows();
    void firstOpeningAndPaging();
    void repliesForOtherPagesIgnored();
    void singleMode_data();
    void singleMode();
    void reExamLowersCount_data();
    void reExamLowersCount();
    void removalRefetchesLaterPages();
    void emptiedLastPageStepsBack();
    void failedReplyKeepsClearedRows();
    void languageChangeRewritesTheTexts();
    void subjectListFollowsLanguage();

private:
    // Returns nullptr when the window never gets exposed, so callers check the result before using
    // it. The page belongs to m_host and must not be deleted by the test.
    WrongQuestion *openPage(bool single);
    QList<LoopbackService::Request> listRequests() const;

    ServiceEnvironment *m_env = nullptr;
    QWidget *m_host = nullptr;
    // Read by the route handler on every request while a test may write it, hence atomic. A change
    // takes effect with the next request; pages already delivered keep their rows.
    std::atomic<int> m_entries{45};
    // The re-exam windows in the order they were opened. The list does not own them: each is a
    // child of the parent the page passed in.
    QList<FakeReExam *> m_windows;
};

void TestWrongQuestion::init()
{
    m_env = new ServiceEnvironment(QStringLiteral("7"), QStringLiteral("open-1"));
    QVERIFY(m_env->started);
    m_entries = 45;
    m_env->service.route("GET", QStringLiteral("/exam/wrongs/.*"), [this](const LoopbackService::Request &req) {
        // Split without empty parts, "/exam/wrongs/7/zh/0/10/1.json" gives seven parts: part 5 is
        // the page size and part 6 is "1.json". In single mode the path is ".../10/1/5001.json",
        // eight parts, and part 6 is a bare "1". Cutting at the first dot yields the page number
        // in both forms.
        const QStringList p = req.path.split('/', Qt::SkipEmptyParts);
        const bool single = p.size() == 8;
        // At least 1, because totalPage below divides by it.
        const int size = qMax(1, p.value(5).toInt());
        const int page = p.value(6).section('.', 0, 0).toInt();
        const int total = m_entries.load();
        QJsonArray rows;
        // Pages count from 1. With 45 entries and a size of 10, page 5 runs from i = 40 to 44 and
        // holds five rows, and page 6 would be empty. Ids are i + 1, with a "c" in front in single
        // mode, and the counts repeat 1, 2, 3, 4, so entries 1 and 5 both have a count of 1.
        for (int i = (page - 1) * size; i < qMin(total, page * size); ++i)
            rows.append(entry((single ? QStringLiteral("c") : QString()) + QString::number(i + 1),
                              QString::number(i % 4 + 1)));
        // The page total is rounded up: (45 + 9) / 10 = 5.
        const QJsonObject data{{"totalPage", (total + size - 1) / size}, {"nowPage", page}, {"data", rows}};
        return LoopbackService::Reply::json(
            QJsonDocument(QJsonObject{{"status", 200}, {"data", data}}).toJson(QJsonDocument::Compact));
    });
    m_host = new QWidget;
    m_host->resize(900, 640);
    // The opener is a static member and its lambda holds this fixture, so cleanup() has to reset
    // it before the fixture's objects go.
    WrongQuestion::reExamOpener = [this](QWidget *parent, const QString &id, int count) -> QObject * {
        auto *window = new FakeReExam;
        window->setParent(parent);
        window->entryId = id;
        window->wrongCount = count;
        m_windows.append(window);
        return window;
    };
}

void TestWrongQuestion::cleanup()
{
    WrongQuestion::reExamOpener = nullptr;
    // Only forgets the pointers; the windows themselves are deleted with their parents.
    m_windows.clear();
    delete m_host;   // pages before the service they wait for
    m_host = nullptr;
    delete m_env;
    m_env = nullptr;
}

WrongQuestion *TestWrongQuestion::openPage(bool single)
{
    auto *page = new WrongQuestion(single, m_host);
    // Sized like the host before it is shown, so the number of rows is fitted to the room the page
    // really gets.
    page->resize(m_host->size());
    page->show();
    m_host->show();
    if (!QTest::qWaitForWindowExposed(m_host))
        return nullptr;
    return page;
}

QList<LoopbackService::Request> TestWrongQuestion::listRequests() const
{
    return m_env->service.requestsTo(QStringLiteral("/exam/wrongs/.*"));
}

void TestWrongQuestion::fitRows_data()
{
    QTest::addColumn<int>("free");
    QTest::addColumn<int>("nominal");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("height");

    // The row count is free / nominal, at least 1, and the height is free / rows. 505 px leave 5
    // px over ten rows, less than one each, so the height stays 50; 530 px leave 30, which makes
    // 53.
    QTest::newRow("505 px") << 505 << 50 << 10 << 50;
    QTest::newRow("530 px share the rest") << 530 << 50 << 10 << 53;
    QTest::newRow("exactly 10 rows") << 500 << 50 << 10 << 50;
    // One row is kept even where a whole one does not fit, and it shrinks to the 20 px there are.
    // Without positive room it keeps the nominal height instead.
    QTest::newRow("less than a row") << 20 << 50 << 1 << 20;
    QTest::newRow("no room at all") << 0 << 50 << 1 << 50;
    QTest::newRow("negative room") << -40 << 50 << 1 << 50;
    // A nominal height of 0 counts as 1 px, which avoids a division by zero and gives 300 rows.
    QTest::newRow("zero nominal height") << 300 << 0 << 300 << 1;
}

void TestWrongQuestion::fitRows()
{
    QFETCH(int, free);
    QFETCH(int, nominal);
    QFETCH(int, rows);
    QFETCH(int, height);
    const QPair<int, int> fit = ExamPagedTable::fitRows(free, nominal);
    QCOMPARE(fit.first, rows);
    QCOMPARE(fit.second, height);
}

void TestWrongQuestion::firstOpeningAndPaging()
{
    WrongQuestion *page = openPage(false);
    QVERIFY(page);
    // The page size depends on the fonts and the style of the machine, so all expected totals and
    // paths are worked out from it.
    const int size = page->pageSize();
    QVERIFY(size >= 1);
    QCOMPARE(page->table()->rowCount(), size);
    const int total = (45 + size - 1) / size;
    // Needs a page size below 45, otherwise there is no second page to turn to.
    QVERIFY(total >= 2);

    page->loadData(QString());
    QTRY_COMPARE(page->pageLabel()->text(), QStringLiteral("1/%1").arg(total));
    QCOMPARE(listRequests().size(), 1);
    // After the user id "7" and the language come subject "0", the page size and the page number.
    QCOMPARE(listRequests().first().path, QStringLiteral("/exam/wrongs/7/zh/0/%1/1.json").arg(size));
    QVERIFY(!page->previousButton()->isEnabled());
    QVERIFY(page->nextButton()->isEnabled());
    QCOMPARE(cell(page, 0, 0), QStringLiteral("1"));
    QCOMPARE(cell(page, 0, 2), QStringLiteral("题目1"));
    QCOMPARE(cell(page, 0, 4), QStringLiteral("ReExam"));

    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    QTRY_COMPARE(page->pageLabel()->text(), QStringLiteral("2/%1").arg(total));
    QCOMPARE(listRequests().size(), 2);
    QCOMPARE(listRequests().last().path, QStringLiteral("/exam/wrongs/7/zh/0/%1/2.json").arg(size));
    QCOMPARE(cell(page, 0, 0), QString::number(size + 1));
    QVERIFY(page->previousButton()->isEnabled());

    // Back: from memory, at once, without asking again.
    QTest::mouseClick(page->previousButton(), Qt::LeftButton);
    // Compared without waiting: the label must already have changed when the click returns, which
    // a reply from the service could not manage.
    QCOMPARE(page->pageLabel()->text(), QStringLiteral("1/%1").arg(total));
    QCOMPARE(cell(page, 0, 2), QStringLiteral("题目1"));
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    QCOMPARE(page->pageLabel()->text(), QStringLiteral("2/%1").arg(total));
    QCOMPARE(listRequests().size(), 2);

    // Opening again starts afresh.
    page->loadData(QString());
    // Both pages were in memory, so a third request proves that loadData() dropped them.
    QTRY_COMPARE(listRequests().size(), 3);
    QTRY_COMPARE(page->pageLabel()->text(), QStringLiteral("1/%1").arg(total));
}

void TestWrongQuestion::repliesForOtherPagesIgnored()
{
    // Both pages live at once and load from the same service. Single mode replies carry ids with a
    // "c", so a reply taken by the wrong page would show up in the titles.
    WrongQuestion *subjects = openPage(false);
    WrongQuestion *course = openPage(true);
    QVERIFY(subjects && course);
    subjects->loadData(QString());
    QTRY_COMPARE(cell(subjects, 0, 2), QStringLiteral("题目1"));

    course->loadData(QStringLiteral("5001"));
    QTRY_COMPARE(cell(course, 0, 2), QStringLiteral("题目c1"));
    QCOMPARE(cell(subjects, 0, 2), QStringLiteral("题目1"));

    // A report of an address nobody here asked for changes nothing.
    emit DownJson::sharedInstance()->finish_signals(m_env->service.baseUrl() + "/exam/wrongs/7/zh/0/5/9.json",
                                                     QNetworkReply::NoError);
    // The reported address names page 9 with a size of 5; had it been accepted, the page number
    // would no longer be 1.
    QCOMPARE(subjects->pageLabel()->text().section('/', 0, 0), QStringLiteral("1"));
    QCOMPARE(cell(subjects, 0, 2), QStringLiteral("题目1"));
}

void TestWrongQuestion::singleMode_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("lastSegment");   // "" when nothing may be asked

    QTest::newRow("course") << "5001" << "5001.json";
    // The id becomes a path segment and must arrive on the service as the same characters after
    // its encoding on the way.
    QTest::newRow("chinese id") << QStringLiteral("语文课") << QStringLiteral("语文课.json");
    QTest::newRow("empty id") << "" << "";
}

void TestWrongQuestion::singleMode()
{
    QFETCH(QString, id);
    QFETCH(QString, lastSegment);
    WrongQuestion *page = openPage(true);
    QVERIFY(page);
    // There is no subject list in single mode, so subjectList() is null and must not be followed.
    QVERIFY(!page->subjectList());
    page->loadData(id);
    if (lastSegment.isEmpty()) {
        // Lets anything queued run before the requests are counted.
        QCoreApplication::processEvents();
        QCOMPARE(listRequests().size(), 0);
        // The row numbers belong to the table and stand there without data; the other cells exist
        // but are empty.
        QCOMPARE(cell(page, 0, 0), QStringLiteral("1"));
        QCOMPARE(cell(page, 0, 1), QString());
        return;
    }
    QTRY_COMPARE(listRequests().size(), 1);
    QCOMPARE(listRequests().first().path,
             QStringLiteral("/exam/wrongs/7/zh/0/%1/1/%2").arg(page->pageSize()).arg(lastSegment));
    QTRY_COMPARE(cell(page, 0, 2), QStringLiteral("题目c1"));
}

void TestWrongQuestion::reExamLowersCount_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("answers");
    QTest::addColumn<QString>("shown");   // column 3 of the row afterwards; "" when removed

    QTest::newRow("1 - 1 removes") << "1" << 1 << "";
    QTest::newRow("3 - 1 shows 2") << "3" << 1 << "2";
    QTest::newRow("3 - 2 shows 1") << "3" << 2 << "1";
    // 2 - 5 gives -3: anything below 1 removes the row, not just an exact 0.
    QTest::newRow("2 - 5 removes") << "2" << 5 << "";
    // "abc" converts to 0, and 0 - 1 is again below 1.
    QTest::newRow("not a number removes") << "abc" << 1 << "";
}

void TestWrongQuestion::reExamLowersCount()
{
    QFETCH(QString, count);
    QFETCH(int, answers);
    QFETCH(QString, shown);
    // Takes the place of the route from init() for this test. The count is captured by value, and
    // the reply carries no "status" field, without which the rows still show.
    m_env->service.route("GET", QStringLiteral("/exam/wrongs/.*"), [count](const LoopbackService::Request &) {
        // Id "b" appears twice, at rows 1 and 3, to show that only the first match is changed.
        const QJsonArray rows{entry("a", "2"), entry("b", count), entry("c", "1"), entry("b", "4")};
        const QJsonObject data{{"totalPage", 1}, {"nowPage", 1}, {"data", rows}};
        return LoopbackService::Reply::json(QJsonDocument(QJsonObject{{"data", data}}).toJson());
    });
    WrongQuestion *page = openPage(false);
    QVERIFY(page);
    page->loadData(QString());
    // The tap below needs the item at row 1, so the rows must have arrived first.
    QTRY_COMPARE(cell(page, 1, 3), count);

    // A tap anywhere on the row opens its re-exam.
    QTest::mouseClick(page->table()->viewport(), Qt::LeftButton, {},
                      page->table()->visualItemRect(page->table()->item(1, 1)).center());
    QCOMPARE(m_windows.size(), 1);
    QCOMPARE(m_windows.first()->entryId, QStringLiteral("b"));
    // For "abc" the window is handed a count of 0.
    QCOMPARE(m_windows.first()->wrongCount, count.toInt());
    // The rows are compared straight after this, so the page has to update them within the emit.
    emit m_windows.first()->correctQs_signals(QStringLiteral("b"), answers);

    if (shown.isEmpty()) {
        // The rows below move up; rows past the entries are emptied.
        QCOMPARE(cell(page, 1, 2), QStringLiteral("题目c"));
        QCOMPARE(cell(page, 2, 2), QStringLiteral("题目b"));
        QCOMPARE(cell(page, 2, 3), QStringLiteral("4"));
        QCOMPARE(cell(page, 3, 2), QString());
        // The fourth row is empty now but keeps its number.
        QCOMPARE(cell(page, 3, 0), QStringLiteral("4"));
    } else {
        QCOMPARE(cell(page, 1, 3), shown);
        QCOMPARE(cell(page, 3, 3), QStringLiteral("4"));   // the same id further down: untouched
    }
    // An id that is not listed changes nothing.
    const QString before = cell(page, 0, 3);
    emit m_windows.first()->correctQs_signals(QStringLiteral("zzz"), 1);
    QCOMPARE(cell(page, 0, 3), before);
}

void TestWrongQuestion::removalRefetchesLaterPages()
{
    WrongQuestion *page = openPage(false);
    QVERIFY(page);
    const int size = page->pageSize();
    page->loadData(QString());
    QTRY_COMPARE(cell(page, 0, 2), QStringLiteral("题目1"));
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    QTRY_COMPARE(page->pageLabel()->text().section('/', 0, 0), QStringLiteral("2"));
    QTest::mouseClick(page->previousButton(), Qt::LeftButton);
    QCOMPARE(page->pageLabel()->text().section('/', 0, 0), QStringLiteral("1"));
    // Two requests and three page changes: pages 1 and 2 are both in memory before the removal.
    QCOMPARE(listRequests().size(), 2);

    // Entry 1 has a count of 1: one right answer removes it.
    page->startQuestion(page->shownRows().first());
    QCOMPARE(m_windows.size(), 1);
    m_entries = 44;   // the service forgets it too
    emit m_windows.first()->correctQs_signals(QStringLiteral("1"), 1);
    QCOMPARE(cell(page, 0, 2), QStringLiteral("题目2"));
    // The shown page is not filled up from page 2: it keeps size - 1 entries and an empty last
    // row.
    QCOMPARE(cell(page, size - 1, 2), QString());

    // Page 2 now starts one entry later on the service: it is asked for again.
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    QTRY_COMPARE(listRequests().size(), 3);
    QCOMPARE(listRequests().last().path, QStringLiteral("/exam/wrongs/7/zh/0/%1/2.json").arg(size));
    QTRY_COMPARE(page->pageLabel()->text().section('/', 0, 0), QStringLiteral("2"));
    // The handler numbers entries by position, so page 2 begins with size + 1 before and after the
    // removal. It is the third request, not this title, that shows the page was fetched anew.
    QCOMPARE(cell(page, 0, 2), QStringLiteral("题目%1").arg(size + 1));
}

void TestWrongQuestion::emptiedLastPageStepsBack()
{
    WrongQuestion *page = openPage(false);
    QVERIFY(page);
    const int size = page->pageSize();
    // Set before loading, since the first reply already carries the total. With a size of 10 this
    // is 21 entries on three pages.
    m_entries = 2 * size + 1;   // page 3 holds one entry
    page->loadData(QString());
    QTRY_COMPARE(page->pageLabel()->text(), QStringLiteral("1/3"));
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    QTRY_COMPARE(page->pageLabel()->text(), QStringLiteral("2/3"));
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    QTRY_COMPARE(page->pageLabel()->text(), QStringLiteral("3/3"));
    const QList<WrongQsObj> last = page->shownRows();
    QCOMPARE(last.size(), 1);

    page->startQuestion(last.first());
    QCOMPARE(m_windows.size(), 1);
    // As many right answers as the entry's own count are needed to remove it, and that count
    // varies with the page size: entry 21 has 1, entry 23 has 3.
    emit m_windows.first()->correctQs_signals(last.first().id, last.first().wrong_count.toInt());
    // The total drops together with the page, from 3/3 to 2/2, at once.
    QCOMPARE(page->pageLabel()->text(), QStringLiteral("2/2"));
    QCOMPARE(cell(page, 0, 0), QString::number(size + 1));
    QCOMPARE(cell(page, 0, 2), QStringLiteral("题目%1").arg(size + 1));
    QVERIFY(!page->nextButton()->isEnabled());
    // Three requests for three pages: the step back to page 2 came from memory.
    QCOMPARE(listRequests().size(), 3);
}

void TestWrongQuestion::failedReplyKeepsClearedRows()
{
    // The transfer succeeds with status 200, but the body breaks off inside a key, so it is the
    // parsing that fails.
    m_env->service.route("GET", QStringLiteral("/exam/wrongs/.*"),
                         LoopbackService::Reply::json("{\"data\":{\"totalPage\":3,\"nowPage\":1,\"da", 200));
    WrongQuestion *page = openPage(false);
    QVERIFY(page);
    page->loadData(QString());
    QTRY_COMPARE(page->pageLabel()->text(), QStringLiteral("0/0"));
    QVERIFY(!page->previousButton()->isEnabled());
    QVERIFY(!page->nextButton()->isEnabled());
    QCOMPARE(cell(page, 0, 0), QStringLiteral("1"));
    QCOMPARE(cell(page, 0, 2), QString());
    QVERIFY(!page->loading()->isRunning());
}

// The language changes while the second, partly filled page shows: the headings and the rows'
// "ReExam" read in the new language, rows past the entries stay empty, and the page, its rows
// and the subject stay without asking the service again.
void TestWrongQuestion::languageChangeRewritesTheTexts()
{
    LanguageSwitch language;
    QVERIFY(language.load());

    WrongQuestion *page = openPage(false);
    QVERIFY(page);
    const int size = page->pageSize();
    // Row 2 is checked below as the first one past the two entries, so it has to exist.
    QVERIFY(size >= 3);
    m_entries = size + 2;   // page 2 holds two entries
    page->loadData(QString());
    QTRY_COMPARE(page->pageLabel()->text(), QStringLiteral("1/2"));
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    QTRY_COMPARE(page->pageLabel()->text(), QStringLiteral("2/2"));
    const QString subject = page->currentSubject();
    const int requests = listRequests().size();
    // Reads the table anew on each call, so the same helper serves before and after a switch.
    const auto headings = [page] { return tableHeadings(page->table()); };
    const QStringList english{"No.", "Source", "Question", "WrongCount", "Operator"};
    QCOMPARE(headings(), english);

    language.chinese();
    QCOMPARE(headings(), (QStringList{QStringLiteral("序号"), QStringLiteral("来源"), QStringLiteral("试题"),
                                      QStringLiteral("错误次数"), QStringLiteral("操作")}));
    QCOMPARE(cell(page, 0, 4), QStringLiteral("重新测试"));
    QCOMPARE(cell(page, 1, 4), QStringLiteral("重新测试"));
    // Writing the new text into every row would put a "ReExam" beside a row that has no entry.
    QCOMPARE(cell(page, 2, 4), QString());
    QCOMPARE(cell(page, 0, 2), QStringLiteral("题目%1").arg(size + 1));
    QCOMPARE(page->pageLabel()->text(), QStringLiteral("2/2"));

    language.english();
    QCOMPARE(headings(), english);
    QCOMPARE(cell(page, 1, 4), QStringLiteral("ReExam"));
    QCOMPARE(cell(page, 2, 4), QString());
    QCOMPARE(cell(page, 1, 2), QStringLiteral("题目%1").arg(size + 2));
    QCOMPARE(page->pageLabel()->text(), QStringLiteral("2/2"));
    QCOMPARE(page->currentPage(), 2);
    QCOMPARE(page->currentSubject(), subject);
    QVERIFY(page->previousButton()->isEnabled());
    QCOMPARE(listRequests().size(), requests);

    // The rows still open their own entries.
    page->startQuestion(page->shownRows().at(1));
    QCOMPARE(m_windows.size(), 1);
    QCOMPARE(m_windows.first()->entryId, QString::number(size + 2));
}

// The language changes while the second page of all subjects shows: the "All subject" entry
// reads in the new language without being chosen again, so the page stays and nothing is
// asked of the service.
void TestWrongQuestion::subjectListFollowsLanguage()
{
    LanguageSwitch language;
    QVERIFY(language.load());

    WrongQuestion *page = openPage(false);
    QVERIFY(page);
    page->loadData(QString());
    // The button is enabled only once a reply has told that there is more than one page.
    QTRY_VERIFY(page->nextButton()->isEnabled());
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    QTRY_COMPARE(page->pageLabel()->text().section('/', 0, 0), QStringLiteral("2"));
    VDirLsItem *rows = page->subjectList()->rowList();
    // No other subjects are listed here, so row 0 is the "All subject" entry with id "0", the
    // value also seen in the request paths.
    QCOMPARE(rows->count(), 1);
    QCOMPARE(rows->items().first().name, QStringLiteral("All subject"));
    const int requests = listRequests().size();
    // Starts after the paging, so it counts only choices caused by the language changes. Refilling
    // the list would report entry 0 and show up here.
    QSignalSpy chosen(page->subjectList(), &VerDirListWid::currentChanged_signals);

    language.chinese();
    QCOMPARE(rows->items().first().name, QStringLiteral("全部科目"));

    language.english();
    QCOMPARE(rows->items().first().name, QStringLiteral("All subject"));
    QCOMPARE(rows->items().first().id, QStringLiteral("0"));
    QCOMPARE(rows->currentIndex(), 0);
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(page->currentSubject(), QStringLiteral("0"));
    QCOMPARE(page->pageLabel()->text().section('/', 0, 0), QStringLiteral("2"));
    QCOMPARE(listRequests().size(), requests);
}

QTEST_MAIN(TestWrongQuestion)
#include "tst_wrongquestion.moc"
