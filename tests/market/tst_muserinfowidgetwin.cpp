/*
 * Opens the user page against a local HTTP service and a platform double, then works it through
 * the object names of its items and labels. init() starts the environment, opens the database,
 * signs in user 1001 and connects the network; cleanup() lets pending deletions run before it
 * takes these down again. A test sets its routes first, because the page starts fetching when
 * openPage() shows it. After that, tap() triggers an item, labelText() reads what the pupil sees,
 * and the service's request log shows what was fetched and how often.
 */
#include "accountenvironment.h"
#include "itemdataobj.h"
#include "languageswitch.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mdialogwidget.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "muserinfowidgetwin.h"
#include "platformdouble.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The user page: density factors, the profile and subscription replies as the pupil sees
// them, fetching each once, no network, the learning report entry, and signing out with or
// without a saved sign-in.
class TestUserInfoWidgetWin : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void densityFactor_data();
    void densityFactor();
    void profile_data();
    void profile();
    void languageChangeKeepsTheProfile();
    void subscriptions_data();
    void subscriptions();
    void tabChosenWhileLoading();
    void noNetwork();
    void learningReport();
    void signOut_data();
    void signOut();

private:
    std::unique_ptr<MUserInfoWidgetWin> openPage();
    QString labelText(QWidget *root, const QString &name) const;
    void tap(MUserInfoWidgetWin &page, const QString &name);

    std::unique_ptr<AccountEnvironment> m_env;
    std::unique_ptr<PlatformDouble> m_platform;
};

void TestUserInfoWidgetWin::init()
{
    m_env = std::make_unique<AccountEnvironment>();
    // A constructor cannot fail a test, so the outcome of starting the service is checked here
    // before anything depends on it.
    QVERIFY(m_env->started);
    // These paths are process-wide and may still name an earlier test's folder, so they are
    // emptied before checkDatabase() runs.
    g_sdcardPath.clear();
    g_dataRootPath.clear();
    QVERIFY(checkDatabase());
    // The uid is part of the request paths, which is why the routes below contain /1001/.
    g_tarvelUid = QStringLiteral("1001");
    g_tarvelSessionId = QStringLiteral("session-1");
    m_platform = std::make_unique<PlatformDouble>();
    m_platform->setNetworkConnected(true);
    // The opener is static and outlives a page. learningReport() installs one that refers to a
    // local list, so it is dropped both before and after each test.
    MUserInfoWidgetWin::setReportOpener(nullptr);
}

void TestUserInfoWidgetWin::cleanup()
{
    // Pages and dialogs waiting for deleteLater() are let go first, while the platform double and
    // the database are still there.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MUserInfoWidgetWin::setReportOpener(nullptr);
    m_platform.reset();
    // The connection is given back before the environment is torn down, so nothing keeps the
    // database open at that point.
    QVERIFY(MDatabaseManager::releaseConnection());
    g_sdcardPath.clear();
    g_dataRootPath.clear();
    m_env.reset();
}

// Returns once the personal tab is current, which means that its labels can be read. The result of
// the wait is dropped: a page that never gets there is still returned after 5 s, and the caller's
// own checks then fail.
std::unique_ptr<MUserInfoWidgetWin> TestUserInfoWidgetWin::openPage()
{
    ScreenScaleData screen;
    screen.screenWidth = 1200;
    screen.screenHeight = 720;
    screen.xScale = screen.yScale = 0.6;
    auto page = std::make_unique<MUserInfoWidgetWin>(screen, nullptr);
    page->show();
    (void)QTest::qWaitFor([&] { return page->currentTab() == QLatin1String("personal"); }, 5000);
    return page;
}

QString TestUserInfoWidgetWin::labelText(QWidget *root, const QString &name) const
{
    auto *label = root ? root->findChild<QLabel *>(name) : nullptr;
    return label ? label->text() : QStringLiteral("<none>");
}

// Emits clicked() directly, without mouse events, so the item need not be in view. If the item is
// missing, the test is marked as failed but only this helper returns.
void TestUserInfoWidgetWin::tap(MUserInfoWidgetWin &page, const QString &name)
{
    auto *item = page.findChild<MScrollAbstractItem *>(name);
    QVERIFY2(item, qPrintable(name));
    emit item->clicked();
}

// The rows fit dpi / 160 held between 0.6 and 1.2: 80 gives 0.5 and is raised to 0.6, 320 gives 2
// and is lowered to 1.2.
void TestUserInfoWidgetWin::densityFactor_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<double>("factor");
    QTest::newRow("96 dpi") << 96.0 << 0.6;
    QTest::newRow("80 dpi") << 80.0 << 0.6;
    QTest::newRow("160 dpi") << 160.0 << 1.0;
    QTest::newRow("320 dpi") << 320.0 << 1.2;
}

void TestUserInfoWidgetWin::densityFactor()
{
    QFETCH(double, dpi);
    QFETCH(double, factor);
    // 0.6 and 1.2 have no exact binary form, so the factors are compared with a tolerance.
    QVERIFY(qFuzzyCompare(MUserInfoWidgetWin::densityFactor(dpi), factor));
}

void TestUserInfoWidgetWin::profile_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("coins");
    // The id follows the nickname in brackets, the time of day is dropped, and the largest 32-bit
    // number must come out digit by digit.
    QTest::newRow("full profile")
        << QByteArray(R"({"userId":1001,"zhName":"小明","email":"xm@example.com","createTime":"2014-03-02 10:11:12","money":2147483647})")
        << "小明(1001)" << "xm@example.com" << "2014-03-02" << "2147483647";
    // With an empty nickname the id stands alone, without brackets. It comes from the reply (7),
    // not from the signed-in uid. Numbers may also arrive as strings.
    QTest::newRow("no nickname, date alone")
        << QByteArray(R"({"userId":"7","zhName":"","email":"<b>a</b>","createTime":"2014-03-02","money":"12.5"})")
        << "7" << "<b>a</b>" << "2014-03-02" << "12.5";
    // Values that contain ?@? must come through whole, without shifting the fields after them.
    QTest::newRow("separator in the nickname and the address")
        << QByteArray(R"({"userId":1001,"zhName":"小?@?明","email":"a?@?b@x.cn","createTime":"2014-03-02","role":"2","money":35})")
        << "小?@?明(1001)" << "a?@?b@x.cn" << "2014-03-02" << "35";
    // Half separators at the ends of neighbouring fields could join into a false one, and %40%25
    // must not be decoded on the way to the label.
    QTest::newRow("separator pieces and escapes at the edges")
        << QByteArray(R"({"userId":1001,"zhName":"?@","email":"@?%40%25","firstname":"%","createTime":"2014-03-02","money":"7"})")
        << "?@(1001)" << "@?%40%25" << "2014-03-02" << "7";
    // This would be valid as a script expression but is not JSON, so all four labels exist and
    // stay empty.
    QTest::newRow("reply not json") << QByteArray("({userId:1})") << "" << "" << "" << "";
}

void TestUserInfoWidgetWin::profile()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, nickname);
    QFETCH(QString, account);
    QFETCH(QString, date);
    QFETCH(QString, coins);
    m_env->service.route("GET", "/account/users/tarveluserinfo/1001/zh.json", LoopbackService::Reply::json(reply));
    auto page = openPage();
    QCOMPARE(labelText(page->tabPage(), "nickname"), nickname);
    QCOMPARE(labelText(page->tabPage(), "account"), account);
    QCOMPARE(labelText(page->tabPage(), "registerdate"), date);
    QCOMPARE(labelText(page->tabPage(), "coins"), coins);
    QCOMPARE(page->tabPage()->findChild<QLabel *>("account")->textFormat(), Qt::PlainText);
    QVERIFY(!m_platform->progressDialogShown());

    // The profile tab again does nothing; after the subscriptions it comes back from memory.
    const int asked = m_env->service.requestsTo("/account/users/tarveluserinfo/.*").size();
    QCOMPARE(asked, 1);
    // If the tab were rebuilt, this pointer would be null or differ from the new page, and the
    // comparison after the tap would fail.
    QPointer<QWidget> first = page->tabPage();
    tap(*page, "personal");
    QCOMPARE(page->tabPage(), first.data());
    tap(*page, "subscription");
    tap(*page, "personal");
    QCOMPARE(labelText(page->tabPage(), "nickname"), nickname);
    // An empty profile is asked for again; a filled one is not.
    QCOMPARE(m_env->service.requestsTo("/account/users/tarveluserinfo/.*").size(), 1);
}

void TestUserInfoWidgetWin::subscriptions_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("titles");
    // A subscription without a title falls back to its cname, and markup in it is shown as typed.
    QTest::newRow("titles and names") << QByteArray(R"({"data":[{"id":1,"title":"数学乐园"},{"id":2,"title":"","cname":"英语<i>"}]})")
                                      << QStringList{"数学乐园", "英语<i>"};
    QTest::newRow("empty list") << QByteArray(R"({"data":[]})") << QStringList();
    QTest::newRow("server error") << QByteArray() << QStringList();
}

void TestUserInfoWidgetWin::subscriptions()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, titles);
    // An empty body marks the error row and is sent with status 500.
    m_env->service.route("GET", "/account/users/subscription/1001/zh.json",
                         LoopbackService::Reply::json(reply, reply.isEmpty() ? 500 : 200));
    auto page = openPage();
    tap(*page, "subscription");
    QCOMPARE(page->currentTab(), QStringLiteral("subscription"));
    const auto asked = m_env->service.requestsTo("/account/users/subscription/1001/zh.json");
    QCOMPARE(asked.size(), 1);
    // The request identifies the device by the id that the platform plugin reports.
    QCOMPARE(asked.first().query.queryItemValue("openid"), m_platform->plugin()->getDeviceId());
    QStringList shown;
    // Rows are named subscription0, subscription1 and so on, so the loop ends at the first missing
    // number and collects the titles in display order.
    for (int i = 0;; ++i) {
        auto *row = page->tabPage()->findChild<MScrollItem *>(QStringLiteral("subscription%1").arg(i));
        if (!row)
            break;
        shown << labelText(row, "title");
    }
    QCOMPARE(shown, titles);
    QVERIFY(!m_platform->progressDialogShown());

    tap(*page, "personal");
    tap(*page, "subscription");
    // An empty list is asked for again on the next visit.
    QCOMPARE(m_env->service.requestsTo("/account/users/subscription/.*").size(), titles.isEmpty() ? 2 : 1);
}

void TestUserInfoWidgetWin::tabChosenWhileLoading()
{
    LoopbackService::Reply slow = LoopbackService::Reply::json(R"({"userId":1001,"zhName":"小明"})");
    // The delay keeps the profile on its way long enough for the tap on the other tab to come
    // first.
    slow.delayMs = 150;
    m_env->service.route("GET", "/account/users/tarveluserinfo/1001/zh.json", slow);
    m_env->service.route("GET", "/account/users/subscription/1001/zh.json",
                         LoopbackService::Reply::json(R"({"data":[{"id":1,"title":"数学乐园"}]})"));
    // openPage() is not used here: it waits for the personal tab, and this test needs to leave
    // before that tab is filled.
    ScreenScaleData screen;
    screen.screenWidth = 1200;
    screen.screenHeight = 720;
    MUserInfoWidgetWin page(screen, nullptr);
    page.show();
    // Runs while the profile is still loading.
    QTimer::singleShot(0, &page, [&] { tap(page, "subscription"); });
    // Waits in two steps, first for the request to go out and then for the list to be built.
    QTRY_VERIFY_WITH_TIMEOUT(!m_env->service.requestsTo("/account/users/subscription/.*").isEmpty(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(page.tabPage() && page.tabPage()->findChild<QWidget *>("scrollwidget"), 5000);
    QTest::qWait(0);
    // The profile arriving in the meantime must not replace the tab that the pupil chose.
    QCOMPARE(page.currentTab(), QStringLiteral("subscription"));
    QVERIFY(page.tabPage()->findChild<QWidget *>("scrollwidget"));
    QVERIFY(!page.tabPage()->findChild<QLabel *>("nickname"));
    // The profile that did arrive is kept for the personal tab.
    tap(page, "personal");
    QCOMPARE(labelText(page.tabPage(), "nickname"), QStringLiteral("小明(1001)"));
    QCOMPARE(m_env->service.requestsTo("/account/users/tarveluserinfo/.*").size(), 1);
}

// The profile open with the sign-out question and a notice over it: a language change rewrites
// the captions, the question and the notice; the pupil's values stay, the coins stand after
// their caption, which fits its new text, and nothing is fetched again.
void TestUserInfoWidgetWin::languageChangeKeepsTheProfile()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    m_env->service.route("GET", "/account/users/tarveluserinfo/1001/zh.json",
                         LoopbackService::Reply::json(R"({"userId":1001,"zhName":"小明","email":"xm@example.com",)"
                                                      R"("createTime":"2014-03-02 10:11:12","money":35})"));
    auto page = openPage();
    tap(*page, "exitlogin");
    tap(*page, "activity");
    QVERIFY(page->exitConfirm() && page->networkDialog());
    // Taken with the profile loaded and both dialogs open, so any later difference comes from the
    // language change.
    const int requests = m_env->service.requests().size();
    QWidget *tab = page->tabPage();
    const QStringList values = {labelText(tab, "nickname"), labelText(tab, "account"), labelText(tab, "registerdate"),
                                labelText(tab, "coins")};
    QCOMPARE(values, QStringList({QString::fromUtf8("小明(1001)"), "xm@example.com", "2014-03-02", "35"}));
    // Run once per language. The labels are looked up in the tab page remembered above, and
    // tabPage() must still be that one: captions are rewritten in place, not by building the tab
    // again.
    const auto check = [&](const QStringList &captions, const QString &question, const QString &notice) {
        QCOMPARE(QStringList({labelText(tab, "nicknamecaption"), labelText(tab, "accountcaption"),
                              labelText(tab, "registercaption"), labelText(tab, "coinscaption")}),
                 captions);
        QCOMPARE(labelText(page->exitConfirm(), "exitquestion"), question);
        QCOMPARE(labelText(page->networkDialog(), "msgtext"), notice);
        // Exactly one visible notice is allowed, so a language change may not open a second one
        // over the first.
        int notices = 0;
        for (MDialogWidget *dialog : page->findChildren<MDialogWidget *>())
            notices += dialog->isVisible() ? 1 : 0;
        QCOMPARE(notices, 1);
        QCOMPARE(QStringList({labelText(tab, "nickname"), labelText(tab, "account"), labelText(tab, "registerdate"),
                              labelText(tab, "coins")}),
                 values);
        auto *caption = tab->findChild<QLabel *>("coinscaption");
        QFont bold = caption->font();
        bold.setBold(true);
        QVERIFY(QFontMetrics(bold).horizontalAdvance(caption->text()) < caption->width());
        // The coins begin where their caption ends, so they have to move whenever the new caption
        // has another width.
        QCOMPARE(tab->findChild<QLabel *>("coins")->x(), caption->x() + caption->width());
        QCOMPARE(page->tabPage(), tab);
        QCOMPARE(m_env->service.requests().size(), requests);
    };
    check({"Nickname:", "Account:", "Register Date:", "My coins:"}, "Are you sure you want to quit?",
          "The learning report comes later.");
    language.chinese();
    check({QString::fromUtf8("昵称："), QString::fromUtf8("账号："), QString::fromUtf8("注册日期："),
           QString::fromUtf8("我的金币：")},
          QString::fromUtf8("确定要退出登录吗？"), QString::fromUtf8("学习报告即将推出，敬请期待。"));
    // Going back to English shows that the texts are set anew for the language and do not depend
    // on what was shown before.
    language.english();
    check({"Nickname:", "Account:", "Register Date:", "My coins:"}, "Are you sure you want to quit?",
          "The learning report comes later.");
}

void TestUserInfoWidgetWin::noNetwork()
{
    // Set before the page opens, because the connection is looked at while it loads. The personal
    // tab is still built, with empty values and no request sent.
    m_platform->setNetworkConnected(false);
    auto page = openPage();
    QVERIFY(page->networkDialog());
    QVERIFY(page->networkDialog()->isVisible());
    QCOMPARE(labelText(page->tabPage(), "nickname"), QString());
    QVERIFY(m_env->service.requests().isEmpty());
    QVERIFY(!m_platform->progressDialogShown());
    // Stands in for the pupil closing the notice; the page must have let go of it by the time the
    // signal returns.
    emit page->networkDialog()->closeSignal(0);
    QVERIFY(!page->networkDialog());
}

void TestUserInfoWidgetWin::learningReport()
{
    auto page = openPage();
    tap(*page, "activity");
    QVERIFY(page->networkDialog());
    QCOMPARE(labelText(page->networkDialog(), "msgtext"), QStringLiteral("The learning report comes later."));

    QList<QWidget *> opened;
    // From here on the opener replaces the notice. It gets the page as parent and only creates the
    // widget; showing it is left to the page.
    MUserInfoWidgetWin::setReportOpener([&opened](QWidget *userPage) {
        auto *report = new QWidget(userPage);
        opened << report;
        return report;
    });
    tap(*page, "activity");
    tap(*page, "activity");
    // Each tap asks the opener anew; an earlier report is not reused.
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened.first()->parentWidget(), page.get());
    QVERIFY(opened.last()->isVisible());
    // The report entry opens something over the page and does not count as a tab.
    QCOMPARE(page->currentTab(), QStringLiteral("personal"));
}

void TestUserInfoWidgetWin::signOut_data()
{
    QTest::addColumn<bool>("savedSignIn");
    QTest::newRow("with saved sign-in") << true;
    QTest::newRow("without saved sign-in") << false;
}

void TestUserInfoWidgetWin::signOut()
{
    QFETCH(bool, savedSignIn);
    if (savedSignIn) {
        // The record holds the same uid and token as the signed-in session from init().
        MSavedSignIn::Record record;
        record.uid = "1001";
        record.account = "小明";
        record.token = "session-1";
        QVERIFY(MSavedSignIn::write(record));
        QVERIFY(QFile::exists(MSavedSignIn::filePath()));
    }
    auto page = openPage();
    QSignalSpy closed(page.get(), &MUserInfoWidgetWin::closeSignal);
    tap(*page, "exitlogin");
    QVERIFY(page->exitConfirm());
    // Back with the question open only closes the question.
    QTest::keyRelease(page.get(), Qt::Key_Escape);
    QVERIFY(!page->exitConfirm());
    QCOMPARE(closed.count(), 0);
    tap(*page, "exitlogin");
    tap(*page, "cancelExit");
    QVERIFY(!page->exitConfirm());
    // Cancelling must leave the pupil signed in; the ids are cleared only by confirmExit.
    QCOMPARE(g_tarvelUid.value(), QStringLiteral("1001"));

    tap(*page, "exitlogin");
    tap(*page, "confirmExit");
    // Confirming closes the page once, with code 0, clears both ids and removes the saved sign-in.
    // In the row without a saved sign-in there is no file to remove, and signing out must work all
    // the same.
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.first().first().toInt(), 0);
    QVERIFY(g_tarvelUid.isEmpty());
    QVERIFY(g_tarvelSessionId.isEmpty());
    QVERIFY(!QFile::exists(MSavedSignIn::filePath()));
}

QTEST_MAIN(TestUserInfoWidgetWin)
#include "tst_muserinfowidgetwin.moc"
