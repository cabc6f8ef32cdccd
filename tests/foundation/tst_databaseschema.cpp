/*
 * Checks how checkDatabase and MDatabaseSchema::createSchema build and repair the SQLite file, by
 * running them in a scratch directory and reading the result back. Every test makes a TestWorkDir
 * first, puts files in place where it needs a particular starting state, runs the schema code and
 * then opens an Inspector on the same file. The Inspector comes after the TestWorkDir, so its
 * connection closes before the directory object goes. All Inspectors share one connection name, so
 * two must not be alive together. The _data functions supply rows, and the function of the same
 * name runs once for each row.
 */
#include "mdatabaseschema.h"
#include "testworkdir.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Runs statements on the database file of the current working directory through a
// connection of the test's own, closed again when the object goes.
class Inspector
{
public:
    Inspector()
    {
        // Adding a connection under a name already in use replaces the earlier one, which would
        // pull the database from under an Inspector still alive.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "inspect");
        db.setDatabaseName(MDatabaseSchema::databaseFilePath());
        // SQLite creates a missing file on open, so checks that the database file is absent have
        // to run before an Inspector is constructed.
        db.open();
    }
    ~Inspector()
    {
        {
            // The inner scope destroys this handle before removeDatabase runs; Qt warns that the
            // connection is still in use if a QSqlDatabase copy remains. Passing false fetches the
            // connection without opening it again.
            QSqlDatabase db = QSqlDatabase::database("inspect", false);
            db.close();
        }
        QSqlDatabase::removeDatabase("inspect");
    }
    // Returns false for a constraint violation and for malformed SQL alike, so a test that expects
    // a refusal also needs an accepted insert of the same statement to show that the SQL itself is
    // valid.
    bool exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(QSqlDatabase::database("inspect"));
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        return q.exec();
    }
    // Collects the first column of each result row as text. A failing query gives an empty list,
    // the same as a query without rows, so an expected list that is not empty also proves that the
    // query ran. The conversion to text hides the stored type: the number 0 and the text '0' both
    // come back as "0".
    QStringList column(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(QSqlDatabase::database("inspect"));
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        QStringList out;
        if (q.exec())
            while (q.next())
                out << q.value(0).toString();
        return out;
    }
    QStringList tables()
    {
        return column("select name from sqlite_master where type = 'table' order by name");
    }
};

// The expected counterpart of Inspector::tables(). Both lists are sorted because sqlite_master is
// read by name while the schema list has its own order; for plain lower-case names the two
// sortings agree.
QStringList allTableNames()
{
    QStringList names;
    for (const MDatabaseSchema::Table &t : MDatabaseSchema::tables())
        names << t.name;
    names.sort();
    return names;
}

} // namespace

// Qt Test runs the private slots as test functions, except that a slot ending in _data fills the
// table for its namesake. A failing QVERIFY or QCOMPARE returns from the function at once, and the
// local objects still clean up on the way out.
class TestDatabaseSchema : public QObject
{
    Q_OBJECT
private slots:
    void freshDirectoryGetsEveryTable_data();
    void freshDirectoryGetsEveryTable();
    void flagDefaultsToFalseText();
    void dataFolderWipedOnlyForMissingFile_data();
    void dataFolderWipedOnlyForMissingFile();
    void keysRefuseOrIgnoreDuplicates_data();
    void keysRefuseOrIgnoreDuplicates();
    void failedStatementLeavesNoFile_data();
    void failedStatementLeavesNoFile();
    void unopenableFileIsFatal();
    void pictureIndexesAddedToOlderFiles();
};

// Columns are listed in declaration order and in their declared spelling. SQLite ignores case in
// column names, so statements may say name, but the comparison here is case-sensitive and wants
// "Name".
void TestDatabaseSchema::freshDirectoryGetsEveryTable_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("appinfo") << "appinfo" << QStringList{"labtext", "activityname", "packagename", "type", "libname", "channelid", "favourite", "appid", "uid"};
    QTest::newRow("favorite") << "favorite" << QStringList{"mid", "categoryid", "labtext", "picturename", "url", "star", "list", "uid"};
    QTest::newRow("history") << "history" << QStringList{"mid", "categoryid", "labtext", "picturename", "url", "time", "uid"};
    QTest::newRow("netsearch") << "netsearch" << QStringList{"id", "url", "Name"};
    QTest::newRow("tpaname") << "tpaname" << QStringList{"appid", "appname", "language"};
    QTest::newRow("recommendappinfo") << "recommendappinfo" << QStringList{"labtext", "activityname", "packagename", "channelid", "language"};
    QTest::newRow("recommendapplistversion") << "recommendapplistversion" << QStringList{"channel", "version", "language"};
    QTest::newRow("websitefavorite") << "websitefavorite" << QStringList{"mid", "categoryid", "picturename", "url", "Name", "uid"};
    QTest::newRow("cloudread") << "cloudread" << QStringList{"mid", "categoryid", "picturename", "url", "Name"};
    QTest::newRow("onlinetpacache") << "onlinetpacache" << QStringList{"pathname", "url", "size", "time", "appid"};
    QTest::newRow("onlinepicturecache") << "onlinepicturecache" << QStringList{"pathname", "isFavorite", "isHistory", "size", "time"};
    QTest::newRow("websitehistory") << "websitehistory" << QStringList{"mid", "categoryid", "picturename", "url", "Name", "uid"};
    QTest::newRow("aqlist") << "aqlist" << QStringList{"msg_id", "question_id", "sender_id", "isfirst", "rev_id", "msg_title", "msg_content", "msg_type", "user_type", "status", "send_time", "uc_uid", "user_name", "user_email", "file_name", "file_md5", "file_path", "file_size", "file_type", "user_face", "file_thumb_img", "file_play_time", "face_path"};
    QTest::newRow("headportriat") << "headportriat" << QStringList{"url", "reurl", "path"};
}

void TestDatabaseSchema::freshDirectoryGetsEveryTable()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    TestWorkDir dir;
    // Shows that the folder as well as the file is made by checkDatabase, not by the test
    // directory.
    QVERIFY(!QFileInfo::exists(dir.filePath("databases")));
    QString fatal;
    QVERIFY(checkDatabase(&fatal));
    QVERIFY(fatal.isEmpty());
    QVERIFY(QFileInfo(dir.filePath("databases/divederere.db")).isFile());

    Inspector db;
    // Comparing whole lists also catches a surplus table; the fixed count of 14 catches a table
    // dropped from the schema list itself, which would shorten both sides of the first comparison
    // equally.
    QCOMPARE(db.tables(), allTableNames());
    QCOMPARE(db.tables().size(), 14);
    // cid is the position of the column in its table, so a reordered column fails just as a
    // missing one does. An unknown table yields no rows and therefore an empty list.
    QCOMPARE(db.column(QString("select name from pragma_table_info('%1') order by cid").arg(table)), columns);
    // The file is the program's own: user and group may write, others get nothing.
    const QFile::Permissions perms = QFile::permissions(dir.filePath("databases/divederere.db"));
    QVERIFY(perms & QFile::WriteOwner);
    QVERIFY(!(perms & (QFile::ReadOther | QFile::WriteOther)));
}

void TestDatabaseSchema::flagDefaultsToFalseText()
{
    TestWorkDir dir;
    QVERIFY(checkDatabase());
    Inspector db;
    // Leaves out favourite and appid so that their defaults are what gets stored.
    QVERIFY(db.exec("insert into appinfo (labtext, activityname, packagename, uid) values (?, ?, ?, ?)",
                    {"Maths", "/tpa/m", "/tpa/m", "7"}));
    QCOMPARE(db.column("select favourite from appinfo"), QStringList{"false"});
    // typeof reports the storage class, which the text conversion in column() cannot show. The
    // default has to be text for the comparison with 'false' below to find the row.
    QCOMPARE(db.column("select typeof(favourite) from appinfo"), QStringList{"text"});
    QCOMPARE(db.column("select appid from appinfo"), QStringList{"0"});
    QCOMPARE(db.column("select labtext from appinfo where favourite = 'false'"), QStringList{"Maths"});
}

// An existing value of "-" means that no file is written, while an empty byte array means a file
// of zero bytes, which SQLite accepts as a database without tables. In existingTables, "*" asks
// for a complete schema. In tablesAfter, "-" means that the file must stay byte for byte as it
// was.
void TestDatabaseSchema::dataFolderWipedOnlyForMissingFile_data()
{
    QTest::addColumn<QByteArray>("existing");   // "-" : no database file
    QTest::addColumn<QStringList>("existingTables");
    QTest::addColumn<bool>("dataKept");
    QTest::addColumn<QStringList>("tablesAfter"); // empty: every table
    QTest::newRow("missing file") << QByteArray("-") << QStringList() << false << QStringList();
    QTest::newRow("complete file") << QByteArray() << QStringList{"*"} << true << QStringList();
    // A run that stopped after the file was created and before its tables.
    QTest::newRow("empty file") << QByteArray() << QStringList() << true << QStringList();
    QTest::newRow("some tables") << QByteArray() << QStringList{"favorite", "aqlist"} << true << QStringList();
    // The text is no SQLite database, yet checkDatabase is expected to return true and leave both
    // the file and the data folder alone.
    QTest::newRow("foreign file") << QByteArray("this is not a database, just text\n") << QStringList()
                                  << true << QStringList{"-"};
}

void TestDatabaseSchema::dataFolderWipedOnlyForMissingFile()
{
    QFETCH(QByteArray, existing);
    QFETCH(QStringList, existingTables);
    QFETCH(bool, dataKept);
    QFETCH(QStringList, tablesAfter);
    TestWorkDir dir;
    QVERIFY(dir.writeFile("data/tarvel/doruv3/course/json/page.json", "{}"));
    QVERIFY(dir.writeFile("data/divederere/tarvel.xml", "<x/>"));

    if (existing != "-") {
        QVERIFY(dir.writeFile("databases/divederere.db", existing));
        // For "*" the first checkDatabase call fills the empty file, so the call under test
        // further down meets a complete one.
        if (existingTables == QStringList{"*"}) {
            QVERIFY(checkDatabase());
        } else if (!existingTables.isEmpty()) {
            // This Inspector lives only in this branch, so its connection is closed before
            // checkDatabase opens the file and its name is free for the Inspector below.
            Inspector db;
            for (const MDatabaseSchema::Table &t : MDatabaseSchema::tables())
                if (existingTables.contains(t.name))
                    QVERIFY(db.exec(t.statement));
            // The insert always goes to favorite, so a data row that names tables must include
            // that one. The stored "kept" shows later that an existing table was not created anew.
            QVERIFY(db.exec("insert into favorite (mid, uid, labtext) values (?, ?, ?)", {"m1", "7", "kept"}));
        }
    }

    QVERIFY(checkDatabase());
    QCOMPARE(QFileInfo::exists(dir.filePath("data/divederere/tarvel.xml")), dataKept);
    QCOMPARE(QFileInfo::exists(dir.filePath("data/tarvel/doruv3/course/json/page.json")), dataKept);

    if (tablesAfter == QStringList{"-"}) {
        // Returns before an Inspector is made, since a file of plain text has no tables to query.
        QCOMPARE(dir.readFile("databases/divederere.db"), existing);
        return;
    }
    Inspector db;
    QCOMPARE(db.tables(), allTableNames());
    if (existingTables.contains("favorite"))
        QCOMPARE(db.column("select labtext from favorite"), QStringList{"kept"});
}

// The two inserts of a row agree in the key columns and differ elsewhere, so the check query tells
// which one was kept. secondAccepted says whether the second statement succeeded, not whether it
// added a row.
void TestDatabaseSchema::keysRefuseOrIgnoreDuplicates_data()
{
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QVariantList>("first");
    QTest::addColumn<QVariantList>("second");
    QTest::addColumn<bool>("secondAccepted");
    QTest::addColumn<QString>("check");        // select of one column over the table
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("appinfo same entry and user")
        << "insert into appinfo (labtext, activityname, packagename, uid) values (?, ?, ?, ?)"
        << QVariantList{"first", "a", "p", "7"} << QVariantList{"second", "a", "p", "7"} << false
        << "select labtext from appinfo" << QStringList{"first"};
    // Only uid differs in the key values, 7 against 8, and both rows stay, so the same entry can
    // be held once for each user.
    QTest::newRow("appinfo other user")
        << "insert into appinfo (labtext, activityname, packagename, uid) values (?, ?, ?, ?)"
        << QVariantList{"first", "a", "p", "7"} << QVariantList{"second", "a", "p", "8"} << true
        << "select labtext from appinfo order by uid" << QStringList{"first", "second"};
    QTest::newRow("favorite")
        << "insert into favorite (mid, labtext, uid) values (?, ?, ?)"
        << QVariantList{"m", "first", "7"} << QVariantList{"m", "second", "7"} << false
        << "select labtext from favorite" << QStringList{"first"};
    QTest::newRow("history")
        << "insert into history (mid, labtext, uid) values (?, ?, ?)"
        << QVariantList{"m", "first", "7"} << QVariantList{"m", "second", "7"} << false
        << "select labtext from history" << QStringList{"first"};
    // Two identical rows are both stored, so this table has no unique key over these columns.
    QTest::newRow("tpaname keeps duplicates")
        << "insert into tpaname (appid, appname, language) values (?, ?, ?)"
        << QVariantList{"1", "Maths", "zh"} << QVariantList{"1", "Maths", "zh"} << true
        << "select appname from tpaname" << QStringList{"Maths", "Maths"};
    QTest::newRow("recommendappinfo")
        << "insert into recommendappinfo (labtext, activityname, channelid, language) values (?, ?, ?, ?)"
        << QVariantList{"first", "a", 3, "zh"} << QVariantList{"second", "a", 3, "zh"} << false
        << "select labtext from recommendappinfo" << QStringList{"first"};
    QTest::newRow("recommendapplistversion")
        << "insert into recommendapplistversion (channel, version, language) values (?, ?, ?)"
        << QVariantList{3, "v1", "zh"} << QVariantList{3, "v2", "zh"} << false
        << "select version from recommendapplistversion" << QStringList{"v1"};
    QTest::newRow("websitefavorite")
        << "insert into websitefavorite (url, name, uid, mid) values (?, ?, ?, ?)"
        << QVariantList{"http://a", "A", "7", "1"} << QVariantList{"http://a", "A", "7", "2"} << false
        << "select mid from websitefavorite" << QStringList{"1"};
    QTest::newRow("cloudread")
        << "insert into cloudread (mid, categoryid, name) values (?, ?, ?)"
        << QVariantList{"c", "207", "first"} << QVariantList{"c", "207", "second"} << false
        << "select Name from cloudread" << QStringList{"first"};
    QTest::newRow("onlinetpacache")
        << "insert into onlinetpacache (pathname, size, time) values (?, ?, ?)"
        << QVariantList{"/p", 1.5, 10.0} << QVariantList{"/p", 2.5, 20.0} << false
        << "select size from onlinetpacache" << QStringList{"1.5"};
    QTest::newRow("onlinepicturecache")
        << "insert into onlinepicturecache (pathname, isFavorite, isHistory, size, time) values (?, ?, ?, ?, ?)"
        << QVariantList{"/p.png", "false", "false", 1.0, 10.0} << QVariantList{"/p.png", "true", "true", 2.0, 20.0} << false
        << "select isFavorite from onlinepicturecache" << QStringList{"false"};
    // 5000000000 is above 2^32 (4294967296), hence the 64-bit value. uc_uid differs, 7 against 8,
    // and the second insert is still refused, so the user is not part of the key.
    QTest::newRow("aqlist keys on the message id alone")
        << "insert into aqlist (msg_id, question_id, uc_uid, msg_content) values (?, ?, ?, ?)"
        << QVariantList{qint64(5000000000LL), 1, "7", "first"} << QVariantList{qint64(5000000000LL), 1, "8", "second"} << false
        << "select msg_content from aqlist" << QStringList{"first"};
    QTest::newRow("headportriat ignores the second")
        << "insert into headportriat (url, reurl, path) values (?, ?, ?)"
        << QVariantList{"http://f", "http://r1", "/1"} << QVariantList{"http://f", "http://r2", "/2"} << true
        << "select reurl from headportriat" << QStringList{"http://r1"};
}

void TestDatabaseSchema::keysRefuseOrIgnoreDuplicates()
{
    QFETCH(QString, insert);
    QFETCH(QVariantList, first);
    QFETCH(QVariantList, second);
    QFETCH(bool, secondAccepted);
    QFETCH(QString, check);
    QFETCH(QStringList, rows);
    TestWorkDir dir;
    QVERIFY(checkDatabase());
    Inspector db;
    // Must succeed, otherwise a refusal of the second insert could come from a faulty statement
    // instead of the key.
    QVERIFY(db.exec(insert, first));
    QCOMPARE(db.exec(insert, second), secondAccepted);
    QCOMPARE(db.column(check), rows);
}

// broken is an index into MDatabaseSchema::tables(), so the rows also pin the order of that list:
// 0 is appinfo, 2 history, 3 netsearch and 13 the last of 14. The messages are compared exactly,
// including the single space before "failed" for appinfo and the double space for the others.
void TestDatabaseSchema::failedStatementLeavesNoFile_data()
{
    QTest::addColumn<int>("broken");
    QTest::addColumn<QString>("message");
    QTest::newRow("first") << 0 << "create table appinfo failed!!";
    QTest::newRow("third") << 2 << "create table history  failed!!";
    QTest::newRow("fourth") << 3 << "create table netsearch  failed!!";
    QTest::newRow("last") << 13 << "create table headportriat  failed!!";
}

void TestDatabaseSchema::failedStatementLeavesNoFile()
{
    QFETCH(int, broken);
    QFETCH(QString, message);
    TestWorkDir dir;
    QVERIFY(dir.writeFile("data/keep.txt", "x"));
    // A copy of the list, so breaking an entry does not touch the schema that checkDatabase uses
    // further down.
    QVector<MDatabaseSchema::Table> tables = MDatabaseSchema::tables();
    // For index 2 this gives "CREATE TABLE [history] (", which SQLite rejects as incomplete.
    tables[broken].statement = "CREATE TABLE [" + tables[broken].name + "] (";
    QString fatal;
    QVERIFY(!MDatabaseSchema::createSchema(tables, &fatal));
    QCOMPARE(fatal, message);
    QVERIFY(!QFileInfo::exists(dir.filePath("databases/divederere.db")));
    // No database file existed at the start, so the data folder is wiped even though creating the
    // schema then fails.
    QVERIFY(!QFileInfo::exists(dir.filePath("data/keep.txt")));

    // The next start begins afresh and succeeds.
    QVERIFY(checkDatabase(&fatal));
    Inspector db;
    QCOMPARE(db.tables().size(), 14);
}

void TestDatabaseSchema::unopenableFileIsFatal()
{
    TestWorkDir dir;
    QVERIFY(dir.writeFile("data/keep.txt", "x"));
    // A plain file takes the name of the folder, so databases/divederere.db can be neither created
    // nor opened.
    QVERIFY(dir.writeFile("databases", "a file where the folder should be"));
    QString fatal;
    QVERIFY(!checkDatabase(&fatal));
    QCOMPARE(fatal, QString("open db failed!!"));
    // The wipe for a missing database file takes place even when the open fails.
    QVERIFY(!QFileInfo::exists(dir.filePath("data/keep.txt")));
}

// The picture-cache trim finds history and favourite rows by picture through an index; a
// file made before the indexes existed gets them at the next start, rows untouched, and the
// lookup uses them.
void TestDatabaseSchema::pictureIndexesAddedToOlderFiles()
{
    TestWorkDir dir;
    QVERIFY(checkDatabase());
    // The pattern matches index names ending in picturename, which leaves out the
    // sqlite_autoindex_ entries that SQLite makes for unique keys.
    const QString indexes = "select name from sqlite_master where type = 'index' and name like '%picturename' order by name";
    {
        Inspector db;
        // The parentheses around the braces keep the comma from splitting the macro argument.
        QCOMPARE(db.column(indexes), QStringList({"favorite_picturename", "history_picturename"}));
        // Dropping both indexes turns the fresh file into one from before they existed; the row
        // inserted afterwards must survive the next checkDatabase call.
        QVERIFY(db.exec("drop index history_picturename"));
        QVERIFY(db.exec("drop index favorite_picturename"));
        QVERIFY(db.exec("insert into history (mid, picturename, uid) values (?, ?, ?)", {"1", "图片.png", "7"}));
    }
    QVERIFY(checkDatabase());
    Inspector db;
    QCOMPARE(db.column(indexes), QStringList({"favorite_picturename", "history_picturename"}));
    QCOMPARE(db.column("select mid from history where picturename = ?", {"图片.png"}), QStringList{"1"});
    // Declared after db and so destroyed before it, which releases the query before the connection
    // is removed.
    QSqlQuery plan(QSqlDatabase::database("inspect"));
    // SQLite only describes how it would run the select, so 'x' need not match a row. The fourth
    // column, value(3), holds the readable detail, which names the index in use.
    QVERIFY(plan.exec("explain query plan select mid from history where picturename = 'x'"));
    QString details;
    while (plan.next())
        details += plan.value(3).toString();
    QVERIFY2(details.contains("history_picturename"), qPrintable(details));
}

// A QCoreApplication is enough here, as the SQL and file calls need no display. The .moc include
// after it is required because a class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestDatabaseSchema)
#include "tst_databaseschema.moc"
