#include "answeroutbox.h"

#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "practicedatamag.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QSqlQuery>
#include <QTimer>

namespace {

// The kept answers: a table of the local database, oldest first by id. An answer that cannot
// be written there (a full disk, a locked file) waits in memory for the program's life.
struct KeptRow {
    qint64 id = 0;   // negative: kept in memory
    AnswerOutbox::Answer answer;
};

QList<KeptRow> &memoryRows()
{
    static QList<KeptRow> rows;
    return rows;
}

// Rows the service took whose deletion failed: never sent again, deleted at the next chance.
QSet<qint64> &takenRows()
{
    static QSet<qint64> rows;
    return rows;
}

qint64 g_lastMemoryId = 0;
bool g_flushing = false;   // a round of some outbox is on its way: one answer at a time
QPointer<AnswerOutbox> g_kept;

const int kStartDelayMs = 5000;

bool openTable(MDatabaseManager &db)
{
    bool ok = false;
    db.execSql(QStringLiteral("CREATE TABLE IF NOT EXISTS examAnswerOutbox (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                              "userId TEXT NOT NULL, examKey TEXT NOT NULL, number TEXT NOT NULL, "
                              "answer TEXT NOT NULL, keptAt INTEGER NOT NULL DEFAULT 0)"),
               &ok);
    if (ok)
        db.execSql(QStringLiteral("CREATE INDEX IF NOT EXISTS examAnswerOutboxUser ON examAnswerOutbox (userId, id)"), &ok);
    return ok;
}

qint64 keepAnswer(const AnswerOutbox::Answer &answer)
{
    {
        MDatabaseManager db;
        bool ok = openTable(db);
        if (ok) {
            QSqlQuery query = db.execSql(
                QStringLiteral("INSERT INTO examAnswerOutbox (userId, examKey, number, answer, keptAt) VALUES (?, ?, ?, ?, ?)"),
                &ok, {answer.pupil, answer.examKey, answer.number, answer.answer, QDateTime::currentSecsSinceEpoch()});
            const qint64 id = ok ? query.lastInsertId().toLongLong() : 0;
            if (id > 0)
                return id;
        }
    }
    MLOG_WARN() << "answer to question" << answer.number << "could not be written to disk: kept in memory";
    memoryRows().append({--g_lastMemoryId, answer});
    return g_lastMemoryId;
}

// The oldest answer of the pupil still waiting.
bool nextKept(const QString &pupil, KeptRow &next)
{
    bool found = false;
    MDatabaseManager db;
    if (openTable(db)) {
        db.selectEach(QStringLiteral("SELECT id, examKey, number, answer FROM examAnswerOutbox WHERE userId = ? ORDER BY id"),
                      {pupil}, [&](const MDatabaseManager::Row &row) {
                          const qint64 id = row.text(0).toLongLong();
                          if (takenRows().contains(id))
                              return true;
                          next = {id, {row.text(3), row.text(2), row.text(1), pupil}};
                          found = true;
                          return false;
                      });
    }
    if (found)
        return true;
    for (const KeptRow &row : qAsConst(memoryRows())) {
        if (row.answer.pupil == pupil) {
            next = row;
            return true;
        }
    }
    return false;
}

bool deleteRow(MDatabaseManager &db, qint64 id)
{
    bool ok = false;
    db.execSql(QStringLiteral("DELETE FROM examAnswerOutbox WHERE id = ?"), &ok, {id});
    return ok;
}

void removeKept(qint64 id)
{
    if (id < 0) {
        for (int i = 0; i < memoryRows().size(); ++i) {
            if (memoryRows().at(i).id == id) {
                memoryRows().removeAt(i);
                break;
            }
        }
        return;
    }
    MDatabaseManager db;
    if (!deleteRow(db, id))
        takenRows().insert(id);
}

// Rows taken earlier whose deletion failed: deleted now when the file lets us.
void retryRemovals()
{
    if (takenRows().isEmpty())
        return;
    MDatabaseManager db;
    const QSet<qint64> taken = takenRows();
    for (const qint64 id : taken)
        if (deleteRow(db, id))
            takenRows().remove(id);
}

bool holdsKept(qint64 id)
{
    if (id < 0) {
        for (const KeptRow &row : qAsConst(memoryRows()))
            if (row.id == id)
                return true;
        return false;
    }
    if (takenRows().contains(id))
        return false;
    bool held = false;
    MDatabaseManager db;
    if (openTable(db))
        db.selectEach(QStringLiteral("SELECT id FROM examAnswerOutbox WHERE id = ?"), {id},
                      [&](const MDatabaseManager::Row &) {
                          held = true;
                          return false;
                      });
    return held;
}

int countKept(const QString &pupil)
{
    int count = 0;
    MDatabaseManager db;
    if (openTable(db))
        db.selectEach(QStringLiteral("SELECT id FROM examAnswerOutbox WHERE userId = ?"), {pupil},
                      [&](const MDatabaseManager::Row &row) {
                          if (!takenRows().contains(row.text(0).toLongLong()))
                              ++count;
                          return true;
                      });
    for (const KeptRow &row : qAsConst(memoryRows()))
        if (row.answer.pupil == pupil)
            ++count;
    return count;
}

// The pupil signed in now; "" (and "0") is nobody.
QString signedInPupil()
{
    const QString uid = g_tarvelUid.value();
    return uid == QLatin1String("0") ? QString() : uid;
}

struct FlushGuard {
    FlushGuard() { g_flushing = true; }
    ~FlushGuard() { g_flushing = false; }
    FlushGuard(const FlushGuard &) = delete;
    FlushGuard &operator=(const FlushGuard &) = delete;
};

} // namespace

AnswerOutbox::AnswerOutbox(Sender sender, QObject *parent)
    : QObject(parent)
    , m_sender(std::move(sender))
    , m_pupil(signedInPupil())
    , m_retryTimer(new QTimer(this))
{
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &QTimer::timeout, this, &AnswerOutbox::flush);
}

AnswerOutbox::~AnswerOutbox()
{
    // An exam closed with answers still waiting: they go in the background.
    if (!m_followsSignIn && !QCoreApplication::closingDown() && QCoreApplication::instance() && unsent() > 0)
        sendKeptLater(patientWait(0));
}

void AnswerOutbox::setPupil(const QString &userId)
{
    m_pupil = userId == QLatin1String("0") ? QString() : userId;
}

int AnswerOutbox::retryWait(int retry)
{
    return MTimeouts::effective(2000 << qBound(0, retry, 8));
}

int AnswerOutbox::patientWait(int retry)
{
    return MTimeouts::effective(qMin(15000 << qBound(0, retry, 6), 600000));
}

bool AnswerOutbox::isPatient() const
{
    return m_followsSignIn;
}

bool AnswerOutbox::send(Answer answer)
{
    answer.pupil = m_pupil;
    const qint64 id = keepAnswer(answer);
    QPointer<AnswerOutbox> self(this);
    flush();
    return self && !holdsKept(id);
}

// Sends the signed-in pupil's kept answers in order, each read afresh, so an answer kept during
// the round goes in it; the first failure ends the round (the service is most likely away for
// the rest too).
void AnswerOutbox::flush()
{
    if (!m_sender)
        return;
    if (g_flushing) {
        // Another round is on its way (this outbox's own, or another's): an answer kept now
        // goes with it. Should that round end first, this outbox looks again later.
        if (!m_sending)
            scheduleRetry();
        return;
    }
    FlushGuard guard;
    m_sending = true;
    QPointer<AnswerOutbox> self(this);
    const QString pupil = signedInPupil();
    retryRemovals();
    bool failed = false;
    KeptRow next;
    while (!failed && pupil == signedInPupil() && nextKept(pupil, next)) {
        // A copy: the owner (and this with it) may go during the wait.
        const Sender sender = m_sender;
        const bool taken = sender(next.answer);
        // Taken is taken, also when the owner went meanwhile: it is never sent again.
        if (taken)
            removeKept(next.id);
        if (!self)
            return;
        if (taken) {
            m_retries = 0;
        } else {
            failed = true;
            MLOG_WARN() << "answer to question" << next.answer.number << "not taken; kept to send again";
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
    if (m_retryTimer->isActive())
        return;
    if (isPatient()) {
        m_retryTimer->start(patientWait(m_retries++));
        return;
    }
    if (m_retries >= kRetries)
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
    const int left = unsent();
    if (left > 0)
        sendKeptLater(patientWait(0));
    return left;
}

int AnswerOutbox::unsent() const
{
    return countKept(m_followsSignIn ? signedInPupil() : m_pupil);
}

AnswerOutbox *AnswerOutbox::kept()
{
    if (g_kept)
        return g_kept;
    // Each answer on a network client of its own, which goes with the outbox.
    auto *outbox = new AnswerOutbox(nullptr, QCoreApplication::instance());
    QPointer<AnswerOutbox> owner(outbox);
    outbox->m_sender = [owner](const Answer &answer) {
        if (!owner || MServiceConfig::baseUrl(MServiceConfig::Exam).isEmpty())
            return false;
        auto *helper = new MNetworkHelper(owner.data());
        QPointer<MNetworkHelper> line(helper);
        const QByteArray reply = helper->postDataByBlock(PracticeDataMag::answerUrl(answer.number, answer.examKey),
                                                         PracticeDataMag::answerForm(answer.answer),
                                                         PracticeDataMag::kAnswerTimeoutMs);
        delete line.data();
        return PracticeDataMag::answerTaken(reply);
    };
    outbox->m_followsSignIn = true;
    outbox->setObjectName(QStringLiteral("keptAnswers"));
    g_kept = outbox;
    return outbox;
}

void AnswerOutbox::sendKeptLater(int ms)
{
    AnswerOutbox *outbox = kept();
    QTimer *timer = outbox->m_retryTimer;
    if (timer->isActive() && timer->remainingTime() <= ms)
        return;
    // A fresh occasion starts the waits again from the shortest.
    outbox->m_retries = 0;
    timer->start(qMax(0, ms));
}

void AnswerOutbox::releaseKept()
{
    if (!g_kept)
        return;
    AnswerOutbox *outbox = g_kept;
    g_kept = nullptr;
    outbox->m_retryTimer->stop();
    // A round on its way ends with its client; the outbox goes once the round has returned.
    if (outbox->m_sending) {
        for (MNetworkHelper *helper : outbox->findChildren<MNetworkHelper *>())
            helper->timeout();
        outbox->deleteLater();
    } else {
        delete outbox;
    }
}

void AnswerOutbox::sendKeptAfterStart()
{
    sendKeptLater(MTimeouts::effective(kStartDelayMs));
}
