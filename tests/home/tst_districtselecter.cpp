// The district selector against a small school service: walking to a city or a district,
// the Submit button's state, the city save (only the answer "true" counts) and closing.

#include "languageswitch.h"
#include "mdistrictselecter.h"
#include "mscrollitem.h"
#include "mvscrollwidget.h"
#include "schoolenvironment.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using Reply = LoopbackService::Reply;

// QtTest runs init() before and cleanup() after each slot, so the tests share no page, routes or
// recorded requests. Places are addressed by object name, id:name:closed or id:name:open: a closed
// place leads on to a further list, an open one ends the walk and enables Submit.
class TestDistrictSelecter : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void provincesShowWithoutATap();
    void savesTheChosenCity_data();
    void savesTheChosenCity();
    void cityAnswer_data();
    void cityAnswer();
    void submitFollowsTheLastChoice();
    void cancelAndClosingDuringASave();
    void oneSaveAtATime();
    void languageChangeWhileChoosing();

private:
    void openPage(bool tapFirstTile = true);
    bool choose(const QString &tag, const QString &nextList = QString());
    QWidget *dialog() const { return m_host->findChild<QWidget *>(QStringLiteral("schooldailog")); }

    SchoolEnvironment *m_env = nullptr;
    QWidget *m_host = nullptr;
    QPointer<MDistrictSelecter> m_page;
};

void TestDistrictSelecter::init()
{
    m_env = new SchoolEnvironment;
    QVERIFY(m_env->started);
    m_host = new QWidget;
    m_host->resize(1200, 720);
    m_host->show();
}

void TestDistrictSelecter::cleanup()
{
    // The page is a child of the host and goes with it, while the service it talks to still
    // exists. A failing QVERIFY in init() can leave m_host unset; it is null then, and deleting
    // null does nothing.
    delete m_host;
    m_host = nullptr;
    delete m_env;
    m_env = nullptr;
}

void TestDistrictSelecter::openPage(bool tapFirstTile)
{
    m_page = new MDistrictSelecter(2, m_host);
    m_page->setObjectName(QStringLiteral("shoolwidget"));
    m_page->resize(m_host->size());
    m_page->initVScroolWidget();
    m_page->show();
    if (tapFirstTile)
        QMetaObject::invokeMethod(m_page->levelTiles().at(0), "clicked", Qt::DirectConnection);
}

// The page opens on the provinces, read once, without a tap on its first level tile.
void TestDistrictSelecter::provincesShowWithoutATap()
{
    openPage(false);
    QTRY_VERIFY(m_page->listArea() && m_page->listArea()->isVisible() && !m_page->isLoading());
    QCOMPARE(m_page->listArea()->objectName(), QStringLiteral("areawidget0:0:closed"));
    QVERIFY(m_page->listArea()->widget()->findChild<QWidget *>(QStringLiteral("44:广东省:closed")));
    QCOMPARE(m_page->currentTile(), m_page->levelTiles().value(0));
    // The path is a regular expression, hence the escaped dot. A count of 1 shows that the
    // provinces were not fetched twice.
    QCOMPARE(m_env->count(QStringLiteral("/school/mapnodes/0\\.json")), 1);
    QVERIFY(!m_page->submitButton()->isEnabled());
}

bool TestDistrictSelecter::choose(const QString &tag, const QString &nextList)
{
    // The search stays inside the list area because a level tile takes the name of the chosen
    // place: after a walk to 4401:广州市:closed the second tile has that name too.
    QWidget *item = m_page->listArea() ? m_page->listArea()->widget()->findChild<QWidget *>(tag) : nullptr;
    if (!item)
        return false;
    QMetaObject::invokeMethod(item, "clicked", Qt::DirectConnection);
    // Without a next list there is nothing to wait for; the direct call above has already run the
    // handlers.
    if (nextList.isEmpty())
        return true;
    // The next list is named after the tapped item, so tapping 44:广东省:closed waits for
    // areawidget44:广东省:closed. Waiting for visibility alone would accept the old list. The result
    // is false when the wait runs out.
    return QTest::qWaitFor([&] {
        return m_page->listArea() && m_page->listArea()->isVisible()
               && m_page->listArea()->objectName() == QStringLiteral("areawidget") + nextList;
    });
}

void TestDistrictSelecter::savesTheChosenCity_data()
{
    QTest::addColumn<QStringList>("walk");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("province");
    QTest::addColumn<QString>("county");
    // Three taps, and each id ends up in its own parameter: province 44, city 4401 and county
    // 440106. The shorter walk below ends on the city and sends county as 0.
    QTest::newRow("district") << QStringList{"44:广东省:closed", "4401:广州市:closed", "440106:天河区:open"}
                              << "4401" << "44" << "440106";
    QTest::newRow("city without districts") << QStringList{"44:广东省:closed", "4420:中山市:open"} << "4420"
                                            << "44" << "0";
}

void TestDistrictSelecter::savesTheChosenCity()
{
    QFETCH(QStringList, walk);
    QFETCH(QString, city);
    QFETCH(QString, province);
    QFETCH(QString, county);
    m_env->service.route("POST", QStringLiteral("/account/users/userscity/.*"), Reply::text("true"));
    openPage();
    QSignalSpy registered(m_page, &MDistrictSelecter::registClassSuccess);
    for (int i = 0; i < walk.size(); ++i) {
        const bool last = i + 1 == walk.size();
        QVERIFY2(choose(walk.at(i), last ? QString() : walk.at(i)), qPrintable(walk.at(i)));
        QCOMPARE(m_page->submitButton()->isEnabled(), last);
    }
    QCOMPARE(m_page->levelTiles().size(), walk.size());
    // section(':', 1, 1) takes the middle part: 440106:天河区:open gives 天河区, the text of the tile.
    QCOMPARE(m_page->currentTile()->text(), walk.last().section(':', 1, 1));

    m_page->submitButton()->click();
    // click() comes back once the save has been answered, so the request and the result box are
    // checked without waiting.
    const auto saves = m_env->service.requestsTo(QStringLiteral("/account/users/userscity/.*"));
    QCOMPARE(saves.size(), 1);
    QCOMPARE(saves.at(0).method, QByteArray("POST"));
    QCOMPARE(saves.at(0).path, QStringLiteral("/account/users/userscity/u7.json"));
    QCOMPARE(saves.at(0).param("city"), city);
    QCOMPARE(saves.at(0).param("province"), province);
    QCOMPARE(saves.at(0).param("county"), county);
    QCOMPARE(saves.at(0).param("openid"), QStringLiteral("open-1"));

    QVERIFY(dialog());
    QCOMPARE(dialog()->findChild<QLabel *>(QStringLiteral("resulttext"))->text(),
             QStringLiteral("Congratunations! Submit success"));
    // Success is announced when the pupil confirms the box, not when the answer comes in: no
    // signal before the tap, one after it.
    QCOMPARE(registered.count(), 0);
    QMetaObject::invokeMethod(dialog()->findChild<QWidget *>(QStringLiteral("registok")), "clicked");
    QVERIFY(!dialog());
    QCOMPARE(registered.count(), 1);
}

void TestDistrictSelecter::cityAnswer_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("saved");
    QTest::newRow("true") << QByteArray("true") << 200 << true;
    // The status is 200 throughout, so the body alone decides. It is compared as it came: a
    // capital T or a line break at the end already counts as a failure.
    QTest::newRow("True") << QByteArray("True") << 200 << false;
    QTest::newRow("line break") << QByteArray("true\n") << 200 << false;
    QTest::newRow("one") << QByteArray("1") << 200 << false;
    QTest::newRow("json") << QByteArray(R"({"status":200})") << 200 << false;
    QTest::newRow("empty") << QByteArray() << 200 << false;
}

void TestDistrictSelecter::cityAnswer()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, status);
    QFETCH(bool, saved);
    m_env->service.route("POST", QStringLiteral("/account/users/userscity/.*"), Reply::text(answer, status));
    openPage();
    QSignalSpy registered(m_page, &MDistrictSelecter::registClassSuccess);
    QVERIFY(choose("44:广东省:closed", "44:广东省:closed"));
    QVERIFY(choose("4420:中山市:open"));
    m_page->submitButton()->click();
    QCOMPARE(m_page->isSaved(), saved);
    QCOMPARE(dialog()->findChild<QLabel *>(QStringLiteral("resulttext"))->text(),
             saved ? QStringLiteral("Congratunations! Submit success") : QStringLiteral("Oh, It's failed"));
    QMetaObject::invokeMethod(dialog()->findChild<QWidget *>(QStringLiteral("registok")), "clicked");
    QCOMPARE(registered.count(), saved ? 1 : 0);
    // After a failure the choice stays for another Submit.
    QCOMPARE(m_page->submitButton()->isEnabled(), true);
}

void TestDistrictSelecter::submitFollowsTheLastChoice()
{
    openPage();
    QVERIFY(!m_page->submitButton()->isEnabled());
    QVERIFY(choose("44:广东省:closed", "44:广东省:closed"));
    QVERIFY(choose("4420:中山市:open"));
    QVERIFY(m_page->submitButton()->isEnabled());
    // Another city of the same province, this time with districts.
    QVERIFY(choose("4401:广州市:closed", "4401:广州市:closed"));
    QVERIFY(!m_page->submitButton()->isEnabled());
    // The tiles are now the province, the newly chosen city and the district still to choose; the
    // second one has replaced 中山市.
    QCOMPARE(m_page->levelTiles().size(), 3);
    QCOMPARE(m_page->levelTiles().at(1)->objectName(), QStringLiteral("4401:广州市:closed"));
    // Opening an earlier level disables it as well.
    QVERIFY(choose("440106:天河区:open"));
    QVERIFY(m_page->submitButton()->isEnabled());
    QMetaObject::invokeMethod(m_page->levelTiles().at(0), "clicked", Qt::DirectConnection);
    QCOMPARE(m_page->levelTiles().size(), 1);
    QVERIFY(!m_page->submitButton()->isEnabled());
}

void TestDistrictSelecter::cancelAndClosingDuringASave()
{
    Reply hang = Reply::text("true");
    hang.hang = true;
    m_env->service.route("POST", QStringLiteral("/account/users/userscity/.*"), hang);
    openPage();
    QSignalSpy closing(m_page, &MDistrictSelecter::closeSignal);
    m_page->findChild<QPushButton *>(QStringLiteral("cancel"))->click();
    // Cancel only asks the opener to close: the page stays and is used again below.
    QCOMPARE(closing.count(), 1);
    QVERIFY(!dialog());

    QVERIFY(choose("44:广东省:closed", "44:广东省:closed"));
    QVERIFY(choose("4420:中山市:open"));
    // The save waits without a time-out: the opener aborts it, then deletes the page.
    bool loadingSeen = false;
    // The timer fires inside click(), which keeps the event loop running during the save. If
    // click() returned without waiting, loadingSeen would still be false at the check.
    QTimer::singleShot(30, m_host, [&] {
        loadingSeen = m_page->isLoading();
        emit m_page->timeout();
    });
    m_page->submitButton()->click();
    QVERIFY(loadingSeen);
    QVERIFY(!m_page->isLoading());
    QCOMPARE(dialog()->findChild<QLabel *>(QStringLiteral("resulttext"))->text(), QStringLiteral("Oh, It's failed"));

    // This time the page is deleted while showDemo() is still on the stack, so the call has to
    // come back without using the page again.
    QTimer::singleShot(30, m_host, [&] { delete m_page; });
    QMetaObject::invokeMethod(m_page, "showDemo", Qt::DirectConnection);
    QVERIFY(!m_page);
    // Delayed deletions are normally carried out by the event loop, so they are forced here before
    // the check that no box is left, including the one from the first save.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dialog());
}

// Submit tapped again, or the save asked for again, while the city save waits: the service
// gets one save, Submit is locked meanwhile, and the one answer is shown.
void TestDistrictSelecter::oneSaveAtATime()
{
    // Holds back the answer until the test has tapped again. Two permits are released so that a
    // second save, if one went out, would be answered as well and show up in the count instead of
    // blocking.
    QSemaphore answer;
    m_env->service.route("POST", QStringLiteral("/account/users/userscity/.*"), [&answer](const LoopbackService::Request &) {
        answer.tryAcquire(1, 10000);
        return Reply::text("true");
    });
    openPage();
    QVERIFY(choose("44:广东省:closed", "44:广东省:closed"));
    QVERIFY(choose("4420:中山市:open"));
    QPushButton *submit = m_page->submitButton();
    const auto saves = [this] { return m_env->count(QStringLiteral("/account/users/userscity/.*")); };
    bool firstArrived = false;
    bool lockedWhileSaving = false;
    QTimer::singleShot(0, m_host, [&] {
        // Runs inside the outer click(). The extra taps must wait until the first save has reached
        // the service; earlier, they would prove nothing about a save under way.
        firstArrived = QTest::qWaitFor([&] { return saves() == 1; });
        lockedWhileSaving = m_page->isSaving() && !submit->isEnabled();
        // The service answers once the taps below have been made (or wait themselves).
        QTimer::singleShot(0, m_host, [&answer] { answer.release(2); });
        // A disabled button ignores click(), so showDemo() is called directly as well, to test the
        // page's own guard against a second save.
        submit->click();
        QMetaObject::invokeMethod(m_page, "showDemo", Qt::DirectConnection);
    });
    submit->click();
    QVERIFY(firstArrived);
    QVERIFY(lockedWhileSaving);
    QVERIFY(!m_page->isSaving());
    QCOMPARE(saves(), 1);
    QVERIFY(dialog());
    QCOMPARE(dialog()->findChild<QLabel *>(QStringLiteral("resulttext"))->text(),
             QStringLiteral("Congratunations! Submit success"));
}

// A language change while the pupil chooses: the title, Submit, Cancel and the level still to
// choose read in the new language, the chosen places stay; the result box follows too.
void TestDistrictSelecter::languageChangeWhileChoosing()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    m_env->service.route("POST", QStringLiteral("/account/users/userscity/.*"), Reply::text("true"));
    openPage();
    QVERIFY(choose(QStringLiteral("44:广东省:closed"), QStringLiteral("44:广东省:closed")));
    // Taken before the switch and compared after it, to show that changing the language loads
    // nothing again.
    const int requests = m_env->service.requests().size();
    language.chinese();
    auto *title = m_page->innerPage()->findChild<QLabel *>(QStringLiteral("title"));
    QCOMPARE(title->text(), QStringLiteral("请选择你所在的城市"));
    QCOMPARE(title->width(), QFontMetrics(title->font()).horizontalAdvance(title->text()));
    QCOMPARE(m_page->submitButton()->text(), QStringLiteral("提交"));
    QCOMPARE(m_page->topBar()->findChild<QPushButton *>(QStringLiteral("cancel"))->text(), QStringLiteral("取消"));
    QCOMPARE(m_page->levelTiles().at(0)->text(), QStringLiteral("广东省"));
    QCOMPARE(m_page->currentTile()->text(), QStringLiteral("市/区"));
    // The tile still to choose has the id of the chosen province in its name, followed by its own
    // translated text.
    QCOMPARE(m_page->currentTile()->objectName(), QStringLiteral("44:市/区:closed"));
    QVERIFY(m_page->listArea()->isVisible());
    QCOMPARE(m_env->service.requests().size(), requests);

    QVERIFY(choose(QStringLiteral("4420:中山市:open")));
    m_page->submitButton()->click();
    QVERIFY(dialog());
    // The same label is read before and after the switch back, so the open box has to be
    // translated in place and not rebuilt.
    auto *result = dialog()->findChild<QLabel *>(QStringLiteral("resulttext"));
    QCOMPARE(result->text(), QStringLiteral("恭喜你！提交成功"));
    language.english();
    QCOMPARE(result->text(), QStringLiteral("Congratunations! Submit success"));
    QCOMPARE(m_page->submitButton()->text(), QStringLiteral("Submit"));
    QCOMPARE(m_page->levelTiles().at(1)->text(), QStringLiteral("中山市"));
}

// Widgets need a QApplication, which QTEST_MAIN creates. The moc file is included below because
// the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestDistrictSelecter)
#include "tst_districtselecter.moc"
