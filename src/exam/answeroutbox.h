#pragma once
// The answers of the exams on their way to the exam service. Every answer is first kept on
// disk with its exam and its pupil, and goes when the service takes it: an answer whose sending
// fails (an HTTP error, a refusal, no reply in time, the network gone) is sent again, a few
// times with growing waits and whenever a later answer goes out. An exam window owns one; the
// answers it could not send go on waiting on disk, and the outbox of the kept answers sends
// them in the background (after start, when the practice screens open, after an exam) for
// the pupil signed in then. An answer the service took is never sent again, only the signed-in
// pupil's answers are sent, and only one answer is on its way at a time in the whole program.

#include <QObject>
#include <QString>

#include <functional>

class QTimer;

class AnswerOutbox : public QObject
{
    Q_OBJECT
public:
    struct Answer {
        QString answer;   // as the exam service is sent it
        QString number;
        QString examKey;
        QString pupil;    // the user id of the pupil who answered; "" for nobody signed in
    };
    // Sends one answer and waits for the service; true when the service took it.
    using Sender = std::function<bool(const Answer &)>;

    // The outbox of one exam; its answers belong to the pupil signed in now (setPupil changes it).
    explicit AnswerOutbox(Sender sender, QObject *parent = nullptr);
    ~AnswerOutbox() override;

    void setPupil(const QString &userId);
    QString pupil() const { return m_pupil; }

    // Keeps the answer (for this outbox's pupil), then sends the kept answers of the signed-in
    // pupil in order; true when this answer has gone through.
    bool send(Answer answer);
    // One last try for the kept answers (the exam ends); the number of this pupil's answers
    // that still wait. Those go on waiting for the outbox of the kept answers.
    int finish();
    // The answers of this outbox's pupil that still wait, those of earlier exams included.
    int unsent() const;
    bool isSending() const { return m_sending; }

    // The wait before the given retry (0, 1, ...): 2 s, 4 s, 8 s, shortened by the time-out cap.
    static int retryWait(int retry);
    static const int kRetries = 3;
    // The waits of the outbox of the kept answers: from 15 s doubling to 10 minutes, for as
    // long as the signed-in pupil has answers waiting; shortened by the time-out cap.
    static int patientWait(int retry);

    // The outbox of the kept answers: one for the program, made on first use; it sends on a
    // network client of its own.
    static AnswerOutbox *kept();
    // Lets the outbox of the kept answers try in ms (unless it tries sooner anyway).
    static void sendKeptLater(int ms = 0);
    // Stops and removes the outbox of the kept answers (the program or a test ends); the
    // answers stay on disk.
    static void releaseKept();
    // The start of the program: the kept answers of the pupil signed in go a little later, once
    // the first screen stands.
    static void sendKeptAfterStart();

private:
    void flush();
    void scheduleRetry();
    bool isPatient() const;

    Sender m_sender;
    QString m_pupil;
    QTimer *m_retryTimer;
    int m_retries = 0;        // retries made since the last answer went through
    bool m_sending = false;
    bool m_followsSignIn = false;   // the outbox of the kept answers: whoever is signed in
};
