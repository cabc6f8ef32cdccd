// The course notes store on a fresh database file: the table's exact statement, what each
// column holds after an insert, the user and course filters, the largest server id with its
// empty and "-1" cases, ordering, updates of missing rows and the id of the inserted row.

#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mnotesmanager.h"
#include "testworkdir.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

namespace {
// Builds a note of course 5001 for the tests to vary. The creation time is the same in each one
// while the change time comes from the caller, so a test can tell which of the two columns the
// store sorts by or rewrites. The length is the character count as text, "7" for the default text.
// No user is set here: the tests choose it through g_tarvelUid before they call addNote().
CourseNoteObj note(const QString &serverId, const QString &type, const QString &refreshed,
                   const QString &text = QStringLiteral("背诵《静夜思》"))
{
    CourseNoteObj n;
    n.serverId = serverId;
    n.courseId = QStringLiteral("5001");
    n.appId = QStringLiteral("5001");
    n.type = type;
    n.title = QStringLiteral("笔记");
    n.text = text;
    n.length = QString::number(text.size());
    n.created = QStringLiteral("2026-09-01 08:00:00");
    n.refreshed = refreshed;
    return n;
}

// Looks at the table behind the store's back, on the connection the store itself uses; false means
// the connection is not opened if it is closed. The result of exec() is dropped, so a failed
// statement shows up as next() returning false. The returned queries are locals of the tests and
// are gone before cleanup() releases the connection.
QSqlQuery raw(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(MDatabaseManager::connectionName(), false));
    q.exec(sql);
    return q;
}
} // namespace

// Each test runs on its own directory, database file and store, made in init() and taken down in
// cleanup(), so row ids and notes never carry over from one test to the next.
class TestMNotesManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tableIsCreatedWithItsStatementAlone();
    void storedColumns();
    void maxServerId_data();
    void maxServerId();
    void filtersByUserAndCourse();
    void serverIdExistsAcrossUsers();
    void updateTouchesOnlyTextAndTime();
    void orderedByLastChange();
    void insertedIdIsTheNewRow();

private:
    // Holds the database file, so it has to outlive both the store and the connection.
    std::unique_ptr<TestWorkDir> m_dir;
    MNotesManager *m_store = nullptr;
};

// The directory comes first because the store puts its database file there. The user is set again
// for each test since several tests change this global.
void TestMNotesManager::init()
{
    m_dir = std::make_unique<TestWorkDir>();
    QVERIFY(m_dir->isValid());
    g_tarvelUid = QStringLiteral("10086");
    m_store = new MNotesManager;
    m_store->setCourseId(5001);
}

// Goes in the reverse order of init(): the store, then the connection, then the directory with the
// file that the connection had open.
void TestMNotesManager::cleanup()
{
    delete m_store;
    m_store = nullptr;
    QVERIFY(MDatabaseManager::releaseConnection());
    m_dir.reset();
}

// SQLite keeps the text of a CREATE TABLE statement in sqlite_master, so even a changed space or
// column order inside the brackets fails the comparison.
void TestMNotesManager::tableIsCreatedWithItsStatementAlone()
{
    QVERIFY(QFile::exists(m_dir->filePath("databases/divederere.db")));
    QSqlQuery q = raw("SELECT sql FROM sqlite_master WHERE name = 'notes'");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(),
             QStringLiteral("CREATE TABLE 'notes' (id INTEGER PRIMARY KEY,ServerId INTEGER,CourseId INTEGER,AppId INTEGER,"
                            "Title VARCHAR,Type VARCHAR,Text VARCHAR,Len VARCHAR,PlayUrl VARCHAR,IconUrl VARCHAR,"
                            "IconPath VARCHAR,CreateDT DATETIME,RefreshDT DATETIME,UserId VARCHAR)"));
    // The notes subsystem's own tables are not this store's business.
    QSqlQuery others = raw("SELECT count(*) FROM sqlite_master WHERE name IN ('myNotes','myNotesTask','notesApp')");
    QVERIFY(others.next());
    QCOMPARE(others.value(0).toInt(), 0);
    // A second store on the same file finds the table and keeps its rows.
    QVERIFY(m_store->addNote(note("1", "1", "2026-09-01 08:00:00")));
    MNotesManager second;
    second.setCourseId(5001);
    QCOMPARE(second.listNotes(QString()).size(), 1);
}

void TestMNotesManager::storedColumns()
{
    CourseNoteObj n = note("12a", "1", "2026-09-01 08:00:00", QStringLiteral("<b>粗体</b> 'quote'; DROP TABLE notes"));
    n.title.clear();
    n.iconPath = QStringLiteral("/never/stored.png");
    n.localId = QStringLiteral("77");
    QVERIFY(m_store->addNote(n));

    // IS NULL is asked for separately because toString() gives an empty string for NULL and for ''
    // alike. typeof() shows that the id became a number before it was bound: SQLite would have
    // kept "12a" as text even in an INTEGER column.
    QSqlQuery q = raw("SELECT ServerId, Title IS NULL, Title, IconPath IS NULL, UserId, id, typeof(ServerId) FROM notes");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);                  // "12a" is no number
    QCOMPARE(q.value(1).toInt(), 0);                  // an empty title is '' ...
    QCOMPARE(q.value(2).toString(), QString());
    QCOMPARE(q.value(3).toInt(), 1);                  // ... the picture path is never written
    QCOMPARE(q.value(4).toString(), QStringLiteral("10086"));
    // The localId set by the caller is ignored on insert; the database assigns the row id.
    QVERIFY(q.value(5).toString() != QLatin1String("77"));
    QCOMPARE(q.value(6).toString(), QStringLiteral("integer"));

    const QList<CourseNoteObj> list = m_store->listNotes(QStringLiteral("1"));
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().iconPath, QString());
    QCOMPARE(list.first().text, n.text);              // bound, not pasted into the statement
    QCOMPARE(list.first().serverId, QStringLiteral("0"));
    QCOMPARE(list.first().courseId, QStringLiteral("5001"));
    QCOMPARE(list.first().created, n.created);
    QCOMPARE(list.first().reserved9, QString());
}

void TestMNotesManager::maxServerId_data()
{
    QTest::addColumn<QStringList>("stored");   // "serverId:type" of the current user's course notes
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no note at all") << QStringList() << QString() << QString();
    QTest::newRow("no note of the kind") << QStringList{"5:1"} << "2" << QString();
    QTest::newRow("all kinds") << QStringList{"5:1", "9:2", "7:1"} << QString() << "9";
    QTest::newRow("one kind") << QStringList{"5:1", "9:2", "7:1"} << "1" << "7";
    // Here "-1" is matched literally against the type, unlike in listNotes(), where it stands for
    // all kinds.
    QTest::newRow("-1 is a kind here") << QStringList{"5:1", "9:2"} << "-1" << QString();
    QTest::newRow("-1 rows") << QStringList{"5:1", "3:-1"} << "-1" << "3";
    QTest::newRow("edge of int") << QStringList{"2147483647:1", "1:1"} << "1" << "2147483647";
}

// The two extra notes are added for every data row, so even "no note at all" runs on a table with
// rows, and its empty answer must come from the filters. A stored entry such as "9:2" becomes
// server id 9 of type 2.
void TestMNotesManager::maxServerId()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, type);
    QFETCH(QString, expected);
    for (const QString &s : stored)
        QVERIFY(m_store->addNote(note(s.section(':', 0, 0), s.section(':', 1), "2026-09-01 08:00:00")));
    // Another pupil's and another course's larger ids never count.
    g_tarvelUid = QStringLiteral("20000");
    QVERIFY(m_store->addNote(note("999", "1", "2026-09-01 08:00:00")));
    // Back to the first user before the next insert, so that note 998 differs from the counted
    // ones by its course and not by its user.
    g_tarvelUid = QStringLiteral("10086");
    CourseNoteObj other = note("998", "1", "2026-09-01 08:00:00");
    other.courseId = QStringLiteral("5002");
    QVERIFY(m_store->addNote(other));

    QCOMPARE(m_store->getMaxServerId(type), expected);
}

// Of the four notes, 1 is the plain case, 2 differs by course, 3 by user, and 4 has an empty user
// and type 2. An empty user is a user like any other: it finds note 4 alone, not everybody's
// notes.
void TestMNotesManager::filtersByUserAndCourse()
{
    QVERIFY(m_store->addNote(note("1", "1", "2026-09-01 08:00:00")));
    CourseNoteObj otherCourse = note("2", "1", "2026-09-01 08:00:00");
    otherCourse.courseId = QStringLiteral("5002");
    QVERIFY(m_store->addNote(otherCourse));
    g_tarvelUid = QStringLiteral("20000");
    QVERIFY(m_store->addNote(note("3", "1", "2026-09-01 08:00:00")));
    g_tarvelUid.clear();   // nobody signed in: stored with an empty user, found again
    QVERIFY(m_store->addNote(note("4", "2", "2026-09-01 08:00:00")));
    QCOMPARE(m_store->listNotes(QString()).size(), 1);
    QCOMPARE(m_store->listNotes(QString()).first().serverId, QStringLiteral("4"));

    g_tarvelUid = QStringLiteral("10086");
    // An empty type and "-1" both list all kinds.
    for (const QString &all : {QString(), QStringLiteral("-1")}) {
        const QList<CourseNoteObj> mine = m_store->listNotes(all);
        QCOMPARE(mine.size(), 1);
        QCOMPARE(mine.first().serverId, QStringLiteral("1"));
    }
    // Note 4 is of this type and course but belongs to the empty user.
    QVERIFY(m_store->listNotes(QStringLiteral("2")).isEmpty());
    m_store->setCourseId(5002);
    QCOMPARE(m_store->listNotes(QStringLiteral("1")).first().serverId, QStringLiteral("2"));
}

void TestMNotesManager::serverIdExistsAcrossUsers()
{
    g_tarvelUid = QStringLiteral("20000");
    CourseNoteObj theirs = note("42", "1", "2026-09-01 08:00:00");
    theirs.courseId = QStringLiteral("7");
    QVERIFY(m_store->addNote(theirs));
    g_tarvelUid = QStringLiteral("10086");
    // Differs from the stored note in user, course and type; the server id alone decides.
    QVERIFY(m_store->isServerIdExist(note("42", "2", "")));
    QVERIFY(!m_store->isServerIdExist(note("43", "1", "")));
    // Pasted between quotes into the statement, this id would make the condition true for every
    // row. It also must not be cut down to its leading 42, which does exist.
    QVERIFY(!m_store->isServerIdExist(note("42' OR '1'='1", "1", "")));
}

void TestMNotesManager::updateTouchesOnlyTextAndTime()
{
    int id = -1;
    QVERIFY(m_store->addNote(note("5", "1", "2026-09-01 08:00:00"), &id));
    // True means that the statement ran, not that a row changed. The table has a single row, so id
    // + 100 cannot hit one.
    QVERIFY(m_store->updateNote(id + 100, QStringLiteral("不存在"), "2026-09-02 08:00:00"));   // no such row
    QCOMPARE(m_store->listNotes(QString()).first().text, QStringLiteral("背诵《静夜思》"));

    QVERIFY(m_store->updateNote(id, QStringLiteral("改过了"), "2026-09-03 09:30:00"));
    const CourseNoteObj after = m_store->listNotes(QString()).first();
    QCOMPARE(after.text, QStringLiteral("改过了"));
    QCOMPARE(after.refreshed, QStringLiteral("2026-09-03 09:30:00"));
    QCOMPARE(after.created, QStringLiteral("2026-09-01 08:00:00"));
    QCOMPARE(after.title, QStringLiteral("笔记"));
    QCOMPARE(after.serverId, QStringLiteral("5"));

    QVERIFY(m_store->deleteNote(id));
    QVERIFY(m_store->listNotes(QString()).isEmpty());
}

// The expected order 2, 3, 1 is newest change first: 1 October, 15 September, 1 September. It
// differs from the insertion order and from its reverse, so neither could pass by luck.
void TestMNotesManager::orderedByLastChange()
{
    QVERIFY(m_store->addNote(note("1", "1", "2026-09-01 08:00:00")));
    QVERIFY(m_store->addNote(note("2", "1", "2026-10-01 08:00:00")));
    QVERIFY(m_store->addNote(note("3", "1", "2026-09-15 23:59:59")));
    QStringList order;
    for (const CourseNoteObj &n : m_store->listNotes(QStringLiteral("1")))
        order << n.serverId;
    QCOMPARE(order, QStringList({"2", "3", "1"}));
}

void TestMNotesManager::insertedIdIsTheNewRow()
{
    int first = -1;
    int second = -1;
    QVERIFY(m_store->addNote(note("1", "1", "2026-09-01 08:00:00"), &first));
    QVERIFY(m_store->addNote(note("2", "1", "2026-09-02 08:00:00"), &second));
    QVERIFY(first > 0);
    QVERIFY(second > first);
    QCOMPARE(m_store->getMaxId(), second);
    // The second note comes first in the list because its change time is a day later.
    QCOMPARE(m_store->listNotes(QString()).first().localId, QString::number(second));

    // After a failed insert the caller learns -1, not another note's id.
    raw("DROP TABLE notes");
    // Starts at 0 so that the -1 below can only have been written by addNote().
    int failed = 0;
    QVERIFY(!m_store->addNote(note("3", "1", "2026-09-03 08:00:00"), &failed));
    QCOMPARE(failed, -1);
    QCOMPARE(m_store->getMaxId(), 0);
    // A failed query gives "0", while a query that finds no note gives an empty string.
    QCOMPARE(m_store->getMaxServerId(QString()), QStringLiteral("0"));
    QVERIFY(m_store->listNotes(QString()).isEmpty());
    // Unlike an update that finds no row, this statement cannot run at all without its table, so
    // the call reports failure.
    QVERIFY(!m_store->deleteNote(first));
}

QTEST_MAIN(TestMNotesManager)
#include "tst_mnotesmanager.moc"
