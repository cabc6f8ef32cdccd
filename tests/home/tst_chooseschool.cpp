// The school and class chooser against a small school service: walking the region levels to
// a school, its school page and a class, joining it, the course actions, the level row's edge
// cases and closing the page while it waits.

#include "languageswitch.h"
#include "logcapture.h"
#include "mchooseschoolwidget.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "mvscrollwidget.h"
#include "networkpicturelabel.h"
#include "platformdouble.h"
#include "schoolenvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

namespace {

using Reply = LoopbackService::Reply;

void tap(QObject *item)
{
    QVERIFY(item);
    QMetaObject::invokeMethod(item, "clicked", Qt::DirectConnection);
}

// Stands for the module browser under the chooser: the release of Escape asks the page to
// end one layer, and deletes it once it may go.
class BrowserStandIn : public QWidget
{
public:
    QPointer<MChooseSchoolWidget> page;

protected:
    void keyPressEvent(QKeyEvent *event) override { event->accept(); }
    void keyReleaseEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape && page && page->onExit())
            page->deleteLater();
    }
};

// A text shown whole, or cut to what fits with "…" at its end, within width pixels.
bool fitsOrEndsElided(const QString &shown, const QString &full, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(shown) > width)
        return false;
    return shown == full || (shown.endsWith(QChar(0x2026)) && full.startsWith(shown.chopped(1)));
}

struct CourseCall {
    QWidget *parent;
    int flag;
    QString link;
    QString id;
};

} // namespace

class TestChooseSchool : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void firstLevelShowsWithoutATap();
    void walksRegionLevelsToSchoolAndClass();
    void joinsClassFromSchoolPage_data();
    void joinsClassFromSchoolPage();
    void courseModeOpensSubjectsAtOnce();
    void earlierTileCutsTheRowBack();
    void joinFromLevelTiles_data();
    void joinFromLevelTiles();
    void courseModeLevelsOpenASubject();
    void levelsPastTheLastNameStayUsable();
    void closingDuringALoad_data();
    void closingDuringALoad();
    void dismissingTheProgressDialogFailsTheJoin();
    void findClassHelpPage_data();
    void findClassHelpPage();
    void cardGrid_data();
    void cardGrid();
    void languageChangeWhileWalking();
    void languageChangeOnSchoolAndHelpPages();
    void cardNamesKeepTheServiceSeparator_data();
    void cardNamesKeepTheServiceSeparator();
    void escapeClosesOneLayerAtATime();
    void joinDialogTextsFit();

private:
    MChooseSchoolWidget *openPage(int mode);
    QWidget *tagIn(const QString &name) const;
    // Chooses the tag and waits for the list that the next level shows.
    bool choose(const QString &tag, const QString &nextList);
    bool walkToSchools();
    QWidget *openSchoolPage();
    QWidget *dialog() const { return m_host->findChild<QWidget *>(QStringLiteral("schooldailog")); }

    SchoolEnvironment *m_env = nullptr;
    BrowserStandIn *m_host = nullptr;
    QPointer<MChooseSchoolWidget> m_page;
    QList<CourseCall> m_courses;
};

void TestChooseSchool::init()
{
    m_env = new SchoolEnvironment;
    QVERIFY(m_env->started);
    m_host = new BrowserStandIn;
    m_host->resize(1200, 720);
    m_host->show();
    m_courses.clear();
    MChooseSchoolWidget::setCourseOpener([this](QWidget *parent, int flag, const QString &link, const QString &id) {
        m_courses.append({parent, flag, link, id});
    });
}

void TestChooseSchool::cleanup()
{
    MChooseSchoolWidget::setCourseOpener(nullptr);
    delete m_host;   // the page with it
    m_host = nullptr;
    delete m_env;
    m_env = nullptr;
}

MChooseSchoolWidget *TestChooseSchool::openPage(int mode)
{
    m_page = new MChooseSchoolWidget(mode, m_host);
    m_page->setObjectName(QStringLiteral("shoolwidget"));
    m_page->resize(m_host->size());
    m_page->move(0, 0);
    m_page->initVScroolWidget();
    m_page->show();
    m_host->page = m_page;
    return m_page;
}

QWidget *TestChooseSchool::tagIn(const QString &name) const
{
    if (!m_page || !m_page->listArea())
        return nullptr;
    return m_page->listArea()->widget()->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
}

bool TestChooseSchool::choose(const QString &tag, const QString &nextList)
{
    QWidget *item = tagIn(tag);
    if (!item) {
        qWarning() << "no tag" << tag;
        return false;
    }
    QMetaObject::invokeMethod(item, "clicked", Qt::DirectConnection);
    const QString expected = QStringLiteral("areawidget") + nextList;
    return QTest::qWaitFor([&] {
        return m_page && m_page->listArea() && m_page->listArea()->objectName() == expected
               && m_page->listArea()->isVisible();
    });
}

bool TestChooseSchool::walkToSchools()
{
    tap(m_page->levelTiles().value(0));
    return m_page->listArea() && m_page->listArea()->objectName() == QLatin1String("areawidget0:0:closed")
           && choose(QStringLiteral("44:广东省:closed"), QStringLiteral("44:广东省:closed"))
           && choose(QStringLiteral("4401:广州市:closed"), QStringLiteral("4401:广州市:closed"))
           && choose(QStringLiteral("440106:天河区:open"), QStringLiteral("440106:天河区:open"));
}

QWidget *TestChooseSchool::openSchoolPage()
{
    const QString card = QStringLiteral("901?:?阳光小学?:?%1?@?%2?@?%3")
                             .arg(m_env->pictureUrl("logo901"), m_env->pictureUrl("banner901"), m_env->pictureUrl("back901"));
    QWidget *item = tagIn(card);
    if (!item)
        return nullptr;
    QMetaObject::invokeMethod(item, "clicked", Qt::DirectConnection);
    return m_page ? m_page->schoolPage() : nullptr;
}

// The first view: while the provinces are read the page shows its busy sign, then their tags,
// without a tap on the first level tile.
void TestChooseSchool::firstLevelShowsWithoutATap()
{
    QSemaphore answer;
    m_env->service.route("GET", QStringLiteral("/school/mapnodes/0\\.json"), [&answer](const LoopbackService::Request &) {
        answer.tryAcquire(1, 10000);
        return SchoolEnvironment::json(QJsonArray{SchoolEnvironment::node(44, QStringLiteral("广东省"), "closed")});
    });
    // The list is read in a nested wait: the busy sign is looked for from a timer inside it,
    // which lets the service answer once it was seen.
    bool busyShown = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        auto *overlay = m_page->findChild<QWidget *>(QStringLiteral("loadingoverlay"));
        auto *spinner = overlay ? overlay->findChild<QWidget *>(QStringLiteral("loadinglabel")) : nullptr;
        if (spinner && spinner->isVisible() && m_page->isLoading() && !m_page->listArea()
            && m_env->count(QStringLiteral("/school/mapnodes/0\\.json")) == 1) {
            busyShown = true;
            watch.stop();
            answer.release();
        }
    });
    watch.start(5);
    openPage(0);
    const bool listShown = QTest::qWaitFor([&] { return m_page->listArea() && m_page->listArea()->isVisible(); });
    watch.stop();
    answer.release();
    QVERIFY(busyShown);
    QVERIFY(listShown);
    QCOMPARE(m_page->listArea()->objectName(), QStringLiteral("areawidget0:0:closed"));
    QVERIFY(tagIn(QStringLiteral("44:广东省:closed")));
    QVERIFY(!m_page->isLoading());
    QCOMPARE(m_page->currentTile(), m_page->levelTiles().value(0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_page->findChild<QWidget *>(QStringLiteral("loadingoverlay")));
    QCOMPARE(m_env->count(QStringLiteral("/school/mapnodes/0\\.json")), 1);
}

void TestChooseSchool::walksRegionLevelsToSchoolAndClass()
{
    openPage(0);
    QCOMPARE(m_page->levelTiles().size(), 1);
    QCOMPARE(m_page->levelTiles().at(0)->objectName(), QStringLiteral("0:province/city:close"));
    QVERIFY(walkToSchools());

    QStringList names;
    QStringList captions;
    for (MScrollItem *tile : m_page->levelTiles()) {
        names << tile->objectName();
        captions << tile->text();
    }
    QCOMPARE(names, (QStringList{"44:广东省:closed", "4401:广州市:closed", "440106:天河区:open", "440106:school:school"}));
    QCOMPARE(captions, (QStringList{"广东省", "广州市", "天河区", "school"}));
    QCOMPARE(m_page->currentTile(), m_page->levelTiles().last());
    QCOMPARE(m_env->count("/school/mapnodes/0\\.json"), 1);
    QCOMPARE(m_env->count("/school/schoolnodes/440106/1\\.json"), 1);
    QVERIFY(!m_page->isLoading());

    // The school page lists the class of grade 1 with its two subjects; empty grades show nothing.
    QWidget *school = openSchoolPage();
    QVERIFY(school);
    QCOMPARE(m_env->count("/school/szgradeclazzlist/901/1/\\d\\.json"), 6);
    QCOMPARE(m_env->count("/market/cloud/video/szgradeclazzsubjectlist/7001/zh\\.json"), 1);
    const auto bars = school->findChildren<QLabel *>(QStringLiteral("classbar"));
    QCOMPARE(bars.size(), 1);
    QCOMPARE(bars.at(0)->text(), QStringLiteral("    1grade一班"));
    QVERIFY(school->findChild<QWidget *>(
        QStringLiteral("51?:?语文?:?http://market.example:8080/cloud/video/view/51.json?:?7001")));
    QVERIFY(school->findChild<QWidget *>(QStringLiteral("52?:?数学?:?http://market.example/cloud/video/view/52.json?:?7001")));
    QVERIFY(!m_page->isLoading());

    // The close button and the opener's close handler both end the school page first.
    QVERIFY(!m_page->onExit());
    QVERIFY(!m_page->schoolPage());
    QVERIFY(m_page->onExit());
}

void TestChooseSchool::joinsClassFromSchoolPage_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("joined");
    QTest::newRow("status 200") << QByteArray(R"({"status":200})") << true;
    QTest::newRow("status text 200") << QByteArray(R"({"status":"200"})") << true;
    QTest::newRow("refused") << QByteArray(R"({"status":403,"msg":"wrong password"})") << false;
    QTest::newRow("no status") << QByteArray(R"({"msg":"ok"})") << false;
    QTest::newRow("not json") << QByteArray("<html>busy</html>") << false;
}

void TestChooseSchool::joinsClassFromSchoolPage()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, joined);
    PlatformDouble platform;
    m_env->service.route("GET", QStringLiteral("/school/setuserszclassid/.*"), Reply::json(reply));
    openPage(0);
    QSignalSpy registered(m_page, &MChooseSchoolWidget::registClassSuccess);
    QVERIFY(walkToSchools());
    QWidget *school = openSchoolPage();
    QVERIFY(school);
    const QString subject = QStringLiteral("51?:?语文?:?http://market.example:8080/cloud/video/view/51.json?:?7001");
    tap(school->findChild<QWidget *>(subject));

    // The join dialog over the opener; Cancel removes only the dialog, and what was typed
    // comes back with the next one.
    QVERIFY(dialog());
    QCOMPARE(dialog()->parentWidget(), m_host);
    auto edit = [this](const char *name) { return dialog()->findChild<QLineEdit *>(QLatin1String(name)); };
    QVERIFY(edit("number") && edit("password"));
    QCOMPARE(edit("password")->echoMode(), QLineEdit::Password);
    edit("number")->setText(QStringLiteral("12"));
    tap(dialog()->findChild<QWidget *>(QStringLiteral("cancel")));
    QVERIFY(!dialog());
    QVERIFY(m_page->schoolPage());

    tap(school->findChild<QWidget *>(subject));
    QVERIFY(dialog());
    QCOMPARE(edit("number")->text(), QStringLiteral("12"));
    edit("number")->setText(QStringLiteral("12&3"));
    edit("password")->setText(QStringLiteral("p w#1"));
    LogCapture log(true);
    tap(dialog()->findChild<QWidget *>(QStringLiteral("ok")));
    QVERIFY(log.linesWith(QStringLiteral("p w#1")).isEmpty());
    QVERIFY(log.linesWith(QStringLiteral("p%20w")).isEmpty());

    const auto joins = m_env->service.requestsTo(QStringLiteral("/school/setuserszclassid/.*"));
    QCOMPARE(joins.size(), 1);
    QCOMPARE(joins.at(0).path, QStringLiteral("/school/setuserszclassid/901/zh/u7/7001.json"));
    QCOMPARE(joins.at(0).param("no"), QStringLiteral("12&3"));
    QCOMPARE(joins.at(0).param("pwd"), QStringLiteral("p w#1"));
    QVERIFY(!platform.progressDialogShown());
    QCOMPARE(m_page->state().joined, joined);
    QCOMPARE(m_page->state().joinedClassId, joined ? QStringLiteral("7001") : QString());

    QVERIFY(dialog());
    auto *text = dialog()->findChild<QLabel *>(QStringLiteral("resulttext"));
    QVERIFY(text);
    QCOMPARE(text->text(), joined ? QStringLiteral("Congratunations! Regist class successfully")
                                  : QStringLiteral("Oh, It's failed"));
    // White text on an opaque dark backing, whatever lies behind the box: drawn alone on a
    // clear picture, the box leaves nothing of it showing through.
    auto *box = dialog()->findChild<QWidget *>(QStringLiteral("resultbox"));
    QVERIFY(box);
    QImage alone(box->size(), QImage::Format_ARGB32_Premultiplied);
    alone.fill(Qt::transparent);
    box->render(&alone, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const QColor backing = alone.pixelColor(4, box->height() / 2);
    QCOMPARE(backing.alpha(), 255);
    QVERIFY2(backing.lightness() < 110, qPrintable(backing.name()));
    tap(dialog()->findChild<QWidget *>(QStringLiteral("registok")));
    QVERIFY(!dialog());

    // The joined class's subjects open their course; any other subject asks to join again.
    tap(school->findChild<QWidget *>(subject));
    if (joined) {
        QCOMPARE(m_courses.size(), 1);
        QCOMPARE(m_courses.at(0).parent, m_host);
        QCOMPARE(m_courses.at(0).flag, 1);
        QCOMPARE(m_courses.at(0).link, QStringLiteral("http://market.example:8080/cloud/video/view/51.json"));
        QCOMPARE(m_courses.at(0).id, QStringLiteral("51"));
        QVERIFY(!dialog());
        // The student number stays offered; another class has its own password.
        QCOMPARE(m_page->state().studentNumber, QStringLiteral("12&3"));
        QVERIFY(m_page->state().classPassword.isEmpty());
    } else {
        QVERIFY(m_courses.isEmpty());
        QVERIFY(dialog());
        // After a failed join the dialog comes back with what was typed.
        QCOMPARE(edit("number")->text(), QStringLiteral("12&3"));
        QCOMPARE(edit("password")->text(), QStringLiteral("p w#1"));
        // Subscribe Courses opens the last subject tapped.
        tap(dialog()->findChild<QWidget *>(QStringLiteral("subscribe")));
        QVERIFY(!dialog());
        QCOMPARE(m_courses.size(), 1);
        QCOMPARE(m_courses.at(0).id, QStringLiteral("51"));
    }

    // Leaving: the school page goes first; a join then tells the opener once it asks again.
    QVERIFY(!m_page->onExit());
    QCOMPARE(m_page->onExit(), !joined);
    QCOMPARE(registered.count(), joined ? 1 : 0);
}

void TestChooseSchool::courseModeOpensSubjectsAtOnce()
{
    openPage(1);
    QSignalSpy registered(m_page, &MChooseSchoolWidget::registClassSuccess);
    QVERIFY(walkToSchools());
    QWidget *school = openSchoolPage();
    QVERIFY(school);
    tap(school->findChild<QWidget *>(QStringLiteral("52?:?数学?:?http://market.example/cloud/video/view/52.json?:?7001")));
    QVERIFY(!dialog());
    QCOMPARE(m_courses.size(), 1);
    QCOMPARE(m_courses.at(0).flag, 1);
    QCOMPARE(m_courses.at(0).id, QStringLiteral("52"));

    m_page->showDemo();
    QCOMPARE(m_courses.size(), 2);
    QCOMPARE(m_courses.at(1).flag, 0);
    QCOMPARE(m_courses.at(1).id, QStringLiteral("1637820"));
    QVERIFY(m_courses.at(1).link.endsWith(QLatin1String("/market/cloud/video/view/1637820.json")));

    // A course-mode page tells its opener when it goes; a join-mode page only through onExit.
    delete m_page;
    QCOMPARE(registered.count(), 1);
}

void TestChooseSchool::earlierTileCutsTheRowBack()
{
    openPage(0);
    QVERIFY(walkToSchools());
    QCOMPARE(m_page->levelTiles().size(), 4);

    tap(m_page->levelTiles().at(1));
    QCOMPARE(m_page->levelTiles().size(), 2);
    QCOMPARE(m_page->listArea()->objectName(), QStringLiteral("areawidget44:广东省:closed"));
    QCOMPARE(m_env->count("/school/mapnodes/44\\.json"), 2);

    // Zhongshan has no districts: its schools are asked for right after the city.
    tap(tagIn(QStringLiteral("4420:中山市:open")));
    QTRY_COMPARE(m_env->count("/school/schoolnodes/4420/1\\.json"), 1);
    QTRY_VERIFY(!m_page->isLoading());
    QCOMPARE(m_page->levelTiles().size(), 3);
    QCOMPARE(m_page->levelTiles().at(2)->objectName(), QStringLiteral("4420:county/district:school"));
    // The service has no schools there: no list area, the tile stays selected.
    QVERIFY(!m_page->listArea() || !m_page->listArea()->isVisible());

    // The first tile always asks for the top of the tree.
    tap(m_page->levelTiles().at(0));
    QCOMPARE(m_page->levelTiles().size(), 1);
    QCOMPARE(m_env->count("/school/mapnodes/0\\.json"), 2);
    QVERIFY(tagIn(QStringLiteral("44:广东省:closed")));
}

void TestChooseSchool::joinFromLevelTiles_data()
{
    QTest::addColumn<QJsonArray>("top");
    QTest::addColumn<QStringList>("walk");     // tag, list that follows
    QTest::addColumn<QString>("joinPath");

    QTest::newRow("school, grade and class levels")
        << QJsonArray{SchoolEnvironment::node(901, QStringLiteral("阳光小学"), "school")}
        << QStringList{"901:阳光小学:school", "901:阳光小学:school", "1:1grade:grade", "1:1grade:grade"}
        << QStringLiteral("/school/setuserszclassid/901/zh/u7/7001.json");
    // A class straight under the top level: the school id is missing and sent as "0".
    QTest::newRow("class on the first level")
        << QJsonArray{SchoolEnvironment::node(7001, QStringLiteral("一班"), "class")} << QStringList{}
        << QStringLiteral("/school/setuserszclassid/0/zh/u7/7001.json");
}

void TestChooseSchool::joinFromLevelTiles()
{
    QFETCH(QJsonArray, top);
    QFETCH(QStringList, walk);
    QFETCH(QString, joinPath);
    PlatformDouble platform;
    m_env->service.route("GET", QStringLiteral("/school/mapnodes/0\\.json"), SchoolEnvironment::json(top));
    m_env->service.route("GET", QStringLiteral("/school/setuserszclassid/.*"), Reply::json(R"({"status":200})"));
    openPage(0);
    tap(m_page->levelTiles().at(0));
    for (int i = 0; i + 1 < walk.size(); i += 2)
        QVERIFY2(choose(walk.at(i), walk.at(i + 1)), qPrintable(walk.at(i)));

    // The class tag adds a Submit tile, which opens the join dialog by itself.
    tap(tagIn(QStringLiteral("7001:一班:class")));
    QTRY_VERIFY(dialog());
    QCOMPARE(m_page->currentTile()->objectName(), QStringLiteral("7001:Submit:submit"));
    tap(dialog()->findChild<QWidget *>(QStringLiteral("ok")));
    const auto joins = m_env->service.requestsTo(QStringLiteral("/school/setuserszclassid/.*"));
    QCOMPARE(joins.size(), 1);
    QCOMPARE(joins.at(0).path, joinPath);
    QCOMPARE(m_page->state().joinedClassId, QStringLiteral("7001"));
}

void TestChooseSchool::courseModeLevelsOpenASubject()
{
    m_env->service.route("GET", QStringLiteral("/school/mapnodes/0\\.json"),
                         SchoolEnvironment::json(QJsonArray{SchoolEnvironment::node(7001, QStringLiteral("一班"), "class")}));
    openPage(1);
    tap(m_page->levelTiles().at(0));
    // The class adds a courses tile, which lists the class's subjects as tags.
    QVERIFY(choose(QStringLiteral("7001:一班:class"), QStringLiteral("7001:一班:class")));
    QCOMPARE(m_page->currentTile()->objectName(), QStringLiteral("7001:courses:courses"));
    // A subject's link may carry a port: the See Details tile opens it whole.
    tap(tagIn(QStringLiteral("51:语文:http://market.example:8080/cloud/video/view/51.json")));
    QTRY_COMPARE(m_courses.size(), 1);
    QCOMPARE(m_page->currentTile()->objectName(), QStringLiteral("51:See Details:seedetails"));
    QCOMPARE(m_courses.at(0).flag, 1);
    QCOMPARE(m_courses.at(0).link, QStringLiteral("http://market.example:8080/cloud/video/view/51.json"));
    QCOMPARE(m_courses.at(0).id, QStringLiteral("51"));
}

void TestChooseSchool::levelsPastTheLastNameStayUsable()
{
    // Every area has one sub-area: the row grows past the seven level names.
    m_env->service.route("GET", QStringLiteral("/school/mapnodes/\\d+\\.json"), [](const LoopbackService::Request &req) {
        const int id = req.path.section('/', 3, 3).section('.', 0, 0).toInt();
        return SchoolEnvironment::json(QJsonArray{SchoolEnvironment::node(id + 1, QStringLiteral("L%1").arg(id + 1), "closed")});
    });
    openPage(1);
    tap(m_page->levelTiles().at(0));
    for (int level = 1; level <= 9; ++level) {
        const QString tag = QStringLiteral("%1:L%1:closed").arg(level);
        QVERIFY2(choose(tag, tag), qPrintable(tag));
    }
    const auto tiles = m_page->levelTiles();
    QCOMPARE(tiles.size(), 10);
    QCOMPARE(tiles.at(6)->objectName(), QStringLiteral("7:L7:closed"));   // chosen: carries the item
    QCOMPARE(tiles.at(9)->objectName(), QStringLiteral("9::closed"));
    QCOMPARE(tiles.at(9)->text(), QString());
    QVERIFY(tagIn(QStringLiteral("10:L10:closed")));
}

void TestChooseSchool::closingDuringALoad_data()
{
    QTest::addColumn<QString>("stage");
    QTest::addColumn<bool>("remove");   // the page is deleted, else the opener aborts
    for (const char *stage : {"level list", "school page", "join", "help page"}) {
        QTest::addRow("%s, deleted", stage) << QString::fromLatin1(stage) << true;
        QTest::addRow("%s, aborted", stage) << QString::fromLatin1(stage) << false;
    }
}

void TestChooseSchool::closingDuringALoad()
{
    QFETCH(QString, stage);
    QFETCH(bool, remove);
    PlatformDouble platform;
    Reply hang = Reply::json("[]");
    hang.hang = true;
    openPage(0);

    bool loadingSeen = false;
    bool exitResult = true;
    auto closeSoon = [&] {
        QTimer::singleShot(30, m_host, [&] {
            loadingSeen = m_page && m_page->isLoading();
            if (remove)
                delete m_page;
            else if (m_page && stage == QLatin1String("level list"))
                exitResult = m_page->onExit();   // the opener's back action
            else if (m_page && m_page->isLoading())
                emit m_page->timeout();          // the opener's my-school tag
        });
    };

    if (stage == QLatin1String("level list")) {
        m_env->service.route("GET", QStringLiteral("/school/mapnodes/0\\.json"), hang);
        closeSoon();
        tap(m_page->levelTiles().at(0));
    } else if (stage == QLatin1String("help page")) {
        m_env->service.route("GET", QStringLiteral("/web/docs\\.html"), hang);
        closeSoon();
        m_page->onFindClass();
    } else {
        QVERIFY(walkToSchools());
        if (stage == QLatin1String("school page")) {
            m_env->service.route("GET", QStringLiteral("/school/szgradeclazzlist/901/1/1\\.json"), hang);
            closeSoon();
            QVERIFY(openSchoolPage() || remove);
        } else {
            QWidget *school = openSchoolPage();
            QVERIFY(school);
            m_env->service.route("GET", QStringLiteral("/school/setuserszclassid/.*"), hang);
            tap(school->findChild<QWidget *>(
                QStringLiteral("51?:?语文?:?http://market.example:8080/cloud/video/view/51.json?:?7001")));
            QVERIFY(dialog());
            closeSoon();
            tap(dialog()->findChild<QWidget *>(QStringLiteral("ok")));
        }
    }

    QVERIFY(loadingSeen);
    if (remove) {
        QVERIFY(!m_page);
        QVERIFY(!platform.progressDialogShown());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!dialog());
        return;
    }
    QVERIFY(m_page);
    QVERIFY(!exitResult || stage != QLatin1String("level list"));
    QVERIFY(!m_page->isLoading());
    if (stage == QLatin1String("level list")) {
        QVERIFY(!m_page->listArea());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!m_page->findChild<QWidget *>(QStringLiteral("loadingoverlay")));
    } else if (stage == QLatin1String("join")) {
        QVERIFY(dialog());
        QCOMPARE(dialog()->findChild<QLabel *>(QStringLiteral("resulttext"))->text(), QStringLiteral("Oh, It's failed"));
    } else if (stage == QLatin1String("help page")) {
        QVERIFY(m_page->findChild<QLabel *>(QStringLiteral("emptylabel")));
    }
}

void TestChooseSchool::dismissingTheProgressDialogFailsTheJoin()
{
    PlatformDouble platform;
    Reply slow = Reply::json(R"({"status":200})");
    slow.hang = true;
    m_env->service.route("GET", QStringLiteral("/school/setuserszclassid/.*"), slow);
    openPage(0);
    QVERIFY(walkToSchools());
    QWidget *school = openSchoolPage();
    QVERIFY(school);
    tap(school->findChild<QWidget *>(QStringLiteral("52?:?数学?:?http://market.example/cloud/video/view/52.json?:?7001")));
    bool shown = false;
    QTimer::singleShot(30, m_host, [&] {
        shown = platform.progressDialogShown();
        platform.userDismissesProgressDialog();
    });
    tap(dialog()->findChild<QWidget *>(QStringLiteral("ok")));
    QVERIFY(shown);
    QVERIFY(!m_page->isLoading());
    QVERIFY(m_page->state().joinedClassId.isEmpty());
    QCOMPARE(dialog()->findChild<QLabel *>(QStringLiteral("resulttext"))->text(), QStringLiteral("Oh, It's failed"));
}

void TestChooseSchool::findClassHelpPage_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("page") << QByteArray("<h2>怎样找到班级</h2><p>先选地区。</p><img src=\"file:///etc/passwd\">");
    QTest::newRow("empty") << QByteArray();
}

void TestChooseSchool::findClassHelpPage()
{
    QFETCH(QByteArray, body);
    Reply reply = Reply::text(body);
    reply.contentType = "text/html; charset=utf-8";
    m_env->service.route("GET", QStringLiteral("/web/docs\\.html"), reply);
    openPage(0);
    m_page->onFindClass();
    QWidget *help = m_page->findChild<QWidget *>(QStringLiteral("findclasspage"));
    QVERIFY(help);
    const auto requests = m_env->service.requestsTo(QStringLiteral("/web/docs\\.html"));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).param("id"), QStringLiteral("16870"));
    QCOMPARE(requests.at(0).param("lang"), QStringLiteral("zh"));
    auto *text = help->findChild<QTextEdit *>(QStringLiteral("helptext"));
    if (body.isEmpty()) {
        QVERIFY(!text);
        QVERIFY(help->findChild<QLabel *>(QStringLiteral("emptylabel")));
    } else {
        QVERIFY(text);
        QVERIFY(text->toPlainText().contains(QStringLiteral("怎样找到班级")));
        QVERIFY(text->isReadOnly());
    }
    tap(help->findChild<QWidget *>(QStringLiteral("inviteteacher")));
    QVERIFY(help->isVisible());
    tap(help->findChild<QWidget *>(QStringLiteral("findclassbnt")));
    QVERIFY(!help->isVisible());
}

void TestChooseSchool::cardGrid_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("gap");
    QTest::addColumn<int>("offset");
    QTest::newRow("rest spread") << 1000 << 4 << 24 << 0;   // 4 x 220 = 880, rest 120 over 5 gaps
    QTest::newRow("exact multiple") << 880 << 3 << 55 << 0;   // gap from one step, one column fewer
    QTest::newRow("rest below gaps") << 883 << 3 << 55 << 0;
    QTest::newRow("narrower than a card") << 100 << 1 << 100 << 0;
    QTest::newRow("exactly one card") << 220 << 1 << 220 << 0;
}

void TestChooseSchool::cardGrid()
{
    QFETCH(int, width);
    QFETCH(int, columns);
    QFETCH(int, gap);
    QFETCH(int, offset);
    const MCardGrid grid = MCardGrid::compute(width, 220);
    QCOMPARE(grid.columns, columns);
    QCOMPARE(grid.gap, gap);
    QCOMPARE(grid.offset, offset);
}

// Walking the levels while the language changes: the title, Cancel, the level still to
// choose, the grade tags and a chosen grade read in the new language; the service's names,
// the chosen path and the typed join details stay; nothing is fetched again.
void TestChooseSchool::languageChangeWhileWalking()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    PlatformDouble platform;
    m_env->service.route("GET", QStringLiteral("/school/mapnodes/0\\.json"),
                         SchoolEnvironment::json(QJsonArray{SchoolEnvironment::node(901, QStringLiteral("阳光小学"), "school")}));
    m_env->service.route("GET", QStringLiteral("/school/setuserszclassid/.*"), Reply::json(R"({"status":200})"));
    openPage(0);
    tap(m_page->levelTiles().at(0));
    QVERIFY(choose(QStringLiteral("901:阳光小学:school"), QStringLiteral("901:阳光小学:school")));
    const int requests = m_env->service.requests().size();
    auto *title = m_page->innerPage()->findChild<QLabel *>(QStringLiteral("title"));
    const int englishTitleWidth = title->width();

    language.chinese();
    QCOMPARE(title->text(), QStringLiteral("请选择你的学校和班级"));
    QCOMPARE(title->width(), QFontMetrics(title->font()).horizontalAdvance(title->text()));
    QVERIFY(title->width() != englishTitleWidth);
    QCOMPARE(m_page->topBar()->findChild<QPushButton *>(QStringLiteral("cancel"))->text(), QStringLiteral("取消"));
    QCOMPARE(m_page->levelTiles().at(0)->text(), QStringLiteral("阳光小学"));
    // Level tiles are named by their place in the row (here the second).
    QCOMPARE(m_page->currentTile()->text(), QStringLiteral("市/区"));
    QCOMPARE(m_page->currentTile()->objectName(), QStringLiteral("1:市/区:grade"));
    QWidget *grade = tagIn(QStringLiteral("1:1年级:grade"));
    QVERIFY(grade);
    QCOMPARE(static_cast<MScrollItem *>(grade)->text(), QStringLiteral("1年级"));
    QVERIFY(tagIn(QStringLiteral("6:6年级:grade")));
    QVERIFY(m_page->listArea()->isVisible());
    QCOMPARE(m_env->service.requests().size(), requests);

    // A grade chosen in Chinese, then back to English: the chosen grade says it in English.
    QVERIFY(choose(QStringLiteral("1:1年级:grade"), QStringLiteral("1:1年级:grade")));
    language.english();
    QCOMPARE(m_page->levelTiles().at(1)->text(), QStringLiteral("1grade"));
    QCOMPARE(m_page->levelTiles().at(1)->objectName(), QStringLiteral("1:1grade:grade"));
    QCOMPARE(m_page->currentTile()->text(), QStringLiteral("county/district"));
    QCOMPARE(title->text(), QStringLiteral("Please choose your school and class"));

    // The join dialog open while the language changes keeps what was typed.
    tap(tagIn(QStringLiteral("7001:一班:class")));
    QTRY_VERIFY(dialog());
    auto *number = dialog()->findChild<QLineEdit *>(QStringLiteral("number"));
    number->setText(QStringLiteral("学号12"));
    language.chinese();
    QCOMPARE(m_page->currentTile()->text(), QStringLiteral("提交"));
    QCOMPARE(dialog()->findChild<QLabel *>(QStringLiteral("joinhint"))->text(), QStringLiteral("请输入学号和班级密码："));
    QCOMPARE(dialog()->findChild<QLabel *>(QStringLiteral("numberlabel"))->text(), QStringLiteral("学号："));
    QCOMPARE(dialog()->findChild<QLabel *>(QStringLiteral("passwordlabel"))->text(), QStringLiteral("班级密码："));
    QCOMPARE(dialog()->findChild<MScrollItem *>(QStringLiteral("ok"))->text(), QStringLiteral("确定"));
    QCOMPARE(dialog()->findChild<MScrollItem *>(QStringLiteral("subscribe"))->text(), QStringLiteral("订阅课程"));
    QCOMPARE(dialog()->findChild<MScrollItem *>(QStringLiteral("cancel"))->text(), QStringLiteral("取消"));
    QCOMPARE(number->text(), QStringLiteral("学号12"));
    tap(dialog()->findChild<QWidget *>(QStringLiteral("ok")));
    const auto joins = m_env->service.requestsTo(QStringLiteral("/school/setuserszclassid/.*"));
    QCOMPARE(joins.size(), 1);
    QCOMPARE(joins.at(0).path, QStringLiteral("/school/setuserszclassid/901/zh/u7/7001.json"));
    QCOMPARE(joins.at(0).param("no"), QStringLiteral("学号12"));

    // The result box follows the next change.
    auto *result = dialog()->findChild<QLabel *>(QStringLiteral("resulttext"));
    QCOMPARE(result->text(), QStringLiteral("恭喜你！成功加入班级"));
    QCOMPARE(dialog()->findChild<MScrollItem *>(QStringLiteral("registok"))->text(), QStringLiteral("确定"));
    language.english();
    QCOMPARE(result->text(), QStringLiteral("Congratunations! Regist class successfully"));
    QCOMPARE(dialog()->findChild<MScrollItem *>(QStringLiteral("registok"))->text(), QStringLiteral("Ok"));
    QCOMPARE(m_page->currentTile()->text(), QStringLiteral("Submit"));
}

// The school page's class bars and the find-class help page follow a language change; the
// service's class names stay.
void TestChooseSchool::languageChangeOnSchoolAndHelpPages()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    m_env->service.route("GET", QStringLiteral("/web/docs\\.html"), Reply::text(QByteArray()));
    openPage(0);
    QVERIFY(walkToSchools());
    QWidget *school = openSchoolPage();
    QVERIFY(school);
    const auto bars = school->findChildren<QLabel *>(QStringLiteral("classbar"));
    QCOMPARE(bars.size(), 1);
    language.chinese();
    QCOMPARE(bars.at(0)->text(), QStringLiteral("    1年级一班"));
    QCOMPARE(m_page->currentTile()->text(), QStringLiteral("学校"));
    QCOMPARE(m_page->levelTiles().at(2)->text(), QStringLiteral("天河区"));
    language.english();
    QCOMPARE(bars.at(0)->text(), QStringLiteral("    1grade一班"));
    QVERIFY(!m_page->onExit());   // the school page goes

    m_page->onFindClass();
    QWidget *help = m_page->findChild<QWidget *>(QStringLiteral("findclasspage"));
    QVERIFY(help);
    auto *invite = help->findChild<MScrollAnimItem *>(QStringLiteral("inviteteacher"));
    QVERIFY(invite);
    const QImage english = invite->pixmap().toImage();
    language.chinese();
    QCOMPARE(help->findChild<QLabel *>(QStringLiteral("emptylabel"))->text(), QStringLiteral("这里空空的，什么也没有"));
    QVERIFY(invite->pixmap().toImage() != english);
    QCOMPARE(invite->pixmap().size(), invite->size());
    language.english();
    QCOMPARE(invite->pixmap().toImage(), english);
    QCOMPARE(help->findChild<QLabel *>(QStringLiteral("emptylabel"))->text(), QStringLiteral("Nothing here yet"));
}

QTEST_MAIN(TestChooseSchool)
// School and subject names, links and pictures from the service may hold the "?:?" that joins
// a card's values in its name (and "%", a backslash, Chinese): each stays in its field, so the
// school page shows that school's pictures and the subject opens its own course.
void TestChooseSchool::cardNamesKeepTheServiceSeparator_data()
{
    QTest::addColumn<QString>("schoolName");
    QTest::addColumn<QString>("subjectTitle");
    QTest::addColumn<QString>("link");
    QTest::newRow("separator in names") << QStringLiteral("阳光?:?小学") << QStringLiteral("语文?:?数学")
                                        << QStringLiteral("http://market.example:8080/cloud/video/view/51.json");
    QTest::newRow("separator in the link") << QStringLiteral("阳光小学") << QStringLiteral("语文")
                                           << QStringLiteral("http://market.example/v?:?a=1");
    QTest::newRow("escapes and colons") << QStringLiteral("小学:%3A\\%25?:") << QStringLiteral("语文\\%3A?:")
                                        << QStringLiteral("http://market.example/v/51.json?t=12%3A00");
}

void TestChooseSchool::cardNamesKeepTheServiceSeparator()
{
    QFETCH(QString, schoolName);
    QFETCH(QString, subjectTitle);
    QFETCH(QString, link);
    const QJsonObject school{{"id", 901},
                             {"cname", schoolName},
                             {"logo", m_env->pictureUrl("logo901")},
                             {"bar_img", m_env->pictureUrl("banner901")},
                             {"background_img", m_env->pictureUrl("back901")},
                             {"school", "school"},
                             {"code", "S901"}};
    m_env->service.route("GET", QStringLiteral("/school/schoolnodes/440106/1\\.json"),
                         SchoolEnvironment::json(QJsonObject{{"success", true}, {"sumpage", 1}, {"total", 1},
                                                             {"rows", QJsonArray{school}}}));
    const QJsonArray subjects{QJsonObject{{"id", 51}, {"title", subjectTitle},
                                          {"face_path", m_env->pictureUrl("subject51")}, {"detail_link", link}}};
    m_env->service.route("GET", QStringLiteral("/market/cloud/video/szgradeclazzsubjectlist/7001/zh\\.json"),
                         SchoolEnvironment::json(QJsonObject{{"status", 200}, {"data", subjects}}));
    openPage(0);
    QVERIFY(walkToSchools());
    const auto cards = m_page->listArea()->widget()->findChildren<MScrollItem *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(cards.size(), 1);
    tap(cards.first());
    QWidget *page = m_page->schoolPage();
    QVERIFY(page);
    QCOMPARE(m_page->state().schoolId, QStringLiteral("901"));
    // The banner and background are the school's own.
    auto *banner = page->findChild<NetworkPictureLabel *>(QStringLiteral("banner"));
    auto *background = page->findChild<NetworkPictureLabel *>(QStringLiteral("background"));
    QVERIFY(banner && background);
    QVERIFY(banner->picturePath().endsWith(QStringLiteral("/banner901.png")));
    QVERIFY(background->picturePath().endsWith(QStringLiteral("/back901.png")));

    MScrollItem *subject = nullptr;
    for (MScrollItem *card : page->findChildren<MScrollItem *>()) {
        auto *name = card->findChild<QLabel *>(QStringLiteral("name"));
        if (name && name->text() == subjectTitle)
            subject = card;
    }
    QVERIFY(subject);
    tap(subject);
    QCOMPARE(m_page->state().classId, QStringLiteral("7001"));
    QVERIFY(dialog());
    tap(dialog()->findChild<QWidget *>(QStringLiteral("subscribe")));
    QCOMPARE(m_courses.size(), 1);
    QCOMPARE(m_courses.at(0).link, link);
    QCOMPARE(m_courses.at(0).id, QStringLiteral("51"));
}

// One Escape closes one layer: the join dialog alone (what was typed stays), then the school
// page, then the chooser. A release whose press went to the page before the dialog opened
// does nothing in the dialog nor under it.
void TestChooseSchool::escapeClosesOneLayerAtATime()
{
    openPage(0);
    QVERIFY(walkToSchools());
    QWidget *school = openSchoolPage();
    QVERIFY(school);
    const QString subject = QStringLiteral("51?:?语文?:?http://market.example:8080/cloud/video/view/51.json?:?7001");

    // The press lands on the page; the dialog opens before the release.
    QTest::keyPress(m_page, Qt::Key_Escape);
    tap(school->findChild<QWidget *>(subject));
    QVERIFY(dialog());
    auto *number = dialog()->findChild<QLineEdit *>(QStringLiteral("number"));
    QVERIFY(number);
    QTest::keyRelease(number, Qt::Key_Escape);
    QVERIFY(dialog());
    QVERIFY(m_page && m_page->schoolPage());

    // The Escape typed in the dialog's field closes the dialog, and only it.
    QTest::keyClicks(number, QStringLiteral("12"));
    QTest::keyClick(number, Qt::Key_Escape);
    QVERIFY(!dialog());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_page && m_page->schoolPage());
    QCOMPARE(m_page->state().studentNumber, QStringLiteral("12"));

    // An Escape that reaches the page while a dialog shows (the field without the focus)
    // also ends the dialog alone.
    tap(school->findChild<QWidget *>(subject));
    QVERIFY(dialog());
    QCOMPARE(dialog()->findChild<QLineEdit *>(QStringLiteral("number"))->text(), QStringLiteral("12"));
    QTest::keyClick(m_page, Qt::Key_Escape);
    QVERIFY(!dialog());
    QVERIFY(m_page && m_page->schoolPage());

    // The result box closes on its own Escape too.
    m_env->service.route("GET", QStringLiteral("/school/setuserszclassid/.*"), Reply::json(R"({"status":403})"));
    PlatformDouble platform;
    tap(school->findChild<QWidget *>(subject));
    tap(dialog()->findChild<QWidget *>(QStringLiteral("ok")));
    QVERIFY(dialog() && dialog()->findChild<QLabel *>(QStringLiteral("resulttext")));
    QTest::keyClick(dialog(), Qt::Key_Escape);
    QVERIFY(!dialog());
    QVERIFY(m_page && m_page->schoolPage());

    // Then the school page, then the chooser.
    QTest::keyClick(m_page, Qt::Key_Escape);
    QVERIFY(m_page && !m_page->schoolPage());
    QTest::keyClick(m_page, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_page);
}

// The join dialog's words at the page's scale, in English and Chinese: a button's text shows
// whole (the button grows along the box when it needs to) or ends in "…"; nothing runs out of
// its button or label, and the buttons neither overlap nor leave the box.
void TestChooseSchool::joinDialogTextsFit()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    openPage(0);
    QVERIFY(walkToSchools());
    QWidget *school = openSchoolPage();
    QVERIFY(school);
    tap(school->findChild<QWidget *>(QStringLiteral("51?:?语文?:?http://market.example:8080/cloud/video/view/51.json?:?7001")));
    QVERIFY(dialog());
    auto *box = dialog()->findChild<QWidget *>(QStringLiteral("joinbox"));
    QVERIFY(box);
    const double s = MRegionPage::pageScale();
    auto S = [s](double n) { return int(n * s); };

    for (bool chinese : {false, true, false}) {
        if (chinese)
            language.chinese();
        else
            language.english();
        const QStringList labels = chinese ? QStringList{"请输入学号和班级密码：", "学号：", "班级密码："}
                                           : QStringList{"Input student number and class password:", "Student number:", "Class password:"};
        const char *labelNames[] = {"joinhint", "numberlabel", "passwordlabel"};
        for (int i = 0; i < 3; ++i) {
            auto *label = box->findChild<QLabel *>(QLatin1String(labelNames[i]));
            QVERIFY(label);
            QVERIFY2(fitsOrEndsElided(label->text(), labels.at(i), label->fontMetrics(), label->contentsRect().width()),
                     qPrintable(label->text()));
        }
        const QStringList texts = chinese ? QStringList{"确定", "订阅课程", "取消"}
                                          : QStringList{"Ok", "Subscribe Courses", "Cancel"};
        const char *names[] = {"ok", "subscribe", "cancel"};
        int right = 0;
        for (int i = 0; i < 3; ++i) {
            auto *button = box->findChild<MScrollItem *>(QLatin1String(names[i]));
            QVERIFY(button);
            const QRect geometry = button->geometry();
            QVERIFY2(fitsOrEndsElided(button->text(), texts.at(i), button->fontMetrics(), button->textRect().width())
                         && button->rect().contains(button->textRect()),
                     qPrintable(button->text()));
            QVERIFY(geometry.left() > right && geometry.right() < box->width());
            QCOMPARE(geometry.top(), S(160));
            QCOMPARE(geometry.height(), S(40));
            QVERIFY(geometry.width() >= S(140));
            right = geometry.right();
            // At this box size every text of both languages shows whole.
            QCOMPARE(button->text(), texts.at(i));
            if (chinese) {
                // Words that fit keep the dialog's own places.
                const int partX[] = {S(45), S(230), S(415)};
                QCOMPARE(geometry, QRect(partX[i], S(160), S(140), S(40)));
            }
        }
    }
}

#include "tst_chooseschool.moc"
