#pragma once
// The one object the notes screens talk to: it keeps the pupil's notes in the local tables,
// turns every local change into a queued task, hands commands to its sync worker and merges
// what the worker brought back from the service. Each notes screen creates its own, with
// itself as parent, and hands it to release() when it closes.

#include "mnotesstore.h"
#include "notesrecords.h"

#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QVariant>

class MNotesThread;
class QTimer;

class MNotesFatory : public QObject
{
    Q_OBJECT
public:
    explicit MNotesFatory(QObject *parent = nullptr);
    ~MNotesFatory() override;

    // notesDir ends with "/": file names are appended to it.
    void setUserInfo(const QString &userId, const QString &language, const QString &notesDir);

    bool addNote(const MyNotesObj &note);
    bool modifyNote(const MyNotesObj &note);
    bool deleteNote(const QString &id);
    // A change of a note kept outside these tables (a course note) that the service did not
    // take: it joins the queue and is sent with the notes' own changes (MNotesStore::
    // addOutsideTask).
    bool queueOutsideChange(const QString &command, const MyNotesObj &note);
    // The local file of the note's media; its download is queued when it is missing.
    QString getNoteFile(const QString &id);
    // The local file for a picture; the worker fetches it when it is not a loadable picture.
    QString getIconPath(const QString &url);
    QString localFilePath(const QString &url);

    bool getNotesList(QList<MyNotesObj> &list, const QString &parentId, const QString &type);
    bool getAppNotesList(QList<MyNotesObj> &list, const QString &parentId, const QString &appId);
    bool getNotesGroupByApp(QList<MyNotesObj> &list, const QString &parentId);
    bool getNotesAppList(QList<NotesAppObj> &list, int page, int limit);

    void requestSync(const QString &itemId, const QString &type, bool isMarket);
    void syncNotesApps(int page, int count);
    void searchApp(const QString &name);
    void takeSearchResults(QList<NotesAppObj> &list);
    // Stops the worker and returns at once; nothing is handed to it afterwards.
    void watiClose();
    // Takes the manager away from its owner, stops it and deletes it once its worker has
    // ended (at once when it is not running). The GUI thread never waits for the worker.
    static void release(MNotesFatory *manager);

    // Waits between two sending passes while changes stay queued: the first, doubled after
    // every pass up to the longest (milliseconds).
    static void setRetryWaits(int firstMs, int longestMs);
    // The wait before the next sending pass; 0 when none is planned.
    int retryWait() const;

    MNotesThread *worker() const { return m_worker; }
    MNotesStore &store() { return m_store; }
    QStringList pendingSyncs() const { return m_pendingSync; }

public slots:
    void checkModefiedFromLocal_slots();
    bool checkModifiedFromServer_slots();
    void checkRunTask_slots();
    void returnUpdate_slots(QString dbId, QVariant data);
    void commitComplete_slots(QString command, QString dbId);
    void delaySync_slots();
    void compareSyncData_slots();

signals:
    void syncFinish_signals(QString appId, bool isChanged);
    void syncAppsFinish_signals(bool ischeck, bool isChanged);
    void downloadProgress_signals(QString id, qint64 re, qint64 total);
    void downFileFinish_signals(QString url, QString path);
    void searchAppFinish_signals();

private:
    void commitSoon(int ms);
    // Hands a sending pass to the worker when changes are queued, and plans the next one.
    void sendQueued();
    void retryQueued();

    MNotesStore m_store;
    QMutex m_mutex;
    QString m_userId;
    QString m_language;
    QString m_notesDir;
    MNotesThread *m_worker;
    QStringList m_pendingSync;
    QTimer *m_retry;
};
