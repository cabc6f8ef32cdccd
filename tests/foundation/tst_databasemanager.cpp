/*
 * Drives the database manager against a work directory made afresh for each test case. init() sets
 * up the directory and the database, and cleanup() must release the shared connection before the
 * directory goes, so a manager still alive at that point makes the case fail. The connection cases
 * look the Qt connection up by name, beside the manager, to see what is really open. The
 * table-driven cases carry database calls as function values in their rows, so that one test body
 * checks many calls. The remaining cases check packed text rows by a round trip, or compare list
 * reads with what the Qt driver returns.
 */
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "testworkdir.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QtTest>

#include <functional>
#include <limits>
#include <memory>

using DbOperation = std::function<bool(MDatabaseManager &)>;
// Qt Test keeps the columns of a data table by meta type, so addColumn and QFETCH need this
// declaration. It has to stand at global scope and before the first use.
Q_DECLARE_METATYPE(DbOperation)

// Connections, raw execution and threads of the database manager.
class TestDatabaseManager : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around each row of a data table, not once per function,
    // so rows cannot see each other's records.
    void init();
    void cleanup();
    void guiThreadSharesOneConnection();
    // A slot ending in _data is not a test: Qt Test runs it first to fill the table for the slot
    // of the same name without the ending. Renaming one of a pair without the other breaks that
    // link.
    void execSqlBindsValuesUnchanged_data();
    void execSqlBindsValuesUnchanged();
    void execSqlReportsFailure_data();
    void execSqlReportsFailure();
    void closedConnectionOnlyReopenedWhereDocumented_data();
    void closedConnectionOnlyReopenedWhereDocumented();
    void workerThreadUsesItsOwnConnection();
    void separatorsInValuesStayInTheirField_data();
    void separatorsInValuesStayInTheirField();
    void packedRowsRoundTrip_data();
    void packedRowsRoundTrip();
    void colonSeparatedRecordsRoundTrip_data();
    void colonSeparatedRecordsRoundTrip();
    void installedEntrySplitsAtItsAppId_data();
    void installedEntrySplitsAtItsAppId();
    void nullTextsAreBoundAsEmptyText();
    void listsReadEveryKindOfValueAsTheDriverDoes_data();
    void listsReadEveryKindOfValueAsTheDriverDoes();
    void selectEachReadsRowsInPlace();

private:
    // Owns the directory of the running case. It is a pointer so that cleanup() can choose the
    // moment it goes, after the connection has been released.
    std::unique_ptr<TestWorkDir> m_dir;
};

void TestDatabaseManager::init()
{
    // The directory must exist before checkDatabase() runs. If the check fails, Qt Test skips the
    // test function for that row.
    m_dir = std::make_unique<TestWorkDir>();
    QVERIFY(checkDatabase());
}

void TestDatabaseManager::cleanup()
{
    // The GUI thread's connection stays open for the whole run; let the next case use its
    // own working directory.
    QVERIFY(MDatabaseManager::releaseConnection());
    // Comes after the release, since the open connection belongs to the database of this case.
    m_dir.reset();
}

void TestDatabaseManager::guiThreadSharesOneConnection()
{
    QCOMPARE(MDatabaseManager::connectionName(), QString("tarvel"));
    // Declared outside the block below so that it outlives both managers and can be compared with
    // what the third one uses.
    QVariant handle;
    {
        MDatabaseManager a;
        MDatabaseManager b;
        QVERIFY(a.openDatabase());
        QVERIFY(a.insertRecoderToFavorite("m1", "5", "Shapes", "/p.png", "http://x/1", "4", "0", "7"));
        QStringList rows;
        QVERIFY(b.selectRecoderFromFavorite(rows, "5", "7"));
        // The row leaves out category "5" and user "7", which are the filter, and keeps the six
        // other values in the order they were inserted.
        QCOMPARE(rows, QStringList{"m1?@?Shapes?@?/p.png?@?http://x/1?@?4?@?0"});

        // Closing does nothing: both managers go on working.
        QVERIFY(a.closeDatabase());
        QVERIFY(a.insertRecoderToFavorite("m2", "5", "Colours", "", "", "", "", "7"));
        QVERIFY(b.selectRecoderFromFavorite(rows, "5", "7"));
        QCOMPARE(rows.size(), 2);
        // The false argument looks the connection up without opening it. With the default, Qt
        // would open a closed connection and hide the very state being checked.
        handle = QSqlDatabase::database("tarvel", false).driver()->handle();
    }
    // Every manager is gone: the connection stays open and the next manager reuses it.
    QVERIFY(QSqlDatabase::database("tarvel", false).isOpen());
    MDatabaseManager c;
    QCOMPARE(QSqlDatabase::database("tarvel", false).driver()->handle().value<void *>(),
             handle.value<void *>());
    // The refusal lasts as long as c does. c goes at the end of this function, so the same call in
    // cleanup() succeeds.
    QVERIFY(!MDatabaseManager::releaseConnection()); // c still uses it
}

void TestDatabaseManager::execSqlBindsValuesUnchanged_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("quote") << "Tom's \"book\"";
    QTest::newRow("statement") << "x'); drop table favorite; --";
    QTest::newRow("separators") << "a?@?b:@:c::d";
    // Text that looks like a placeholder in each common style: as a bound value it must be neither
    // counted nor replaced.
    QTest::newRow("placeholders") << "? :mid @uid $1";
    QTest::newRow("chinese") << QString::fromUtf8("数学 练习");
    QTest::newRow("address with a port") << "http://[::1]:8080/faces/a%20b.png";
    QTest::newRow("colons at the ends") << ":face:";
    QTest::newRow("escapes and backslash") << "%3A %25 \\:: \\";
}

void TestDatabaseManager::execSqlBindsValuesUnchanged()
{
    QFETCH(QString, value);
    MDatabaseManager db;
    bool ok = false;
    // Results are reported through a pointer here and through a reference in the select below, so
    // both forms of the call are covered. The empty QVariant has to arrive as SQL NULL, which is
    // checked on column 2.
    db.execSql("insert into headportriat (url, reurl, path) values (?, ?, ?)", &ok,
               {value, value + "r", QVariant()});
    QVERIFY(ok);
    QSqlQuery q = db.execSql("select url, reurl, path from headportriat where url = ?", ok, {value});
    QVERIFY(ok);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), value);
    QCOMPARE(q.value(1).toString(), value + "r");
    QVERIFY(q.value(2).isNull());
    QVERIFY(!q.next());

    // The portrait row keeps each value in its field, "::" inside one included.
    QStringList rows;
    QVERIFY(db.selectRecoderFromHeadportriat(rows, value));
    QCOMPARE(rows.size(), 1);
    // The NULL path comes back as an empty text. QString compares null and empty as equal, so this
    // line does not tell the two apart.
    QCOMPARE(MDatabaseManager::splitRecord(rows.first(), MDatabaseManager::kPortraitSeparator),
             (QStringList{value, value + "r", QString()}));
    QVERIFY(db.execSql("select count(*) from favorite").next()); // the table is still there
}

void TestDatabaseManager::execSqlReportsFailure_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::newRow("empty statement") << QString() << QVariantList();
    QTest::newRow("syntax") << "selec * from favorite" << QVariantList();
    QTest::newRow("unknown table") << "select * from nothing" << QVariantList();
    // This statement prepares without error, as table and column exist, and fails when it runs
    // because mid gets NULL. The rows above fail earlier.
    QTest::newRow("constraint") << "insert into favorite (mid) values (?)" << QVariantList{QVariant()};
}

void TestDatabaseManager::execSqlReportsFailure()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    MDatabaseManager db;
    // Starts as true so that a call which forgets to report its failure is noticed.
    bool ok = true;
    QSqlQuery q = db.execSql(sql, &ok, values);
    QVERIFY(!ok);
    // A caller that ignores the flag and loops over the result must find no rows.
    QVERIFY(!q.next());
}

// Lists which calls open a closed connection again and which just fail. The answer can differ
// within one table: inserting a website favourite reopens, while deleting or selecting one does
// not. Changing a call's behaviour means changing its flag here.
void TestDatabaseManager::closedConnectionOnlyReopenedWhereDocumented_data()
{
    QTest::addColumn<DbOperation>("operation");
    QTest::addColumn<bool>("reopens");
    // Taking op as DbOperation turns each lambda into the column's type before it is streamed; a
    // bare lambda would not match the column. The name and flag come first only to keep the rows
    // readable.
    auto row = [](const char *name, bool reopens, DbOperation op) { QTest::newRow(name) << op << reopens; };
    row("execSql", true, [](MDatabaseManager &db) { bool ok = false; db.execSql("select 1", &ok); return ok; });
    row("insertRecoderToAppinfo", true, [](MDatabaseManager &db) { return db.insertRecoderToAppinfo("t", "p", "a", "", "tpa", 1, "9", "7"); });
    row("selectRecoderFromAppinfoByType", true, [](MDatabaseManager &db) { QStringList l; return db.selectRecoderFromAppinfoByType(l, "tpa", "7"); });
    row("insertRecoderToHistory", true, [](MDatabaseManager &db) { return db.insertRecoderToHistory("m", "5", "t", "", "", "7"); });
    row("selectRecoderFromFavorite", true, [](MDatabaseManager &db) { QStringList l; return db.selectRecoderFromFavorite(l, "5", "7"); });
    row("insertRecoderToWebsiteFavorite", true, [](MDatabaseManager &db) { return db.insertRecoderToWebsiteFavorite("-1", "5", "", "A", "http://a", "7"); });
    row("deleteRecoderFromWebsiteFavorite", false, [](MDatabaseManager &db) { return db.deleteRecoderFromWebsiteFavorite("http://a", "7"); });
    row("selectRecoderFromWebsiteFavorite", false, [](MDatabaseManager &db) { QStringList l; return db.selectRecoderFromWebsiteFavorite(l, "5", "7"); });
    row("insertRecoderToCloudRead", true, [](MDatabaseManager &db) { return db.insertRecoderToCloudRead("c", "207", "", "", "n"); });
    row("deleteRecoderFromCloudRead", false, [](MDatabaseManager &db) { return db.deleteRecoderFromCloudRead("c"); });
    row("selectRecoderFromCloudRead", false, [](MDatabaseManager &db) { QStringList l; return db.selectRecoderFromCloudRead(l, "207"); });
    row("insertRecoderToRecommandAppListVersion", false, [](MDatabaseManager &db) { return db.insertRecoderToRecommandAppListVersion(1, "v", "zh"); });
    row("selectRecoderFromRecommandAppListVersion", false, [](MDatabaseManager &db) { QMap<int, QString> m; return db.selectRecoderFromRecommandAppListVersion(m, "zh"); });
    row("insertRecoderToOnlineTPAcache", true, [](MDatabaseManager &db) { return db.insertRecoderToOnlineTPAcache("/p", "u", 1.0, 2.0, "9"); });
    row("updateRecoderToOnlineTPAcache", false, [](MDatabaseManager &db) { return db.updateRecoderToOnlineTPAcache("/p", 3.0); });
    row("selectRecoderFromHeadportriat", false, [](MDatabaseManager &db) { QStringList l; return db.selectRecoderFromHeadportriat(l, "u"); });
    row("selectRecoderFromAqlistTop10", false, [](MDatabaseManager &db) { QStringList l; return db.selectRecoderFromAqlistTop10(l, "1", "7"); });
}

void TestDatabaseManager::closedConnectionOnlyReopenedWhereDocumented()
{
    QFETCH(DbOperation, operation);
    QFETCH(bool, reopens);
    MDatabaseManager db;
    // Closes the connection behind the back of a live manager, which is the state the calls have
    // to cope with.
    QSqlDatabase::database("tarvel", false).close();
    // One flag gives both expectations. With true the call succeeds and the connection is open
    // afterwards; with false the call reports failure and the connection is still closed.
    QCOMPARE(operation(db), reopens);
    QCOMPARE(QSqlDatabase::database("tarvel", false).isOpen(), reopens);
    // An explicit open has to work in both cases, also after a call that left the connection
    // closed.
    QVERIFY(db.openDatabase());
}

namespace {
// Inserts rows from a thread of its own and keeps the outcome in plain fields. There is no lock:
// the test sets rows before start() and reads the results after wait().
class Writer : public QThread
{
public:
    void run() override
    {
        // Built inside run() because a Qt database connection may be used only in the thread that
        // created it. As a local it also goes before the thread ends, and the test then expects
        // the thread's connection to be gone.
        MDatabaseManager db;
        // The name depends on the calling thread, so it has to be taken here and not in the test
        // function.
        name = MDatabaseManager::connectionName();
        // Failures are counted and judged later by the test function. A QVERIFY here would merely
        // return from run().
        for (int i = 0; i < rows; ++i)
            failures += db.insertRecoderToFavorite(QString("w%1").arg(i), "5", "worker", "", "", "", "", "7") ? 0 : 1;
        QStringList list;
        db.selectRecoderFromFavorite(list, "5", "7");
        seen = list.size();
    }
    int rows = 150;
    int failures = 0;
    int seen = 0;
    QString name;
};
} // namespace

void TestDatabaseManager::workerThreadUsesItsOwnConnection()
{
    Writer writer;
    MDatabaseManager db;
    // From here both threads insert into the same table at once, each through its own connection.
    // An insert that gave up on a database locked by the other side would show in one of the two
    // failure counts.
    writer.start();
    int failures = 0;
    for (int i = 0; i < 150; ++i)
        failures += db.insertRecoderToFavorite(QString("g%1").arg(i), "5", "gui", "", "", "", "", "7") ? 0 : 1;
    QVERIFY(writer.wait(60000));

    QCOMPARE(failures, 0);
    QCOMPARE(writer.failures, 0);
    QVERIFY(writer.name.startsWith("tarvel_"));
    // A lower bound, as the worker may also see rows the GUI thread has already stored. Its own
    // 150 were inserted before it read the list, so they must be there.
    QVERIFY(writer.seen >= 150);
    // The worker's connection went with its last manager; the GUI thread's stays.
    QVERIFY(!QSqlDatabase::contains(writer.name));
    QVERIFY(QSqlDatabase::database("tarvel", false).isOpen());

    QStringList rows;
    QVERIFY(db.selectRecoderFromFavorite(rows, "5", "7"));
    // 150 rows from each side. The "w" and "g" prefixes keep the ids apart, so none can replace
    // another.
    QCOMPARE(rows.size(), 300);

    // A second worker thread gets another name.
    Writer second;
    second.rows = 1;
    second.start();
    QVERIFY(second.wait(60000));
    QVERIFY(second.name.startsWith("tarvel_"));
    QVERIFY(second.name != writer.name);
}

using RowRead = std::function<QStringList(MDatabaseManager &)>;
// A different function type from DbOperation, so it needs its own declaration.
Q_DECLARE_METATYPE(RowRead)

void TestDatabaseManager::separatorsInValuesStayInTheirField_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<DbOperation>("store");     // stores value in one text column of a row
    QTest::addColumn<RowRead>("read");          // the table's "?@?" rows
    QTest::addColumn<int>("field");             // where value comes back in the row
    QTest::addColumn<int>("fields");            // how many values a row holds

    // Besides the whole separator, the values hold pieces of it and text that looks like an
    // escape. "?@" is a trap when joined unescaped: followed by the separator it gives "?@?@?",
    // where a plain split finds the separator at the first character and returns an empty value
    // and "@?".
    const QStringList values = {"Reading?@?Writing", "100% @home", "%40 stays %25", "?@", "@?@?@"};
    for (const QString &value : values) {
        const QByteArray tag = value.toUtf8();
        QTest::addRow("shelf entry label: %s", tag.constData())
            << value
            << DbOperation([value](MDatabaseManager &db) {
                   // The lambda holds its own copy of value, because it runs after this function
                   // has returned and the loop variable is gone.
                   return db.insertRecoderToAppinfo(value, "/tpa/r", "/tpa/r", "", "tpa", 653, "12", "7");
               })
            << RowRead([](MDatabaseManager &db) {
                   QStringList rows;
                   db.selectRecoderFromAppinfoByChannelid(rows, 653, "7");
                   // The same entry is also looked up by its application id, so both ways of
                   // reading the shelf have to pack the label alike.
                   rows << db.selectRecoderFromAppinfoByAppid("12");
                   return rows;
               })
            << 0 << 3;
        // The title is field 1 of 6: id, title, picture, address, star, list.
        QTest::addRow("favourite title: %s", tag.constData())
            << value
            << DbOperation([value](MDatabaseManager &db) {
                   return db.insertRecoderToFavorite("m1", "5", value, "/p.png", "http://x/1", "4", "0", "7");
               })
            << RowRead([](MDatabaseManager &db) {
                   QStringList rows;
                   db.selectRecoderFromFavorite(rows, "5", "7");
                   return rows;
               })
            << 1 << 6;
        QTest::addRow("website name: %s", tag.constData())
            << value
            << DbOperation([value](MDatabaseManager &db) {
                   return db.insertRecoderToWebsiteFavorite("-1", "5573", "/i.png", value, "http://zoo.example", "7");
               })
            << RowRead([](MDatabaseManager &db) {
                   QStringList rows;
                   db.selectRecoderFromWebsiteFavorite(rows, "5573", "7");
                   return rows;
               })
            << 0 << 4;
        QTest::addRow("reading channel name: %s", tag.constData())
            << value
            << DbOperation([value](MDatabaseManager &db) {
                   return db.insertRecoderToCloudRead("c1", "9", "/c.png", "http://c/1", value);
               })
            << RowRead([](MDatabaseManager &db) {
                   QStringList rows;
                   db.selectRecoderFromCloudRead(rows, "9");
                   return rows;
               })
            << 3 << 4;
        QTest::addRow("recommended application label: %s", tag.constData())
            << value
            << DbOperation([value](MDatabaseManager &db) {
                   return db.insertRecoderToRecommandAppInfo(value, "pkg", "act", "zh", 51);
               })
            << RowRead([](MDatabaseManager &db) {
                   QStringList rows;
                   db.selectRecoderFromRecommandAppInfo(rows, 51, "zh");
                   db.selectUninstalledRecoderFromRecommandAppInfo(rows, 51, "zh", "7");
                   return rows;
               })
            << 0 << 3;
    }
}

// A value holding the row separator (or the characters that escape it) is stored as it is and
// comes back as one value of its row, in its place.
void TestDatabaseManager::separatorsInValuesStayInTheirField()
{
    QFETCH(QString, value);
    QFETCH(DbOperation, store);
    QFETCH(RowRead, read);
    QFETCH(int, field);
    QFETCH(int, fields);
    MDatabaseManager db;
    QVERIFY(store(db));
    const QStringList rows = read(db);
    // Without this check an empty result would skip the loop below and pass.
    QVERIFY(!rows.isEmpty());
    for (const QString &row : rows) {
        const QStringList values = MDatabaseManager::splitRow(row);
        // The number of values is compared first. A mismatch ends the test there, so at(field) is
        // not reached with an index out of range.
        QCOMPARE(values.size(), fields);
        QCOMPARE(values.at(field), value);
        QCOMPARE(MDatabaseManager::rowField(row, field), value);
    }
    // The table keeps the value unchanged: rows stored before read alike.
    bool ok = false;
    // One count per table, of which the stored value should give 1 and the other four 0. "union
    // all" keeps the counts apart; a plain union would merge equal ones, so a value stored in two
    // tables would still add up to 1.
    QSqlQuery query = db.execSql("select count(*) from appinfo where labtext = ? union all "
                                 "select count(*) from favorite where labtext = ? union all "
                                 "select count(*) from websitefavorite where Name = ? union all "
                                 "select count(*) from cloudread where Name = ? union all "
                                 "select count(*) from recommendappinfo where labtext = ?",
                                 &ok, {value, value, value, value, value});
    QVERIFY(ok);
    int total = 0;
    while (query.next())
        total += query.value(0).toInt();
    QCOMPARE(total, 1);
}

void TestDatabaseManager::packedRowsRoundTrip_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::newRow("plain") << QStringList{"Story", "/tpa/story", "/tpa/story"};
    // Three values, one of them the separator itself and the last one empty. Joined without
    // escaping they would hold four separators instead of two.
    QTest::newRow("separator inside") << QStringList{"a?@?b", "?@?", ""};
    QTest::newRow("escapes as text") << QStringList{"%40", "%25", "%", "@", "%%@@"};
    QTest::newRow("empty values") << QStringList{"", "", ""};
    QTest::newRow("one value") << QStringList{"x?@?y"};
    QTest::newRow("chinese") << QStringList{QString::fromUtf8("小熊?@?故事"), QString::fromUtf8("读书@家")};
}

// Rows built outside the database (package entries, favourite keys) pack like its own rows:
// what goes in comes out, and a plain row reads as before.
void TestDatabaseManager::packedRowsRoundTrip()
{
    QFETCH(QStringList, values);
    const QString row = MDatabaseManager::packRow(values);
    QCOMPARE(MDatabaseManager::splitRow(row), values);
    for (int i = 0; i < values.size(); ++i)
        QCOMPARE(MDatabaseManager::rowField(row, i), values.at(i));
    // Asking for the field just past the last one gives an empty text and no failure.
    QCOMPARE(MDatabaseManager::rowField(row, values.size()), QString());
    // Plain means that no value holds "%" or "@". Such a row must equal the simple join. Otherwise
    // the separators are counted, and there must be one fewer than values. QString::count also
    // finds overlapping matches, so a stray "@" next to a separator would raise the count.
    bool plain = true;
    for (const QString &value : values)
        plain = plain && !value.contains('%') && !value.contains('@');
    if (plain)
        QCOMPARE(row, values.join("?@?"));
    else
        QCOMPARE(row.count("?@?"), values.size() - 1);
}

void TestDatabaseManager::colonSeparatedRecordsRoundTrip_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("plain");   // written as the values joined, as rows were before

    // The same rows run with both separators, so a rule that suits only one of them fails here.
    for (const QString &separator : {QStringLiteral("::"), QStringLiteral("?:?")}) {
        const QByteArray tag = separator.toLatin1();
        // Single colons, as in the port and after "http", are not the separator and must stay
        // unescaped.
        QTest::addRow("%s: addresses", tag.constData())
            << separator << QStringList{"901", "http://market.example:8080/v/51.json?a=b", "http://cdn/x.png"} << true;
        QTest::addRow("%s: empty values", tag.constData()) << separator << QStringList{"", "", ""} << true;
        QTest::addRow("%s: chinese", tag.constData())
            << separator << QStringList{QString::fromUtf8("阳光小学"), QString::fromUtf8("语文：数学")} << true;
        QTest::addRow("%s: separator inside", tag.constData())
            << separator << QStringList{"a" + separator + "b", separator, "x"} << false;
        // With "::", the values "a:" and ":b" would join to "a::::b", which a plain split reads as
        // "a", an empty value and "b".
        QTest::addRow("%s: colons at the ends", tag.constData())
            << separator << QStringList{"a:", ":b", ":", "?:", ":?", "?"} << false;
        QTest::addRow("%s: ipv6 address", tag.constData())
            << separator << QStringList{"http://[::1]:80/f.png", "/faces/f.png"} << false;
        QTest::addRow("%s: escapes as text", tag.constData())
            << separator << QStringList{"%3A", "%25", "%", "%%::", "\\:", "%40"} << false;
        QTest::addRow("%s: chinese with the separator", tag.constData())
            << separator << QStringList{QString::fromUtf8("阳光::小学"), QString::fromUtf8("语文?:?数学\\")} << false;
        QTest::addRow("%s: one value", tag.constData()) << separator << QStringList{"x" + separator + "y"} << false;
    }
    // A school card carries a "?@?" row of its pictures, itself escaped.
    QTest::newRow("?:?: pictures row inside")
        << QStringLiteral("?:?")
        << QStringList{"901", "x", MDatabaseManager::packRow({"http://a/1%20.png", "x@y?:?z", ""})} << false;
}

// Rows joined with "::" (sender portraits) and "?:?" (school and subject cards): what goes in
// comes out, and a row whose values hold neither the separator nor "%" is written as before,
// so the rows stored or named that way read alike.
void TestDatabaseManager::colonSeparatedRecordsRoundTrip()
{
    QFETCH(QString, separator);
    QFETCH(QStringList, values);
    // False does not demand an escaped form. It only leaves out the comparison with the simple
    // join, while the round trip is checked for both.
    QFETCH(bool, plain);
    const QString record = MDatabaseManager::packRecord(values, separator);
    QCOMPARE(MDatabaseManager::splitRecord(record, separator), values);
    if (plain) {
        QCOMPARE(record, values.join(separator));
        // Splits text that packRecord() never touched, as rows stored earlier are.
        QCOMPARE(MDatabaseManager::splitRecord(values.join(separator), separator), values);
    }
}

void TestDatabaseManager::installedEntrySplitsAtItsAppId_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("appId");
    QTest::newRow("application") << "Game?@?com.game?@?game.apk::12" << "Game?@?com.game?@?game.apk" << "12";
    QTest::newRow("package folder holding '::'")
        << QString::fromUtf8("故事?@?/tpa/a::b.tpa?@?/tpa/a::b.tpa::77")
        << QString::fromUtf8("故事?@?/tpa/a::b.tpa?@?/tpa/a::b.tpa") << "77";
    // Three colons in a row: the split is at the last "::", so the first colon stays with the row
    // and "5" is the id.
    QTest::newRow("row ending in ':'") << "x?@?/p?@?/p:::5" << "x?@?/p?@?/p:" << "5";
    // The id need not be a number, so the split cannot rely on digits.
    QTest::newRow("package name as id") << "Game?@?com.rec3?@?game.apk::com.rec3"
                                        << "Game?@?com.rec3?@?game.apk" << "com.rec3";
    // Without "::" the whole entry is the row and the id is empty. The next case has the mark but
    // nothing after it, and gives an empty id too.
    QTest::newRow("no id") << "plain" << "plain" << "";
    QTest::newRow("empty id") << "row::" << "row" << "";
}

// An install notice is its shelf row, "::" and the app id: the row keeps any "::" of its own.
void TestDatabaseManager::installedEntrySplitsAtItsAppId()
{
    QFETCH(QString, entry);
    QFETCH(QString, row);
    QFETCH(QString, appId);
    const auto split = MDatabaseManager::splitInstalledEntry(entry);
    QCOMPARE(split.first, row);
    QCOMPARE(split.second, appId);
}

// With nobody signed in the user id is a null text. Rows saved then are found again by that
// same id, deleted by it, and the null text never reaches the table as SQL NULL.
void TestDatabaseManager::nullTextsAreBoundAsEmptyText()
{
    const QString nobody;   // null, as g_tarvelUid is before sign-in
    QVERIFY(nobody.isNull());
    MDatabaseManager db;
    QVERIFY(db.insertRecoderToFavorite("m1", "7", "title", QString(), "http://h/a", "3", "l", nobody));
    QStringList rows;
    QVERIFY(db.selectRecoderFromFavorite(rows, "7", nobody));
    // The null picture shows as an empty field, hence the two separators side by side.
    QCOMPARE(rows, QStringList("m1?@?title?@??@?http://h/a?@?3?@?l"));
    // An empty text that is not null must find the same row, as both are bound alike.
    QVERIFY(db.selectRecoderFromFavorite(rows, "7", QLatin1String("")));
    QCOMPARE(rows.size(), 1);

    bool ok = false;
    // Two kinds of nothing in one row: a QString that is null and a QVariant without a value. The
    // select further down tells them apart.
    db.execSql("insert into headportriat (url, reurl, path) values (?, ?, ?)", &ok,
               {QString("u"), QString(), QVariant()});
    QVERIFY(ok);
    QSqlQuery q = db.execSql("select count(*) from favorite where uid is null", ok);
    QVERIFY(ok && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    q = db.execSql("select reurl is null, path is null from headportriat where url = ?", ok, {QString("u")});
    QVERIFY(ok && q.next());
    QCOMPARE(q.value(0).toInt(), 0);   // a null text is text
    QCOMPARE(q.value(1).toInt(), 1);   // no value at all stays NULL

    QVERIFY(db.deleteRecoderFromFavorite("m1", "7", nobody));
    QVERIFY(db.selectRecoderFromFavorite(rows, "7", nobody));
    QVERIFY(rows.isEmpty());
}

void TestDatabaseManager::listsReadEveryKindOfValueAsTheDriverDoes_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("whole number") << QVariant(12);
    QTest::newRow("beyond int") << QVariant(qint64(12345678901));
    QTest::newRow("smallest 64-bit") << QVariant(std::numeric_limits<qint64>::min());
    QTest::newRow("fraction") << QVariant(2.5);
    QTest::newRow("tenth") << QVariant(0.1);
    QTest::newRow("huge") << QVariant(1e300);
    QTest::newRow("whole double") << QVariant(3.0);
    QTest::newRow("null") << QVariant();
    QTest::newRow("empty text") << QVariant(QLatin1String(""));
    QTest::newRow("chinese") << QVariant(QString::fromUtf8("小明的收藏 ☆"));
    QTest::newRow("blob") << QVariant(QByteArray("ab\xE5\xB0\x8F"));
    // Kept as text in a text column, but a column of whole-number affinity turns it into 7. That
    // is why the expected texts are read back through the driver and not taken from the stored
    // value.
    QTest::newRow("number as text") << QVariant(QStringLiteral("007"));
}

// The lists read their rows straight from SQLite: every kind of stored value reads as the Qt
// driver's value does, and the filter's bound values find the same rows.
void TestDatabaseManager::listsReadEveryKindOfValueAsTheDriverDoes()
{
    QFETCH(QVariant, stored);
    MDatabaseManager db;
    bool ok = false;
    // The value under test goes into three columns at once: title, picture and star. The user id
    // is Chinese so that the bound filter is tested beyond ASCII.
    db.execSql("insert into favorite (mid, categoryid, labtext, picturename, url, star, list, uid) "
               "values (?, ?, ?, ?, ?, ?, ?, ?)", &ok,
               {QString("m1"), QString("5"), stored, stored, QString("u"), stored, QString("l"),
                QString::fromUtf8("用户")});
    QVERIFY(ok);
    QSqlQuery query = db.execSql("select mid, labtext, picturename, url, star, list from favorite",
                                 ok);
    QVERIFY(ok && query.next());
    QStringList fields;
    // Builds the expected row from the driver's values, with NULL as an empty text.
    for (int i = 0; i < 6; ++i)
        fields << (query.value(i).isNull() ? QString() : query.value(i).toString());
    // The query has stepped only once. Finishing it ends the driver's select before the list reads
    // the same table.
    query.finish();
    QStringList rows;
    QVERIFY(db.selectRecoderFromFavorite(rows, "5", QString::fromUtf8("用户")));
    // A simple join is enough here, since none of the stored values holds "%" or "@".
    QCOMPARE(rows, QStringList(fields.join("?@?")));
    // Finding nothing is a success, and the row left in the list by the call above has to be
    // cleared.
    QVERIFY(db.selectRecoderFromFavorite(rows, "6", QString::fromUtf8("用户")));
    QVERIFY(rows.isEmpty());

    // A column of whole-number affinity keeps numbers as numbers, fractions as reals.
    db.execSql("insert into aqlist (msg_id, question_id, uc_uid, msg_title) values (?, ?, ?, ?)",
               &ok, {stored, 9, QString("u"), QString("t")});
    QVERIFY(ok);
    query = db.execSql("select msg_id from aqlist", ok);
    QVERIFY(ok && query.next());
    const QString id = query.value(0).isNull() ? QString() : query.value(0).toString();
    query.finish();
    QStringList messages;
    QVERIFY(db.selectAllRecoderFromAqlist(messages, "9", "u"));
    QCOMPARE(messages.size(), 1);
    // Only the start of the message is compared: id, question and title, joined with ":@:". For a
    // NULL id it starts with the separator.
    QVERIFY2(messages.first().startsWith(id + ":@:9:@:t"), qPrintable(messages.first()));
}

// Rows read in place read as the driver's values do, in order, with positional values bound
// unchanged; the visitor can stop early; a broken statement says so.
void TestDatabaseManager::selectEachReadsRowsInPlace()
{
    MDatabaseManager db;
    bool ok = false;
    const QString insert = "insert into onlinepicturecache (pathname, isFavorite, isHistory, size, time) "
                           "values (?, ?, ?, ?, ?)";
    // Sizes come as a fraction, a whole number, an empty text and a number in text. The times 3,
    // 1, 2, 4 are out of order so that the sorting shows, and the favourite must be filtered out,
    // which leaves four rows.
    const QVariantList rows[] = {
        {QString::fromUtf8("/图片/一.png"), "false", "false", 12.5, 3},
        {QString("/p/it's; drop.png"), "false", "false", 7, 1},
        {QString("/p/empty size.png"), "false", "false", QString(""), 2},
        {QString("/p/text size.png"), "false", "false", QString("40"), 4},
        {QString("/p/favourite.png"), "true", "false", 99, 0},
    };
    for (const QVariantList &row : rows) {
        db.execSql(insert, &ok, row);
        QVERIFY(ok);
    }
    const QString select = "select pathname, size from onlinepicturecache where isFavorite = ? and "
                           "isHistory = ? order by time asc";
    QStringList expected;
    {
        QSqlQuery query = db.execSql(select, ok, {QString("false"), QString("false")});
        QVERIFY(ok);
        // Each row is written as path, size as a number and size as text. The empty size gives
        // "/p/empty size.png|0|", so number() has to read it as 0 while text() stays empty.
        while (query.next())
            expected << query.value(0).toString() + '|' + QString::number(query.value(1).toDouble())
                            + '|' + (query.value(1).isNull() ? QString() : query.value(1).toString());
    }
    QCOMPARE(expected.size(), 4);
    QStringList seen;
    QVERIFY(db.selectEach(select, {QString("false"), QString("false")}, [&](const MDatabaseManager::Row &row) {
        seen << row.text(0) + '|' + QString::number(row.number(1)) + '|' + row.text(1);
        return true;
    }));
    QCOMPARE(seen, expected);
    // The row with time 1 comes first although it was inserted second.
    QCOMPARE(seen.first().section('|', 0, 0), QString("/p/it's; drop.png"));

    int visits = 0;
    // The first visit returns 1 < 2 and goes on, the second returns 2 < 2 and stops, so two of the
    // four rows are seen. Stopping early still counts as success.
    QVERIFY(db.selectEach(select, {QString("false"), QString("false")}, [&](const MDatabaseManager::Row &) {
        return ++visits < 2;
    }));
    QCOMPARE(visits, 2);

    visits = 0;
    // The failure shows in the return value, and the visitor must not be called at all.
    QVERIFY(!db.selectEach("select nothing from nowhere", {}, [&](const MDatabaseManager::Row &) {
        ++visits;
        return true;
    }));
    QCOMPARE(visits, 0);
}

// Runs with a QCoreApplication and no window system. The main thread still takes the part of the
// GUI thread, with the connection named "tarvel".
QTEST_GUILESS_MAIN(TestDatabaseManager)
#include "tst_databasemanager.moc"
