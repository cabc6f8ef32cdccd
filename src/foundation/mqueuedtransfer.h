#pragma once
// Common ground of the queued transfer workers (file downloads, JSON pages): a thread that
// works off a queue one request at a time and ends when the queue is empty, a stop flag, and
// the owners of each queued request. A worker shared by several screens is stopped per owner:
// stop(owner) forgets only that owner's requests (and gives up the one in work when nobody
// else wants it), so one screen closing never cuts off another's downloads.

#include <QList>
#include <QMutex>
#include <QThread>

#include <atomic>

class MQueuedTransfer : public QThread
{
    Q_OBJECT
public:
    explicit MQueuedTransfer(QObject *parent = nullptr);
    ~MQueuedTransfer() override;

    // Gives up the request in work at the next polling cycle, empties the queue and ends the
    // run; requests are refused until resetStop(). Meant for a worker one screen owns alone.
    void stop();
    // Forgets the requests queued for this owner only; the one in work is given up when no
    // other owner (and no anonymous caller) waits for it. The worker keeps running.
    void stop(const QObject *owner);
    void resetStop();
    bool isStopped() const { return m_stop.load(); }

protected:
    // The owners of one queued request; a null owner stands for callers that did not say who
    // they are, and such a request is never forgotten by stop(owner).
    struct Owners {
        QList<const QObject *> list;
        void add(const QObject *owner)
        {
            if (!list.contains(owner))
                list.append(owner);
        }
        // True when nobody is left waiting for the request.
        bool remove(const QObject *owner)
        {
            list.removeAll(owner);
            return list.isEmpty();
        }
    };

    // Every queued request carries a serial so that an abort meant for one request can never
    // hit the next one.
    quint64 nextSerial() { return ++m_serial; }
    // For run(): true when the request with this serial is to be given up.
    bool shouldAbort(quint64 serial) const { return m_stop.load() || m_abortSerial.load() == serial; }

    // Starts the thread unless it is stopped or already running.
    void kick();
    // For destructors of subclasses: stop and wait, so no thread outlives its object.
    void stopAndWait();

    // Under m_mutex: true when requests are waiting.
    virtual bool hasPendingLocked() const = 0;
    // Under m_mutex: drops the owner from every request, removes the waiting requests nobody
    // wants any more and returns the serial of the request in work when it is to be given up
    // (0 otherwise).
    virtual quint64 dropOwnerLocked(const QObject *owner) = 0;

    mutable QMutex m_mutex;    // guards the subclass's queue
    std::atomic<bool> m_stop{false};

private:
    void finish_slots();

    std::atomic<quint64> m_abortSerial{0};
    std::atomic<quint64> m_serial{0};
};
