/*
 * Runs one ranged download at a time on its own thread. start() stores the job; run() asks for the
 * length, lets download() fill the partial file and renames it to the target. The plain members
 * are set by the owner while the worker is idle and belong to run() in between, while the flags
 * both threads touch are atomic. After a run, threadFinish_slots has to clear the state before
 * start() accepts another job.
 */
#include "downfilethread.h"

#include "mtimeouts.h"
#include "mtransferfetch.h"
#include "urltofilename.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

namespace {
const int kSizeProbeTimeoutMs = 25000;
const qint64 kProgressIntervalMs = 100;
const qint64 kSpeedWindowMs = 1000;
const qint64 kReadBufferBytes = 1024 * 1024;
} // namespace

DownFileThread::DownFileThread(const QString &defaultDir, QObject *parent)
    : QThread(parent)
    , m_defaultDir(defaultDir)
{
    // QThread emits finished from the worker thread, so the slot is queued to the thread this
    // object lives in, and the worker stays busy until that event loop runs it.
    connect(this, &QThread::finished, this, &DownFileThread::threadFinish_slots);
}

DownFileThread::~DownFileThread()
{
    // The order matters: run() reads m_stop first and m_keepPartial after it, so setting the stop
    // first could let it delete the partial file. The wait is needed because a QThread must not be
    // destroyed while it runs.
    m_keepPartial.store(true);
    m_stop.store(true);
    wait();
    qDebug().noquote() << "-----Destroy--~DownFileThread-------";
}

QString DownFileThread::targetPath(const QString &dir, const QString &url)
{
    const QString name = urlLastFileName(url);
    return name.isEmpty() ? QString() : dir + QLatin1Char('/') + name;
}

QString DownFileThread::partialPath(const QString &target)
{
    const QFileInfo info(target);
    // Counted in UTF-8 bytes: 250 plus the 5 of ".part" makes 255, the usual limit for a name. The
    // same name gives the same digest, so a later run finds its partial file again.
    if (info.fileName().toUtf8().size() <= 250)
        return target + QStringLiteral(".part");
    // A name already as long as names may be: a digest of it, beside it.
    const QByteArray digest = QCryptographicHash::hash(info.fileName().toUtf8(), QCryptographicHash::Sha1);
    return info.dir().filePath(QStringLiteral(".") + QString::fromLatin1(digest.toHex())
                               + QStringLiteral(".part"));
}

bool DownFileThread::start(const QString &url, qint64 startOffset, qint64 endOffset, int taskId,
                           const QString &dir)
{
    if (!m_idle.load())
        return false;
    m_url = url;
    m_startOffset = qMax<qint64>(0, startOffset);
    m_endOffset = endOffset;
    m_taskId.store(taskId);
    m_dir = dir.isEmpty() ? m_defaultDir : dir;
    m_stop.store(false);
    m_idle.store(false);
    QThread::start(QThread::InheritPriority);
    return true;
}

void DownFileThread::stop()
{
    m_stop.store(true);
}

void DownFileThread::run()
{
    m_running.store(true);
    const int id = m_taskId.load();
    qDebug().noquote() << "-------downThread-----run-----sp=" << m_startOffset << " ep=" << m_endOffset;
    // Returning here skips the signals of run(), yet QThread still emits finished, which makes the
    // worker idle again.
    if (m_stop.load())
        return;

    const QString target = targetPath(m_dir, m_url);
    auto fail = [this, id] {
        qDebug().noquote() << "---------DownFileThread::run----err----------";
        m_running.store(false);
        emit downFinish_signals(id, false);
    };

    // Network objects belong to the thread that creates them, so the manager is made here and not
    // in the constructor.
    QNetworkAccessManager manager;
    MTransferFetch probe(&manager);
    probe.setTimeout(MTimeouts::effective(kSizeProbeTimeoutMs));
    probe.setAbortCheck([this] { return m_stop.load(); });
    QNetworkRequest head{QUrl(m_url)};
    head.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    head.setRawHeader("Accept-Encoding", "identity");   // lengths and ranges count the bytes on disk
    const MTransferFetch::Result size = probe.head(head);
    // A failed probe or a negative length becomes 0 and ends the run as failed below: without a
    // total, a whole file could not be told from a cut one.
    const qint64 total = size.ok() ? qMax<qint64>(0, size.contentLength) : 0;
    qDebug().noquote() << "The file size is: " << total;
    if (m_stop.load())
        return;
    if (total <= 0 || target.isEmpty()) {
        fail();
        return;
    }
    emit taskFileSize_signals(id, total);

    QFile part(partialPath(target));
    if (!part.open(QIODevice::ReadWrite)) {
        fail();
        return;
    }
    // Resume only over bytes that are really there, and never past the end.
    m_startOffset = qMin(m_startOffset, part.size());
    if (m_startOffset > total)
        m_startOffset = 0;

    bool whole = m_startOffset == total || download(total, part);
    // flush() stands first so that it runs even after a failed download; a write error that shows
    // only now makes the file not whole.
    whole = part.flush() && whole && part.size() >= total;
    // With a total of 1000, a stored offset of 1000 and 1200 bytes on disk, nothing is fetched and
    // the file is cut to 1000 here.
    if (whole && part.size() > total)
        whole = part.resize(total);
    part.close();
    m_running.store(false);

    // Tested before the rename, so a stop seen here discards even a complete partial file, unless
    // the destructor asked to keep it.
    if (m_stop.load()) {
        if (!m_keepPartial.load())
            QFile::remove(part.fileName());
        return;
    }
    if (whole) {
        // QFile::rename does not replace an existing file, so the old one has to go first.
        QFile::remove(target);
        whole = QFile::rename(part.fileName(), target);
    }
    // The last notice tells the manager how far the file got, so a resume starts there.
    reportProgress(total, whole);
    emit downFinish_signals(id, whole);
}

// The ranged GET. A 206 that starts where we asked is appended; a 200 carries the whole file
// and restarts it; a 416 (the offset no longer fits the file) restarts from zero once.
bool DownFileThread::download(qint64 total, QFile &part)
{
    QNetworkAccessManager manager;
    MTransferFetch fetch(&manager);
    fetch.setAbortCheck([this] { return m_stop.load(); });
    fetch.setReadBufferSize(kReadBufferBytes);
    QElapsedTimer clock;
    clock.start();
    m_windowStartMs = 0;
    m_windowBytes = 0;
    m_lastProgressMs = -1;

    for (int attempt = 0; attempt < 2; ++attempt) {
        bool restart = false;
        bool usable = false;
        m_received = 0;
        fetch.setHeadersHandler([&](QNetworkReply *reply) {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status == 206) {
                const qint64 from = contentRangeStart(reply->rawHeader("Content-Range"));
                usable = from < 0 || from == m_startOffset;
            } else if (status == 200) {
                m_startOffset = 0;
                usable = true;
            } else if (status == 416) {
                restart = true;
            }
            // Cuts off whatever lies after the agreed offset, so new blocks join on exactly there.
            // Any status other than 206 or 200 leaves usable false and the file untouched.
            usable = usable && part.resize(m_startOffset) && part.seek(m_startOffset);
            return usable;
        });
        fetch.setDataHandler([&](QNetworkReply *reply) {
            const QByteArray block = reply->readAll();
            // With a total of 1000, an offset of 300 and 650 received, room is 50: of an 80-byte
            // block 50 are written, while the speed counts all 80.
            const qint64 room = total - m_startOffset - m_received;
            const qint64 n = qMin<qint64>(block.size(), qMax<qint64>(0, room));   // never past the end
            if (n > 0 && part.write(block.constData(), n) != n)
                return false;
            m_received += n;
            m_windowBytes += block.size();
            const qint64 now = clock.elapsed();
            if (now - m_windowStartMs >= kSpeedWindowMs) {
                m_speed = float(double(m_windowBytes) / 1024.0 * 1000.0 / double(now - m_windowStartMs));
                m_windowBytes = 0;
                m_windowStartMs = now;
            }
            if (m_lastProgressMs < 0 || now - m_lastProgressMs >= kProgressIntervalMs) {
                m_lastProgressMs = now;
                reportProgress(total, false);
            }
            return true;
        });

        QNetworkRequest request{QUrl(m_url)};
        request.setRawHeader("Range", QStringLiteral("bytes=%1-").arg(m_startOffset).toUtf8());
        request.setRawHeader("Accept-Encoding", "identity");
        const MTransferFetch::Result reply = fetch.get(request);
        qDebug().noquote() << "--------startDown-------" << reply.status;
        if (reply.error != QNetworkReply::NoError)
            qDebug().noquote() << "********err_slot**********" << int(reply.error);
        if (restart && !m_stop.load() && m_startOffset > 0) {
            m_startOffset = 0;
            continue;
        }
        // Bytes decide, not the error code: a connection that fails after the last byte still
        // counts as complete.
        return usable && m_startOffset + m_received >= total;
    }
    return false;
}

void DownFileThread::reportProgress(qint64 total, bool force)
{
    const qint64 current = force ? total : m_startOffset + m_received;
    const float percent = float(qMin(100.0, double(current) / double(total) * 100.0));
    emit downProgress_signals(m_taskId.load(), qMin(current, total), percent, m_speed);
}

// Runs on the owner's thread after the run has ended. m_idle is set last, just before the signal,
// so a receiver may call start() directly from it.
void DownFileThread::threadFinish_slots()
{
    m_url.clear();
    m_startOffset = 0;
    m_endOffset = 0;
    m_received = 0;
    m_speed = 0;
    m_taskId.store(-1);
    m_stop.store(false);
    m_running.store(false);
    m_idle.store(true);
    emit threadFinish_signals();
}
