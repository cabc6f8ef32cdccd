#include "homeregistration.h"
#include "mappmanager.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mglobal.h"
#include "mhomeregistry.h"
#include "mnotifier.h"
#include "mpackagefolders.h"
#include "mraruduzudozihomewidget.h"
#include "mserviceconfig.h"
#include "packagenotice.h"
#include "platformdouble.h"
#include "samplepackages.h"
#include "testworkdir.h"
#include "toastcatcher.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

// The home screen's package managers as the client registers them: a package the platform
// reports as downloaded is installed for the pupil, announced, and starts through the
// platform layer; the platform's application reports reach the same manager.
class TestPackageWiring : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void downloadedPackageInstallsAndStarts();
    void applicationReports();
    void packageNoProgramOpensIsTold_data();
    void packageNoProgramOpensIsTold();

private:
    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<MRaruduZudoziHomewidget> m_home;
};

void TestPackageWiring::init()
{
    m_dir = std::make_unique<TestWorkDir>();
    MServiceConfig::reload();
    g_sdcardPath.clear();
    g_dataRootPath.clear();
    g_themePath = QStringLiteral(":/");
    QVERIFY(checkDatabase());
    g_tarvelUid = QStringLiteral("5");
    MHomeRegistry::clear();
    HomeRegistration::registerHomeScreen();
    MRaruduZudoziHomewidget::setDesktopSizeOverride(QSize(1200, 720));
    m_home = std::make_unique<MRaruduZudoziHomewidget>();
}

void TestPackageWiring::cleanup()
{
    {
        // A notice left by a test's package start is closed at once, not waited out.
        ToastCatcher catcher;
        QCoreApplication::sendPostedEvents();
    }
    m_home.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MHomeRegistry::clear();
    MRaruduZudoziHomewidget::setDesktopSizeOverride(QSize());
    g_tarvelUid.clear();
    QVERIFY(MDatabaseManager::releaseConnection());
    m_dir.reset();
}

void TestPackageWiring::downloadedPackageInstallsAndStarts()
{
    PlatformDouble platform;
    auto *manager = qobject_cast<MAppManager *>(m_home->packageManager());
    QVERIFY(manager);
    QVERIFY(qobject_cast<MAppManager *>(m_home->giftPackageManager()));
    QVERIFY(m_home->giftPackageManager() != manager);

    const QStringList written = SamplePackages::writeSampleSet(m_dir->filePath("downloads"));
    QCOMPARE(written.size(), 3);
    QSignalSpy installed(manager, &MAppManager::tpaInstalled);
    emit platform.plugin()->getNotifier()->tpaDownloaded(m_dir->filePath("downloads/lib.tpa"), 653, "5:300");
    QTRY_COMPARE_WITH_TIMEOUT(installed.count(), 1, 60000);
    const QString folder = m_dir->filePath("data/tarvel/tpa/lib.tpa/Game.tpa");
    // The notice carries the folder in the stored form of the shelf rows.
    QCOMPARE(installed.at(0).at(0).toString(),
             QString("Game?@?%1?@?%1::300").arg(MPackageFolders::toStoredForm(folder)));

    QSignalSpy started(platform.plugin()->getNotifier(), &MNotifier::tpaStarted);
    QVERIFY(manager->openTpa("300"));
    QCOMPARE(platform.startedPackages().size(), 1);
    QCOMPARE(platform.startedPackages().at(0).libraryPath,
             platform.plugin()->getFilesDir() + "/data/tpalibs/libgame.so");
    QVERIFY(started.wait(5000));
    QCOMPARE(started.at(0).at(0).toString(), folder);
}

void TestPackageWiring::applicationReports()
{
    PlatformDouble platform;
    auto *manager = qobject_cast<MAppManager *>(m_home->packageManager());
    QVERIFY(manager);
    QSignalSpy recorded(manager, qOverload<QString, int>(&MAppManager::apkInstalled));
    MNotifier *notifier = platform.plugin()->getNotifier();
    emit notifier->marketApkInstalled("org.paint", "Paint.Main", "Paint", "653:91");
    QCOMPARE(recorded.count(), 1);

    QVERIFY(m_dir->writeFile("downloads/org.draw.apk", "app"));
    manager->installApk(m_dir->filePath("downloads/org.draw.apk"), 51, "5:92");
    emit notifier->packageInstalled("org.draw", "Draw.Main", "Draw");
    QCOMPARE(recorded.count(), 2);
    QCOMPARE(recorded.at(1).at(1).toInt(), 51);

    emit notifier->packageRemoved("org.paint");
    MDatabaseManager db;
    QCOMPARE(db.selectRecoderFromAppinfoByActivityname("Paint.Main.apk"), 0);
    QCOMPARE(db.selectRecoderFromAppinfoByActivityname("Draw.Main.apk"), 1);
}

void TestPackageWiring::packageNoProgramOpensIsTold_data()
{
    QTest::addColumn<QString>("launcher");   // platform.ini [launcher] program
    QTest::addColumn<bool>("told");
    QTest::newRow("no launcher") << QString() << true;
    QTest::newRow("launcher that is not there") << QStringLiteral("/nonexistent/tarvel-launcher") << true;
    QTest::newRow("launcher that runs") << QStandardPaths::findExecutable("true") << false;
}

// A tapped package that no program on this machine opens is told to the pupil, once per tap
// (the home screen's registration runs once per test here, and must not add listeners).
void TestPackageWiring::packageNoProgramOpensIsTold()
{
    QFETCH(QString, launcher);
    QFETCH(bool, told);
    if (!launcher.isEmpty())
        QVERIFY(m_dir->writeFile("platform.ini", "[launcher]\nprogram=" + launcher.toUtf8() + "\n"));
    HomeRegistration::registerHomeScreen();   // a second registration, as a new home screen makes
    PlatformDouble platform;
    QVERIFY(m_dir->writeFile("data/tarvel/tpa/42.tpa/Game.tpa/resolution.txt", "LoadLib=0\n"));
    ToastCatcher catcher;
    MNotifier *notifier = platform.plugin()->getNotifier();
    QSignalSpy started(notifier, &MNotifier::tpaStarted);
    QSignalSpy notOpened(notifier, &MNotifier::tpaNotOpened);
    MAppManager::startPackage(m_dir->filePath("data/tarvel/tpa/42.tpa/Game.tpa"));
    QVERIFY(started.wait(5000));
    // The report of no program comes in the same turn as the start's: by now it has been told.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(notOpened.count(), told ? 1 : 0);
    QCOMPARE(catcher.texts, told ? QStringList{PackageNotice::text()} : QStringList());
}

QTEST_MAIN(TestPackageWiring)
#include "tst_packagewiring.moc"
