/*
 * Checks that MDeleteFileThread removes the files it is handed and refuses paths that lead out of
 * the root folder given to its constructor. Each test builds its own folder, calls
 * startDeleteFiles() and then either waits for the thread to stop or destroys it. Only after that
 * is the disk looked at, since the deleting runs beside the test.
 */
#include "mdeletefilethread.h"
#include "testworkdir.h"

#include <QDir>
#include <QtTest>

class TestDeleteFileThread : public QObject
{
    Q_OBJECT
private slots:
    void deletesEverythingItIsGiven();
    void staysInsideTheRoot_data();
    void staysInsideTheRoot();
    void emptyListDoesNotStart();
    void pendingPathsAreDeletedBeforeDestruction();
};

void TestDeleteFileThread::deletesEverythingItIsGiven()
{
    TestWorkDir dir;
    QStringList first, second;
    for (int i = 0; i < 200; ++i) {
        const QString rel = QString("root/m%1/picture/p%2.png").arg(i % 3).arg(i);
        QVERIFY(dir.writeFile(rel, "x"));
        (i < 100 ? first : second) << dir.filePath(rel);
    }
    // The missing file stands in the middle of the list, so the files behind it show that the
    // thread goes on after it.
    first.insert(50, dir.filePath("root/gone.png"));   // already gone: skipped
    QVERIFY(dir.writeFile("root/keep.png", "k"));
    MDeleteFileThread thread(nullptr, dir.filePath("root"));
    thread.startDeleteFiles(first);
    thread.startDeleteFiles(second);   // usually while the first run is still at work
    QTRY_VERIFY(!thread.isRunning());
    for (const QString &path : first + second)
        QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
    QVERIFY(QFileInfo::exists(dir.filePath("root/keep.png")));
}

void TestDeleteFileThread::staysInsideTheRoot_data()
{
    QTest::addColumn<QString>("given");       // relative to the working folder
    QTest::addColumn<QString>("victim");      // the file that must survive
    QTest::newRow("outside") << "outside.txt" << "outside.txt";
    // Two steps up from root/m lead to the working folder, so the path starts inside the root but
    // ends outside.
    QTest::newRow("dot dot") << "root/m/../../outside.txt" << "outside.txt";
    QTest::newRow("through a linked folder") << "root/link/outside.txt" << "outside.txt";
    // "rootless" starts with the letters of "root", so comparing the paths as plain text would let
    // it through.
    QTest::newRow("prefix look-alike") << "rootless/file.txt" << "rootless/file.txt";
    QTest::newRow("a folder") << "root/m" << "root/m/inner.txt";
}

void TestDeleteFileThread::staysInsideTheRoot()
{
    QFETCH(QString, given);
    QFETCH(QString, victim);
    TestWorkDir dir;
    QVERIFY(dir.writeFile("outside.txt", "o"));
    QVERIFY(dir.writeFile("rootless/file.txt", "o"));
    QVERIFY(dir.writeFile("root/m/inner.txt", "i"));
    // The link points at the working folder itself, so root/link/outside.txt and outside.txt are
    // the same file.
    QVERIFY(QFile::link(dir.path(), dir.filePath("root/link")));
    MDeleteFileThread thread(nullptr, dir.filePath("root"));
    // The second path lies inside the root but was never written, so the refused path is not the
    // only one in the list.
    thread.startDeleteFiles({dir.filePath(given), dir.filePath("root/m/inner2.txt")});
    QTRY_VERIFY(!thread.isRunning());
    QVERIFY(QFileInfo::exists(dir.filePath(victim)));
}

void TestDeleteFileThread::emptyListDoesNotStart()
{
    TestWorkDir dir;
    MDeleteFileThread thread(nullptr, dir.path());
    thread.startDeleteFiles({});
    QVERIFY(!thread.isRunning());
}

void TestDeleteFileThread::pendingPathsAreDeletedBeforeDestruction()
{
    TestWorkDir dir;
    QStringList paths;
    for (int i = 0; i < 500; ++i) {
        QVERIFY(dir.writeFile(QString("root/p%1").arg(i), "x"));
        paths << dir.filePath(QString("root/p%1").arg(i));
    }
    {
        MDeleteFileThread thread(nullptr, dir.filePath("root"));
        thread.startDeleteFiles(paths);
    }
    // The block above has destroyed the thread object, so no wait is needed: none of the 500 files
    // may be left by now.
    QCOMPARE(QDir(dir.filePath("root")).entryList(QDir::Files).size(), 0);
}

QTEST_GUILESS_MAIN(TestDeleteFileThread)
#include "tst_mdeletefilethread.moc"
