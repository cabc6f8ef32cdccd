/*
 * Runs the gifts page against a loopback service, a database and a platform double that records
 * started packages. Tests build the list with giftGroup(), load it through openPage(), tap cards
 * by emitting clicked() on the button that installButton() finds, and read the result from the
 * status label, the queue and the requests received. The button's object name holds the card's
 * state: a "cid::id::address::version key" entry while the gift is offered, "button" plus the id
 * while it is on its way, and the installed entry plus "::id" once it can be opened. Paths and
 * user id are globals, so init() and cleanup() reset them.
 */
#include "languageswitch.h"
#include "loopbackservice.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mappmanager.h"
#include "mgiftwidget.h"
#include "mglobal.h"
#include "mnetworktool.h"
#include "mpackagefolders.h"
#include "mpicturegetthread.h"
#include "mplatformplugin.h"
#include "mscrollitem.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "platformdouble.h"
#include "pngbytes.h"
#include "samplepackages.h"
#include "testworkdir.h"

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The gifts page: the list request and its card grid, failed groups and replies that are no
// list, Back while the list loads, hiding versus closing, the two-slot download queue with
// its exact addresses, transfers that fail in the usual ways, installed gifts that open, and
// a page deleted while its pictures are still being fetched.
class TestGiftWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void cardGrid_data();
    void cardGrid();
    void listReplies_data();
    void listReplies();
    void backWhileLoading();
    void threeTapsUseTwoSlots();
    void transferOutcome_data();
    void transferOutcome();
    void installedGiftOpens_data();
    void installedGiftOpens();
    void sameVersionKeyNeverSharesAFile();
    void installOutcome_data();
    void installOutcome();
    void stateFollowsWhatIsInstalled_data();
    void stateFollowsWhatIsInstalled();
    void iconsFromCacheOrFetched();
    void cardsFollowTheLanguage();
    void deletedWhileFetchingPictures();

private:
    // Builds one group of the list reply. The service's answer is an array of groups, so callers
    // add the square brackets themselves; leaving them out is one of the tested failures.
    QByteArray giftGroup(int status, const QString &cid, const QList<QStringList> &gifts) const;
    std::unique_ptr<MGiftWidget> openPage(const QByteArray &listReply);
    MScrollItem *installButton(MGiftWidget &page, const QString &giftId) const;
    QString statusText(MGiftWidget &page, const QString &giftId) const;
    // The 1001 is the user id that init() sets; the two have to change together or the page's
    // request misses the route.
    QString listPath() const { return "/market/api/application/mydownloads/1001/zh/653,727/0/0.json"; }

    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<LoopbackService> m_service;
    std::unique_ptr<PlatformDouble> m_platform;
};

void TestGiftWidget::init()
{
    m_dir = std::make_unique<TestWorkDir>();
    m_service = std::make_unique<LoopbackService>();
    QVERIFY(m_service->start());
    QVERIFY(m_service->writeServicesFile(m_dir->filePath("services.ini")));
    MServiceConfig::reload();
    // These globals keep their values from test to test, so they are emptied before
    // checkDatabase() runs.
    g_sdcardPath.clear();
    g_dataRootPath.clear();
    QVERIFY(checkDatabase());
    g_tarvelUid = QStringLiteral("1001");
    // Theme pictures come from the built-in resources, the same ":/image/..." files the picture
    // checks load.
    g_themePath = QStringLiteral(":/");
    m_platform = std::make_unique<PlatformDouble>();
}

void TestGiftWidget::cleanup()
{
    // One turn of the event loop plus the deferred deletions finishes off page leftovers while the
    // platform double and the service still exist.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_platform.reset();
    m_service.reset();
    // Has to come before m_dir.reset(): a folder cannot be relied on to go away while a database
    // file in it is still open.
    QVERIFY(MDatabaseManager::releaseConnection());
    g_tarvelUid.clear();
    g_sdcardPath.clear();
    g_dataRootPath.clear();
    m_dir.reset();
    MServiceConfig::reload();
}

// gifts: id, title, face_path, download_path, version_key, from
QByteArray TestGiftWidget::giftGroup(int status, const QString &cid, const QList<QStringList> &gifts) const
{
    QJsonArray data;
    for (const QStringList &g : gifts) {
        // value() yields an empty string for a missing column, so a short gift row produces empty
        // fields instead of reading past the end.
        data.append(QJsonObject{{"id", g.value(0)}, {"title", g.value(1)}, {"face_path", g.value(2)},
                                {"download_path", g.value(3)}, {"version_key", g.value(4)}, {"from", g.value(5)}});
    }
    return QJsonDocument(QJsonObject{{"status", status}, {"cid", cid}, {"data", data}}).toJson(QJsonDocument::Compact);
}

std::unique_ptr<MGiftWidget> TestGiftWidget::openPage(const QByteArray &listReply)
{
    // Routed before the page exists, so the reply is ready whenever the page asks for its list.
    m_service->route("GET", listPath(), LoopbackService::Reply::json(listReply));
    ScreenScaleData scale;
    scale.screenWidth = 1200;
    scale.screenHeight = 720;
    auto page = std::make_unique<MGiftWidget>(scale, nullptr);
    page->show();
    (void)QTest::qWaitFor([&] { return !page->isLoading(); }, 5000);
    // Ownership passes to the caller, whose page therefore goes at the end of the test function,
    // before cleanup() stops the service.
    return page;
}

MScrollItem *TestGiftWidget::installButton(MGiftWidget &page, const QString &giftId) const
{
    for (MScrollItem *item : page.findChildren<MScrollItem *>()) {
        const QString name = item->objectName();
        if (name == "button" + giftId || name.section("::", 1, 1) == giftId
            || name.section("::", -1) == giftId)
            return item;
    }
    return nullptr;
}

QString TestGiftWidget::statusText(MGiftWidget &page, const QString &giftId) const
{
    auto *label = page.findChild<QLabel *>("install" + giftId);
    // A missing card yields a text no status has, so the comparison fails with a readable message
    // instead of a null pointer crash.
    return label ? label->text() : QStringLiteral("<none>");
}

void TestGiftWidget::cardGrid_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<int>>("indices");
    QTest::addColumn<QList<QPoint>>("positions");
    // Cards are 238 px apart: the eighth one stands at 10 + 7 * 238 = 1676. Index 8 begins the
    // second row, 340 px lower.
    QTest::newRow("1920 px")
        << 1920 << 1.0 << 8 << QList<int>{0, 1, 7, 8}
        << QList<QPoint>{{10, 10}, {248, 10}, {1676, 10}, {10, 350}};
    // The scale shrinks the steps to 181 px across (11 to 192) and 258 px down (7 to 265).
    QTest::newRow("1280 px at 0.75")
        << 1280 << 0.75 << 7 << QList<int>{0, 1, 7}
        << QList<QPoint>{{11, 7}, {192, 7}, {11, 265}};
    // Five columns: 12 + 4 * 238 = 964 is the last place in the row, and index 5 wraps to the
    // next.
    QTest::newRow("1200 px")
        << 1200 << 1.0 << 5 << QList<int>{0, 4, 5}
        << QList<QPoint>{{12, 10}, {964, 10}, {12, 350}};
    // The column count stays at 1 at least, so a row can still be worked out from an index, and x
    // stays at 0 instead of turning negative.
    QTest::newRow("narrower than a card") << 200 << 1.0 << 1 << QList<int>{0, 1}
                                          << QList<QPoint>{{0, 10}, {0, 340}};
}

void TestGiftWidget::cardGrid()
{
    QFETCH(int, width);
    QFETCH(double, scale);
    QFETCH(int, columns);
    QFETCH(QList<int>, indices);
    QFETCH(QList<QPoint>, positions);
    // Both functions are static and get width and scale as arguments, so the layout is checked
    // without a page.
    QCOMPARE(MGiftWidget::columnCount(width, scale), columns);
    for (int i = 0; i < indices.size(); ++i)
        QCOMPARE(MGiftWidget::cardPosition(indices.at(i), width, scale, scale), positions.at(i));
}

void TestGiftWidget::listReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("titles");   // empty: the page says it is empty
    QTest::addColumn<QStringList>("badges");
    QTest::addColumn<QStringList>("sources");

    // The group's own status decides: its gift is complete and would otherwise make a card.
    const QByteArray failed = giftGroup(500, "53", {{"1", "坏组", "", "http://h/1.tpa", "v1", "53"}});
    // Mixes three source codes and two file types. 99 is an unknown source and leaves the name
    // after "From: " empty, the badge follows the ending of the download address, and the title
    // with markup characters must come through unchanged.
    const QByteArray good = giftGroup(200, "51", {{"77", "小熊拼图", "", "http://h/77.tpa", "v77", "51"},
                                                 {"78", "Story <b>", "", "http://h/78.apk", "v78", "99"},
                                                 {"79", "字母书", "", "http://h/79.tpa", "v79", "59"}});
    QTest::newRow("failed group skipped") << "[" + failed + "," + good + "]"
                                          << QStringList{"小熊拼图", "Story <b>", "字母书"}
                                          << QStringList{"tpa", "apk", "tpa"}
                                          << QStringList{"From: Games", "From: ", "From: Book"};
    // The same good group without the array around it counts as an empty list.
    QTest::newRow("object reply") << QByteArray(good) << QStringList() << QStringList() << QStringList();
    QTest::newRow("cut reply") << QByteArray("[" + good.left(good.size() / 2)) << QStringList() << QStringList()
                               << QStringList();
    // Only the status contains "200" in this group, so the replacement turns just that number into
    // a string. The page must accept both forms.
    QTest::newRow("status as text") << "[" + giftGroup(200, "51", {{"9", "九", "", "http://h/9.tpa", "v", "53"}})
                                           .replace("200", "\"200\"") + "]"
                                    << QStringList{"九"} << QStringList{"tpa"} << QStringList{"From: Education"};
}

void TestGiftWidget::listReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, badges);
    QFETCH(QStringList, sources);
    auto page = openPage(reply);
    QCOMPARE(m_service->requestsTo(listPath()).size(), 1);
    auto *empty = page->findChild<QLabel *>("emptylabel");
    // The loading label has to be deleted, not merely hidden, because findChild() finds hidden
    // widgets too.
    QVERIFY(!page->findChild<QLabel *>("loadinglabel"));
    if (titles.isEmpty()) {
        QVERIFY(empty);
        QCOMPARE(empty->text(), QStringLiteral("No gifts here yet"));
        return;
    }
    QVERIFY(!empty);
    QStringList shownTitles, shownBadges, shownSources;
    // Cards are the content's direct children, in reply order.
    for (QLabel *card : page->contentWidget()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QList<QLabel *> labels = card->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        for (QLabel *label : labels) {
            if (label->text().startsWith("From"))
                shownSources << label->text();
        }
        // The title label is found by its place only: third from the end of the card's direct
        // labels, which Qt lists in creation order. A label added to the card after it shifts the
        // count.
        shownTitles << labels.at(labels.size() - 3)->text();
        shownBadges << card->findChildren<MScrollItem *>().first()->text();
    }
    QCOMPARE(shownTitles, titles);
    QCOMPARE(shownBadges, badges);
    QCOMPARE(shownSources, sources);
    // One "install" label per card, so their number also proves that no card was built for a
    // skipped group.
    const QList<QLabel *> states = page->findChildren<QLabel *>(QRegularExpression("^install"));
    QCOMPARE(states.size(), titles.size());
    for (QLabel *state : states)
        QCOMPARE(state->text(), QStringLiteral("Start Install"));
}

void TestGiftWidget::backWhileLoading()
{
    LoopbackService::Reply slow = LoopbackService::Reply::json(
        "[" + giftGroup(200, "51", {{"77", "礼物", "", "http://h/77.tpa", "v77", "51"}}) + "]");
    // The delay keeps the list request open long enough for the zero timer below to fire inside
    // it.
    slow.delayMs = 150;
    m_service->route("GET", listPath(), slow);
    ScreenScaleData scale;
    scale.screenWidth = 1200;
    scale.screenHeight = 720;
    MGiftWidget page(scale, nullptr);
    page.show();
    QSignalSpy closed(&page, &MGiftWidget::closeSignal);
    bool pressedWhileLoading = false;
    // Runs inside the list request's wait.
    QTimer::singleShot(0, &page, [&] {
        // Remembered and verified later: if the list had already arrived, a page that stayed open
        // would prove nothing about Back during loading.
        pressedWhileLoading = page.isLoading();
        QTest::keyRelease(&page, Qt::Key_Escape);
        page.onBack();
    });
    QTRY_VERIFY_WITH_TIMEOUT(!page.isLoading(), 5000);
    QVERIFY(pressedWhileLoading);
    QCOMPARE(closed.count(), 0);
    QVERIFY(page.isVisible());

    QTest::keyRelease(&page, Qt::Key_Backspace);
    QCOMPARE(closed.count(), 1);
    // 0 says that nothing is running; threeTapsUseTwoSlots() expects 1 when the page is left with
    // downloads under way.
    QCOMPARE(closed.first().first().toInt(), 0);
    QVERIFY(!page.isVisible());
}

void TestGiftWidget::threeTapsUseTwoSlots()
{
    // Replies that never end keep both slots taken, so the third gift cannot slip out of the queue
    // during the checks.
    LoopbackService::Reply hang;
    hang.hang = true;
    m_service->route("GET", "/market/gifts/.*", hang);
    const QString base = m_service->baseUrl() + "/market/gifts/";
    auto page = openPage("[" + giftGroup(200, "51", {{"77", "甲", "", base + "77.tpa", "k77", "51"},
                                                     {"78", "乙", "", base + "78.tpa", "k78", "51"},
                                                     {"79", "丙", "", base + "79.tpa", "k:/79", "51"}})
                         + "]");
    QSignalSpy closed(page.get(), &MGiftWidget::closeSignal);
    for (const char *id : {"77", "78", "79"})
        emit installButton(*page, id)->clicked();
    // Two slots for three taps: 77 and 78 start at once, 79 waits.
    QCOMPARE(page->runningDownloads(), 2);
    QCOMPARE(page->downloadQueue().size(), 1);
    QCOMPARE(page->downloadQueue().first().section("::", 1, 1), QStringLiteral("79"));
    for (const char *id : {"77", "78", "79"}) {
        // Running and queued gifts read the same here, since no data has arrived for the running
        // ones.
        QCOMPARE(statusText(*page, id), QStringLiteral("Waiting"));
        // On its way the button no longer carries the download entry.
        QCOMPARE(installButton(*page, id)->objectName(), QStringLiteral("button") + id);
    }
    // A second tap on a waiting or downloading gift does nothing.
    emit installButton(*page, "79")->clicked();
    emit installButton(*page, "77")->clicked();
    QCOMPARE(page->downloadQueue().size(), 1);
    QCOMPARE(page->runningDownloads(), 2);

    QTRY_COMPARE_WITH_TIMEOUT(m_service->requestsTo("/market/gifts/.*").size(), 2, 5000);
    QStringList paths;
    for (const LoopbackService::Request &r : m_service->requestsTo("/market/gifts/.*"))
        paths << r.path;
    // The two transfers run side by side and may reach the service in either order.
    paths.sort();
    for (int i = 0; i < 2; ++i) {
        // The address is the gift's path without ".tpa", then user id, time in milliseconds (13
        // digits) and cid, as in /market/gifts/77/1001/1700000000123/51.tpa.
        const QString expected = QStringLiteral("^/market/gifts/%1/1001/\\d{13}/51\\.tpa$").arg(77 + i);
        QVERIFY2(QRegularExpression(expected).match(paths.at(i)).hasMatch(), qPrintable(paths.at(i)));
    }
    QCOMPARE(MGiftWidget::downloadAddress("51::77::http://h/a/77.tpa::k", "1001", 1700000000123),
             QStringLiteral("http://h/a/77/1001/1700000000123/51.tpa"));
    // User id and cid are encoded one by one, so a slash in the id becomes %2F and cannot add a
    // path segment.
    QCOMPARE(MGiftWidget::downloadAddress("5 1::7::http://h/7.tpa::k", "10/01", 1),
             QStringLiteral("http://h/7/10%2F01/1/5%201.tpa"));
    // Nothing is left once ".tpa" is cut off, and an empty address is returned instead of one made
    // of the added parts alone.
    QCOMPARE(MGiftWidget::downloadAddress("51::7::.tpa::k", "1", 1), QString());
    // The version key becomes a file name, so colon, slash and backslash are dropped: "k:/79"
    // gives k79.tpa, and in the next line "../..\x" gives "....x.tpa", which stays inside the work
    // directory.
    QCOMPARE(MGiftWidget::archivePath("k:/79"), m_dir->path() + "/k79.tpa");
    QCOMPARE(MGiftWidget::archivePath("../..\\x"), m_dir->path() + "/....x.tpa");

    // Leaving while downloads run only hides the page.
    page->onBack();
    QCOMPARE(closed.count(), 1);
    // 1 means that downloads are still running.
    QCOMPARE(closed.first().first().toInt(), 1);
}

void TestGiftWidget::transferOutcome_data()
{
    QTest::addColumn<QString>("route");   // "ok", "404", "500", "cut", "file redirect", "no folder"
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("whole archive") << "ok" << true;
    QTest::newRow("not found") << "404" << false;
    QTest::newRow("server error") << "500" << false;
    QTest::newRow("cut half way") << "cut" << false;
    QTest::newRow("redirect to file:") << "file redirect" << false;
    QTest::newRow("archive cannot be created") << "no folder" << false;
}

void TestGiftWidget::transferOutcome()
{
    QFETCH(QString, route);
    QFETCH(bool, succeeds);
    const QByteArray archive(3000, 'z');
    // The reply starts out whole and each failing route spoils one thing, for instance a cut after
    // 1000 of the 3000 bytes.
    LoopbackService::Reply reply = LoopbackService::Reply::text(archive);
    reply.contentType = "application/octet-stream";
    if (route == "404")
        reply.status = 404;
    else if (route == "500")
        reply.status = 500;
    else if (route == "cut")
        reply.cutAfter = 1000;
    else if (route == "file redirect")
        reply = LoopbackService::Reply::redirect("file:///etc/passwd");
    m_service->route("GET", "/market/gifts/77/.*", reply);
    LoopbackService::Reply hang;
    hang.hang = true;
    // 78 and 79 never finish, so the only slot that can come free is the one gift 77 held.
    m_service->route("GET", "/market/gifts/7[89]/.*", hang);
    const QString base = m_service->baseUrl() + "/market/gifts/";
    // Traced through archivePath(), "missing/../" loses its slashes and becomes "missing...tpa". A
    // folder with that name plus ".part", made below, then stands where the partial file would
    // have to be created.
    const QString versionKey = route == "no folder" ? "missing/../" : "礼物77";
    auto page = openPage("[" + giftGroup(200, "51", {{"77", "甲", "", base + "77.tpa", versionKey, "51"},
                                                     {"78", "乙", "", base + "78.tpa", "k78", "51"},
                                                     {"79", "丙", "", base + "79.tpa", "k79", "51"}})
                         + "]");
    if (route == "no folder") {
        // The working directory holds a folder where the archive would go.
        QVERIFY(QDir(m_dir->path()).mkpath("missing...tpa.part"));
    }
    QSignalSpy handed(page.get(), &MGiftWidget::tpaDownloaded);
    for (const char *id : {"77", "78", "79"})
        emit installButton(*page, id)->clicked();
    QCOMPARE(page->downloadQueue().size(), 1);

    const QString path = MGiftWidget::archivePath(versionKey);
    // Either way the slot is freed and the waiting gift starts.
    QTRY_VERIFY_WITH_TIMEOUT(page->downloadQueue().isEmpty(), 5000);
    // Still two: 78 kept its slot and 79 took over the one that 77 gave up.
    QCOMPARE(page->runningDownloads(), 2);
    // isHidden() asks for the bar's own flag and so does not depend on whether the page itself is
    // on screen.
    QVERIFY(page->findChild<QProgressBar *>("progress77")->isHidden());
    if (succeeds) {
        QCOMPARE(handed.count(), 1);
        QCOMPARE(handed.first().at(0).toString(), path);
        QCOMPARE(handed.first().at(1).toInt(), 51);
        // The owner is user id and gift id joined by a colon; the installing side gets this string
        // along with the archive's path and cid.
        QCOMPARE(handed.first().at(2).toString(), QStringLiteral("1001:77"));
        QCOMPARE(statusText(*page, "77"), QStringLiteral("Installing..."));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), archive);
        // Nothing more to tap while it installs.
        emit installButton(*page, "77")->clicked();
        QCOMPARE(page->runningDownloads(), 2);
    } else {
        QCOMPARE(handed.count(), 0);
        QCOMPARE(statusText(*page, "77"), QStringLiteral("Download failed"));
        QVERIFY(!QFileInfo(path).isFile());
        // A failed transfer leaves neither the archive nor its partial file behind.
        QVERIFY(!QFileInfo(TarvelTools::MNetworkTool::partialPath(path)).isFile());
        // The card offers the gift again.
        MScrollItem *button = installButton(*page, "77");
        // The name is a download entry again, which is what the next tap needs to ask for the
        // gift.
        QCOMPARE(button->objectName().section("::", 1, 1), QStringLiteral("77"));
        emit button->clicked();
        // It goes to the queue because 78 and 79 still hold both slots.
        QCOMPARE(page->downloadQueue().size(), 1);
        QCOMPARE(statusText(*page, "77"), QStringLiteral("Waiting"));
    }
}

void TestGiftWidget::installedGiftOpens_data()
{
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("started");   // empty: nothing starts
    const QString folder = QStringLiteral("/数据/tarvel/tpa/51/礼物.tpa");
    const QString stored = MPackageFolders::toStoredForm(folder);
    // The third "?@?" part names the folder in stored form; opening must turn it back into the
    // original path before starting it.
    QTest::newRow("package entry") << "礼物?@?" + stored + "?@?" + stored + "::77" << folder;
    // A bare path ending in "tpa" without a dot is started as it stands; the .tpa path in the next
    // row starts nothing.
    QTest::newRow("bare folder") << "/data/x/storytpa::77" << "/data/x/storytpa";
    QTest::newRow("package entry without folder") << "/data/x/y.tpa::77" << "";
    QTest::newRow("application entry") << "app?@?pkg?@?com.example.apk::77" << "";
    QTest::newRow("not a package") << "/data/x/notes::77" << "";
}

void TestGiftWidget::installedGiftOpens()
{
    QFETCH(QString, installed);
    QFETCH(QString, started);
    LoopbackService::Reply hang;
    hang.hang = true;
    m_service->route("GET", "/market/gifts/.*", hang);
    auto page = openPage("[" + giftGroup(200, "51", {{"77", "甲", "", m_service->baseUrl() + "/market/gifts/77.tpa", "k", "51"},
                                                     {"80", "乙", "", m_service->baseUrl() + "/market/gifts/80.tpa", "k80", "51"}})
                         + "]");
    // Gift 77 is asked for on this page first; gift 80 below is not, and that makes the difference
    // in what their buttons become.
    emit installButton(*page, "77")->clicked();
    page->giftInstalledSlot(installed, 51);
    QCOMPARE(statusText(*page, "77"), QStringLiteral("Open"));
    MScrollItem *button = installButton(*page, "77");
    // The installed entry becomes the button's name as a whole, and the following tap works out
    // from it what to start.
    QCOMPARE(button->objectName(), installed);
    emit button->clicked();
    const QList<MPlatformPlugin::TpaStart> starts = m_platform->startedPackages();
    if (started.isEmpty()) {
        QVERIFY(starts.isEmpty());
    } else {
        QCOMPARE(starts.size(), 1);
        QCOMPARE(starts.first().path, started);
        QCOMPARE(starts.first().mode, 5);
    }
    // A gift never asked for here shows "Open" but keeps asking for itself; an unknown id
    // changes nothing.
    page->giftInstalledSlot("x?@?/a.tpa?@?/a.tpa::80", 51);
    QCOMPARE(statusText(*page, "80"), QStringLiteral("Open"));
    QCOMPARE(installButton(*page, "80")->objectName().section("::", 1, 1), QStringLiteral("80"));
    // Must be tolerated without a matching card: the slot takes any id the installing side
    // reports.
    page->giftInstalledSlot("x::nosuch", 51);
}

// Two gifts with one version key download at the same time: each into a file of its own, each
// handed over with its own archive whole.
void TestGiftWidget::sameVersionKeyNeverSharesAFile()
{
    // The two archives differ in both content and length, so a shared or mixed-up file cannot
    // match either of them.
    const QByteArray first(300000, 'a');
    const QByteArray second(200000, 'b');
    for (const auto &route : {qMakePair(QStringLiteral("77"), first), qMakePair(QStringLiteral("78"), second)}) {
        LoopbackService::Reply reply = LoopbackService::Reply::text(route.second);
        reply.contentType = "application/octet-stream";
        m_service->route("GET", "/market/gifts/" + route.first + "/.*", reply);
    }
    const QString base = m_service->baseUrl() + "/market/gifts/";
    auto page = openPage("[" + giftGroup(200, "51", {{"77", "甲", "", base + "77.tpa", "同一个", "51"},
                                                     {"78", "乙", "", base + "78.tpa", "同一个", "51"}})
                         + "]");
    QSignalSpy handed(page.get(), &MGiftWidget::tpaDownloaded);
    emit installButton(*page, "77")->clicked();
    emit installButton(*page, "78")->clicked();
    // Makes sure both transfers really overlap; one after the other they would not put the naming
    // to the test.
    QCOMPARE(page->runningDownloads(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(handed.count(), 2, 10000);
    // The order of finishing is open, so the results are keyed by owner instead of by position.
    QMap<QString, QString> paths;   // owner -> archive
    for (const QList<QVariant> &args : handed)
        paths.insert(args.at(2).toString(), args.at(0).toString());
    QCOMPARE(paths.size(), 2);
    QVERIFY(paths.value("1001:77") != paths.value("1001:78"));
    QCOMPARE(QFileInfo(paths.value("1001:77")).path(), m_dir->path());
    // The version key stays at the front of the name, whatever is added to keep the two files
    // apart.
    QVERIFY(QFileInfo(paths.value("1001:77")).fileName().startsWith(QStringLiteral("同一个")));
    QVERIFY(paths.value("1001:78").endsWith(".tpa"));
    for (const auto &owner : {qMakePair(QStringLiteral("1001:77"), first), qMakePair(QStringLiteral("1001:78"), second)}) {
        QFile file(paths.value(owner.first));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(file.readAll() == owner.second, qPrintable(owner.first));
    }
    QCOMPARE(statusText(*page, "77"), QStringLiteral("Installing..."));
    QCOMPARE(statusText(*page, "78"), QStringLiteral("Installing..."));
}

void TestGiftWidget::installOutcome_data()
{
    QTest::addColumn<bool>("good");
    QTest::newRow("installed") << true;
    QTest::newRow("archive that does not install") << false;
}

// The whole way through the package manager: an installed gift's button becomes the start
// button with its own picture; a gift that downloads but does not install says so and can be
// asked for again.
void TestGiftWidget::installOutcome()
{
    QFETCH(bool, good);
    const QString made = m_dir->filePath("made.tpa");
    // 3000 equal bytes download without trouble but are no archive, so the failure comes from the
    // installation and not from the transfer.
    QByteArray archive(3000, 'z');
    if (good) {
        QVERIFY(SamplePackages::writeArchive(made, SamplePackages::contentPackage("Gift.tpa")));
        QFile file(made);
        QVERIFY(file.open(QIODevice::ReadOnly));
        archive = file.readAll();
    }
    LoopbackService::Reply reply = LoopbackService::Reply::text(archive);
    reply.contentType = "application/octet-stream";
    m_service->route("GET", "/market/gifts/77/.*", reply);
    const QString base = m_service->baseUrl() + "/market/gifts/";
    auto page = openPage("[" + giftGroup(200, "51", {{"77", "甲", "", base + "77.tpa", "k77", "51"}}) + "]");
    MAppManager manager;
    // Closes the circle: the page hands the archive to the manager, which reports back through
    // tpaInstalled with the package entry and through tpaInstallEnded when the attempt is over.
    // installTpa is overloaded, hence the explicit choice by argument types.
    connect(page.get(), &MGiftWidget::tpaDownloaded, &manager,
            QOverload<QString, int, const QString &>::of(&MAppManager::installTpa));
    connect(&manager, &MAppManager::tpaInstalled, page.get(), &MGiftWidget::giftInstalledSlot);
    connect(&manager, &MAppManager::tpaInstallEnded, page.get(), &MGiftWidget::giftInstallEnded);
    const QImage download = QPixmap(":/image/special_button.png").toImage();
    const QImage open = QPixmap(":/image/special_button_open.png").toImage();
    // The picture checks below mean something only if the two buttons look different.
    QVERIFY(!open.isNull() && open != download);
    QCOMPARE(installButton(*page, "77")->pixmap().toImage(), download);

    emit installButton(*page, "77")->clicked();
    const QString settled = good ? QStringLiteral("Open") : QStringLiteral("Install failed");
    QTRY_COMPARE_WITH_TIMEOUT(statusText(*page, "77"), settled, 30000);
    // The label can settle before the manager is done with the archive; the status is compared
    // once more afterwards to show that the end of the installation does not overwrite it.
    QTRY_VERIFY_WITH_TIMEOUT(!manager.isInstalling(MGiftWidget::archivePath("k77")), 30000);
    QCOMPARE(statusText(*page, "77"), settled);
    MScrollItem *button = installButton(*page, "77");
    if (good) {
        QCOMPARE(button->pixmap().toImage(), open);
        QVERIFY(button->objectName().endsWith("::77"));
        emit button->clicked();
        QCOMPARE(m_platform->startedPackages().size(), 1);
    } else {
        QCOMPARE(button->pixmap().toImage(), download);
        // An archive that failed to install is removed, so the second attempt fetches it anew, as
        // the second request confirms.
        QVERIFY(!QFileInfo::exists(MGiftWidget::archivePath("k77")));
        // Asked for again: it downloads anew.
        QCOMPARE(button->objectName().section("::", 1, 1), QStringLiteral("77"));
        emit button->clicked();
        QCOMPARE(page->runningDownloads(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_service->requestsTo("/market/gifts/77/.*").size(), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(statusText(*page, "77"), settled, 30000);
    }
}

void TestGiftWidget::stateFollowsWhatIsInstalled_data()
{
    QTest::addColumn<QString>("installer");   // the pupil the package was installed for
    QTest::newRow("installed for this pupil") << "1001";
    QTest::newRow("installed for another pupil") << "2002";
}

// A gift installed in an earlier run (recorded as the package tool records it) shows as
// installed on a new page and opens; once removed, the next opening of the page offers it
// again. Another pupil's package is not this pupil's gift.
void TestGiftWidget::stateFollowsWhatIsInstalled()
{
    QFETCH(QString, installer);
    const bool mine = installer == QLatin1String("1001");
    const QString made = m_dir->filePath("made.tpa");
    QVERIFY(SamplePackages::writeArchive(made, SamplePackages::contentPackage("Gift.tpa")));
    {
        // Acts as the installing pupil only inside this block; the id is set back before the page
        // is opened.
        g_tarvelUid = installer;
        MAppManager earlierRun;
        QSignalSpy ended(&earlierRun, &MAppManager::tpaInstallEnded);
        earlierRun.installTpa(made, 51, installer + ":77");
        // wait() sees only signals sent after it is called. If the installation ended earlier, the
        // count tells.
        QVERIFY(ended.wait(30000) || ended.count() == 1);
        g_tarvelUid = QStringLiteral("1001");
    }
    MDatabaseManager db;
    const QString row = db.selectRecoderFromAppinfoByAppid("77");
    // The package is recorded in both rows, so for the other pupil it must be the owner, not a
    // missing record, that keeps the gift on offer.
    QVERIFY(!row.isEmpty());

    LoopbackService::Reply hang;
    hang.hang = true;
    m_service->route("GET", "/market/gifts/.*", hang);
    const QString base = m_service->baseUrl() + "/market/gifts/";
    auto page = openPage("[" + giftGroup(200, "51", {{"77", "甲", "", base + "77.tpa", "k77", "51"},
                                                     {"80", "乙", "", base + "80.tpa", "k80", "51"}})
                         + "]");
    const QImage offered = QPixmap(":/image/special_button.png").toImage();
    const QImage open = QPixmap(":/image/special_button_open.png").toImage();
    QCOMPARE(statusText(*page, "80"), QStringLiteral("Start Install"));
    MScrollItem *button = installButton(*page, "77");
    QVERIFY(button);
    if (!mine) {
        QCOMPARE(statusText(*page, "77"), QStringLiteral("Start Install"));
        // The complete download entry, in the order cid, id, address, version key.
        QCOMPARE(button->objectName(), QStringLiteral("51::77::%1::k77").arg(base + "77.tpa"));
        return;
    }
    QCOMPARE(statusText(*page, "77"), QStringLiteral("Open"));
    // The database row plus the gift's id: the page rebuilds the name the button would have had
    // right after installing.
    QCOMPARE(button->objectName(), row + "::77");
    QCOMPARE(button->pixmap().toImage(), open);
    emit button->clicked();
    QCOMPARE(m_platform->startedPackages().size(), 1);
    // The third part of the row holds the stored path, which is converted back before the start.
    QCOMPARE(m_platform->startedPackages().first().path,
             MPackageFolders::fromStoredForm(row.section("?@?", 2, 2)));
    QCOMPARE(page->runningDownloads(), 0);

    // Removed while the page is hidden: shown again, it offers the gift.
    page->hide();
    // This manager is not connected to the page, so the page can learn of the removal only by
    // looking again when it is shown.
    MAppManager manager;
    QVERIFY(manager.uninstallTpa(row, 51, "1001"));
    page->show();
    // No waiting here: the state must be up to date when show() returns.
    QCOMPARE(statusText(*page, "77"), QStringLiteral("Start Install"));
    button = installButton(*page, "77");
    QCOMPARE(button->objectName(), QStringLiteral("51::77::%1::k77").arg(base + "77.tpa"));
    QCOMPARE(button->pixmap().toImage(), offered);
    emit button->clicked();
    // Still the one start from before: the tap now downloads and no longer opens.
    QCOMPARE(m_platform->startedPackages().size(), 1);
    QCOMPARE(page->runningDownloads(), 1);
    QCOMPARE(statusText(*page, "77"), QStringLiteral("Waiting"));
    // A gift on its way keeps its state when the page is shown again.
    page->hide();
    page->show();
    QCOMPARE(statusText(*page, "77"), QStringLiteral("Waiting"));
}

// Cards in every state while a download waits: a language change writes each card's status
// and source line anew and keeps the state, the titles, the queue and the transfers; an empty
// page says so in the new language.
void TestGiftWidget::cardsFollowTheLanguage()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    LoopbackService::Reply hang;
    hang.hang = true;
    m_service->route("GET", "/market/gifts/.*", hang);
    const QString base = m_service->baseUrl() + "/market/gifts/";
    auto page = openPage("[" + giftGroup(200, "51", {{"77", "甲", "", base + "77.tpa", "k77", "51"},
                                                     {"78", "乙", "", base + "78.tpa", "k78", "59"},
                                                     {"79", "丙", "", base + "79.tpa", "k79", "53"},
                                                     {"80", "丁", "", base + "80.tpa", "k80", "51"}})
                         + "]");
    // Fills both slots and queues 79, which is then reported as installed, so the cards show three
    // different states at once.
    for (const char *id : {"77", "78", "79"})
        emit installButton(*page, id)->clicked();
    page->giftInstalledSlot("x?@?/a.tpa?@?/a.tpa::79", 51);
    QTRY_COMPARE_WITH_TIMEOUT(m_service->requestsTo("/market/gifts/.*").size(), 2, 5000);
    const auto states = [&page, this] {
        QStringList all;
        for (const char *id : {"77", "78", "79", "80"})
            all << statusText(*page, id);
        return all;
    };
    // Gathers titles, badges, status and source lines alike, in the fixed order of the widget
    // tree, so two lists can be compared entry by entry.
    const auto texts = [&page] {
        QStringList all;
        for (QLabel *label : page->contentWidget()->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                all << label->text();
        return all;
    };
    QCOMPARE(states(), QStringList({"Waiting", "Waiting", "Open", "Start Install"}));
    const QStringList english = texts();
    QVERIFY(english.contains("From: Book"));

    language.chinese();
    QCOMPARE(states(), QStringList({QString::fromUtf8("等待中"), QString::fromUtf8("等待中"), QString::fromUtf8("打开"),
                                    QString::fromUtf8("开始安装")}));
    const QStringList chinese = texts();
    // Equal length shows that the texts were rewritten in place and no label was added or lost.
    QCOMPARE(chinese.size(), english.size());
    // Only the word before the colon is translated; the source names and the gift titles stay as
    // they were.
    for (const QString &expected : {QString::fromUtf8("来自:Games"), QString::fromUtf8("来自:Book"),
                                    QString::fromUtf8("来自:Education"), QString::fromUtf8("甲"), QString::fromUtf8("丁")})
        QVERIFY2(chinese.contains(expected), qPrintable(chinese.join('|')));
    QCOMPARE(page->runningDownloads(), 2);
    // Neither a transfer nor the list is requested again because of the language change.
    QCOMPARE(m_service->requestsTo("/market/gifts/.*").size(), 2);
    QCOMPARE(m_service->requestsTo(listPath()).size(), 1);

    language.english();
    QCOMPARE(states(), QStringList({"Waiting", "Waiting", "Open", "Start Install"}));
    // Switching back restores the whole list, not only the status lines.
    QCOMPARE(texts(), english);
    // The first page goes before the same list path is given the empty reply.
    page.reset();

    auto empty = openPage("[]");
    auto *note = empty->findChild<QLabel *>("emptylabel");
    QVERIFY(note);
    language.chinese();
    QCOMPARE(note->text(), QString::fromUtf8("这里空空的，还没有礼物哦"));
    language.english();
    QCOMPARE(note->text(), QStringLiteral("No gifts here yet"));
}

void TestGiftWidget::iconsFromCacheOrFetched()
{
    // Red marks a fetched picture and blue a cached one, so a single pixel tells where an icon
    // came from.
    const QByteArray png = pngBytes(QSize(8, 8), Qt::red, QImage::Format_RGB32);
    m_service->route("GET", "/market/pics/new.png", LoopbackService::Reply::text(png));
    m_service->route("GET", "/market/pics/broken.png", LoopbackService::Reply::text("not a picture"));
    const QString pics = m_service->baseUrl() + "/market/pics/";
    QString json;
    getModuleJsonPath("101", json);
    // The picture folder lies beside the json folder: from "X/json/..." the part before "/json" is
    // kept, giving "X/picture/".
    const QString folder = json.left(json.indexOf("/json")) + "/picture/";
    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    // Saved under the last part of the first gift's address, the name by which the page has to
    // find it.
    QVERIFY(blue.save(folder + "cached.png"));

    auto page = openPage("[" + giftGroup(200, "51", {{"1", "a", pics + "cached.png", "http://h/1.tpa", "k1", "51"},
                                                     {"2", "b", pics + "new.png", "http://h/2.tpa", "k2", "51"},
                                                     {"3", "c", pics + "broken.png", "http://h/3.tpa", "k3", "51"},
                                                     {"4", "d", "", "http://h/4.tpa", "k4", "51"}})
                         + "]");
    auto colour = [&](const char *id) {
        return page->findChild<QLabel *>(QStringLiteral("icon") + id)->pixmap(Qt::ReturnByValue).toImage().pixelColor(1, 1);
    };
    QCOMPARE(colour("1"), QColor(Qt::blue));
    QTRY_COMPARE_WITH_TIMEOUT(colour("2"), QColor(Qt::red), 5000);
    // The broken picture must have been requested before its fallback is compared; otherwise the
    // check would only see the icon from before the fetch.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->requestsTo("/market/pics/broken.png").size(), 1, 5000);
    // A cached picture is not asked for at all.
    QVERIFY(m_service->requestsTo("/market/pics/cached.png").isEmpty());
    const QImage fallback(":/image/vudodorerodozu.png");
    QCOMPARE(colour("4"), fallback.pixelColor(1, 1));
    QCOMPARE(colour("3"), fallback.pixelColor(1, 1));
}

void TestGiftWidget::deletedWhileFetchingPictures()
{
    LoopbackService::Reply hang;
    hang.hang = true;
    m_service->route("GET", "/market/pics/.*", hang);
    const QString pics = m_service->baseUrl() + "/market/pics/";
    auto page = openPage("[" + giftGroup(200, "51", {{"1", "a", pics + "p1.png", "http://h/1.tpa", "k1", "51"},
                                                     {"2", "b", pics + "p2.png", "http://h/2.tpa", "k2", "51"}})
                         + "]");
    // Two pictures are wanted but only one request arrives: they are fetched one after another,
    // and the first hangs.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->requestsTo("/market/pics/.*").size(), 1, 5000);
    // Watched through a QPointer because the page owns the thread, and a plain pointer would
    // dangle after the reset.
    QPointer<MPictureGetThread> thread = page->pictureThread();
    QVERIFY(thread->isRunning());
    page.reset();
    // Checked without an event loop turn: the page's destructor itself must stop the hanging fetch
    // and delete the thread, since destroying a running QThread aborts the program.
    QVERIFY(!thread);
}

QTEST_MAIN(TestGiftWidget)
#include "tst_mgiftwidget.moc"
