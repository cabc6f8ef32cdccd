// The learning report's statistics page and its summary against the loopback service: title,
// query id and summary row of a query, the average, bold headings without a bar, reused rows,
// failures, keys in both forms, closing with the summary open or during the wait.

#include "languageswitch.h"
#include "mreportcomplexitem.h"
#include "mreportcomplexwid.h"
#include "mreporthelper.h"
#include "mreportinfowid.h"
#include "mreportresultitem.h"
#include "mreportresultlist.h"
#include "mylistview_ver.h"
#include "serviceenvironment.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {
// A statistics reply of flat points: each entry "ratio" or "ratio:isparent".
QByteArray points(const QStringList &entries)
{
    // Ids count up from 1 in entry order. For {"0.5", "0:true"} the reply holds point 1 with ratio
    // "0.5" and no isparent key, and point 2 with ratio "0" and isparent "true".
    QJsonArray data;
    int id = 1;
    for (const QString &entry : entries) {
        QJsonObject point{{"id", id}, {"name", QStringLiteral("知识点 %1").arg(id)}};
        // Both values travel as JSON text, not as a number or a boolean, because section() returns
        // a string. That is what lets a test send a ratio such as "abc" or a heading flag such as
        // "True" and see how the page reads it.
        point.insert("tstatis", QJsonValue::fromVariant(entry.section(':', 0, 0)));
        if (entry.contains(':'))
            point.insert("isparent", entry.section(':', 1));
        data.append(point);
        ++id;
    }
    return QJsonDocument(QJsonObject{{"statusText", "OK"}, {"data", data}}).toJson(QJsonDocument::Compact);
}

const QStringList kConditions = {"Maths@11", "Book A@22", "Grade 1@33"};

// A hidden list counts as zero rows whatever its rowCount() says, so a test that expects nothing
// to show does not depend on whether the old rows were dropped or only hidden.
int visibleRows(MReportInfoWid *page)
{
    MReportResultList *list = page->resultList();
    return list->isHidden() ? 0 : list->rowCount();
}

// Whether the row paints a bar: a band right of the name that differs from the row's
// background in the row's middle.
bool barDrawn(const QImage &image, const QRect &row)
{
    // Samples every third pixel along the row's middle line, in the first half of the band where
    // the bar lies. For a row 990 wide at x = 0 the samples start at 465 + 2 = 467 and run over dx
    // = 0 to 210, since the limit is 217 - 4 = 213. One sample that differs from the background is
    // enough, so a short bar is found as long as it starts at the band's left end.
    const int x = row.x() + int(row.width() * 0.47) + 2;
    const QColor background = image.pixelColor(x, row.y() + 2);
    bool drawn = false;
    for (int dx = 0; dx < int(row.width() * 0.44 * 0.5) - 4; dx += 3)
        drawn = drawn || image.pixelColor(x + dx, row.center().y()) != background;
    return drawn;
}
} // namespace

// Each test gets its own service, host widget and report data from init() and loses them in
// cleanup(). A test sets the reply with serve(), makes a page with embedded() or on its own, gives
// it conditions and calls startLoading(). Functions ending in _data supply the rows for the test
// of the same name, which Qt Test then runs once for each row, with init() and cleanup() around
// every run.
class TestMReportInfoWid : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void titleQueryIdAndSummaryRow();
    void hintSaysWhatToChoose();
    void average_data();
    void average();
    void headingsAreBoldWithoutBar_data();
    void headingsAreBoldWithoutBar();
    void rowsPaintInPlaceAndHitTest();
    void smallerResultHidesSurplusRows();
    void loadingAgainReusesRowsInPlace();
    void failedQueryShowsNothing_data();
    void failedQueryShowsNothing();
    void keys();
    void summaryListsGradesByKeyText();
    void tryQuitClosesSummaryFirst();
    void summaryRows();
    void closedDuringWait();

private:
    MReportInfoWid *embedded();
    void serve(const QByteArray &body);

    ServiceEnvironment *m_env = nullptr;
    QWidget *m_host = nullptr;
    // Shared by the pages that embedded() makes, and read by the tests to see which summary rows a
    // query left behind. It belongs to m_host and is deleted with it, so cleanup() does not delete
    // it.
    MReportHelper *m_data = nullptr;
    QByteArray m_body;
};

void TestMReportInfoWid::init()
{
    // The "7" given here comes back in the request path the tests expect, as in
    // /categorystatistics/33/zh/7/2.json.
    m_env = new ServiceEnvironment(QStringLiteral("7"), QStringLiteral("o"));
    QVERIFY(m_env->started);
    // The reply is built when a request arrives, from what m_body holds at that moment. A test can
    // therefore call serve() again between two loads and get the new body without touching the
    // route.
    m_env->service.route("GET", QStringLiteral("/exam/plan/categorystatistics/.*"),
                         [this](const LoopbackService::Request &) { return LoopbackService::Reply::json(m_body); });
    m_host = new QWidget;
    m_host->resize(990, 700);
    m_data = new MReportHelper(m_host);
}

void TestMReportInfoWid::cleanup()
{
    delete m_host;   // pages before their service
    // If the next init() stops at its QVERIFY, m_host is not set again. The null keeps it from
    // pointing at the widget deleted here.
    m_host = nullptr;
    delete m_env;
    m_env = nullptr;
    MServiceConfig::reload();
}

void TestMReportInfoWid::serve(const QByteArray &body)
{
    m_body = body;
}

// Makes the page in its embedded form, with report data handed in instead of its own. The host has
// to be shown too, because isVisible() on a child is true only when its parents are visible. The
// page belongs to m_host, so cleanup() removes it.
MReportInfoWid *TestMReportInfoWid::embedded()
{
    auto *page = new MReportInfoWid(QStringLiteral(":/other/statistics/"), m_data, m_host);
    page->resize(m_host->size());
    m_host->show();
    page->show();
    return page;
}

void TestMReportInfoWid::titleQueryIdAndSummaryRow()
{
    serve(points({"0.5", "0", "1"}));
    MReportInfoWid *page = embedded();
    // The way to the summary stays hidden until a query has brought a result; the last check of
    // this part sees it appear.
    QVERIFY(page->reportButton()->isHidden());
    page->setConditions(kConditions);
    // Each condition is "name@id". The title joins the names, each followed by a space, hence the
    // space at the end; the query id is the id of the third condition, here 33.
    QCOMPARE(page->titleText(), QStringLiteral("Maths Book A Grade 1 "));
    QCOMPARE(page->queryId(), QStringLiteral("33"));
    // The checks follow without any wait, so the tests rely on startLoading() returning only after
    // the reply has been handled.
    page->startLoading();
    QCOMPARE(m_env->service.requests().last().path, QStringLiteral("/exam/plan/categorystatistics/33/zh/7/2.json"));
    // The row is the condition names and the average joined by "@", stored under the query id. The
    // average is (0.5 + 0 + 1) / 3 = 0.5, so the row ends in 50%.
    QCOMPARE(m_data->m_summaryRows.value("33"), QStringLiteral("Maths@Book A@Grade 1@50%"));
    QCOMPARE(m_data->m_summaryRows.size(), 1);
    QVERIFY(!page->reportButton()->isHidden());

    // Fewer than three conditions: the request goes out with an empty id, the summary row under "".
    page->setConditions({"Maths@11"});
    QCOMPARE(page->queryId(), QString());
    page->startLoading();
    QCOMPARE(m_env->service.requests().last().path, QStringLiteral("/exam/plan/categorystatistics//zh/7/2.json"));
    QCOMPARE(m_data->m_summaryRows.value(QString()), QStringLiteral("Maths@50%"));
}

// Embedded in the query page, the empty statistics say what to choose, in the pupil's language,
// until three choices are made; the course's own report pop-up has chosen already.
void TestMReportInfoWid::hintSaysWhatToChoose()
{
    MReportInfoWid *page = embedded();
    QLabel *hint = page->hintLabel();
    QVERIFY(hint);
    QVERIFY(hint->isVisible());
    QVERIFY(hint->text().contains("Start Query"));
    // The hint must lie wholly inside the page and start no higher than the list, so that it
    // stands where the rows would be and not over the title.
    QVERIFY(page->rect().contains(hint->geometry()));
    QVERIFY(hint->geometry().top() >= page->listView()->geometry().top());
    LanguageSwitch language;
    QVERIFY(language.load());
    // Nothing is called on the page between the switch and the check: the hint has to follow the
    // language change by itself.
    language.chinese();
    QVERIFY2(hint->text().contains(QStringLiteral("开始查询")), qPrintable(hint->text()));
    language.english();
    QVERIFY(hint->text().contains("Start Query"));

    page->setConditions({"Maths@11"});
    QVERIFY(hint->isVisible());
    page->setConditions(kConditions);
    QVERIFY(!hint->isVisible());
    // Taking the choices away brings the hint back, so it depends on the current conditions and
    // not on whether three were ever chosen.
    page->setConditions({});
    QVERIFY(hint->isVisible());
    // A query with fewer choices that still brought rows shows them, not the hint.
    serve(points({"0.5"}));
    page->setConditions({"Maths@11", "Book A@22"});
    page->startLoading();
    QCOMPARE(visibleRows(page), 1);
    QVERIFY(!hint->isVisible());

    // Without report data passed in, the page is the standalone form, which shows no hint even
    // though it has no conditions yet.
    auto *own = new MReportInfoWid(QStringLiteral(":/other/statistics/"), m_host);
    own->show();
    QVERIFY(!own->hintLabel()->isVisible());
}

void TestMReportInfoWid::average_data()
{
    QTest::addColumn<QStringList>("ratios");
    QTest::addColumn<QString>("label");
    QTest::newRow("half, none, all") << QStringList{"0.5", "0", "1"} << "50%";
    QTest::newRow("all zero") << QStringList{"0", "0"} << "0%";
    // 0.123456 is 12.3456 percent, and the label keeps three digits of it.
    QTest::newRow("three digits") << QStringList{"0.123456"} << "12.3%";
    // A heading's ratio counts in the average like any other: (0 + 0.9 + 0.6) / 3 = 0.5. Leaving
    // the heading out would give 75%.
    QTest::newRow("headings count") << QStringList{"0:true", "0.9", "0.6"} << "50%";
    // Text that cannot be read as a number counts as 0 but still counts as a point: (0 + 1) / 2 =
    // 0.5. Skipping it would give 100%.
    QTest::newRow("text that is no number") << QStringList{"abc", "1"} << "50%";
    // Ratios are not cut off at 1, so 2.5 shows as 250%.
    QTest::newRow("above one") << QStringList{"2.5"} << "250%";
}

void TestMReportInfoWid::average()
{
    QFETCH(QStringList, ratios);
    QFETCH(QString, label);
    serve(points(ratios));
    MReportInfoWid *page = embedded();
    page->setConditions(kConditions);
    page->startLoading();
    QCOMPARE(page->averageText(), label);
    QCOMPARE(visibleRows(page), ratios.size());
    // The expected text goes through the same formatter as the row, with the ratio read by
    // toFloat(), which gives 0 for text such as "abc". This checks that the row got the right
    // value; the literal labels in average_data() check the format.
    QCOMPARE(page->resultList()->row(0).percentText(),
             MReportResultItem::percentText(ratios.first().section(':', 0, 0).toFloat() * 100.0));
}

void TestMReportInfoWid::headingsAreBoldWithoutBar_data()
{
    QTest::addColumn<QString>("isparent");
    QTest::addColumn<bool>("heading");
    // Only the exact lower-case text "true" makes a heading. The other rows hold the near misses
    // "True" and "1", which must stay ordinary points.
    QTest::newRow("true") << "true" << true;
    QTest::newRow("True") << "True" << false;
    QTest::newRow("1") << "1" << false;
    QTest::newRow("false") << "false" << false;
}

void TestMReportInfoWid::headingsAreBoldWithoutBar()
{
    QFETCH(QString, isparent);
    QFETCH(bool, heading);
    // The ratio of 0.5 matters: an ordinary point then has a bar long enough for barDrawn() to
    // find, so a missing bar can only come from the heading flag.
    serve(points({"0.5:" + isparent}));
    MReportInfoWid *page = embedded();
    page->setConditions(kConditions);
    page->startLoading();
    MReportResultList *list = page->resultList();
    QCOMPARE(list->row(0).isParentPoint(), heading);
    QCOMPARE(list->rowFont(0).bold(), heading);
    // A heading paints no bar: the bar's band right of the name keeps the row's background.
    const QRect row = list->rowRect(0);
    // Only row 0 is rendered, and barDrawn() reads only inside that row, so the rest of the image
    // can stay unfilled. Row 0 starts at the origin, so the empty target offset puts it in its own
    // place.
    QImage image(list->size(), QImage::Format_ARGB32);
    list->render(&image, QPoint(), QRegion(row));
    QCOMPARE(barDrawn(image, row), !heading);
}

// The one list widget paints every row at its own place, also when only part of it is asked
// for (a scroll exposes a strip), and tells which row lies under a point.
void TestMReportInfoWid::rowsPaintInPlaceAndHitTest()
{
    // Headings sit at rows 1, 3 and 6. Row 3 is the telling one: with a ratio of 1 it would paint
    // a full bar if it were taken for an ordinary point.
    serve(points({"0.5", "0.7:true", "0.2", "1:true", "0.9", "0.4", "0.6:true"}));
    MReportInfoWid *page = embedded();
    page->setConditions(kConditions);
    page->startLoading();
    MReportResultList *list = page->resultList();
    QCOMPARE(list->rowCount(), 7);
    QCOMPARE(page->listView()->itemCount(), 1);   // one widget, not one per point
    const int rowHeight = list->rowSize().height();
    QVERIFY(rowHeight > 0);
    QCOMPARE(list->height(), 7 * rowHeight);

    QImage whole(list->size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels. The fill gives both paintings the same ground, so the
    // later comparison sees only what was drawn.
    whole.fill(Qt::transparent);
    list->render(&whole);
    const QList<bool> headings = {false, true, false, true, false, false, true};
    for (int i = 0; i < headings.size(); ++i) {
        const QRect row = list->rowRect(i);
        QCOMPARE(row.top(), i * rowHeight);
        QCOMPARE(barDrawn(whole, row), !headings.at(i));
        QCOMPARE(list->rowAt(row.center()), i);
        // bottom() of a QRect is its last pixel line, top + height - 1, so this point still
        // belongs to row i and not to the next one.
        QCOMPARE(list->rowAt(QPoint(1, row.bottom())), i);
    }
    // The first pixel line below the last row, and a point left of the list, both belong to no row
    // and give -1.
    QCOMPARE(list->rowAt(QPoint(1, 7 * rowHeight)), -1);
    QCOMPARE(list->rowAt(QPoint(-1, 1)), -1);

    // A strip across rows 4 and 5, painted alone, matches the whole painting there.
    const QRect strip(0, 4 * rowHeight + rowHeight / 2, list->width(), rowHeight);
    QImage part(list->size(), QImage::Format_ARGB32);
    part.fill(Qt::transparent);
    list->render(&part, strip.topLeft(), QRegion(strip));   // the strip lands where it belongs
    QCOMPARE(part.copy(strip), whole.copy(strip));
    // Two empty pictures would also be equal, so the strip must differ from a blank one as well.
    QImage blank(strip.size(), QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    QVERIFY(part.copy(strip) != blank);
}

void TestMReportInfoWid::smallerResultHidesSurplusRows()
{
    serve(points({"0.1", "0.2", "0.3", "0.4", "0.5"}));
    MReportInfoWid *page = embedded();
    page->setConditions(kConditions);
    page->startLoading();
    QCOMPARE(visibleRows(page), 5);
    const int rowHeight = page->resultList()->rowSize().height();
    serve(points({"1", "0:true"}));
    // Setting conditions clears the page at once, even when they are the same as before: rows and
    // average go before the new query starts, so old figures never stand under a new title.
    page->setConditions(kConditions);
    QCOMPARE(visibleRows(page), 0);
    QCOMPARE(page->averageText(), QString());
    page->startLoading();
    QCOMPARE(page->listView()->itemCount(), 1);   // the list is reused, no widget is made
    QCOMPARE(visibleRows(page), 2);
    QCOMPARE(page->resultList()->rowRect(1).y(), rowHeight);
    QCOMPARE(page->resultList()->height(), 2 * rowHeight);   // the surplus rows are gone
    // Row 1 was an ordinary point in the first reply and is a heading in the second. A reused row
    // has to take over the new role as well as the new ratio.
    QVERIFY(page->resultList()->row(1).isParentPoint());
    QVERIFY(!page->resultList()->row(0).isParentPoint());
    // The content is never lower than the view itself, even when two rows would need less room.
    QCOMPARE(page->listView()->contentHeight() >= std::max(2 * rowHeight, page->listView()->height()), true);
}

// The same query loaded again without new conditions (the pop-up's form starts it itself):
// the rows are reused in place, none is stacked on another, a shorter answer hides the rest.
void TestMReportInfoWid::loadingAgainReusesRowsInPlace()
{
    serve(points({"0.1", "0.2:true", "0.3", "0.4"}));
    MReportInfoWid *page = embedded();
    page->setConditions(kConditions);
    page->startLoading();
    page->startLoading();
    MReportResultList *list = page->resultList();
    QCOMPARE(page->listView()->itemCount(), 1);
    QCOMPARE(visibleRows(page), 4);
    const int rowHeight = list->rowSize().height();
    for (int i = 0; i < 4; ++i)
        QCOMPARE(list->rowRect(i).y(), i * rowHeight);
    // Rows of the same shade share one background picture; the two shades differ.
    QCOMPARE(list->rowPixmaps(0).first().cacheKey(), list->rowPixmaps(2).first().cacheKey());
    QVERIFY(list->rowPixmaps(0).first().cacheKey() != list->rowPixmaps(1).first().cacheKey());
    QCOMPARE(list->rowPixmaps(0).first().size(), list->rowSize());

    serve(points({"1"}));
    page->startLoading();
    QCOMPARE(page->listView()->itemCount(), 1);
    QCOMPARE(visibleRows(page), 1);
    QCOMPARE(list->row(0).percentText(), QStringLiteral("100%"));
    QCOMPARE(page->averageText(), QStringLiteral("100%"));

    // Loaded again at another size: the rows and their pictures follow the list's width.
    page->resize(700, 600);
    // Only the page was resized, not the host. Loading again has to work out the row size from the
    // list's present width and make the background pictures anew at that size.
    page->startLoading();
    QCOMPARE(list->rowSize().width(), page->listView()->width());
    QCOMPARE(list->rowPixmaps(0).first().size(), list->rowSize());
}

void TestMReportInfoWid::failedQueryShowsNothing_data()
{
    QTest::addColumn<QByteArray>("body");
    // This reply carries a full point beside its error status. A page that looked only at the data
    // would show one row at 100%.
    QTest::newRow("error") << QByteArray(R"({"statusText":"error","data":[{"id":1,"tstatis":1}]})");
    QTest::newRow("no points") << QByteArray(R"({"statusText":"OK","data":[]})");
    // The JSON breaks off inside the data array, so it cannot be parsed at all, although the
    // status text reads OK.
    QTest::newRow("broken") << QByteArray("{\"statusText\":\"OK\",\"data\":[");
}

void TestMReportInfoWid::failedQueryShowsNothing()
{
    QFETCH(QByteArray, body);
    serve(points({"0.5"}));
    MReportInfoWid *page = embedded();
    // A first query under another id, 5, succeeds and leaves rows, an average and a summary row.
    // The failing query must then clear the first two, add no row under 33 and leave the row for 5
    // alone, so the size stays at 1.
    page->setConditions({"A@1", "B@2", "C@5"});
    page->startLoading();
    serve(body);
    page->setConditions(kConditions);
    page->startLoading();
    QCOMPARE(visibleRows(page), 0);
    QCOMPARE(page->averageText(), QString());
    QVERIFY(!m_data->m_summaryRows.contains("33"));
    QCOMPARE(m_data->m_summaryRows.size(), 1);
}

void TestMReportInfoWid::keys()
{
    MReportInfoWid *inner = embedded();
    QSignalSpy embeddedQuit(inner, &MReportInfoWid::quit_signals);
    QTest::keyClick(inner, Qt::Key_Escape);
    // An embedded page leaves Esc to the page around it: no quit signal, and no close button
    // either.
    QCOMPARE(embeddedQuit.count(), 0);
    QVERIFY(inner->closeButton()->isHidden());

    auto *standalone = new MReportInfoWid(QStringLiteral(":/other/statistics/"), m_host);
    QVERIFY(standalone->isStandalone());
    QVERIFY(!standalone->closeButton()->isHidden());
    QSignalSpy quit(standalone, &MReportInfoWid::quit_signals);
    QTest::keyClick(standalone, Qt::Key_A);
    QCOMPARE(quit.count(), 0);
    QTest::keyClick(standalone, Qt::Key_Escape);
    // Esc only sends the signal; the page still exists afterwards, which the close button's click
    // below relies on. That click sends the signal a second time.
    QCOMPARE(quit.count(), 1);
    QVERIFY(standalone->testAttribute(Qt::WA_DeleteOnClose));
    standalone->closeButton()->click();
    QCOMPARE(quit.count(), 2);
    // Its own data goes with it, once.
    QPointer<MReportHelper> data = standalone->reportData();
    QCOMPARE(data->parent(), standalone);
    // Deleting the page must take its data along as its child. The page also leaves m_host's
    // children here, so cleanup() does not delete it again.
    delete standalone;
    QVERIFY(data.isNull());
}

void TestMReportInfoWid::summaryListsGradesByKeyText()
{
    MReportInfoWid *page = embedded();
    serve(points({"0.5"}));
    page->setConditions({"Maths@11", "Book A@22", "Grade 9@9"});
    page->startLoading();
    serve(points({"1"}));
    page->setConditions({"Maths@11", "Book A@22", "Grade 10@10"});
    page->startLoading();
    // The values come in the order of the key text, not of the queries or of the numbers: "10"
    // sorts before "9" because '1' comes before '9'.
    QCOMPARE(m_data->m_summaryRows.values(), QStringList({"Maths@Book A@Grade 10@100%", "Maths@Book A@Grade 9@50%"}));
    serve(points({"0"}));
    page->setConditions({"Maths@11", "Book A@22", "Grade 9@9"});
    page->startLoading();
    // Asking for a grade again overwrites the row under its key, so there are still two rows and
    // only grade 9's percentage has changed.
    QCOMPARE(m_data->m_summaryRows.values(), QStringList({"Maths@Book A@Grade 10@100%", "Maths@Book A@Grade 9@0%"}));

    page->reportButton()->click();
    auto *summary = m_host->findChild<MReportComplexWid *>("MReportComplexWid");
    QVERIFY(summary);
    QCOMPARE(summary->rows(), m_data->m_summaryRows.values());
    // The summary's items come only after the event loop has run, hence the retry. The first part
    // of an item carries its running number, "1.Maths"; the rows kept in the data have none.
    QTRY_COMPARE(summary->items().size(), 2);
    QCOMPARE(summary->items().first()->parts(), QStringList({"1.Maths", "Book A", "Grade 10", "100%"}));
    // Opening it again replaces the earlier page.
    QPointer<MReportComplexWid> first = summary;
    page->reportButton()->click();
    // Checked without a wait: the earlier summary must already be deleted when the click returns,
    // not merely scheduled for it.
    QVERIFY(first.isNull());
    QCOMPARE(m_host->findChildren<MReportComplexWid *>().size(), 1);
}

void TestMReportInfoWid::tryQuitClosesSummaryFirst()
{
    serve(points({"0.5"}));
    MReportInfoWid *page = embedded();
    page->setConditions(kConditions);
    page->startLoading();
    page->reportButton()->click();
    QPointer<MReportComplexWid> summary = m_host->findChild<MReportComplexWid *>("MReportComplexWid");
    QVERIFY(summary);
    // False means that the call was used up by closing the summary and the page has to stay. Title
    // and rows below it are untouched.
    QVERIFY(!page->tryQuit());
    // The summary may be deleted at once or only hidden until the event loop deletes it; either
    // will do here. The retry at the end waits for the deletion.
    QVERIFY(summary.isNull() || summary->isHidden());
    QCOMPARE(page->titleText(), QStringLiteral("Maths Book A Grade 1 "));
    QCOMPARE(visibleRows(page), 1);
    QVERIFY(page->tryQuit());   // the closing summary no longer counts
    QTRY_VERIFY(summary.isNull());
}

void TestMReportInfoWid::summaryRows()
{
    auto *summary = new MReportComplexWid(QStringLiteral(":/other/statistics/"), m_host);
    m_host->show();
    summary->show();
    summary->setRows({"语文@人教版@一年级上册@50%", "A@B@C@D@E"});
    QTRY_COMPARE(summary->items().size(), 2);
    // An item must have been laid out to the summary's width, not left at a small default size, or
    // the picture comparison below would say little.
    QVERIFY(summary->items().first()->width() > summary->width() / 3);
    MReportComplexItem *fivePart = summary->items().at(1);
    QCOMPARE(fivePart->parts().size(), 5);
    // The part without a column is not drawn: the row paints as its first four parts do.
    auto *four = new MReportComplexItem(m_host);
    four->setFont(fivePart->font());
    four->resize(fivePart->size());
    QList<int> columns;
    // Four evenly spaced column starts; for an item 800 wide they are 0, 200, 400 and 600.
    for (int i = 0; i < 4; ++i)
        columns << i * fivePart->width() / 4;
    // Both items get the same columns, fill and indent, after the same font and size, so that only
    // their row text can make the pictures differ.
    for (MReportComplexItem *item : {fivePart, four}) {
        item->setColumns(columns);
        item->setFillColor(Qt::white);
        item->setFirstIndent(6);
    }
    // The number is "2" because the five-part row is the second one in the summary, and the number
    // is painted with the first part.
    four->setRow("2", "A@B@C@D");
    QImage a(fivePart->size(), QImage::Format_ARGB32), b(four->size(), QImage::Format_ARGB32);
    a.fill(Qt::transparent);
    b.fill(Qt::transparent);
    fivePart->render(&a);
    four->render(&b);
    QCOMPARE(a, b);
    // Without four columns a row paints nothing.
    four->setColumns({0, 10});
    QImage empty(four->size(), QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    QImage c = empty;
    // Empty render flags leave out the window background that render() draws by default. The
    // picture then holds only what the item itself paints, which must be nothing.
    four->render(&c, QPoint(), QRegion(), QWidget::RenderFlags());
    QCOMPARE(c, empty);

    QPointer<MReportComplexWid> guard(summary);
    // Share must leave the summary open, while Return closes it and so deletes it.
    summary->findChild<QToolButton *>("MShareToolButton")->click();
    QVERIFY(!summary->isHidden());
    summary->findChild<QToolButton *>("MReturnToolButton")->click();
    QTRY_VERIFY(guard.isNull());
}

void TestMReportInfoWid::closedDuringWait()
{
    // The route from init() would answer at once; it has to go so that the request really hangs.
    m_env->service.clearRoutes();
    LoopbackService::Reply hang;
    hang.hang = true;
    m_env->service.route("GET", QStringLiteral("/exam/.*"), hang);
    QPointer<MReportInfoWid> page = new MReportInfoWid(QStringLiteral(":/other/statistics/"), m_host);
    page->setConditions(kConditions);
    // The page waits for its reply inside startLoading() with events still running, so this timer
    // fires while that call is on the stack and deletes the page under it. After its wait,
    // startLoading() must therefore not touch the page's members unless it knows that the page
    // still exists.
    QTimer::singleShot(30, m_host, [&] { delete page.data(); });
    page->startLoading();
    QVERIFY(page.isNull());
}

// The test class is declared in this .cpp file, so its moc output is included at the end. Without
// that include the class's meta-object would be missing at link time.
QTEST_MAIN(TestMReportInfoWid)
#include "tst_mreportinfowid.moc"
