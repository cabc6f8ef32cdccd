/*
 * Offers blocking calls, passed straight to one helper object, and a resumable download carried
 * out by a worker thread. A start request is stored as pending and becomes a thread as soon as
 * none is current. The worker writes to the partial file and reports by signals that are queued to
 * the tool's thread, so the tool's state is touched there alone, and the abort flag is the one
 * thing the tool changes in a running worker. The end report decides what follows: finished,
 * paused, or a new worker for the pending request.
 */
#include "mnetworktool.h"

#include "mnetworkhelper.h"
#include "mreplycheck.h"
#include "mtransferfetch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QThread>
#include <QUrl>

#include <atomic>

namespace TarvelTools {

namespace {
const qint64 kReadBufferBytes = 1024 * 1024;
const qint64 kProgressIntervalMs = 100;

bool isWebScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
} // namespace

// One resumable download on its own thread with its own access manager. It appends to the
// partial file from its current size, starts over when the server sends the whole body or
// refuses the range (416), and renames the partial file once it is complete.
class MResumeTransfer : public QThread
{
    Q_OBJECT
public:
    MResumeTransfer(const QString &url, const QString &filePath)
        : m_url(url)
        , m_path(filePath)
    {
        // The thread object lives in the thread that created it, so that thread's event loop
        // deletes it after run() has returned. Nobody else may delete it.
        connect(this, &QThread::finished, this, &QObject::deleteLater);
    }

    // Called from the tool's thread while run() reads the flag in the worker, hence the atomic. It
    // only asks: the transfer ends when the fetch next checks.
    void abort() { m_abort.store(true); }

signals:
    void progress(qint64 received, qint64 total);
    void ended(bool complete, qint64 bytesInFile);

protected:
    void run() override
    {
        const QString part = MNetworkTool::partialPath(m_path);
        QFile file(part);
        const QUrl url(m_url);
        // ReadWrite creates a missing file but does not truncate an existing one, so the bytes of
        // an earlier attempt survive the opening.
        if (!isWebScheme(url) || !file.open(QIODevice::ReadWrite)) {
            emit ended(false, QFileInfo(part).size());
            return;
        }
        // Created inside run() so that it belongs to the worker thread; a manager may only be used
        // from the thread it lives in.
        QNetworkAccessManager manager;
        // A refused range means the partial file no longer fits the package: one new start.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Read anew on each attempt. After a refused range the file is empty, so the second
            // request carries no Range header, and a further 416 counts as a plain failure.
            qint64 offset = file.size();
            bool restart = false;
            qint64 expected = -1;
            qint64 received = 0;
            bool writeFailed = false;
            QElapsedTimer sinceNotice;
            sinceNotice.start();

            QNetworkRequest request(url);
            // With 5000 bytes on disk the header reads "bytes=5000-", which asks for everything
            // from the 5001st byte on.
            if (offset > 0)
                request.setRawHeader("Range", "bytes=" + QByteArray::number(offset) + '-');
            MTransferFetch fetch(&manager);
            fetch.setReadBufferSize(kReadBufferBytes);
            fetch.setAbortCheck([this] { return m_abort.load(); });
            // Decides before any body data is written where that data belongs in the file.
            // Returning false gives the exchange up, and the partial file keeps its bytes unless a
            // restart was asked for. The address is checked again because a redirect may have led
            // elsewhere.
            fetch.setHeadersHandler([&](QNetworkReply *reply) {
                if (!isWebScheme(reply->url()))
                    return false;
                const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                if (status == 416 && offset > 0) {
                    restart = true;
                    return false;
                }
                if (status == 206) {
                    const qint64 start = contentRangeStart(reply->rawHeader("Content-Range"));
                    // A partial reply must begin where the file ends, or at 0, which rewrites it.
                    // With 5000 bytes held, a reply starting at 4000 or 6000 is turned down, as it
                    // fits neither case.
                    if (start != offset && start != 0)
                        return false;
                    offset = start;
                } else if (status == 200) {
                    offset = 0;   // the whole body: the partial file starts over
                } else {
                    return false;
                }
                // Cuts off whatever lies beyond the starting point and writes on from there, so no
                // old bytes remain behind a shorter new body.
                if (!file.resize(offset) || !file.seek(offset))
                    return false;
                expected = announcedLength(reply);
                return true;
            });
            fetch.setDataHandler([&](QNetworkReply *reply) {
                const QByteArray block = reply->readAll();
                // A short write, as on a full disk, counts as failure. The flag keeps the file
                // from being renamed as complete further down.
                if (file.write(block) != block.size()) {
                    writeFailed = true;
                    return false;
                }
                received += block.size();
                // At most one notice per 100 ms, so that a fast transfer does not flood the
                // receiver's event queue.
                if (sinceNotice.elapsed() >= kProgressIntervalMs) {
                    sinceNotice.restart();
                    emit progress(received, expected);
                }
                return true;
            });
            const MTransferFetch::Result result = fetch.get(request);
            // A stop requested in the meantime wins over the restart: the partial file is not
            // emptied and no second request goes out.
            if (restart && !m_abort.load()) {
                file.resize(0);
                continue;
            }
            if (result.ok() && !writeFailed && (result.status == 200 || result.status == 206)) {
                // The throttle may have swallowed the last notice, so a closing one is sent. When
                // the length was not announced, the received count stands in as the total.
                emit progress(received, expected > 0 ? expected : received);
                file.close();
                // QFile::rename does not overwrite, so an earlier file of that name has to go
                // first.
                QFile::remove(m_path);
                if (QFile::rename(part, m_path)) {
                    emit ended(true, QFileInfo(m_path).size());
                    return;
                }
                emit ended(false, QFileInfo(part).size());
                return;
            }
            break;
        }
        // Brings buffered bytes to disk before the report, because a pending restart may open the
        // same partial file while this thread is still ending.
        file.flush();
        emit ended(false, file.size());
    }

private:
    const QString m_url;
    const QString m_path;
    std::atomic<bool> m_abort{false};
};

MNetworkTool::MNetworkTool(QObject *parent)
    : QObject(parent)
    , m_helper(new MNetworkHelper(this))
{
    connect(m_helper, &MNetworkHelper::updateDataReadProgress, this, &MNetworkTool::updateDataReadProgress);
}

MNetworkTool::~MNetworkTool()
{
    // The thread ends at its next check and deletes itself; nothing waits for it here.
    if (m_transfer) {
        // Disconnected before the stop, so that the worker's last signals no longer reach a tool
        // being destroyed.
        m_transfer->disconnect(this);
        m_transfer->abort();
    }
}

QString MNetworkTool::partialPath(const QString &filePath)
{
    return filePath + QStringLiteral(".part");
}

QByteArray MNetworkTool::getDataByBlock(const QString &url, int timeout)
{
    return m_helper->getDataByBlock(url, timeout);
}

QByteArray MNetworkTool::postDataByBlock(const QString &url, const QByteArray &body, int timeout)
{
    return m_helper->postDataByBlock(url, body, timeout);
}

QByteArray MNetworkTool::deleteDataByBlock(const QString &url, int timeout)
{
    return m_helper->deleteDataByBlock(url, timeout);
}

QByteArray MNetworkTool::upload(const QString &url, const QString &label, const QString &filePath,
                                const QString &password, const QString &description)
{
    return m_helper->upload(url, label, filePath, password, description);
}

bool MNetworkTool::saveToFileByBlack(const QString &url, const QString &filePath, int timeout)
{
    return m_helper->saveToFileByBlack(url, filePath, timeout);
}

// Only the latest request is remembered: a second call made while a worker is current replaces the
// stored address and path.
void MNetworkTool::breakpointResume(const QString &url, const QString &filePath)
{
    m_pendingUrl = url;
    m_pendingPath = filePath;
    m_pending = true;
    if (!m_transfer)
        startTransfer();
    // Otherwise the earlier transfer is still winding down; this one starts when it has.
}

bool MNetworkTool::isTransferRunning() const
{
    return m_transfer != nullptr;
}

void MNetworkTool::startTransfer()
{
    m_pending = false;
    auto *transfer = new MResumeTransfer(m_pendingUrl, m_pendingPath);
    m_transfer = transfer;
    // Connected before start(), so no report can be missed.
    connect(transfer, &MResumeTransfer::progress, this, &MNetworkTool::updateDataReadProgress);
    connect(transfer, &MResumeTransfer::ended, this, &MNetworkTool::onTransferEnded);
    transfer->start();
}

void MNetworkTool::onTransferEnded(bool complete, qint64 bytesInFile)
{
    if (sender() != m_transfer)
        return;
    // Cleared before any signal goes out, so a slot that calls breakpointResume() in answer starts
    // a new worker at once.
    m_transfer = nullptr;
    if (complete) {
        m_pending = false;
        emit downloadFinished();
        return;
    }
    if (m_pending) {
        // Restarted while stopping: the new transfer takes over the partial file.
        startTransfer();
        return;
    }
    emit downloadPaused(bytesInFile);
}

void MNetworkTool::timeout()
{
    m_helper->timeout();
    // Drops a waiting restart as well; otherwise the aborted worker's end report would start the
    // download again.
    m_pending = false;
    if (m_transfer)
        m_transfer->abort();
}

} // namespace TarvelTools

#include "mnetworktool.moc"
