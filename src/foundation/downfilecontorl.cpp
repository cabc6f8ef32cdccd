/*
 * Keeps a queue of file downloads that survives a restart and spreads it over a limited pool of
 * DownFileThread workers. A task queued by addTask waits for a delayed check, which hands it to an
 * idle worker; the worker's signals come back to the slots here, which update the task and tell
 * its listener. Changed task ids collect in m_changed, and a short timer writes them to
 * downFile.ini, from which the next start loads the tasks again. After construction m_mutex guards
 * m_tasks and m_changed, while the worker pool and the timers are used without it.
 */
#include "downfilecontorl.h"

#include "downfilethread.h"
#include "mtimeouts.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>
#include <QTimerEvent>

namespace {
const int kSaveIntervalMs = 100;
const int kCheckDelayMs = 1000;
const int kMaxTaskId = 100000000;   // far more downloads than an installation ever queues
QPointer<DownFileContorl> g_downFileContorl;
} // namespace

// The arguments count only in the call that creates the object; later calls get the existing one
// whatever they pass. The QPointer turns null when the parent deletes the object, so a call after
// that builds a new one instead of returning a dangling pointer.
DownFileContorl *DownFileContorl::getInstance(const QString &profilesDir, const QString &defDir, QObject *parent)
{
    if (!g_downFileContorl)
        g_downFileContorl = new DownFileContorl(profilesDir, defDir, parent);
    return g_downFileContorl;
}

DownFileContorl::DownFileContorl(const QString &profilesDir, const QString &defDir, QObject *parent)
    : QObject(parent)
    , m_saveTimer(new QTimer(this))
    , m_iniPath(profilesDir + QStringLiteral("/downFile.ini"))
    , m_profilesDir(profilesDir)
    , m_defaultDir(defDir)
{
    qDebug().noquote() << " init  DownFileContorl  ------  defDir==" + defDir + "   profilesDir=" + profilesDir;
    m_saveTimer->setInterval(kSaveIntervalMs);
    connect(m_saveTimer, &QTimer::timeout, this, &DownFileContorl::saveTick);
    if (!defDir.isEmpty() && !QFileInfo::exists(defDir))
        QDir().mkpath(defDir);
    // Has to exist before loadTasks, which reads the stored groups through it.
    m_ini = new QSettings(m_iniPath, QSettings::IniFormat, this);
    loadTasks();
}

DownFileContorl::~DownFileContorl()
{
    // Workers end without deleting their partial files: the tasks resume at the next start.
    for (DownFileThread *worker : qAsConst(m_workers))
        delete worker;
    // The final write comes after the workers are gone and stores what the save timer had not yet
    // written. m_ini is a child object, so it still exists here and is deleted later by the
    // QObject destructor.
    m_workers.clear();
    updateTaskDataToFile_slots();
    m_ini->sync();
}

// Rebuilds m_tasks from the ini file, one group per task, named by its id. It runs without the
// lock because it is called from the constructor.
void DownFileContorl::loadTasks()
{
    const QStringList groups = m_ini->childGroups();
    for (const QString &group : groups) {
        // Task ids count up from 0; a group named outside that range (a hand-edited or
        // hostile file) is skipped, so the id counter can never overflow.
        bool ok = false;
        const int id = group.toInt(&ok);
        if (!ok || id < 0 || id > kMaxTaskId)
            continue;
        m_ini->beginGroup(group);
        DownFileTaskInfo task;
        task.id = id;
        task.taskUrl = m_ini->value(QStringLiteral("taskUrl")).toString();
        task.dir = m_ini->value(QStringLiteral("dir")).toString();
        task.curSize = m_ini->value(QStringLiteral("curSize"), 0).toLongLong();
        task.totalSize = m_ini->value(QStringLiteral("totalSize"), 0).toLongLong();
        task.state = m_ini->value(QStringLiteral("state"), 0).toInt();
        task.donePer = m_ini->value(QStringLiteral("donePer"), 0).toFloat();
        // No worker runs yet, so a task stored as Waiting or Downloading comes back Paused and
        // stays so until addTask is called with its URL again. Failed is kept. The corrected state
        // is written back at once so that file and memory agree.
        if (task.state != Failed)
            task.state = Paused;
        m_ini->setValue(QStringLiteral("state"), task.state);
        m_ini->endGroup();
        m_tasks.insert(id, task);
        if (m_idCounter < id)
            m_idCounter = id;
        // Keeps the counter above the ids loaded so far, in whatever order the groups come. From a
        // counter below 3, groups 3 and 7 take it to 4 and then 8, and the next addTask uses 9.
        // Gaps in the numbering do no harm.
        ++m_idCounter;
    }
    m_ini->sync();
}

// Returns the id of the new or already known task, -1 when the URL gives no file name, or -2 when
// the file is already in the folder. In the two negative cases nothing is queued and the listener
// is not kept.
int DownFileContorl::addTask(const QString &url, DownFileListener *listener, const QString &dir)
{
    const QString folder = dir.isEmpty() ? m_defaultDir : dir;
    const QString target = DownFileThread::targetPath(folder, url);
    int result;
    if (target.isEmpty()) {
        result = -1;   // the URL names no file
    } else if (QFileInfo::exists(target)) {
        result = -2;
    } else if ((result = findTaskByUrl(url)) >= 0) {
        {
            QMutexLocker lock(&m_mutex);
            DownFileTaskInfo &task = m_tasks[result];
            // A call without a listener leaves the earlier one in place.
            if (listener)
                task.listener = listener;
            // Puts a paused or failed task back in the queue with its curSize intact, so it can
            // resume; one already waiting or running is left alone.
            if (task.state != Waiting && task.state != Downloading)
                task.state = Waiting;
        }
        markChanged(result);
        scheduleCheck();
    } else {
        DownFileTaskInfo task;
        task.listener = listener;
        task.taskUrl = url;
        task.dir = folder;
        task.id = result = ++m_idCounter;
        QDir().mkpath(folder);
        {
            QMutexLocker lock(&m_mutex);
            m_tasks.insert(task.id, task);
        }
        markChanged(task.id);
        scheduleCheck();
    }
    qDebug().noquote() << "==addTask====taskId=" << result;
    return result;
}

// Forgets a task. Without keepThread its partial file goes too, through the running worker or, if
// none has the task, directly. downFinish_slots passes true, since a completed download has
// nothing to stop.
void DownFileContorl::removeTask(int id, bool keepThread)
{
    DownFileTaskInfo task = taskInfo(id);
    if (task.id == 0)
        return;
    DownFileThread *worker = workerFor(id);
    if (!keepThread) {
        if (worker)
            worker->stop();   // the worker deletes its partial file
        else
            QFile::remove(DownFileThread::partialPath(DownFileThread::targetPath(task.dir, task.taskUrl)));
    }
    {
        QMutexLocker lock(&m_mutex);
        m_tasks.remove(id);
    }
    // The id is no longer in m_tasks, which is how the next write knows to remove its group from
    // the ini file.
    markChanged(id);
}

int DownFileContorl::findTaskByUrl(const QString &url) const
{
    QMutexLocker lock(&m_mutex);
    for (const DownFileTaskInfo &task : m_tasks)
        if (task.taskUrl == url)
            return task.id;
    return -1;
}

int DownFileContorl::getTaskState(int id) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_tasks.constFind(id);
    return it == m_tasks.constEnd() ? NoTask : it->state;
}

DownFileTaskInfo DownFileContorl::taskInfo(int id) const
{
    QMutexLocker lock(&m_mutex);
    return m_tasks.value(id);
}

bool DownFileContorl::isFileExist(const QString &url, const QString &dir) const
{
    const QString target = DownFileThread::targetPath(dir.isEmpty() ? m_defaultDir : dir, url);
    return !target.isEmpty() && QFileInfo::exists(target);
}

bool DownFileContorl::isFileDownloaded(const QString &urlOrName, const QString &other) const
{
    if (urlOrName.contains(QLatin1String("http://")) || urlOrName.contains(QLatin1String("https://")))
        return isFileExist(urlOrName, QString());
    // The suffix is everything after the first dot of the second argument: "lesson" with
    // "x.tar.gz" looks for lesson.tar.gz in the default folder.
    const int dot = other.indexOf(QLatin1Char('.'));
    const QString suffix = dot < 0 ? QString() : other.mid(dot + 1);
    return QFileInfo::exists(m_defaultDir + QLatin1Char('/') + urlOrName + QLatin1Char('.') + suffix);
}

QString DownFileContorl::getSavePath(const QString &url) const
{
    return DownFileThread::targetPath(m_defaultDir, url);
}

void DownFileContorl::clearAllTasks()
{
    // The tasks are taken out before their workers are stopped, so a late progress or finish
    // signal finds no task and is ignored. Clearing m_changed as well spares the next save from
    // handling ids that are gone.
    QList<DownFileTaskInfo> forgotten;
    {
        QMutexLocker lock(&m_mutex);
        forgotten = m_tasks.values();
        m_tasks.clear();
        m_changed.clear();
    }
    for (const DownFileTaskInfo &task : qAsConst(forgotten)) {
        if (DownFileThread *worker = workerFor(task.id))
            worker->stop();
        else
            QFile::remove(DownFileThread::partialPath(DownFileThread::targetPath(task.dir, task.taskUrl)));
    }
    m_ini->clear();
    m_ini->sync();
}

// Tasks hold plain pointers to their listeners, so a listener must be taken out here before it is
// destroyed, or the next progress or finish would call a dead object.
void DownFileContorl::removeListener(DownFileListener *listener)
{
    QMutexLocker lock(&m_mutex);
    for (DownFileTaskInfo &task : m_tasks)
        if (task.listener == listener)
            task.listener = nullptr;
}

// Idle workers are passed over because they may still carry the id of their last task.
DownFileThread *DownFileContorl::workerFor(int taskId) const
{
    for (DownFileThread *worker : m_workers)
        if (!worker->isIdle() && worker->taskId() == taskId)
            return worker;
    return nullptr;
}

void DownFileContorl::scheduleCheck()
{
    // Several tasks queued within the delay share one check.
    if (m_checkScheduled)
        return;
    m_checkScheduled = true;
    QTimer::singleShot(MTimeouts::effective(kCheckDelayMs), this, &DownFileContorl::checkStartTimeOut_slots);
}

void DownFileContorl::checkStartTimeOut_slots()
{
    // Cleared before the check, because checkAndStart can itself ask for another one through
    // completeWithoutDownload.
    m_checkScheduled = false;
    checkAndStart();
}

// Starts at most one waiting task per call; m_checkTimer repeats the call until no task waits or
// no worker is free.
void DownFileContorl::checkAndStart()
{
    int id = -1;
    DownFileTaskInfo task;
    {
        QMutexLocker lock(&m_mutex);
        for (const DownFileTaskInfo &t : qAsConst(m_tasks)) {
            if (t.state == Waiting) {
                id = t.id;
                task = t;
                break;
            }
        }
    }
    qDebug().noquote() << "--------------checkAndStart---------------check taskId=" << id;
    if (id < 0)
        return;   // the save timer stops itself once nothing runs and everything is written

    DownFileThread *worker = nullptr;
    for (DownFileThread *w : qAsConst(m_workers)) {
        if (w->isIdle()) {
            worker = w;
            break;
        }
    }
    if (!worker) {
        // The task stays Waiting; threadFinish_slots schedules a new check when a worker ends.
        if (m_workers.size() >= m_maxWorkers)
            return;
        qDebug().noquote() << "--Create new DownFileThread........";
        worker = new DownFileThread(m_defaultDir, this);
        connect(worker, &DownFileThread::taskFileSize_signals, this, &DownFileContorl::taskFileSize_slots);
        connect(worker, &DownFileThread::downProgress_signals, this, &DownFileContorl::downProgress_slots);
        connect(worker, &DownFileThread::downFinish_signals, this, &DownFileContorl::downFinish_slots);
        connect(worker, &DownFileThread::threadFinish_signals, this, &DownFileContorl::threadFinish_slots);
        m_workers.append(worker);
    }

    // With 1000 of 1000 bytes recorded there is nothing left to fetch; with 400 of 1000 the worker
    // is started from byte 400.
    if (task.curSize > 0 && task.curSize >= task.totalSize) {
        completeWithoutDownload(task);
    } else if (worker->start(task.taskUrl, task.curSize, 0, id, task.dir)) {
        {
            QMutexLocker lock(&m_mutex);
            // Looked up again because operator[] would create an empty task if this one had been
            // removed meanwhile.
            if (m_tasks.contains(id))
                m_tasks[id].state = Downloading;
        }
        markChanged(id);
        emit newTaskStart_signals(id);
    }
    // Also runs when start() returned false: the task is then still Waiting and is tried again on
    // a later tick.
    if (!m_checkTimer.isActive())
        m_checkTimer.start(MTimeouts::effective(kCheckDelayMs), this);
}

// A task whose bytes were all reported before the program ended: its file is complete once
// the partial file holds every byte; otherwise it starts over.
void DownFileContorl::completeWithoutDownload(DownFileTaskInfo task)
{
    const QString target = DownFileThread::targetPath(task.dir, task.taskUrl);
    const QString partial = DownFileThread::partialPath(target);
    if (!QFileInfo::exists(target) && QFileInfo(partial).size() == task.totalSize)
        QFile::rename(partial, target);
    if (QFileInfo::exists(target)) {
        downFinish_slots(task.id, true);
        return;
    }
    {
        QMutexLocker lock(&m_mutex);
        if (m_tasks.contains(task.id)) {
            // The state stays Waiting, so the next check downloads from byte 0. With 1000 bytes
            // recorded but a partial file of 600, curSize drops to 0 and the task no longer takes
            // this path.
            m_tasks[task.id].curSize = 0;
            m_tasks[task.id].donePer = 0;
        }
    }
    markChanged(task.id);
    scheduleCheck();
}

void DownFileContorl::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_checkTimer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    bool waiting = false;
    {
        QMutexLocker lock(&m_mutex);
        for (const DownFileTaskInfo &t : qAsConst(m_tasks))
            waiting = waiting || t.state == Waiting;
    }
    // A pool below its limit counts as having a free worker, since checkAndStart can create one.
    bool idleWorker = m_workers.size() < m_maxWorkers;
    for (DownFileThread *worker : qAsConst(m_workers))
        idleWorker = idleWorker || worker->isIdle();
    // With every worker busy the check waits for a worker to finish (threadFinish_slots).
    if (!waiting || !idleWorker)
        m_checkTimer.stop();
    else
        checkAndStart();
}

void DownFileContorl::taskFileSize_slots(int taskId, qint64 totalSize)
{
    // A size that is not positive is ignored, so a total already known is not overwritten.
    if (totalSize <= 0)
        return;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_tasks.contains(taskId))
            return;
        m_tasks[taskId].totalSize = totalSize;
    }
    markChanged(taskId);
}

void DownFileContorl::downProgress_slots(int taskId, qint64 size, float percent, float speed)
{
    DownFileListener *listener;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_tasks.contains(taskId))
            return;
        DownFileTaskInfo &task = m_tasks[taskId];
        task.curSize = size;
        task.donePer = percent;
        task.state = Downloading;
        listener = task.listener;
        // Inserted directly because the lock is already held; markChanged would take it a second
        // time.
        m_changed.insert(taskId);
    }
    if (!m_saveTimer->isActive())
        m_saveTimer->start();
    emit downProgress_signals(taskId, percent, speed);
    // Called after the lock is released, so the listener may call back into methods that take
    // m_mutex, such as getTaskState.
    if (listener)
        listener->progress(taskId, percent);
}

void DownFileContorl::downFinish_slots(int taskId, bool success)
{
    // A copy, because removeTask erases the entry while its listener is still needed below. By the
    // time the signal and the listener are called, getTaskState gives NoTask for this id.
    const DownFileTaskInfo task = taskInfo(taskId);
    if (task.id == 0)
        return;
    qDebug().noquote() << "==downFinish curSize=" << task.curSize << "   totalSize=" << task.totalSize;
    if (success) {
        removeTask(taskId, true);
        qDebug().noquote() << "-DownFileContorl::--emit-downFinish_slots-----------";
        emit downFinish_signals(taskId);
        if (task.listener)
            task.listener->finished(taskId);
    } else {
        {
            QMutexLocker lock(&m_mutex);
            m_tasks[taskId].state = Failed;
        }
        markChanged(taskId);
    }
}

void DownFileContorl::threadFinish_slots()
{
    auto *worker = qobject_cast<DownFileThread *>(sender());
    bool waiting = false;
    {
        QMutexLocker lock(&m_mutex);
        for (const DownFileTaskInfo &t : qAsConst(m_tasks))
            waiting = waiting || t.state == Waiting;
    }
    if (!waiting) {
        // deleteLater rather than delete, because the worker is the sender of the signal being
        // handled. It leaves the pool first, so no later check can pick it.
        if (worker && m_workers.removeOne(worker))
            worker->deleteLater();
    } else {
        scheduleCheck();
    }
}

// Writes the groups of the tasks changed since the last write (a removed task's group goes)
// and saves the file once; nothing is written when nothing changed. QSettings saves through
// a temporary file renamed over the old one, so a kill leaves the old file or the new one.
void DownFileContorl::updateTaskDataToFile_slots()
{
    // Held through the whole write, so writeGroup must not lock m_mutex itself.
    QMutexLocker lock(&m_mutex);
    if (m_changed.isEmpty())
        return;
    for (int id : qAsConst(m_changed)) {
        const auto it = m_tasks.constFind(id);
        if (it != m_tasks.constEnd())
            writeGroup(*it);
        else
            m_ini->remove(QString::number(id));
    }
    m_changed.clear();
    m_ini->sync();
}

void DownFileContorl::saveTick()
{
    updateTaskDataToFile_slots();
    bool busy = false;
    for (DownFileThread *worker : qAsConst(m_workers))
        busy = busy || !worker->isIdle();
    // Stops the timer once no worker is busy; the write above has already stored the last changes,
    // and markChanged starts it again.
    if (!busy)
        m_saveTimer->stop();
}

void DownFileContorl::markChanged(int id)
{
    {
        QMutexLocker lock(&m_mutex);
        m_changed.insert(id);
    }
    if (!m_saveTimer->isActive())
        m_saveTimer->start();
}

// The group name and keys must match what loadTasks reads back. The listener is not stored, so a
// reloaded task has none until addTask supplies one.
void DownFileContorl::writeGroup(const DownFileTaskInfo &task)
{
    m_ini->beginGroup(QString::number(task.id));
    m_ini->setValue(QStringLiteral("taskUrl"), task.taskUrl);
    m_ini->setValue(QStringLiteral("dir"), task.dir);
    m_ini->setValue(QStringLiteral("id"), task.id);
    m_ini->setValue(QStringLiteral("curSize"), task.curSize);
    m_ini->setValue(QStringLiteral("totalSize"), task.totalSize);
    m_ini->setValue(QStringLiteral("state"), task.state);
    m_ini->setValue(QStringLiteral("donePer"), QVariant(task.donePer));
    m_ini->endGroup();
}
