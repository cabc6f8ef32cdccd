#include "mjsondownandanalysis.h"

#include "mbodylimit.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mreplycheck.h"
#include "mtimeouts.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

namespace {
enum WaitResult { Finished = 0, Failed = -1, Destroyed = -2 };
}

MJsonDownAndAnalysis::MJsonDownAndAnalysis(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    connect(m_manager, &QNetworkAccessManager::finished, this, &MJsonDownAndAnalysis::slotReplyFinished);
}

MJsonDownAndAnalysis::~MJsonDownAndAnalysis()
{
    if (m_loop)
        m_loop->exit(Destroyed);
    disconnect(m_manager, nullptr, this, nullptr);
    delete m_manager;
}

bool MJsonDownAndAnalysis::downloadData(const QString &url, QByteArray &data, int timeout)
{
    return exchange(url, true, QString(), timeout, &data);
}

bool MJsonDownAndAnalysis::downloadFile(const QString &url, const QString &savePath, int timeout)
{
    return exchange(url, false, savePath, timeout, nullptr);
}

MJsonDownAndAnalysis::CallScope::CallScope(MJsonDownAndAnalysis *loader)
    : m_loader(loader)
{
    ++loader->m_calls;
}

MJsonDownAndAnalysis::CallScope::~CallScope()
{
    if (m_loader && --m_loader->m_calls == 0)
        m_loader->m_callAborted = false;
}

QByteArray MJsonDownAndAnalysis::readCachedPage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    if (MBodyLimit::exceeded(file.size())) {
        MLOG_WARN() << "cached page too large for memory, not read";
        return QByteArray();
    }
    return file.read(file.size());
}

bool MJsonDownAndAnalysis::exchange(const QString &url, bool toMemory, const QString &savePath,
                                    int timeout, QByteArray *data)
{
    if (m_callAborted) {
        // The reader's call was aborted during an earlier exchange: it starts no other.
        m_timedOut = true;
        if (data)
            data->clear();
        emit downloadFinish();
        return false;
    }
    m_timedOut = false;
    m_toMemory = toMemory;
    m_savePath = savePath;
    m_received = 0;
    m_tooLarge = false;
    m_body = QByteArray();
    dropSaveFile();
    if (!toMemory) {
        // The body is streamed into a temporary file beside the target and renamed into place
        // only when the reply is whole.
        m_saveFile = new QSaveFile(savePath, this);
        // A kept reply may be about the pupil (the profile page: name, e-mail): it is readable
        // by its owner alone, also when it replaces a file that others could read.
        if (!m_saveFile->open(QIODevice::WriteOnly)
            || !m_saveFile->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            MLOG_WARN() << "cannot write" << savePath;
            dropSaveFile();
            emit downloadFinished(-1);
            emit downloadFinish();
            return false;
        }
    }
    QNetworkRequest request{QUrl(url)};
    askForBodyAsSent(request);
    m_reply = m_manager->get(request);
    m_reply->setReadBufferSize(kReplyReadBlockBytes);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &MJsonDownAndAnalysis::downloadProgress);
    connect(m_reply, &QNetworkReply::readyRead, this, &MJsonDownAndAnalysis::takeBody);
    dropTimer();

    QEventLoop loop;
    m_loop = &loop;
    const int limit = MTimeouts::effective(timeout);
    if (limit > 0) {
        auto *timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, &MJsonDownAndAnalysis::timeout);
        m_timer = timer;
        timer->start(limit);
    }
    QPointer<MJsonDownAndAnalysis> self(this);
    const int code = loop.exec();
    if (!self)
        return false;
    m_loop = nullptr;
    dropTimer();
    dropSaveFile();   // a file not committed by now is given up

    if (data)
        *data = code == Finished ? m_body : QByteArray();
    m_body = QByteArray();
    if (m_reply) {
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (code != Finished)
        MLOG_WARN() << "no complete reply from" << MNetworkHelper::logSafeUrl(url);
    emit downloadFinish();
    return code == Finished;
}

// Takes what has arrived: into memory for a page, into the temporary file for a download.
// A body longer than MBodyLimit ends the exchange: the files are the lists' pages, read into
// memory afterwards, and their small pictures.
void MJsonDownAndAnalysis::takeBody()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    bool kept = true;
    if (m_saveFile) {
        kept = takeReplyBlocks(reply, [this](const char *block, qint64 size) {
            if (MBodyLimit::exceeded(m_received + size))
                return false;
            m_received += size;
            if (m_saveFile->write(block, size) != size)
                m_saveFile->cancelWriting();
            return true;
        });
    } else {
        const qint64 before = m_body.size();
        kept = takeBoundedBody(reply, m_body);
        m_received += m_body.size() - before;
    }
    if (!kept) {
        MLOG_WARN() << "page too large, dropped";
        m_tooLarge = true;
        reply->abort();
    }
}

void MJsonDownAndAnalysis::slotReplyFinished(QNetworkReply *reply)
{
    if (reply != m_reply) {   // its call has already ended
        reply->deleteLater();
        return;
    }
    disconnect(reply, &QNetworkReply::downloadProgress, this, &MJsonDownAndAnalysis::downloadProgress);
    m_timedOut = false;
    dropTimer();
    if (!m_tooLarge)
        takeBody();

    // Only a whole reply counts: a cut body, a network failure or an oversized page is a
    // failed exchange, reported as such.
    int code = !m_tooLarge && replyIsComplete(reply, m_received) ? Finished : Failed;
    m_tooLarge = false;
    if (m_toMemory) {
        m_toMemory = false;
        if (code != Finished)
            m_body.clear();
    } else {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A redirect (not followed) or a refusal brings a page about the page, not the page.
        if (code == Finished && status < 300 && m_received > 0 && m_saveFile && m_saveFile->commit()) {
            code = Finished;
        } else {
            if (code == Finished && status < 300 && m_received > 0)
                MLOG_WARN() << "cannot write" << m_savePath;
            code = Failed;
            dropSaveFile();
            // An error page or a cut reply must not be taken for a complete page later.
            QFile::remove(m_savePath);
        }
        dropSaveFile();
    }
    if (m_loop) {
        QEventLoop *loop = m_loop;
        m_loop = nullptr;
        loop->exit(code);
    }
    emit downloadFinished(code == Finished ? 0 : -1);
}

void MJsonDownAndAnalysis::dropSaveFile()
{
    delete m_saveFile;   // without commit() the temporary file is removed
    m_saveFile = nullptr;
}

void MJsonDownAndAnalysis::timeout()
{
    dropTimer();
    m_timedOut = true;
    if (m_calls > 0)
        m_callAborted = true;
    if (m_helper)
        m_helper->timeout();
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;   // a late finish is discarded
        disconnect(reply, nullptr, this, nullptr);
        if (m_loop)
            reply->abort();
        reply->deleteLater();
    }
    if (m_loop) {
        QEventLoop *loop = m_loop;
        m_loop = nullptr;
        loop->exit(Failed);
    }
}

void MJsonDownAndAnalysis::dropTimer()
{
    if (!m_timer)
        return;
    m_timer->stop();
    disconnect(m_timer, nullptr, this, nullptr);
    m_timer->deleteLater();
    m_timer = nullptr;
}
