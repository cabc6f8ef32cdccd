#pragma once
// The answers of one exam on their way to the exam service. An answer whose sending fails (an
// HTTP error, no reply in time, the network gone) is kept and sent again: a few times with
// growing waits, and whenever a later answer goes out. An answer the service took is never sent
// again, and no answer is on its way twice at once. Owned by its exam window.

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QTimer;

class AnswerOutbox : public QObject
{
    Q_OBJECT
public:
    struct Answer {
        QString answer;
        QString number;
        QString examKey;
    };
    // Sends one answer and waits for the service; true when the service took it.
    using Sender = std::function<bool(const Answer &)>;

    explicit AnswerOutbox(Sender sender, QObject *parent = nullptr);

    // Sends the answer after those kept before it; true when every answer has gone through.
    bool send(const Answer &answer);
    // One last try for the kept answers (the exam ends); the number that still could not be sent.
    int finish();
    int unsent() const { return m_kept.size(); }
    bool isSending() const { return m_sending; }

    // The wait before the given retry (0, 1, ...): 2 s, 4 s, 8 s, shortened by the time-out cap.
    static int retryWait(int retry);
    static const int kRetries = 3;

private:
    void flush();
    void scheduleRetry();

    Sender m_sender;
    QList<Answer> m_kept;     // oldest first
    QTimer *m_retryTimer;
    int m_retries = 0;        // retries made since the last answer went through
    bool m_sending = false;
};
