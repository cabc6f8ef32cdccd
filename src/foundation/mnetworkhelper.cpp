#include "mnetworkhelper.h"

#include "downfilethread.h"
#include "mbodylimit.h"
#include "mlog.h"
#include "mreplycheck.h"
#include "mtimeouts.h"
#include "mweburl.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QThreadStorage>
#include <QTimer>
#include <QUrl>

#include <cstring>

namespace {

// The redirect probe of the non-blocking download has no call time-out to borrow.
const int kUnboundedProbeMs = 60000;

enum WaitResult { Finished = 0, Aborted = -1, Destroyed = -2 };

// Keeps no cookie: a service's cookie is never sent back with a later call, as when each call
// had a manager of its own.
class NoCookieJar : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// The text exchanges of one thread share one manager: its connection to a service stays open
// from one call to the next and its network thread starts once. Files keep a manager per call,
// so that long downloads never hold the connections a short call waits for. The manager goes
// with its thread (for the main thread, with the application object).
QNetworkAccessManager *threadManager()
{
    static QThreadStorage<QNetworkAccessManager *> managers;
    if (!managers.hasLocalData()) {
        auto *manager = new QNetworkAccessManager;
        manager->setCookieJar(new NoCookieJar(manager));
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        managers.setLocalData(manager);
    }
    return managers.localData();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// QUpFile

QUpFile::QUpFile(const QString &filePath, const QByteArray &head, const QByteArray &tail,
                 QObject *parent)
    : QIODevice(parent)
    , m_file(new QFile(filePath, this))
    , m_head(head)
    , m_tail(tail)
{
}

bool QUpFile::openFile()
{
    return m_file->open(QIODevice::ReadOnly);
}

qint64 QUpFile::size() const
{
    return m_head.size() + m_file->size() + m_tail.size();
}

bool QUpFile::seek(qint64 pos)
{
    if (!QIODevice::seek(pos))
        return false;
    m_delivered = pos;
    return true;
}

qint64 QUpFile::readData(char *data, qint64 maxSize)
{
    if (!m_file->isOpen())
        return -1;
    const qint64 headEnd = m_head.size();
    const qint64 fileEnd = headEnd + m_file->size();
    const qint64 total = fileEnd + m_tail.size();
    qint64 done = 0;

    if (m_delivered < headEnd && done < maxSize) {
        const qint64 n = qMin(headEnd - m_delivered, maxSize - done);
        std::memcpy(data + done, m_head.constData() + m_delivered, size_t(n));
        done += n;
        m_delivered += n;
    }
    if (done < maxSize && m_delivered >= headEnd && m_delivered < fileEnd) {
        const qint64 offset = m_delivered - headEnd;
        if (m_file->pos() != offset && !m_file->seek(offset))
            return done > 0 ? done : -1;
        const qint64 n = m_file->read(data + done, qMin(fileEnd - m_delivered, maxSize - done));
        if (n <= 0)   // the file shrank or cannot be read: end the body as an error
            return done > 0 ? done : -1;
        done += n;
        m_delivered += n;
    }
    if (done < maxSize && m_delivered >= fileEnd && m_delivered < total) {
        const qint64 offset = m_delivered - fileEnd;
        const qint64 n = qMin(total - m_delivered, maxSize - done);
        std::memcpy(data + done, m_tail.constData() + offset, size_t(n));
        done += n;
        m_delivered += n;
    }
    return done;
}

qint64 QUpFile::writeData(const char *, qint64)
{
    return -1;
}

// ---------------------------------------------------------------------------------------------
// MNetworkHelper

MNetworkHelper::MNetworkHelper(QObject *parent)
    : QObject(parent)
{
}

MNetworkHelper::~MNetworkHelper()
{
    // A call may be waiting further up the stack: let it return (it sees that we are gone).
    if (m_loop)
        m_loop->exit(Destroyed);
    dropFile();   // an unfinished download leaves nothing behind
    if (m_reply && m_reply->manager() != m_manager) {
        // A shared manager's reply ends with its call, not with the manager.
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
        m_reply->deleteLater();
    }
    if (m_manager) {
        disconnect(m_manager, nullptr, this, nullptr);
        delete m_manager;
    }
}

QString MNetworkHelper::encodeValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value.toUtf8()));
}

QByteArray MNetworkHelper::formBody(const QList<QPair<QString, QString>> &fields)
{
    QByteArray body;
    for (const auto &field : fields) {
        if (!body.isEmpty())
            body += '&';
        body += field.first.toUtf8() + '=' + encodeValue(field.second).toLatin1();
    }
    return body;
}

QString MNetworkHelper::logSafeUrl(const QString &url)
{
    return QUrl(url).adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString();
}

// A manager left from an earlier call goes, with its transfer.
void MNetworkHelper::dropManager()
{
    if (m_manager) {
        disconnect(m_manager, nullptr, this, nullptr);
        m_manager->deleteLater();
        m_manager = nullptr;
    }
    m_reply = nullptr;
}

void MNetworkHelper::newManager(bool forUpload)
{
    dropManager();
    m_manager = new QNetworkAccessManager(this);
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    if (forUpload)
        connect(m_manager, &QNetworkAccessManager::finished, this, &MNetworkHelper::slotUploadFinished);
    else
        connect(m_manager, &QNetworkAccessManager::finished, this, &MNetworkHelper::slotReplyFinished);
}

QNetworkAccessManager *MNetworkHelper::sharedManager()
{
    dropManager();
    return threadManager();
}

void MNetworkHelper::watchEnd()
{
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { slotReplyFinished(reply); });
}

QNetworkRequest MNetworkHelper::request(const QString &url) const
{
    QNetworkRequest req{QUrl(url)};
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return req;
}

int MNetworkHelper::wait(int timeoutMs)
{
    QEventLoop loop;
    m_loop = &loop;
    const int limit = MTimeouts::effective(timeoutMs);
    if (limit > 0) {
        delete m_timer;
        auto *timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, &MNetworkHelper::timeout);
        m_timer = timer;
        timer->start(limit);
    }
    QPointer<MNetworkHelper> self(this);
    m_waiting = true;
    const int code = loop.exec();
    if (!self)
        return Destroyed;
    m_waiting = false;
    m_loop = nullptr;
    delete m_timer;   // serves this call only
    return code;
}

void MNetworkHelper::timeout()
{
    MLOG_WARN() << "network call ended by time-out or abort";
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    m_aborted = true;   // reset when the next call starts
    if (m_probe)
        m_probe->timeout();
    if (m_loop) {
        QEventLoop *loop = m_loop;
        m_loop = nullptr;   // a reply finishing in the same pass does not overturn the abort
        loop->exit(Aborted);
    }
}

void MNetworkHelper::releaseReply()
{
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->deleteLater();
    }
    m_reply = nullptr;
}

bool MNetworkHelper::refuseWhileBusy(const QString &url)
{
    if (!m_loop && !m_probe && !m_waiting)
        return false;
    // One exchange at a time: the waiting call keeps its reply, loop and timer and ends as usual,
    // also when its loop has ended and it has not yet returned to its caller.
    MLOG_WARN() << "refused: this helper is still waiting for an earlier call; not sent:"
                << logSafeUrl(url);
    return true;
}

void MNetworkHelper::watchBodySize()
{
    m_tooLarge = false;
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        if (m_tooLarge || !MBodyLimit::exceeded(qMax(received, total)))
            return;
        m_tooLarge = true;
        MLOG_WARN() << "reply too large for memory, dropped:" << logSafeUrl(reply->url().toString());
        reply->abort();
    });
}

QByteArray MNetworkHelper::textExchange(const QByteArray &verb, const QString &url,
                                        const QByteArray &body, int timeout)
{
    if (refuseWhileBusy(url))
        return QByteArray();
    m_blocking = true;
    m_aborted = false;
    m_lastStatus = 0;
    QNetworkAccessManager *manager = sharedManager();
    QNetworkRequest req = request(url);
    askForBodyAsSent(req);
    if (verb == "POST") {
        req.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
        m_reply = manager->post(req, body);
    } else if (verb == "DELETE") {
        m_reply = manager->deleteResource(req);
    } else {
        m_reply = manager->get(req);
    }
    watchEnd();
    watchText();
    const int code = wait(timeout);
    if (code == Destroyed)
        return QByteArray();
    if (verb == "POST")
        MLOG_WARN() << "POST" << logSafeUrl(url) << "result" << code;
    return textResult(code, url);
}

void MNetworkHelper::watchText()
{
    // The body is taken block by block as it arrives, never in one copy at the end.
    m_body = QByteArray();
    m_reply->setReadBufferSize(kReplyReadBlockBytes);
    connect(m_reply, &QNetworkReply::readyRead, this, &MNetworkHelper::takeText);
    watchBodySize();
}

QByteArray MNetworkHelper::textResult(int code, const QString &url)
{
    QByteArray result;
    if (code == Finished && m_reply && !m_tooLarge)
        takeText();   // whatever is left after the last notice
    if (m_faulter)
        m_faulter->stop();   // before the body is handed on or dropped
    if (code == Finished && m_reply && !m_tooLarge) {
        result.swap(m_body);
        m_lastStatus = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Half a reply is no reply: the caller sees the same empty result as for a failure.
        if (!replyIsComplete(m_reply, result.size())) {
            MLOG_WARN() << "incomplete reply dropped:" << logSafeUrl(url) << m_reply->error();
            result.clear();
        }
    } else if (m_reply) {
        m_reply->abort();
    }
    m_body = QByteArray();
    releaseReply();
    return result;
}

void MNetworkHelper::takeText()
{
    if (!m_reply || m_tooLarge)
        return;
    if (!m_faulter)
        m_faulter.reset(new BodyPageFaulter);
    if (!takeBoundedBody(m_reply, m_body, m_faulter.get())) {
        m_tooLarge = true;
        MLOG_WARN() << "reply too large for memory, dropped:" << logSafeUrl(m_reply->url().toString());
        m_reply->abort();
    }
}

QByteArray MNetworkHelper::getDataByBlock(const QString &url, int timeout)
{
    return textExchange("GET", url, QByteArray(), timeout);
}

QByteArray MNetworkHelper::deleteDataByBlock(const QString &url, int timeout)
{
    return textExchange("DELETE", url, QByteArray(), timeout);
}

QByteArray MNetworkHelper::postDataByBlock(const QString &url, const QByteArray &body, int timeout)
{
    return textExchange("POST", url, body, timeout);
}

int MNetworkHelper::headByBlock(const QString &url, QString &location, int timeout)
{
    location.clear();
    if (refuseWhileBusy(url))
        return 404;
    m_blocking = true;
    m_aborted = false;
    m_reply = sharedManager()->head(request(url));
    watchEnd();
    const int code = wait(timeout);
    if (code == Destroyed)
        return 404;
    if (code != Finished || !m_reply) {
        if (m_reply)
            m_reply->abort();
        releaseReply();
        return 404;
    }
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status <= 399)
        location = QString::fromUtf8(m_reply->rawHeader("Location"));
    releaseReply();
    return status;
}

QString MNetworkHelper::probe(const QString &url, int timeoutMs)
{
    auto *helper = new MNetworkHelper(this);
    m_probe = helper;
    QString location;
    QPointer<MNetworkHelper> self(this);
    const int status = helper->headByBlock(url, location, timeoutMs);
    if (!self)
        return QString();
    delete helper;
    if ((status == 301 || status == 302) && !location.isEmpty()) {
        const QString moved = QUrl(url).resolved(QUrl(location)).toString();
        if (isWebUrl(moved))
            return moved;
        MLOG_WARN() << "redirect refused, not a web address:" << logSafeUrl(url);
        return QString();
    }
    return url;
}

bool MNetworkHelper::startFileExchange(const QString &url, const QString &filePath, FileMode mode,
                                       int probeTimeout)
{
    m_aborted = false;
    newManager(false);
    dropFile();
    m_fileMode = mode;
    m_written = 0;
    m_statusChecked = false;
    m_targetPath = filePath;

    // The body goes to a name of its own and takes the file's name only when it is complete:
    // while it loads, nobody finds a half-written file under the name and takes it as done.
    QString writePath = DownFileThread::partialPath(filePath);
    QIODevice::OpenMode openMode = QIODevice::WriteOnly;
    if (QFile::exists(filePath))
        QFile::remove(filePath);
    if (mode == ResumedFile) {
        writePath = filePath + QStringLiteral(".tmp");
        openMode |= QIODevice::Append;
    }
    m_file = new QFile(writePath, this);
    if (!m_file->open(openMode)) {
        MLOG_WARN() << "cannot open" << writePath;
        delete m_file;
        m_file = nullptr;
        return false;
    }
    const qint64 offset = m_file->size();

    QString target = url;
    if (mode != PlainFile) {
        QPointer<MNetworkHelper> self(this);
        target = probe(url, probeTimeout);
        if (!self)
            return false;
        if (m_aborted || target.isEmpty()) {
            dropFile();
            return false;
        }
    }

    QNetworkRequest req = request(target);
    // The file keeps the bytes as sent, counted against the announced length and the range.
    askForIdentityBody(req);
    if (mode == ResumedFile)
        req.setRawHeader("Range", "bytes=" + QByteArray::number(offset) + '-');
    m_reply = m_manager->get(req);
    // Written to the file block by block: the reply never holds more than one block.
    m_reply->setReadBufferSize(kReplyReadBlockBytes);
    connect(m_reply, &QNetworkReply::readyRead, this, &MNetworkHelper::slotReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &MNetworkHelper::updateDataReadProgress);
    return true;
}

void MNetworkHelper::slotReadyRead()
{
    if (!m_file || !m_reply)
        return;
    if (!m_statusChecked) {
        m_statusChecked = true;
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A service that ignores the range sends the whole file again: start over.
        if (m_fileMode == ResumedFile && status == 200 && m_file->size() > 0) {
            m_file->resize(0);
            m_file->seek(0);
        }
    }
    const QByteArray chunk = m_reply->readAll();
    if (chunk.isEmpty())
        return;
    if (m_file->write(chunk) != chunk.size())
        MLOG_WARN() << "write failed" << m_file->fileName();
    m_written += chunk.size();
}

bool MNetworkHelper::finishFile()
{
    if (!m_file)
        return false;
    slotReadyRead();
    bool ok = m_reply && m_reply->error() == QNetworkReply::NoError;
    if (ok) {
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const qint64 length = announcedLength(m_reply);
        // A redirect that was not followed (or a refusal) carries a page about the file, not
        // the file: kept, it would pass for the download and never be fetched again.
        ok = status < 300 && (length < 0 || length == m_written);
    }
    ok = m_file->flush() && ok;
    ok = ok && m_file->error() == QFileDevice::NoError;
    m_file->close();
    if (!ok) {
        MLOG_WARN() << "download incomplete or refused" << logSafeUrl(m_reply ? m_reply->url().toString() : QString());
        m_file->remove();
    } else {
        QFile::remove(m_targetPath);
        ok = m_file->rename(m_targetPath);
        if (!ok)
            m_file->remove();
    }
    delete m_file;
    m_file = nullptr;
    return ok;
}

void MNetworkHelper::dropFile()
{
    if (!m_file)
        return;
    m_file->close();
    m_file->remove();
    delete m_file;
    m_file = nullptr;
}

bool MNetworkHelper::blockingFile(const QString &url, const QString &filePath, FileMode mode,
                                  int timeout)
{
    if (refuseWhileBusy(url))
        return false;
    m_blocking = true;
    if (!startFileExchange(url, filePath, mode, timeout))
        return false;
    const int code = wait(timeout);
    if (code == Destroyed)
        return false;
    bool ok = false;
    if (code == Finished) {
        ok = finishFile();
    } else {
        if (m_reply)
            m_reply->abort();
        dropFile();
    }
    releaseReply();
    if (ok)
        emit downloadFinished();
    return ok;
}

bool MNetworkHelper::saveToFileByBlack(const QString &url, const QString &filePath, int timeout)
{
    return blockingFile(url, filePath, PlainFile, timeout);
}

bool MNetworkHelper::downloadFileByBlock(const QString &url, const QString &filePath, int timeout)
{
    return blockingFile(url, filePath, ProbedFile, timeout);
}

bool MNetworkHelper::breakpointResume(const QString &url, const QString &filePath, int timeout)
{
    return blockingFile(url, filePath, ResumedFile, timeout);
}

void MNetworkHelper::downloadFile(const QString &url, const QString &filePath)
{
    if (refuseWhileBusy(url))
        return;
    QPointer<MNetworkHelper> self(this);
    m_blocking = false;
    const bool started = startFileExchange(url, filePath, ProbedFile, kUnboundedProbeMs);
    if (self && !started)
        m_blocking = true;
}

void MNetworkHelper::slotReplyFinished(QNetworkReply *reply)
{
    if (reply != m_reply)
        return;   // a reply of a call that has already ended
    if (m_loop) {
        QEventLoop *loop = m_loop;
        m_loop = nullptr;
        loop->exit(Finished);
    }
    if (!m_blocking) {
        const bool ok = finishFile();
        releaseReply();
        m_blocking = true;
        if (ok)
            emit downloadFinished();
    }
}

void MNetworkHelper::slotUploadFinished(QNetworkReply *reply)
{
    if (reply != m_reply)
        return;
    if (m_loop) {
        QEventLoop *loop = m_loop;
        m_loop = nullptr;
        loop->exit(Finished);
    }
    if (!m_blocking)
        m_blocking = true;
}

QByteArray MNetworkHelper::upload(const QString &url, const QString &label, const QString &filePath,
                                  const QString &password, const QString &description)
{
    if (refuseWhileBusy(url))
        return QByteArray();
    m_aborted = false;
    m_blocking = false;
    m_lastStatus = 0;
    newManager(true);

    const QByteArray boundary =
        "--" + QByteArray::number(QRandomGenerator::global()->generate64() >> 1);
    const QByteArray separator = "\r\n--" + boundary + "\r\n";
    const QByteArray closing = "\r\n--" + boundary + "--\r\n";
    // Only the base name goes into the header, without characters that would end it.
    QString name = QFileInfo(filePath).fileName();
    name.remove(QLatin1Char('"')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));

    const QByteArray head = "--" + boundary + "\r\n"
        + "Content-Disposition: form-data; name=\"action\"\r\n\r\n" + "file_upload" + separator
        + "Content-Disposition: form-data; name=\"upload\"; filename=\"" + name.toUtf8() + "\"\r\n"
        + "Content-Type: application/octet-stream\r\n\r\n";
    const QByteArray tail = separator
        + "Content-Disposition: form-data; name=\"password\"\r\n\r\n" + password.toUtf8() + separator
        + "Content-Disposition: form-data; name=\"description\"\r\n\r\n" + description.toUtf8()
        + separator + "Content-Disposition: form-data; name=\"agree\"\r\n\r\n" + "1" + closing;

    delete m_upFile;
    m_upFile = new QUpFile(filePath, head, tail, this);
    if (!m_upFile->openFile() || !m_upFile->open(QIODevice::ReadOnly)) {
        MLOG_WARN() << "upload" << mlogPrintable(label) << mlogPrintable(filePath) << "cannot be opened";
        m_blocking = true;
        return QByteArray();
    }

    QNetworkRequest req = request(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, "multipart/form-data; boundary=" + boundary);
    req.setHeader(QNetworkRequest::ContentLengthHeader, m_upFile->size());
    askForBodyAsSent(req);
    m_reply = m_manager->post(req, m_upFile);
    connect(m_reply, &QNetworkReply::uploadProgress, this, &MNetworkHelper::updateDataReadProgress);
    // The service's answer is read like any text reply, within the same bound.
    watchText();

    const int code = wait(0);
    if (code == Destroyed)
        return QByteArray();
    MLOG_WARN() << "upload" << mlogPrintable(label) << mlogPrintable(filePath)
                << mlogPrintable(description) << "result" << code;
    const QByteArray body = textResult(code, url);
    m_blocking = true;
    return body;
}
