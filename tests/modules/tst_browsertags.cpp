// The browsers' tags: which tag lists are asked for and in what order, the tag path built from
// the second-level choices, reply ids that are not numbers, and the city and school choosers.

#include "browserenvironment.h"
#include "languageswitch.h"
#include "mcityclass.h"
#include "mchooseschoolwidget.h"
#include "mdistrictselecter.h"
#include "mscrollitem.h"
#include "msubmoduleflatstylewidget.h"
#include "platformdouble.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using Reply = LoopbackService::Reply;

// Each test sets its routes first, then creates a browser on m_home, because the browser asks for
// its tags while it loads. It then compares the request log and the tiles, which are found by
// object name: a first-level tag by its id, a second-level one as "parent:child". Each test
// deletes its own browser at the end.
class TestBrowserTags : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void tagRequests_data();
    void tagRequests();
    void tagPathFromChoices();
    void chosenTitleFitsItsTile_data();
    void chosenTitleFitsItsTile();
    void idsThatAreNotNumbersStayOutOfPaths();
    void cityChooserOpensItselfWithoutCity();
    void languageChangeRewritesTheCityButton();
    void twinChooserDecidesItsOwnClose();

private:
    MScrollItem *tagTile(MModuleBrowser *browser, const QString &id) const
    {
        // Looks inside the tool bar only, because a bare number such as "12" is a weak name to
        // search the whole browser for. Null while the bar or the tile is not there yet, so
        // callers can poll it with QTRY_VERIFY.
        QWidget *bar = browser->findChild<QWidget *>(QStringLiteral("webToolBar"));
        return bar ? bar->findChild<MScrollItem *>(id) : nullptr;
    }
    BrowserEnvironment *m_env = nullptr;
    PlatformDouble *m_platform = nullptr;
    QWidget *m_home = nullptr;
};

void TestBrowserTags::init()
{
    m_env = new BrowserEnvironment;
    QVERIFY(m_env->started);
    // The platform double reports a connected network, and both it and the service are set up
    // before any browser is created.
    m_platform = new PlatformDouble;
    m_platform->setNetworkConnected(true);
    // Fixes the screen to the size of m_home, so that the pixel checks further down do not depend
    // on the machine's display.
    MModuleBrowser::setScreenOverride(QSize(1280, 720), 1.0);
    m_home = new QWidget;
    m_home->resize(1280, 720);
    m_home->show();
}

void TestBrowserTags::cleanup()
{
    // A test that fails halfway never reaches its own delete. Deleting the home widget first takes
    // widgets parented to it along while the platform double and the service still exist.
    delete m_home;
    m_home = nullptr;
    // The override is static, so it would otherwise carry on into the next test.
    MModuleBrowser::setScreenOverride(QSize(), 0);
    delete m_platform;
    delete m_env;
}

void TestBrowserTags::tagRequests_data()
{
    QTest::addColumn<bool>("twin");
    QTest::addColumn<int>("module");
    // Each row gives the expected tag ids for both services. An empty list means that the service
    // must not be asked at all, so a request to the wrong service fails too.
    QTest::addColumn<QStringList>("market");
    QTest::addColumn<QStringList>("exam");
    // The root, each tag in order, then "All" (id 0).
    QTest::newRow("112 under 1434") << false << 112 << QStringList{"1434"} << QStringList();
    // Read as an order: root 803 brings tags 8031 and 8032, each is then asked for its second
    // level, and 0 comes last. The row above, for the other class, expects the root alone.
    QTest::newRow("twin 112 under 803") << true << 112 << QStringList{"803", "8031", "8032", "0"} << QStringList();
    QTest::newRow("twin 616 on the exam service") << true << 616 << QStringList() << QStringList{"68", "681", "682", "0"};
    QTest::newRow("twin 654: root 1882, no request") << true << 654 << QStringList() << QStringList();
    QTest::newRow("twin 653: local, no request") << true << 653 << QStringList() << QStringList();
}

void TestBrowserTags::tagRequests()
{
    QFETCH(bool, twin);
    QFETCH(int, module);
    QFETCH(QStringList, market);
    QFETCH(QStringList, exam);
    QPointer<MModuleBrowser> browser;
    if (twin)
        browser = new MSubmoduleFlatStyleWidget(module, QStringLiteral("page"), m_home);
    else
        browser = new MCityClass(module, QStringLiteral("page"), m_home);
    // Gives the load time to begin; if loading() were still false, the next line would pass at
    // once.
    QTest::qWait(20);
    QTRY_VERIFY(!browser->loading());
    // Leaves time for a surplus request to reach the log, which matters most in the rows that
    // expect none.
    QTest::qWait(20);
    QCOMPARE(m_env->tagRequests("market"), market);
    QCOMPARE(m_env->tagRequests("exam"), exam);
    delete browser;
}

void TestBrowserTags::tagPathFromChoices()
{
    QPointer<MModuleBrowser> browser = new MSubmoduleFlatStyleWidget(197, QStringLiteral("navigation"), m_home);
    // The tile for 12 appears once the first level is built, and the request log is compared right
    // after it.
    QTRY_VERIFY(tagTile(browser, QStringLiteral("12")));
    // The extra parentheses keep the commas in the braces from being taken as separate macro
    // arguments.
    QCOMPARE(m_env->tagRequests("market"), (QStringList{"124", "12", "15", "0"}));
    // With nothing chosen yet, the path is the root alone.
    QCOMPARE(browser->tagPath(), QStringLiteral("124"));

    // Makes one choice as a user would: click the first-level tile to open its panel, then click
    // the second-level one, which must close the panel. A failed check inside leaves the lambda
    // but not the test.
    auto choose = [&](const QString &tag, const QString &child) {
        emit tagTile(browser, tag)->clicked();
        QVERIFY(browser->panelOpen());
        MScrollItem *label = nullptr;
        // If more than one tile carries this name, the last one found is clicked.
        for (MScrollItem *item : browser->findChildren<MScrollItem *>(tag + QLatin1Char(':') + child))
            label = item;
        QVERIFY2(label, qPrintable(tag + ":" + child));
        emit label->clicked();
        QVERIFY(!browser->panelOpen());
    };
    choose(QStringLiteral("12"), QStringLiteral("0"));   // "All" under 12 leaves it out
    choose(QStringLiteral("15"), QStringLiteral("77"));
    // Root 124, nothing from tag 12 because its choice was 0, then 77 from tag 15.
    QCOMPARE(browser->tagPath(), QStringLiteral("124/77"));
    // "All" shows the first-level title again.
    auto *text = tagTile(browser, QStringLiteral("12"))->findChild<QLabel *>(QStringLiteral("text12"));
    QCOMPARE(text->text(), QStringLiteral("标签12"));
    delete browser;
}

void TestBrowserTags::chosenTitleFitsItsTile_data()
{
    QTest::addColumn<QString>("parentTitle");
    QTest::addColumn<QString>("childTitle");
    QTest::newRow("a child much longer than its parent") << QStringLiteral("语文") << QStringLiteral("古诗词朗读与背诵练习专题");
    QTest::newRow("a long English child") << QStringLiteral("Maths") << QStringLiteral("Fractions and decimals, part two");
    QTest::newRow("a parent longer than its children") << QStringLiteral("课外阅读与写作指导") << QStringLiteral("诗");
    // Both titles are a single character, so the width comes from the lower limit of 114 checked
    // below, not from the text.
    QTest::newRow("short titles: the least width") << QStringLiteral("数") << QStringLiteral("一");
}

// The first-level tile shows the chosen second-level title in its place: the tile is as wide as
// the widest title of its level from the start, never cut, and keeps its place in the bar.
void TestBrowserTags::chosenTitleFitsItsTile()
{
    QFETCH(QString, parentTitle);
    QFETCH(QString, childTitle);
    // Builds a tag list reply from pairs of id and title, so that each row can set its own titles.
    auto tagReply = [](const QList<QPair<QString, QString>> &tags) {
        QJsonArray data;
        for (const auto &tag : tags)
            data.append(QJsonObject{{"id", tag.first}, {"tag_name", tag.second}});
        return BrowserEnvironment::json(QJsonObject{{"status", 200}, {"sumpage", 1}, {"data", data}});
    };
    // Replaces two replies: the first level under 124, where tag 12 gets the parent title, and the
    // second level under 12, where id 32 gets the title that will be chosen.
    m_env->service.route("GET", QStringLiteral("/market/cloud/video/tag/124/.*"),
                         tagReply({{"12", parentTitle}, {"15", QStringLiteral("标签15")}}));
    m_env->service.route("GET", QStringLiteral("/market/cloud/video/tag/12/.*"),
                         tagReply({{"31", QStringLiteral("诗")}, {"32", childTitle}}));
    QPointer<MModuleBrowser> browser = new MSubmoduleFlatStyleWidget(197, QStringLiteral("navigation"), m_home);
    // The width depends on the second-level titles as well, so the rectangles are taken only after
    // loading has ended.
    QTRY_VERIFY(tagTile(browser, QStringLiteral("15")) && !browser->loading());
    MScrollItem *tile = tagTile(browser, QStringLiteral("12"));
    // Taken before the choice. The same rectangle is expected after it, so the tile may neither
    // grow nor move when the longer title appears.
    const QRect before = tile->geometry();
    const QRect next = tagTile(browser, QStringLiteral("15"))->geometry();

    emit tile->clicked();
    MScrollItem *child = browser->findChild<MScrollItem *>(QStringLiteral("12:32"));
    QVERIFY(child);
    emit child->clicked();
    auto *text = tile->findChild<QLabel *>(QStringLiteral("text12"));
    QCOMPARE(text->text(), childTitle);
    // Measures the title in the label's own font; a narrower label would cut it off.
    QVERIFY2(text->width() >= QFontMetrics(text->font()).horizontalAdvance(childTitle), qPrintable(childTitle));
    // The parent title must fit too, since choosing "All" brings it back.
    QVERIFY(text->width() >= QFontMetrics(text->font()).horizontalAdvance(parentTitle));
    QVERIFY(text->width() >= 114);
    QVERIFY(tile->width() > text->width());
    QCOMPARE(tile->height(), 78);
    QCOMPARE(tile->geometry(), before);
    // The neighbour's rectangle also dates from before the click, so this shows that the first
    // layout had already left room for the widest title.
    QVERIFY(next.left() >= before.right());
    delete browser;
}

void TestBrowserTags::idsThatAreNotNumbersStayOutOfPaths()
{
    // Two tags come back. The first id holds slashes, dots and a question mark and would change a
    // request path; the second is a number with blanks around it.
    m_env->service.route("GET", QStringLiteral("/market/cloud/video/tag/803/.*"),
                         BrowserEnvironment::json(QJsonObject{
                             {"status", 200},
                             {"data", QJsonArray{QJsonObject{{"id", "../../x?y"}, {"tag_name", "<b>bad</b>"}},
                                                 QJsonObject{{"id", " 9 "}, {"tag_name", QStringLiteral("好")}}}}}));
    QPointer<MModuleBrowser> browser = new MSubmoduleFlatStyleWidget(112, QStringLiteral("page"), m_home);
    // The tile is named "9", so the id was trimmed before it was used.
    QTRY_VERIFY(tagTile(browser, QStringLiteral("9")));
    // Between the root and "All" there is just 9; the first id of the reply led to no request.
    QCOMPARE(m_env->tagRequests("market"), (QStringList{"803", "9", "0"}));
    // A name is plain text.
    auto *text = tagTile(browser, QStringLiteral("9"))->findChild<QLabel *>(QStringLiteral("text9"));
    // A QLabel left on its default format would render a name such as <b>bad</b> as markup.
    QCOMPARE(text->textFormat(), Qt::PlainText);
    delete browser;
}

void TestBrowserTags::cityChooserOpensItselfWithoutCity()
{
    // The service knows no city for this user.
    m_env->service.route("GET", QStringLiteral("/account/users/userscity/[^/]+\\.json"), Reply::text("", 404));
    QPointer<MModuleBrowser> browser = new MCityClass(738, QStringLiteral("onlinecourse"), m_home);
    // Nothing is clicked here; the chooser has to open by itself, and the city id stays "0" while
    // none is chosen.
    QTRY_VERIFY(browser->findChild<MDistrictSelecter *>(QStringLiteral("shoolwidget")));
    QCOMPARE(browser->cityIdValue(), QStringLiteral("0"));
    delete browser;

    // With a known city the label shows it and no chooser opens.
    m_env->service.route("GET", QStringLiteral("/account/users/userscity/[^/]+\\.json"),
                         BrowserEnvironment::json(QJsonObject{{"county", "0"}, {"city", "4401"}, {"region", QStringLiteral("广州市")}}));
    // The pointer is free again after the delete above. The new route has the same pattern as the
    // 404 one and has to win over it.
    browser = new MCityClass(738, QStringLiteral("onlinecourse"), m_home);
    QTRY_COMPARE(browser->cityIdValue(), QStringLiteral("4401"));
    // That something does not appear can be seen only after some time, so a chooser that opened
    // late would still be caught.
    QTest::qWait(200);
    QVERIFY(!browser->findChild<MDistrictSelecter *>(QStringLiteral("shoolwidget")));
    QCOMPARE(browser->findChild<QLabel *>(QStringLiteral("citylabel"))->text(), QStringLiteral("广州市"));
    delete browser;
}

void TestBrowserTags::twinChooserDecidesItsOwnClose()
{
    // A reply that never finishes keeps the chooser in its loading state, in which it refuses to
    // close.
    Reply hanging;
    hanging.hang = true;
    m_env->service.route("GET", QStringLiteral("/school/.*"), hanging);
    QPointer<MModuleBrowser> browser = new MSubmoduleFlatStyleWidget(654, QStringLiteral("subscription"), m_home);
    QSignalSpy closed(browser.data(), &MModuleBrowser::closeSignal);
    MScrollItem trigger;
    // The slot is reached through a click signal, as from a tile, so it runs with a sender; a bare
    // call would have none.
    connect(&trigger, &MScrollItem::clicked, browser.data(), &MModuleBrowser::onMySchoolTagClicked);
    emit trigger.clicked();
    QPointer<MChooseSchoolWidget> school = browser->findChild<MChooseSchoolWidget *>(QStringLiteral("shoolwidget"));
    QVERIFY(school);
    // Escape is sent to the browser, not to the chooser, so the browser has to pass the decision
    // on.
    QKeyEvent esc(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    // The chooser decides: while it refuses it stays; when it agrees only it goes, not the browser.
    if (school->isLoading()) {
        QCoreApplication::sendEvent(browser, &esc);
        QVERIFY(school);
        QVERIFY(!school->isHidden());
    }
    // Stopping the service ends the hanging request, after which the chooser no longer has a
    // reason to refuse.
    m_env->service.stop();
    QTRY_VERIFY(!school->isLoading());
    QCoreApplication::sendEvent(browser, &esc);
    // Either end is accepted: the chooser may be deleted, which nulls the QPointer, or just
    // hidden.
    QVERIFY(!school || school->isHidden());
    // Two Escapes were sent to the browser, yet it must not have asked to close itself.
    QCOMPARE(closed.count(), 0);
    QVERIFY(browser);
    delete browser;
}

// The language changes while the city button asks for a city with the chooser open over the
// browser, and again once the service named the city: the request reads in the new language and
// back, the chooser stays open, and a named city stays as it came.
void TestBrowserTags::languageChangeRewritesTheCityButton()
{
    // Outlives both browsers of this test, as they are deleted before it leaves scope.
    LanguageSwitch language;
    QVERIFY(language.load());
    m_env->service.route("GET", QStringLiteral("/account/users/userscity/[^/]+\\.json"), Reply::text("", 404));
    QPointer<MModuleBrowser> browser = new MCityClass(738, QStringLiteral("onlinecourse"), m_home);
    QTRY_VERIFY(browser->findChild<MDistrictSelecter *>(QStringLiteral("shoolwidget")));
    // The label is kept across the switches, so the new text has to be set on the same widget.
    auto *city = browser->findChild<QLabel *>(QStringLiteral("citylabel"));
    QCOMPARE(city->text(), QStringLiteral("Please select your city"));
    language.chinese();
    QCOMPARE(city->text(), QStringLiteral("请选择您所在的城市"));
    // A language change must not close or drop the open chooser.
    QVERIFY(browser->findChild<MDistrictSelecter *>(QStringLiteral("shoolwidget")));
    language.english();
    QCOMPARE(city->text(), QStringLiteral("Please select your city"));
    delete browser;

    m_env->service.route("GET", QStringLiteral("/account/users/userscity/[^/]+\\.json"),
                         BrowserEnvironment::json(QJsonObject{{"county", "0"}, {"city", "4401"}, {"region", QStringLiteral("广州市")}}));
    browser = new MCityClass(738, QStringLiteral("onlinecourse"), m_home);
    // The city arrives from the service after construction, so its id is awaited before the label
    // is read.
    QTRY_COMPARE(browser->cityIdValue(), QStringLiteral("4401"));
    // The earlier label was deleted with the first browser, so the pointer has to be fetched anew.
    city = browser->findChild<QLabel *>(QStringLiteral("citylabel"));
    QCOMPARE(city->text(), QStringLiteral("广州市"));
    language.chinese();
    // The city name is data from the service, not a text of the program, so neither switch may put
    // the request to select a city back in its place.
    QCOMPARE(city->text(), QStringLiteral("广州市"));
    language.english();
    QCOMPARE(city->text(), QStringLiteral("广州市"));
    delete browser;
}

// The moc output is included below because the class with Q_OBJECT is declared in this .cpp and
// not in a header.
QTEST_MAIN(TestBrowserTags)
#include "tst_browsertags.moc"
