#include "answeroutbox.h"

#include "mlog.h"
#include "mtimeouts.h"

#include <QPointer>
#include <QTimer>

AnswerOutbox::AnswerOutbox(Sender sender, QObject *parent)
    : QObject(parent)
    , m_sender(std::move(sender))
    , m_retryTimer(new QTimer(this))
{
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &QTimer::timeout, this, &AnswerOutbox::flush);
}

int AnswerOutbox::retryWait(int retry)
{
    return MTimeouts::effective(2000 << qBound(0, retry, 8));
}

bool AnswerOutbox::send(const Answer &answer)
{
    m_kept.append(answer);
    // An answer given while others are on their way goes out with them, after them.
    if (m_sending)
        return false;
    QPointer<AnswerOutbox> self(this);
    flush();
    return self && m_kept.isEmpty();
}

// Sends the kept answers in order; the first failure ends the round (the service is most
// likely away for the rest too) and keeps it and those after it for the next.
void AnswerOutbox::flush()
{
    if (m_sending || !m_sender)
        return;
    m_sending = true;
    QPointer<AnswerOutbox> self(this);
    bool failed = false;
    while (!m_kept.isEmpty() && !failed) {
        const Answer next = m_kept.first();
        // A copy: the owner (and this with it) may go during the wait.
        const Sender sender = m_sender;
        const bool taken = sender(next);
        if (!self)
            return;
        if (taken) {
            m_kept.removeFirst();
            m_retries = 0;
        } else {
            failed = true;
            MLOG_WARN() << "answer to question" << next.number << "not taken; kept to send again," << m_kept.size()
                        << "waiting";
        }
    }
    m_sending = false;
    if (failed)
        scheduleRetry();
    else
        m_retryTimer->stop();
}

void AnswerOutbox::scheduleRetry()
{
    if (m_retryTimer->isActive() || m_retries >= kRetries)
        return;
    m_retryTimer->start(retryWait(m_retries++));
}

int AnswerOutbox::finish()
{
    m_retryTimer->stop();
    QPointer<AnswerOutbox> self(this);
    flush();
    if (!self)
        return 0;
    m_retryTimer->stop();
    return m_kept.size();
}
