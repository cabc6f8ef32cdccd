#pragma once
// The pupil's notes on courses kept on this computer: the table "notes" of the client's
// database file, one row per note, owned by one user and one course. The course notes panel
// creates one store as its child and reconciles it with the account service; this class is
// the only code that defines or touches "notes". It works on the calling thread's shared
// connection of the database manager and adds none of its own. Times are kept as the text
// they come in ("yyyy-MM-dd hh:mm:ss" from the panel).

#include "courserecords.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

class MDatabaseManager;
class QSqlQuery;

class MNotesManager : public QObject
{
    Q_OBJECT
public:
    explicit MNotesManager(QObject *parent = nullptr);

    // The statement that creates the table.
    static QString createStatement();

    void setCourseId(int courseId) { m_courseId = courseId; }
    int courseId() const { return m_courseId; }

    // Inserts the note for the current user (server, course and app ids as base-10 numbers,
    // 0 when they are none). insertedId, when given, receives the new row's local id, or -1
    // when nothing was inserted.
    bool addNote(const CourseNoteObj &note, int *insertedId = nullptr);
    // Inserts, in one transaction, each note whose server id no row holds yet (a note whose
    // id is no number is always inserted, as addNote after isServerIdExist does); the same id
    // twice in the list is stored once. Returns how many rows were inserted.
    int addNewNotes(const QList<CourseNoteObj> &notes);
    // The largest server id of this course's notes of the current user, of one kind (all kinds
    // for an empty kind; "-1" is a kind like any other here): "" when none, "0" on failure.
    QString getMaxServerId(const QString &type);
    // The largest local id of the whole table, 0 when empty or on failure.
    int getMaxId();
    bool deleteNote(int localId);
    // Changes only the text and the refresh time; a missing id changes nothing and succeeds.
    bool updateNote(int localId, const QString &text, const QString &refreshed);
    // Whether any row, of any user or course, holds the note's server id.
    bool isServerIdExist(const CourseNoteObj &note);
    // This course's notes of the current user, newest change first; every kind for an empty
    // kind or "-1".
    QList<CourseNoteObj> listNotes(const QString &type);

private:
    bool openDatabase();
    bool createTable();
    // Prepares the statement, binds the named values and executes it.
    bool run(QSqlQuery &query, const QString &statement, const QList<QPair<QString, QVariant>> &binds);
    static QString insertStatement();
    static void bindNote(QSqlQuery &query, const CourseNoteObj &note);
    // select + the current course's and user's filter (and the kind's, unless empty) + tail.
    bool runForCourse(QSqlQuery &query, const QString &select, const QString &type, const QString &tail);

    MDatabaseManager *m_manager;
    int m_courseId = 0;
};
