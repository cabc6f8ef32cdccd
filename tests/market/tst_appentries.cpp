/*
 * Runs MAppManager on a new work directory and database for each test and compares the
 * apkInstalled signal, the appinfo rows and the packages passed to the platform double. A row
 * arises in two ways: installApk() leaves a note that a later three-string apkInstalled() report
 * completes, while configApk() records straight away. configApk() books the row for the user in
 * g_tarvelUid, so tests switch that global to act as another pupil. Entries are strings of the
 * form title?@?package?@?activity.apk.
 */
#include "mappmanager.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mglobal.h"
#include "mnotifier.h"
#include "mpackagefolders.h"
#include "platformdouble.h"
#include "testworkdir.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Applications of the platform on the shelves: noted before the platform installs them,
// recorded per user when it reports them, removed with holders counted, and the list file
// that gives them their titles.
class TestAppEntries : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void noteThenReport();
    void secondNoteReplacesFirst();
    void reportWithoutNoteIgnored();
    void configApkFromMarket();
    void configApkTwiceRecordsOnce();
    void removalWithTwoHolders();
    void platformRemovalDropsRows();
    void removalKeepsAnotherPackageWithTheSameActivity();
    void listFile_data();
    void listFile();

private:
    int rows(const QString &where = QString(), const QVariantList &values = {});
    std::unique_ptr<TestWorkDir> m_dir;
};

void TestAppEntries::init()
{
    // The directory is in place before the database is checked, and cleanup() goes the other way
    // round: connection first, directory last.
    m_dir = std::make_unique<TestWorkDir>();
    QVERIFY(checkDatabase());
    g_tarvelUid = QStringLiteral("5");
}

void TestAppEntries::cleanup()
{
    // Has to precede m_dir.reset(), so that no open connection outlives the directory of this
    // test.
    QVERIFY(MDatabaseManager::releaseConnection());
    g_tarvelUid.clear();
    m_dir.reset();
}

// Counts appinfo rows. The condition is pasted into the statement while the values are bound to
// its question marks, as in rows("packagename = ?", {"org.draw"}). A failed query gives -1, so it
// cannot pass for an empty table.
int TestAppEntries::rows(const QString &where, const QVariantList &values)
{
    MDatabaseManager db;
    bool ok = false;
    QSqlQuery q = db.execSql("select count(*) from appinfo" + (where.isEmpty() ? QString() : " where " + where), &ok, values);
    return ok && q.next() ? q.value(0).toInt() : -1;
}

void TestAppEntries::noteThenReport()
{
    QVERIFY(m_dir->writeFile("downloads/reader.apk", "app"));
    QVERIFY(m_dir->writeFile("data/divederere/apklist.txt", "读书?@?reader?@?Reader.Main.apk\n"));
    MAppManager manager;
    // The name is overloaded: the signal takes a string and a number, the platform's report takes
    // three strings. qOverload picks the signal.
    QSignalSpy installed(&manager, qOverload<QString, int>(&MAppManager::apkInstalled));
    // "5:91" is user and application: they return below as uid 5 and appid 91, and the signal's
    // entry ends in ::91.
    manager.installApk(m_dir->filePath("downloads/reader.apk"), 653, "5:91");
    // Noting alone announces nothing; the signal waits for the report.
    QCOMPARE(installed.count(), 0);
    manager.apkInstalled(QString("reader"), QString("Reader.Main"), QString("读书"));
    QCOMPARE(installed.count(), 1);
    const QString entry = MPackageFolders::toStoredForm("读书?@?reader?@?Reader.Main.apk");
    QCOMPARE(installed.at(0).at(0).toString(), entry + "::91");
    QCOMPARE(installed.at(0).at(1).toInt(), 653);
    // The downloaded file is used up once its installation has been reported.
    QVERIFY(!QFileInfo::exists(m_dir->filePath("downloads/reader.apk")));
    QCOMPARE(rows("type = 'apk' and packagename = ? and activityname = ? and appid = ? and uid = ? and channelid = 653",
                  {"reader", "Reader.Main.apk", "91", "5"}),
             1);
    QCOMPARE(manager.getCategoryList(653), QStringList{entry});
    // A second report for the same package finds no note.
    manager.apkInstalled(QString("reader"), QString("Reader.Main"), QString("读书"));
    QCOMPARE(installed.count(), 1);
}

void TestAppEntries::secondNoteReplacesFirst()
{
    // Both files share a base name equal to the package reported later, so the two notes compete
    // for one report.
    QVERIFY(m_dir->writeFile("a/reader.apk", "first"));
    QVERIFY(m_dir->writeFile("b/reader.apk", "second"));
    MAppManager manager;
    QSignalSpy installed(&manager, qOverload<QString, int>(&MAppManager::apkInstalled));
    manager.installApk(m_dir->filePath("a/reader.apk"), 653, "5:1");
    manager.installApk(m_dir->filePath("b/reader.apk"), 51, "5:2");
    manager.apkInstalled(QString("reader"), QString("R"), QString("Reader"));
    QCOMPARE(installed.count(), 1);
    // Channel 51 and application 2 belong to the second note. Only its file is deleted; the first
    // download stays on disk although its note is gone.
    QCOMPARE(installed.at(0).at(1).toInt(), 51);
    QVERIFY(installed.at(0).at(0).toString().endsWith("::2"));
    QVERIFY(QFileInfo::exists(m_dir->filePath("a/reader.apk")));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("b/reader.apk")));
    QCOMPARE(rows(), 1);
}

void TestAppEntries::reportWithoutNoteIgnored()
{
    MAppManager manager;
    QSignalSpy installed(&manager, qOverload<QString, int>(&MAppManager::apkInstalled));
    manager.apkInstalled(QString("other"), QString("Other"), QString("Other"));
    QCOMPARE(installed.count(), 0);
    QCOMPARE(rows(), 0);
}

void TestAppEntries::configApkFromMarket()
{
    PlatformDouble platform;
    MAppManager manager;
    QSignalSpy installed(&manager, qOverload<QString, int>(&MAppManager::apkInstalled));
    // Through the notifier as the home screen wires it.
    connect(platform.plugin()->getNotifier(), &MNotifier::marketApkInstalled, &manager, &MAppManager::configApk);
    // Here the last argument is channel and application, 653 and 91, unlike installApk(), where
    // the first part is the user.
    emit platform.plugin()->getNotifier()->marketApkInstalled("org.paint", "Paint.Main", "画画", "653:91");
    QCOMPARE(installed.count(), 1);
    QCOMPARE(installed.at(0).at(0).toString(), MPackageFolders::toStoredForm("画画?@?org.paint?@?Paint.Main.apk::91"));
    QCOMPARE(rows("channelid = 653 and appid = '91' and labtext = ?", {MPackageFolders::toStoredForm("画画")}), 1);
}

void TestAppEntries::configApkTwiceRecordsOnce()
{
    QVERIFY(m_dir->writeFile("data/divederere/apklist.txt", "Paint?@?org.paint?@?Paint.Main.apk\n"));
    MAppManager manager;
    QSignalSpy installed(&manager, qOverload<QString, int>(&MAppManager::apkInstalled));
    manager.configApk("org.paint", "Paint.Main", "Paint", "653:91");
    manager.configApk("org.paint", "Paint.Main", "Paint", "653:91");
    // The repeated call neither adds a row nor sends a second signal.
    QCOMPARE(installed.count(), 1);
    QCOMPARE(rows(), 1);
}

void TestAppEntries::removalWithTwoHolders()
{
    PlatformDouble platform;
    MAppManager manager;
    manager.configApk("org.paint", "Paint.Main", "Paint", "653:91");
    // Switching the user makes the same call create a second holder, so one package now has two
    // rows.
    g_tarvelUid = QStringLiteral("6");
    manager.configApk("org.paint", "Paint.Main", "Paint", "653:91");
    QCOMPARE(rows(), 2);
    const QString entry = "Paint?@?org.paint?@?Paint.Main.apk";
    // A user who does not hold it changes nothing.
    manager.uninstallApk(entry, 653, "7");
    QCOMPARE(rows(), 2);
    QVERIFY(platform.plugin()->removedPackages().isEmpty());
    // User 5 loses the row, but user 6 still holds the package, so the platform is not asked to
    // remove it.
    manager.uninstallApk(entry, 653, "5");
    QCOMPARE(rows(), 1);
    QVERIFY(platform.plugin()->removedPackages().isEmpty());
    // The spy is attached before the last holder goes, since that step is the one that sets off
    // the platform's removal.
    QSignalSpy removed(platform.plugin()->getNotifier(), &MNotifier::packageRemoved);
    manager.uninstallApk(entry, 653, "6");
    QCOMPARE(rows(), 0);
    QCOMPARE(platform.plugin()->removedPackages(), QStringList{"org.paint"});
    QCOMPARE(removed.count(), 0); // reported after returning
    QVERIFY(removed.wait(5000));
    QCOMPARE(removed.at(0).at(0).toString(), QString("org.paint"));
}

// Two packages whose activities have the same name: removing one, as an uninstall or as a shelf
// entry taken off, leaves the other on the pupil's shelf.
void TestAppEntries::removalKeepsAnotherPackageWithTheSameActivity()
{
    PlatformDouble platform;
    MAppManager manager;
    manager.configApk("org.paint", "Main", "Paint", "653:91");
    manager.configApk("org.draw", "Main", "Draw", "653:92");
    QCOMPARE(rows(), 2);
    manager.uninstallApk("Paint?@?org.paint?@?Main.apk", 653, "5");
    QCOMPARE(rows(), 1);
    QCOMPARE(rows("packagename = ?", {"org.draw"}), 1);

    // Puts Paint back beside Draw, so the second half again starts with two rows and removes the
    // other one.
    manager.configApk("org.paint", "Main", "Paint", "653:91");
    manager.removeShelfItem("Draw?@?org.draw?@?Main.apk", 653, "5");
    QCOMPARE(rows(), 1);
    QCOMPARE(rows("packagename = ?", {"org.paint"}), 1);
}

void TestAppEntries::platformRemovalDropsRows()
{
    MAppManager manager;
    manager.configApk("org.paint", "Paint.Main", "Paint", "653:91");
    // A package name with a quote and SQL text has to be handled as plain data. Removing it drops
    // its own row only, so three rows become two.
    manager.configApk("org.paint'; drop table appinfo; --", "X", "X", "653:92");
    g_tarvelUid = QStringLiteral("6");
    manager.configApk("org.paint", "Paint.Main", "Paint", "51:91");
    manager.uninstallApk(QString("org.paint'; drop table appinfo; --"));
    QCOMPARE(rows(), 2);
    // The form with only a package name ignores user and channel: the rows of user 5 in channel
    // 653 and user 6 in channel 51 both go.
    manager.uninstallApk(QString("org.paint"));
    QCOMPARE(rows(), 0);
}

void TestAppEntries::listFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("plain") << QByteArray("A?@?a?@?A.apk\nB?@?b?@?B.apk\n") << QStringList{"A?@?a?@?A.apk", "B?@?b?@?B.apk"};
    // A line without separators is the start of a title and is joined to the next line, with the
    // line break kept.
    QTest::newRow("split title") << QByteArray("Line one\nline two?@?a?@?A.apk\n")
                                 << QStringList{"Line one\nline two?@?a?@?A.apk"};
    // Blank lines and the com.tarvel.home entry are dropped, and the carriage return before a line
    // break is removed.
    QTest::newRow("skips") << QByteArray("\nSys?@?com.tarvel.home?@?Home.apk\nA?@?a?@?A.apk\r\n\n")
                           << QStringList{"A?@?a?@?A.apk"};
    QTest::newRow("chinese stays stored") << QString("数学?@?m?@?M.apk\n").toUtf8()
                                          << QStringList{MPackageFolders::toStoredForm("数学?@?m?@?M.apk")};
    // An incomplete last line has nothing to join and is returned as an entry of its own.
    QTest::newRow("unfinished last") << QByteArray("A?@?a?@?A.apk\ntail") << QStringList{"A?@?a?@?A.apk", "tail"};
}

void TestAppEntries::listFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, entries);
    MAppManager manager;
    // The old content shows that the list is emptied even when the file is missing and the call
    // returns false.
    QStringList list{"old"};
    QVERIFY(!manager.readApkListFile(list));
    QVERIFY(list.isEmpty());
    QVERIFY(m_dir->writeFile("data/divederere/apklist.txt", file));
    QVERIFY(manager.readApkListFile(list));
    QCOMPARE(list, entries);
}

QTEST_MAIN(TestAppEntries)
#include "tst_appentries.moc"
