/*
 * Runs the client's start-up against temporary working folders and checks what it leaves on disk,
 * in the globals and in the application object. Most tests put files into a TestWorkDir, call
 * ClientStartup::prepare() with a parsed command line and then read the folder. One test builds
 * the main window and one runs the built client as a process of its own. Globals, environment
 * variables and the platform plugin are shared by all tests of the process, so what a test changes
 * there can reach the next one.
 */
#include "clientstartup.h"
#include "mainwindowsetup.h"
#include "mglobal.h"
#include "mloginwindow.h"
#include "mplatformplugin.h"
#include "mserviceconfig.h"
#include "mraruduzudozihomewidget.h"
#include "testworkdir.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMainWindow>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>
#include <QThreadPool>
#include <QTranslator>

#include <sys/stat.h>

// Qt Test runs the private slots in the order of their declaration. A slot ending in _data is no
// test itself: it fills the table of the slot it is named after, which then runs once for each
// row.
class tst_ClientStartup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void startInAnEmptyFolder();
    void oldVersionIsReset();
    void updatefiledSkipsTheUpdater();
    void updaterGetsItsArguments();
    void sharedFolderRunsNoUpdater_data();
    void sharedFolderRunsNoUpdater();
    void databaseFailureStops();
    void mainWindow();
    void threeArgumentsPrintUsage();
    void languageFromPlatform_data();
    void languageFromPlatform();
    void localServicesCountAsOnline_data();
    void localServicesCountAsOnline();

private:
    static ClientStartup::CommandLine commandLine(const QStringList &arguments);
    static void writeOldRecord(const TestWorkDir &dir);
    // Null if the running application object is not a QApplication.
    static QApplication *app() { return qobject_cast<QApplication *>(QCoreApplication::instance()); }
};

// Called before each test and each data row, so none begins with the paths of an earlier folder.
void tst_ClientStartup::init()
{
    g_sdcardPath.clear();
    g_dataRootPath.clear();
}

ClientStartup::CommandLine tst_ClientStartup::commandLine(const QStringList &arguments)
{
    // The first entry takes the place of the program path, as in QCoreApplication::arguments();
    // tests pass just what follows it.
    return ClientStartup::parseCommandLine(QStringList{"/opt/tarvel/tarvel-school"} + arguments);
}

// A record of this edition two versions back: start-up resets its stored data.
void tst_ClientStartup::writeOldRecord(const TestWorkDir &dir)
{
    // QSettings writes the file at the latest when s is destroyed, so the record is on disk once
    // this function returns.
    QSettings s(dir.filePath("versioninfo"), QSettings::IniFormat);
    s.setValue("name", "DivedeRere");
    s.setValue("curVer", "1.3.9");
}

void tst_ClientStartup::startInAnEmptyFolder()
{
    TestWorkDir dir;
    // Set to a value beforehand, so the check for an empty id below proves that prepare() cleared
    // it.
    g_tarvelUid = QStringLiteral("42");
    QVERIFY(ClientStartup::prepare(app(), commandLine({})));
    QSettings record(dir.filePath("versioninfo"), QSettings::IniFormat);
    QCOMPARE(record.value("name").toString(), QString("DivedeRere"));
    QCOMPARE(record.value("curVer").toString(), QString("1.4.0"));
    QCOMPARE(record.value("curVerDate").toString(), QString("2014-08-30"));
    QVERIFY(QFileInfo(dir.filePath("music_kids")).isDir());
    QVERIFY(QFileInfo(dir.filePath("databases/divederere.db")).isFile());
    QVERIFY(QFileInfo(dir.filePath("data/divederere")).isDir());
    QCOMPARE(g_tarvelOpenid.value(), MPlatformPlugin::getInstance()->getSerialKey());
    // Two empty strings would also pass the comparison above, so the key must be shown to have
    // content.
    QVERIFY(!g_tarvelOpenid.isEmpty());
    QVERIFY(g_tarvelUid.isEmpty());
    QVERIFY(g_translator && !g_translator->isEmpty());
    QCOMPARE(QCoreApplication::translate("MRaruduZudoziHomewidget", "Please check your network!"), QString::fromUtf8("请检查您的网络！"));
    QVERIFY(g_utf8Codec);
    QCOMPARE(g_utf8Codec->name(), QByteArray("UTF-8"));
    QVERIFY(QCoreApplication::libraryPaths().contains(dir.path()));
}

void tst_ClientStartup::oldVersionIsReset()
{
    TestWorkDir dir;
    writeOldRecord(dir);
    QVERIFY(dir.writeFile("revururude.ini", "[babydata]\nisneed=1\n"));
    QVERIFY(QDir(dir.path()).mkpath("databases"));
    // Plain text whose only use is to be recognised: if it can still be read afterwards, the file
    // was not replaced.
    QVERIFY(dir.writeFile("databases/divederere.db", "not a database of this version"));
    QVERIFY(dir.writeFile("data/tarvel/doruv3/101/json/old.json", "{}"));
    QVERIFY(ClientStartup::prepare(app(), commandLine({})));
    QVERIFY(!QFile::exists(dir.filePath("revururude.ini")));
    // The database is made afresh, and the old data folder went with the old database.
    QVERIFY(dir.readFile("databases/divederere.db") != "not a database of this version");
    QVERIFY(!QFile::exists(dir.filePath("data/tarvel/doruv3/101/json/old.json")));
    QSettings record(dir.filePath("versioninfo"), QSettings::IniFormat);
    QCOMPARE(record.value("curVer").toString(), QString("1.4.0"));
}

void tst_ClientStartup::updatefiledSkipsTheUpdater()
{
    TestWorkDir dir;
    writeOldRecord(dir);
    QVERIFY(dir.writeFile("UpdaterApp.exe", "old"));
    // The two updaters differ in content, so the checks below would notice if start-up had put the
    // new one in the place of the old.
    QVERIFY(dir.writeFile("UpdaterApp1.exe", "new"));
    // The old record still causes the reset, which removes versioninfo; this argument holds back
    // the updater step.
    ClientStartup::prepare(app(), commandLine({"updatefiled"}));
    QVERIFY(!QFile::exists(dir.filePath("versioninfo")));   // written only by the next start
    QCOMPARE(dir.readFile("UpdaterApp.exe"), QByteArray("old"));
    QVERIFY(QFile::exists(dir.filePath("UpdaterApp1.exe")));
    QVERIFY(QFileInfo(dir.filePath("data/divederere")).isDir());
}

void tst_ClientStartup::updaterGetsItsArguments()
{
    TestWorkDir dir;
    // The script writes each argument on a line of its own to args.txt beside itself, then adds
    // "record" if versioninfo exists. That last line is what proves the order of the record and
    // the updater.
    QVERIFY(dir.writeFile("UpdaterApp1.exe",
                          "#!/bin/sh\nd=$(dirname \"$0\")\n"
                          "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$d/args.txt\"\n"
                          "[ -f \"$d/versioninfo\" ] && echo record >> \"$d/args.txt\"\n"));
    // The owner needs execute permission, or the script could not be started.
    QFile::setPermissions(dir.filePath("UpdaterApp1.exe"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // args.txt is read as soon as this returns, so the test also relies on the updater having
    // finished by then.
    ClientStartup::prepare(app(), commandLine({}));
    const QString device = MPlatformPlugin::getInstance()->getDeviceId();
    // Only the newer updater was there: it runs under its own name. The record exists before it runs.
    QCOMPARE(dir.readFile("args.txt"),
             QStringLiteral("TARVEL-SCHOOL-DESKTOP\n%1\nzh\n1\ntarvel-school\nrecord\n").arg(device).toUtf8());
    QVERIFY(QFile::exists(dir.filePath("UpdaterApp1.exe")));
}

void tst_ClientStartup::sharedFolderRunsNoUpdater_data()
{
    // The modes are octal: 0775 differs from 0700 by letting the group write, 0777 lets everybody.
    QTest::addColumn<int>("mode");   // of the working folder
    QTest::addColumn<bool>("trusted");
    QTest::newRow("private") << 0700 << true;
    QTest::newRow("writable by its group (umask 002)") << 0775 << false;
    QTest::newRow("writable by anyone") << 0777 << false;
}

// Start-up runs the updater, and takes the working folder as a library path, only when the
// folder is private: in one that its group or others may write, the updater could be anyone's.
void tst_ClientStartup::sharedFolderRunsNoUpdater()
{
    QFETCH(int, mode);
    QFETCH(bool, trusted);
    TestWorkDir dir;
    QTemporaryDir marks;
    // The mark lies in a second folder, so whether the script ran can be seen apart from the files
    // and the mode of the working folder.
    const QString mark = marks.filePath("updated");
    QVERIFY(dir.writeFile("UpdaterApp.exe", "#!/bin/sh\necho ran > \"" + QFile::encodeName(mark) + "\"\n"));
    QFile::setPermissions(dir.filePath("UpdaterApp.exe"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Done after the files are written. chmod() sets exactly this mode, whatever the umask is.
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), mode_t(mode)) == 0);
    // The result is kept and the mode put back before any check, because a failing QVERIFY leaves
    // the function at once.
    const bool prepared = ClientStartup::prepare(app(), commandLine({}));
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    QVERIFY(prepared);
    QCOMPARE(QFileInfo::exists(mark), trusted);
    QCOMPARE(QCoreApplication::libraryPaths().contains(dir.path()), trusted);
    QVERIFY(QFileInfo(dir.filePath("databases/divederere.db")).isFile());   // the rest of start-up as usual
}

void tst_ClientStartup::databaseFailureStops()
{
    TestWorkDir dir;
    // A plain file of this name keeps the folder from being made, so the database inside it cannot
    // be opened.
    QVERIFY(dir.writeFile("databases", "a file where the folder belongs"));
    QString fatal;
    // "updatefiled" leaves the updater out, and the reason for the failure is expected in fatal.
    QVERIFY(!ClientStartup::prepare(app(), commandLine({"updatefiled"}), &fatal));
    QVERIFY(!fatal.isEmpty());
}

void tst_ClientStartup::mainWindow()
{
    // Read before the window is made, since making it is expected to raise the limit by two.
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    // Nobody signed in and the sign-in skipped: the home screen opens without a user.
    TestWorkDir dir;
    g_tarvelUid.clear();
    // Set just around the call, so that later code in this process does not see it.
    qputenv("TARVEL_SKIP_SIGNIN", "1");
    QMainWindow *window = MainWindowSetup::createMainWindow();
    qunsetenv("TARVEL_SKIP_SIGNIN");
    QVERIFY(window);
    QCOMPARE(QThreadPool::globalInstance()->maxThreadCount(), threads + 2);
    QCOMPARE(window->windowTitle(), QString("Tarvel-School"));
    QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!window->parent());
    QCOMPARE(window->size(), QGuiApplication::primaryScreen()->geometry().size());
    QVERIFY(qobject_cast<MRaruduZudoziHomewidget *>(window->centralWidget()));
    QVERIFY(window->isVisible());
    QVERIFY(g_tarvelUid.isEmpty());
    QVERIFY(!MLoginWindow::hasInstance());
    // The pool belongs to the whole process; without this the raised limit would stay for the
    // tests that follow.
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    // The window has no parent that would delete it.
    delete window;
}

void tst_ClientStartup::threeArgumentsPrintUsage()
{
    // The path is relative to the folder of the test program; a build without the client skips the
    // test instead of failing it.
    const QString client = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../../src/app/tarvel-school");
    if (!QFileInfo(client).isExecutable())
        QSKIP("client not built");
    TestWorkDir dir;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets the client start on a machine without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(client, {"--workdir", dir.filePath("client"), "a", "b", "c"});
    QVERIFY(p.waitForFinished(30000));
    // A crash would also give no success, so a normal exit is asked for first and a code other
    // than 0 after it.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QVERIFY(p.exitCode() != 0);
    QVERIFY(p.readAllStandardError().contains("Usage:"));
    // No record may exist: wrong arguments must be turned down before start-up writes to the
    // folder.
    QVERIFY(!QFileInfo::exists(dir.filePath("client/versioninfo")));
}

void tst_ClientStartup::languageFromPlatform_data()
{
    QTest::addColumn<QByteArray>("platformIni");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("notice");   // a home-screen notice as the pupil reads it
    const QString chinese = QString::fromUtf8("你的时间到了！");
    // The English notice equals the source text, which is also what translate() returns when no
    // translation is found.
    QTest::newRow("English chosen") << QByteArray("[platform]\nlanguage=en_US\n") << "en_US" << "Your time is out!";
    QTest::newRow("Chinese chosen") << QByteArray("[platform]\nlanguage=zh_CN\n") << "zh_CN" << chinese;
    QTest::newRow("traditional Chinese chosen") << QByteArray("[platform]\nlanguage=zh_TW\n") << "zh_TW" << chinese;
    // The expected values depend on the machine, so they stay empty here and the test works them
    // out.
    QTest::newRow("empty value: the system's") << QByteArray("[platform]\nlanguage=\n") << "" << "";
}

void tst_ClientStartup::languageFromPlatform()
{
    QFETCH(QByteArray, platformIni);
    QFETCH(QString, language);
    QFETCH(QString, notice);
    TestWorkDir dir;
    QVERIFY(dir.writeFile("platform.ini", platformIni));
    if (language.isEmpty()) {
        // No choice in the file: the system locale decides ("C" counts as none: Chinese).
        const QLocale system = QLocale::system();
        // A system set to de_DE, for example, gives that name and, not being Chinese, the English
        // notice.
        language = system.language() == QLocale::C ? QStringLiteral("zh_CN") : system.name();
        notice = MPlatformPlugin::isChinese(language) ? QString::fromUtf8("你的时间到了！") : QStringLiteral("Your time is out!");
    }
    // Checked before prepare(), so a wrong language shows here and not first as a wrong
    // translation.
    QCOMPARE(MPlatformPlugin::getInstance()->getLanguage(), language);
    QVERIFY(ClientStartup::prepare(app(), commandLine({"updatefiled"})));
    QCOMPARE(QCoreApplication::translate("MRaruduZudoziHomewidget", "Your time is out!"), notice);
}

void tst_ClientStartup::localServicesCountAsOnline_data()
{
    QTest::addColumn<QByteArray>("services");
    QTest::addColumn<bool>("online");
    QByteArray local = "[services]\n";
    QByteArray mixed = "[services]\n";
    // Both lists name the same ten services. In local each address is on this machine; in mixed
    // the exam service alone is elsewhere, and that one must be enough to count as offline.
    for (const char *key : {"market", "account", "exam", "qa", "school", "web", "readingshop",
                            "translation", "websearch", "encyclopedia"}) {
        local += QByteArray(key) + "=http://127.0.0.1:18642/" + key + "\n";
        mixed += QByteArray(key) + (qstrcmp(key, "exam") == 0 ? "=https://exam.example.org\n" : "=http://localhost:1\n");
    }
    QTest::newRow("every service on this machine") << local << true;
    QTest::newRow("one service elsewhere") << mixed << false;
    // Empty content writes no file, so TARVEL_SERVICES then names a file that does not exist.
    QTest::newRow("only the defaults") << QByteArray() << false;
}

void tst_ClientStartup::localServicesCountAsOnline()
{
    QFETCH(QByteArray, services);
    QFETCH(bool, online);
    TestWorkDir dir;
    if (!services.isEmpty())
        QVERIFY(dir.writeFile("services.ini", services));
    qputenv("TARVEL_SERVICES", dir.filePath("services.ini").toUtf8());
    // The settings are read again because the variable naming their file has just changed.
    MServiceConfig::reload();
    // Kept to be put back below; the two variables are removed so that they cannot influence the
    // answer.
    const QByteArray test = qgetenv("TARVEL_TEST");
    qunsetenv("TARVEL_TEST");
    qunsetenv("TARVEL_ASSUME_ONLINE");
    MPlatformPlugin *platform = MPlatformPlugin::getInstance();
    // With no interface reported, "connected" can come only from where the services are.
    platform->setInterfaceProbe([] { return false; });   // a machine without a network
    QVERIFY(ClientStartup::prepare(app(), commandLine({"updatefiled"})));
    // Stored first and compared last: a failing QCOMPARE returns at once and would leave the
    // probe, the hosts and the variables changed for later tests.
    const bool connected = platform->isNetworkConnected();
    platform->setInterfaceProbe(nullptr);
    platform->setServiceHosts({});
    qputenv("TARVEL_TEST", test);
    qunsetenv("TARVEL_SERVICES");
    MServiceConfig::reload();
    QCOMPARE(connected, online);
}

// Makes the main function with the application object that app() hands to prepare().
QTEST_MAIN(tst_ClientStartup)
#include "tst_clientstartup.moc"
