/*
 * Drives a TPADownloadManager against a loopback HTTP service, a temporary working folder and a
 * database, and watches its signals, lists and item states. An item made by downloadTPA() moves
 * from the transfer queue to the installing queue, and tpaDownloaded hands its archive on. Where
 * only the bookkeeping matters, the tests call onDownloadFinished() and onTpaInstalled()
 * themselves; the others let the loopback transfers run or attach a real MAppManager. The login
 * globals, the services file and the routes are shared state that init() sets up before each data
 * row and cleanup() takes down, so no row may count on what an earlier one left.
 */
#include "loopbackservice.h"
#include "mappmanager.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mdownloaditem.h"
#include "mdownloaditemdelegate.h"
#include "mmarketdownloadview.h"
#include "mglobal.h"
#include "mpackagefolders.h"
#include "mnetworktool.h"
#include "mserviceconfig.h"
#include "mstorepageobject.h"
#include "samplepackages.h"
#include "testworkdir.h"
#include "tpadownloadmanager.h"
#include "tpalibrary.h"

#include <QMetaMethod>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The store download manager: who may take a package, the coin check, three downloads and one
// installation at a time, an installation that never reports, the download history, comments,
// uninstalling, and what the store page's script object offers.
class TestTpaDownloadManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void refusedIds_data();
    void refusedIds();
    void coinCheck_data();
    void coinCheck();
    void fourthDownloadWaits();
    void oneInstallAtATime();
    void themeModeUsesThemeCategory();
    void installedEntryKeepsItsTitle_data();
    void installedEntryKeepsItsTitle();
    void silentInstallFreesQueue();
    void failedTransferFreesSlot();
    void downloadInstallOpen();
    void history_data();
    void history();
    void commentPost_data();
    void commentPost();
    void uninstallMovesIdBack();
    void deleteFromList_data();
    void deleteFromList();
    void deleteDuringInstall_data();
    void deleteDuringInstall();
    void openGivesTheRealFolder_data();
    void openGivesTheRealFolder();
    void pageObjectOffersOnlyStoreCalls();

private:
    MDownloadItem *item(TPADownloadManager &manager, int id);
    // Serves the sample archive "42.tpa" (package "Abc.tpa", or a library package without its
    // library when broken) as package id and a picture under "/icons/".
    void servePackage(int id, bool broken = false);
    QString iconUrl(int id) const { return m_service->baseUrl() + QString("/icons/p%1.png").arg(id); }
    static QPushButton *deleteButton(MMarketDownloadView &view, MDownloadItem *item);
    static int shownRows(MMarketDownloadView &view);
    QString market(const QString &path) const { return "/market/" + path; }

    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<LoopbackService> m_service;
};

// Order matters here: services.ini is written into the working folder, so the folder comes first,
// and MServiceConfig is reloaded only once that file exists. Qt Test also runs init() for each
// data row, so every row gets its own folder and service.
void TestTpaDownloadManager::init()
{
    m_dir = std::make_unique<TestWorkDir>();
    m_service = std::make_unique<LoopbackService>();
    QVERIFY(m_service->start());
    QVERIFY(m_service->writeServicesFile(m_dir->filePath("services.ini")));
    MServiceConfig::reload();
    QVERIFY(checkDatabase());
    g_sdcardPath.clear();
    // These values come back in the expected results: the uid 5 in request paths and in "5:1", the
    // session in getUserInfo(), and the markup in the user name in the escaped comment snippet.
    g_tarvelUid = QStringLiteral("5");
    g_tarvelSessionId = QStringLiteral("sess-1");
    g_userName = QStringLiteral("小明<b>");
    // Package downloads that never answer, unless a test routes them.
    LoopbackService::Reply hang;
    hang.hang = true;
    // This pattern matches the path of any package id. Tests that need an answer add a narrower
    // route later and rely on it being chosen over this one.
    m_service->route("GET", "/market/app/download/.*", hang);
}

// Objects waiting in deleteLater() are destroyed first, while the service and the folder they may
// still use exist. The database connection is released before the folder goes, and the last reload
// keeps the next test from starting with the settings of a folder that is gone.
void TestTpaDownloadManager::cleanup()
{
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_service.reset();
    QVERIFY(MDatabaseManager::releaseConnection());
    g_tarvelUid.clear();
    g_tarvelSessionId.clear();
    g_userName.clear();
    g_sdcardPath.clear();
    m_dir.reset();
    MServiceConfig::reload();
}

// Looks the item up by its id as text, the form in which appId is kept. The result is null when
// the manager holds no such item, which some tests check on purpose; the others use it directly
// after a download they know was accepted.
MDownloadItem *TestTpaDownloadManager::item(TPADownloadManager &manager, int id)
{
    for (MDownloadItem *i : manager.getDownloadItems())
        if (i->appId == QString::number(id))
            return i;
    return nullptr;
}

// Each call writes the same served.tpa, but the reply holds the bytes read from it, so packages 1
// and 2 can be served side by side. The route is bound to the id and to uid 5 from init(), while
// the number after the uid may vary. The picture route answers any name under /icons/, so each
// iconUrl() gets the same image.
void TestTpaDownloadManager::servePackage(int id, bool broken)
{
    const QString source = m_dir->filePath("served");
    QDir().mkpath(source);
    QList<SamplePackages::Entry> entries = broken
        ? SamplePackages::libraryPackage("Abc.tpa", "LoadLib=1", {})
        : SamplePackages::contentPackage("Abc.tpa");
    QVERIFY(SamplePackages::writeArchive(source + "/served.tpa", entries));
    QFile archive(source + "/served.tpa");
    QVERIFY(archive.open(QIODevice::ReadOnly));
    LoopbackService::Reply reply = LoopbackService::Reply::text(archive.readAll());
    reply.ranges = true;
    reply.contentType = "application/octet-stream";
    m_service->route("GET", QString("/market/app/download/0/1/%1/5/\\d+/49.tpa").arg(id), reply);
    LoopbackService::Reply picture = LoopbackService::Reply::text(SamplePackages::iconPng("p"));
    picture.contentType = "image/png";
    m_service->route("GET", "/icons/.*", picture);
}

// Finds the row by item pointer and the button by its object name, "delete". Null means that no
// row belongs to the item or that the row has no such button, which is why callers check the
// result before clicking.
QPushButton *TestTpaDownloadManager::deleteButton(MMarketDownloadView &view, MDownloadItem *item)
{
    for (MDownloadItemDelegate *row : view.rows())
        if (row->downloadItem() == item)
            return row->findChild<QPushButton *>("delete");
    return nullptr;
}

// No test here shows the view, and isVisible() is false for the children of an unshown window, so
// it would count nothing. isHidden() tells the rows that were hidden themselves from the rest.
int TestTpaDownloadManager::shownRows(MMarketDownloadView &view)
{
    int shown = 0;
    for (MDownloadItemDelegate *row : view.rows())
        shown += row->isHidden() ? 0 : 1;
    return shown;
}

void TestTpaDownloadManager::refusedIds_data()
{
    QTest::addColumn<bool>("installed");
    QTest::newRow("installed") << true;
    QTest::newRow("already asked for") << false;
}

void TestTpaDownloadManager::refusedIds()
{
    QFETCH(bool, installed);
    TPADownloadManager manager;
    manager.setCategoryId(653);
    manager.downloadTPA(11, 0, "A", "http://x/a.png");
    if (installed) {
        MDownloadItem *first = item(manager, 11);
        // The path is made up and the item is put into the installing queue by hand, because the
        // transfer from init() never answers. The report that follows finds it there, as it would
        // after a real download.
        first->filePath = "/nowhere/11.tpa";
        manager.addInstallingItem(first);
        manager.onTpaInstalled("A?@?F?@?F::11", 653);
        QCOMPARE(manager.getInstalledList(), QStringList{"11"});
    }
    m_service->clearRequests();
    QSignalSpy added(&manager, &TPADownloadManager::addNewDownload);
    QSignalSpy count(&manager, &TPADownloadManager::downloadNumChanged);
    QSignalSpy coins(&manager, &TPADownloadManager::coinsInsufficient);
    // The price of 5 is deliberate: a coin check would send a balance request. No request and no
    // signal may follow, so the refusal has to come before the check.
    manager.downloadTPA(11, 5, "A", "http://x/a.png");
    QCOMPARE(added.count() + count.count() + coins.count(), 0);
    QCOMPARE(manager.getDownloadItems().size(), 1);
    QVERIFY(m_service->requests().isEmpty());
}

void TestTpaDownloadManager::coinCheck_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<QByteArray>("balanceReply");
    QTest::addColumn<int>("balanceStatus");
    // Despite its name, this column holds the number the signal carries, and the rows show it to
    // be the balance as a whole number: 12.4 coins against a price of 12.5 give 12, and a failed
    // request gives 0.
    QTest::addColumn<int>("shortfall");   // -1: the download goes ahead
    QTest::addColumn<int>("balanceRequests");
    // With price 0 the balance is not even asked for, so an account without coins can still take
    // free packages.
    QTest::newRow("free skips the balance") << 0.0 << QByteArray("{\"money\":0}") << 200 << -1 << 0;
    QTest::newRow("balance equals price") << 12.5 << QByteArray("{\"money\":\"12.5\"}") << 200 << -1 << 1;
    QTest::newRow("short by a little") << 12.5 << QByteArray("{\"money\":12.4}") << 200 << 12 << 1;
    QTest::newRow("failed request counts 0") << 3.0 << QByteArray("oops") << 500 << 0 << 1;
    // The parentheses make the reply invalid JSON. It counts as a balance of 0, so the 99 inside
    // is not used and the download is refused.
    QTest::newRow("reply not json") << 3.0 << QByteArray("({money:99})") << 200 << 0 << 1;
    QTest::newRow("balance at edge of int") << 3.0 << QByteArray("{\"money\":2147483647}") << 200 << -1 << 1;
    // The comparison must work beyond int: 3000000000 is less than 5000000000, so the download is
    // refused, and the reported balance stops at 2147483647 instead of wrapping round.
    QTest::newRow("balance past int, price higher")
        << 5000000000.0 << QByteArray("{\"money\":3000000000}") << 200 << 2147483647 << 1;
}

void TestTpaDownloadManager::coinCheck()
{
    QFETCH(double, price);
    QFETCH(QByteArray, balanceReply);
    QFETCH(int, balanceStatus);
    QFETCH(int, shortfall);
    QFETCH(int, balanceRequests);
    m_service->route("GET", "/account/users/tarveluserinfo/5/zh.json",
                     LoopbackService::Reply::json(balanceReply, balanceStatus));
    TPADownloadManager manager;
    QSignalSpy coins(&manager, &TPADownloadManager::coinsInsufficient);
    QSignalSpy added(&manager, &TPADownloadManager::addNewDownload);
    manager.downloadTPA(21, price, "付费", "http://x/i.png");
    // Nothing waits between the call and this check, so downloadTPA() has to have the balance
    // reply in hand before it returns.
    QCOMPARE(m_service->requestsTo("/account/.*").size(), balanceRequests);
    if (shortfall < 0) {
        QCOMPARE(coins.count(), 0);
        QCOMPARE(added.count(), 1);
        QCOMPARE(manager.requestedIds(), QStringList{"21"});
    } else {
        QCOMPARE(coins.count(), 1);
        QCOMPARE(coins.first().first().toInt(), shortfall);
        QCOMPARE(added.count(), 0);
        // A refused package must not stay among the requested ids, or a second try after buying
        // coins would be turned away as already asked for.
        QVERIFY(manager.requestedIds().isEmpty());
    }
}

void TestTpaDownloadManager::fourthDownloadWaits()
{
    TPADownloadManager manager;
    QSignalSpy count(&manager, &TPADownloadManager::downloadNumChanged);
    for (int id = 1; id <= 4; ++id)
        manager.downloadTPA(id, 0, QString("P%1").arg(id), QString());
    QCOMPARE(manager.activeDownloads(), 3);
    // The queue holds running and waiting items alike, so it has 4 entries while only 3 are
    // active, and downloadNumChanged reports the 4.
    QCOMPARE(manager.downloadingQueue().size(), 4);
    QCOMPARE(count.last().first().toInt(), 4);
    QCOMPARE(item(manager, 4)->state, int(MDownloadItem::Waiting));
    // A waiting item has no network tool yet, so code that reaches through tool() must allow for
    // null.
    QCOMPARE(item(manager, 4)->tool(), nullptr);
    // An id enters the downloaded list when its transfer starts, not when it ends: 1, 2 and 3 are
    // listed while their transfers hang, and the waiting 4 is not.
    QCOMPARE(manager.getDownloadedList(), (QStringList{"1", "2", "3"}));
    QTRY_COMPARE_WITH_TIMEOUT(m_service->requestsTo("/market/app/download/.*").size(), 3, 5000);
    const QString path = m_service->requestsTo("/market/app/download/0/1/1/.*").first().path;
    // The path carries the package id, the uid and then a number that must have exactly 13 digits.
    QVERIFY2(QRegularExpression("^/market/app/download/0/1/1/5/\\d{13}/49\\.tpa$").match(path).hasMatch(),
             qPrintable(path));

    // Stopping a waiting one frees no slot.
    item(manager, 4)->onStopDownload();
    // The waiting item leaves the queue, so the reported number drops from 4 to 3, but the three
    // running transfers are untouched.
    QCOMPARE(manager.activeDownloads(), 3);
    QCOMPARE(count.last().first().toInt(), 3);
    item(manager, 4)->onStartDownload();
    QCOMPARE(item(manager, 4)->state, int(MDownloadItem::Paused));   // still waiting for a slot

    // Stopping a running one starts the first waiting one.
    item(manager, 2)->onStopDownload();
    QCOMPARE(item(manager, 2)->state, int(MDownloadItem::Paused));
    QCOMPARE(item(manager, 4)->state, int(MDownloadItem::Downloading));
    QCOMPARE(manager.activeDownloads(), 3);
    // Item 4 was queued again when it was restarted, so it stands behind 1 and 3, and the stopped
    // 2 is gone from the queue.
    QCOMPARE(manager.downloadingQueue(), (QList<MDownloadItem *>{item(manager, 1), item(manager, 3), item(manager, 4)}));
    // Restarting the stopped one queues it behind the running three.
    item(manager, 2)->onStartDownload();
    QCOMPARE(manager.downloadingQueue().size(), 4);
    QCOMPARE(item(manager, 2)->state, int(MDownloadItem::Paused));
}

void TestTpaDownloadManager::oneInstallAtATime()
{
    TPADownloadManager manager;
    manager.setCategoryId(653);
    QSignalSpy install(&manager, &TPADownloadManager::tpaDownloaded);
    manager.downloadTPA(1, 0, "One", QString());
    manager.downloadTPA(2, 0, "Two", QString());
    manager.downloadTPA(3, 0, "Three", QString());
    manager.downloadTPA(4, 0, "Four", QString());
    MDownloadItem *one = item(manager, 1);
    MDownloadItem *two = item(manager, 2);
    // The transfers hang on the route from init(), so the end of each download is played by
    // calling the slot directly. Both archives are then ready, but only the first may be handed
    // on.
    one->onDownloadFinished();
    two->onDownloadFinished();
    // The finished archives left the transfer queue: the fourth download started.
    QCOMPARE(item(manager, 4)->state, int(MDownloadItem::Downloading));
    QCOMPARE(manager.downloadingQueue().size(), 2);
    QCOMPARE(install.count(), 1);
    QCOMPARE(install.first().at(0).toString(), one->filePath);
    QCOMPARE(install.first().at(1).toInt(), 653);
    // The third argument joins the uid and the package id with a colon, here user 5 and package 1.
    QCOMPARE(install.first().at(2).toString(), QString("5:1"));
    // The item being installed stays in the queue until its report comes, so the queue holds both,
    // one active and one waiting.
    QCOMPARE(manager.installingQueue().size(), 2);

    // A report for another package (the gifts page installs too) changes nothing.
    manager.onTpaInstalled("X?@?f?@?f::99", 653);
    QCOMPARE(install.count(), 1);

    // A report is the package row, then "::" and the id. The row's fields are separated by "?@?";
    // it is stored whole as the entry, and the icon path is built from the folder in it.
    manager.onTpaInstalled("One?@?/t/One.tpa?@?/t/One.tpa::1", 653);
    QCOMPARE(one->state, int(MDownloadItem::Installed));
    QCOMPARE(one->entry, QString("One?@?/t/One.tpa?@?/t/One.tpa"));
    QCOMPARE(one->iconUrl, QString("/t/One.tpa/icon.png"));
    QCOMPARE(install.count(), 2);
    QCOMPARE(install.last().at(0).toString(), two->filePath);
    QCOMPARE(install.last().at(2).toString(), QString("5:2"));
    QCOMPARE(manager.getInstalledList(), QStringList{"1"});
    QVERIFY(!manager.requestedIds().contains("1"));
    // The second archive was handed on as soon as the first was reported, so the number of active
    // installations is 1 again and not 0.
    QCOMPARE(manager.activeInstalls(), 1);
}

// Mode 1 marks new items as kind 1. Their category is then 727 for installing and uninstalling,
// although setCategoryId() was given 653, and their icon is image/themeicon.png in the package
// folder instead of icon.png.
void TestTpaDownloadManager::themeModeUsesThemeCategory()
{
    TPADownloadManager manager;
    manager.setCategoryId(653);
    manager.setMode(1);
    QSignalSpy install(&manager, &TPADownloadManager::tpaDownloaded);
    QSignalSpy uninstall(&manager, &TPADownloadManager::uninstallTPA);
    manager.downloadTPA(8, 0, "Theme", QString());
    MDownloadItem *theme = item(manager, 8);
    QCOMPARE(theme->kind, 1);
    theme->onDownloadFinished();
    QCOMPARE(install.first().at(1).toInt(), 727);
    manager.onTpaInstalled("Theme?@?/t/T.tpa?@?/t/T.tpa::8", 727);
    QCOMPARE(theme->iconUrl, QString("/t/T.tpa/image/themeicon.png"));
    theme->onUninstall();
    QCOMPARE(uninstall.first().at(1).toInt(), 727);
    // An uninstall passes the uid alone, without the package id that tpaDownloaded adds after a
    // colon.
    QCOMPARE(uninstall.first().at(2).toString(), QString("5"));
}

void TestTpaDownloadManager::installedEntryKeepsItsTitle_data()
{
    QTest::addColumn<QString>("row");
    QTest::newRow("plain title") << "Theme?@?/t/T.tpa?@?/t/T.tpa";
    // The full report becomes "A::B 故事::?@?/t/T.tpa?@?/t/T.tpa::8". Only the last "::" separates
    // the id; cutting at the first would leave "A" as the row and lose the folder.
    QTest::newRow("title holding the separator") << "A::B 故事::?@?/t/T.tpa?@?/t/T.tpa";
}

// The installer reports the package's row and its id as "row::id": a title that holds "::"
// stays whole in the row, and the icon is found in the row's folder.
void TestTpaDownloadManager::installedEntryKeepsItsTitle()
{
    QFETCH(QString, row);
    TPADownloadManager manager;
    manager.setCategoryId(653);
    manager.setMode(1);
    manager.downloadTPA(8, 0, "Theme", QString());
    MDownloadItem *theme = item(manager, 8);
    theme->onDownloadFinished();
    manager.onTpaInstalled(row + "::8", 727);
    QCOMPARE(theme->state, int(MDownloadItem::Installed));
    QCOMPARE(theme->entry, row);
    QCOMPARE(theme->iconUrl, QString("/t/T.tpa/image/themeicon.png"));
}

void TestTpaDownloadManager::silentInstallFreesQueue()
{
    MAppManager packages;
    TPADownloadManager manager;
    manager.setCategoryId(653);
    manager.setPackageManager(&packages);
    QSignalSpy install(&manager, &TPADownloadManager::tpaDownloaded);
    QSignalSpy failed(&manager, &TPADownloadManager::installFailed);
    QSignalSpy installed(&packages, &MAppManager::tpaInstalled);

    // A broken archive and a missing one (the package manager installs nothing and says
    // nothing), then a good one.
    const QString folder = MDownloadItem::downloadFolder();
    // Package 1 gets a file that is no archive, package 2 gets none at all and package 3 a good
    // one. The three transfers hang, so these files stand in for what they would have fetched.
    QVERIFY(m_dir->writeFile("tpadownload/1.tpa", "not a zip"));
    QVERIFY(SamplePackages::writeArchive(folder + "/3.tpa", SamplePackages::contentPackage("Abc.tpa")));
    for (int id = 1; id <= 3; ++id)
        manager.downloadTPA(id, 0, QString("P%1").arg(id), QString());
    for (int id = 1; id <= 3; ++id)
        item(manager, id)->onDownloadFinished();
    // Three archives are ready but only the first has been handed on. Nothing has reported its
    // failure yet, so the other two must wait.
    QCOMPARE(install.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 2, 5000);
    QCOMPARE(failed.at(0).first().value<MDownloadItem *>(), item(manager, 1));
    QCOMPARE(failed.at(1).first().value<MDownloadItem *>(), item(manager, 2));
    QCOMPARE(item(manager, 1)->state, int(MDownloadItem::Paused));
    // Each failure has to free the single installation slot, so the archives were handed on in the
    // order 1, 2, 3. Without that the broken first one would block the good third one for ever.
    QCOMPARE(install.count(), 3);
    QCOMPARE(install.last().at(2).toString(), QString("5:3"));
    QTRY_COMPARE_WITH_TIMEOUT(item(manager, 3)->state, int(MDownloadItem::Installed), 5000);
    // The package manager reports only the good package. The two failures are noticed by the
    // download manager, which pauses the items and emits installFailed.
    QCOMPARE(installed.count(), 1);
    QCOMPARE(manager.getInstalledList(), QStringList{"3"});
    QVERIFY(manager.installingQueue().isEmpty());
    QCOMPARE(manager.activeInstalls(), 0);
    // The failed one stays asked for and can be started again from its row.
    QVERIFY(manager.requestedIds().contains("1"));
}

void TestTpaDownloadManager::failedTransferFreesSlot()
{
    m_service->route("GET", "/market/app/download/0/1/1/.*", LoopbackService::Reply::text("no", 500));
    TPADownloadManager manager;
    for (int id = 1; id <= 4; ++id)
        manager.downloadTPA(id, 0, QString("P%1").arg(id), QString());
    // The server error pauses the first; the waiting fourth takes its slot.
    QTRY_COMPARE_WITH_TIMEOUT(item(manager, 1)->state, int(MDownloadItem::Paused), 5000);
    QCOMPARE(item(manager, 4)->state, int(MDownloadItem::Downloading));
    QCOMPARE(manager.activeDownloads(), 3);
    // The error body "no" must not be left under the archive's final name, where it could pass for
    // a finished download.
    QVERIFY(!QFile::exists(MDownloadItem::downloadFolder() + "/1.tpa"));
}

// The one test in which transfer, unpacking and opening all run with the real parts: nothing is
// finished or reported by hand, so reaching Installed proves that the steps are connected.
void TestTpaDownloadManager::downloadInstallOpen()
{
    const QString source = m_dir->filePath("served");
    QDir().mkpath(source);
    SamplePackages::writeSampleSet(source);
    QFile archive(source + "/42.tpa");
    QVERIFY(archive.open(QIODevice::ReadOnly));
    LoopbackService::Reply reply = LoopbackService::Reply::text(archive.readAll());
    reply.ranges = true;
    reply.contentType = "application/octet-stream";
    m_service->route("GET", "/market/app/download/0/1/42/5/\\d+/49.tpa", reply);

    MAppManager packages;
    TPADownloadManager manager;
    manager.setCategoryId(653);
    manager.setPackageManager(&packages);
    QSignalSpy opened(&manager, &TPADownloadManager::openTPASignal);
    manager.downloadTPA(42, 0, "Abc", QString());
    MDownloadItem *abc = item(manager, 42);
    QVERIFY(abc);
    QTRY_COMPARE_WITH_TIMEOUT(abc->state, int(MDownloadItem::Installed), 8000);
    QCOMPARE(abc->filePath, MDownloadItem::downloadFolder() + "/42.tpa");
    QCOMPARE(manager.getInstalledList(), QStringList{"42"});
    QCOMPARE(manager.getDownloadedList(), QStringList{"42"});
    QVERIFY(abc->entry.contains("Abc.tpa"));

    // The page opens a package by its id and the row opens its own item. Both must emit the same
    // path.
    manager.openTPA(42);
    abc->onOpenTPA();
    QCOMPARE(opened.count(), 2);
    QVERIFY(opened.at(0).first().toString().endsWith("Abc.tpa"));
    QCOMPARE(opened.at(0).first(), opened.at(1).first());
    // An id that is not installed still emits the signal, with an empty path, so receivers have to
    // expect that.
    manager.openTPA(77);
    QCOMPARE(opened.last().first().toString(), QString());
}

void TestTpaDownloadManager::history_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("downloaded");
    // Ids may be numbers or text, and the groups are joined without removing duplicates, so 2
    // appears twice. The third group has status 500 and its id 9 is left out, although the request
    // as a whole succeeded.
    QTest::newRow("two categories") << 200
        << QByteArray("[{\"status\":200,\"data\":[{\"id\":1},{\"id\":\"2\"}]},"
                      "{\"status\":200,\"data\":[{\"id\":2}]},{\"status\":500,\"data\":[{\"id\":9}]}]")
        << QStringList{"1", "2", "2"};
    QTest::newRow("not a list") << 200 << QByteArray("{\"status\":200,\"data\":[{\"id\":1}]}") << QStringList();
    QTest::newRow("failed request") << 500 << QByteArray("[]") << QStringList();
    // A reply cut off in the middle gives no ids at all, not even the 1 that could still be read.
    QTest::newRow("cut reply") << 200 << QByteArray("[{\"status\":200,\"data\":[{\"id\":1}") << QStringList();
}

void TestTpaDownloadManager::history()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, downloaded);
    m_service->route("GET", "/market/api/application/mydownloads/5/zh/652,653/1/0.json",
                     LoopbackService::Reply::json(reply, status));
    MDatabaseManager db;
    // Title "故事" in the stored form (its UTF-8 bytes one per character).
    const QString stored = QString::fromLatin1(QStringLiteral("故事").toUtf8());
    QVERIFY(db.insertRecoderToAppinfo(stored, "/p/Story.tpa", "/p/Story.tpa", "", "tpa", 653, "7", "5"));
    QVERIFY(db.insertRecoderToAppinfo("Blue", "/p/Blue.tpa", "/p/Blue.tpa", "", "tpa", 727, "8", "5"));
    // This row belongs to user 6 and must not show up in the lists of user 5.
    QVERIFY(db.insertRecoderToAppinfo("Other", "/p/O.tpa", "/p/O.tpa", "", "tpa", 653, "9", "6"));

    TPADownloadManager manager;
    manager.setCategoryId(653);
    QSignalSpy added(&manager, &TPADownloadManager::addNewDownload);
    // The lists are compared right after this call, so it has to return with the history reply
    // already read.
    manager.initDownloaHistoryList();
    QCOMPARE(manager.getDownloadedList(), downloaded);
    QCOMPARE(manager.getInstalledList(), (QStringList{"7", "8"}));
    // Items restored from the database are not announced through addNewDownload, which is kept for
    // new requests.
    QCOMPARE(added.count(), 0);
    const auto items = manager.getDownloadItems();
    QCOMPARE(items.size(), 2);
    // The title is decoded for display while the entry below keeps the stored form. Mixing the two
    // up would show garbled titles or pass on an entry that no longer matches its database row.
    QCOMPARE(items.at(0)->title, QStringLiteral("故事"));
    QCOMPARE(items.at(0)->entry, stored + "?@?/p/Story.tpa?@?/p/Story.tpa");
    QCOMPARE(items.at(0)->iconUrl, QString("/p/Story.tpa/icon.png"));
    QCOMPARE(items.at(0)->state, int(MDownloadItem::Installed));
    QCOMPARE(items.at(0)->kind, 0);
    QCOMPARE(items.at(1)->iconUrl, QString("/p/Blue.tpa/image/themeicon.png"));
    // The kind follows from the stored category: 727 gives kind 1 and the theme icon, 653 gives
    // kind 0, without setMode() being called.
    QCOMPARE(items.at(1)->kind, 1);
    // An installed one from the history is refused.
    manager.downloadTPA(7, 0, "x", QString());
    QCOMPARE(manager.getDownloadItems().size(), 2);
}

void TestTpaDownloadManager::commentPost_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("ok");
    QTest::newRow("accepted") << QByteArray("{\"status\":200,\"statusText\":\"OK\",\"data\":[]}") << true;
    // This is the accepted reply with spaces after the colons. It is refused, so acceptance
    // depends on the exact text of the reply and not only on its JSON values.
    QTest::newRow("spaced is not accepted") << QByteArray("{\"status\": 200, \"statusText\": \"OK\"}") << false;
    QTest::newRow("refused") << QByteArray("{\"status\":403,\"statusText\":\"OK\"}") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestTpaDownloadManager::commentPost()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, ok);
    m_service->route("POST", "/market/api/application/comment/31/zh.json", LoopbackService::Reply::json(reply));
    TPADownloadManager manager;
    QSignalSpy finished(&manager, &TPADownloadManager::postCommentFinished);
    // The text has "&" and "=", which would break the form body if sent raw, and markup, which
    // would end up in the page if the snippet did not escape it.
    const QString text = QStringLiteral("好玩&<script>x</script>=1");
    manager.postComment(31, text, 4);
    QCOMPARE(finished.count(), 1);
    const auto requests = m_service->requestsTo("/market/api/application/comment/31/zh.json");
    QCOMPARE(requests.size(), 1);
    const LoopbackService::Request &request = requests.first();
    // The body begins with an "&", and the rating is written with two decimals, so 4 becomes 4.00.
    QVERIFY(request.body.startsWith("&uid=5&star=4.00&content="));
    QCOMPARE(request.param("content"), text);
    QCOMPARE(request.param("star"), QString("4.00"));
    const QString snippet = finished.first().first().toString();
    if (!ok) {
        // A refused comment still emits postCommentFinished, with an empty snippet, and that is
        // how the page can tell failure from success.
        QVERIFY(snippet.isEmpty());
        return;
    }
    QVERIFY(snippet.startsWith("<ul class=\"works_list\"><li class=\"txt_con\">好玩&amp;&lt;script&gt;"));
    // The width is the rating as a share of five stars: 4 / 5 gives 80.00%.
    QVERIFY(snippet.contains("style=\"width:80.00%\""));
    QVERIFY(snippet.contains("<p class=\"name\">小明&lt;b&gt;</p>"));
    QVERIFY(QRegularExpression("<p class=\"time\">\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d</p></li></ul>$")
                .match(snippet).hasMatch());
}

void TestTpaDownloadManager::uninstallMovesIdBack()
{
    TPADownloadManager manager;
    manager.setCategoryId(653);
    QSignalSpy uninstall(&manager, &TPADownloadManager::uninstallTPA);
    manager.downloadTPA(5, 0, "Five", QString());
    // The QPointer turns null when the item is destroyed, which is how the end of this test can
    // check the deletion without touching freed memory.
    QPointer<MDownloadItem> five = item(manager, 5);
    five->onDownloadFinished();
    manager.onTpaInstalled("Five?@?/t/F.tpa?@?/t/F.tpa::5", 653);
    five->onUninstall();
    QCOMPARE(uninstall.first().at(0).toString(), QString("Five?@?/t/F.tpa?@?/t/F.tpa"));
    QCOMPARE(uninstall.first().at(1).toInt(), 653);
    QSignalSpy gone(five.data(), &MDownloadItem::uninstalled);
    // onUninstall() only asks for the removal. The lists and the item change when this report
    // arrives.
    manager.onTpaUninstalled("5");
    QCOMPARE(gone.count(), 1);
    QVERIFY(manager.getInstalledList().isEmpty());
    // The id was added once when the transfer started and again when the package left the
    // installed list, so it is there twice.
    QCOMPARE(manager.getDownloadedList(), (QStringList{"5", "5"}));
    QVERIFY(manager.getDownloadItems().isEmpty());
    // The item is removed through deleteLater(), and no event loop runs here to carry that out, so
    // the deferred deletions are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!five);
    // It can be taken again.
    manager.downloadTPA(5, 0, "Five", QString());
    QCOMPARE(manager.getDownloadItems().size(), 1);
}

void TestTpaDownloadManager::deleteFromList_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("installed");   // the package stays, and so does its icon
    QTest::newRow("downloading") << "downloading" << false;
    QTest::newRow("stopped") << "stopped" << false;
    QTest::newRow("failed") << "failed" << false;
    QTest::newRow("finished, waiting to install") << "finished" << false;
    QTest::newRow("installed") << "installed" << true;
}

// The row's delete button: the row and the item go in every state; a package that is not
// installed loses its transfer, partial or whole archive and icon, and can be taken again;
// an installed package stays as it is.
void TestTpaDownloadManager::deleteFromList()
{
    QFETCH(QString, state);
    QFETCH(bool, installed);
    servePackage(1);
    servePackage(2);
    if (state == "failed")
        m_service->route("GET", "/market/app/download/0/1/1/.*", LoopbackService::Reply::text("no", 500));
    // The server stays silent for these two states, so the transfer can't finish before the button
    // is clicked. The route comes after servePackage(), whose answer for package 1 it has to
    // replace.
    if (state == "downloading" || state == "stopped") {
        LoopbackService::Reply hang;
        hang.hang = true;
        m_service->route("GET", "/market/app/download/0/1/1/.*", hang);
    }
    MAppManager packages;
    TPADownloadManager manager;
    manager.setCategoryId(653);
    // Only this state gets a package manager. Without one nothing unpacks the archives, so in the
    // "finished" state package 2 holds the installation slot and package 1 stays behind it.
    if (state == "installed")
        manager.setPackageManager(&packages);
    MMarketDownloadView view;
    connect(&manager, &TPADownloadManager::addNewDownload, &view, &MMarketDownloadView::insertNewDownload);
    QSignalSpy count(&manager, &TPADownloadManager::downloadNumChanged);

    if (state == "finished") {
        // Another archive is being installed: this one waits behind it.
        manager.downloadTPA(2, 0, "Two", iconUrl(2));
        QTRY_COMPARE_WITH_TIMEOUT(manager.activeInstalls(), 1, 3000);
    }
    manager.downloadTPA(1, 0, "One", iconUrl(1));
    QPointer<MDownloadItem> one = item(manager, 1);
    QVERIFY(one);
    // The paths are taken now because the item that knows them is about to be deleted.
    const QString archive = one->archivePath();
    const QString part = TarvelTools::MNetworkTool::partialPath(archive);
    const QString icon = MDownloadItem::iconFilePath(iconUrl(1));
    if (state == "downloading" || state == "stopped") {
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(part), 3000);
        if (state == "stopped") {
            one->onStopDownload();
            // Stopping doesn't end the transfer at once, so the test waits until it has really
            // ended; otherwise this row would only repeat the "downloading" case.
            QTRY_VERIFY_WITH_TIMEOUT(!one->tool()->isTransferRunning(), 3000);
        }
    } else if (state == "failed") {
        QTRY_COMPARE_WITH_TIMEOUT(one->state, int(MDownloadItem::Paused), 3000);
    } else if (state == "finished") {
        // The state is already Installing while the item still waits its turn; only the queue of 2
        // with one active installation shows that it has not begun.
        QTRY_COMPARE_WITH_TIMEOUT(one->state, int(MDownloadItem::Installing), 3000);
        QCOMPARE(manager.installingQueue().size(), 2);
        QVERIFY(QFileInfo::exists(archive));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(one->state, int(MDownloadItem::Installed), 8000);
    }
    QVERIFY(QFileInfo::exists(icon));
    const QString folder = MPackageFolders::tpaRoot() + "/1.tpa/Abc.tpa";

    QPushButton *remove = deleteButton(view, one);
    QVERIFY(remove && remove->isEnabled());
    remove->click();
    // The row has to go within the click itself. In the "finished" state the row of package 2
    // remains, which gives 1.
    QCOMPARE(shownRows(view), state == "finished" ? 1 : 0);
    // The item may outlive its row for a while, since a running transfer has to be ended first, so
    // its destruction is waited for.
    QTRY_VERIFY_WITH_TIMEOUT(!one, 3000);
    QVERIFY(!manager.getDownloadItems().contains(one.data()));
    QCOMPARE(manager.downloadingQueue().size(), 0);
    QCOMPARE(manager.activeDownloads(), 0);
    if (state == "downloading" || state == "stopped")
        QCOMPARE(count.last().first().toInt(), 0);

    // The archive must be gone unless the package is installed; for an installed package the test
    // leaves open whether it is still there.
    QVERIFY(!QFileInfo::exists(archive) || installed);
    QVERIFY(!QFileInfo::exists(part));
    QCOMPARE(QFileInfo::exists(icon), installed);
    QCOMPARE(QFileInfo::exists(folder), installed);
    QCOMPARE(manager.getInstalledList().contains("1"), installed);
    QCOMPARE(manager.getDownloadedList().contains("1"), installed);
    QCOMPARE(manager.requestedIds().contains("1"), false);

    // Not installed: the store offers it again and a new download starts from nothing.
    m_service->clearRequests();
    manager.downloadTPA(1, 0, "One", iconUrl(1));
    QCOMPARE(item(manager, 1) != nullptr, !installed);
    // An installed package is refused and its item was deleted, which leaves 0. In the "finished"
    // state package 2 is still listed beside the new item, which gives 2; the other states have
    // just the new one.
    QCOMPARE(manager.getDownloadItems().size(), installed ? 0 : (state == "finished" ? 2 : 1));
}

void TestTpaDownloadManager::deleteDuringInstall_data()
{
    QTest::addColumn<bool>("broken");
    QTest::newRow("installation completes") << false;
    QTest::newRow("installation fails") << true;
}

// A delete while the archive is being unpacked: the row goes at once; the installation is
// either complete (the package stays installed, the item goes) or undone (nothing of the
// package, its archive or its icon stays, and it can be taken again).
void TestTpaDownloadManager::deleteDuringInstall()
{
    QFETCH(bool, broken);
    // The broken archive is a library package without its library. It can be downloaded like any
    // other and fails only during installation, which is the moment this test needs.
    servePackage(1, broken);
    MAppManager packages;
    TPADownloadManager manager;
    manager.setCategoryId(653);
    manager.setPackageManager(&packages);
    MMarketDownloadView view;
    connect(&manager, &TPADownloadManager::addNewDownload, &view, &MMarketDownloadView::insertNewDownload);
    bool deletedWhileInstalling = false;
    // The click is made from the signal that hands over the archive. Slots run in the order of
    // their connection, so this is connected after setPackageManager(), and isInstalling() records
    // whether the unpacking had begun by then.
    connect(&manager, &TPADownloadManager::tpaDownloaded, this, [&] {
        MDownloadItem *one = item(manager, 1);
        deletedWhileInstalling = packages.isInstalling(one->filePath);
        QPushButton *remove = deleteButton(view, one);
        QVERIFY(remove && remove->isEnabled());
        remove->click();
        QCOMPARE(shownRows(view), 0);
    });
    manager.downloadTPA(1, 0, "One", iconUrl(1));
    QPointer<MDownloadItem> one = item(manager, 1);
    const QString archive = one->archivePath();
    const QString icon = MDownloadItem::iconFilePath(iconUrl(1));
    QTRY_VERIFY_WITH_TIMEOUT(!one, 8000);
    // Without this check the test could pass although the click came before or after the
    // installation, which is a different case.
    QVERIFY(deletedWhileInstalling);
    QVERIFY(manager.getDownloadItems().isEmpty());
    QCOMPARE(manager.activeInstalls(), 0);
    QVERIFY(manager.installingQueue().isEmpty());

    const QString folder = MPackageFolders::tpaRoot() + "/1.tpa/Abc.tpa";
    // The profile file lists installed packages, so it must name the package after a complete
    // installation and have no trace of it after an undone one.
    const QByteArray profile = m_dir->readFile("data/tpaprofile/kids");
    if (!broken) {
        QVERIFY(QFileInfo(folder + "/icon.png").size() > 0);
        QVERIFY(profile.contains("1.tpa/Abc.tpa"));
        QCOMPARE(manager.getInstalledList(), QStringList{"1"});
    } else {
        // The whole folder of the id has to go, not just the package folder inside it.
        QVERIFY(!QFileInfo::exists(MPackageFolders::tpaRoot() + "/1.tpa"));
        QVERIFY(!profile.contains("1.tpa"));
        QVERIFY(!QFileInfo::exists(archive));
        QVERIFY(!QFileInfo::exists(icon));
        QVERIFY(manager.getInstalledList().isEmpty());
        manager.downloadTPA(1, 0, "One", iconUrl(1));
        QCOMPARE(manager.getDownloadItems().size(), 1);
    }
}

void TestTpaDownloadManager::openGivesTheRealFolder_data()
{
    QTest::addColumn<QString>("relative");
    QTest::newRow("ascii") << "data/tarvel/tpa/88.tpa/Bear.tpa";
    QTest::newRow("chinese package folder") << "data/tarvel/tpa/88.tpa/小熊的故事.tpa";
    // Here the characters lie in the working folder above the package, so converting only the
    // package's own name would not be enough.
    QTest::newRow("chinese working folder") << "你好/data/tarvel/tpa/88.tpa/Bear.tpa";
}

// The page's open call and the row's open button both hand over the folder as a path that
// exists, whatever its characters; a library package is still seen as one there.
void TestTpaDownloadManager::openGivesTheRealFolder()
{
    QFETCH(QString, relative);
    const QString folder = m_dir->filePath(relative);
    // These two files, LoadLib=1 in resolution.txt and a library under Data, let isLibTpa()
    // recognise the folder, which works only if the emitted path can really be opened.
    QVERIFY(m_dir->writeFile(relative + "/resolution.txt", "LoadLib=1\n"));
    QVERIFY(m_dir->writeFile(relative + "/Data/libbear.so", "x"));
    const QString stored = MPackageFolders::toStoredForm(folder);
    MDatabaseManager db;
    QVERIFY(db.insertRecoderToAppinfo("Bear", stored, stored, "", "tpa", 653, "88", "5"));

    TPADownloadManager manager;
    manager.setCategoryId(653);
    QSignalSpy opened(&manager, &TPADownloadManager::openTPASignal);
    // No item exists yet, so the folder can come only from the database row, where it is kept in
    // the stored form.
    manager.openTPA(88);
    // The package is in the database, but the history was not loaded, so the installed list is
    // still empty and the request is accepted. Calling initDownloaHistoryList() first would have
    // it refused.
    manager.downloadTPA(88, 0, "Bear", QString());
    MDownloadItem *bear = item(manager, 88);
    QVERIFY(bear);
    bear->onDownloadFinished();
    manager.onTpaInstalled("Bear?@?" + stored + "?@?" + stored + "::88", 653);
    bear->onOpenTPA();

    QCOMPARE(opened.count(), 2);
    for (const QList<QVariant> &call : qAsConst(opened)) {
        QCOMPARE(call.first().toString(), folder);
        QVERIFY(QFileInfo(call.first().toString()).isDir());
        QVERIFY(isLibTpa(call.first().toString()));
    }
}

// Lists what a script on the store page can reach. The exact comparison makes any new public slot,
// signal or invokable method fail here until it is added to the list on purpose.
void TestTpaDownloadManager::pageObjectOffersOnlyStoreCalls()
{
    TPADownloadManager manager;
    std::unique_ptr<MStorePageObject> object(MStorePageObject::create(&manager));
    MStorePageObject &page = *object;
    QStringList offered;
    const QMetaObject *meta = page.metaObject();
    // Starting at methodOffset() leaves out what QObject brings along, such as deleteLater().
    // Signals count as public methods in the meta object, which is why they are in the expected
    // list.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        if (meta->method(i).access() == QMetaMethod::Public)
            offered << QString::fromLatin1(meta->method(i).name());
    offered.sort();
    QCOMPARE(offered, (QStringList{"coinsInsufficient", "downloadNumChanged", "downloadTPA",
                                   "getDownloadedList", "getInstalledList", "getUserInfo", "openTPA",
                                   "postComment", "postCommentFinished"}));
    QCOMPARE(page.getUserInfo(), QString("5:sess-1"));
    QSignalSpy count(&page, &MStorePageObject::downloadNumChanged);
    page.downloadTPA(3, 0, "T", QString());
    // The signal comes from the manager and has to be passed on by the page object, exactly once
    // for one download.
    QCOMPARE(count.count(), 1);
    QCOMPARE(page.getDownloadedList(), QStringList{"3"});
}

// The download view and its buttons are widgets, so this test needs the full application object
// that QTEST_MAIN creates.
QTEST_MAIN(TestTpaDownloadManager)
#include "tst_tpadownloadmanager.moc"
