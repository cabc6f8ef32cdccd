// The notes tables in a temporary working folder: the schema and the upgrade of an old item
// table, the list reads with their filters and pages, the merge of service notes, the task
// queue's inserts and the transaction of a new note with its task, the id a new note takes
// beside the changes still queued, and the binding rules.

#include "mdatabasemanager.h"
#include "mnotesstore.h"
#include "testworkdir.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

namespace {

MyNotesObj makeNote(const QString &parent, const QString &app, const QString &type, const QString &modified,
                    const QString &content = QStringLiteral("内容"))
{
    MyNotesObj n;
    n.notesId = QStringLiteral("0");
    n.parentId = parent;
    n.appId = app;
    n.type = type;
    n.content = content;
    n.addDT = modified;
    n.modifiedDT = modified;
    n.hostType = QStringLiteral("app");
    return n;
}

} // namespace

class TestNotesStore : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void schemaAndOldItemTable();
    void notesList_data();
    void notesList();
    void itemPages_data();
    void itemPages();
    void titleInherited();
    void serverNoteMerge_data();
    void serverNoteMerge();
    void diffOfIds();
    void taskRows();
    void bindingRules();
    void newNoteAndTaskTogether();
    void newIdClearOfQueue_data();
    void newIdClearOfQueue();

private:
    QSqlQuery exec(const QString &sql);
    int count(const QString &table);
    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<MNotesStore> m_store;
};

void TestNotesStore::init()
{
    m_dir.reset(new TestWorkDir);
    m_store.reset(new MNotesStore);
    m_store->setUserId(QStringLiteral("1001"));
    m_store->setNotesDir(m_dir->filePath(QStringLiteral("myNotes/")));
    m_store->createTables();
}

void TestNotesStore::cleanup()
{
    m_store.reset();
    MDatabaseManager::releaseConnection();
    m_dir.reset();
}

QSqlQuery TestNotesStore::exec(const QString &sql)
{
    QSqlQuery q(m_store->database());
    if (!q.exec(sql))
        qWarning() << sql << "failed";
    return q;
}

int TestNotesStore::count(const QString &table)
{
    QSqlQuery q = exec(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return q.next() ? q.value(0).toInt() : -1;
}

void TestNotesStore::schemaAndOldItemTable()
{
    const QList<QPair<QString, QString>> tables = {{"myNotes", MNotesStore::createNotesStatement()},
                                                   {"myNotesTask", MNotesStore::createTaskStatement()},
                                                   {"notesApp", MNotesStore::createNotesAppStatement()}};
    for (const auto &t : tables) {
        QSqlQuery q = exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND tbl_name='%1'").arg(t.first));
        QVERIFY2(q.next(), qPrintable(t.first));
        QCOMPARE(q.value(0).toString(), t.second.arg(t.first));
    }

    // An installation of an older version: its item table has no owner column.
    QVERIFY(m_store->insertNote(makeNote("10", "0", "1", "2026-01-01 10:00:00")));
    QVERIFY(m_store->addTaskRow("add", "1"));
    exec("DROP TABLE notesApp");
    exec("CREATE TABLE 'notesApp' (id INTEGER PRIMARY KEY,appId INTEGER,title VARCHAR)");
    exec("INSERT INTO notesApp (appId, title) VALUES (7, 'old')");
    QCOMPARE(count("notesApp"), 1);

    MNotesStore again;   // what the next manager does on construction
    again.createTables();
    QCOMPARE(count("notesApp"), 0);
    QSqlQuery q = exec("SELECT sql FROM sqlite_master WHERE type='table' AND tbl_name='notesApp'");
    QVERIFY(q.next());
    QVERIFY(q.value(0).toString().contains("userId"));
    QCOMPARE(count("myNotes"), 1);
    QCOMPARE(count("myNotesTask"), 1);

    // A current item table keeps its rows.
    NotesAppObj app;
    app.appId = "7";
    app.rowOrOwner = "1001";
    app.lastAddDT = "2026-01-01 10:00:00";
    QVERIFY(m_store->saveNotesApp(app));
    again.createTables();
    QCOMPARE(count("notesApp"), 1);
}

void TestNotesStore::notesList_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("contents");

    // Parent 10: two notes on the parent itself (types 1 and 3), two notes on item 5 (type 1),
    // one on item 6 (type 3). Newest first; the item 5 row is one of its two.
    QTest::newRow("no filter (-1)") << "-1" << QStringList{"item6", "item5", "own3", "own1"};
    QTest::newRow("no filter (empty)") << "" << QStringList{"item6", "item5", "own3", "own1"};
    QTest::newRow("type 1 in both halves") << "1" << QStringList{"item5", "own1"};
    QTest::newRow("type 3") << "3" << QStringList{"item6", "own3"};
    QTest::newRow("type 0 matches nothing") << "0" << QStringList{};
}

void TestNotesStore::notesList()
{
    QFETCH(QString, type);
    QFETCH(QStringList, contents);
    QVERIFY(m_store->insertNote(makeNote("10", "0", "1", "2026-01-01 10:00:00", "own1")));
    QVERIFY(m_store->insertNote(makeNote("10", "0", "3", "2026-01-02 10:00:00", "own3")));
    QVERIFY(m_store->insertNote(makeNote("10", "5", "1", "2026-01-03 10:00:00", "item5")));
    QVERIFY(m_store->insertNote(makeNote("10", "5", "1", "2026-01-04 10:00:00", "item5")));
    QVERIFY(m_store->insertNote(makeNote("10", "6", "3", "2026-01-05 10:00:00", "item6")));
    // Another parent and another user's note of the same parent stay out.
    QVERIFY(m_store->insertNote(makeNote("11", "0", "1", "2026-01-06 10:00:00", "other parent")));
    QVERIFY(m_store->insertNote(makeNote("11", "5", "1", "2026-01-06 10:00:00", "other parent item")));
    m_store->setUserId("1002");
    QVERIFY(m_store->insertNote(makeNote("10", "0", "1", "2026-01-07 10:00:00", "other user")));
    QVERIFY(m_store->insertNote(makeNote("10", "9", "1", "2026-01-07 10:00:00", "other user item")));
    m_store->setUserId("1001");

    QList<MyNotesObj> list;
    QVERIFY(m_store->getNotesList(list, "10", type));
    QStringList got;
    for (const MyNotesObj &n : list)
        got << n.content;
    QCOMPARE(got, contents);

    list.clear();
    QVERIFY(m_store->getAppNotesList(list, "10", "5"));
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.first().modifiedDT, QString("2026-01-04 10:00:00"));
    list.clear();
    QVERIFY(m_store->getNotesGroupByApp(list, "10"));
    QCOMPARE(list.size(), 3);   // items 0, 5 and 6
}

void TestNotesStore::itemPages_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("rows");

    QTest::newRow("page 0 reads from the start") << 0 << 1 << 10;
    QTest::newRow("negative page reads from the start") << -1 << 1 << 10;
    QTest::newRow("page 1") << 1 << 1 << 10;
    QTest::newRow("page 3 is rows 21 to 30") << 3 << 21 << 10;
    QTest::newRow("page 4 holds the last five") << 4 << 31 << 5;
    QTest::newRow("beyond the end") << 5 << 0 << 0;
}

void TestNotesStore::itemPages()
{
    QFETCH(int, page);
    QFETCH(int, first);
    QFETCH(int, rows);
    // Item n has its newest note on day 36 - n, so item 1 comes first.
    for (int n = 1; n <= 35; ++n) {
        NotesAppObj a;
        a.appId = QString::number(n);
        a.rowOrOwner = "1001";
        a.title = QStringLiteral("条目%1").arg(n);
        a.lastAddDT = QDateTime(QDate(2026, 1, 1).addDays(36 - n), QTime(8, 0)).toString(kNotesTimeFormat);
        QVERIFY(m_store->saveNotesApp(a));
    }
    NotesAppObj foreign;
    foreign.appId = "99";
    foreign.rowOrOwner = "1002";
    foreign.lastAddDT = "2027-01-01 00:00:00";
    QVERIFY(m_store->saveNotesApp(foreign));

    QList<NotesAppObj> list;
    QVERIFY(m_store->getNotesAppList(list, page, 10));
    QCOMPARE(list.size(), rows);
    if (rows > 0) {
        QCOMPARE(list.first().appId, QString::number(first));
        QCOMPARE(list.last().appId, QString::number(first + rows - 1));
        QCOMPARE(list.first().userId, QString("1001"));
    }
}

void TestNotesStore::titleInherited()
{
    MyNotesObj titled = makeNote("10", "5", "1", "2026-01-01 10:00:00");
    titled.title = QStringLiteral("静夜思");
    QVERIFY(m_store->insertNote(titled));
    QVERIFY(m_store->insertNote(makeNote("10", "5", "3", "2026-01-02 10:00:00")));
    QVERIFY(m_store->insertNote(makeNote("10", "6", "1", "2026-01-03 10:00:00")));
    MyNotesObj n;
    QVERIFY(m_store->noteById(n, "2"));
    QCOMPARE(n.title, QStringLiteral("静夜思"));
    QVERIFY(m_store->noteById(n, "3"));
    QCOMPARE(n.title, QString(""));
}

void TestNotesStore::serverNoteMerge_data()
{
    QTest::addColumn<QString>("notesId");
    QTest::addColumn<QString>("localTime");
    QTest::addColumn<QString>("serviceTime");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("content");   // of the note with service id 40 afterwards
    QTest::addColumn<int>("rows");

    const QString t = "2026-03-01 10:00:00";
    QTest::newRow("empty id") << "" << t << "2026-03-02 10:00:00" << false << "local" << 2;
    QTest::newRow("id 0") << "0" << t << "2026-03-02 10:00:00" << false << "local" << 2;
    QTest::newRow("same time keeps local") << "40" << t << t << false << "local" << 2;
    QTest::newRow("later service text") << "40" << t << "2026-03-02 10:00:00" << true << "service" << 2;
    QTest::newRow("earlier service text") << "40" << t << "2026-02-28 10:00:00" << false << "local" << 2;
    QTest::newRow("unreadable service time") << "40" << t << "soon" << false << "local" << 2;
    QTest::newRow("unreadable local time") << "40" << "yesterday" << t << true << "service" << 2;
    QTest::newRow("unknown note is added") << "41" << t << t << true << "local" << 3;
}

void TestNotesStore::serverNoteMerge()
{
    QFETCH(QString, notesId);
    QFETCH(QString, localTime);
    QFETCH(QString, serviceTime);
    QFETCH(bool, changed);
    QFETCH(QString, content);
    QFETCH(int, rows);

    MyNotesObj local = makeNote("10", "0", "2", localTime, "local");
    local.notesId = "40";
    local.length = "95";
    local.path = "/tmp/x.mp3";
    QVERIFY(m_store->insertNote(local));
    QVERIFY(m_store->insertNote(makeNote("10", "0", "1", localTime, "unsent")));

    MyNotesObj service = makeNote("10", "0", "2", serviceTime, "service");
    service.notesId = notesId;
    service.id = "-1";
    service.length = "96";
    service.addDT = "2026-01-01 00:00:00";
    QCOMPARE(m_store->saveServerNote(service), changed);
    QCOMPARE(count("myNotes"), rows);
    MyNotesObj stored;
    QVERIFY(m_store->noteByNotesId(stored, "40"));
    QCOMPARE(stored.content, content);
    QCOMPARE(stored.path, QString(content == "service" ? "" : "/tmp/x.mp3"));
    QCOMPARE(stored.length, QString(content == "service" ? "96" : "95"));
}

void TestNotesStore::diffOfIds()
{
    auto add = [this](const QString &parent, const QString &id) {
        MyNotesObj n = makeNote(parent, "0", "1", "2026-01-01 10:00:00");
        n.notesId = id;
        QVERIFY(m_store->insertNote(n));
    };
    add("10", "5");
    add("10", "9");
    add("11", "7");
    QStringList ids{"5", "7"};
    QVERIFY(m_store->diffNotesIds(ids, "10"));
    QCOMPARE(ids, (QStringList{"7", "9"}));

    // A service note that a reply never confirmed takes the unsent local row: no twin.
    MyNotesObj unsent = makeNote("10", "0", "1", "2026-04-01 09:00:00", QStringLiteral("我的笔记"));
    QVERIFY(m_store->insertNote(unsent));
    const int before = count("myNotes");
    MyNotesObj service = unsent;
    service.notesId = "77";
    service.id = "-1";
    QVERIFY(m_store->saveServerNote(service));
    QCOMPARE(count("myNotes"), before);
    MyNotesObj adopted;
    QVERIFY(m_store->noteByNotesId(adopted, "77"));
    QCOMPARE(adopted.content, QStringLiteral("我的笔记"));
    // Another type at the same time is a different note.
    service.notesId = "78";
    service.type = "3";
    QVERIFY(m_store->saveServerNote(service));
    QCOMPARE(count("myNotes"), before + 1);
}

void TestNotesStore::taskRows()
{
    MyNotesObj n = makeNote("10", "5", "3", "2026-01-01 10:00:00", QStringLiteral("语音"));
    n.playUrl = "http://h/media/a.wav?x=1";
    n.path = "/rec/a.wav";
    QVERIFY(m_store->insertNote(n));
    m_store->setUserId("1002");
    QVERIFY(m_store->insertNote(makeNote("10", "0", "1", "2026-01-01 10:00:00")));
    m_store->setUserId("1001");
    QVERIFY(!m_store->addTaskRow("add", "2"));   // another user's note
    QVERIFY(!m_store->addTaskRow("add", "99"));  // no such note
    QCOMPARE(count("myNotesTask"), 0);

    QVERIFY(m_store->addTaskRow("modified", "1"));
    QVERIFY(m_store->addTaskRow("download", "1"));
    QVERIFY(m_store->addTaskRow("download", "1"));
    NotesTaskObj task;
    QVERIFY(m_store->nextTask(task));
    QCOMPARE(task.command, QString("modified"));
    QCOMPARE(task.dbId, QString("1"));
    QCOMPARE(task.content, QStringLiteral("语音"));
    QCOMPARE(task.path, QString("/rec/a.wav"));
    QCOMPARE(task.exeTimes, QString("0"));
    QSqlQuery q = exec("SELECT path FROM myNotesTask WHERE command='download'");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), m_dir->filePath("myNotes/") + "httphmediaa.wav?x=1");

    // Both downloads of the note go together; the change stays.
    QVERIFY(m_store->deleteTasksOfNote("1", "download"));
    QCOMPARE(count("myNotesTask"), 1);
    // A failed attempt keeps the task out of the pass until the next pass starts.
    QVERIFY(m_store->addTimes(task.id, 1));
    QVERIFY(!m_store->nextTask(task));
    QVERIFY(m_store->resetFailedTasks());
    QVERIFY(m_store->nextTask(task));
    QCOMPARE(task.exeTimes, QString("2"));
    QVERIFY(m_store->deleteTask(task.id));
    QCOMPARE(count("myNotesTask"), 0);
}

void TestNotesStore::bindingRules()
{
    // Text that is not a number is stored as 0 in an integer column.
    QVERIFY(m_store->insertNote(makeNote("12a", "x", "1", "2026-01-01 10:00:00")));
    QSqlQuery q = exec("SELECT parentId, appId, typeof(parentId) FROM myNotes");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("0"));
    QCOMPARE(q.value(1).toString(), QString("0"));
    QCOMPARE(q.value(2).toString(), QString("integer"));

    // Only the server facts are columns the worker may set.
    QVERIFY(!m_store->updateNoteFields("1", {{"content", "x"}}));
    QVERIFY(!m_store->updateNoteFields("1", {{"notesId", 5}, {"userId=0,content", "x"}}));
    MyNotesObj n;
    QVERIFY(m_store->noteById(n, "1"));
    QCOMPARE(n.notesId, QString("0"));
    QCOMPARE(n.content, QStringLiteral("内容"));
    QVERIFY(m_store->updateNoteFields("1", {{"notesId", 5}, {"path", "/p/a.wav"}, {"iconUrl", QVariant()}}));
    QVERIFY(m_store->noteById(n, "1"));
    QCOMPARE(n.notesId, QString("5"));
    QCOMPARE(n.path, QString("/p/a.wav"));
    QCOMPARE(n.iconUrl, QString("0"));

    // Quotes and Chinese go in as values.
    MyNotesObj quoted = makeNote("1", "0", "1", "2026-01-01 10:00:00", QStringLiteral("it's \"中文\"; DROP TABLE myNotes;--"));
    QVERIFY(m_store->insertNote(quoted));
    QVERIFY(m_store->noteById(n, "2"));
    QCOMPARE(n.content, quoted.content);

    QCOMPARE(m_store->maxNoteId(true), QString("2"));
    QCOMPARE(m_store->maxNoteId(false), QString("1"));
    exec("DELETE FROM myNotes");
    QCOMPARE(m_store->maxNoteId(true), QString());
}

void TestNotesStore::newNoteAndTaskTogether()
{
    // A row at the edge of the id range makes the table's highest id another user's row, so
    // the next insert gets an id below it: the task must name the row just written.
    exec("INSERT INTO myNotes (id, userId, notesId, appId, parentId) VALUES (9223372036854775807, 1002, 0, 0, 1)");
    QString id;
    QVERIFY(m_store->insertNoteWithTask(makeNote("10", "0", "1", "2026-01-01 10:00:00", QStringLiteral("新笔记")), &id));
    QVERIFY(!id.isEmpty());
    QVERIFY(id != m_store->maxNoteId(true));
    NotesTaskObj task;
    QVERIFY(m_store->nextTask(task));
    QCOMPARE(task.command, QString("add"));
    QCOMPARE(task.dbId, id);
    QCOMPARE(task.content, QStringLiteral("新笔记"));

    // When the task cannot be queued the note is not kept either.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON myNotesTask BEGIN SELECT RAISE(ABORT, 'full'); END");
    const int notes = count("myNotes");
    QVERIFY(!m_store->insertNoteWithTask(makeNote("10", "0", "1", "2026-01-02 10:00:00", "lost"), &id));
    QCOMPARE(count("myNotes"), notes);
    QCOMPARE(count("myNotesTask"), 1);
}

void TestNotesStore::newIdClearOfQueue_data()
{
    QTest::addColumn<int>("kept");           // notes in the table, ids 1..kept
    QTest::addColumn<QStringList>("queued"); // the local ids the queue's changes name
    QTest::addColumn<qlonglong>("expected"); // the id of the next note

    QTest::newRow("empty tables") << 0 << QStringList{} << 1LL;
    QTest::newRow("a course note's change only") << 0 << QStringList{"-40"} << 1LL;
    QTest::newRow("the deleted newest note's change") << 2 << QStringList{"3", "-900"} << 4LL;
    QTest::newRow("every note gone, its changes queued") << 0 << QStringList{"1", "2", "1"} << 3LL;
    QTest::newRow("a change of a kept note") << 3 << QStringList{"2"} << 4LL;
    QTest::newRow("a local id past 32 bits") << 1 << QStringList{"5000000000"} << 5000000001LL;
}

// A new note never takes a local id a queued change still names: the change of the old note
// would act on it. Both paths that add a row (a pupil's note, a service note in a merge) keep
// clear, and the notes already there keep their ids.
void TestNotesStore::newIdClearOfQueue()
{
    QFETCH(int, kept);
    QFETCH(QStringList, queued);
    QFETCH(qlonglong, expected);

    for (int i = 0; i < kept; ++i)
        QVERIFY(m_store->insertNote(makeNote("10", "0", "1", "2026-01-01 10:00:00")));
    QSqlQuery task(m_store->database());
    QVERIFY(task.prepare("INSERT INTO myNotesTask (command, userId, dbId, exeTimes) VALUES ('delete', 1001, ?, 0)"));
    for (const QString &dbId : queued) {
        task.addBindValue(dbId.toLongLong());
        QVERIFY(task.exec());
    }

    QString id;
    QVERIFY(m_store->insertNoteWithTask(makeNote("10", "0", "1", "2026-01-02 10:00:00", QStringLiteral("新笔记")), &id));
    QCOMPARE(id.toLongLong(), expected);
    MyNotesObj merged = makeNote("10", "0", "1", "2026-01-03 10:00:00", QStringLiteral("服务上的笔记"));
    merged.notesId = "88";
    QVERIFY(m_store->saveServerNote(merged));
    QVERIFY(m_store->noteByNotesId(merged, "88"));
    QCOMPARE(merged.id.toLongLong(), expected + 1);
    QCOMPARE(count("myNotes"), kept + 2);
    QCOMPARE(m_store->maxNoteId(false), kept > 0 ? QString("1") : QString::number(expected));
}

QTEST_MAIN(TestNotesStore)
#include "tst_mnotesstore.moc"
