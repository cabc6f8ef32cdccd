#include "mnotesthread.h"

#include "mlog.h"
#include "mnetworktool.h"
#include "mnotesservice.h"
#include "mnotesstore.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QSet>

namespace {

const QString kCommit = QStringLiteral("CommitData");
const QString kSync = QStringLiteral("SyncData");
const QString kSyncApps = QStringLiteral("SyncNotesApps");
const QString kDownload = QStringLiteral("DownloadFile");
const QString kSearch = QStringLiteral("SearchApp");

const int kPassPauseMs = 1200;
const int kTaskPauseMs = 100;
const int kPagePauseMs = 50;

std::atomic<int> g_pausePercent{100};

// Every notes screen has a worker of its own, and all of them work the one task queue: one
// sending pass at a time, so that no change goes out twice.
QMutex g_commitLock;

enum class Outcome { Done, Failed, Dropped };

} // namespace

MNotesThread::MNotesThread(QObject *parent)
    : QThread(parent)
{
    qRegisterMetaType<MyNotesObj>();
    qRegisterMetaType<NotesAppObj>();
}

MNotesThread::~MNotesThread()
{
    // The owner lets the thread end before it goes (MNotesFatory::release); this is the last
    // guard against destroying a running thread.
    if (isRunning()) {
        stopAll(true);
        wait();
    }
}

void MNotesThread::setPauseFactor(double factor)
{
    g_pausePercent.store(qMax(0, int(factor * 100)));
}

int MNotesThread::scaledPause(int ms)
{
    return int(qint64(ms) * g_pausePercent.load() / 100);
}

void MNotesThread::setUserInfo(const QString &userId, const QString &language, const QString &notesDir)
{
    QMutexLocker lock(&m_stackLock);
    m_userId = userId;
    m_language = language;
    m_notesDir = notesDir;
}

void MNotesThread::commitData()
{
    addTaskToStack(kCommit, {});
}

void MNotesThread::syncNotes(const QString &appId, const QString &type, bool isMarket)
{
    addTaskToStack(kSync, {appId, type, isMarket ? QStringLiteral("true") : QStringLiteral("false")});
}

void MNotesThread::syncNotesApps(int page, int count)
{
    addTaskToStack(kSyncApps, {QString::number(page), QString::number(count)});
}

void MNotesThread::downloadFile(const QString &url, const QString &path)
{
    addTaskToStack(kDownload, {url, path});
}

void MNotesThread::searchApp(const QString &name)
{
    addTaskToStack(kSearch, {name});
}

void MNotesThread::startIfIdle()
{
    if (!m_stop.load() && !isRunning())
        start(QThread::InheritPriority);
}

void MNotesThread::addTaskToStack(const QString &command, const QStringList &arguments)
{
    if (m_stop.load())
        return;
    {
        QMutexLocker lock(&m_stackLock);
        int lowestDownload = -1;
        bool queued = false;
        bool sameArguments = false;
        for (int i = 0; i < m_stack.size(); ++i) {
            queued = queued || m_stack.at(i).name == command;
            sameArguments = sameArguments || m_stack.at(i).arguments == arguments;
            if (lowestDownload < 0 && m_stack.at(i).name == kDownload)
                lowestDownload = i;
        }
        const bool emptyArguments = arguments.join(QString()).isEmpty();
        if (!queued) {
            m_stack.append({command, arguments});
        } else if (emptyArguments || sameArguments) {
            // already waiting
        } else if (command == kDownload) {
            // Downloads run among themselves in the order they were asked for.
            m_stack.insert(lowestDownload, {command, arguments});
        } else {
            if (command == kSync) {
                // Only the newest notes sync is worth doing.
                for (int i = m_stack.size() - 1; i >= 0; --i)
                    if (m_stack.at(i).name == kSync)
                        m_stack.removeAt(i);
            }
            m_stack.append({command, arguments});
        }
        QStringList names;
        for (const Command &c : m_stack)
            names << c.name;
        MLOG_DEBUG() << "***addTaskToStack=" << names;
    }
    startIfIdle();
}

QStringList MNotesThread::pendingCommands() const
{
    QMutexLocker lock(&m_stackLock);
    QStringList list;
    for (const Command &c : m_stack)
        list << c.name + QLatin1Char('@') + c.arguments.join(QLatin1Char('@'));
    return list;
}

bool MNotesThread::takeCommand(Command &command)
{
    QMutexLocker lock(&m_stackLock);
    if (m_stack.isEmpty())
        return false;
    command = m_stack.takeLast();
    return true;
}

void MNotesThread::stopAll(bool stop)
{
    {
        QMutexLocker lock(&m_stackLock);
        m_stack.clear();
        m_stop.store(stop);
    }
    {
        // The tool lives in the worker thread and waits in its event loop there: the abort is
        // posted to it, never called across threads.
        QMutexLocker lock(&m_toolLock);
        if (m_tool)
            QMetaObject::invokeMethod(m_tool, "timeout", Qt::QueuedConnection);
    }
    QMutexLocker lock(&m_pauseLock);
    m_pauseWake.wakeAll();
}

QList<MyNotesObj> MNotesThread::takeNotes()
{
    QList<MyNotesObj> notes;
    for (const NotesSyncBatch &b : takeNoteBatches())
        notes += b.notes;
    return notes;
}

QList<NotesSyncBatch> MNotesThread::takeNoteBatches()
{
    QMutexLocker lock(&m_stackLock);
    if (m_state.load() == SyncingNotes)
        return {};
    QList<NotesSyncBatch> batches;
    batches.swap(m_batches);
    return batches;
}

void MNotesThread::appendSyncedNotes(const NotesSyncBatch &batch)
{
    QMutexLocker lock(&m_stackLock);
    m_batches.append(batch);
}

QList<NotesAppObj> MNotesThread::takeNotesApps()
{
    QMutexLocker lock(&m_stackLock);
    if (m_state.load() == SyncingApps)
        return {};
    QList<NotesAppObj> apps;
    apps.swap(m_apps);
    return apps;
}

QList<NotesAppObj> MNotesThread::takeSearchResults()
{
    QMutexLocker lock(&m_stackLock);
    QList<NotesAppObj> results;
    results.swap(m_searchResults);
    return results;
}

void MNotesThread::pause(int ms)
{
    const int wait = scaledPause(ms);
    if (wait <= 0 || m_stop.load())
        return;
    QMutexLocker lock(&m_pauseLock);
    if (!m_stop.load())
        m_pauseWake.wait(&m_pauseLock, wait);
}

bool MNotesThread::insideNotesDir(const QString &path) const
{
    QString dir;
    {
        QMutexLocker lock(&m_stackLock);
        dir = m_notesDir;
    }
    if (dir.isEmpty() || path.isEmpty())
        return false;
    const QString root = QDir::cleanPath(QFileInfo(dir).absoluteFilePath()) + QLatin1Char('/');
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(root);
}

void MNotesThread::downloadProgress_slots(qint64 received, qint64 total)
{
    QString dbId;
    {
        QMutexLocker lock(&m_dbIdLock);
        dbId = m_currentDbId;
    }
    emit downloadProgress_signal(dbId, received, total);
}

void MNotesThread::run()
{
    QString userId, language;
    {
        QMutexLocker lock(&m_stackLock);
        userId = m_userId;
        language = m_language;
    }
    auto *tool = new TarvelTools::MNetworkTool;
    {
        QMutexLocker lock(&m_toolLock);
        m_tool = tool;
    }
    {
        // This thread's own connection to the database file, closed when the run ends.
        MNotesStore store;
        store.setUserId(userId);
        {
            QMutexLocker lock(&m_stackLock);
            store.setNotesDir(m_notesDir);
        }
        MNotesService service(tool, language, userId);
        bool syncSeen = false;
        Command command;
        while (!m_stop.load() && takeCommand(command)) {
            if (command.name.isEmpty())
                break;
            bool pauseAfter = false;
            bool endRun = false;
            if (command.name == kCommit) {
                m_state.store(Committing);
                bool locked = false;
                while (!m_stop.load() && !(locked = g_commitLock.tryLock(50))) {
                }
                if (locked) {
                    // A stop that came as the lock was taken still lets it go, or every
                    // other worker would wait for it for good.
                    if (!m_stop.load()) {
                        store.resetFailedTasks();
                        commitTasks(store, service);
                    }
                    g_commitLock.unlock();
                }
                pauseAfter = true;
            } else if (command.name == kSync) {
                m_state.store(SyncingNotes);
                syncData(command.arguments, service);
                syncSeen = endRun = true;
            } else if (command.name == kSyncApps) {
                m_state.store(SyncingApps);
                syncApps(command.arguments, service);
                syncSeen = endRun = true;
            } else if (command.name == kDownload) {
                const QString url = command.arguments.value(0);
                const QString path = command.arguments.value(1);
                if (!insideNotesDir(path))
                    MLOG_WARN() << "download outside the notes folder refused:" << mlogPrintable(path);
                else if (service.downloadFile(url, path))
                    emit downloadFinish_signals(url, path);
            } else if (command.name == kSearch) {
                searchForApp(command.arguments.value(0), service);
                emit searchAppFinish_signals();
            }
            m_state.store(Idle);
            if (endRun || m_stop.load())
                break;
            if (pauseAfter)
                pause(kPassPauseMs);
        }
        m_state.store(Idle);
        {
            QMutexLocker lock(&m_toolLock);
            m_tool = nullptr;
        }
        delete tool;
        if (syncSeen) {
            // Told in the manager's thread once this run is over.
            QMetaObject::invokeMethod(this, [this] { emit syncData_signals(); }, Qt::QueuedConnection);
        }
    }
}

void MNotesThread::commitTasks(MNotesStore &store, MNotesService &ownService)
{
    // The notes (by local id "d..." and service id "n...") with a change that failed in this
    // pass: their later changes wait for the next pass, so the service takes a note's changes
    // in the order they were made and never ends with an older text after a newer one. A
    // delete does not wait: it overtakes the edits, which go with it.
    QSet<QString> held;
    const auto noteKeys = [](const NotesTaskObj &t) {
        QStringList keys{QLatin1Char('d') + t.dbId};
        if (notesHasServerId(t.notesId))
            keys << QLatin1Char('n') + t.notesId;
        return keys;
    };
    NotesTaskObj task;
    while (!m_stop.load() && store.nextTask(task)) {
        {
            QMutexLocker lock(&m_dbIdLock);
            m_currentDbId = task.dbId;
        }
        if (task.command.isEmpty())
            break;
        const int exeTimes = task.exeTimes.toInt();
        Outcome outcome = Outcome::Failed;
        bool countedAlready = false;
        QVariantMap changes;
        // Each change goes to the account of the pupil who made it.
        MNotesService service = ownService.forUser(task.userId);
        const bool ordered = task.command != QLatin1String("download");
        bool waits = false;
        if (ordered && task.command != QLatin1String("delete")) {
            for (const QString &key : noteKeys(task))
                waits = waits || held.contains(key);
        }

        if (waits) {
            // behind a change of the same note that failed in this pass
        } else if (task.command == QLatin1String("add")) {
            MyNotesObj note;
            if (store.noteById(note, task.dbId) && notesHasServerId(note.notesId)) {
                // The note already has its server id (a sync took it over): nothing to send.
                outcome = Outcome::Dropped;
            } else {
                // The attempt is on record before the request goes out, so a reply that never
                // arrives (time-out, or the program killed) is looked for before a second send.
                store.addTimes(task.id, exeTimes + 1);
                countedAlready = true;
                if (commitAdd(task, store, service, changes))
                    outcome = Outcome::Done;
            }
        } else if (task.command == QLatin1String("modified") || task.command == QLatin1String("delete")) {
            QString notesId = task.notesId;
            MyNotesObj note;
            if (!notesHasServerId(notesId) && store.noteById(note, task.dbId))
                notesId = note.notesId;
            if (!notesHasServerId(notesId)) {
                // Never sent: wait for the note's "add", or drop a change of a note that will
                // never reach the service.
                outcome = store.hasQueuedTask(task.dbId, QStringLiteral("add")) ? Outcome::Failed : Outcome::Dropped;
            } else {
                task.notesId = notesId;
                const bool isDelete = task.command == QLatin1String("delete");
                bool answered = false;
                const bool ok = isDelete ? service.deleteNotes(task, &answered) : service.modifiedNotes(task, &answered);
                outcome = ok ? Outcome::Done : Outcome::Failed;
                // Refused for a note the service no longer has: a delete is done (an earlier
                // attempt went through, its answer never arrived), and a change of a note
                // deleted meanwhile can never be made.
                if (!ok && answered && serviceLacksNote(task, service))
                    outcome = isDelete ? Outcome::Done : Outcome::Dropped;
            }
        } else if (task.command == QLatin1String("download")) {
            if (insideNotesDir(task.path)) {
                QMetaObject::Connection progress;
                {
                    QMutexLocker lock(&m_toolLock);
                    if (m_tool)
                        progress = connect(m_tool, &TarvelTools::MNetworkTool::updateDataReadProgress, this,
                                           &MNotesThread::downloadProgress_slots);
                }
                const bool ok = service.downloadFile(task.playUrl, task.path);
                disconnect(progress);
                if (ok) {
                    changes.insert(QStringLiteral("path"), task.path);
                    emit updateNotes_signals(task.dbId, changes);
                    outcome = Outcome::Done;
                }
            } else {
                MLOG_WARN() << "note download outside the notes folder refused:" << mlogPrintable(task.path);
            }
        }

        switch (outcome) {
        case Outcome::Done:
            if (task.command == QLatin1String("download"))
                store.deleteTasksOfNote(task.dbId, task.command);
            else if (task.command == QLatin1String("delete"))
                store.deleteAllTasksOfNote(task.dbId);   // its changes still queued are moot now
            else if (task.command != QLatin1String("add"))   // an add went in its transaction
                store.deleteTask(task.id);
            emit commitComplete_signals(task.command, task.dbId);
            break;
        case Outcome::Dropped:
            store.deleteTask(task.id);
            break;
        case Outcome::Failed:
            if (!countedAlready)
                store.addTimes(task.id, exeTimes + 1);
            if (ordered) {
                for (const QString &key : noteKeys(task))
                    held.insert(key);
            }
            break;
        }
        if (!waits)   // a change held back sent nothing: no pause owed to the service
            pause(kTaskPauseMs);
    }
}

bool MNotesThread::commitAdd(NotesTaskObj &task, MNotesStore &store, MNotesService &service,
                             QVariantMap &changes)
{
    QString newId;
    if (task.exeTimes.toInt() > 0 && !findSentNote(task, service, &newId))
        return false;
    if (newId.isEmpty()) {
        if (task.type == QLatin1String("3")) {
            QString url, md5;
            if (!service.uploadFile(task, &url, &md5))
                return false;
            changes.insert(QStringLiteral("playUrl"), url);
            changes.insert(QStringLiteral("iconUrl"), md5);
            task.playUrl = url;
        }
        if (!service.addNotes(task, &newId) || !notesHasServerId(newId))
            return false;
    }
    changes.insert(QStringLiteral("notesId"), newId.toLongLong());
    // The service has the note now: the row takes its id in the transaction that removes the
    // task. Should that fail, the next pass finds the note in the list instead of sending it
    // again.
    if (!store.completeAdd(task.id, task.dbId, changes))
        return false;
    emit updateNotes_signals(task.dbId, changes);
    return true;
}

MNotesThread::ListEnd MNotesThread::readNotesList(const QString &item, const QString &type, bool isMarket,
                                                  MNotesService &service, QList<MyNotesObj> &out)
{
    const auto keys = [](const QList<MyNotesObj> &notes) {
        QStringList list;
        for (const MyNotesObj &n : notes)
            list << n.notesId + QLatin1Char('\n') + n.modifiedDT + QLatin1Char('\n') + n.content;
        return list;
    };
    QStringList previous;
    for (int page = 1; page <= MNotesService::kMaxPages && !m_stop.load(); ++page) {
        QList<MyNotesObj> notes;
        if (!service.getNotes(item, type, page, isMarket, notes))
            return ListEnd::Cut;
        QStringList current = keys(notes);
        if (page > 1 && current == previous)
            return ListEnd::Repeated;
        out += notes;
        if (notes.size() < MNotesService::kPageSize)
            return ListEnd::Complete;
        previous.swap(current);
        pause(kPagePauseMs);
    }
    MLOG_WARN() << "notes list cut after" << MNotesService::kMaxPages << "pages";
    return ListEnd::Cut;
}

bool MNotesThread::findSentNote(const NotesTaskObj &task, MNotesService &service, QString *notesId)
{
    const QString item = notesHasServerId(task.parentId) ? task.parentId : task.appId;
    QList<MyNotesObj> notes;
    const ListEnd end = readNotesList(item, task.type, task.isMarket(), service, notes);
    for (const MyNotesObj &n : notes) {
        if (notesHasServerId(n.notesId) && n.addDT == task.addDT && n.type == task.type && n.content == task.content) {
            *notesId = n.notesId;
            return true;
        }
    }
    // Not there in the whole list: it is sent now. A list cut short, or one whose pages repeat
    // (the service ignores the page number), may hold it further on: sending again could make
    // a twin.
    return end == ListEnd::Complete;
}

bool MNotesThread::serviceLacksNote(const NotesTaskObj &task, MNotesService &service)
{
    const QString item = notesHasServerId(task.parentId) ? task.parentId : task.appId;
    QList<MyNotesObj> notes;
    // Only the whole list shows what the service lacks: a cut or repeating one may hold the
    // note past what arrived.
    if (readNotesList(item, QString(), task.isMarket(), service, notes) != ListEnd::Complete)
        return false;
    for (const MyNotesObj &n : notes) {
        if (n.notesId == task.notesId)
            return false;
    }
    return true;
}

void MNotesThread::syncData(const QStringList &arguments, MNotesService &service)
{
    const QString appId = arguments.value(0);
    if (appId.isEmpty())
        return;
    const QString type = arguments.value(1);
    const bool isMarket = arguments.value(2) == QLatin1String("true");
    NotesSyncBatch batch;
    batch.parentId = appId;
    // Only a list read to its short last page tells which notes the service no longer has.
    batch.complete = readNotesList(appId, type, isMarket, service, batch.notes) == ListEnd::Complete;
    QMutexLocker lock(&m_stackLock);
    m_batches.append(batch);
    int count = 0;
    for (const NotesSyncBatch &b : m_batches)
        count += b.notes.size();
    MLOG_DEBUG() << "MNotesThread::syncData" << "******sync data from server done******count:" << count;
}

void MNotesThread::syncApps(const QStringList &arguments, MNotesService &service)
{
    const QString page = arguments.value(0);
    const QString count = arguments.value(1);
    QList<NotesAppObj> list;
    NotesAppObj marker;
    marker.appId = page;   // tells the manager which page this was
    list.append(marker);
    service.getNotesClasses(page, count, list);
    QList<NotesAppObj> market;
    service.getNotesApps(page, count, market);
    QMutexLocker lock(&m_stackLock);
    m_apps += list;
    m_apps += market;
    MLOG_DEBUG() << "MNotesThread::syncApps" << "******sync notesApps from server done******count:" << m_apps.size();
}

void MNotesThread::searchForApp(const QString &name, MNotesService &service)
{
    {
        QMutexLocker lock(&m_stackLock);
        m_searchResults.clear();
    }
    QList<NotesAppObj> found;
    service.searchAppByName(name, false, found);
    service.searchAppByName(name, true, found);
    QMutexLocker lock(&m_stackLock);
    m_searchResults += found;
    MLOG_DEBUG() << "MNotesThread::searchForApp" << "******searchApp*****" << m_searchResults.size();
}
