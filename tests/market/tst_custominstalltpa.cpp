#include "custominstalltpa.h"
#include "mserviceconfig.h"
#include "mtpaarchive.h"
#include "samplepackages.h"
#include "testworkdir.h"
#include "tpalibrary.h"

#include <QDirIterator>
#include <QLoggingCategory>
#include <QtTest>

#include <memory>

using SamplePackages::Entry;
Q_DECLARE_METATYPE(SamplePackages::Entry)

// The package archive installer: the folder a package lands in, the profile file, the library
// rules, and archives that are hostile, damaged or locked with another password.
class TestCustomInstallTpa : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void installsIntoArchiveNamedFolder();
    void secondInstallKeepsFilesAndOneProfileLine();
    void firstFolderInOrdinalOrder();
    void concurrentInstallsOfOneArchive();
    void staleUnpackFolders_data();
    void staleUnpackFolders();
    void profileLines();

    void hostileArchiveRefused_data();
    void hostileArchiveRefused();
    void existingTargetWithLinkNotWrittenThrough();
    void damagedArchives_data();
    void damagedArchives();
    void unpackedSizeBound_data();
    void unpackedSizeBound();
    void passwordIsASetting();
    void passwordNeverLogged();

    void libraryRule_data();
    void libraryRule();
    void libraryFileOrder();
    void libraryPackageWithoutLibraryFails();
    void failedOrLeftoverFolderNotMergedInto_data();
    void failedOrLeftoverFolderNotMergedInto();

    void entryNames_data();
    void entryNames();

private:
    QString archive(const QString &name, const QList<Entry> &entries,
                    const QString &password = SamplePackages::defaultPassword());
    QString install(const QString &archivePath, bool *ok);
    // Every file under the working directory, relative; the archives' folder left out.
    QStringList filesOutsideArchives() const;

    std::unique_ptr<TestWorkDir> m_dir;
    QString m_root;
    QString m_profile;
};

namespace {
QStringList g_log;

void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log << message;
}

// Debug lines too, whatever QT_LOGGING_RULES says: the password must be in none of them.
void enableEveryLevel(QLoggingCategory *category)
{
    category->setEnabled(QtDebugMsg, true);
    category->setEnabled(QtInfoMsg, true);
}
} // namespace

void TestCustomInstallTpa::initTestCase()
{
    QLoggingCategory::installFilter(enableEveryLevel);
}

void TestCustomInstallTpa::init()
{
    m_dir = std::make_unique<TestWorkDir>();
    qputenv("TARVEL_SERVICES", m_dir->filePath("services.ini").toUtf8());
    MServiceConfig::reload();
    m_root = m_dir->filePath("data/tarvel/tpa");
    m_profile = m_dir->filePath("data/tpaprofile/kids");
    g_log.clear();
}

void TestCustomInstallTpa::cleanup()
{
    qInstallMessageHandler(nullptr);
    m_dir.reset();
    MServiceConfig::reload();
}

QString TestCustomInstallTpa::archive(const QString &name, const QList<Entry> &entries, const QString &password)
{
    QDir().mkpath(m_dir->filePath("archives"));
    const QString path = m_dir->filePath("archives/" + name);
    if (!SamplePackages::writeArchive(path, entries, password))
        return QString();
    return path;
}

QString TestCustomInstallTpa::install(const QString &archivePath, bool *ok)
{
    CustomInstallTPA installer({m_profile}, archivePath, m_root);
    return installer.StartToInstall(ok);
}

QStringList TestCustomInstallTpa::filesOutsideArchives() const
{
    QStringList files;
    QDirIterator it(m_dir->path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(m_dir->path());
    while (it.hasNext()) {
        const QString relative = base.relativeFilePath(it.next());
        if (!relative.startsWith(QLatin1String("archives")) && !it.fileInfo().isDir())
            files << relative;
    }
    files.sort();
    return files;
}

void TestCustomInstallTpa::installsIntoArchiveNamedFolder()
{
    const QString path = archive("42.tpa", SamplePackages::contentPackage("Abc.tpa", {"tpa_zh_CN=字母歌"}));
    bool ok = false;
    const QString folder = install(path, &ok);
    QVERIFY(ok);
    QCOMPARE(folder, m_root + "/42.tpa/Abc.tpa");
    QVERIFY(QFileInfo(folder + "/icon.png").size() > 0);
    QCOMPARE(m_dir->readFile("data/tpaprofile/kids"), (folder + "\n").toUtf8());
    QVERIFY(QFileInfo::exists(path)); // the archive is the caller's
    // Nothing but the package folder is left in the root (no temporary folder).
    QCOMPARE(QDir(m_root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"42.tpa"});
}

void TestCustomInstallTpa::secondInstallKeepsFilesAndOneProfileLine()
{
    const QString path = archive("42.tpa", SamplePackages::contentPackage("Abc.tpa"));
    bool ok = false;
    const QString folder = install(path, &ok);
    QVERIFY(ok);
    // The pupil's own change to a package file survives a second install of the archive;
    // a file that went missing comes back.
    QVERIFY(m_dir->writeFile("data/tarvel/tpa/42.tpa/Abc.tpa/index.html", "changed"));
    QVERIFY(QFile::remove(folder + "/icon.png"));
    QCOMPARE(install(path, &ok), folder);
    QVERIFY(ok);
    QCOMPARE(m_dir->readFile("data/tarvel/tpa/42.tpa/Abc.tpa/index.html"), QByteArray("changed"));
    QVERIFY(QFileInfo::exists(folder + "/icon.png"));
    QCOMPARE(m_dir->readFile("data/tpaprofile/kids"), (folder + "\n").toUtf8());
}

void TestCustomInstallTpa::firstFolderInOrdinalOrder()
{
    QList<Entry> entries = SamplePackages::contentPackage("b.tpa");
    entries += SamplePackages::contentPackage("C.tpa");
    entries.append({"top.txt", "ignored", Entry::File});
    bool ok = false;
    QCOMPARE(install(archive("two.tpa", entries), &ok), m_root + "/two.tpa/C.tpa");
    QVERIFY(ok);
}

void TestCustomInstallTpa::concurrentInstallsOfOneArchive()
{
    // Two users' downloads of the same archive unpack at the same moment: both succeed, the
    // package folder is whole and listed once, no temporary folder stays.
    const QString path = archive("5.tpa", SamplePackages::bulkPackage("Many.tpa", 200, 2000000));
    QVector<QString> results(4);
    QList<QThread *> threads;
    for (int i = 0; i < results.size(); ++i) {
        threads << QThread::create([this, path, i, &results] {
            bool ok = false;
            const QString folder = install(path, &ok);
            results[i] = ok ? folder : QStringLiteral("failed");
        });
    }
    for (QThread *t : threads)
        t->start();
    for (QThread *t : threads) {
        QVERIFY(t->wait(60000));
        delete t;
    }
    const QString folder = m_root + "/5.tpa/Many.tpa";
    QCOMPARE(results, QVector<QString>(4, folder));
    int files = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        QCOMPARE(it.fileInfo().size(), qint64(10000));
        ++files;
    }
    QCOMPARE(files, 200);
    QCOMPARE(QDir(m_root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"5.tpa"});
    QCOMPARE(m_dir->readFile("data/tpaprofile/kids"), (folder + "\n").toUtf8());
}

void TestCustomInstallTpa::staleUnpackFolders_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("link");
    QTest::addColumn<bool>("removed");
    QTest::newRow("left by a killed install") << ".42.tpa.unpack-Ab12Cd" << false << true;
    QTest::newRow("chinese archive name") << ".小熊.tpa.unpack-q1W2e3" << false << true;
    QTest::newRow("link named like one") << ".9.tpa.unpack-Lnk123" << true << true;
    QTest::newRow("package folder, not hidden") << "42.tpa.unpack-Ab12Cd" << false << false;
    QTest::newRow("other suffix") << ".42.tpa.unpack-old" << false << false;
    QTest::newRow("other hidden folder") << ".keep" << false << false;
}

// A hidden unpack folder that no running install owns goes with the next install into the
// same root; other folders stay, and a link is removed without touching what it points to.
void TestCustomInstallTpa::staleUnpackFolders()
{
    QFETCH(QString, name);
    QFETCH(bool, link);
    QFETCH(bool, removed);
    QVERIFY(m_dir->writeFile("outside/precious", "keep"));
    const QString stale = m_root + "/" + name;
    if (link) {
        QDir().mkpath(m_root);
        QVERIFY(QFile::link(m_dir->filePath("outside"), stale));
    } else {
        QVERIFY(m_dir->writeFile("data/tarvel/tpa/" + name + "/Abc.tpa/icon.png", "half"));
    }
    bool ok = false;
    install(archive("7.tpa", SamplePackages::contentPackage("Story.tpa")), &ok);
    QVERIFY(ok);
    QCOMPARE(QFileInfo::exists(stale) || QFileInfo(stale).isSymLink(), !removed);
    QCOMPARE(m_dir->readFile("outside/precious"), QByteArray("keep"));
}

void TestCustomInstallTpa::profileLines()
{
    QVERIFY(m_dir->writeFile("data/tpaprofile/kids", "/A/B\n\n/other\n"));
    CustomInstallTPA::writeAppInfo(m_profile, "/a/b");   // differs in case only: a new line
    CustomInstallTPA::writeAppInfo(m_profile, "/other");  // already there
    QCOMPARE(m_dir->readFile("data/tpaprofile/kids"), QByteArray("/A/B\n\n/other\n/a/b\n"));
    CustomInstallTPA::removeProfilePath("/A/B", m_profile);
    QCOMPARE(m_dir->readFile("data/tpaprofile/kids"), QByteArray("/other\n/a/b\n"));
    CustomInstallTPA::removeProfilePath("/x", m_dir->filePath("missing"));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("missing")));

    // Several threads adding at once: every line arrives, each once.
    QList<QThread *> threads;
    for (int i = 0; i < 8; ++i)
        threads << QThread::create([this, i] { CustomInstallTPA::writeAppInfo(m_profile, QString("/p%1").arg(i)); });
    for (QThread *t : threads)
        t->start();
    for (QThread *t : threads) {
        QVERIFY(t->wait(30000));
        delete t;
    }
    const QStringList lines = QString::fromUtf8(m_dir->readFile("data/tpaprofile/kids")).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 10);
    QCOMPARE(QSet<QString>(lines.begin(), lines.end()).size(), 10);
}

void TestCustomInstallTpa::hostileArchiveRefused_data()
{
    QTest::addColumn<QList<Entry>>("entries");
    for (const SamplePackages::Hostile &h : SamplePackages::hostileArchives())
        QTest::newRow(qPrintable(h.name)) << h.entries;
}

void TestCustomInstallTpa::hostileArchiveRefused()
{
    QFETCH(QList<Entry>, entries);
    QFile::remove("/tmp/tarvel-escaped-x");
    const QString path = archive("bad.tpa", entries);
    QVERIFY(!path.isEmpty());
    bool ok = true;
    QCOMPARE(install(path, &ok), QString());
    QVERIFY(!ok);
    QCOMPARE(filesOutsideArchives(), QStringList());
    QVERIFY(!QFileInfo::exists(m_dir->filePath("x")));
    QVERIFY(!QFileInfo::exists("/tmp/tarvel-escaped-x"));
    QVERIFY(!QFileInfo::exists(m_root + "/bad.tpa"));
}

void TestCustomInstallTpa::existingTargetWithLinkNotWrittenThrough()
{
    // An installed package's folder holds a link where the package's "Data" folder goes.
    QDir().mkpath(m_dir->filePath("outside"));
    QDir().mkpath(m_root + "/lib.tpa/Game.tpa");
    QVERIFY(QFile::link(m_dir->filePath("outside"), m_root + "/lib.tpa/Game.tpa/Data"));
    CustomInstallTPA::writeAppInfo(m_profile, m_root + "/lib.tpa/Game.tpa");
    const QString path = archive("lib.tpa", SamplePackages::libraryPackage("Game.tpa", "LoadLib=1", {"libgame.so"}));
    bool ok = true;
    QCOMPARE(install(path, &ok), QString());
    QVERIFY(!ok);
    QCOMPARE(QDir(m_dir->filePath("outside")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    QCOMPARE(QDir(m_root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"lib.tpa"});
}

void TestCustomInstallTpa::damagedArchives_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("wrong password") << "password";
    QTest::newRow("cut half way") << "truncated";
    QTest::newRow("not a zip") << "garbage";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("missing") << "missing";
}

void TestCustomInstallTpa::damagedArchives()
{
    QFETCH(QString, kind);
    const QList<Entry> entries = SamplePackages::bulkPackage("Big.tpa", 20, 200000);
    QString path = archive("9.tpa", entries, kind == "password" ? "other_pw" : SamplePackages::defaultPassword());
    QFile file(path);
    if (kind == "truncated") {
        QVERIFY(file.resize(file.size() / 2));
    } else if (kind == "garbage") {
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(5000, 'z'));
        file.close();
    } else if (kind == "empty") {
        QVERIFY(file.resize(0));
    } else if (kind == "missing") {
        QVERIFY(file.remove());
    }
    bool ok = true;
    QCOMPARE(install(path, &ok), QString());
    QVERIFY(!ok);
    QCOMPARE(filesOutsideArchives(), QStringList());
    QVERIFY(!QFileInfo::exists(m_root + "/9.tpa"));
}

void TestCustomInstallTpa::unpackedSizeBound_data()
{
    QTest::addColumn<QString>("setting");    // "[installation] tpaunpacklimitmb", none when empty
    QTest::addColumn<int>("zeroMiB");        // one file of zeros: a tiny archive
    QTest::addColumn<bool>("installed");
    QTest::newRow("default bound takes a big package") << "" << 6 << true;
    QTest::newRow("under the set bound") << "8" << 6 << true;
    QTest::newRow("over the set bound") << "5" << 6 << false;
    QTest::newRow("over a small bound") << "2" << 3 << false;
    QTest::newRow("unreadable setting keeps the default") << "lots" << 6 << true;
    QTest::newRow("zero keeps the default") << "0" << 6 << true;
}

// The unpacked size is bounded before anything is written: a small archive that would
// unpack to more than the bound leaves nothing behind.
void TestCustomInstallTpa::unpackedSizeBound()
{
    QFETCH(QString, setting);
    QFETCH(int, zeroMiB);
    QFETCH(bool, installed);
    if (!setting.isEmpty()) {
        QVERIFY(m_dir->writeFile("services.ini", "[installation]\ntpaunpacklimitmb=" + setting.toUtf8() + "\n"));
        MServiceConfig::reload();
    }
    QList<Entry> entries = SamplePackages::contentPackage("Zero.tpa");
    entries.append({"Zero.tpa/zeros.bin", QByteArray(zeroMiB * 1024 * 1024, '\0'), Entry::File});
    const QString path = archive("3.tpa", entries);
    QVERIFY(QFileInfo(path).size() < 1024 * 1024);
    bool ok = !installed;
    const QString folder = install(path, &ok);
    QCOMPARE(ok, installed);
    if (installed) {
        QCOMPARE(QFileInfo(folder + "/zeros.bin").size(), qint64(zeroMiB) * 1024 * 1024);
    } else {
        QCOMPARE(folder, QString());
        QVERIFY(!QFileInfo::exists(m_root + "/3.tpa"));
        QCOMPARE(QDir(m_root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(!QFileInfo::exists(m_profile));
    }
}

void TestCustomInstallTpa::passwordIsASetting()
{
    QVERIFY(m_dir->writeFile("services.ini", "[Installation]\nTpaPassword=s3cret_pw\n"));
    MServiceConfig::reload();
    QCOMPARE(CustomInstallTPA::packagePassword(), QString("s3cret_pw"));
    bool ok = false;
    install(archive("1.tpa", SamplePackages::contentPackage("A.tpa"), "s3cret_pw"), &ok);
    QVERIFY(ok);
    install(archive("2.tpa", SamplePackages::contentPackage("A.tpa")), &ok);
    QVERIFY(!ok);
}

void TestCustomInstallTpa::passwordNeverLogged()
{
    qInstallMessageHandler(captureLog);
    bool ok = false;
    install(archive("42.tpa", SamplePackages::contentPackage("Abc.tpa")), &ok);
    QVERIFY(ok);
    install(archive("bad.tpa", SamplePackages::contentPackage("Abc.tpa"), "wrong_pw"), &ok);
    QVERIFY(!ok);
    install(archive("evil.tpa", SamplePackages::hostileArchives().first().entries), &ok);
    install(m_dir->filePath("archives/none.tpa"), &ok);
    qInstallMessageHandler(nullptr);
    QVERIFY(g_log.size() > 3);
    for (const QString &line : qAsConst(g_log)) {
        QVERIFY2(!line.contains(SamplePackages::defaultPassword()), qPrintable(line));
        QVERIFY2(!line.contains("wrong_pw"), qPrintable(line));
    }
    QVERIFY(g_log.filter("install tpa fail").size() >= 3);
}

void TestCustomInstallTpa::libraryRule_data()
{
    QTest::addColumn<QByteArray>("resolution");
    QTest::addColumn<bool>("library");
    QTest::newRow("plain") << QByteArray("LoadLib=1\n") << true;
    QTest::newRow("blanks everywhere") << QByteArray("Width=1\n Load Lib = 1 \n") << true;
    QTest::newRow("crlf") << QByteArray("LoadLib=1\r\n") << true;
    QTest::newRow("longer key") << QByteArray("LoadLibrary=1\n") << true;
    QTest::newRow("third field") << QByteArray("LoadLib=1=x\n") << true;
    QTest::newRow("zero") << QByteArray("LoadLib=0\n") << false;
    QTest::newRow("true") << QByteArray("LoadLib=true\n") << false;
    QTest::newRow("lower case") << QByteArray("loadlib=1\n") << false;
    QTest::newRow("no value") << QByteArray("LoadLib\n") << false;
    QTest::newRow("later line") << QByteArray("LoadLib=0\nLoadLib=1\n") << true;
}

void TestCustomInstallTpa::libraryRule()
{
    QFETCH(QByteArray, resolution);
    QFETCH(bool, library);
    QVERIFY(m_dir->writeFile("pkg/resolution.txt", resolution));
    QCOMPARE(isLibTpa(m_dir->filePath("pkg")), library);
    CustomInstallTPA installer({}, QString(), QString());
    QCOMPARE(installer.ReadTpaIsLibState(m_dir->filePath("pkg")), library);
}

void TestCustomInstallTpa::libraryFileOrder()
{
    QVERIFY(!isLibTpa(m_dir->filePath("none")));
    QCOMPARE(getTpaLibPath(m_dir->filePath("pkg")), QString());
    QVERIFY(m_dir->writeFile("pkg/Data/b.so", "x"));
    QVERIFY(m_dir->writeFile("pkg/Data/C.SO", "x"));
    QVERIFY(m_dir->writeFile("pkg/Data/a.So", "x"));        // neither pattern
    QVERIFY(m_dir->writeFile("pkg/Data/A/deep.so", "x"));   // not a direct entry
    QCOMPARE(getTpaLibPath(m_dir->filePath("pkg")), m_dir->filePath("pkg/Data/C.SO"));
}

void TestCustomInstallTpa::libraryPackageWithoutLibraryFails()
{
    bool ok = false;
    const QString folder = install(archive("lib.tpa", SamplePackages::libraryPackage("Game.tpa", "LoadLib=1", {"b.so", "C.SO"})), &ok);
    QVERIFY(ok);
    CustomInstallTPA installer({}, QString(), QString());
    QCOMPARE(installer.GetLibpath(folder), folder + "/Data/C.SO");

    install(archive("nolib.tpa", SamplePackages::libraryPackage("Game.tpa", "LoadLib=1", {})), &ok);
    QVERIFY(!ok);
    QCOMPARE(m_dir->readFile("data/tpaprofile/kids"), (folder + "\n").toUtf8());
}

void TestCustomInstallTpa::failedOrLeftoverFolderNotMergedInto_data()
{
    QTest::addColumn<QString>("before");     // what happened to "lib.tpa" before the good install
    QTest::addColumn<bool>("oldFileKept");
    QTest::newRow("library package without its library") << "failed" << false;
    QTest::newRow("folder left by a cut install") << "leftover" << false;
    QTest::newRow("installed package") << "installed" << true;
}

// An install that fails leaves no package folder, and a folder no profile lists (left by an
// install that was cut short) is replaced whole by the next install of the archive; only an
// installed package's folder is added to.
void TestCustomInstallTpa::failedOrLeftoverFolderNotMergedInto()
{
    QFETCH(QString, before);
    QFETCH(bool, oldFileKept);
    const QString folder = m_root + "/lib.tpa/Game.tpa";
    bool ok = true;
    if (before == "failed") {
        QList<Entry> broken = SamplePackages::libraryPackage("Game.tpa", "LoadLib=1", {});
        broken.append({"Game.tpa/old.txt", "from the broken archive", Entry::File});
        QCOMPARE(install(archive("lib.tpa", broken), &ok), QString());
        QVERIFY(!ok);
        QVERIFY(!QFileInfo::exists(m_root + "/lib.tpa"));
        QCOMPARE(QDir(m_root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(!QFileInfo::exists(m_profile));
    } else {
        QVERIFY(m_dir->writeFile("data/tarvel/tpa/lib.tpa/Game.tpa/old.txt", "left behind"));
        QVERIFY(m_dir->writeFile("data/tarvel/tpa/lib.tpa/Game.tpa/resolution.txt", "LoadLib=0\n"));
        if (before == "installed")
            CustomInstallTPA::writeAppInfo(m_profile, folder);
    }

    const QString good = archive("lib.tpa", SamplePackages::libraryPackage("Game.tpa", "LoadLib = 1", {"libgame.so"}));
    QCOMPARE(install(good, &ok), folder);
    QVERIFY(ok);
    QVERIFY(QFileInfo(folder + "/Data/libgame.so").isFile());
    QCOMPARE(QFileInfo::exists(folder + "/old.txt"), oldFileKept);
    QCOMPARE(isLibTpa(folder), !oldFileKept);
    QCOMPARE(m_dir->readFile("data/tpaprofile/kids"), (folder + "\n").toUtf8());
}

void TestCustomInstallTpa::entryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("relative");
    QTest::newRow("plain") << "A.tpa/x.png" << "A.tpa/x.png";
    QTest::newRow("folder") << "A.tpa/" << "A.tpa";
    QTest::newRow("dot steps") << "./A.tpa//./x" << "A.tpa/x";
    QTest::newRow("backslashes") << "A.tpa\\x" << "A.tpa/x";
    QTest::newRow("dots in a name") << "A.tpa/..x..y" << "A.tpa/..x..y";
    QTest::newRow("chinese") << "故事.tpa/图.png" << "故事.tpa/图.png";
    QTest::newRow("parent") << "A.tpa/../../x" << "";
    QTest::newRow("absolute") << "/etc/passwd" << "";
    QTest::newRow("drive") << "c:\\x" << "";
    QTest::newRow("nothing") << "./" << "";
    QTest::newRow("line feed in a folder") << "A\n.tpa/x" << "";
    QTest::newRow("carriage return in a file") << "A.tpa/x\r" << "";
    QTest::newRow("tab") << "A.tpa/a\tb" << "";
    QTest::newRow("delete character") << "A.tpa/\x7f" << "";
    QTest::newRow("next line (C1)") << QString("A.tpa/x") + QChar(0x85) << "";
}

void TestCustomInstallTpa::entryNames()
{
    QFETCH(QString, name);
    QFETCH(QString, relative);
    QCOMPARE(MTpaArchive::safeRelativePath(name), relative);
}

QTEST_MAIN(TestCustomInstallTpa)
#include "tst_custominstalltpa.moc"
