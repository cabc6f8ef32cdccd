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

// Requests queued while the run was ending are not lost: the thread starts again.
void MQueuedTransfer::finish_slots()
{
    bool pending;
    {
        QMutexLocker lock(&m_mutex);
        pending = hasPendingLocked();
    }
    if (m_stop.load()) {
        m_stop.store(false);
        return;
    }
    if (pending) {
        wait();
        kick();
    }
}
