/*
 * Installs, opens and removes small packages built on the spot, and compares what MAppManager and
 * InstallThread leave behind in the database rows, in the folders and profile file, and in the
 * signals they send. A test gets a fresh work directory and user "5" as the signed-in user from
 * init(), and cleanup() takes both away again. Installations run in their own thread and report
 * back through the event loop, so the tests wait with installAndWait() or a timed check before
 * they look at results. The user, the archive name and the package folder together decide which
 * row and which files belong to an installation.
 */
#include "installthread.h"
#include "mappmanager.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mglobal.h"
#include "mpackagefolders.h"
#include "platformdouble.h"
#include "samplepackages.h"
#include "testworkdir.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using SamplePackages::Entry;

// The package manager with its installation threads: installing for the signed-in user,
// refusals, the install notice, removal with holders counted, opening and shelf lists.
class TestAppManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void installsGoodArchive();
    void chineseNamesRoundTrip();
    void duplicateInstallRefusedWhilePending();
    void installForAnotherUserIgnored();
    void unpackOnlyRecordsNothing();
    void alreadyOnShelfIsSilent();
    void titledPackageInstalledAgain();
    void failedUnpackStillFinishes();
    void managerGoesDuringInstall();
    void installThreadFields_data();
    void installThreadFields();

    void twoUsersOneRemoval();
    void removalByAnotherUserKeepsFiles();
    void removalNeverLeavesPackageRoots();

    void openTpa();
    void categoryList();
    void readTrName_data();
    void readTrName();
    void storedForm_data();
    void storedForm();
    void initUserDirs();

private:
    QString archive(const QString &name, const QList<Entry> &entries);
    // Installs through the manager and waits for the thread's end.
    bool installAndWait(MAppManager &manager, const QString &path, int category, const QString &userId);
    int appinfoRows(const QString &where = QString(), const QVariantList &values = {});

    // Held by pointer so that init() can make a new directory for each test and cleanup() can
    // remove it at a chosen moment, after the database connection has been released.
    std::unique_ptr<TestWorkDir> m_dir;
};

void TestAppManager::init()
{
    m_dir = std::make_unique<TestWorkDir>();
    // Comes after the work directory is made, so that the database is checked in the new directory
    // and not in one left from an earlier test.
    QVERIFY(checkDatabase());
    g_sdcardPath.clear();
    // The installations for "5:..." match this user. A test that installs for "6:..." has to
    // change it first, because the manager ignores installations for anyone but the signed-in
    // user.
    g_tarvelUid = QStringLiteral("5");
}

void TestAppManager::cleanup()
{
    QTest::qWait(0);
    // Objects given to deleteLater() wait for a DeferredDelete event, which ordinary event
    // processing may hold back outside a running loop. Sending these events here lets such objects
    // go before the database and the directory do.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The connection has to be closed while the directory still exists, so this stands before
    // m_dir.reset().
    QVERIFY(MDatabaseManager::releaseConnection());
    g_tarvelUid.clear();
    g_sdcardPath.clear();
    m_dir.reset();
}

// Returns an empty path if the archive could not be written. A later call with the same name, or
// writeArchive() on the returned path, replaces the file; tests do this to install again after a
// successful run has removed the download.
QString TestAppManager::archive(const QString &name, const QList<Entry> &entries)
{
    QDir().mkpath(m_dir->filePath("downloads"));
    const QString path = m_dir->filePath("downloads/" + name);
    return SamplePackages::writeArchive(path, entries) ? path : QString();
}

// True means that the run has ended, not that it worked: failedUnpackStillFinishes gets true for
// an archive that cannot be installed. False means that the manager did not start at all, or that
// 60 seconds were not enough.
bool TestAppManager::installAndWait(MAppManager &manager, const QString &path, int category, const QString &userId)
{
    manager.installTpa(path, category, userId);
    if (!manager.isInstalling(path))
        return false;
    // The queued notice and the end of the run reach the manager.
    return QTest::qWaitFor([&] { return !manager.isInstalling(path); }, 60000);
}

// The where text goes into the statement as it stands, and its "?" marks are filled from values. A
// failed query gives -1, so it cannot pass for a table with no rows.
int TestAppManager::appinfoRows(const QString &where, const QVariantList &values)
{
    MDatabaseManager db;
    bool ok = false;
    QSqlQuery q = db.execSql("select count(*) from appinfo" + (where.isEmpty() ? QString() : " where " + where), &ok, values);
    return ok && q.next() ? q.value(0).toInt() : -1;
}

void TestAppManager::installsGoodArchive()
{
    const QString path = archive("42.tpa", SamplePackages::contentPackage("Abc.tpa", {"tpa_zh_CN=字母歌", "tpa_EN=ABC"}));
    MAppManager manager;
    QSignalSpy installed(&manager, &MAppManager::tpaInstalled);
    // "5:77" is user 5 and application id 77. The parts end up in different columns, uid and
    // appid, as the row read below shows.
    QVERIFY(installAndWait(manager, path, 653, "5:77"));
    // The unpacked place is the package root, then a folder named after the archive, then the
    // package's own folder. Removal later works on the archive's folder, one level above this one.
    const QString folder = m_dir->filePath("data/tarvel/tpa/42.tpa/Abc.tpa");
    // Rows and the notice keep the folder in the stored form (the same text for a plain path).
    const QString stored = MPackageFolders::toStoredForm(folder);
    QCOMPARE(installed.count(), 1);
    // The notice is title, folder and folder again, joined by "?@?", with "::" and the application
    // id at the end. The title is the folder name without .tpa, not one of the translated titles.
    QCOMPARE(installed.at(0).at(0).toString(), QString("Abc?@?%1?@?%1::77").arg(stored));
    QCOMPARE(installed.at(0).at(1).toInt(), 653);
    QCOMPARE(m_dir->readFile("data/tpaprofile/kids"), (folder + "\n").toUtf8());
    QVERIFY(QFileInfo(m_dir->filePath("data/tarvel/tpa/653")).isDir());
    QVERIFY(QFileInfo(m_dir->filePath("data/tpalibs")).isDir());
    QVERIFY(!QFileInfo::exists(path)); // recorded: the download goes

    MDatabaseManager db;
    bool ok = false;
    QSqlQuery row = db.execSql("select labtext, activityname, packagename, type, libname, channelid, appid, uid "
                               "from appinfo", &ok);
    QVERIFY(ok && row.next());
    // labtext keeps the plain name "Abc" even though the package brings titles. Those are stored
    // separately by folder and locale, and are looked up when the shelf is listed.
    QCOMPARE(row.value(0).toString(), QString("Abc"));
    QCOMPARE(row.value(1).toString(), stored);
    QCOMPARE(row.value(2).toString(), stored);
    QCOMPARE(row.value(3).toString(), QString("tpa"));
    QCOMPARE(row.value(4).toString(), QString());
    QCOMPARE(row.value(5).toInt(), 653);
    QCOMPARE(row.value(6).toString(), QString("77"));
    QCOMPARE(row.value(7).toString(), QString("5"));
    QVERIFY(!row.next());
    // Titles in the stored form; the shelf shows the Chinese one.
    QCOMPARE(db.selectRecoderFromTpaname(stored, "zh_CN"), MPackageFolders::toStoredForm("字母歌"));
    // The key tpa_EN in the package's title file is stored under the locale en_GB, so a lookup has
    // to use the locale and not the key.
    QCOMPARE(db.selectRecoderFromTpaname(stored, "en_GB"), QString("ABC"));
    QCOMPARE(manager.getCategoryList(653),
             QStringList{MPackageFolders::toStoredForm("字母歌") + QString("?@?%1?@?%1").arg(stored)});
    QVERIFY(manager.isInstalled("77"));
    QVERIFY(!manager.isInstalled("78"));
}

void TestAppManager::chineseNamesRoundTrip()
{
    PlatformDouble platform;
    const QString path = archive("故事.tpa", SamplePackages::contentPackage("小熊.tpa"));
    const QString folder = m_dir->filePath("data/tarvel/tpa/故事.tpa/小熊.tpa");
    MAppManager manager;
    QSignalSpy installed(&manager, &MAppManager::tpaInstalled);
    QVERIFY(installAndWait(manager, path, 653, "5:8"));
    QCOMPARE(installed.count(), 1);
    // Converting the whole entry must give the same text as the manager produces, so the "?@?"
    // separators have to pass through the conversion unchanged.
    const QString entry = MPackageFolders::toStoredForm(QString("小熊?@?%1?@?%1").arg(folder));
    QCOMPARE(installed.at(0).at(0).toString(), entry + "::8");
    QCOMPARE(manager.getCategoryList(653), QStringList{entry});
    QVERIFY(manager.openTpa("8"));
    // The row holds the folder in the stored form, while the platform has to receive the real
    // path. This fails if openTpa() hands on the column as it was read.
    QCOMPARE(platform.startedPackages().at(0).path, folder);
    // The profile file holds the folder as it is on disk.
    QCOMPARE(m_dir->readFile("data/tpaprofile/kids"), (folder + "\n").toUtf8());
    // Removal takes the entry in either form.
    manager.uninstallTpa(MPackageFolders::fromStoredForm(entry), 653, "5");
    QCOMPARE(appinfoRows(), 0);
    QVERIFY(!QFileInfo::exists(m_dir->filePath("data/tarvel/tpa/故事.tpa")));
}

void TestAppManager::duplicateInstallRefusedWhilePending()
{
    const QString path = archive("42.tpa", SamplePackages::bulkPackage("Abc.tpa", 50, 2000000));
    MAppManager manager;
    QSignalSpy installed(&manager, &MAppManager::tpaInstalled);
    // ignoreMessage() also demands the message: the test fails if the second call does not print
    // this warning.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("now is installing: \"5:77\""));
    manager.installTpa(path, 653, "5:77");
    manager.installTpa(path, 653, "5:77");
    // Installation threads are children of the manager, so counting them shows that the second
    // call made no thread of its own.
    QCOMPARE(manager.findChildren<InstallThread *>().size(), 1);
    QVERIFY(manager.isInstalling(path));
    QTRY_VERIFY_WITH_TIMEOUT(!manager.isInstalling(path), 60000);
    QCOMPARE(installed.count(), 1);
    // Once finished, the same call starts again (and finds the package on the shelf).
    QVERIFY(SamplePackages::writeArchive(path, SamplePackages::contentPackage("Abc.tpa")));
    QVERIFY(installAndWait(manager, path, 653, "5:77"));
    // The second run ends without a notice and without a new row. Since it recorded nothing, it
    // also leaves the archive in place.
    QCOMPARE(installed.count(), 1);
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(appinfoRows(), 1);
}

// The user in the argument is compared with the signed-in user before anything is started: no
// thread, no pending entry and no unpacked folder. The same call works once g_tarvelUid is "5", so
// the refusal leaves nothing behind that blocks it.
void TestAppManager::installForAnotherUserIgnored()
{
    const QString path = archive("42.tpa", SamplePackages::contentPackage("Abc.tpa"));
    g_tarvelUid = QStringLiteral("6");
    MAppManager manager;
    manager.installTpa(path, 653, "5:77");
    QVERIFY(manager.findChildren<InstallThread *>().isEmpty());
    QVERIFY(!manager.isInstalling(path));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("data/tarvel/tpa/42.tpa")));
    g_tarvelUid = QStringLiteral("5");
    QVERIFY(installAndWait(manager, path, 653, "5:77"));
    QCOMPARE(appinfoRows("uid = ?", {"5"}), 1);
}

void TestAppManager::unpackOnlyRecordsNothing()
{
    const QString path = archive("42.tpa", SamplePackages::contentPackage("Abc.tpa", {"tpa_EN=ABC"}));
    const QString cache = m_dir->filePath("data/tarvel/onlinetpa/cache");
    // The id 0 after the colon asks for unpacking without recording. The thread is used here
    // without a manager, so the test reads its result directly.
    InstallThread thread(path, 653, "5:0");
    QSignalSpy installed(&thread, &InstallThread::tpaInstall);
    QSignalSpy finished(&thread, &QThread::finished);
    // This call sets the thread going, with no separate start(). The spies are created before it,
    // because a short run could otherwise finish before anyone listens.
    thread.setParams({}, path, cache);
    QVERIFY(finished.wait(60000));
    QVERIFY(thread.succeeded());
    // The cache gets the same layout as the package root: archive name first, package folder
    // inside it.
    QCOMPARE(thread.installedPath(), cache + "/42.tpa/Abc.tpa");
    QCOMPARE(installed.count(), 0);
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(appinfoRows(), 0);
}

void TestAppManager::alreadyOnShelfIsSilent()
{
    const QString path = archive("42.tpa", SamplePackages::contentPackage("Abc.tpa"));
    MAppManager manager;
    QSignalSpy installed(&manager, &MAppManager::tpaInstalled);
    QVERIFY(installAndWait(manager, path, 653, "5:77"));
    QVERIFY(SamplePackages::writeArchive(path, SamplePackages::contentPackage("Abc.tpa")));
    QVERIFY(installAndWait(manager, path, 653, "5:77"));
    QCOMPARE(installed.count(), 1);
    QVERIFY(QFileInfo::exists(path));
    // Another category is another shelf.
    QVERIFY(installAndWait(manager, path, 47, "5:77"));
    QCOMPARE(installed.count(), 1); // same key (folder, folder, user): the row cannot be added
    QCOMPARE(appinfoRows(), 1);
}

void TestAppManager::titledPackageInstalledAgain()
{
    // On the shelf under its title, so the shelf check misses it: the row exists, the notice
    // still comes (after the row), the archive stays.
    const QString path = archive("7.tpa", SamplePackages::contentPackage("Story.tpa", {"tpa_zh_CN=小熊"}));
    MAppManager manager;
    QSignalSpy installed(&manager, &MAppManager::tpaInstalled);
    QVERIFY(installAndWait(manager, path, 653, "5:88"));
    QVERIFY(SamplePackages::writeArchive(path, SamplePackages::contentPackage("Story.tpa", {"tpa_zh_CN=小熊"})));
    // The row for this folder and user already exists, so adding it fails and the warning is
    // expected. The notice is sent all the same and has the same text as the first one.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("install failed!! appid: 88"));
    QVERIFY(installAndWait(manager, path, 653, "5:88"));
    QCOMPARE(installed.count(), 2);
    QCOMPARE(installed.at(1).at(0).toString(), installed.at(0).at(0).toString());
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(appinfoRows(), 1);
}

// An archive that is refused must still take the manager out of the installing state, or its path
// would stay blocked for another try. It leaves no notice and no row, and the download is kept.
void TestAppManager::failedUnpackStillFinishes()
{
    const QString path = archive("bad.tpa", SamplePackages::hostileArchives().first().entries);
    MAppManager manager;
    QSignalSpy installed(&manager, &MAppManager::tpaInstalled);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("install failed!! appid: 3"));
    QVERIFY(installAndWait(manager, path, 653, "5:3"));
    QCOMPARE(installed.count(), 0);
    QCOMPARE(appinfoRows(), 0);
    QVERIFY(QFileInfo::exists(path));
}

void TestAppManager::managerGoesDuringInstall()
{
    // The screen that made the manager closes while a large package is being unpacked.
    const QString path = archive("9.tpa", SamplePackages::bulkPackage("Big.tpa", 100, 4000000));
    auto manager = std::make_unique<MAppManager>();
    manager->installTpa(path, 653, "5:9");
    QVERIFY(manager->isInstalling(path));
    // The thread carries the archive path as its object name, which is how it is found among the
    // manager's children. QPointer turns null when the thread object is deleted, and the wait
    // below depends on that.
    QPointer<InstallThread> thread = manager->findChild<InstallThread *>(path);
    QVERIFY(thread);
    // A QObject deletes its children, and deleting a running QThread ends the program. The thread
    // therefore has to be let go by the manager before the manager is destroyed.
    manager.reset();   // returns at once, the thread runs on
    // The run completes: the package is recorded for the pupil, its archive goes, and the
    // thread deletes itself.
    QTRY_VERIFY_WITH_TIMEOUT(!thread, 60000);
    QCOMPARE(appinfoRows("appid = ?", {"9"}), 1);
    QVERIFY(!QFileInfo::exists(path));
}

// The id is the text after the last colon, so "1:2:3" gives "3". Without a colon the whole text is
// the id, and an empty argument gives an empty id.
void TestAppManager::installThreadFields_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("appId");
    QTest::newRow("user and id") << "12:345" << "345";
    QTest::newRow("unpack only") << "12:0" << "0";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("no colon") << "99" << "99";
    QTest::newRow("two colons") << "1:2:3" << "3";
}

void TestAppManager::installThreadFields()
{
    QFETCH(QString, argument);
    QFETCH(QString, appId);
    InstallThread thread("x.tpa", 653, argument);
    QCOMPARE(thread.appId(), appId);
    // The thread was not started, so it has to report no success and no path. Callers can then
    // read both without first asking whether it ran.
    QVERIFY(!thread.succeeded());
    QCOMPARE(thread.installedPath(), QString());
}

void TestAppManager::twoUsersOneRemoval()
{
    const QString path = archive("lib.tpa", SamplePackages::libraryPackage("Game.tpa", "LoadLib=1", {"lib.so"}));
    const QString folder = m_dir->filePath("data/tarvel/tpa/lib.tpa/Game.tpa");
    MAppManager manager;
    QVERIFY(installAndWait(manager, path, 653, "5:91"));
    QVERIFY(SamplePackages::writeArchive(path, SamplePackages::libraryPackage("Game.tpa", "LoadLib=1", {"lib.so"})));
    // The second installation is for user 6, so that user must be signed in for it to start. Both
    // users then hold a row for the same folder and the same library.
    g_tarvelUid = QStringLiteral("6");
    QVERIFY(installAndWait(manager, path, 653, "6:91"));
    QCOMPARE(appinfoRows("libname = ?", {"lib.so"}), 2);
    // The test puts the library copy there itself, so that both removals have a file to keep or to
    // delete.
    QVERIFY(m_dir->writeFile("data/tpalibs/lib.so", "copy"));

    const QString entry = QString("Game?@?%1?@?%1").arg(folder);
    QSignalSpy removed(&manager, &MAppManager::tpaUninstalled);
    manager.uninstallTpa(entry, 653, "5");
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).toString(), QString("91"));
    // One holder is left after the first removal, so the package folder and the library copy stay.
    // They go with the second removal, when the count of rows for them drops to zero, together
    // with the profile line and the titles.
    QCOMPARE(appinfoRows(), 1);
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(QFileInfo::exists(m_dir->filePath("data/tpalibs/lib.so")));

    manager.uninstallTpa(entry, 653, "6");
    QCOMPARE(removed.count(), 2);
    QCOMPARE(removed.at(1).at(0).toString(), QString("91"));
    QCOMPARE(appinfoRows(), 0);
    QVERIFY(!QFileInfo::exists(m_dir->filePath("data/tarvel/tpa/lib.tpa")));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("data/tpalibs/lib.so")));
    QCOMPARE(m_dir->readFile("data/tpaprofile/kids"), QByteArray());
    MDatabaseManager db;
    QCOMPARE(db.selectRecoderFromTpaname(folder, "zh_CN"), QString());

    // Nothing left: removal of an unknown entry reports "0".
    manager.uninstallTpa(entry, 653, "6");
    QCOMPARE(removed.at(2).at(0).toString(), QString("0"));
}

void TestAppManager::removalByAnotherUserKeepsFiles()
{
    const QString path = archive("42.tpa", SamplePackages::contentPackage("Abc.tpa"));
    const QString folder = m_dir->filePath("data/tarvel/tpa/42.tpa/Abc.tpa");
    MAppManager manager;
    QVERIFY(installAndWait(manager, path, 653, "5:77"));
    // User 6 never installed it: user 5's package stays whole.
    manager.uninstallTpa(QString("Abc?@?%1?@?%1").arg(folder), 653, "6");
    // User 6 has no row to remove, and the remaining row of user 5 still counts as a holder. That
    // row is what keeps the folder and the profile line.
    QCOMPARE(appinfoRows(), 1);
    QVERIFY(QFileInfo(folder + "/icon.png").isFile());
    QCOMPARE(m_dir->readFile("data/tpaprofile/kids"), (folder + "\n").toUtf8());
    // Taking it off the shelf removes the row only (the shelf's entry holds the stored form).
    manager.removeShelfItem(QString("Abc?@?%1?@?%1").arg(MPackageFolders::toStoredForm(folder)), 1, "5");
    QCOMPARE(appinfoRows(), 0);
    QVERIFY(QFileInfo(folder + "/icon.png").isFile());
}

// Removal deletes the parent of the folder named in the entry, so the entry's text decides what
// would be lost. The entries here have no row in the database, which means that no holder count
// protects the files and the path checks alone must do it.
void TestAppManager::removalNeverLeavesPackageRoots()
{
    MAppManager manager;
    QVERIFY(m_dir->writeFile("precious/keep/file.txt", "keep"));
    QVERIFY(m_dir->writeFile("data/tarvel/tpa/evil.tpa/keep", "x"));
    QDir().mkpath(m_dir->filePath("data/tarvel/tpa/link.tpa"));
    QVERIFY(QFile::link(m_dir->filePath("precious"), m_dir->filePath("data/tarvel/tpa/link.tpa/Pkg.tpa")));
    // Here the archive's folder itself is a link, so outside.tpa/keep looks like a path inside the
    // package root but really lies in precious.
    QVERIFY(QFile::link(m_dir->filePath("precious"), m_dir->filePath("data/tarvel/tpa/outside.tpa")));
    const QStringList folders{
        m_dir->filePath("precious/keep"),                                  // parent outside
        m_dir->filePath("data/tarvel/tpa/evil.tpa/../../../precious/keep"), // climbs out
        m_dir->filePath("data/tarvel/tpa/outside.tpa/keep"),                // parent is a link
        m_dir->filePath("data/tarvel/tpa/x.tpa"),                           // parent is the root
    };
    for (const QString &folder : folders)
        manager.uninstallTpa(QString("X?@?%1?@?%1").arg(folder), 653, "5");
    QCOMPARE(m_dir->readFile("precious/keep/file.txt"), QByteArray("keep"));
    // For the entry x.tpa the parent is the package root, so deleting the parent would take every
    // installed package with it.
    QVERIFY(QFileInfo(m_dir->filePath("data/tarvel/tpa")).isDir());
    // A link inside a package folder is removed, not followed.
    manager.uninstallTpa(QString("X?@?%1?@?%1").arg(m_dir->filePath("data/tarvel/tpa/link.tpa/Pkg.tpa")), 653, "5");
    QVERIFY(!QFileInfo::exists(m_dir->filePath("data/tarvel/tpa/link.tpa")));
    // The link Pkg.tpa points at precious. Following it while deleting would have emptied that
    // folder, so the file in it shows that just the link was removed.
    QCOMPARE(m_dir->readFile("precious/keep/file.txt"), QByteArray("keep"));
}

void TestAppManager::openTpa()
{
    PlatformDouble platform;
    MAppManager manager;
    // An unknown id gives false, and the platform is not asked to start anything.
    QVERIFY(!manager.openTpa("77"));
    QVERIFY(platform.startedPackages().isEmpty());

    QVERIFY(installAndWait(manager, archive("42.tpa", SamplePackages::contentPackage("Abc.tpa")), 653, "5:77"));
    // The setting is written with blanks, " Load Lib = 1", and must be read like "LoadLib=1". Of
    // the two libraries in this package, C.SO is the one recorded, with its upper-case name
    // unchanged.
    QVERIFY(installAndWait(manager, archive("lib.tpa", SamplePackages::libraryPackage("Game.tpa", " Load Lib = 1", {"b.so", "C.SO"})), 653, "5:91"));
    QVERIFY(manager.openTpa("77"));
    QVERIFY(manager.openTpa("91"));
    const auto started = platform.startedPackages();
    QCOMPARE(started.size(), 2);
    QCOMPARE(started.at(0).path, m_dir->filePath("data/tarvel/tpa/42.tpa/Abc.tpa"));
    QCOMPARE(started.at(0).libraryPath, QString());
    QCOMPARE(started.at(0).mode, 5);
    QCOMPARE(started.at(0).deviceId, platform.plugin()->getDeviceId());
    QCOMPARE(started.at(1).path, m_dir->filePath("data/tarvel/tpa/lib.tpa/Game.tpa"));
    // The row holds just the library's file name; openTpa() puts the platform's files folder and
    // data/tpalibs in front of it. A package without a library is started with an empty library
    // path.
    QCOMPARE(started.at(1).libraryPath, platform.plugin()->getFilesDir() + "/data/tpalibs/C.SO");
    MDatabaseManager db;
    bool ok = false;
    QSqlQuery q = db.execSql("select libname from appinfo where appid = ?", &ok, {"91"});
    QVERIFY(ok && q.next());
    QCOMPARE(q.value(0).toString(), QString("C.SO"));
}

void TestAppManager::categoryList()
{
    MDatabaseManager db;
    const QString present = m_dir->filePath("data/tarvel/tpa/1.tpa/Here.tpa");
    const QString chinese = MPackageFolders::toStoredForm(m_dir->filePath("data/tarvel/tpa/2.tpa/故事.tpa"));
    // No folder is made for this one, in contrast to the two above. Its row is valid, but the list
    // has to leave it out because the package is not on the disk.
    const QString gone = m_dir->filePath("data/tarvel/tpa/3.tpa/Gone.tpa");
    QDir().mkpath(present);
    QDir().mkpath(m_dir->filePath("data/tarvel/tpa/2.tpa/故事.tpa"));
    QVERIFY(db.insertRecoderToAppinfo("Here", present, present, "", "tpa", 653, "1", "5"));
    QVERIFY(db.insertRecoderToAppinfo(MPackageFolders::toStoredForm("故事"), chinese, chinese, "", "tpa", 653, "2", "5"));
    QVERIFY(db.insertRecoderToAppinfo("Gone", gone, gone, "", "tpa", 653, "3", "5"));
    // The same folder as "Here", for user 6. The row can be added because the user is part of the
    // key, and it must not show up as a second entry on user 5's shelf.
    QVERIFY(db.insertRecoderToAppinfo("Other", present, present, "", "tpa", 653, "1", "6"));
    QVERIFY(db.insertRecoderToAppinfo("Reader", "org.reader", "Reader.Main.apk", "", "apk", 653, "9", "5"));
    // An apk is listed if apklist.txt names it, so this one is dropped while org.reader stays and
    // takes its title 阅读 from that file.
    QVERIFY(db.insertRecoderToAppinfo("Unlisted", "org.none", "None.apk", "", "apk", 653, "10", "5"));
    QVERIFY(db.insertRecoderToAppinfo("Odd", "x", "y", "", "tpa", 653, "11", "5"));
    QVERIFY(db.insertRecoderToTpaname(present, MPackageFolders::toStoredForm("这里"), "zh_CN"));
    QVERIFY(db.insertRecoderToTpaname(present, "Here!", "en_GB"));
    QVERIFY(db.insertRecoderToRecommandAppInfo("Rec", "org.rec", "Rec.apk", "zh", 653));
    QString userFolder;
    getKidsDataPath(userFolder);
    QVERIFY(m_dir->writeFile("data/divederere/apklist.txt",
                             QString("阅读?@?org.reader?@?Reader.Main.apk\n").toUtf8()));

    MAppManager manager;
    const QStringList list = manager.getCategoryList(653);
    // Recommended applications come first, then the user's own. A zh_CN title replaces the name in
    // the row, as with "Here"; 故事 has no title and keeps its row's name.
    QCOMPARE(list, (QStringList{"Rec?@?org.rec?@?Rec.apk",
                                MPackageFolders::toStoredForm("这里") + QString("?@?%1?@?%1").arg(present),
                                MPackageFolders::toStoredForm("故事") + QString("?@?%1?@?%1").arg(chinese),
                                MPackageFolders::toStoredForm("阅读") + "?@?org.reader?@?Reader.Main.apk"}));
    QCOMPARE(manager.getCategoryList(47), QStringList());
}

// Both lists get one element per line, so they stay in step: a blank line adds an empty pair and
// an unknown key adds its title with an empty locale. Blanks and a carriage return at the ends are
// cut off, and a second "=" ends the title, so "a=b" gives "a". A line end after the last line
// adds nothing.
void TestAppManager::readTrName_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("locales");
    QTest::newRow("two") << QByteArray("tpa_zh_CN=小熊\ntpa_EN=Bear\n") << QStringList{"小熊", "Bear"}
                         << QStringList{"zh_CN", "en_GB"};
    QTest::newRow("taiwan key") << QByteArray("tpa_zh_TW=Title") << QStringList{"Title"} << QStringList{"zh_CW"};
    QTest::newRow("unknown key") << QByteArray("xx=Title\n") << QStringList{"Title"} << QStringList{""};
    QTest::newRow("blank line and spaces") << QByteArray("  tpa_SE=Björn  \n\ntpa_CH=a=b\n")
                                           << QStringList{"Björn", "", "a"} << QStringList{"se_SE", "", "ch_CH"};
    QTest::newRow("crlf") << QByteArray("tpa_JP=x\r\n") << QStringList{"x"} << QStringList{"jp_JP"};
}

void TestAppManager::readTrName()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, locales);
    QVERIFY(m_dir->writeFile("pkg/TpaTrName.txt", file));
    MAppManager manager;
    // The lists start with old content to show that readTrName() replaces it instead of adding to
    // it. A folder without the file also leaves both lists empty.
    QStringList gotTitles{"old"};
    QStringList gotLocales{"old"};
    manager.readTrName(gotTitles, gotLocales, m_dir->filePath("pkg"));
    QCOMPARE(gotTitles, titles);
    QCOMPARE(gotLocales, locales);
    manager.readTrName(gotTitles, gotLocales, m_dir->filePath("none"));
    QVERIFY(gotTitles.isEmpty() && gotLocales.isEmpty());
    // Fixes the size of the locale table, so adding or dropping a locale has to be matched here.
    QCOMPARE(MAppManager::localeTable().size(), 31);
}

void TestAppManager::storedForm_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("ascii") << "/data/tarvel/tpa/1.tpa/A.tpa";
    QTest::newRow("chinese") << "/data/小熊.tpa";
    QTest::newRow("latin") << "Björn";
    QTest::newRow("empty") << "";
}

void TestAppManager::storedForm()
{
    QFETCH(QString, plain);
    const QString stored = MPackageFolders::toStoredForm(plain);
    // Converting there and back must give the same text, because folders are written to the
    // database in the stored form and used on the disk in the plain one.
    QCOMPARE(MPackageFolders::fromStoredForm(stored), plain);
    // A text that is not in the stored form reads as it is.
    if (plain != QLatin1String("Björn"))
        QCOMPARE(MPackageFolders::fromStoredForm(plain), plain);
    QCOMPARE(MPackageFolders::fromStoredForm("Björn"), QString("Björn"));
}

void TestAppManager::initUserDirs()
{
    MAppManager manager;
    // The returned path ends with a slash, so a file name can be appended directly. The picture
    // folder beside it and the shared package root are made by the same call.
    QCOMPARE(manager.initUserDirs("5"), m_dir->path() + "/data/tarvel/doruv3/5/json/");
    QVERIFY(QFileInfo(m_dir->filePath("data/tarvel/doruv3/5/picture")).isDir());
    QVERIFY(QFileInfo(m_dir->filePath("data/tarvel/tpa")).isDir());
}

// The test class is declared in this source file, so its generated meta-object code has to be
// included here, after the class.
QTEST_MAIN(TestAppManager)
#include "tst_mappmanager.moc"
