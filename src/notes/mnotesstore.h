#pragma once
// The notes tables of the local database: "myNotes" (the notes), "myNotesTask" (the queue of
// changes that still have to reach the account service) and "notesApp" (the items that have
// notes). Every statement runs on the calling thread's own connection to the shared file
// (MDatabaseManager), so a store is made and used on one thread: the notes manager keeps one
// on the GUI thread, the sync worker one on its own thread. Values are always bound.

#include "notesrecords.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>

class MDatabaseManager;
class QSqlQuery;

class MNotesStore
{
public:
    MNotesStore();
    ~MNotesStore();
    MNotesStore(const MNotesStore &) = delete;
    MNotesStore &operator=(const MNotesStore &) = delete;

    // The statements that create the three tables, word for word ("%1" is the table name).
    static QString createNotesStatement();
    static QString createTaskStatement();
    static QString createNotesAppStatement();
    // Creates the tables that are missing on db; a "notesApp" of an older schema without
    // userId is dropped (with its rows) and made again. Lookup indexes are added beside them.
    static void createTables(QSqlDatabase db);
    void createTables();

    // The user whose notes every statement reads and writes.
    void setUserId(const QString &userId) { m_userId = userId; }
    QString userId() const { return m_userId; }
    // The folder of the notes' media and pictures, ending with "/".
    void setNotesDir(const QString &dir) { m_notesDir = dir; }
    QString notesDir() const { return m_notesDir; }
    // The local file for a media or picture URL inside the notes folder (made when missing);
    // "" when the URL gives no usable file name.
    QString localFilePath(const QString &url) const;
    // Makes the notes folder when it is missing and keeps it and the files in it for their
    // owner alone (the pupil's own recordings and pictures); false when there is no folder.
    static bool makeNotesDirPrivate(const QString &dir, bool filesToo = false);
    // Restricts one media file of the notes to its owner.
    static void makeMediaPrivate(const QString &path);

    QSqlDatabase database() const;
    bool openNotesDatabase();

    // A group of writes made together (one savepoint: it nests inside another group and
    // commits with the outermost one). Merges write their rows in groups, which keeps a long
    // merge from syncing the file once per row.
    bool beginGroup(const QString &name);
    bool endGroup(const QString &name, bool keep = true);
    // Runs body inside a group, again when it fails (at most kGroupAttempts times).
    bool runGroup(const QString &name, const std::function<bool()> &body);
    static constexpr int kGroupAttempts = 4;

    // Notes.
    QString maxNoteId(bool max);
    QString titleOfApp(const QString &parentId, const QString &appId);
    // An empty title takes the title of an earlier note of the same parent and item. The row's
    // id is never one that a queued change still names.
    bool insertNote(const MyNotesObj &note, qint64 *newId = nullptr);
    // A new note and its "add" task in one transaction; newId receives the row's id.
    bool insertNoteWithTask(const MyNotesObj &note, QString *newId = nullptr);
    // A changed note and its "modified" task in one transaction: both are written or neither.
    bool updateNoteWithTask(const MyNotesObj &note);
    // A note's "delete" task and the removal of its row in one transaction.
    bool deleteNoteWithTask(const QString &id);
    bool deleteNoteRow(qint64 value, bool byLocalId);
    bool updateNoteContent(const MyNotesObj &note);
    bool noteById(MyNotesObj &note, const QString &id);
    bool noteByNotesId(MyNotesObj &note, const QString &notesId);
    bool getNotesList(QList<MyNotesObj> &list, const QString &parentId, const QString &type);
    bool getAppNotesList(QList<MyNotesObj> &list, const QString &parentId, const QString &appId);
    bool getNotesGroupByApp(QList<MyNotesObj> &list, const QString &parentId);
    // A note as the service returned it; true when a row was inserted or updated.
    bool saveServerNote(const MyNotesObj &note);
    // ids enters with the service's notesIds of one parent; it leaves with the local notesIds
    // the service no longer has, plus the service ids that are not stored locally.
    bool diffNotesIds(QStringList &ids, const QString &parentId);
    // Server facts learnt by the worker: only "notesId", "playUrl", "iconUrl" and "path" are
    // columns that may be set; a map with any other key changes nothing and fails.
    bool updateNoteFields(const QString &dbId, const QVariantMap &data);

    // Items with notes.
    bool notesAppByAppId(NotesAppObj &app, const QString &appId, const QString &userId);
    bool getNotesAppList(QList<NotesAppObj> &list, int page, int limit);
    bool saveNotesApp(const NotesAppObj &app);

    // The task queue.
    bool addTaskRow(const QString &command, const QString &id);
    // A change ("modified" or "delete") of a note the service has but this table does not
    // (the course notes tab keeps its own): the task carries the whole change, names the note
    // by minus its service id, and is sent like every other, under the note's userId (the
    // pupil who made the change, not the store's user). False without a service id or a user.
    bool addOutsideTask(const QString &command, const MyNotesObj &note);
    bool resetFailedTasks();
    bool nextTask(NotesTaskObj &task);
    bool deleteTask(const QString &id);
    bool deleteTasksOfNote(const QString &dbId, const QString &command);
    // Every queued task of the note with that local id.
    bool deleteAllTasksOfNote(const QString &dbId);
    bool addTimes(const QString &id, int exeTimes);

    // A note's "add" reached the service: in one transaction the note takes its server facts
    // (fields as for updateNoteFields), the note's other queued tasks take the server id and
    // the task goes.
    bool completeAdd(const QString &taskId, const QString &dbId, const QVariantMap &fields);
    // True when any change waits in the queue.
    bool hasQueuedTasks();
    // True when a task of that command is queued for the note with that local id.
    bool hasQueuedTask(const QString &dbId, const QString &command);
    // True when a task of that command is queued for the note with that server id.
    bool hasQueuedServerTask(const QString &notesId, const QString &command);
    // Deletes the notes of parentId with that server id and their queued tasks; true when a
    // row went.
    bool deleteServerNote(const QString &notesId, const QString &parentId);

    static const QStringList &fieldColumns();   // the columns updateNoteFields may set

    // While held, the look-ups and writes of a merge keep their statements prepared from one
    // row to the next instead of preparing them again for every row.
    class StatementCache
    {
    public:
        explicit StatementCache(MNotesStore &store);
        ~StatementCache();
        StatementCache(const StatementCache &) = delete;
        StatementCache &operator=(const StatementCache &) = delete;
        // The store was destroyed while the cache was held (its statements went with it).
        void abandon() { m_owner = false; }

    private:
        MNotesStore &m_store;
        bool m_owner = false;
    };

private:
    // The task row of a change, kept under note.userId: each change is sent for its own pupil.
    bool insertTask(const QString &command, const MyNotesObj &note, qint64 dbId, const QString &path);
    // The statement for sql: the cached one while a StatementCache is held, else local
    // prepared afresh. Callers bind every placeholder before each exec.
    QSqlQuery &statement(QSqlQuery &local, const QString &sql);

    std::unique_ptr<MDatabaseManager> m_manager;
    std::unique_ptr<std::map<QString, QSqlQuery>> m_statements;
    QString m_userId;
    QString m_notesDir;
};
