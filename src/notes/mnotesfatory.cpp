#include "mnotesfatory.h"

#include "mdatabasemanager.h"
#include "mlog.h"
#include "mnotesthread.h"
#include "urltofilename.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QSqlQuery>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {

const QString kSeparator = QStringLiteral("@");
const int kCommitDelayMs = 1000;
const int kDownloadDelayMs = 200;
const int kMergeDelayMs = 500;
// Changes that could not be sent are tried again after these waits, each twice the one before.
std::atomic<int> g_firstRetryMs{15000};
std::atomic<int> g_longestRetryMs{600000};
// Rows merged between two passes of the screen's events.
const int kMergeRowsPerEventPass = 50;
// The rows of a merge are committed in groups instead of one by one (each commit waits for
// the disk). A group is left open while the screen handles its events between rows, so it
// holds the file for a few hundred rows at most; it is committed however the merge ends.
class MergeGroup
{
public:
    MergeGroup()
        : m_db(QSqlDatabase::database(MDatabaseManager::connectionName(), false))
    {
        run(QStringLiteral("SAVEPOINT notes_merge"));
    }
    ~MergeGroup() { run(QStringLiteral("RELEASE notes_merge")); }
    MergeGroup(const MergeGroup &) = delete;
    MergeGroup &operator=(const MergeGroup &) = delete;

    // Counts a row written; commits the group every kRows rows.
    void rowDone()
    {
        if (++m_rows % kRows == 0) {
            run(QStringLiteral("RELEASE notes_merge"));
            run(QStringLiteral("SAVEPOINT notes_merge"));
        }
    }

private:
    static constexpr int kRows = 200;
    void run(const QString &sql)
    {
        QSqlQuery q(m_db);
        q.exec(sql);
    }
    QSqlDatabase m_db;
    int m_rows = 0;
};

} // namespace

MNotesFatory::MNotesFatory(QObject *parent)
    : QObject(parent)
    , m_worker(new MNotesThread(this))
    , m_retry(new QTimer(this))
{
    m_retry->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, &MNotesFatory::retryQueued);
    m_store.openNotesDatabase();
    m_store.createTables();
    connect(m_worker, &MNotesThread::updateNotes_signals, this, &MNotesFatory::returnUpdate_slots);
    connect(m_worker, &MNotesThread::commitComplete_signals, this, &MNotesFatory::commitComplete_slots);
    connect(m_worker, &MNotesThread::syncData_signals, this, &MNotesFatory::delaySync_slots);
    connect(m_worker, &MNotesThread::downloadProgress_signal, this, &MNotesFatory::downloadProgress_signals);
    connect(m_worker, &MNotesThread::downloadFinish_signals, this, &MNotesFatory::downFileFinish_signals);
    connect(m_worker, &MNotesThread::searchAppFinish_signals, this, &MNotesFatory::searchAppFinish_signals);
}

MNotesFatory::~MNotesFatory() = default;

void MNotesFatory::setUserInfo(const QString &userId, const QString &language, const QString &notesDir)
{
    m_userId = userId;
    m_language = language;
    m_notesDir = notesDir;
    m_store.setUserId(userId);
    m_store.setNotesDir(notesDir);
    m_worker->setUserInfo(userId, language, notesDir);
    // The pupil's media, also those an earlier version left readable to all.
    if (QFileInfo(notesDir).isDir())
        MNotesStore::makeNotesDirPrivate(notesDir, true);
    // Changes left from an earlier run go out now.
    sendQueued();
}

void MNotesFatory::setRetryWaits(int firstMs, int longestMs)
{
    g_firstRetryMs.store(qMax(1, firstMs));
    g_longestRetryMs.store(qMax(firstMs, longestMs));
}

int MNotesFatory::retryWait() const
{
    return m_retry->isActive() ? m_retry->interval() : 0;
}

void MNotesFatory::commitSoon(int ms)
{
    QTimer::singleShot(MNotesThread::scaledPause(ms), this, &MNotesFatory::checkModefiedFromLocal_slots);
    // A fresh change starts the waits again from the shortest.
    m_retry->start(g_firstRetryMs.load());
}

void MNotesFatory::sendQueued()
{
    if (m_userId.isEmpty() || !m_store.hasQueuedTasks())
        return;
    m_worker->commitData();
    if (!m_retry->isActive())
        m_retry->start(g_firstRetryMs.load());
}

void MNotesFatory::retryQueued()
{
    if (m_worker->isStopped() || !m_store.hasQueuedTasks())
        return;   // nothing left: the next change plans again
    m_worker->commitData();
    m_retry->start(qMin(m_retry->interval() * 2, g_longestRetryMs.load()));
}

bool MNotesFatory::addNote(const MyNotesObj &note)
{
    {
        QMutexLocker lock(&m_mutex);
        // The note and its "add" go in together, so a note is never kept without its task.
        if (!m_store.insertNoteWithTask(note))
            return false;
    }
    commitSoon(kCommitDelayMs);
    return true;
}

bool MNotesFatory::modifyNote(const MyNotesObj &note)
{
    {
        QMutexLocker lock(&m_mutex);
        // The text and its "modified" go in together: an edit is never kept without its task.
        if (!m_store.updateNoteWithTask(note))
            return false;
    }
    commitSoon(kCommitDelayMs);
    return true;
}

bool MNotesFatory::deleteNote(const QString &id)
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_store.deleteNoteWithTask(id))
            return false;
    }
    commitSoon(kCommitDelayMs);
    return true;
}

bool MNotesFatory::queueOutsideChange(const QString &command, const MyNotesObj &note)
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_store.addOutsideTask(command, note))
            return false;
    }
    commitSoon(kCommitDelayMs);
    return true;
}

QString MNotesFatory::localFilePath(const QString &url)
{
    return m_store.localFilePath(url);
}

QString MNotesFatory::getNoteFile(const QString &id)
{
    MyNotesObj note;
    if (!m_store.noteById(note, id))
        return QString();
    QString path = note.path;
    if (path.isEmpty())
        path = localFilePath(note.playUrl);
    if (path.isEmpty())
        return QString();   // no usable name: nothing is fetched
    if (QFileInfo(path).isFile())
        return path;
    if (m_store.addTaskRow(QStringLiteral("download"), id))
        commitSoon(kDownloadDelayMs);
    return path;
}

QString MNotesFatory::getIconPath(const QString &url)
{
    if (url.isEmpty())
        return QString();
    const QString name = urlToFileName(url);
    if (name.isEmpty() || m_notesDir.isEmpty())
        return QString();
    const QString path = m_notesDir + name;
    QImageReader reader(path);
    if (!QFileInfo(path).isFile() || !reader.canRead()) {
        MNotesStore::makeNotesDirPrivate(m_notesDir);
        m_worker->downloadFile(url, path);
    }
    return path;
}

bool MNotesFatory::getNotesList(QList<MyNotesObj> &list, const QString &parentId, const QString &type)
{
    sendQueued();   // a note written offline goes out when its item is looked at again
    return m_store.getNotesList(list, parentId, type);
}

bool MNotesFatory::getAppNotesList(QList<MyNotesObj> &list, const QString &parentId, const QString &appId)
{
    sendQueued();
    return m_store.getAppNotesList(list, parentId, appId);
}

bool MNotesFatory::getNotesGroupByApp(QList<MyNotesObj> &list, const QString &parentId)
{
    sendQueued();
    return m_store.getNotesGroupByApp(list, parentId);
}

bool MNotesFatory::getNotesAppList(QList<NotesAppObj> &list, int page, int limit)
{
    return m_store.getNotesAppList(list, page, limit);
}

void MNotesFatory::requestSync(const QString &itemId, const QString &type, bool isMarket)
{
    QMutexLocker lock(&m_mutex);
    m_pendingSync.append(itemId + kSeparator + type + kSeparator
                         + (isMarket ? QStringLiteral("true") : QStringLiteral("false")));
}

void MNotesFatory::syncNotesApps(int page, int count)
{
    m_worker->syncNotesApps(page, count);
}

void MNotesFatory::searchApp(const QString &name)
{
    m_worker->searchApp(name);
}

void MNotesFatory::takeSearchResults(QList<NotesAppObj> &list)
{
    list = m_worker->takeSearchResults();
}

void MNotesFatory::watiClose()
{
    MLOG_DEBUG() << "*********MNotesFatory::watiClose***********";
    m_worker->stopAll(true);
    m_retry->stop();
}

void MNotesFatory::release(MNotesFatory *manager)
{
    if (!manager)
        return;
    manager->setParent(nullptr);
    manager->watiClose();
    MNotesThread *worker = manager->m_worker;
    connect(worker, &QThread::finished, manager, &QObject::deleteLater);
    if (!worker->isRunning())
        manager->deleteLater();
}

void MNotesFatory::checkModefiedFromLocal_slots()
{
    m_worker->commitData();
}

bool MNotesFatory::checkModifiedFromServer_slots()
{
    bool handed = false;
    for (;;) {
        QString entry;
        {
            QMutexLocker lock(&m_mutex);
            if (m_pendingSync.isEmpty())
                break;
            entry = m_pendingSync.takeFirst();
        }
        // The item id and the type never hold the separator: they are numbers.
        const QStringList parts = entry.split(kSeparator);
        m_worker->syncNotes(parts.value(0), parts.value(1), parts.value(2) == QLatin1String("true"));
        handed = true;
    }
    return handed;
}

void MNotesFatory::checkRunTask_slots()
{
    m_worker->startIfIdle();
}

void MNotesFatory::returnUpdate_slots(QString dbId, QVariant data)
{
    QMutexLocker lock(&m_mutex);
    m_store.updateNoteFields(dbId, data.toMap());
}

void MNotesFatory::commitComplete_slots(QString command, QString dbId)
{
    Q_UNUSED(command)
    Q_UNUSED(dbId)
}

void MNotesFatory::delaySync_slots()
{
    QTimer::singleShot(MNotesThread::scaledPause(kMergeDelayMs), this, &MNotesFatory::compareSyncData_slots);
}

void MNotesFatory::compareSyncData_slots()
{
    QPointer<MNotesFatory> self(this);
    QList<NotesAppObj> items = m_worker->takeNotesApps();
    bool ischeck = false;
    if (!items.isEmpty()) {
        const NotesAppObj marker = items.takeFirst();
        ischeck = marker.appId == QLatin1String("1");
    }
    if (items.isEmpty()) {
        emit syncAppsFinish_signals(ischeck, false);
    } else {
        bool changed = false;
        {
            MergeGroup group;
            for (const NotesAppObj &item : items) {
                if (m_store.saveNotesApp(item))
                    changed = true;
                group.rowDone();
                QCoreApplication::processEvents();
                if (!self)
                    return;
            }
        }
        MLOG_DEBUG() << "*******sync notesApps end*********" << changed;
        QCoreApplication::processEvents();
        if (!self)
            return;
        emit syncAppsFinish_signals(ischeck, changed);
    }
    QCoreApplication::processEvents();
    if (!self)
        return;

    const QList<NotesSyncBatch> batches = m_worker->takeNoteBatches();
    int received = 0;
    for (const NotesSyncBatch &b : batches) {
        for (const MyNotesObj &note : b.notes)
            received += notesHasServerId(note.notesId) ? 1 : 0;
    }
    if (received == 0) {
        // Nothing usable arrived: no change, and no deletion on the word of such a list.
        emit syncFinish_signals(QStringLiteral("0"), false);
    } else {
        bool changed = false;
        QString parent;
        auto statements = std::make_unique<MNotesStore::StatementCache>(m_store);
        auto group = std::make_unique<MergeGroup>();
        int rows = 0;
        for (const NotesSyncBatch &batch : batches) {
            QStringList ids;
            bool usable = true;   // every entry of the list is a note with a service id
            for (const MyNotesObj &note : batch.notes) {
                if (!notesHasServerId(note.notesId)) {
                    usable = false;
                    continue;
                }
                parent = note.parentId;
                ids.append(note.notesId);
                // A note deleted here whose deletion is still on its way is not taken back.
                if (m_store.hasQueuedServerTask(note.notesId, QStringLiteral("delete")))
                    continue;
                MyNotesObj local;
                const bool known = m_store.noteByNotesId(local, note.notesId);
                if (m_store.saveServerNote(note)) {
                    changed = true;
                    // A newer text from the service wins; an older local change of it is not
                    // sent on top of it.
                    if (known)
                        m_store.deleteTasksOfNote(local.id, QStringLiteral("modified"));
                }
                group->rowDone();
                // The screen stays responsive without paying for an event pass per row.
                if (++rows % kMergeRowsPerEventPass != 0)
                    continue;
                QCoreApplication::processEvents();
                if (!self) {
                    statements->abandon();   // its store went with the manager
                    return;
                }
            }
            // Only a complete list of real notes tells which of the item's notes the service
            // no longer has: a list holding entries that are no notes, or none at all, proves
            // nothing.
            if (!batch.complete || !usable || ids.isEmpty())
                continue;
            if (!m_store.diffNotesIds(ids, batch.parentId))
                continue;
            for (const QString &id : ids) {
                if (notesHasServerId(id) && m_store.deleteServerNote(id, batch.parentId))
                    changed = true;
            }
        }
        group.reset();
        statements.reset();
        MLOG_DEBUG() << "*******sync notes end*********" << changed;
        QCoreApplication::processEvents();
        if (!self)
            return;
        emit syncFinish_signals(parent, changed);
    }
    if (!m_worker->isStopped())
        m_worker->startIfIdle();
}
