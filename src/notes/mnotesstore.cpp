/*
 * Keeps notes, the queue of their changes bound for the service and the items that have notes in
 * three SQLite tables, reached through one named Qt SQL connection. A local edit changes the
 * note's row and adds a queue row inside one savepoint, so neither is stored without the other.
 * nextTask hands out the oldest waiting queue row, and completeAdd, deleteTask or addTimes settle
 * it afterwards. Notes arriving from the service go through saveServerNote and deleteServerNote,
 * which match rows by service id. Note rows are read and written under m_userId, while nextTask
 * serves the queue whichever user a row belongs to.
 */
#include "mnotesstore.h"

#include "mdatabasemanager.h"
#include "mlog.h"
#include "urltofilename.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

namespace {

// The table names are joined into the SQL text. kFreshNoteId is built from the first two when the
// program starts, so they have to be defined before it. The index statements in createTables spell
// the names out and must be changed along with these.
const QString kNotes = QStringLiteral("myNotes");
const QString kTasks = QStringLiteral("myNotesTask");
const QString kApps = QStringLiteral("notesApp");
// One above the highest id of the notes table and the highest local id of the queue, both
// maxima read from an index. With the top of the id range taken there is no id above: NULL
// lets SQLite pick an unused one, as it always did then.
const QString kFreshNoteId = QStringLiteral("(SELECT CASE WHEN top < 9223372036854775807 THEN top + 1 END FROM "
                                            "(SELECT max((SELECT ifnull(max(id), 0) FROM %1), "
                                            "(SELECT ifnull(max(dbId), 0) FROM %2)) AS top))")
                                 .arg(kNotes, kTasks);

// Integer columns take the text's value in base 10; text that is not a number binds 0.
qlonglong intValue(const QString &text)
{
    // A number too large for 64 bits fails the conversion as well and gives 0, as does empty text:
    // "42" gives 42, "" and "4x" give 0. In the notesId column 0 stands for a note not sent yet,
    // so methods that look a note up by service id test it with notesHasServerId before they bind
    // it.
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok, 10);
    return ok ? v : 0;
}

// Texts that are stored as empty text rather than NULL when they are empty.
QVariant nonNullText(const QString &text)
{
    // Qt binds a null QString as SQL NULL, and NULL equals nothing, not even another NULL. The
    // comparison content=:content in saveServerNote would then never find an unsent note without
    // text. A string that is empty but not null already binds as empty text.
    return text.isNull() ? QVariant(QLatin1String("")) : QVariant(text);
}

// A NULL value and a column the record does not have both come back as a null QString, so a reader
// sees no difference between them.
QString columnText(const QSqlRecord &record, const char *name)
{
    const QVariant v = record.value(QLatin1String(name));
    return v.isNull() ? QString() : v.toString();
}

// With keepUserId the record's userId is left as the caller set it; noteById and noteByNotesId
// read that way, so whoever needs the owner after them sets it, as addTaskRow does. The lists
// built by appendNotes take the owner from the row.
void readNote(const QSqlRecord &r, MyNotesObj &n, bool keepUserId = false)
{
    n.notesId = columnText(r, "notesId");
    n.id = columnText(r, "id");
    n.appId = columnText(r, "appId");
    n.parentId = columnText(r, "parentId");
    if (!keepUserId)
        n.userId = columnText(r, "userId");
    n.type = columnText(r, "type");
    n.title = columnText(r, "title");
    n.content = columnText(r, "content");
    n.length = columnText(r, "length");
    n.playUrl = columnText(r, "playUrl");
    n.lrcUrl = columnText(r, "lrcUrl");
    n.iconUrl = columnText(r, "iconUrl");
    n.path = columnText(r, "path");
    n.addDT = columnText(r, "addDT");
    n.modifiedDT = columnText(r, "modifiedDT");
    n.hostType = columnText(r, "hostType");
}

void readApp(const QSqlRecord &r, NotesAppObj &a)
{
    a.appId = columnText(r, "appId");
    a.userId = columnText(r, "userId");
    a.catId = columnText(r, "catId");
    a.aId = columnText(r, "aId");
    a.star = columnText(r, "star");
    a.isVip = columnText(r, "isVip");
    a.type = columnText(r, "type");
    a.title = columnText(r, "title");
    a.playUrl = columnText(r, "playUrl");
    a.iconUrl = columnText(r, "iconUrl");
    a.notesTotal = columnText(r, "notesTotal");
    a.lastAddDT = columnText(r, "lastAddDT");
    a.comeFrom = columnText(r, "comeFrom");
    // In an object read from the table this field holds the row's id. In an object passed to
    // saveNotesApp it holds the owning user instead, so the two must not be mixed up when one is
    // handed on as the other.
    a.rowOrOwner = columnText(r, "id");
}

void readTask(const QSqlRecord &r, NotesTaskObj &t)
{
    t.id = columnText(r, "id");
    t.command = columnText(r, "command");
    t.dbId = columnText(r, "dbId");
    t.notesId = columnText(r, "notesId");
    t.appId = columnText(r, "appId");
    t.parentId = columnText(r, "parentId");
    t.userId = columnText(r, "userId");
    t.type = columnText(r, "type");
    t.title = columnText(r, "title");
    t.content = columnText(r, "content");
    t.length = columnText(r, "length");
    t.playUrl = columnText(r, "playUrl");
    t.lrcUrl = columnText(r, "lrcUrl");
    t.iconUrl = columnText(r, "iconUrl");
    t.path = columnText(r, "path");
    t.addDT = columnText(r, "addDT");
    t.modifiedDT = columnText(r, "modifiedDT");
    t.exeTimes = columnText(r, "exeTimes").trimmed();
    t.hostType = columnText(r, "hostType");
}

// True means the statement ran, not that it touched a row: an UPDATE or DELETE whose condition
// matches nothing succeeds too. Methods that must know whether the row exists look it up first.
bool execLogged(QSqlQuery &query)
{
    if (query.exec())
        return true;
    MLOG_DEBUG() << "notes statement failed:" << query.lastError().text();
    return false;
}

} // namespace

MNotesStore::MNotesStore()
    : m_manager(new MDatabaseManager)
{
}

MNotesStore::~MNotesStore() = default;

// While an object of this kind lives, statement() keeps its prepared queries and reuses them,
// which spares preparing the same SQL for each note of a long run. Only the outermost one owns the
// cache: m_owner is settled before the map is created, so a nested one finds the map present and
// leaves it alone.
MNotesStore::StatementCache::StatementCache(MNotesStore &store)
    : m_store(store)
    , m_owner(!store.m_statements)
{
    if (m_owner)
        store.m_statements = std::make_unique<std::map<QString, QSqlQuery>>();
}

MNotesStore::StatementCache::~StatementCache()
{
    // Destroying the map destroys its queries, so references handed out by statement() must not
    // outlive the owning object.
    if (m_owner)
        m_store.m_statements.reset();
}

// Without a cache the caller's own query is prepared and returned. With one, the SQL text is the
// key and the kept query comes back with the values of its last run still bound, so callers have
// to bind each placeholder again. References stay valid while others are added, since a std::map
// does not move its entries.
QSqlQuery &MNotesStore::statement(QSqlQuery &local, const QString &sql)
{
    if (!m_statements) {
        local.prepare(sql);
        return local;
    }
    auto it = m_statements->find(sql);
    if (it == m_statements->end()) {
        it = m_statements->emplace(sql, QSqlQuery(database())).first;
        // Has to be set before the query is prepared and run. Results can then be read only with
        // next(), and Qt does not buffer the rows already passed.
        it->second.setForwardOnly(true);
        it->second.prepare(sql);
    }
    return it->second;
}

QString MNotesStore::createNotesStatement()
{
    // The %1 takes the table name. An INTEGER PRIMARY KEY is SQLite's rowid itself, so the highest
    // id is found without a scan, and a NULL id makes SQLite assign one; insertNote relies on
    // both. The id is local, while notesId is the service's and stays 0 until the note has been
    // sent.
    return QStringLiteral("CREATE TABLE '%1' (id INTEGER PRIMARY KEY,userId INTEGER,notesId INTEGER,"
                          "appId INTEGER,parentId INTEGER,type VARCHAR,title VARCHAR,content VARCHAR,"
                          "length VARCHAR,playUrl VARCHAR,lrcUrl VARCHAR,iconUrl VARCHAR,path VARCHAR,"
                          "addDT DATETIME,modifiedDT DATETIME,hostType VARCHAR)");
}

QString MNotesStore::createTaskStatement()
{
    // A queue row carries a full copy of the note, so a "delete" can still be sent when the note's
    // row is gone. dbId names the note's local row, or is minus the service id for a note without
    // one. An even exeTimes marks a row that nextTask may hand out, an odd one a row set aside.
    return QStringLiteral("CREATE TABLE '%1' (id INTEGER PRIMARY KEY,command VARCHAR,userId INTEGER,"
                          "dbId INTEGER,notesId INTEGER,appId INTEGER,parentId INTEGER,type VARCHAR,"
                          "title VARCHAR,content VARCHAR,length VARCHAR,playUrl VARCHAR,lrcUrl VARCHAR,"
                          "iconUrl VARCHAR,path VARCHAR,addDT DATETIME,modifiedDT DATETIME,"
                          "exeTimes INTEGER,hostType VARCHAR)");
}

QString MNotesStore::createNotesAppStatement()
{
    return QStringLiteral("CREATE TABLE '%1' (id INTEGER PRIMARY KEY,userId INTEGER,appId INTEGER,"
                          "catId INTEGER,aId INTEGER,star VARCHAR,isVip BOOL,type VARCHAR,title VARCHAR,"
                          "playUrl VARCHAR,iconUrl VARCHAR,notesTotal VARCHAR,lastAddDT DATETIME,"
                          "comeFrom VARCHAR)");
}

void MNotesStore::createTables(QSqlDatabase db)
{
    // A connection that cannot be opened leaves the tables as they are, without a report to the
    // caller.
    if (!db.isOpen() && !db.open())
        return;
    QSqlQuery q(db);
    // An existing table makes its CREATE fail, which is expected.
    q.exec(createNotesStatement().arg(kNotes));
    q.exec(createTaskStatement().arg(kTasks));
    // SQLite keeps the text of each CREATE TABLE, and a notesApp whose text lacks userId has the
    // old layout. It is dropped with its rows, because the CREATE below fails on an existing table
    // and would leave the old columns in place. With no such table next() is false and the CREATE
    // simply makes it.
    if (q.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = '%1' and type='table' ").arg(kApps))
        && q.next() && !q.value(0).toString().contains(QLatin1String("userId"))) {
        MLOG_WARN() << "notesApp of an older version dropped";
        q.exec(QStringLiteral("DROP TABLE %1").arg(kApps));
    }
    q.exec(createNotesAppStatement().arg(kApps));
    // Lookups by user and service id or parent stay linear in the rows they return.
    q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS myNotes_user_notesId ON myNotes (userId, notesId)"));
    q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS myNotes_user_parentId ON myNotes (userId, parentId)"));
    // Besides the deletes and look-ups by dbId, this index answers the max(dbId) inside
    // kFreshNoteId, which runs with each inserted note.
    q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS myNotesTask_dbId ON myNotesTask (dbId)"));
}

void MNotesStore::createTables()
{
    createTables(database());
}

QSqlDatabase MNotesStore::database() const
{
    // The false keeps Qt from opening the connection as a side effect. Opening is left to
    // openNotesDatabase, which therefore has to run before a query is made on what this returns.
    return QSqlDatabase::database(MDatabaseManager::connectionName(), false);
}

// Most methods here call this first and do not look at the result: if the connection stays closed,
// the statement that follows fails and is handled there.
bool MNotesStore::openNotesDatabase()
{
    return m_manager->openDatabase();
}

// Gives a null string when the address yields no file name or no notes directory is set. The name
// is appended as it is, so m_notesDir has to end with a separator.
QString MNotesStore::localFilePath(const QString &url) const
{
    const QString name = urlToFileName(url);
    if (name.isEmpty() || m_notesDir.isEmpty())
        return QString();
    makeNotesDirPrivate(m_notesDir);
    return m_notesDir + name;
}

// The result tells whether the directory exists now, having been made with its parents if need be;
// the outcome of setting permissions is not part of it. The owner keeps the execute right because
// a directory cannot be entered without it.
bool MNotesStore::makeNotesDirPrivate(const QString &dir, bool filesToo)
{
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return false;
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (filesToo) {
        // Links are left out because setting permissions on a link changes the file it points to,
        // which may lie outside this directory. Hidden files are included, and subdirectories are
        // not entered.
        const QFileInfoList files = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
        for (const QFileInfo &file : files)
            makeMediaPrivate(file.filePath());
    }
    return true;
}

void MNotesStore::makeMediaPrivate(const QString &path)
{
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

// Looks at the notes of all users, as ids are unique over the whole table. On an empty table MAX
// and MIN still return one row, holding NULL, which becomes a null string rather than "0".
QString MNotesStore::maxNoteId(bool max)
{
    openNotesDatabase();
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT %1(id) FROM ").arg(max ? QStringLiteral("MAX") : QStringLiteral("MIN")) + kNotes);
    if (!execLogged(q) || !q.next() || q.value(0).isNull())
        return QString();
    return q.value(0).toString();
}

// Borrows the title from another note on the same item, for a note that came without one. The
// condition title!='' also leaves out NULL titles, since a comparison with NULL is not true. If
// several notes carry a title, no order decides between them.
QString MNotesStore::titleOfApp(const QString &parentId, const QString &appId)
{
    openNotesDatabase();
    QSqlQuery qLocal(database());
    QSqlQuery &q = statement(qLocal, QStringLiteral("SELECT title FROM ") + kNotes
              + QStringLiteral(" WHERE parentId=:parentId and appId=:appId and userId=:userId and title!=''"));
    q.bindValue(QStringLiteral(":parentId"), intValue(parentId));
    q.bindValue(QStringLiteral(":appId"), intValue(appId));
    q.bindValue(QStringLiteral(":userId"), intValue(m_userId));
    const QString title = execLogged(q) && q.next() ? q.value(0).toString() : QString();
    q.finish();   // a kept statement left active holds its read lock until its next run
    return title;
}

// The row goes to m_userId, whatever note.userId says, and newId is written only on success. For
// the id: with 7 as the highest note and a queued change still naming 9, the new row gets 10; a
// queued -120 plays no part, and with both tables empty the first id is 1.
bool MNotesStore::insertNote(const MyNotesObj &note, qint64 *newId)
{
    QString title = note.title;
    if (title.isEmpty())
        title = titleOfApp(note.parentId, note.appId);
    openNotesDatabase();
    QSqlQuery qLocal(database());
    // The row's id is above every note's and every local id a queued change still names (the
    // course notes' changes, named by minus their service id, stay below). Left to SQLite, a
    // new note would take the id of the newest note deleted before its changes went out, and
    // those changes (the delete above all, which drops every change queued under that id) would
    // act on the new note. The id is worked out by the insert itself, so no other connection
    // writes between the look-up and the row.
    QSqlQuery &q = statement(qLocal, QStringLiteral("INSERT INTO ") + kNotes
              + QStringLiteral(" (id ,userId ,notesId ,appId ,parentId ,type ,title ,content ,length ,playUrl ,lrcUrl ,"
                               "iconUrl ,path ,addDT ,modifiedDT ,hostType)VALUES(")
              + kFreshNoteId
              + QStringLiteral(", :userId, :notesId, :appId, "
                               ":parentId, :type, :title, :content, :length, :playUrl, :lrcUrl, :iconUrl, :path, "
                               ":addDT, :modifiedDT, :hostType)"));
    q.bindValue(QStringLiteral(":userId"), intValue(m_userId));
    q.bindValue(QStringLiteral(":notesId"), intValue(note.notesId));
    q.bindValue(QStringLiteral(":appId"), intValue(note.appId));
    q.bindValue(QStringLiteral(":parentId"), intValue(note.parentId));
    q.bindValue(QStringLiteral(":type"), note.type);
    q.bindValue(QStringLiteral(":title"), nonNullText(title));
    q.bindValue(QStringLiteral(":content"), nonNullText(note.content));
    q.bindValue(QStringLiteral(":length"), note.length);
    q.bindValue(QStringLiteral(":playUrl"), note.playUrl);
    q.bindValue(QStringLiteral(":lrcUrl"), note.lrcUrl);
    q.bindValue(QStringLiteral(":iconUrl"), note.iconUrl);
    q.bindValue(QStringLiteral(":path"), note.path);
    q.bindValue(QStringLiteral(":addDT"), note.addDT);
    q.bindValue(QStringLiteral(":modifiedDT"), note.modifiedDT);
    q.bindValue(QStringLiteral(":hostType"), note.hostType);
    if (!execLogged(q))
        return false;
    if (newId)
        *newId = q.lastInsertId().toLongLong();
    return true;
}

bool MNotesStore::beginGroup(const QString &name)
{
    openNotesDatabase();
    QSqlQuery q(database());
    // A savepoint outside a transaction starts one, and inside another it nests, so groups may be
    // used within groups. The name becomes part of the SQL and has to be a plain identifier.
    return q.exec(QStringLiteral("SAVEPOINT ") + name);
}

bool MNotesStore::endGroup(const QString &name, bool keep)
{
    QSqlQuery q(database());
    // ROLLBACK TO undoes the changes but leaves the savepoint open, so the RELEASE below is needed
    // in both cases. Releasing the outermost savepoint is what commits.
    if (!keep)
        q.exec(QStringLiteral("ROLLBACK TO ") + name);
    // A group that was undone reports false even when its release works; runGroup reads that as a
    // reason to try again.
    return q.exec(QStringLiteral("RELEASE ") + name) && keep;
}

// The body may run several times, after a plain failure as well as a lock, so it must not rely on
// anything an undone attempt left in variables or in the database. Conditions that no repetition
// can cure are better tested before the call.
bool MNotesStore::runGroup(const QString &name, const std::function<bool()> &body)
{
    // Two connections that would wait for each other (one reading inside its group, the other
    // committing) get "locked" at once instead of waiting: the group is rolled back, which
    // lets the other one finish, and runs again a moment later.
    for (int attempt = 1; attempt <= kGroupAttempts; ++attempt) {
        // The pause grows with the attempts: 30 ms before the second, 45 ms before the third. It
        // blocks the calling thread.
        if (attempt > 1)
            QThread::msleep(ulong(15 * attempt));
        // If the savepoint cannot be set, the body is not run at all. Otherwise its result decides
        // whether endGroup keeps or undoes the changes.
        if (beginGroup(name) && endGroup(name, body()))
            return true;
    }
    return false;
}

bool MNotesStore::insertNoteWithTask(const MyNotesObj &note, QString *newId)
{
    qint64 id = 0;
    // The task names the row just inserted, never the highest id of the table, which another
    // connection may have written meanwhile.
    const bool stored = runGroup(QStringLiteral("notes_add"), [&] {
        // Clears the id of an earlier attempt, whose row was rolled back. The caller's newId is
        // filled only after the group has been committed, so it never names a row that was undone.
        id = 0;
        return insertNote(note, &id) && id > 0 && addTaskRow(QStringLiteral("add"), QString::number(id));
    });
    if (!stored)
        return false;
    if (newId)
        *newId = QString::number(id);
    return true;
}

bool MNotesStore::updateNoteWithTask(const MyNotesObj &note)
{
    MyNotesObj stored;
    // Updating a row that does not exist, or belongs to another user, would count as success, so
    // the note is looked up first. Its stored content is not used further.
    if (!noteById(stored, note.id))
        return false;
    return runGroup(QStringLiteral("notes_modify"), [&] {
        // The update has to come first: addTaskRow reads the note back from the table, and the
        // queued copy must hold the new content.
        return updateNoteContent(note) && addTaskRow(QStringLiteral("modified"), note.id);
    });
}

bool MNotesStore::deleteNoteWithTask(const QString &id)
{
    MyNotesObj stored;
    // Without this test addTaskRow would fail inside the group for a missing note, and runGroup
    // would go through all its attempts and pauses for nothing.
    if (!noteById(stored, id))
        return false;
    // The task copies the row before it goes.
    return runGroup(QStringLiteral("notes_delete"), [&] {
        return addTaskRow(QStringLiteral("delete"), id) && deleteNoteRow(intValue(id), true);
    });
}

// The value is a local id or a service id, as the flag says. By service id it must be a real one:
// unsent notes all hold 0 and would go together. The user condition applies either way.
bool MNotesStore::deleteNoteRow(qint64 value, bool byLocalId)
{
    openNotesDatabase();
    QSqlQuery q(database());
    if (byLocalId) {
        q.prepare(QStringLiteral("DELETE FROM ") + kNotes + QStringLiteral(" WHERE id=:id and userId=:userId"));
        q.bindValue(QStringLiteral(":id"), value);
    } else {
        q.prepare(QStringLiteral("DELETE FROM ") + kNotes + QStringLiteral(" WHERE notesId=:notesId and userId=:userId"));
        q.bindValue(QStringLiteral(":notesId"), value);
    }
    q.bindValue(QStringLiteral(":userId"), intValue(m_userId));
    return execLogged(q);
}

// Writes content, time, length and path as they stand in the object, empty ones included, so a
// caller that wants to keep one of them has to fill it in. Title, addresses and service id are
// left as stored.
bool MNotesStore::updateNoteContent(const MyNotesObj &note)
{
    openNotesDatabase();
    QSqlQuery qLocal(database());
    QSqlQuery &q = statement(qLocal, QStringLiteral("UPDATE ") + kNotes
              + QStringLiteral(" SET content=:content,modifiedDT=:modifiedDT,length=:length,path=:path "
                               "WHERE id=:id and userId=:userId"));
    q.bindValue(QStringLiteral(":content"), note.content);
    q.bindValue(QStringLiteral(":modifiedDT"), note.modifiedDT);
    q.bindValue(QStringLiteral(":length"), note.length);
    q.bindValue(QStringLiteral(":path"), note.path);
    q.bindValue(QStringLiteral(":id"), intValue(note.id));
    q.bindValue(QStringLiteral(":userId"), intValue(m_userId));
    return execLogged(q);
}

// Fails for a note of another user just as for one that does not exist, and leaves the caller's
// object untouched then.
bool MNotesStore::noteById(MyNotesObj &note, const QString &id)
{
    openNotesDatabase();
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT * FROM ") + kNotes + QStringLiteral(" WHERE id = :id and userId = :userId"));
    q.bindValue(QStringLiteral(":id"), intValue(id));
    q.bindValue(QStringLiteral(":userId"), intValue(m_userId));
    if (!execLogged(q) || !q.next())
        return false;
    readNote(q.record(), note, true);
    return true;
}

bool MNotesStore::noteByNotesId(MyNotesObj &note, const QString &notesId)
{
    if (!notesHasServerId(notesId))
        return false;   // never bound as 0, which every unsent note holds
    openNotesDatabase();
    QSqlQuery qLocal(database());
    QSqlQuery &q = statement(qLocal, QStringLiteral("SELECT * FROM ") + kNotes + QStringLiteral(" WHERE notesId = :notesId and userId = :userId"));
    q.bindValue(QStringLiteral(":notesId"), intValue(notesId));
    q.bindValue(QStringLiteral(":userId"), intValue(m_userId));
    const bool found = execLogged(q) && q.next();
    if (found)
        readNote(q.record(), note, true);
    // The record has to be copied out before this, because finish() discards the result of a query
    // that may be kept for its next use.
    q.finish();
    return found;
}

// Adds to whatever the list already holds, so a caller that wants a fresh list passes an empty
// one. If the statement fails the list stays as it was.
static bool appendNotes(QSqlQuery &q, QList<MyNotesObj> &list)
{
    if (!execLogged(q))
        return false;
    while (q.next()) {
        MyNotesObj n;
        readNote(q.record(), n);
        list.append(n);
    }
    return true;
}

// Lists the notes without an item (appId 0) one by one, but only one row for each item that has
// notes. With notes on items 0, 0, 5, 5 and 7 the result has four rows. getAppNotesList then gives
// all the notes behind one of them.
bool MNotesStore::getNotesList(QList<MyNotesObj> &list, const QString &parentId, const QString &type)
{
    // An empty type and "-1" both mean notes of any type; no condition is added and no placeholder
    // for it may be bound.
    const bool filtered = !type.isEmpty() && type != QLatin1String("-1");
    const QString filter = filtered ? QStringLiteral("and type=:type") : QString();
    // Turns "and type=:type" into "and type=:type_b". The inner SELECT has its own set of
    // placeholders, and inside it the bare column name refers to the inner table.
    const QString filterB = filtered ? filter + QStringLiteral("_b") : QString();
    openNotesDatabase();
    QSqlQuery q(database());
    // AND binds tighter than OR, so the first three conditions belong together and the id list
    // stands alone beside them. That is why the inner SELECT has to repeat the parent, user and
    // type conditions: nothing outside restricts its rows.
    q.prepare(QStringLiteral("SELECT * FROM ") + kNotes + QStringLiteral(" a WHERE a.parentId=:parentId and a.userId=:userId ")
              + filter + QStringLiteral(" and a.appId=0 or a.id in(SELECT b.id FROM ") + kNotes
              + QStringLiteral(" b WHERE b.parentId=:parentId_b and b.userId=:userId_b ") + filterB
              + QStringLiteral(" and b.appId!=0 GROUP BY b.appId ORDER BY b.modifiedDT DESC) ORDER BY a.modifiedDT DESC"));
    q.bindValue(QStringLiteral(":parentId"), intValue(parentId));
    q.bindValue(QStringLiteral(":parentId_b"), intValue(parentId));
    q.bindValue(QStringLiteral(":userId"), intValue(m_userId));
    q.bindValue(QStringLiteral(":userId_b"), intValue(m_userId));
    if (filtered) {
        q.bindValue(QStringLiteral(":type"), type);
        q.bindValue(QStringLiteral(":type_b"), type);
    }
    return appendNotes(q, list);
}

bool MNotesStore::getAppNotesList(QList<MyNotesObj> &list, const QString &parentId, const QString &appId)
{
    openNotesDatabase();
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT * FROM ") + kNotes
              + QStringLiteral(" WHERE parentId=:parentId and appId=:appId and userId=:userId ORDER BY modifiedDT DESC"));
    q.bindValue(QStringLiteral(":parentId"), intValue(parentId));
    q.bindValue(QStringLiteral(":appId"), intValue(appId));
    q.bindValue(QStringLiteral(":userId"), intValue(m_userId));
    return appendNotes(q, list);
}

// Unlike getNotesList this gives the notes without an item a single row too: items 0, 0, 5, 5 and
// 7 make three rows.
bool MNotesStore::getNotesGroupByApp(QList<MyNotesObj> &list, const QString &parentId)
{
    openNotesDatabase();
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT * FROM ") + kNotes
              + QStringLiteral(" WHERE parentId=:parentId and userId=:userId GROUP BY appId  ORDER BY modifiedDT DESC"));
    q.bindValue(QStringLiteral(":parentId"), intValue(parentId));
    q.bindValue(QStringLiteral(":userId"), intValue(m_userId));
    return appendNotes(q, list);
}

// Brings one note from the service into the table: it is matched by service id, then against an
// unsent row, and is otherwise inserted. False covers a note without a service id, a stored
// version that is as recent, and a failed statement.
bool MNotesStore::saveServerNote(const MyNotesObj &note)
{
    if (!notesHasServerId(note.notesId))
        return false;
    MyNotesObj local;
    if (!noteByNotesId(local, note.notesId)) {
        // A note this client sent whose reply never arrived: the service now knows it under an
        // id that was never stored here. It takes the unsent row instead of arriving as a twin.
        openNotesDatabase();
        QSqlQuery twinLocal(database());
        // The creation time, type and content together identify the unsent note, and notesId=0
        // keeps notes already tied to a service id out. If several are alike, the oldest row is
        // taken, so a further copy from the service can claim the next one.
        QSqlQuery &twin = statement(twinLocal, QStringLiteral("SELECT id FROM ") + kNotes
                     + QStringLiteral(" WHERE parentId=:parentId and userId=:userId and notesId=0 and addDT=:addDT "
                                      "and type=:type and content=:content ORDER BY id ASC LIMIT 1"));
        twin.bindValue(QStringLiteral(":parentId"), intValue(note.parentId));
        twin.bindValue(QStringLiteral(":userId"), intValue(m_userId));
        twin.bindValue(QStringLiteral(":addDT"), note.addDT);
        twin.bindValue(QStringLiteral(":type"), note.type);
        twin.bindValue(QStringLiteral(":content"), nonNullText(note.content));
        if (execLogged(twin) && twin.next()) {
            const QString rowId = twin.value(0).toString();
            // Only the service id is written. The local row keeps its id, which queued changes
            // name in dbId, and its path to the local media.
            return updateNoteFields(rowId, {{QStringLiteral("notesId"), intValue(note.notesId)}});
        }
        return insertNote(note);
    }
    // A local edit more recent than the service's version is kept, as is one of equal time: an
    // edit of 10:05 is not replaced by a version of 10:00.
    if (!notesTimeIsLater(note.modifiedDT, local.modifiedDT))
        return false;
    MyNotesObj changed = local;
    changed.content = note.content;
    changed.modifiedDT = note.modifiedDT;
    changed.length = note.length;
    changed.path = note.path;   // empty: the media is fetched again when it is wanted
    return updateNoteContent(changed);
}

// Replaces the received ids by the difference between them and the stored ones, counting repeats.
// Received 5, 5, 8 against stored 5, 9 gives 5, 8, 9: one 5 is matched, the second 5 and the 8
// remain, and 9 exists only here. If the query fails ids is unchanged.
bool MNotesStore::diffNotesIds(QStringList &ids, const QString &parentId)
{
    openNotesDatabase();
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT notesId FROM ") + kNotes + QStringLiteral(" WHERE parentId = :parentId and userId = :userId"));
    q.bindValue(QStringLiteral(":parentId"), intValue(parentId));
    q.bindValue(QStringLiteral(":userId"), intValue(m_userId));
    if (!execLogged(q))
        return false;
    // Counted per id so that the pass stays linear in the rows.
    QHash<QString, int> received;
    for (const QString &id : ids)
        ++received[id];
    QHash<QString, int> matched;
    QStringList localOnly;
    while (q.next()) {
        // Ids are compared as text, so a received id has to be written the way SQLite prints the
        // integer, without leading zeros.
        const QString id = q.value(0).toString();
        int &left = received[id];
        if (left > 0) {
            --left;
            ++matched[id];
        } else {
            // Unsent notes end up here as "0", once for each. A caller passing the result on to
            // deleteServerNote does no harm to them, since that method refuses an id that is not a
            // service id.
            localOnly.append(id);
        }
    }
    // The received ids without the first occurrences that matched, in their order, then the
    // local ids the service lacks.
    QStringList rest;
    for (const QString &id : ids) {
        int &skip = matched[id];
        if (skip > 0)
            --skip;
        else
            rest.append(id);
    }
    ids = rest + localOnly;
    return true;
}

// The columns updateNoteFields may set. Their names go into the SQL text, where no placeholder can
// stand for them, so only names listed here are let through.
const QStringList &MNotesStore::fieldColumns()
{
    static const QStringList columns = {QStringLiteral("notesId"), QStringLiteral("playUrl"),
                                        QStringLiteral("iconUrl"), QStringLiteral("path")};
    return columns;
}

// A single unknown key refuses the whole update, before anything is written, and an empty map is
// refused as well. For notesId and path the assignment list reads "notesId=:notesId,path=:path".
bool MNotesStore::updateNoteFields(const QString &dbId, const QVariantMap &data)
{
    if (data.isEmpty())
        return false;
    QStringList assignments;
    for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
        if (!fieldColumns().contains(it.key())) {
            MLOG_WARN() << "note field refused:" << mlogPrintable(it.key());
            return false;
        }
        assignments << it.key() + QStringLiteral("=:") + it.key();
    }
    openNotesDatabase();
    QSqlQuery q(database());
    q.prepare(QStringLiteral("UPDATE ") + kNotes + QStringLiteral(" SET ") + assignments.join(QLatin1Char(','))
              + QStringLiteral(" WHERE id=:id and userId=:userId"));
    q.bindValue(QStringLiteral(":id"), intValue(dbId));
    q.bindValue(QStringLiteral(":userId"), intValue(m_userId));
    // A value that is an invalid QVariant is stored as 0. A null string is still a valid QVariant
    // and is stored as NULL.
    for (auto it = data.constBegin(); it != data.constEnd(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value().isValid() ? it.value() : QVariant(0));
    return execLogged(q);
}

// The owner is passed in instead of being taken from m_userId, since saveNotesApp looks up items
// under the owner each one names.
bool MNotesStore::notesAppByAppId(NotesAppObj &app, const QString &appId, const QString &userId)
{
    openNotesDatabase();
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT * FROM ") + kApps + QStringLiteral(" WHERE appId = :appId and userId = :userId"));
    q.bindValue(QStringLiteral(":appId"), intValue(appId));
    q.bindValue(QStringLiteral(":userId"), intValue(userId));
    if (!execLogged(q) || !q.next())
        return false;
    readApp(q.record(), app);
    return true;
}

bool MNotesStore::getNotesAppList(QList<NotesAppObj> &list, int page, int limit)
{
    // Pages count from 1, and anything lower is treated as the first page. Page 3 with a limit of
    // 20 skips 40 rows. The product is formed in 64 bits, so a high page number does not overflow
    // an int.
    const qlonglong offset = page < 1 ? 0 : qlonglong(page - 1) * limit;
    const QString sql = QStringLiteral("SELECT * FROM ") + kApps
        + QStringLiteral(" WHERE userId=:userId ORDER BY lastAddDT DESC LIMIT :curTotal,:mLimit");
    MLOG_DEBUG() << "***getNotesAppList page:" << page << " limt:" << limit << " sql=" << sql << offset;
    openNotesDatabase();
    QSqlQuery q(database());
    q.prepare(sql);
    q.bindValue(QStringLiteral(":userId"), intValue(m_userId));
    q.bindValue(QStringLiteral(":curTotal"), offset);
    q.bindValue(QStringLiteral(":mLimit"), limit);
    if (!execLogged(q))
        return false;
    while (q.next()) {
        NotesAppObj a;
        readApp(q.record(), a);
        list.append(a);
    }
    return true;
}

// An item already stored for its owner gets only a later lastAddDT; its title, addresses and total
// stay as first saved. The result is false only when the stored time is as recent, which lets a
// caller tell items with news from those without.
bool MNotesStore::saveNotesApp(const NotesAppObj &app)
{
    NotesAppObj stored;
    if (notesAppByAppId(stored, app.appId, app.rowOrOwner)) {
        if (!notesTimeIsLater(app.lastAddDT, stored.lastAddDT))
            return false;
        QSqlQuery q(database());
        q.prepare(QStringLiteral("UPDATE ") + kApps + QStringLiteral(" SET lastAddDT=:lastAddDT WHERE id=:id and userId=:userId"));
        q.bindValue(QStringLiteral(":lastAddDT"), app.lastAddDT);
        // The row id comes from the stored object and the owner from the given one, though both
        // sit in the field of the same name.
        q.bindValue(QStringLiteral(":id"), intValue(stored.rowOrOwner));
        q.bindValue(QStringLiteral(":userId"), intValue(app.rowOrOwner));
        execLogged(q);
        return true;
    }
    openNotesDatabase();
    QSqlQuery q(database());
    q.prepare(QStringLiteral("INSERT INTO ") + kApps
              + QStringLiteral(" (userId ,appId ,catId ,aId ,star ,isVip ,type ,title ,playUrl ,iconUrl ,notesTotal ,"
                               "lastAddDT ,comeFrom) VALUES(:userId ,:appId ,:catId ,:aId ,:star ,:isVip ,:type ,"
                               ":title ,:playUrl ,:iconUrl ,:notesTotal ,:lastAddDT ,:comeFrom)"));
    q.bindValue(QStringLiteral(":userId"), intValue(app.rowOrOwner));
    q.bindValue(QStringLiteral(":appId"), intValue(app.appId));
    q.bindValue(QStringLiteral(":catId"), intValue(app.catId));
    q.bindValue(QStringLiteral(":aId"), intValue(app.aId));
    q.bindValue(QStringLiteral(":star"), app.star);
    q.bindValue(QStringLiteral(":isVip"), app.isVip);
    q.bindValue(QStringLiteral(":type"), nonNullText(app.type));
    q.bindValue(QStringLiteral(":title"), app.title);
    q.bindValue(QStringLiteral(":playUrl"), app.playUrl);
    q.bindValue(QStringLiteral(":iconUrl"), app.iconUrl);
    q.bindValue(QStringLiteral(":notesTotal"), nonNullText(app.notesTotal));
    q.bindValue(QStringLiteral(":lastAddDT"), app.lastAddDT);
    q.bindValue(QStringLiteral(":comeFrom"), app.comeFrom);
    execLogged(q);
    return true;
}

// Queues a copy of the note as it stands in the table now, so the note must already hold the state
// to be sent. It fails if the current user has no such note.
bool MNotesStore::addTaskRow(const QString &command, const QString &id)
{
    MyNotesObj note;
    if (!noteById(note, id))
        return false;
    note.userId = m_userId;   // the row is this user's: noteById found it under that user
    // A download is queued with the file it should be written to, derived from the media address.
    // Other commands carry the path of the note's present file.
    const QString path = command == QLatin1String("download") ? localFilePath(note.playUrl) : note.path;
    return insertTask(command, note, intValue(note.id), path);
}

// Queues a change to a note that has no row in the notes table. The queue row gets minus the
// service id as dbId, so service note 120 is named by -120 and cannot collide with a local id,
// which is positive. Only changes to a note the service already knows are accepted.
bool MNotesStore::addOutsideTask(const QString &command, const MyNotesObj &note)
{
    if (!notesHasServerId(note.notesId) || (command != QLatin1String("modified") && command != QLatin1String("delete")))
        return false;
    // The change goes to the account of the pupil who made it, whoever is signed in now.
    if (!notesHasServerId(note.userId))
        return false;
    openNotesDatabase();
    // Below every id of the notes table, so that no task of a note of its own is touched.
    return insertTask(command, note, -intValue(note.notesId), note.path);
}

// Stores the owner given in note.userId, not m_userId, because a change may belong to a pupil who
// is not the current one. The callers have opened the database before.
bool MNotesStore::insertTask(const QString &command, const MyNotesObj &note, qint64 dbId, const QString &path)
{
    QSqlQuery q(database());
    q.prepare(QStringLiteral("INSERT INTO ") + kTasks
              + QStringLiteral(" (command,userId,dbId ,notesId ,appId ,parentId ,type ,title ,content ,length ,"
                               "playUrl ,lrcUrl ,iconUrl ,path ,addDT ,modifiedDT ,exeTimes ,hostType)VALUES("
                               ":command, :userId, :dbId, :notesId, :appId, :parentId, :type, :title, :content, "
                               ":length, :playUrl, :lrcUrl, :iconUrl, :path, :addDT, :modifiedDT, :exeTimes ,:hostType)"));
    q.bindValue(QStringLiteral(":command"), command);
    q.bindValue(QStringLiteral(":userId"), intValue(note.userId));
    q.bindValue(QStringLiteral(":dbId"), dbId);
    q.bindValue(QStringLiteral(":notesId"), intValue(note.notesId));
    q.bindValue(QStringLiteral(":appId"), intValue(note.appId));
    q.bindValue(QStringLiteral(":parentId"), intValue(note.parentId));
    q.bindValue(QStringLiteral(":type"), note.type);
    q.bindValue(QStringLiteral(":title"), nonNullText(note.title));
    q.bindValue(QStringLiteral(":content"), nonNullText(note.content));
    q.bindValue(QStringLiteral(":length"), note.length);
    q.bindValue(QStringLiteral(":playUrl"), note.playUrl);
    q.bindValue(QStringLiteral(":lrcUrl"), note.lrcUrl);
    q.bindValue(QStringLiteral(":iconUrl"), note.iconUrl);
    q.bindValue(QStringLiteral(":path"), path);
    q.bindValue(QStringLiteral(":addDT"), note.addDT);
    q.bindValue(QStringLiteral(":modifiedDT"), note.modifiedDT);
    // Starting at 0, an even number, makes the row available to nextTask at once.
    q.bindValue(QStringLiteral(":exeTimes"), 0);
    q.bindValue(QStringLiteral(":hostType"), note.hostType);
    return execLogged(q);
}

// Adding one turns an odd count even, so rows set aside become available again: 1 becomes 2 and 3
// becomes 4, while 2 is not touched. The count is not set back to 0, so it still shows how often
// the row was tried.
bool MNotesStore::resetFailedTasks()
{
    openNotesDatabase();
    QSqlQuery q(database());
    q.prepare(QStringLiteral("UPDATE ") + kTasks + QStringLiteral(" SET exeTimes=exeTimes+1 WHERE exeTimes%2!=0"));
    return execLogged(q);
}

// The lowest id goes first, so changes to one note leave in the order they were queued, as long as
// none is set aside. The row is only read, neither removed nor marked: until the caller deletes it
// or gives it an odd count, the next call returns it again.
bool MNotesStore::nextTask(NotesTaskObj &task)
{
    openNotesDatabase();
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT * FROM ") + kTasks + QStringLiteral(" WHERE exeTimes%2=0 ORDER BY id ASC LIMIT 1"));
    if (!execLogged(q) || !q.next())
        return false;
    readTask(q.record(), task);
    return true;
}

bool MNotesStore::deleteTask(const QString &id)
{
    openNotesDatabase();
    QSqlQuery q(database());
    q.prepare(QStringLiteral("DELETE FROM ") + kTasks + QStringLiteral(" WHERE id=:id"));
    q.bindValue(QStringLiteral(":id"), intValue(id));
    return execLogged(q);
}

// dbId is given as stored in the queue: a local id, or minus the service id for a note without a
// row. Rows of other commands for the same note stay.
bool MNotesStore::deleteTasksOfNote(const QString &dbId, const QString &command)
{
    openNotesDatabase();
    QSqlQuery qLocal(database());
    QSqlQuery &q = statement(qLocal, QStringLiteral("DELETE FROM ") + kTasks + QStringLiteral(" WHERE dbId=:dbId and command=:command"));
    q.bindValue(QStringLiteral(":dbId"), intValue(dbId));
    q.bindValue(QStringLiteral(":command"), command);
    return execLogged(q);
}

bool MNotesStore::deleteAllTasksOfNote(const QString &dbId)
{
    openNotesDatabase();
    QSqlQuery q(database());
    q.prepare(QStringLiteral("DELETE FROM ") + kTasks + QStringLiteral(" WHERE dbId=:dbId"));
    q.bindValue(QStringLiteral(":dbId"), intValue(dbId));
    return execLogged(q);
}

// Sets the count to the given number rather than adding to it. Its parity decides what follows: an
// odd number sets the row aside until resetFailedTasks, an even one leaves it to nextTask.
bool MNotesStore::addTimes(const QString &id, int exeTimes)
{
    MLOG_DEBUG() << "--addTimes taskId=" << id << " times=" << exeTimes;
    openNotesDatabase();
    QSqlQuery q(database());
    q.prepare(QStringLiteral("UPDATE ") + kTasks + QStringLiteral(" SET exeTimes=:exeTimes WHERE id=:id"));
    q.bindValue(QStringLiteral(":exeTimes"), exeTimes);
    q.bindValue(QStringLiteral(":id"), intValue(id));
    return execLogged(q);
}

// Settles a sent "add". Changes queued while the note was unsent were copied with notesId 0, so
// they are given the new service id here along with the note itself; fields must therefore contain
// notesId.
bool MNotesStore::completeAdd(const QString &taskId, const QString &dbId, const QVariantMap &fields)
{
    return runGroup(QStringLiteral("notes_added"), [&] {
        QSqlQuery q(database());
        q.prepare(QStringLiteral("UPDATE ") + kTasks
                  + QStringLiteral(" SET notesId=:notesId WHERE dbId=:dbId and id!=:id"));
        q.bindValue(QStringLiteral(":notesId"), fields.value(QStringLiteral("notesId"), 0));
        q.bindValue(QStringLiteral(":dbId"), intValue(dbId));
        q.bindValue(QStringLiteral(":id"), intValue(taskId));
        // The note may be gone (deleted meanwhile): its "delete" task then takes the id above.
        MyNotesObj note;
        const bool noteThere = noteById(note, dbId);
        // The task goes last and within the same savepoint. If it went without the id being
        // stored, later changes could not name the note on the service; if a step fails, all are
        // undone and the "add" stays queued.
        return execLogged(q) && (!noteThere || updateNoteFields(dbId, fields)) && deleteTask(taskId);
    });
}

// Counts rows of any user, including those set aside, so it can be true while nextTask finds
// nothing to hand out.
bool MNotesStore::hasQueuedTasks()
{
    openNotesDatabase();
    QSqlQuery q(database());
    return q.exec(QStringLiteral("SELECT id FROM ") + kTasks + QStringLiteral(" LIMIT 1")) && q.next();
}

bool MNotesStore::hasQueuedTask(const QString &dbId, const QString &command)
{
    openNotesDatabase();
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT id FROM ") + kTasks + QStringLiteral(" WHERE dbId=:dbId and command=:command LIMIT 1"));
    q.bindValue(QStringLiteral(":dbId"), intValue(dbId));
    q.bindValue(QStringLiteral(":command"), command);
    return execLogged(q) && q.next();
}

// Finds a change by service id, so it covers both notes with a row of their own and those queued
// by addOutsideTask, whose dbId differ in kind. Unlike hasQueuedTask it looks only at the current
// user's rows.
bool MNotesStore::hasQueuedServerTask(const QString &notesId, const QString &command)
{
    if (!notesHasServerId(notesId))
        return false;
    openNotesDatabase();
    QSqlQuery qLocal(database());
    QSqlQuery &q = statement(qLocal, QStringLiteral("SELECT id FROM ") + kTasks
              + QStringLiteral(" WHERE notesId=:notesId and command=:command and userId=:userId LIMIT 1"));
    q.bindValue(QStringLiteral(":notesId"), intValue(notesId));
    q.bindValue(QStringLiteral(":command"), command);
    q.bindValue(QStringLiteral(":userId"), intValue(m_userId));
    const bool found = execLogged(q) && q.next();
    q.finish();
    return found;
}

// Removes the current user's copies of a note the service no longer has, together with the changes
// queued for them. The result is true if at least one row was found and deleted.
bool MNotesStore::deleteServerNote(const QString &notesId, const QString &parentId)
{
    if (!notesHasServerId(notesId))
        return false;   // an unsent note (notesId 0) is never deleted on the service's word
    openNotesDatabase();
    QSqlQuery rows(database());
    rows.prepare(QStringLiteral("SELECT id FROM ") + kNotes
                 + QStringLiteral(" WHERE notesId=:notesId and parentId=:parentId and userId=:userId"));
    rows.bindValue(QStringLiteral(":notesId"), intValue(notesId));
    rows.bindValue(QStringLiteral(":parentId"), intValue(parentId));
    rows.bindValue(QStringLiteral(":userId"), intValue(m_userId));
    if (!execLogged(rows))
        return false;
    bool deleted = false;
    while (rows.next()) {
        const qint64 id = rows.value(0).toLongLong();
        // Changes still waiting for this row would be sent for a note that is gone from the
        // service, so they are dropped whatever their command.
        deleteAllTasksOfNote(QString::number(id));
        // The deletion stands on the left of the || on purpose: on the right it would be skipped
        // for the remaining rows once one had been deleted.
        deleted = deleteNoteRow(id, true) || deleted;
    }
    return deleted;
}
