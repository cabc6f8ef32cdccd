/*
 * Runs the data-path, language and folder-deletion helpers against real folders and checks what
 * they leave on disk. Each case that touches files creates a TestWorkDir and compares results with
 * paths below it. The path helpers remember their root in the globals g_sdcardPath and
 * g_dataRootPath, so init() has to empty both before a case starts, or a path from the previous
 * case's folder would come back. The deletion cases build a small tree, call deleteDirectory once
 * or twice and check both what is gone and what must survive.
 */
#include "mglobal.h"
#include "testworkdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

class tst_Global : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void moduleJsonPath();
    void dataRootPathIsCached();
    void kidsDataPathIsPrivate();
    void languageHelpers();
    void deleteNestedTree();
    void deleteRemovesEmptyParentsInsideTheWorkingDirectory();
    void deleteRemovesEmptyParentsOfAPathWithSlashes_data();
    void deleteRemovesEmptyParentsOfAPathWithSlashes();
    void deleteDoesNotFollowLinks();
    void deleteRefuses_data();
    void deleteRefuses();
};

// Qt Test calls this before each test function and again before each data row, so rows of a
// data-driven case start with empty caches too.
void tst_Global::init()
{
    // Each case has its own working directory; forget the folders cached by the last one.
    g_sdcardPath.clear();
    g_dataRootPath.clear();
}

void tst_Global::moduleJsonPath()
{
    TestWorkDir dir;
    QString path;
    getModuleJsonPath("101", path);
    QCOMPARE(path, dir.path() + "/data/tarvel/doruv3/101/json/");
    // The one call creates more than the folder it returns: the sibling picture folder and
    // data/tarvel/tpa must exist afterwards as well.
    QVERIFY(QFileInfo(dir.filePath("data/tarvel/doruv3/101/json")).isDir());
    QVERIFY(QFileInfo(dir.filePath("data/tarvel/doruv3/101/picture")).isDir());
    QVERIFY(QFileInfo(dir.filePath("data/tarvel/tpa")).isDir());
    QCOMPARE(getSdcard_path(), dir.path());
}

void tst_Global::dataRootPathIsCached()
{
    TestWorkDir first;
    const QString root = getDataRootPath();
    QCOMPARE(root, first.path() + "/data/tarvel/doruv3/");
    QVERIFY(QFileInfo(root).isDir());
    {
        TestWorkDir second;   // the working directory changes; the cached root does not
        QCOMPARE(getDataRootPath(), root);
        // A cached answer must also have no side effect: asking again creates no folders under the
        // new working directory.
        QVERIFY(!QFileInfo::exists(second.filePath("data/tarvel/doruv3")));
    }
}

void tst_Global::kidsDataPathIsPrivate()
{
    TestWorkDir dir;
    QString path;
    getKidsDataPath(path);
    QCOMPARE(path, dir.path() + "/data/divederere/");
    QVERIFY(QFileInfo(path).isDir());
    // Qt reports owner bits (0x7000) beside the current user's bits (0x0700). The mask drops the
    // owner bits, and the rest must equal 0x0700, so any group or other bit fails the check.
    QCOMPARE(QFile::permissions(path) & 0x0fff, QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

void tst_Global::languageHelpers()
{
    // Starting from "en" shows that the helper overwrites its output argument instead of filling
    // it only when empty.
    QString code = "en";
    getLanguageCode(code, QString());
    QCOMPARE(code, QString("zh"));
    QString locale, current, name;
    getLocaleName(locale);
    getCurrentLanguage(current);
    getLanguageName(name);
    QCOMPARE(locale, QString("zh_CN"));
    QCOMPARE(current, QString("zh"));
    QCOMPARE(name, QString("chinese"));
}

void tst_Global::deleteNestedTree()
{
    TestWorkDir dir;
    QVERIFY(QDir(dir.path()).mkpath("keep/tree/a/b/c"));
    QVERIFY(dir.writeFile("keep/tree/a/b/c/file.txt", "x"));
    // QDir listings leave out dot files unless QDir::Hidden is asked for. If the deletion missed
    // this one, folder a would not be empty and could not be removed.
    QVERIFY(dir.writeFile("keep/tree/a/.hidden", "x"));
    QVERIFY(dir.writeFile("keep/tree/top.json", "{}"));
    // This sibling keeps the folder "keep" from becoming empty, so the removal of empty parents
    // has to stop there.
    QVERIFY(dir.writeFile("keep/other.txt", "stays"));
    QVERIFY(deleteDirectory(dir.filePath("keep/tree")));
    QVERIFY(!QFileInfo::exists(dir.filePath("keep/tree")));
    QCOMPARE(dir.readFile("keep/other.txt"), QByteArray("stays"));
}

void tst_Global::deleteRemovesEmptyParentsInsideTheWorkingDirectory()
{
    TestWorkDir dir;
    QVERIFY(QDir(dir.path()).mkpath("a/b"));
    QVERIFY(dir.writeFile("a/b/x", "x"));
    QVERIFY(deleteDirectory(dir.filePath("a/b")));
    QVERIFY(!QFileInfo::exists(dir.filePath("a")));   // a held nothing else
    QVERIFY(QFileInfo(dir.path()).isDir());           // the working directory stays

    // Deleting the only folder of the working directory leaves the working directory.
    QVERIFY(QDir(dir.path()).mkpath("only"));
    QVERIFY(deleteDirectory(dir.filePath("only")));
    QVERIFY(QFileInfo(dir.path()).isDir());
}

void tst_Global::deleteRemovesEmptyParentsOfAPathWithSlashes_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("trailing slash") << "a/b/c/";
    QTest::newRow("doubled slashes") << "a//b/c//";
    QTest::newRow("dot segment") << "a/./b/c/.";
}

// Every data-path helper hands out folders ending in "/": their empty parents go as well.
void tst_Global::deleteRemovesEmptyParentsOfAPathWithSlashes()
{
    QFETCH(QString, path);
    TestWorkDir dir;
    QVERIFY(QDir(dir.path()).mkpath("a/b/c"));
    QVERIFY(dir.writeFile("a/b/c/x", "x"));
    // The row's text is appended as it stands, so its extra slashes and dot segments reach
    // deleteDirectory. Folders b and a hold nothing else, so both go after c.
    QVERIFY(deleteDirectory(dir.path() + "/" + path));
    QVERIFY(!QFileInfo::exists(dir.filePath("a/b/c")));
    QVERIFY(!QFileInfo::exists(dir.filePath("a")));
    QVERIFY(QFileInfo(dir.path()).isDir());
}

void tst_Global::deleteDoesNotFollowLinks()
{
    TestWorkDir dir;
    QVERIFY(QDir(dir.path()).mkpath("outside/deep"));
    QVERIFY(dir.writeFile("outside/precious.txt", "keep me"));
    QVERIFY(dir.writeFile("outside/deep/also.txt", "keep me too"));
    QVERIFY(QDir(dir.path()).mkpath("cache/sub"));
    QVERIFY(QFile::link(dir.filePath("outside"), dir.filePath("cache/sub/dirlink")));
    QVERIFY(QFile::link(dir.filePath("outside/precious.txt"), dir.filePath("cache/filelink")));
    // QFileInfo::exists() follows links and is false for one whose target is missing. A deletion
    // relying on it would skip this entry and then fail to remove the non-empty cache folder.
    QVERIFY(QFile::link(dir.filePath("nowhere"), dir.filePath("cache/dangling")));
    QVERIFY(deleteDirectory(dir.filePath("cache")));
    QVERIFY(!QFileInfo::exists(dir.filePath("cache")));
    QCOMPARE(dir.readFile("outside/precious.txt"), QByteArray("keep me"));
    QCOMPARE(dir.readFile("outside/deep/also.txt"), QByteArray("keep me too"));

    // A link to a folder given as the folder itself is refused, and its target kept.
    QVERIFY(QFile::link(dir.filePath("outside"), dir.filePath("alias")));
    QVERIFY(!deleteDirectory(dir.filePath("alias")));
    QVERIFY(QFileInfo::exists(dir.filePath("outside/precious.txt")));
}

void tst_Global::deleteRefuses_data()
{
    QTest::addColumn<QString>("relative");
    QTest::newRow("empty text") << "";
    QTest::newRow("missing") << "no/such/folder";
    QTest::newRow("a file") << "file.txt";
}

void tst_Global::deleteRefuses()
{
    QFETCH(QString, relative);
    TestWorkDir dir;
    QVERIFY(dir.writeFile("file.txt", "x"));
    QVERIFY(!deleteDirectory(relative.isEmpty() ? QString() : dir.filePath(relative)));
    // In the "a file" row this is the very path that was passed; in the other rows it shows that a
    // refused call leaves the working directory's contents alone.
    QVERIFY(QFile::exists(dir.filePath("file.txt")));
}

QTEST_MAIN(tst_Global)
#include "tst_global.moc"
