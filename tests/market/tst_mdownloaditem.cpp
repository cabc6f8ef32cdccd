/*
 * Drives MDownloadItem against a loopback service from inside a work directory. init() starts the
 * service, writes its address to services.ini, reloads the configuration and lets every package
 * download hang, so a started transfer stays under way unless a test routes its own reply. The
 * tests then call the item's methods and read back its state, file path, last address and signals.
 * The user id is a global that becomes part of the download address, so cleanup() clears it.
 */
#include "loopbackservice.h"
#include "mdownloaditem.h"
#include "mglobal.h"
#include "mnetworktool.h"
#include "mserviceconfig.h"
#include "testworkdir.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// One package of the store's download list: when its transfer starts, where it goes, the
// address it asks for, the icon fetch and the row's actions.
class TestDownloadItem : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startOnlyWhenWaitingOrPaused_data();
    void startOnlyWhenWaitingOrPaused();
    void restartReusesToolAndFile();
    void pathValuesEncoded();
    void completedTransferReported();
    void icon_data();
    void icon();
    void rowActions();

private:
    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<LoopbackService> m_service;
};

void TestDownloadItem::init()
{
    m_dir = std::make_unique<TestWorkDir>();
    m_service = std::make_unique<LoopbackService>();
    QVERIFY(m_service->start());
    QVERIFY(m_service->writeServicesFile(m_dir->filePath("services.ini")));
    MServiceConfig::reload();
    g_tarvelUid = QStringLiteral("5");
    LoopbackService::Reply hang;
    hang.hang = true;
    m_service->route("GET", "/market/app/download/.*", hang);
}

void TestDownloadItem::cleanup()
{
    // Pending deletions are carried out first, while the service and the directory they may still
    // use exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_service.reset();
    g_tarvelUid.clear();
    m_dir.reset();
    // Comes last, after m_dir is released, so that the ended service's address is not kept in the
    // configuration.
    MServiceConfig::reload();
}

void TestDownloadItem::startOnlyWhenWaitingOrPaused_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("starts");
    QTest::newRow("waiting") << 0 << true;
    QTest::newRow("downloading") << 1 << false;
    QTest::newRow("paused") << 2 << true;
    QTest::newRow("installing") << 3 << false;
    QTest::newRow("installed") << 4 << false;
}

void TestDownloadItem::startOnlyWhenWaitingOrPaused()
{
    QFETCH(int, state);
    QFETCH(bool, starts);
    MDownloadItem item;
    item.appId = "123";
    item.state = state;
    QSignalSpy started(&item, &MDownloadItem::signalStartDownload);
    item.startDownload();
    QCOMPARE(started.count(), starts ? 1 : 0);
    QCOMPARE(item.tool() != nullptr, starts);
    // The file is named after the package, here 123.tpa, under the current directory. A refused
    // start leaves the path empty, so a path also tells that a transfer was once begun.
    QCOMPARE(item.filePath, starts ? QDir::currentPath() + "/tpadownload/123.tpa" : QString());
    if (starts) {
        QCOMPARE(item.state, int(MDownloadItem::Downloading));
        QVERIFY(QFileInfo(m_dir->filePath("tpadownload")).isDir());
    }
}

void TestDownloadItem::restartReusesToolAndFile()
{
    MDownloadItem item;
    item.appId = "7";
    QSignalSpy stopped(&item, &MDownloadItem::stopDownload);
    item.startDownload();
    TarvelTools::MNetworkTool *tool = item.tool();
    const QString firstUrl = item.lastUrl();
    const QString firstPath = item.filePath;
    // Waits until the request has reached the service, so the stop below interrupts a transfer
    // that is really under way.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->requests().size(), 1, 5000);
    item.onStopDownload();
    QCOMPARE(item.state, int(MDownloadItem::Paused));
    QCOMPARE(stopped.count(), 1);
    QTest::qWait(2);   // a new millisecond for the address
    item.startDownload();
    // The same tool and the same path are what let a restart carry on with the earlier file; only
    // the address is new.
    QCOMPARE(item.tool(), tool);
    QCOMPARE(item.filePath, firstPath);
    QVERIFY(item.lastUrl() != firstUrl);
    // The 7 is the appId and the 5 the user id from init(). The part that differs between two
    // starts lies between this prefix and the ending checked next.
    QVERIFY(item.lastUrl().startsWith(m_service->baseUrl() + "/market/app/download/0/1/7/5/"));
    QVERIFY(item.lastUrl().endsWith("/49.tpa"));
}

void TestDownloadItem::pathValuesEncoded()
{
    // Left raw, the slashes would add path segments and the question mark would begin a query;
    // encoded, the whole id stays one segment.
    g_tarvelUid = QStringLiteral("5/../9?x");
    MDownloadItem item;
    item.appId = "1";
    item.startDownload();
    QVERIFY2(item.lastUrl().contains("/1/5%2F..%2F9%3Fx/"), qPrintable(item.lastUrl()));
}

void TestDownloadItem::completedTransferReported()
{
    LoopbackService::Reply reply = LoopbackService::Reply::text(QByteArray(40000, 'p'));
    reply.ranges = true;
    // Narrower than the hanging route from init() and added after it; this reply has to win for
    // package 9.
    m_service->route("GET", "/market/app/download/0/1/9/.*", reply);
    MDownloadItem item;
    item.appId = "9";
    QSignalSpy finished(&item, &MDownloadItem::downloadFinished);
    QSignalSpy progress(&item, &MDownloadItem::updateProgerss);
    item.startDownload();
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.first().first().value<MDownloadItem *>(), &item);
    // A finished transfer leaves the item at Installing: the download alone does not make it
    // installed.
    QCOMPARE(item.state, int(MDownloadItem::Installing));
    QCOMPARE(QFileInfo(item.filePath).size(), 40000);
    QVERIFY(!progress.isEmpty());
    QCOMPARE(item.totalBytes, 40000.0);
}

void TestDownloadItem::icon_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fetched");
    QTest::newRow("plain") << "icon.png" << true;
    QTest::newRow("chinese") << "图标.png" << true;
    // The last part of the address becomes a file name in tpadownload, so names that could lead
    // elsewhere are refused: "..", an empty name, and the backslash and colon, which separate
    // folders and drives on Windows.
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("backslash") << "a\\..\\b.png" << false;
    QTest::newRow("colon") << "c:x.png" << false;
}

void TestDownloadItem::icon()
{
    QFETCH(QString, name);
    QFETCH(bool, fetched);
    m_service->route("GET", "/icons/.*", LoopbackService::Reply::text("PNGDATA"));
    MDownloadItem first;
    first.iconUrl = m_service->baseUrl() + "/icons/a/" + name;
    QSignalSpy done(&first, &MDownloadItem::getIconFinished);
    first.getIcon();
    // Checked without waiting: getIcon() must have reported once by the time it returns, for a
    // refused name as well, so that nobody waits for an icon that will not come.
    QCOMPARE(done.count(), 1);
    QCOMPARE(m_service->requestsTo("/icons/.*").size(), fetched ? 1 : 0);
    if (!fetched)
        return;
    QCOMPARE(m_dir->readFile("tpadownload/" + name), QByteArray("PNGDATA"));
    // Another package whose icon ends in the same name shares the file: no second request.
    MDownloadItem second;
    // A different folder on the server but the same last part, hence the same local file.
    second.iconUrl = m_service->baseUrl() + "/icons/b/" + name;
    QSignalSpy secondDone(&second, &MDownloadItem::getIconFinished);
    second.getIcon();
    QCOMPARE(secondDone.count(), 1);
    QCOMPARE(m_service->requestsTo("/icons/.*").size(), 1);
}

void TestDownloadItem::rowActions()
{
    MDownloadItem item;
    // Three parts joined by "?@?": a title, then the path twice. Opening must hand on the path,
    // not the title.
    item.entry = "Title?@?/p/Abc.tpa?@?/p/Abc.tpa";
    QSignalSpy open(&item, &MDownloadItem::openTPA);
    QSignalSpy go(&item, &MDownloadItem::gotoDownload);
    QSignalSpy del(&item, &MDownloadItem::deleteItem);
    QSignalSpy uninstall(&item, &MDownloadItem::uninstall);
    QSignalSpy stopped(&item, &MDownloadItem::stopDownload);
    item.onOpenTPA();
    item.onStartDownload();
    item.onDelete();
    item.onUninstall();
    item.onStopDownload();   // never started: only the state and the signal
    QCOMPARE(open.first().first().toString(), QString("/p/Abc.tpa"));
    QCOMPARE(go.count() + del.count() + uninstall.count() + stopped.count(), 4);
    QCOMPARE(item.state, int(MDownloadItem::Paused));
    // Stopping an item that never started must not create a transfer tool.
    QCOMPARE(item.tool(), nullptr);
    MDownloadItem empty;
    QSignalSpy emptyOpen(&empty, &MDownloadItem::openTPA);
    empty.onOpenTPA();
    // An empty entry still sends the signal, with an empty path, so receivers have to cope with
    // one.
    QCOMPARE(emptyOpen.first().first().toString(), QString());
}

QTEST_MAIN(TestDownloadItem)
#include "tst_mdownloaditem.moc"
