#include "mqueuedtransfer.h"

MQueuedTransfer::MQueuedTransfer(QObject *parent)
    : QThread(parent)
{
    connect(this, &QThread::finished, this, &MQueuedTransfer::finish_slots);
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
