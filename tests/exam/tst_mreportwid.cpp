// The learning report's query page against the loopback service: the start state, the stage
// list that needs no request, the cache of fetched lists, the chain of selectors and
// conditions, dragging through the list, Esc with the summary open, lists that fail, the
// page closed while a list loads, and the language changed while the page and its summary
// show.

#include "languageswitch.h"
#include "mreportcomplexitem.h"
#include "mreportcomplexwid.h"
#include "mreporthelper.h"
#include "mreportinfowid.h"
#include "mreportresultlist.h"
#include "mreportwid.h"
#include "mstartup.h"
#include "mselectbutton.h"
#include "mselectitem.h"
#include "mylistview_ver.h"
#include "serviceenvironment.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {
// Ids run on from firstId in the order of the names: two names from 41 get 41 and 42. The tests
// depend on this, since an id is both part of a condition and the key of the list below it.
QByteArray categories(const QStringList &names, int firstId)
{
    QJsonArray data;
    for (int i = 0; i < names.size(); ++i)
        data.append(QJsonObject{{"id", firstId + i}, {"cat_name", names.at(i)}, {"icon", ""}});
    return QJsonDocument(QJsonObject{{"statusText", "OK"}, {"data", data}}).toJson(QJsonDocument::Compact);
}
} // namespace

// Drives the whole page through its selectors: open() presses one and waits for its list, choose()
// picks from that list, and openSummary() goes the full way to the summary. The page and its
// summary are children of m_host, which is why the helpers can look them up there.
class TestMReportWid : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startState();
    void stageListAsksNothing();
    void choosingAStageResetsBelow();
    void listsAreFetchedOnce();
    void conditionsFollowTheChain();
    void dragChoosesNothing();
    void escClosesSummaryFirst();
    void summaryTitleClearsItsButtons_data();
    void summaryTitleClearsItsButtons();
    void failingListSpinsUntilPressed_data();
    void failingListSpinsUntilPressed();
    void closedWhileListLoads();
    void languageChangeKeepsChoices();
    void summaryFollowsTheLanguage();

private:
    MReportWid *makePage();
    void open(MSelectButton *button);
    void choose(int index);
    // Chooses a subject, material and grade, queries them and opens the summary.
    MReportComplexWid *openSummary(MReportWid *page);
    int requestsFor(const QString &key) const;

    ServiceEnvironment *m_env = nullptr;
    QWidget *m_host = nullptr;
};

void TestMReportWid::init()
{
    m_env = new ServiceEnvironment(QStringLiteral("7"), QStringLiteral("o"));
    QVERIFY(m_env->started);
    using R = LoopbackService::Reply;
    // The routes form a chain in which each id leads to the next list: stage 3545 gives subjects
    // 41 and 42, either of them gives materials 421 and 422, and either of those gives grades 4211
    // and 4212. A condition such as "一年级下册@4212" can be traced back along it.
    m_env->service.route("GET", QStringLiteral("/exam/examcategory/3545/zh\\.json"), R::json(categories({"语文", "数学"}, 41)));
    // The second stage has a single subject with another name, so a test can tell its list from
    // that of the first stage by size as well as by text.
    m_env->service.route("GET", QStringLiteral("/exam/examcategory/3541/zh\\.json"), R::json(categories({"物理"}, 51)));
    m_env->service.route("GET", QStringLiteral("/exam/examcategory/4[12]/zh\\.json"),
                         R::json(categories({"人教版", "北师大版"}, 421)));
    m_env->service.route("GET", QStringLiteral("/exam/examcategory/42[12]/zh\\.json"),
                         R::json(categories({"一年级上册", "一年级下册"}, 4211)));
    m_env->service.route("GET", QStringLiteral("/exam/plan/categorystatistics/.*"),
                         R::json(R"({"statusText":"OK","data":[{"id":1,"name":"加法","isparent":false,"tstatis":0.5}]})"));
    m_host = new QWidget;
    m_host->resize(1200, 720);
    // The host has to be shown before the pages are made, or their children would not count as
    // visible and could not be found by position.
    m_host->show();
}

void TestMReportWid::cleanup()
{
    // The page and its summary go with the host while the service still exists, since a page may
    // still have a request open.
    delete m_host;
    m_host = nullptr;
    delete m_env;
    m_env = nullptr;
    MServiceConfig::reload();
}

MReportWid *TestMReportWid::makePage()
{
    auto *page = new MReportWid(m_host);
    page->show();
    return page;
}

// Counts the list requests the service received for one key; key is put into a regular expression.
// The tests use it to tell a fetched list from a cached one.
int TestMReportWid::requestsFor(const QString &key) const
{
    return m_env->service.requestsTo(QStringLiteral("/exam/examcategory/%1/zh\\.json").arg(key)).size();
}

void TestMReportWid::open(MSelectButton *button)
{
    // A press toggles, so the selector must be closed beforehand. The retry leaves time for the
    // list to come from the service. When it fails, the macro returns from this helper only and
    // the calling test runs on, so the first failure reported is the one to look at.
    button->click();
    QTRY_COMPARE(button->state(), int(MSelectButton::Open));
}

void TestMReportWid::choose(int index)
{
    // Finds the page by type, so there must be just one under m_host. The index counts all of the
    // page's items, hidden ones included.
    auto *page = m_host->findChild<MReportWid *>();
    QVERIFY(page && index < page->selectItems().size());
    // Sends the item's signal directly and so skips its mouse handling, which dragChoosesNothing()
    // covers.
    emit page->selectItems().at(index)->clicked_signals();
}

MReportComplexWid *TestMReportWid::openSummary(MReportWid *page)
{
    // The order is fixed: each list depends on the choice above it, and the query button appears
    // only after the grade is chosen.
    open(page->subjectButton());
    choose(0);
    open(page->materialButton());
    choose(0);
    open(page->gradeButton());
    choose(0);
    page->queryButton()->click();
    // QTRY_VERIFY would not compile here, since it returns without a value. A timeout gives a null
    // pointer instead, and the callers check for it.
    if (!QTest::qWaitFor([&] { return !page->infoWid()->reportButton()->isHidden(); }))
        return nullptr;
    page->infoWid()->reportButton()->click();
    return m_host->findChild<MReportComplexWid *>("MReportComplexWid");
}

void TestMReportWid::startState()
{
    MReportWid *page = makePage();
    // The stage is chosen from the start, with value 3545, so a subject list can be asked for
    // without any earlier choice. The other selectors show their captions and have no value.
    QCOMPARE(page->stageButton()->m_text, QStringLiteral("Primary School"));
    QCOMPARE(page->stageButton()->value(), QStringLiteral("3545"));
    QCOMPARE(page->stageButton()->key(), QStringLiteral("def"));
    QCOMPARE(page->subjectButton()->m_text, QStringLiteral("Subject"));
    QVERIFY(!page->subjectButton()->isHidden());
    QVERIFY(page->materialButton()->isHidden());
    QVERIFY(page->gradeButton()->isHidden());
    QVERIFY(page->queryButton()->isHidden());
    QVERIFY(page->popupList()->isHidden());
    QCOMPARE(page->infoWid()->titleText(), QString());
    QCOMPARE(page->infoWid()->resultList()->rowCount(), 0);
    // The language of the content is separate from that of the interface: captions are English
    // here, while the requests ask for "zh".
    QCOMPARE(page->reportData()->m_language, QStringLiteral("zh"));
}

void TestMReportWid::stageListAsksNothing()
{
    MReportWid *page = makePage();
    open(page->stageButton());
    QVERIFY(!page->popupList()->isHidden());
    QStringList shown;
    // Hidden items are skipped, because the page may hold more items than the open list shows.
    for (MSelectItem *item : page->selectItems())
        if (!item->isHidden())
            shown << item->text();
    QCOMPARE(shown, QStringList({"Primary School", "Middle School", "High School"}));
    // The three stages are known to the page itself, so opening their list sends no request.
    QVERIFY(m_env->service.requests().isEmpty());
    // The list content is at least as high as the popup.
    QVERIFY(page->popupList()->contentHeight() >= page->popupList()->height());
    // Pressing the open selector again closes it.
    page->stageButton()->click();
    QCOMPARE(page->stageButton()->state(), int(MSelectButton::Closed));
    QVERIFY(page->popupList()->isHidden());
}

void TestMReportWid::choosingAStageResetsBelow()
{
    MReportWid *page = makePage();
    open(page->subjectButton());
    choose(1);
    open(page->materialButton());
    choose(0);
    QCOMPARE(page->conditions().size(), 2);
    QVERIFY(!page->infoWid()->titleText().isEmpty());
    open(page->stageButton());
    // Picks the second stage. Everything below the stage has to go back to its start state:
    // subject and material show their captions, the material is hidden again, and the conditions
    // and the title are empty.
    choose(1);
    QCOMPARE(page->stageButton()->m_text, QStringLiteral("Middle School"));
    QCOMPARE(page->stageButton()->value(), QStringLiteral("3541"));
    QCOMPARE(page->subjectButton()->m_text, QStringLiteral("Subject"));
    QCOMPARE(page->subjectButton()->value(), QString());
    QCOMPARE(page->materialButton()->m_text, QStringLiteral("Teaching material"));
    QVERIFY(page->materialButton()->isHidden());
    QVERIFY(page->conditions().isEmpty());
    QCOMPARE(page->infoWid()->titleText(), QString());
    QCOMPARE(page->stageButton()->state(), int(MSelectButton::Closed));
    // The subjects now come from the new stage.
    open(page->subjectButton());
    // One entry instead of two shows that the list belongs to stage 3541, and that the subjects
    // fetched earlier for 3545 were not shown again.
    QCOMPARE(page->currentList().size(), 1);
    QCOMPARE(page->currentList().first().name, QStringLiteral("物理"));
}

void TestMReportWid::listsAreFetchedOnce()
{
    MReportWid *page = makePage();
    open(page->subjectButton());
    page->subjectButton()->click();   // closes
    open(page->subjectButton());
    // The second opening was served from the list already fetched. The same must hold below, after
    // a subject has been chosen.
    QCOMPARE(requestsFor("3545"), 1);
    choose(1);
    open(page->subjectButton());
    QCOMPARE(page->currentList().size(), 2);
    QCOMPARE(requestsFor("3545"), 1);
    // Another selector pressed while one is open: the first closes.
    page->materialButton()->click();
    // The first selector closes at once, so this needs no wait. The second has to fetch its list
    // before it counts as open, hence the retry on the next line.
    QCOMPARE(page->subjectButton()->state(), int(MSelectButton::Closed));
    QTRY_COMPARE(page->materialButton()->state(), int(MSelectButton::Open));
}

void TestMReportWid::conditionsFollowTheChain()
{
    MReportWid *page = makePage();
    open(page->subjectButton());
    choose(1);
    QCOMPARE(page->conditions(), QStringList({"数学@42"}));
    QVERIFY(!page->materialButton()->isHidden());
    open(page->materialButton());
    choose(0);
    QVERIFY(!page->gradeButton()->isHidden());
    // Two choices are not enough for a query: the button stays hidden until the grade is chosen.
    QVERIFY(page->queryButton()->isHidden());
    open(page->gradeButton());
    choose(1);
    QCOMPARE(page->conditions(), QStringList({"数学@42", "人教版@421", "一年级下册@4212"}));
    QVERIFY(!page->queryButton()->isHidden());
    // The statistics part has to hold the same conditions as the page, because it builds its query
    // from its own copy.
    QCOMPARE(page->infoWid()->conditions(), page->conditions());

    page->queryButton()->click();
    QTRY_COMPARE(page->infoWid()->averageText(), QStringLiteral("50%"));
    // The request is made with the id of the chosen grade, 4212, and the summary row is stored
    // under that same id.
    QCOMPARE(m_env->service.requestsTo("/exam/plan/categorystatistics/4212/.*").size(), 1);
    QCOMPARE(page->reportData()->m_summaryRows.value("4212"), QStringLiteral("数学@人教版@一年级下册@50%"));

    // Another teaching material: the grade goes, "Start Query" hides again.
    open(page->materialButton());
    choose(1);
    // The new material replaces the old one at its place in the list, and the grade that followed
    // from the old one falls away: three conditions become two.
    QCOMPARE(page->conditions(), QStringList({"数学@42", "北师大版@422"}));
    QVERIFY(page->queryButton()->isHidden());
    QCOMPARE(page->gradeButton()->value(), QString());
    // "Start Query" with fewer than three conditions asks nothing.
    const int before = m_env->service.requests().size();
    // click() works on a hidden button too, so the press reaches the page although no user could
    // make it. The page itself has to refuse the query; hiding the button alone would not be
    // enough.
    page->queryButton()->click();
    // Gives a request sent by mistake time to reach the service before the count is compared.
    QTest::qWait(20);
    QCOMPARE(m_env->service.requests().size(), before);
}

void TestMReportWid::dragChoosesNothing()
{
    MReportWid *page = makePage();
    open(page->subjectButton());
    MSelectItem *row = page->selectItems().at(1);
    const QPoint at(row->width() / 2, row->height() / 2);
    // Delivers the event straight to the row, so neither focus nor window stacking matters. As in
    // real input, a move names no button but lists the one held down, and a release names the
    // button but lists none as held.
    auto send = [&](QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, pos, row->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(row, &event);
    };
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // Five pixels down already make a drag, so the release must choose nothing.
    send(QEvent::MouseMove, at + QPoint(0, 5), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at + QPoint(0, 5), Qt::LeftButton, Qt::NoButton);
    QVERIFY(page->conditions().isEmpty());
    QCOMPARE(page->subjectButton()->value(), QString());
    // A 4-pixel wobble is still a tap.
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // Four pixels on both axes still make a tap, so the limit holds for each axis separately. The
    // straight distance, about 5.7, and the sum of both, 8, are larger than the 5 that counted as
    // a drag above.
    send(QEvent::MouseMove, at + QPoint(4, -4), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at + QPoint(4, -4), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(page->conditions(), QStringList({"数学@42"}));
}

void TestMReportWid::escClosesSummaryFirst()
{
    QPointer<MReportWid> page = makePage();
    QPointer<MReportComplexWid> summary = openSummary(page);
    QVERIFY(summary);
    // Esc goes to the page both times. The first press must be spent on the summary and leave the
    // page open; only the second closes the page. Deletion follows later from the event loop,
    // hence the retries.
    QTest::keyClick(page, Qt::Key_Escape);
    QTRY_VERIFY(summary.isNull());
    QVERIFY(!page.isNull());
    QTest::keyClick(page, Qt::Key_Escape);
    QTRY_VERIFY(page.isNull());
}

void TestMReportWid::summaryTitleClearsItsButtons_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("chinese");
    // 800 x 600: the English title takes two lines there.
    for (const QSize &size : {QSize(1280, 800), QSize(1200, 720), QSize(800, 600)}) {
        const QString name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        QTest::newRow(qPrintable(name + ", English")) << size << false;
        QTest::newRow(qPrintable(name + ", Chinese")) << size << true;
    }
}

// The summary opened from the query page writes its title whole and clear of Return and
// Share, in either language, on the screens the client runs on.
void TestMReportWid::summaryTitleClearsItsButtons()
{
    QFETCH(QSize, size);
    QFETCH(bool, chinese);

    // The text is measured below, and its width depends on the font, so the application's font has
    // to be set before the page is made.
    MStartup::setApplicationFont();
    LanguageSwitch language;
    QVERIFY(language.load());
    if (chinese)
        language.chinese();
    // The host takes the tested size too, since positions are compared in its coordinates and the
    // buttons must lie within it.
    m_host->resize(size);
    MReportWid *page = makePage();
    page->resize(size);
    MReportComplexWid *summary = openSummary(page);
    QVERIFY(summary);
    QTRY_COMPARE(summary->items().size(), 1);
    // Looks the title up in the current language and then finds the label by that text.
    const QString titleText = QCoreApplication::translate("MReportComplexWid", "Summary of various disciplines to grasp the situation");
    QLabel *title = nullptr;
    for (QLabel *label : summary->findChildren<QLabel *>())
        if (label->text() == titleText)
            title = label;
    QVERIFY(title);
    const auto *back = summary->findChild<QToolButton *>("MReturnToolButton");
    const auto *share = summary->findChild<QToolButton *>("MShareToolButton");
    QVERIFY(back && share);
    // Where the title's text is drawn: centred in the label, on as many lines as it wraps to.
    const QRect room = title->contentsRect();
    // The same alignment and wrapping as the label uses, so that boundingRect() gives the place
    // its text really takes. Without the wrap flag a two-line title would be measured as one long
    // line.
    const int flags = int(title->alignment()) | (title->wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QRect drawn = title->fontMetrics().boundingRect(room, flags, titleText);
    QVERIFY2(room.contains(drawn), qPrintable(QStringLiteral("text %1 x %2 in %3 x %4").arg(drawn.width()).arg(drawn.height())
                                                  .arg(room.width()).arg(room.height())));
    // The title and the buttons may have different parents, so all rectangles are moved into the
    // host's coordinates before they are compared. Only the drawn text has to keep clear of the
    // buttons; the label's own empty margin may reach under them.
    const QRect text(title->mapTo(m_host, drawn.topLeft()), drawn.size());
    for (const QToolButton *button : {back, share}) {
        const QRect place(button->mapTo(m_host, QPoint()), button->size());
        QVERIFY(m_host->rect().contains(place));
        QVERIFY(!text.intersects(place));
    }
    // Nothing of the page lies over the summary.
    QCOMPARE(m_host->childAt(text.center()), title);
    QCOMPARE(m_host->childAt(back->mapTo(m_host, back->rect().center())), back);
}

void TestMReportWid::failingListSpinsUntilPressed_data()
{
    QTest::addColumn<QByteArray>("body");
    // One reply reports an error and has no data at all; the other reports success with an empty
    // list. The selector must treat both as no list.
    QTest::newRow("error") << QByteArray(R"({"statusText":"error"})");
    QTest::newRow("OK but empty") << QByteArray(R"({"statusText":"OK","data":[]})");
}

void TestMReportWid::failingListSpinsUntilPressed()
{
    QFETCH(QByteArray, body);
    m_env->service.clearRoutes();
    m_env->service.route("GET", QStringLiteral("/exam/.*"), LoopbackService::Reply::json(body));
    MReportWid *page = makePage();
    page->subjectButton()->click();
    QCOMPARE(page->subjectButton()->state(), int(MSelectButton::Loading));
    // Long enough for the reply to arrive. The state must be the same afterwards: a failed list
    // neither opens the popup nor closes the selector.
    QTest::qWait(30);
    QCOMPARE(page->subjectButton()->state(), int(MSelectButton::Loading));
    QVERIFY(page->subjectButton()->isSpinning());
    QVERIFY(page->popupList()->isHidden());
    page->subjectButton()->click();
    QCOMPARE(page->subjectButton()->state(), int(MSelectButton::Closed));
    QVERIFY(!page->subjectButton()->isSpinning());
    // Nothing was cached: the next press asks again.
    page->subjectButton()->click();
    // One request from the first press and one from this last one; the press in between only ended
    // the spinning and asked nothing.
    QCOMPARE(requestsFor("3545"), 2);
}

void TestMReportWid::closedWhileListLoads()
{
    m_env->service.clearRoutes();
    LoopbackService::Reply hang;
    hang.hang = true;
    m_env->service.route("GET", QStringLiteral("/exam/.*"), hang);
    QPointer<MReportWid> page = makePage();
    // Esc arrives while the request is still hanging. The page may be deleted inside the
    // selector's click handler or soon after it, so the code there must not use the page after its
    // wait without a check. The retry accepts either moment.
    QTimer::singleShot(30, m_host, [&] {
        QTest::keyClick(page.data(), Qt::Key_Escape);   // Esc during the wait
    });
    page->subjectButton()->click();
    QTRY_VERIFY(page.isNull());
}

namespace {
// Translates into the language that is current at the time of the call, so it has to be called
// after the switch and not stored before it.
QString reportText(const char *text)
{
    return QCoreApplication::translate("MReportWid", text);
}

QStringList shownItems(MReportWid *page)
{
    QStringList shown;
    for (MSelectItem *item : page->selectItems())
        if (!item->isHidden())
            shown << item->text();
    return shown;
}
} // namespace

// The language changes with a subject chosen and the stage list open: the page's texts, the
// captions of the selectors still to choose, the chosen stage and the open stage list follow;
// the chosen subject (the service's name), the conditions and the open list stay, and nothing
// is fetched again. A stage chosen from the list in the new language is that stage.
void TestMReportWid::languageChangeKeepsChoices()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    MReportWid *page = makePage();
    open(page->subjectButton());
    choose(1);
    open(page->stageButton());
    // Taken after both lists are open, so any later request would come from the language change or
    // from the stage chosen after it.
    const int requests = m_env->service.requests().size();

    language.chinese();
    QCOMPARE(page->returnButton()->text(), QStringLiteral("返回"));
    QCOMPARE(page->queryButton()->text(), QStringLiteral("开始查询"));
    QStringList labels;
    for (QLabel *label : page->findChildren<QLabel *>())
        labels << label->text();
    QVERIFY2(labels.contains(QStringLiteral("学习情况")), qPrintable(labels.join('|')));
    // m_text is what the selector shows, m_title its caption. For the stage both are the page's
    // own words and change. The chosen subject keeps the service's name in m_text, and only its
    // caption changes.
    QCOMPARE(page->stageButton()->m_text, QStringLiteral("小学"));
    QCOMPARE(page->stageButton()->m_title, QStringLiteral("学段"));
    QCOMPARE(page->subjectButton()->m_text, QStringLiteral("数学"));
    QCOMPARE(page->subjectButton()->m_title, reportText("Subject"));
    // translate() returns the source text when it finds no translation, so the comparison above
    // would pass even then. This line makes sure that a translation exists.
    QVERIFY(page->subjectButton()->m_title != QStringLiteral("Subject"));
    QCOMPARE(page->materialButton()->m_text, QStringLiteral("教材"));
    QCOMPARE(page->gradeButton()->m_text, reportText("Grade"));
    QCOMPARE(shownItems(page), QStringList({"小学", "初中", reportText("High School")}));
    QCOMPARE(page->stageButton()->state(), int(MSelectButton::Open));
    QCOMPARE(page->conditions(), QStringList({"数学@42"}));
    QCOMPARE(m_env->service.requests().size(), requests);

    // The stage list was opened in English and is used in Chinese. The choice must still lead to
    // the value 3541, so it cannot hang on the text of the entry.
    choose(1);
    QCOMPARE(page->stageButton()->m_text, QStringLiteral("初中"));
    QCOMPARE(page->stageButton()->value(), QStringLiteral("3541"));
    QCOMPARE(page->subjectButton()->m_text, reportText("Subject"));

    language.english();
    QCOMPARE(page->returnButton()->text(), QStringLiteral("Return"));
    QCOMPARE(page->stageButton()->m_text, QStringLiteral("Middle School"));
    QCOMPARE(page->stageButton()->m_title, QStringLiteral("Stage"));
    QCOMPARE(page->subjectButton()->m_text, QStringLiteral("Subject"));
    QCOMPARE(page->materialButton()->m_text, QStringLiteral("Teaching material"));
    // Choosing the stage sent nothing either: its subjects are fetched only when their selector is
    // opened.
    QCOMPARE(m_env->service.requests().size(), requests);
}

// The language changes while the statistics and the summary over them show: their own texts
// follow, the rows and the average stay, and nothing is fetched again.
void TestMReportWid::summaryFollowsTheLanguage()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    QPointer<MReportWid> page = makePage();
    QPointer<MReportComplexWid> summary = openSummary(page);
    QVERIFY(summary);
    QCOMPARE(page->infoWid()->reportButton()->text(), QStringLiteral("Report > "));
    QTRY_COMPARE(summary->items().size(), 1);
    // Average and request count are noted before the switch; both must be unchanged after it.
    const QString average = page->infoWid()->averageText();
    const int requests = m_env->service.requests().size();
    // Gathers the texts of all labels and tool buttons below a widget, so the checks need no
    // object names and do not depend on the layout.
    const auto labelTexts = [](QWidget *widget) {
        QStringList texts;
        for (QLabel *label : widget->findChildren<QLabel *>())
            texts << label->text();
        for (QToolButton *button : widget->findChildren<QToolButton *>())
            texts << button->text();
        return texts;
    };
    QVERIFY(labelTexts(summary).contains(QStringLiteral("Share")));
    QVERIFY(labelTexts(page->infoWid()).contains(QStringLiteral("Knowledge")));

    language.chinese();
    QCOMPARE(page->infoWid()->reportButton()->text(), QStringLiteral("报告 > "));
    QStringList info = labelTexts(page->infoWid());
    QVERIFY2(info.contains(QStringLiteral("知识点")) && info.contains(QStringLiteral("掌握率")), qPrintable(info.join('|')));
    QStringList texts = labelTexts(summary);
    for (const QString &expected : {QStringLiteral("返回"), QStringLiteral("分享"), QStringLiteral("各学科掌握情况汇总"),
                                    QStringLiteral("教材"), QStringLiteral("掌握程度")})
        QVERIFY2(texts.contains(expected), qPrintable(expected + " in " + texts.join('|')));
    QCOMPARE(summary->items().size(), 1);
    // The row's columns start where the new headings do.
    QList<int> headings;
    // The headings are listed from left to right, and the positions are collected in that order,
    // to match the order of the item's columns.
    for (const QString &text : {QStringLiteral("学科"), QStringLiteral("教材"), QStringLiteral("年级"), QStringLiteral("掌握程度")}) {
        for (QLabel *label : summary->findChildren<QLabel *>())
            if (label->text() == text)
                headings << label->x();
    }
    // Exactly four hits are needed: a heading left untranslated or a second label with the same
    // text would shift the list and make the next comparison meaningless.
    QCOMPARE(headings.size(), 4);
    // Headings may change their width with the language and so move. The row that already exists
    // has to take over the new positions without being made again.
    QCOMPARE(summary->items().first()->columns(), headings);
    QCOMPARE(page->infoWid()->averageText(), average);
    QCOMPARE(m_env->service.requests().size(), requests);

    language.english();
    // Going back to English must work on the same open summary, so the change is not limited to
    // the first switch.
    texts = labelTexts(summary);
    QVERIFY(texts.contains(QStringLiteral("Share")) && texts.contains(QStringLiteral("Schedule")));
    QCOMPARE(page->infoWid()->reportButton()->text(), QStringLiteral("Report > "));
}

QTEST_MAIN(TestMReportWid)
#include "tst_mreportwid.moc"
