/*
 * Checks how the data folder is measured and which cached pictures are dropped once it outgrows
 * its budget. Each trim case gives a folder size and some picture rows; the test sets up the
 * folder and database to match, runs the trim once, then compares the returned paths and the rows
 * left in three tables. Folder and database are made anew around each case, so nothing carries
 * over.
 */
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mpicturecache.h"
#include "testworkdir.h"

#include <QDir>
#include <QtTest>

namespace {

// One picture row: name, recorded KiB, time of last use, favourite, history.
struct Pic {
    QString name;
    // The trim must count freed space from this figure, because the test writes no picture files.
    double kb;
    double time;
    bool favourite;
    bool history;
};

} // namespace
// QTest keeps data columns as meta-types, so addColumn and QFETCH need this declaration.
Q_DECLARE_METATYPE(QList<Pic>)

class TestPictureCacheTrim : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void folderSize();
    void phases_data();
    void phases();

private:
    QString root() const { return m_dir->filePath("data/tarvel/doruv3/"); }
    // A folder that measures exactly usedKb: one sparse file of that size.
    void fillFolder(qint64 usedKb)
    {
        QDir().mkpath(root() + "m/json");
        QFile f(root() + "m/json/list.json");
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(usedKb * 1024));
    }
    // Returns the first column sorted, so comparisons don't depend on the order the database
    // yields rows.
    QStringList column(const QString &sql)
    {
        MDatabaseManager db;
        db.openDatabase();
        QSqlQuery q = db.execSql(sql);
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        out.sort();
        return out;
    }
    std::unique_ptr<TestWorkDir> m_dir;
};

// Runs before each test function and each data row. The folder comes first because the database is
// made inside it.
void TestPictureCacheTrim::init()
{
    m_dir.reset(new TestWorkDir);
    QVERIFY(checkDatabase());
}

// The connection is released while the database's folder still exists.
void TestPictureCacheTrim::cleanup()
{
    QVERIFY(MDatabaseManager::releaseConnection());
    m_dir.reset();
}

// A missing folder measures 0. Otherwise hidden and nested files count and the link does not: 2048
// + 512 + 1024 = 3584 bytes, which is 3.5 KiB.
void TestPictureCacheTrim::folderSize()
{
    QCOMPARE(MPictureCache::folderSizeKb(m_dir->filePath("none")), 0.0);
    QVERIFY(m_dir->writeFile("f/a.bin", QByteArray(2048, 'a')));
    QVERIFY(m_dir->writeFile("f/.hidden", QByteArray(512, 'h')));
    QVERIFY(m_dir->writeFile("f/sub/deeper/b.bin", QByteArray(1024, 'b')));
    QVERIFY(QFile::link(m_dir->filePath("f/a.bin"), m_dir->filePath("f/sub/link.bin")));
    QCOMPARE(MPictureCache::folderSizeKb(m_dir->filePath("f")), 3.5);
}

void TestPictureCacheTrim::phases_data()
{
    QTest::addColumn<qint64>("usedKb");
    QTest::addColumn<QList<Pic>>("pictures");
    QTest::addColumn<QStringList>("chosen");

    const QList<Pic> mixed = {
        {"plain-new", 2000, 30, false, false}, {"plain-old", 1000, 10, false, false},
        {"hist-old", 3000, 5, false, true},   {"fav-old", 4000, 1, true, false},
        {"favhist", 4000, 2, true, true},
    };
    // 46080 KiB is the largest size that drops nothing; the cases below must free whatever exceeds
    // it.
    QTest::newRow("within budget at the margin") << qint64(46080) << mixed << QStringList();
    QTest::newRow("one KiB over takes the oldest plain")
        << qint64(46081) << QList<Pic>{{"p1", 1, 1, false, false}, {"p2", 1, 2, false, false}} << QStringList{"p1"};
    // 2920 KiB to free: plain-old gives 1000, which is too little, and plain-new's 2000 completes
    // it.
    QTest::newRow("plain first, oldest first") << qint64(49000) << mixed << QStringList{"plain-old", "plain-new"};
    // 3920 KiB to free: the plain rows give 3000, so hist-old goes for the last 920.
    QTest::newRow("history after plain") << qint64(50000) << mixed << QStringList{"plain-old", "plain-new", "hist-old"};
    // 13920 KiB to free: h2 and h3, the two oldest, give 18000, so h1 stays.
    QTest::newRow("history phase without plain rows")
        << qint64(60000) << QList<Pic>{{"h1", 9000, 3, false, true}, {"h2", 9000, 1, false, true}, {"h3", 9000, 2, false, true}}
        << QStringList{"h2", "h3"};
    // f2 is also history but is handled as a favourite; it goes first because its time is 4
    // against 9.
    QTest::newRow("favourites last, history or not")
        << qint64(56000) << QList<Pic>{{"f1", 6000, 9, true, false}, {"f2", 6000, 4, true, true}} << QStringList{"f2", "f1"};
    // The oldest row is still chosen although it leaves all 920 KiB to free.
    QTest::newRow("zero-size row frees nothing")
        << qint64(47000) << QList<Pic>{{"zero", 0, 1, false, false}, {"real", 1000, 2, false, false}} << QStringList{"zero", "real"};
    // 43920 KiB to free, but the rows total only 14000.
    QTest::newRow("not enough rows: every picture goes")
        << qint64(90000) << mixed << QStringList{"plain-old", "plain-new", "hist-old", "fav-old", "favhist"};
}

void TestPictureCacheTrim::phases()
{
    QFETCH(qint64, usedKb);
    QFETCH(QList<Pic>, pictures);
    QFETCH(QStringList, chosen);
    fillFolder(usedKb);
    const QString pics = root() + "m/picture/";
    {
        MDatabaseManager db;
        QVERIFY(db.openDatabase());
        for (const Pic &p : pictures) {
            bool ok = false;
            db.execSql("INSERT INTO onlinepicturecache (pathname, isFavorite, isHistory, size, time) VALUES (?,?,?,?,?)", &ok,
                       {pics + p.name, p.favourite ? "true" : "false", p.history ? "true" : "false", p.kb, p.time});
            QVERIFY(ok);
            if (p.history)
                QVERIFY(db.insertRecoderToHistory("h" + p.name, "5", p.name, pics + p.name, "u", "7"));
            if (p.favourite)
                QVERIFY(db.insertRecoderToFavorite("f" + p.name, "5", p.name, pics + p.name, "u", "", "", "7"));
        }
    }
    QStringList expected;
    for (const QString &name : chosen)
        expected << pics + name;

    // The expected list is left unsorted, so this checks the order of removal as well as the
    // choice.
    QCOMPARE(MPictureCache::clearPictureCache(root()), expected);

    // Rows of the chosen pictures are gone with their history and favourite entries; the
    // others stay. Files are left to the file-deleting thread.
    QStringList kept, keptHistory, keptFavourite;
    for (const Pic &p : pictures) {
        if (chosen.contains(p.name))
            continue;
        kept << pics + p.name;
        if (p.history)
            keptHistory << pics + p.name;
        if (p.favourite)
            keptFavourite << pics + p.name;
    }
    kept.sort();
    keptHistory.sort();
    keptFavourite.sort();
    QCOMPARE(column("SELECT pathname FROM onlinepicturecache"), kept);
    QCOMPARE(column("SELECT picturename FROM history"), keptHistory);
    QCOMPARE(column("SELECT picturename FROM favorite"), keptFavourite);
    QVERIFY(QFileInfo::exists(root() + "m/json/list.json"));
}

QTEST_GUILESS_MAIN(TestPictureCacheTrim)
#include "tst_picturecachetrim.moc"
