#include "mqueuedtransfer.h"

#include <QCoreApplication>

#include <mutex>
#include <unordered_set>
#include <vector>

namespace {
// Every worker alive, so that the application can end them all while it still delivers
// events: a worker parented to the application would otherwise be waited for in the
// application's own destructor, where its thread's timers no longer fire and the request in
// work is never given up (the program hangs on quit).
std::mutex g_liveMutex;
std::unordered_set<MQueuedTransfer *> g_live;

void endWorkersBeforeClosing()
{
    std::vector<MQueuedTransfer *> live;
    {
        std::lock_guard<std::mutex> lock(g_liveMutex);
        live.assign(g_live.begin(), g_live.end());
    }
    for (MQueuedTransfer *worker : live)
        worker->stop();
    for (MQueuedTransfer *worker : live)
        worker->wait();
}
} // namespace

MQueuedTransfer::MQueuedTransfer(QObject *parent)
    : QThread(parent)
{
    connect(this, &QThread::finished, this, &MQueuedTransfer::finish_slots);
    static std::once_flag once;
    std::call_once(once, [] { qAddPostRoutine(endWorkersBeforeClosing); });
    std::lock_guard<std::mutex> lock(g_liveMutex);
    g_live.insert(this);
}

MQueuedTransfer::~MQueuedTransfer()
{
    std::lock_guard<std::mutex> lock(g_liveMutex);
    g_live.erase(this);
}

void MQueuedTransfer::stop()
{
    m_stop.store(true);
}

void MQueuedTransfer::stop(const QObject *owner)
{
    if (!owner)
        return;
    QMutexLocker lock(&m_mutex);
    const quint64 abort = dropOwnerLocked(owner);
    if (abort)
        m_abortSerial.store(abort);
}

void MQueuedTransfer::resetStop()
{
    m_stop.store(false);
}

void MQueuedTransfer::kick()
{
    if (m_stop.load() || isRunning())
        return;
    start(QThread::InheritPriority);
}

void MQueuedTransfer::stopAndWait()
{
    m_stop.store(true);
    wait();
}

// Requests queued while the run was ending are not lost: the thread starts again. The
// notice is queued, so it may arrive after the owner has already restarted the worker (stop,
// wait, resetStop, new request): then the running thread works the queue off and this old
// notice changes nothing. The GUI thread never waits here for a run to end.
void MQueuedTransfer::finish_slots()
{
    if (isRunning())
        return;
    bool pending;
    {
        QMutexLocker lock(&m_mutex);
        pending = hasPendingLocked();
    }
    if (m_stop.load()) {
        m_stop.store(false);
        return;
    }
    if (pending)
        kick();
}
