#pragma once
// The notes' one background thread, owned by a notes manager: it keeps a small stack of
// commands, sends the queued note changes of the task table to the account service, fetches
// the notes of an item and the items with notes, searches items and downloads pictures. Every
// network exchange of the notes happens here; results reach the manager through queued
// signals and the take* calls.

#include "notesrecords.h"

#include <QMutex>
#include <QPair>
#include <QStringList>
#include <QThread>
#include <QVariant>
#include <QWaitCondition>

#include <atomic>

class MNotesService;
class MNotesStore;

namespace TarvelTools {
class MNetworkTool;
}

// The notes of one item fetched by one sync: complete when every page arrived.
struct NotesSyncBatch {
    QString parentId;
    bool complete = false;
    QList<MyNotesObj> notes;
};

class MNotesThread : public QThread
{
    Q_OBJECT
public:
    enum State { Committing = 0, SyncingNotes = 1, SyncingApps = 2, Idle = 4 };

    explicit MNotesThread(QObject *parent = nullptr);
    ~MNotesThread() override;

    // The signed-in user, the language of the service addresses and the notes folder (the
    // only folder downloads may write into).
    void setUserInfo(const QString &userId, const QString &language, const QString &notesDir);

    void commitData();
    void syncNotes(const QString &appId, const QString &type, bool isMarket);
    void syncNotesApps(int page, int count);
    void downloadFile(const QString &url, const QString &path);
    void searchApp(const QString &name);
    // Ends the exchange in progress, empties the command stack; with stop true nothing is
    // queued or started again.
    void stopAll(bool stop);
    bool isStopped() const { return m_stop.load(); }

    // The gathered results; the list being filled is not handed over (empty instead).
    QList<MyNotesObj> takeNotes();
    QList<NotesSyncBatch> takeNoteBatches();
    QList<NotesAppObj> takeNotesApps();
    QList<NotesAppObj> takeSearchResults();
    int state() const { return m_state.load(); }
    // Adds notes as a finished fetch would, for the manager's next merge (tools and tests).
    void appendSyncedNotes(const NotesSyncBatch &batch);

    // The commands waiting, newest last (for tests and logs).
    QStringList pendingCommands() const;

    // Pauses between tasks, pages and commit passes are multiplied by factor (tests use 0).
    static void setPauseFactor(double factor);
    // ms times the pause factor; the manager's delays before a commit or a merge use it too.
    static int scaledPause(int ms);
    // Starts the thread when it is not running and not stopped.
    void startIfIdle();

signals:
    void updateNotes_signals(QString id, QVariant data);
    void commitComplete_signals(QString command, QString dbId);
    void syncData_signals();
    void downloadProgress_signal(QString dbId, qint64 received, qint64 total);
    void downloadFinish_signals(QString url, QString path);
    void searchAppFinish_signals();

protected:
    void run() override;

private slots:
    void downloadProgress_slots(qint64 received, qint64 total);

private:
    struct Command {
        QString name;
        QStringList arguments;   // kept apart: a value may hold any character
    };

    void addTaskToStack(const QString &command, const QStringList &arguments);
    bool takeCommand(Command &command);
    // One sending pass; a task goes out for its own pupil (ownService serves the worker's).
    void commitTasks(MNotesStore &store, MNotesService &ownService);
    bool commitAdd(NotesTaskObj &task, MNotesStore &store, MNotesService &service, QVariantMap &changes);
    bool findSentNote(const NotesTaskObj &task, MNotesService &service, QString *notesId);
    // How a read of a whole notes list ended.
    enum class ListEnd { Complete, Repeated, Cut };
    // Reads the notes of an item page by page into out: up to a short page (Complete), a page
    // equal to the one before, as from a service that ignores the page number (Repeated; the
    // repeat is not added), or a failed page, a stop or the page bound (Cut).
    ListEnd readNotesList(const QString &item, const QString &type, bool isMarket, MNotesService &service,
                          QList<MyNotesObj> &out);
    // True when the service's list of the task's item, read to its end, lacks the task's note.
    bool serviceLacksNote(const NotesTaskObj &task, MNotesService &service);
    void syncData(const QStringList &arguments, MNotesService &service);
    void syncApps(const QStringList &arguments, MNotesService &service);
    void searchForApp(const QString &name, MNotesService &service);
    bool insideNotesDir(const QString &path) const;
    // Waits ms (times the pause factor) unless stopped meanwhile.
    void pause(int ms);

    mutable QMutex m_stackLock;
    QList<Command> m_stack;   // top = last
    QList<NotesSyncBatch> m_batches;
    QList<NotesAppObj> m_apps;
    QList<NotesAppObj> m_searchResults;
    QString m_userId;
    QString m_language;
    QString m_notesDir;

    QMutex m_toolLock;
    TarvelTools::MNetworkTool *m_tool = nullptr;
    QMutex m_pauseLock;
    QWaitCondition m_pauseWake;

    std::atomic<bool> m_stop{false};
    std::atomic<int> m_state{Idle};
    QMutex m_dbIdLock;
    QString m_currentDbId;
};

Q_DECLARE_METATYPE(NotesSyncBatch)
