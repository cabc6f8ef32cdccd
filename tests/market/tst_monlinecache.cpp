/*
 * Runs the cache code on a fresh work folder and database for each test. The tests set up the two
 * sides the trim has to bring together, package folders on disk and rows of the onlinetpacache
 * table, call the measuring, deleting or trimming function, and look at the outcome on both.
 * addEntry makes a folder with its row; a folder without a row is made with sparseFile alone. Big
 * files get their length by resize and no content.
 */
#include "mappmanager.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mglobal.h"
#include "monlinecache.h"
#include "mpackagefolders.h"
#include "testworkdir.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

// The online package cache: measuring, deleting trees without following links, and the trim
// to 80 MiB by group (unused, history only, favourites) and age, on sparse files.
class TestOnlineCache : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void dirSize();
    void deleteDirKeepsLinkTargets();
    void trim_data();
    void trim();
    void rowOutsideCacheLosesOnlyItsRow();
    void staleUnpackFolderNeitherCountsNorStays();
    void managerTrimsThroughTheSameFunction();

private:
    // A cache folder "<name>" under the cache root holding mib MiB (sparse), and its row.
    void addEntry(const QString &name, double mib, double recordedMib, double time, const QString &url);
    QStringList remainingRows();
    QString root() const { return MPackageFolders::onlineCacheRoot(); }

    std::unique_ptr<TestWorkDir> m_dir;
};

namespace {

// QVERIFY returns from this helper and not from the test that called it: a failure is recorded,
// but the caller goes on.
void sparseFile(const QString &path, qint64 bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(bytes));
}

constexpr qint64 MiB = 1048576;

} // namespace

void TestOnlineCache::init()
{
    m_dir = std::make_unique<TestWorkDir>();
    QVERIFY(checkDatabase());
    QDir().mkpath(root());
}

void TestOnlineCache::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(MDatabaseManager::releaseConnection());
    m_dir.reset();
}

// mib is what lies on disk and recordedMib what the row claims, so a test can make the two differ.
// With mib 0 there is a folder but no file in it.
void TestOnlineCache::addEntry(const QString &name, double mib, double recordedMib, double time, const QString &url)
{
    const QString folder = root() + "/" + name;
    if (mib > 0)
        sparseFile(folder + "/Pkg.tpa/data.bin", qint64(mib * MiB));
    else
        QDir().mkpath(folder + "/Pkg.tpa");
    MDatabaseManager db;
    QVERIFY(db.insertRecoderToOnlineTPAcache(MPackageFolders::toStoredForm(folder), url, recordedMib, time, "1"));
}

QStringList TestOnlineCache::remainingRows()
{
    MDatabaseManager db;
    bool ok = false;
    // Oldest first, so expected lists have to follow the time field and not the order of
    // insertion.
    QSqlQuery q = db.execSql("select pathname from onlinetpacache order by time", &ok);
    QStringList names;
    while (ok && q.next())
        names << MPackageFolders::fromStoredForm(q.value(0).toString()).section('/', -1);
    return names;
}

void TestOnlineCache::dirSize()
{
    QCOMPARE(MOnlineCache::getDirSizeMB(m_dir->filePath("missing")), 0.0);
    QDir().mkpath(m_dir->filePath("t/empty"));
    QCOMPARE(MOnlineCache::getDirSizeMB(m_dir->filePath("t")), 0.0);
    sparseFile(m_dir->filePath("t/a/b/big"), 3 * MiB);
    sparseFile(m_dir->filePath("t/.hidden"), MiB / 2);
    sparseFile(m_dir->filePath("outside/huge"), 50 * MiB);
    // Followed, this link would bring the result to 53.5. Without it the 3 MiB file and the hidden
    // half MiB make 3.5.
    QVERIFY(QFile::link(m_dir->filePath("outside"), m_dir->filePath("t/link")));
    QCOMPARE(MOnlineCache::getDirSizeMB(m_dir->filePath("t")), 3.5);
}

void TestOnlineCache::deleteDirKeepsLinkTargets()
{
    QVERIFY(!MOnlineCache::deleteDir(m_dir->filePath("nothing")));
    sparseFile(m_dir->filePath("keep/precious"), 10);
    sparseFile(root() + "/x.tpa/Pkg.tpa/a", 10);
    QVERIFY(QFile::link(m_dir->filePath("keep"), root() + "/x.tpa/Pkg.tpa/out"));
    QVERIFY(QFile::link(m_dir->filePath("keep/precious"), root() + "/x.tpa/file-link"));
    QVERIFY(MOnlineCache::deleteDir(root() + "/x.tpa"));
    QVERIFY(QFileInfo::exists(m_dir->filePath("keep/precious")));
    QVERIFY(!QFileInfo::exists(root() + "/x.tpa"));
    // The emptied cache root goes too; the next unpacking creates it again.
    QVERIFY(!QFileInfo::exists(root()));
    // The data folder is gone as well, but the work folder, which still holds keep, stays.
    QVERIFY(!QFileInfo::exists(m_dir->filePath("data")));
    QVERIFY(QFileInfo::exists(m_dir->path()));
}

void TestOnlineCache::trim_data()
{
    // entries: name, real MiB, recorded MiB, time, url; "h:" / "f:" urls stand in history /
    // favourites. spared: folder of the package just started.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("orphans");
    QTest::addColumn<QString>("spared");
    QTest::addColumn<QStringList>("kept");

    QTest::newRow("exactly 80 MiB: nothing goes")
        << QStringList{"a:40:40:1:u1", "b:40:40:2:u2"} << QStringList() << QString() << QStringList{"a", "b"};
    QTest::newRow("81 MiB, oldest 5 MiB goes, stops at 76")
        << QStringList{"a:5:5:1:u1", "b:38:38:2:u2", "c:38:38:3:u3"} << QStringList() << QString()
        << QStringList{"b", "c"};
    // 90 MiB lie on disk. Dropping a takes off its recorded 1 and leaves 89, so b has to go too,
    // which leaves 59. Measured again, a would have taken off 30 and b would have stayed.
    QTest::newRow("recorded sizes count, not new measurements")
        << QStringList{"a:30:1:1:u1", "b:30:30:2:u2", "c:30:30:3:u3"} << QStringList() << QString()
        << QStringList{"c"};
    // 120 MiB: new goes first although two entries are older, leaving 90, then hist, leaving 60.
    // Both favourites stay, even the oldest entry.
    QTest::newRow("group order: unused, history, favourites")
        << QStringList{"fav:30:30:1:f:1", "hist:30:30:2:h:1", "new:30:30:3:u1", "fav2:30:30:4:f:2"} << QStringList()
        << QString() << QStringList{"fav", "fav2"};
    QTest::newRow("history goes before favourites, oldest first")
        << QStringList{"fav:40:40:1:f:1", "hist1:25:25:2:h:1", "hist2:25:25:3:h:2"} << QStringList() << QString()
        << QStringList{"fav", "hist2"};
    // 90 + 10 + 10 is 110. Both rows go and 90 MiB are left, still over the limit, but a folder
    // without a row is not touched.
    QTest::newRow("orphan folders count but are never removed")
        << QStringList{"a:10:10:1:u1", "b:10:10:2:u2"} << QStringList{"orphan.tpa"} << QString() << QStringList();
    // Of 90 MiB the oldest entry is the spared one, so old goes instead and 70 are left.
    QTest::newRow("the package just started is spared")
        << QStringList{"started:50:50:1:u2", "old:20:20:2:u1", "mid:20:20:5:u3"} << QStringList() << "started"
        << QStringList{"started", "mid"};
    // 85 MiB on disk less the 50 recorded for the missing folder is 35, so b may stay.
    QTest::newRow("missing folder: row removed, nothing else")
        << QStringList{"gone:0:50:1:u1", "b:85:85:2:u2"} << QStringList() << QString() << QStringList{"b"};
}

void TestOnlineCache::trim()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, orphans);
    QFETCH(QString, spared);
    QFETCH(QStringList, kept);

    MDatabaseManager db;
    for (const QString &e : entries) {
        const QStringList f = e.split(':');
        // The url may hold a colon itself, as f:1 does, so the pieces from the fifth on are joined
        // again.
        const QString url = f.mid(4).join(':');
        addEntry(f[0], f[1].toDouble(), f[2].toDouble(), f[3].toDouble(), url);
        if (f[0] == "gone")
            QVERIFY(QDir(root() + "/gone").removeRecursively());
        bool ok = false;
        if (url.startsWith("h:") || url.startsWith("f:")) {
            db.execSql(QString("insert into %1 (mid, url, uid) values (?, ?, ?)")
                           .arg(url.startsWith("h:") ? "history" : "favorite"),
                       &ok, {f[0], url, "7"});
            QVERIFY(ok);
        }
    }
    // A history row of another user protects a favourite no more than its own.
    bool ok = false;
    // The url f:1 now stands in both tables and has to count as a favourite: as history, fav with
    // time 1 would be the first to go in the row where history goes before favourites.
    db.execSql("insert into history (mid, url, uid) values ('x', 'f:1', '8')", &ok);
    QVERIFY(ok);
    for (const QString &o : orphans)
        sparseFile(root() + "/" + o + "/Pkg.tpa/blob", 90 * MiB);

    MOnlineCache::cleanOnlineCache(&db, root() + "/", spared.isEmpty() ? QString() : root() + "/" + spared);

    QCOMPARE(remainingRows(), kept);
    for (const QString &e : entries) {
        const QString name = e.section(':', 0, 0);
        if (name != "gone")
            QCOMPARE(QFileInfo::exists(root() + "/" + name), kept.contains(name));
    }
    for (const QString &o : orphans)
        QVERIFY(QFileInfo::exists(root() + "/" + o + "/Pkg.tpa/blob"));
}

void TestOnlineCache::rowOutsideCacheLosesOnlyItsRow()
{
    sparseFile(m_dir->filePath("home/precious/file"), 10);
    sparseFile(root() + "/big.tpa/Pkg.tpa/blob", 90 * MiB);
    MDatabaseManager db;
    QVERIFY(db.insertRecoderToOnlineTPAcache(MPackageFolders::toStoredForm(m_dir->filePath("home/precious")), "u", 5.0,
                                             1.0, "1"));
    // This path begins with the cache root but climbs four levels out of it, so comparing the
    // beginning of the text would not be enough.
    QVERIFY(db.insertRecoderToOnlineTPAcache(MPackageFolders::toStoredForm(root() + "/../../../../home/precious"), "v",
                                             5.0, 2.0, "1"));
    MOnlineCache::cleanOnlineCache(&db, root());
    QVERIFY(QFileInfo::exists(m_dir->filePath("home/precious/file")));
    QCOMPARE(remainingRows(), QStringList());
}

void TestOnlineCache::staleUnpackFolderNeitherCountsNorStays()
{
    // 75 MiB of packages and 30 MiB that an unpack killed half way left behind.
    addEntry("a.tpa", 40, 40, 1, "u1");
    addEntry("b.tpa", 35, 35, 2, "u2");
    // Counted, these 30 MiB would make 105 and cost a.tpa its place. The orphan folder in
    // trim_data has no row either and stays, so it is the name that marks this one for removal.
    sparseFile(root() + "/.c.tpa.unpack-Xy12Z9/Pkg.tpa/blob", 30 * MiB);
    MDatabaseManager db;
    MOnlineCache::cleanOnlineCache(&db, root() + "/");
    QVERIFY(!QFileInfo::exists(root() + "/.c.tpa.unpack-Xy12Z9"));
    QCOMPARE(remainingRows(), (QStringList{"a.tpa", "b.tpa"}));
    QVERIFY(QFileInfo::exists(root() + "/a.tpa/Pkg.tpa/data.bin"));
}

void TestOnlineCache::managerTrimsThroughTheSameFunction()
{
    // The colon and the Chinese characters have to survive the stored form in the row and still
    // lead to the folder on disk. Of 100 MiB the older 50 go.
    addEntry("a:中文.tpa", 50, 50, 1, "u1");
    addEntry("b.tpa", 50, 50, 2, "u2");
    MAppManager manager;
    manager.cleanOnlineCache(root());
    QCOMPARE(remainingRows(), QStringList{"b.tpa"});
    QVERIFY(!QFileInfo::exists(root() + "/a:中文.tpa"));
}

QTEST_MAIN(TestOnlineCache)
#include "tst_monlinecache.moc"
