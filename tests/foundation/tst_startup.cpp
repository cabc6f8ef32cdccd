/*
 * Runs the start-up steps of MStartup on real files: planted version records, databases, updater
 * scripts and folders with chosen modes. Each step is judged by its return value and by what is
 * left on disk, and scripts leave mark files that show whether they ran. Tests that change the
 * current directory, the umask or an environment variable save the old value and put it back, as a
 * rule before the assertions that depend on it, because a failed QCOMPARE or QVERIFY leaves the
 * test method at once. The last test chains the steps in order: enter the working folder, collect
 * library paths, swap the updater, run it, then start a package through MPlatformPlugin.
 */
#include "mstartup.h"
#include "logcapture.h"
#include "mnotifier.h"
#include "mplatformplugin.h"
#include "testworkdir.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include "mdatabasemanager.h"
#include "mdatabaseschema.h"

class tst_Startup : public QObject
{
    Q_OBJECT
private slots:
    void versionReset_data();
    void versionReset();
    void compareVersions_data();
    void compareVersions();
    void versionRecordUpdate_data();
    void versionRecordUpdate();
    void updaterSwap_data();
    void updaterSwap();
    void untrustedNewUpdaterIsLeftAlone_data();
    void untrustedNewUpdaterIsLeftAlone();
    void updaterRunGetsArgumentList();
    void missingUpdaterDoesNotStop();
    void updaterLogHoldsNoKeys();
    void workingDirectoryOption_data();
    void workingDirectoryOption();
    void pluginFolderOnlyWhenPrivate();
    void sharedWorkingFolderServesNoPlugins();
    void untrustedUpdaterIsNotRun_data();
    void untrustedUpdaterIsNotRun();
    void existingFoldersKeepTheirMode_data();
    void existingFoldersKeepTheirMode();
    void folderThatAppearsMeanwhile_data();
    void folderThatAppearsMeanwhile();
    void workingFolderNamesProgramsOnlyWhenPrivate_data();
    void workingFolderNamesProgramsOnlyWhenPrivate();

private:
    // These helpers are not slots, so Qt Test does not run them as tests of their own.
    static void writeRecord(const TestWorkDir &dir, const QString &name, const QString &version);
    static void writeExecutable(const TestWorkDir &dir, const QString &name, const QByteArray &script);
};

void tst_Startup::writeRecord(const TestWorkDir &dir, const QString &name, const QString &version)
{
    // The record is written out when this object is destroyed at the end of the helper, so callers
    // find it on disk.
    QSettings s(dir.filePath("versioninfo"), QSettings::IniFormat);
    s.setValue("name", name);
    s.setValue("curVer", version);
    // Differs from the date that updateVersionRecord() writes, which lets a test tell an untouched
    // record from a rewritten one.
    s.setValue("curVerDate", "2013-01-01");
}

void tst_Startup::writeExecutable(const TestWorkDir &dir, const QString &name, const QByteArray &script)
{
    // A failed QVERIFY returns from this helper and not from the calling test, though the test is
    // still marked as failed.
    QVERIFY(dir.writeFile(name, script));
    // Replaces the whole set of permissions with owner-only ones. Tests that need a group or
    // others bit add it afterwards, so that this bit is the sole difference.
    QFile::setPermissions(dir.filePath(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void tst_Startup::versionReset_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("reset");
    QTest::newRow("own edition 1.3.9") << "DivedeRere" << "1.3.9" << true;
    QTest::newRow("own edition 1.4.2") << "DivedeRere" << "1.4.2" << false;
    // The name only has to contain "kids", in upper or lower case: "Tarvel-Kids", "TarvelKids" and
    // "KIDS" all fall under the same rule.
    QTest::newRow("kids 1.3.9") << "Tarvel-Kids" << "1.3.9" << true;
    QTest::newRow("kids 1.4.2") << "TarvelKids" << "1.4.2" << false;
    QTest::newRow("kids upper case") << "KIDS" << "1.2" << true;
    // Without a readable minor number the record counts as old: "2" is reset although its major
    // number is higher, and so is "1.x.0" below.
    QTest::newRow("kids no minor") << "kids" << "2" << true;
    QTest::newRow("kids minor not a number") << "kids" << "1.x.0" << true;
    // The school edition is judged differently: 2.0.5 is reset while 1.1.0 is kept.
    QTest::newRow("school 2.0.5") << "Tarvel-School" << "2.0.5" << true;
    QTest::newRow("school 1.1.0") << "Tarvel-School" << "1.1.0" << false;
    // The name contains both words. Version 1.2.0 is reset, as the kids row with 1.2 is.
    QTest::newRow("kids wins over school") << "kids school" << "1.2.0" << true;
    // A name that matches none of the editions is left alone, however low its version.
    QTest::newRow("neither") << "Tarvel-Home" << "0.1" << false;
    QTest::newRow("empty") << "" << "" << false;
}

void tst_Startup::versionReset()
{
    QFETCH(QString, name);
    QFETCH(QString, version);
    QFETCH(bool, reset);
    // The decision is checked first by itself, then through resetIncompatibleData(), which reads
    // the same name and version from the record on disk.
    QCOMPARE(MStartup::needsVersionReset(name, version), reset);

    TestWorkDir dir;
    writeRecord(dir, name, version);
    QVERIFY(dir.writeFile("revururude.ini", "[babydata]\ntheme=:/\n"));
    QVERIFY(QDir(dir.path()).mkdir("databases"));
    QVERIFY(dir.writeFile("databases/divederere.db", "db"));
    // The log and index of a write-ahead-logged file go with it.
    QVERIFY(dir.writeFile("databases/divederere.db-wal", "log"));
    QVERIFY(dir.writeFile("databases/divederere.db-shm", "index"));
    // A reset removes particular files and not the whole folder, so this database must survive in
    // every row.
    QVERIFY(dir.writeFile("databases/other.db", "kept"));
    // The return value tells whether a reset took place; the files below must agree with it.
    QCOMPARE(MStartup::resetIncompatibleData(dir.path()), reset);
    QCOMPARE(QFile::exists(dir.filePath("versioninfo")), !reset);
    QCOMPARE(QFile::exists(dir.filePath("revururude.ini")), !reset);
    QCOMPARE(QFile::exists(dir.filePath("databases/divederere.db")), !reset);
    QCOMPARE(QFile::exists(dir.filePath("databases/divederere.db-wal")), !reset);
    QCOMPARE(QFile::exists(dir.filePath("databases/divederere.db-shm")), !reset);
    QVERIFY(QFile::exists(dir.filePath("databases/other.db")));
}

void tst_Startup::compareVersions_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    QTest::newRow("equal") << "1.4.0" << "1.4.0" << 0;
    // A missing part is not taken as 0: when the shared parts are equal, the version with fewer
    // parts is the lower one.
    QTest::newRow("shorter is lower") << "1.4" << "1.4.0" << -1;
    QTest::newRow("longer is higher") << "1.4.0.1" << "1.4.0" << 1;
    // Parts are compared as numbers, so 10 is above 9. As text, "10" would sort before "9".
    QTest::newRow("numeric not text") << "1.10.0" << "1.9.9" << 1;
    QTest::newRow("major decides") << "2.0" << "1.4.0" << 1;
    QTest::newRow("lower minor") << "0.9" << "1.4.0" << -1;
    QTest::newRow("patch") << "1.4.2" << "1.4.0" << 1;
    // The "x" is read as 0, which makes both sides 1, 0, 5.
    QTest::newRow("not a number is 0") << "1.x.5" << "1.0.5" << 0;
    QTest::newRow("leading zeros") << "1.04.0" << "1.4.0" << 0;
}

void tst_Startup::compareVersions()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    const int result = MStartup::compareVersions(a, b);
    // Just the sign of the result is promised, so it is reduced to -1, 0 or 1 before comparing.
    QCOMPARE(result < 0 ? -1 : result > 0 ? 1 : 0, order);
    // Swapping the arguments must turn the sign round, which makes every row test both directions.
    const int reverse = MStartup::compareVersions(b, a);
    QCOMPARE(reverse < 0 ? -1 : reverse > 0 ? 1 : 0, -order);
}

void tst_Startup::versionRecordUpdate_data()
{
    QTest::addColumn<QString>("stored");   // "-" for no record
    QTest::addColumn<bool>("written");
    QTest::newRow("no record") << "-" << true;
    QTest::newRow("empty version") << "" << true;
    // Follows the rule of compareVersions(): "1.4" has fewer parts than "1.4.0" and is therefore
    // lower, so the record is rewritten.
    QTest::newRow("1.4 is lower") << "1.4" << true;
    QTest::newRow("0.9") << "0.9" << true;
    QTest::newRow("1.4.0 equal") << "1.4.0" << false;
    // A record from a higher version is kept, so starting this version does not lower it.
    QTest::newRow("1.4.2 higher") << "1.4.2" << false;
    QTest::newRow("2.0 higher") << "2.0" << false;
}

void tst_Startup::versionRecordUpdate()
{
    QFETCH(QString, stored);
    QFETCH(bool, written);
    TestWorkDir dir;
    if (stored != "-")
        writeRecord(dir, "OldName", stored);
    QCOMPARE(MStartup::updateVersionRecord(dir.path()), written);
    QSettings s(dir.filePath("versioninfo"), QSettings::IniFormat);
    // The three values change together or not at all; a rewritten version beside the old name or
    // date would fail.
    QCOMPARE(s.value("curVer").toString(), written ? QString("1.4.0") : stored);
    QCOMPARE(s.value("name").toString(), written ? QString("DivedeRere") : QString("OldName"));
    QCOMPARE(s.value("curVerDate").toString(), written ? QString("2014-08-30") : QString("2013-01-01"));
}

void tst_Startup::updaterSwap_data()
{
    QTest::addColumn<bool>("oldPresent");
    QTest::addColumn<bool>("newPresent");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("oldContent");   // content of UpdaterApp.exe afterwards
    QTest::addColumn<bool>("newRemains");
    QTest::newRow("none") << false << false << "UpdaterApp.exe" << QByteArray() << false;
    QTest::newRow("old only") << true << false << "UpdaterApp.exe" << QByteArray("old") << false;
    // With no old updater to replace, the new one stays under its own name and that name is
    // returned.
    QTest::newRow("new only") << false << true << "UpdaterApp1.exe" << QByteArray() << true;
    // The new updater takes the place of the old one: its content is found under UpdaterApp.exe,
    // and UpdaterApp1.exe is gone.
    QTest::newRow("both") << true << true << "UpdaterApp.exe" << QByteArray("new") << false;
}

void tst_Startup::updaterSwap()
{
    QFETCH(bool, oldPresent);
    QFETCH(bool, newPresent);
    QFETCH(QString, program);
    QFETCH(QByteArray, oldContent);
    QFETCH(bool, newRemains);
    TestWorkDir dir;
    if (oldPresent)
        writeExecutable(dir, "UpdaterApp.exe", "old");
    if (newPresent)
        writeExecutable(dir, "UpdaterApp1.exe", "new");
    QCOMPARE(MStartup::swapUpdater(dir.path()), program);
    // The rows without an UpdaterApp.exe afterwards expect empty content here, as a missing file
    // reads as empty.
    QCOMPARE(dir.readFile("UpdaterApp.exe"), oldContent);
    QCOMPARE(QFile::exists(dir.filePath("UpdaterApp1.exe")), newRemains);
}

void tst_Startup::untrustedNewUpdaterIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("writable by others") << "world-writable";
    QTest::newRow("writable by its group") << "group-writable";
    QTest::newRow("link") << "link";
    QTest::newRow("folder") << "folder";
}

void tst_Startup::untrustedNewUpdaterIsLeftAlone()
{
    QFETCH(QString, kind);
    TestWorkDir dir;
    writeExecutable(dir, "UpdaterApp.exe", "old");
    const QString fresh = dir.filePath("UpdaterApp1.exe");
    if (kind.endsWith("-writable")) {
        writeExecutable(dir, "UpdaterApp1.exe", "new");
        // Adds a single write bit to a file that otherwise belongs to its owner alone, so a
        // refusal can be put down to that bit.
        QFile::setPermissions(fresh, QFile::permissions(fresh)
                                         | (kind == "world-writable" ? QFile::WriteOther : QFile::WriteGroup));
    } else if (kind == "link") {
        // The link's target is an ordinary owner-only program, so it is the link itself that gets
        // refused.
        writeExecutable(dir, "elsewhere", "new");
        QVERIFY(QFile::link(dir.filePath("elsewhere"), fresh));
    } else {
        QVERIFY(QDir(dir.path()).mkdir("UpdaterApp1.exe"));
    }
    // The old updater is still the one to run, and its content shows that nothing was moved over
    // it.
    QCOMPARE(MStartup::swapUpdater(dir.path()), QString("UpdaterApp.exe"));
    QCOMPARE(dir.readFile("UpdaterApp.exe"), QByteArray("old"));
}

void tst_Startup::updaterRunGetsArgumentList()
{
    TestWorkDir dir;
    // The fake updater writes each argument on its own line; a product key with shell
    // characters must arrive as one plain argument.
    writeExecutable(dir, "UpdaterApp.exe",
                    "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\nexit 3\n");
    // The resulting list is product key, device key, language, a fixed "1", and the file name of
    // the program without its folder.
    const QStringList args = MStartup::updaterArguments("key; rm -rf x $(id)", "dev123", "zh",
                                                        "/opt/tarvel/bin/tarvel-school");
    QCOMPARE(args, (QStringList{"key; rm -rf x $(id)", "dev123", "zh", "1", "tarvel-school"}));
    // Backslashes separate folders here too, whatever platform the test runs on.
    QCOMPARE(MStartup::updaterArguments("k", "d", "zh", "C:\\Program Files\\Tarvel\\DivedeRere.exe").last(),
             QString("DivedeRere.exe"));
    const QString program = MStartup::swapUpdater(dir.path());
    // Run from another current directory: the updater is found by its absolute path.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QDir::tempPath());
    // The script ends with "exit 3", and that value must come back, so runUpdater() waits for the
    // updater to finish and passes on its exit code.
    const int code = MStartup::runUpdater(dir.path(), program, args);
    QDir::setCurrent(previous);
    QCOMPARE(code, 3);
    // Five arguments give five lines. Had a shell or a split at spaces been involved, the first
    // argument would have been broken up or "$(id)" replaced.
    QCOMPARE(dir.readFile("args.txt"), QByteArray("key; rm -rf x $(id)\ndev123\nzh\n1\ntarvel-school\n"));
}

void tst_Startup::missingUpdaterDoesNotStop()
{
    TestWorkDir dir;
    // A negative result means that the updater was not run, which keeps it apart from an exit code
    // such as the 3 above.
    QVERIFY(MStartup::runUpdater(dir.path(), "UpdaterApp.exe", {"k", "d", "zh", "1", "x"}) < 0);
}

void tst_Startup::updaterLogHoldsNoKeys()
{
    TestWorkDir dir;
    LogCapture log;
    // No updater exists in this folder, but the attempt is logged all the same, and the log line
    // is what matters here.
    MStartup::runUpdater(dir.path(), "UpdaterApp.exe",
                         MStartup::updaterArguments("PK-93f1c2", "DEV-7a0b55e1", "zh", "/opt/tarvel/bin/tarvel-school"));
    const QStringList lines = log.linesWith("UpdaterApp.exe");
    // Exactly one line names the updater. It may show the program name among the arguments, while
    // neither key may appear in any line.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains("tarvel-school"), qPrintable(lines.first()));
    QVERIFY(log.linesWith("PK-93f1c2").isEmpty());
    QVERIFY(log.linesWith("DEV-7a0b55e1").isEmpty());
}

void tst_Startup::workingDirectoryOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("env");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QStringList>("rest");
    // The option wins over the environment. Both the option and its value are taken out of the
    // list, and the remaining argument stays.
    QTest::newRow("option") << QStringList{"--workdir", "/srv/a", "updatefiled"} << "/env" << "/srv/a"
                            << QStringList{"updatefiled"};
    // Written with "=", the option is a single argument, and it is found behind other arguments as
    // well.
    QTest::newRow("option with =") << QStringList{"updatefiled", "--workdir=/srv/b"} << "" << "/srv/b"
                                   << QStringList{"updatefiled"};
    QTest::newRow("environment") << QStringList{"x"} << "/env" << "/env" << QStringList{"x"};
}

void tst_Startup::workingDirectoryOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, env);
    QFETCH(QString, dir);
    QFETCH(QStringList, rest);
    const QByteArray saved = qgetenv("TARVEL_WORKDIR");
    // qgetenv() returns an empty array both for an unset variable and for one set to nothing, so
    // this flag is needed to restore the right state.
    const bool had = qEnvironmentVariableIsSet("TARVEL_WORKDIR");
    qputenv("TARVEL_WORKDIR", env.toUtf8());
    // An empty column stands for a variable that is not set at all, not for one with an empty
    // value.
    if (env.isEmpty())
        qunsetenv("TARVEL_WORKDIR");
    // takeWorkingDirectory() removes what it uses from the list it is given, so it works on a copy
    // and the copy is compared with the expected rest.
    QStringList args = arguments;
    const QString chosen = MStartup::takeWorkingDirectory(args);
    // Restored before the comparisons: a failing one returns at once and would leave the changed
    // variable to later tests.
    if (had)
        qputenv("TARVEL_WORKDIR", saved);
    else
        qunsetenv("TARVEL_WORKDIR");
    QCOMPARE(chosen, dir);
    QCOMPARE(args, rest);
}

void tst_Startup::pluginFolderOnlyWhenPrivate()
{
    TestWorkDir dir;
    // Without a plugins folder the working folder is the single entry.
    QCOMPARE(MStartup::extraLibraryPaths(dir.path()), QStringList{dir.path()});
    QVERIFY(QDir(dir.path()).mkdir("plugins"));
    const QString plugins = dir.filePath("plugins");
    QFile::setPermissions(plugins, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The plugins entry comes second and ends with a slash.
    QCOMPARE(MStartup::extraLibraryPaths(dir.path()), (QStringList{dir.path(), dir.path() + "/plugins/"}));
    // Write permission for the group is enough to drop the plugins folder, while the working
    // folder stays on the list.
    QFile::setPermissions(plugins, QFile::permissions(plugins) | QFile::WriteGroup | QFile::ExeGroup);
    QCOMPARE(MStartup::extraLibraryPaths(dir.path()), QStringList{dir.path()});
    QFile::setPermissions(plugins, QFile::permissions(plugins) | QFile::WriteOther | QFile::ExeOther);
    QCOMPARE(MStartup::extraLibraryPaths(dir.path()), QStringList{dir.path()});
}

// Qt loads plug-ins from "<path>/sqldrivers" and the like: a working folder that others may
// write is never put on the library path, nor is its plug-in folder.
void tst_Startup::sharedWorkingFolderServesNoPlugins()
{
    TestWorkDir dir;
    QVERIFY(QDir(dir.path()).mkdir("plugins"));
    // The plugins folder itself is private, so if it is left out, the mode of the folder around it
    // is the cause.
    QFile::setPermissions(dir.filePath("plugins"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // chmod() is used because QFile permissions have no sticky bit. 01777 is the usual mode of
    // /tmp: everyone may write, but the sticky bit limits who may delete.
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 01777) == 0);
    const QStringList paths = MStartup::extraLibraryPaths(dir.path());
    // The mode is put back before the check on the paths, which may end the test.
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0700) == 0);
    QVERIFY2(paths.isEmpty(), qPrintable(paths.join(' ')));
}

void tst_Startup::untrustedUpdaterIsNotRun_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("writable by others") << "shared";
    QTest::newRow("writable by its group") << "group";
    QTest::newRow("link to a program elsewhere") << "link";
}

void tst_Startup::untrustedUpdaterIsNotRun()
{
    QFETCH(QString, kind);
    TestWorkDir dir;
    // Leaves ran.txt in the folder of the path it was started by. The link and its target lie in
    // the same folder, so the file would land there in every row.
    const QByteArray script = "#!/bin/sh\necho ran > \"$(dirname \"$0\")/ran.txt\"\n";
    if (kind == "shared" || kind == "group") {
        writeExecutable(dir, "UpdaterApp.exe", script);
        QFile::setPermissions(dir.filePath("UpdaterApp.exe"),
                              QFile::permissions(dir.filePath("UpdaterApp.exe"))
                                  | (kind == "shared" ? QFile::WriteOther : QFile::WriteGroup));
    } else {
        writeExecutable(dir, "elsewhere.sh", script);
        QVERIFY(QFile::link(dir.filePath("elsewhere.sh"), dir.filePath("UpdaterApp.exe")));
    }
    // The negative code tells that the run was refused, and the missing ran.txt below that the
    // script did not start and then fail.
    QVERIFY(MStartup::runUpdater(dir.path(), "UpdaterApp.exe", {"k", "d", "zh", "1", "x"}) < 0);
    QVERIFY(!QFileInfo::exists(dir.filePath("ran.txt")));
}

void tst_Startup::existingFoldersKeepTheirMode_data()
{
    QTest::addColumn<int>("mode");
    // Modes are octal, as for chmod(). The leading 1 in 01777 is the sticky bit, which the
    // comparison below includes.
    QTest::newRow("shared with sticky bit") << 01777;
    QTest::newRow("private") << 0700;
    QTest::newRow("group readable") << 0750;
}

// Start-up sets modes only on folders it creates: an existing working folder (even /tmp) and
// an existing databases folder keep theirs, sticky bit included.
void tst_Startup::existingFoldersKeepTheirMode()
{
    QFETCH(int, mode);
    TestWorkDir dir;
    const QString work = dir.filePath("work");
    QVERIFY(QDir().mkpath(work + "/databases"));
    // The mask 07777 keeps the set-id and sticky bits along with the nine permission bits. If
    // stat() fails, -1 is returned, which equals no expected mode.
    auto modeOf = [](const QString &path) {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    QVERIFY(::chmod(QFile::encodeName(work).constData(), mode_t(mode)) == 0);
    QVERIFY(::chmod(QFile::encodeName(work + "/databases").constData(), 0755) == 0);
    // The bit 0002 is write permission for others and is set in the 01777 row alone. Qt Test also
    // fails a test when an announced message does not arrive, so the warning is required here and
    // not merely tolerated.
    if (mode & 0002)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("WARNING: the working folder .* writable by its group or by others"));
    const QString previous = QDir::currentPath();
    QVERIFY(MStartup::enterWorkingDirectory(work));
    const bool created = checkDatabase();
    MDatabaseManager::releaseConnection();
    QDir::setCurrent(previous);
    // Both modes are read before the chmod() below changes the folder, and compared after it, so a
    // failed comparison does not leave the folder shared.
    const int after = modeOf(work);
    const int databasesAfter = modeOf(work + "/databases");
    QVERIFY(::chmod(QFile::encodeName(work).constData(), 0700) == 0);
    QVERIFY(created);
    QCOMPARE(after, mode);
    QCOMPARE(databasesAfter, 0755);

    // A folder the client makes itself is private, and so is every folder it makes on the way.
    // (Under the usual umask, which would leave folders readable by everyone.)
    const mode_t umaskBefore = ::umask(022);
    // Two levels are missing, "fresh" and "fresh/work", so the folder on the way is covered too.
    const QString fresh = dir.filePath("fresh/work");
    const bool entered = MStartup::enterWorkingDirectory(fresh);
    ::umask(umaskBefore);
    // Checked after the umask has been put back, so that a failure here does not pass it on to the
    // next test.
    QVERIFY(entered);
    QDir::setCurrent(previous);
    QCOMPARE(modeOf(fresh), 0700);
    QCOMPARE(modeOf(dir.filePath("fresh")), 0700);
    // Given again, the folder is entered as it is.
    QVERIFY(MStartup::enterWorkingDirectory(fresh));
    QDir::setCurrent(previous);
}

void tst_Startup::folderThatAppearsMeanwhile_data()
{
    QTest::addColumn<QString>("appears");   // what another program puts where a folder is made
    QTest::addColumn<bool>("taken");
    QTest::newRow("nothing: the folder is made") << "" << true;
    QTest::newRow("a private folder (another start of the client)") << "0700" << true;
    // Reading by others is accepted; it is write permission for the group or for others that rules
    // a folder out.
    QTest::newRow("a folder others may read") << "0755" << true;
    QTest::newRow("a folder its group may write") << "0770" << false;
    QTest::newRow("a folder anyone may write") << "0777" << false;
    QTest::newRow("a link to a private folder") << "link" << false;
    QTest::newRow("a file") << "file" << false;
    QTest::newRow("another account's folder") << "other" << false;
}

// A missing working folder is made private; when something else takes its place between the
// look and the making, it is used only when it is what the client would have made.
void tst_Startup::folderThatAppearsMeanwhile()
{
    QFETCH(QString, appears);
    QFETCH(bool, taken);
    TestWorkDir dir;
    const QString parent = dir.filePath("home");
    const QString work = parent + "/work";
    // Target of the link row. It exists in every row, so the check at the end can look for a
    // databases folder made through the link.
    QVERIFY(QDir().mkpath(dir.filePath("elsewhere")));
    QVERIFY(QDir().mkpath(parent));
    if (appears == "link") {
        QVERIFY(QFile::link(dir.filePath("elsewhere"), work));
    } else if (appears == "file") {
        QVERIFY(dir.writeFile("home/work", "x"));
    } else if (!appears.isEmpty()) {
        // The obstacle is put in place before the call, so createPrivateFolders() finds the name
        // taken when it comes to make the folder.
        QVERIFY(QDir().mkpath(work));
        // The mode is given as octal text: "0770" is read with base 8 as rwxrwx---. The "other"
        // row uses 0700, so the owner is the sole thing wrong with it.
        const mode_t mode = appears == "other" ? 0700 : mode_t(appears.toInt(nullptr, 8));
        QVERIFY(::chmod(QFile::encodeName(work).constData(), mode) == 0);
        if (appears == "other") {
            // Giving a folder to another account needs administrator rights, so without them this
            // row is skipped and the other rows still run.
            if (::geteuid() != 0)
                QSKIP("only an administrator can give a folder to another account here");
            QVERIFY(::chown(QFile::encodeName(work).constData(), 54321, 54321) == 0);
        }
    }
    // The outer folder comes first, as the inner one can only be made once it exists. If the outer
    // one is refused, the inner one must not be made.
    const bool made = MStartup::createPrivateFolders({work, work + "/databases"});
    QCOMPARE(made, taken);
    // Nothing is made inside what was refused, nor through a link.
    QCOMPARE(QFileInfo::exists(work + "/databases"), taken);
    QVERIFY(!QFileInfo::exists(dir.filePath("elsewhere/databases")));
    if (appears.isEmpty()) {
        struct stat st;
        QVERIFY(::stat(QFile::encodeName(work).constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 07777), 0700);
    }
}

void tst_Startup::workingFolderNamesProgramsOnlyWhenPrivate_data()
{
    QTest::addColumn<QString>("folder");   // the working folder as it is given
    QTest::addColumn<bool>("trusted");
    QTest::newRow("made by the client") << "missing" << true;
    QTest::newRow("private") << "0700" << true;
    // Being readable by others is no obstacle; the rows that expect false have a foreign writer, a
    // link or another owner.
    QTest::newRow("readable by others") << "0755" << true;
    QTest::newRow("writable by its group (umask 002)") << "0775" << false;
    QTest::newRow("writable by its group only") << "0770" << false;
    QTest::newRow("writable by others") << "0703" << false;
    QTest::newRow("shared with sticky bit") << "01777" << false;
    QTest::newRow("a link to a private folder") << "link" << false;
    // With a trailing separator the system follows the link while looking the path up, so a plain
    // look at "work/" would show the target folder and hide the link.
    QTest::newRow("a link given with a trailing separator") << "link/" << false;
    QTest::newRow("another account's folder") << "other" << false;
}

// Whatever lies in a working folder that someone else may write (or that the pupil reached
// through a link someone else may turn) names no program: the package launcher of its
// platform.ini is not run, its updater is neither moved nor run, and neither it nor its
// plugins folder becomes a library path. The programs themselves are private and in a
// private folder; only the working folder differs from row to row.
void tst_Startup::workingFolderNamesProgramsOnlyWhenPrivate()
{
    QFETCH(QString, folder);
    QFETCH(bool, trusted);
    TestWorkDir dir;
    const QString previous = QDir::currentPath();
    const QString work = dir.filePath("work");
    // The path as handed to the client; it differs from work in the "link/" row alone, where the
    // separator is added.
    QString given = work;
    if (folder.startsWith("link")) {
        QVERIFY(QDir().mkpath(dir.filePath("target")));
        QVERIFY(QFile::link(dir.filePath("target"), work));
        given = folder == "link/" ? work + "/" : work;
    } else if (folder != "missing") {
        QVERIFY(QDir().mkpath(work));
        if (folder == "other") {
            if (::geteuid() != 0)
                QSKIP("only an administrator can give a folder to another account here");
            QVERIFY(::chown(QFile::encodeName(work).constData(), 65534, 65534) == 0);
        } else {
            // Turns the row's octal text into a mode, so "0775" becomes rwxrwxr-x. The "missing"
            // row gets here with no folder at all and leaves the making to
            // enterWorkingDirectory().
            QVERIFY(::chmod(QFile::encodeName(work).constData(), mode_t(folder.toInt(nullptr, 8))) == 0);
        }
    }
    // The programs: each leaves a mark in a private folder when it runs.
    const QString marks = dir.filePath("marks");
    QVERIFY(QDir().mkpath(marks));
    // Builds a script that writes one named file into the marks folder when it runs. That folder
    // lies outside the working folder, so marks do not depend on the mode under test.
    auto script = [&marks](const char *mark) {
        return QStringLiteral("#!/bin/sh\necho ran > \"%1/%2\"\n").arg(marks, QLatin1String(mark)).toUtf8();
    };
    writeExecutable(dir, "marks/launcher.sh", script("launched"));

    // Capturing starts before the folder is entered and covers all later steps, so the count below
    // is the number of warnings for the whole run.
    LogCapture log;
    const bool entered = MStartup::enterWorkingDirectory(given);
    // In the link rows this is the path of the target, which no longer shows the link. The later
    // steps get this path, so their refusal has to rest on how the folder was entered.
    const QString here = QDir::currentPath();
    // The installation's files, as this user would have made them.
    QFile ini(here + "/platform.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[launcher]\nprogram=" + QFile::encodeName(marks + "/launcher.sh") + "\n");
    ini.close();
    // The file itself is private, so a launcher that is not run cannot be explained by the mode of
    // platform.ini.
    QFile::setPermissions(ini.fileName(), QFile::ReadOwner | QFile::WriteOwner);
    // An updater and a newer one that the last update left beside it.
    for (const char *name : {"UpdaterApp.exe", "UpdaterApp1.exe"}) {
        QFile updater(here + "/" + name);
        QVERIFY(updater.open(QIODevice::WriteOnly));
        // The two scripts leave different marks, which shows later whether the old or the new
        // updater ran, even though both can end up under the same name.
        updater.write(script(qstrcmp(name, "UpdaterApp.exe") == 0 ? "old updater" : "updated"));
        updater.close();
        QFile::setPermissions(updater.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QVERIFY(QDir(here).mkdir("plugins"));
    QFile::setPermissions(here + "/plugins", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QStringList paths = MStartup::extraLibraryPaths(here);
    // swapUpdater() has to come before runUpdater(): it may move the new updater into place, and
    // it returns the name to run.
    const QString program = MStartup::swapUpdater(here);
    const int updaterCode = MStartup::runUpdater(here, program, {"k", "d", "zh", "1", "x"});

    MPlatformPlugin *platform = MPlatformPlugin::getInstance();
    // getInstance() hands out a shared object, so earlier records are cleared before this row uses
    // it.
    platform->clearRecords();
    // Both spies are connected before the start, so a signal sent during the call itself is
    // counted too.
    QSignalSpy started(platform->getNotifier(), &MNotifier::tpaStarted);
    QSignalSpy notOpened(platform->getNotifier(), &MNotifier::tpaNotOpened);
    platform->startTpaActivity("dev", here + "/data/tarvel/tpa/1.tpa", 5);
    // wait() looks for a further signal and returns false if the only one came during the call
    // above; the count covers that case.
    const bool reported = started.wait(10000) || started.count() > 0;
    // The report of no program comes in the same turn as the start's.
    QCoreApplication::sendPostedEvents();
    // The launcher is a separate process that writes its mark some time after the start is
    // reported, so the file is polled for up to ten seconds.
    if (trusted)
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marks + "/launched"), 10000);
    const int warnings = log.linesWith("WARNING: the working folder").size();
    QDir::setCurrent(previous);
    ::chmod(QFile::encodeName(work).constData(), 0700);

    // The results were collected first and are asserted here, after the current directory and the
    // folder's mode have been put back.
    QVERIFY(entered);
    QVERIFY(reported);
    // One warning for the whole run, not one for each step that turns the folder down.
    QCOMPARE(warnings, trusted ? 0 : 1);
    QCOMPARE(notOpened.count(), trusted ? 0 : 1);
    QCOMPARE(QFileInfo::exists(marks + "/launched"), trusted);
    // The name is the same in every row for different reasons: either the new updater was moved to
    // it, or the old one was left there.
    QCOMPARE(program, QString("UpdaterApp.exe"));
    QCOMPARE(QFileInfo::exists(here + "/UpdaterApp1.exe"), !trusted);   // moved into place, or left alone
    // The script ends with 0 when it runs; -3 is the answer when the working folder rules the
    // updater out.
    QCOMPARE(updaterCode, trusted ? 0 : -3);
    QCOMPARE(QFileInfo::exists(marks + "/updated"), trusted);
    // The old updater runs in no row: it is either replaced before the run or not started.
    QVERIFY(!QFileInfo::exists(marks + "/old updater"));
    // A folder that is turned down gives an empty list, although its plugins folder is private.
    const QStringList expected = trusted ? QStringList{here, here + "/plugins/"} : QStringList();
    QCOMPARE(paths, expected);
}

// Creates the application object whose event loop delivers the signals that the last test waits
// for.
QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
