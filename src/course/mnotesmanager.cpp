/*
 * Stores course notes in one SQLite table and reads them back. Most calls build a statement and
 * pass it to run(), which opens the database, prepares, binds and executes; the two insert paths
 * share insertStatement() and bindNote() instead. Reads for a course go through runForCourse(),
 * which filters by m_courseId and the user signed in at that moment, so setCourseId() must come
 * before them. Failures are reported through return values, and an empty result can also mean that
 * the query failed.
 */
#include "mnotesmanager.h"

#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mlog.h"

#include <QSet>
#include <QSqlQuery>
#include <QVariant>

namespace {
const QString kTable = QStringLiteral("notes");

// Ids are stored as 64-bit numbers (service ids pass 32 bits): a text that is not wholly a
// base-10 number is 0.
qlonglong number(const QString &text)
{
    return text.toLongLong(nullptr, 10);
}

// The current user's id as stored: never NULL, so "UserId = :UserId" finds the rows of a
// pupil who is not signed in too.
QString currentUser()
{
    const QString uid = g_tarvelUid.value();
    return uid.isNull() ? QStringLiteral("") : uid;
}

QString text(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}
} // namespace

MNotesManager::MNotesManager(QObject *parent)
    : QObject(parent)
    , m_manager(new MDatabaseManager(this))
{
    openDatabase();
    createTable();   // fails harmlessly once the table exists
}

// listNotes() reads the columns by their index in this statement, so a column added or moved in
// the middle shifts what it reads. SQLite assigns id itself as the row's key, which is why the
// inserts leave it out.
QString MNotesManager::createStatement()
{
    return QStringLiteral("CREATE TABLE '%1' (id INTEGER PRIMARY KEY,ServerId INTEGER,CourseId INTEGER,AppId INTEGER,"
                          "Title VARCHAR,Type VARCHAR,Text VARCHAR,Len VARCHAR,PlayUrl VARCHAR,IconUrl VARCHAR,"
                          "IconPath VARCHAR,CreateDT DATETIME,RefreshDT DATETIME,UserId VARCHAR)")
        .arg(kTable);
}

bool MNotesManager::openDatabase()
{
    return m_manager->openDatabase();
}

bool MNotesManager::run(QSqlQuery &query, const QString &statement, const QList<QPair<QString, QVariant>> &binds)
{
    if (!openDatabase())
        return false;
    // The false argument keeps Qt from opening the connection here; openDatabase() has done that.
    // The query belongs to the caller, who steps through the rows after this returns.
    query = QSqlQuery(QSqlDatabase::database(MDatabaseManager::connectionName(), false));
    if (!query.prepare(statement))
        return false;
    for (const auto &bind : binds)
        query.bindValue(bind.first, bind.second);
    return query.exec();
}

bool MNotesManager::createTable()
{
    QSqlQuery query;
    return run(query, createStatement(), {});
}

QString MNotesManager::insertStatement()
{
    return QStringLiteral("INSERT INTO ") + kTable
        + QStringLiteral(" (ServerId,CourseId,AppId,Title,Type,Text,Len,PlayUrl,IconUrl,CreateDT,RefreshDT,UserId)"
                         "VALUES(:ServerId, :CourseId, :AppId, :Title, :Type, :Text, :Len, :PlayUrl, :IconUrl, "
                         ":CreateDT, :RefreshDT, :UserId)");
}

// The query must already be prepared from insertStatement(). Each placeholder is bound again on
// every call, so no value of the previous note survives when addNewNotes() reuses one query. The
// owner is the current user, whatever the note came with.
void MNotesManager::bindNote(QSqlQuery &query, const CourseNoteObj &note)
{
    query.bindValue(QStringLiteral(":ServerId"), number(note.serverId));
    query.bindValue(QStringLiteral(":CourseId"), number(note.courseId));
    query.bindValue(QStringLiteral(":AppId"), number(note.appId));
    // A null string would be stored as NULL; the title is stored as empty text instead. The other
    // texts are bound as they are, and text() turns a NULL back into a null string on reading.
    query.bindValue(QStringLiteral(":Title"), note.title.isEmpty() ? QStringLiteral("") : note.title);
    query.bindValue(QStringLiteral(":Type"), note.type);
    query.bindValue(QStringLiteral(":Text"), note.text);
    query.bindValue(QStringLiteral(":Len"), note.length);
    query.bindValue(QStringLiteral(":PlayUrl"), note.playUrl);
    query.bindValue(QStringLiteral(":IconUrl"), note.iconUrl);
    query.bindValue(QStringLiteral(":CreateDT"), note.created);
    query.bindValue(QStringLiteral(":RefreshDT"), note.refreshed);
    query.bindValue(QStringLiteral(":UserId"), currentUser());
}

// Makes no check for duplicates: the same note added twice gives two rows.
bool MNotesManager::addNote(const CourseNoteObj &note, int *insertedId)
{
    // Set before the first early return, so each failing path leaves -1.
    if (insertedId)
        *insertedId = -1;
    MLOG_WARN() << "********addNewNotes appId=" << note.appId << "  courseId=" << note.courseId;
    if (!openDatabase())
        return false;
    QSqlQuery query(QSqlDatabase::database(MDatabaseManager::connectionName(), false));
    if (!query.prepare(insertStatement()))
        return false;
    bindNote(query, note);
    const bool ok = query.exec();
    if (ok && insertedId) {
        bool isNumber = false;
        const int id = query.lastInsertId().toInt(&isNumber);
        *insertedId = isNumber ? id : -1;
    }
    return ok;
}

// The ids held are read once, and all rows go to the disk together: a fill of a thousand notes
// costs one journal sync instead of one per note.
int MNotesManager::addNewNotes(const QList<CourseNoteObj> &notes)
{
    // The log line at the end reads notes.first(), so an empty list must leave here.
    if (notes.isEmpty() || !openDatabase())
        return 0;
    QSqlDatabase db = QSqlDatabase::database(MDatabaseManager::connectionName(), false);
    // The write lock is taken first, so no other connection adds a note between the read of the
    // ids held and the inserts. Inside a transaction the caller already holds, the rows simply
    // join it.
    QSqlQuery control(db);
    const bool own = control.exec(QStringLiteral("BEGIN IMMEDIATE"));
    // Undoes the work only when this call began the transaction; one held by the caller stays open
    // for the caller to end. It returns 0 so that a failing step can return its result directly.
    const auto rollback = [&] {
        if (own)
            control.exec(QStringLiteral("ROLLBACK"));
        return 0;
    };
    QSet<qlonglong> held;
    QSqlQuery ids(db);
    // Reads the ids of all users and courses, the same scope as isServerIdExist().
    if (!ids.exec(QStringLiteral("SELECT DISTINCT ServerId FROM ") + kTable))
        return rollback();
    while (ids.next())
        if (!ids.value(0).isNull())
            held.insert(ids.value(0).toLongLong());
    // Closes the cursor on the table before rows are added to it.
    ids.finish();

    QSqlQuery insert(db);
    if (!insert.prepare(insertStatement()))
        return rollback();
    int added = 0;
    for (const CourseNoteObj &note : notes) {
        bool isNumber = false;
        const qlonglong id = note.serverId.toLongLong(&isNumber, 10);
        // With 5 held and the list 5, 7, 7, x, x, the 5 and the second 7 are skipped. Both x notes
        // are stored with server id 0, since an id that is no number is never looked up or
        // remembered, and the result is 3.
        if (isNumber && held.contains(id))
            continue;
        bindNote(insert, note);
        // A note that fails is passed over and not counted; the rest of the batch goes on.
        if (!insert.exec())
            continue;
        ++added;
        if (isNumber)
            held.insert(id);
    }
    // SQLite refuses to commit while a write statement is still pending, so the insert is reset
    // first.
    insert.finish();
    // When the commit fails none of the rows are kept, so the count returned is 0 and not added.
    if (own && !control.exec(QStringLiteral("COMMIT")))
        return rollback();
    MLOG_WARN() << "********addNewNotes count=" << added << "  courseId=" << notes.first().courseId;
    return added;
}

// select must stop before the WHERE clause, and tail must start with a space because the parts are
// joined as they are. Values are bound by name, so their order in the list does not matter.
bool MNotesManager::runForCourse(QSqlQuery &query, const QString &select, const QString &type, const QString &tail)
{
    QList<QPair<QString, QVariant>> binds = {{QStringLiteral(":CourseId"), m_courseId},
                                             {QStringLiteral(":UserId"), currentUser()}};
    QString where = QStringLiteral(" WHERE CourseId = :CourseId and UserId = :UserId");
    if (!type.isEmpty()) {
        where = QStringLiteral(" WHERE Type = :Type and CourseId = :CourseId and UserId = :UserId");
        binds.prepend({QStringLiteral(":Type"), type});
    }
    return run(query, select + where + tail, binds);
}

QString MNotesManager::getMaxServerId(const QString &type)
{
    QSqlQuery query;
    if (!runForCourse(query, QStringLiteral("SELECT MAX(ServerId) FROM ") + kTable, type, QString()) || !query.next())
        return QStringLiteral("0");
    // MAX over no rows still yields one row, holding NULL, which text() turns into a null string.
    // The panel converts the result to a number, so both this and "0" make it ask for notes from
    // id 0.
    return text(query.value(0));
}

int MNotesManager::getMaxId()
{
    QSqlQuery query;
    if (!run(query, QStringLiteral("SELECT MAX(id) FROM ") + kTable, {}) || !query.next())
        return 0;
    return query.value(0).toInt();
}

// True means that the statement ran, not that a row went. The panel gives a note the store refused
// the local id -1, which matches no row and still succeeds.
bool MNotesManager::deleteNote(int localId)
{
    QSqlQuery query;
    return run(query, QStringLiteral("DELETE FROM ") + kTable + QStringLiteral(" WHERE id=:id"),
               {{QStringLiteral(":id"), localId}});
}

bool MNotesManager::updateNote(int localId, const QString &text, const QString &refreshed)
{
    QSqlQuery query;
    return run(query, QStringLiteral("UPDATE ") + kTable + QStringLiteral(" SET Text=:Text,RefreshDT=:RefreshDT WHERE id=:id"),
               {{QStringLiteral(":Text"), text}, {QStringLiteral(":RefreshDT"), refreshed}, {QStringLiteral(":id"), localId}});
}

// The id is bound as text, and SQLite converts it to compare with the INTEGER column: "12" finds
// 12. A text that is no number finds nothing, even though such notes are stored with 0.
bool MNotesManager::isServerIdExist(const CourseNoteObj &note)
{
    QSqlQuery query;
    return run(query, QStringLiteral("SELECT * FROM ") + kTable + QStringLiteral(" WHERE ServerId = :ServerId"),
               {{QStringLiteral(":ServerId"), note.serverId}})
        && query.next();
}

QList<CourseNoteObj> MNotesManager::listNotes(const QString &type)
{
    QList<CourseNoteObj> list;
    QSqlQuery query;
    // "-1" asks for every kind here (unlike the largest server id, where it is a kind).
    const QString kind = type == QLatin1String("-1") ? QString() : type;
    // Times compare as text here, which gives the order in time as long as they are written year
    // first with fixed widths.
    if (!runForCourse(query, QStringLiteral("SELECT * FROM ") + kTable, kind, QStringLiteral(" ORDER BY RefreshDT DESC")))
        return list;
    while (query.next()) {
        CourseNoteObj note;
        note.localId = text(query.value(0));
        note.serverId = text(query.value(1));
        note.courseId = text(query.value(2));
        note.appId = text(query.value(3));
        note.title = text(query.value(4));
        note.type = text(query.value(5));
        note.text = text(query.value(6));
        note.length = text(query.value(7));
        note.playUrl = text(query.value(8));
        note.iconUrl = text(query.value(9));
        // The inserts never write IconPath, so it is NULL in rows they made and the panel works
        // out the picture's path from iconUrl.
        note.iconPath = text(query.value(10));
        note.created = text(query.value(11));
        note.refreshed = text(query.value(12));
        list.append(note);
    }
    return list;
}
