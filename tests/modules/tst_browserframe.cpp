// The module browsers' frame: scale and text size, favourites key, the top bar of each module,
// back and close per module and view (with slow and hanging replies), the sign-in result.

#include "browserenvironment.h"
#include "languageswitch.h"
#include "mcityclass.h"
#include "mdialogwidget.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "msubmoduleflatstylewidget.h"
#include "mglobal.h"
#include "platformdouble.h"

#include <QDir>
#include <QTimer>

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using Reply = LoopbackService::Reply;

namespace {
// The flag picks which of the two browser classes a row exercises; the rest of each test works
// through the shared base pointer. With a parent given, that parent owns the result. A caller may
// still delete it earlier, as the unique_ptr tests do, because a deleted child removes itself from
// its parent.
MModuleBrowser *makeBrowser(bool twin, int module, QWidget *parent = nullptr)
{
    if (twin)
        return new MSubmoduleFlatStyleWidget(module, QStringLiteral("browser%1").arg(module), parent);
    return new MCityClass(module, QStringLiteral("browser%1").arg(module), parent);
}

// The top-bar buttons that are not hidden, by name ("+fav" for the add-favourite button).
QString visibleButtons(const MModuleBrowser *browser)
{
    // isHidden asks about the button's own state, so the answer does not depend on the browser
    // being on screen; isVisible would also need each ancestor to be visible.
    QStringList names;
    for (const MScrollAnimItem *button : browser->findChildren<MScrollAnimItem *>()) {
        if (!button->isHidden())
            names << (button->objectName().isEmpty() ? QStringLiteral("+fav") : button->objectName());
    }
    // Sorting makes the result independent of the order in which children were created. The order
    // is by character code, so the expected strings must put "+fav" first and "gotoSearch" before
    // "gotofavorite", since a capital S sorts before a small f.
    names.sort();
    return names.join(QLatin1Char(','));
}

// Sends the release alone, with no press before it, straight to the widget whatever has the focus.
// sendEvent is synchronous, so the effect of the key can be checked on the next line.
void pressKey(QWidget *widget, int key)
{
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}
} // namespace

// init and cleanup run around each data row as well as each plain test, so every browser starts
// with a new loopback service, platform double and home widget. Tests change routes, network state
// and screen size freely, because none of it reaches the next row.
class TestBrowserFrame : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void scaleFromDpi_data();
    void scaleFromDpi();
    void textSize_data();
    void textSize();
    void categoryKey_data();
    void categoryKey();
    void topBarButtons_data();
    void topBarButtons();
    void topBarPositions_data();
    void topBarPositions();

    void educationBacksOutStepByStep();
    void closeDuringATagReplyHappensOnceItIsIn();
    void hangingPictureDoesNotHoldTheClose();
    void signInResultActsOnlyForNavigation_data();
    void signInResultActsOnlyForNavigation();
    void languageChangeWithNetworkNotice();

private:
    // These three are created in init and deleted in cleanup. The home widget is the parent of
    // every browser made here, so it also disposes of those that a test leaves alive.
    BrowserEnvironment *m_env = nullptr;
    PlatformDouble *m_platform = nullptr;
    QWidget *m_home = nullptr;
};

void TestBrowserFrame::init()
{
    m_env = new BrowserEnvironment;
    QVERIFY(m_env->started);
    m_platform = new PlatformDouble;
    // The network is on by default; tests that need no replies, or that want the network notice,
    // turn it off before they make their browser.
    m_platform->setNetworkConnected(true);
    // The layout figures below assume this size of 1280 by 720 at scale 1.0, whatever screen the
    // tests run on. It has to be set before a browser is built.
    MModuleBrowser::setScreenOverride(QSize(1280, 720), 1.0);
    m_home = new QWidget;
    m_home->resize(1280, 720);
    m_home->show();
}

void TestBrowserFrame::cleanup()
{
    // Goes first, because deleting it destroys the browsers still parented to it while the
    // platform double and the service exist.
    delete m_home;
    m_home = nullptr;
    // The override is static and would outlive the test, so it is put back to an empty size and a
    // zero scale.
    MModuleBrowser::setScreenOverride(QSize(), 0);
    delete m_platform;
    delete m_env;
}

void TestBrowserFrame::scaleFromDpi_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("scale");
    // The expected values fit the smaller density divided by 160, then corrected at both ends.
    // Here min(120, 96) / 160 = 0.6, which stays as it is; 240 / 160 = 1.5 comes down to 1.1, and
    // 72 / 160 = 0.45 goes up to 0.56.
    QTest::newRow("120/96 takes the smaller, not raised") << 120.0 << 96.0 << 0.6;
    QTest::newRow("96/96") << 96.0 << 96.0 << 0.6;
    QTest::newRow("240/240 damped") << 240.0 << 240.0 << 1.1;
    QTest::newRow("72/72 raised") << 72.0 << 72.0 << 0.56;
    QTest::newRow("160/160") << 160.0 << 160.0 << 1.0;
}

void TestBrowserFrame::scaleFromDpi()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, scale);
    // The tolerance is needed because quotients such as 0.6 have no exact binary form.
    QVERIFY2(qAbs(MModuleBrowser::scaleFromDpi(x, y) - scale) < 1e-9,
             qPrintable(QString::number(MModuleBrowser::scaleFromDpi(x, y))));
}

void TestBrowserFrame::textSize_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("size");
    QTest::newRow("720") << 720 << 22;
    // The rows fit 22 per 720 lines of height, cut to a whole number: 818 * 22 / 720 is 24.99 and
    // gives 24, while 819 gives 25.03 and so 25. By the same sum 2160 would give 66, but 25 is the
    // limit.
    QTest::newRow("818 truncates") << 818 << 24;
    QTest::newRow("819 reaches the cap") << 819 << 25;
    QTest::newRow("2160 stays at the cap") << 2160 << 25;
}

void TestBrowserFrame::textSize()
{
    QFETCH(int, height);
    QFETCH(int, size);
    QCOMPARE(MModuleBrowser::textSizeForHeight(height), size);
    // Checks the same size again through a real browser. The override must come before the
    // construction, and the shared text size is read only after it. fontSizeText(2) adds its
    // argument to that size, so 22 becomes "24".
    MModuleBrowser::setScreenOverride(QSize(1280, height), 1.0);
    m_platform->setNetworkConnected(false);
    std::unique_ptr<MModuleBrowser> browser(makeBrowser(true, 653, m_home));
    QCOMPARE(MModuleBrowser::browserTextSize(), size);
    QCOMPARE(fontSizeText(2), QString::number(size + 2));
}

void TestBrowserFrame::categoryKey_data()
{
    QTest::addColumn<bool>("twin");
    QTest::addColumn<int>("module");
    QTest::addColumn<QString>("key");
    // 738 is 0x2E2, so its low byte is 0xE2 and the key is that single character, not a number in
    // text. 4057 is 0xFD9 and gives the character 0xD9 in MCityClass, while the twin uses the text
    // "4057" for the same module.
    QTest::newRow("738: the character of the low byte") << false << 738 << QString(QChar(0xE2));
    QTest::newRow("4057 in MCityClass") << false << 4057 << QString(QChar(4057 & 0xff));
    QTest::newRow("616 localized") << false << 616 << QStringLiteral("9925");
    QTest::newRow("twin 653") << true << 653 << QStringLiteral("zh_CN_653");
    QTest::newRow("twin 4057: decimal id") << true << 4057 << QStringLiteral("4057");
    QTest::newRow("twin 197 localized") << true << 197 << QStringLiteral("5573");
}

void TestBrowserFrame::categoryKey()
{
    QFETCH(bool, twin);
    QFETCH(int, module);
    QFETCH(QString, key);
    m_platform->setNetworkConnected(false);
    std::unique_ptr<MModuleBrowser> browser(makeBrowser(twin, module, m_home));
    QCOMPARE(browser->categoryKeyValue(), key);
}

void TestBrowserFrame::topBarButtons_data()
{
    QTest::addColumn<bool>("twin");
    QTest::addColumn<int>("module");
    QTest::addColumn<QString>("buttons");
    QTest::newRow("47 local") << false << 47 << "+fav,homeBtn";
    QTest::newRow("twin 653 local: no lists, no search") << true << 653 << "+fav,homeBtn";
    QTest::newRow("twin 654") << true << 654 << "homeBtn,subscribecourses";
    QTest::newRow("654") << false << 654 << "homeBtn,subscribecourses";
    QTest::newRow("twin 4057 hides lists and favourites") << true << 4057 << "+fav,gotoSearch,homeBtn";
    QTest::newRow("738 with its city") << false << 738 << "+fav,gotoSearch,gotofavorite,homeBtn,subscribed";
    QTest::newRow("twin 197") << true << 197
                              << "+fav,gotoSearch,gotofavorite,homeBtn,localfornavigate,newData,rankData";
    QTest::newRow("twin 112: no subscriptions") << true << 112
                                                << "+fav,gotoSearch,gotofavorite,homeBtn,newData,rankData";
    QTest::newRow("twin 616 subscriptions") << true << 616
                                            << "+fav,gotoSearch,gotofavorite,homeBtn,newData,rankData,subscribed,toprank,wronglist";
    QTest::newRow("112 subscriptions") << false << 112
                                       << "+fav,gotoSearch,gotofavorite,homeBtn,newData,rankData,subscribed";
}

void TestBrowserFrame::topBarButtons()
{
    QFETCH(bool, twin);
    QFETCH(int, module);
    QFETCH(QString, buttons);
    m_platform->setNetworkConnected(false);
    std::unique_ptr<MModuleBrowser> browser(makeBrowser(twin, module, m_home));
    QCOMPARE(visibleButtons(browser.get()), buttons);
    // The city button must exist for module 738 in MCityClass and be absent in every other row.
    // This looks for the object itself, so a hidden button would count as present.
    QCOMPARE(browser->findChild<MScrollItem *>(QStringLiteral("citybtn")) != nullptr, module == 738 && !twin);
}

void TestBrowserFrame::topBarPositions_data()
{
    QTest::addColumn<bool>("twin");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("width");
    // The bar is packed against the right edge of 1280: 1222 + 58 = 1280. Going left, search ends
    // at 1212, leaving a gap of 10, and toprank ends at 657, leaving 20 before subscribed at 677.
    // The other neighbours touch, as with 541 + 58 = 599.
    QTest::newRow("wronglist") << false << "wronglist" << 541 << 58;
    QTest::newRow("toprank") << false << "toprank" << 599 << 58;
    QTest::newRow("subscribed") << false << "subscribed" << 677 << 138;
    QTest::newRow("rankData") << false << "rankData" << 815 << 109;
    QTest::newRow("newData") << false << "newData" << 924 << 109;
    QTest::newRow("gotofavorite") << false << "gotofavorite" << 1033 << 121;
    QTest::newRow("gotoSearch") << false << "gotoSearch" << 1154 << 58;
    QTest::newRow("add favourite") << false << "" << 1222 << 58;
    // The twin's two buttons are 109 wide instead of 58 but keep the same right end: 548 + 109 =
    // 657, and 439 + 109 = 548.
    QTest::newRow("twin toprank") << true << "toprank" << 548 << 109;
    QTest::newRow("twin wronglist") << true << "wronglist" << 439 << 109;
}

void TestBrowserFrame::topBarPositions()
{
    QFETCH(bool, twin);
    QFETCH(QString, name);
    QFETCH(int, x);
    QFETCH(int, width);
    m_platform->setNetworkConnected(false);
    std::unique_ptr<MModuleBrowser> browser(makeBrowser(twin, 616, m_home));
    MScrollAnimItem *button = nullptr;
    // The add-favourite button has no object name, so the row with the empty name finds it by
    // that. Should several buttons share a name, the last one is measured.
    for (MScrollAnimItem *b : browser->findChildren<MScrollAnimItem *>()) {
        if (b->objectName() == name)
            button = b;
    }
    QVERIFY(button);
    // mapTo gives the position within the browser, however deeply the button is nested; pos()
    // would be relative to its direct parent only.
    QCOMPARE(button->mapTo(browser.get(), QPoint(0, 0)), QPoint(x, 10));
    QCOMPARE(button->size(), QSize(width, 58));
}

void TestBrowserFrame::educationBacksOutStepByStep()
{
    QPointer<MModuleBrowser> browser = makeBrowser(true, 4057, m_home);
    QSignalSpy closed(browser.data(), &MModuleBrowser::closeSignal);
    // The classes arrive by network reply, so the count is polled while the event loop runs.
    QTRY_COMPARE(browser->classCount(), 2);
    QVERIFY(browser->classLayerVisible());
    QCOMPARE(m_env->tagRequests("market"), QStringList{"1881"});

    // A class: its tags are asked for with the class id, the second levels with each tag's id.
    auto *classTile = browser->findChild<QWidget *>(QStringLiteral("webClassWidget"))->findChildren<MScrollItem *>().first();
    emit classTile->clicked();
    QTRY_VERIFY(browser->findChild<QWidget *>(QStringLiteral("webToolBar")));
    // The list holds all requests so far in order, so a repeated or extra one fails here. It is
    // compared without waiting, which means the tool bar may appear only after every second level
    // has been asked for.
    QCOMPARE(m_env->tagRequests("market"), (QStringList{"1881", "501", "5011", "5012", "0"}));
    QVERIFY(!browser->classLayerVisible());

    auto *tagTile = browser->findChild<QWidget *>(QStringLiteral("webToolBar"))->findChild<MScrollItem *>(QStringLiteral("5011"));
    QVERIFY(tagTile);
    emit tagTile->clicked();
    QVERIFY(browser->panelOpen());

    pressKey(browser, Qt::Key_Escape);   // the panel closes
    QVERIFY(!browser->panelOpen());
    QVERIFY(!browser->classLayerVisible());
    pressKey(browser, Qt::Key_Escape);   // back to the classes
    QVERIFY(browser->classLayerVisible());
    QCOMPARE(closed.count(), 0);
    pressKey(browser, Qt::Key_Escape);   // out
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.first().first().toInt(), 0);
}

void TestBrowserFrame::closeDuringATagReplyHappensOnceItIsIn()
{
    Reply slow = BrowserEnvironment::json(QJsonObject{{"status", 200}, {"data", QJsonArray{}}});
    // The delay leaves a wide window: Esc comes at 150 ms, well before the reply at 400 ms.
    slow.delayMs = 400;
    m_env->service.route("GET", QStringLiteral("/market/cloud/video/tag/1434/.*"), slow);
    QPointer<MModuleBrowser> browser = makeBrowser(false, 112, m_home);
    QSignalSpy closed(browser.data(), &MModuleBrowser::closeSignal);
    QSignalSpy cache(browser.data(), &MModuleBrowser::removeCachePath);
    // Esc while the root's tags are on their way (the wait runs a nested event loop).
    bool loadingAtEsc = false;
    // The timer is started after the browser is made and uses it as context, so it cannot fire
    // once the browser is gone. A failing QCOMPARE in the lambda leaves only the lambda, which is
    // why the loading state is stored and checked outside.
    QTimer::singleShot(150, browser.data(), [&] {
        loadingAtEsc = browser->loading();
        pressKey(browser, Qt::Key_Escape);
        QCOMPARE(closed.count(), 0);   // not while the load still runs
    });
    QTRY_COMPARE(closed.count(), 1);
    QVERIFY(loadingAtEsc);
    QVERIFY(!browser->loading());
    QCOMPARE(closed.first().first().toInt(), 0);
    QCOMPARE(cache.count(), 0);   // nothing cached
    // Gives a second close signal time to show up, since the polling above stops at the first one.
    QTest::qWait(50);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!browser->findChild<QWidget *>(QStringLiteral("webToolBar")));
    QVERIFY(m_env->tagRequests("market").size() <= 1);   // no second level asked for
}

void TestBrowserFrame::hangingPictureDoesNotHoldTheClose()
{
    Reply hanging;
    hanging.hang = true;
    m_env->service.route("GET", QStringLiteral("/pictures/.*"), hanging);
    // Classes whose pictures were never cached.
    const QString name = QStringLiteral("never%1").arg(QDateTime::currentMSecsSinceEpoch());
    m_env->service.route("GET", QStringLiteral("/market/cloud/video/tag/1881/.*"),
                         BrowserEnvironment::json(QJsonObject{
                             {"status", 200},
                             {"data", QJsonArray{QJsonObject{{"id", "501"}, {"tag_name", "A"}, {"icon_path", m_env->pictureUrl(name + "a")}},
                                                 QJsonObject{{"id", "502"}, {"tag_name", "B"}, {"icon_path", m_env->pictureUrl(name + "b")}}}}}));
    QPointer<MModuleBrowser> browser = makeBrowser(true, 4057, m_home);
    QSignalSpy closed(browser.data(), &MModuleBrowser::closeSignal);
    QTRY_COMPARE(browser->classCount(), 2);
    // Esc must come while a picture request is really open, so the test waits until the service
    // has seen one. Unlike a pending tag reply, it must not delay the close, hence the immediate
    // count of 1.
    QTRY_VERIFY(!m_env->service.requestsTo(QStringLiteral("/pictures/.*")).isEmpty());
    pressKey(browser, Qt::Key_Escape);
    QCOMPARE(closed.count(), 1);
    // Deletes the browser with the picture still unanswered. The QPointer then turns null, and the
    // home widget no longer has this child to delete in cleanup.
    delete browser;
    QVERIFY(!browser);
}

void TestBrowserFrame::signInResultActsOnlyForNavigation_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("acts");
    // Only this combination acts. Each further row changes one value, the request, the result or
    // the module, and that alone is enough to stop it.
    QTest::newRow("197, 1, 2") << 197 << 1 << 2 << true;
    QTest::newRow("197, 2, 2") << 197 << 2 << 2 << false;
    QTest::newRow("197, 1, 1") << 197 << 1 << 1 << false;
    QTest::newRow("616, 1, 2") << 616 << 1 << 2 << false;
}

void TestBrowserFrame::signInResultActsOnlyForNavigation()
{
    QFETCH(int, module);
    QFETCH(int, request);
    QFETCH(int, result);
    QFETCH(bool, acts);
    m_platform->setNetworkConnected(false);
    std::unique_ptr<MModuleBrowser> browser(makeBrowser(true, module, m_home));
    // The comparison is with the count before the call, so dialogs the browser already owns do not
    // matter. With the network off, a rebuild shows itself by adding one.
    const int before = browser->findChildren<MDialogWidget *>().size();
    // Acting means rebuilding the grid, which first checks the network and shows its box.
    browser->onTarvelLoginResult(request, result, nullptr);
    QCOMPARE(browser->findChildren<MDialogWidget *>().size() > before, acts);
}

// The language changes while the browser shows its notice that the network is away (a search
// found it so) and its city button asks for a city: both read in the new language and back, one notice shows at a
// time, and closing it still works.
void TestBrowserFrame::languageChangeWithNetworkNotice()
{
    // Declared before the browser, so it is destroyed after it.
    LanguageSwitch language;
    QVERIFY(language.load());
    m_platform->setNetworkConnected(false);
    std::unique_ptr<MModuleBrowser> browser(makeBrowser(false, 738, m_home));
    browser->show();
    // Searches anew on each call, so no pointer to a dialog is kept across a language change.
    const auto notices = [&] {
        QList<MDialogWidget *> shown;
        for (MDialogWidget *dialog : browser->findChildren<MDialogWidget *>()) {
            if (!dialog->isHidden())
                shown << dialog;
        }
        return shown;
    };
    const auto noticeText = [&] {
        const QList<MDialogWidget *> shown = notices();
        // Gives an empty string unless exactly one notice is showing, so each text comparison
        // below also proves that there is neither none nor a second one.
        return shown.size() == 1 ? shown.first()->findChild<QLabel *>(QStringLiteral("msgtext"))->text() : QString();
    };
    auto *city = browser->findChild<QLabel *>(QStringLiteral("citylabel"));
    QVERIFY(city);
    browser->gotoSearch();   // looks for the network first
    QCOMPARE(noticeText(), QStringLiteral("Please check your network!"));
    QCOMPARE(city->text(), QStringLiteral("Please select your city"));

    language.chinese();
    QCOMPARE(noticeText(), QStringLiteral("请检查您的网络！"));
    QCOMPARE(city->text(), QStringLiteral("请选择您所在的城市"));
    language.english();
    QCOMPARE(noticeText(), QStringLiteral("Please check your network!"));
    QCOMPARE(city->text(), QStringLiteral("Please select your city"));

    notices().first()->btnClicked();
    QVERIFY(notices().isEmpty());
    // A deferred deletion normally waits for the event loop, which does not run here, so it is
    // delivered by hand. The notice must be out of sight at once, and after this no dialog may
    // remain, not even a hidden one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(browser->findChildren<MDialogWidget *>().isEmpty());
}

// Supplies main with the application object that widgets need. The moc include after it is
// required because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestBrowserFrame)
#include "tst_browserframe.moc"
