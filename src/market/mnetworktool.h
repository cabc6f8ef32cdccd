#pragma once
// The HTTP tool kit's client: blocking requests and file downloads that keep the caller's
// event loop running, and a resumable package download that runs on a thread of its own and
// reports through signals. The blocking calls are the client's one network helper; the
// resumable transfer is one exchange of the transfer workers' fetch step.
//
// It lives in the packages library because its transfers are the foundation's, which the
// platform layer below it cannot reach.

#include <QObject>
#include <QPointer>
#include <QString>

class MNetworkHelper;

namespace TarvelTools {

class MResumeTransfer;

class MNetworkTool : public QObject
{
    Q_OBJECT
public:
    explicit MNetworkTool(QObject *parent = nullptr);
    ~MNetworkTool() override;

    // Time-outs in milliseconds; 0 or less waits without limit. Failure values: an empty
    // body, false.
    QByteArray getDataByBlock(const QString &url, int timeout);
    QByteArray postDataByBlock(const QString &url, const QByteArray &body, int timeout);
    QByteArray deleteDataByBlock(const QString &url, int timeout);
    QByteArray upload(const QString &url, const QString &label, const QString &filePath,
                      const QString &password, const QString &description);
    // True only for a complete file; a failed download leaves no file behind.
    bool saveToFileByBlack(const QString &url, const QString &filePath, int timeout);

    // Starts (or continues) the download of url into filePath and returns at once; no signal
    // is emitted before it returns. The bytes gather in "<filePath>.part", which becomes
    // filePath when complete; a later call goes on from the bytes that file holds. Ends with
    // downloadFinished() (complete file) or downloadPaused(bytes in the partial file): after
    // timeout(), an HTTP error, a cut reply or a redirect that leaves http(s).
    void breakpointResume(const QString &url, const QString &filePath);
    bool isTransferRunning() const;

    // The partial file of a resumable download.
    static QString partialPath(const QString &filePath);

public slots:
    // Ends the blocking call that is waiting and interrupts the resumable transfer.
    void timeout();

signals:
    // Bytes received in this exchange and bytes expected in it (-1 or 0 when unknown).
    void updateDataReadProgress(qint64 received, qint64 total);
    void downloadFinished();
    void downloadPaused(qint64 bytesInFile);

private:
    void startTransfer();
    void onTransferEnded(bool complete, qint64 bytesInFile);

    MNetworkHelper *m_helper;
    QPointer<MResumeTransfer> m_transfer;
    // A start asked for while the previous transfer was still winding down.
    QString m_pendingUrl;
    QString m_pendingPath;
    bool m_pending = false;
};

} // namespace TarvelTools
