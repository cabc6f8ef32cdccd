#pragma once
// The client's one-call-one-exchange HTTP tool: each operation sends one request and waits for
// its end in a local event loop (the GUI keeps painting), then hands back the body, a status
// or a finished file. Screens and data services create one per page, usually as a child.
// Text calls of one thread go through one manager and keep their connection to a service open
// between calls; cookies are never kept.

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <memory>

class BodyPageFaulter;
class QEventLoop;
class QFile;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QTimer;

// The body of a multipart upload: a head block, the bytes of one file read from disk as they
// are sent, and a tail block. Read-only.
class QUpFile : public QIODevice
{
    Q_OBJECT
public:
    QUpFile(const QString &filePath, const QByteArray &head, const QByteArray &tail,
            QObject *parent = nullptr);

    bool openFile();   // opens the file for reading
    qint64 size() const override;
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    QFile *m_file;
    QByteArray m_head;
    QByteArray m_tail;
    qint64 m_delivered = 0;
};

class MNetworkHelper : public QObject
{
    Q_OBJECT
public:
    explicit MNetworkHelper(QObject *parent = nullptr);
    ~MNetworkHelper() override;

    // Time-outs are in milliseconds; 0 or less waits without limit (until the reply ends or
    // timeout() is called). The URL text is used as given: callers encode the values they put
    // into it (see encodeValue and formBody).

    // A call made while an earlier call of this helper still waits (from a slot run during
    // that wait) is refused at once with a logged reason and returns its failure value; the
    // waiting call goes on and ends as usual.

    // The whole reply body whatever the HTTP status; empty on time-out, abort, network failure,
    // a body cut short, or a body longer than MBodyLimit (a compressed body counted by the
    // bytes it inflates to).
    QByteArray getDataByBlock(const QString &url, int timeout);
    QByteArray deleteDataByBlock(const QString &url, int timeout);
    // POST of a form body ("application/x-www-form-urlencoded"), sent unchanged.
    QByteArray postDataByBlock(const QString &url, const QByteArray &body, int timeout);
    // The HTTP status; 404 on time-out or abort, 0 when there is no status (network failure).
    // For a status from 300 to 399 location receives the "Location" header, else it is empty.
    int headByBlock(const QString &url, QString &location, int timeout);

    // File downloads succeed only for a complete body with a status below 400; otherwise, and
    // on time-out or abort, the partial file is removed and the call returns false. The file
    // holds the body as sent, asked for uncompressed ("identity"): a service that compresses
    // anyway leaves its compressed bytes, and the announced length counts those.
    bool saveToFileByBlack(const QString &url, const QString &filePath, int timeout);
    // As saveToFileByBlack, after a redirect probe (one 301/302 is followed).
    bool downloadFileByBlock(const QString &url, const QString &filePath, int timeout);
    // Returns once the request is issued; downloadFinished() follows when the file is complete.
    void downloadFile(const QString &url, const QString &filePath);
    // Appends to "<filePath>.tmp" from its current size (Range request) and moves it to
    // filePath when complete.
    bool breakpointResume(const QString &url, const QString &filePath, int timeout);
    // Multipart upload of one file, streamed from disk; waits without a time-out. The reply
    // body, or empty when the file cannot be opened, the call is aborted or the reply is one
    // that getDataByBlock would refuse.
    QByteArray upload(const QString &url, const QString &label, const QString &filePath,
                      const QString &password, const QString &description);

    // A value percent-encoded from its UTF-8 bytes for a URL path, query or form body.
    // Letters, digits and "-._~" stay as they are.
    static QString encodeValue(const QString &value);
    // "name1=value1&name2=value2" with every value encoded by encodeValue.
    static QByteArray formBody(const QList<QPair<QString, QString>> &fields);
    // The URL without its query, fragment and user information: safe to write to the log.
    static QString logSafeUrl(const QString &url);

    // The HTTP status of the last text exchange or upload that ended with a reply; 0 when it
    // ended without one (time-out, abort, network failure) or before any call.
    int lastStatus() const { return m_lastStatus; }

public slots:
    // Ends the current wait as a failure (the operation returns its failure value). Does
    // nothing when no call is waiting.
    void timeout();

signals:
    void updateDataReadProgress(qint64 done, qint64 total);
    void downloadFinished();

private slots:
    void slotReadyRead();
    void takeText();
    void slotReplyFinished(QNetworkReply *reply);
    void slotUploadFinished(QNetworkReply *reply);

private:
    enum FileMode { PlainFile, ProbedFile, ResumedFile };

    void dropManager();
    void newManager(bool forUpload);
    // The thread's manager for a text exchange or probe; drops this helper's own manager.
    QNetworkAccessManager *sharedManager();
    // Ends the wait when the current reply of the shared manager finishes.
    void watchEnd();
    QNetworkRequest request(const QString &url) const;
    // Runs the local loop; 0 when the reply finished, -1 when timeout() ended it, -2 when the
    // helper was destroyed meanwhile (then no member may be touched).
    int wait(int timeoutMs);
    // True (and logged) when a call of this helper is waiting: the new call must not start.
    bool refuseWhileBusy(const QString &url);
    // Aborts the current reply once its body passes MBodyLimit (m_tooLarge then tells).
    void watchBodySize();
    QByteArray textExchange(const QByteArray &verb, const QString &url, const QByteArray &body,
                            int timeout);
    // Takes the current reply's body as it arrives, within MBodyLimit counted in the bytes it
    // inflates to (its request is made with askForBodyAsSent).
    void watchText();
    // The text call's result once its wait ended with code: the whole body of a complete reply,
    // else empty. Releases the reply.
    QByteArray textResult(int code, const QString &url);
    bool startFileExchange(const QString &url, const QString &filePath, FileMode mode,
                           int probeTimeout);
    bool blockingFile(const QString &url, const QString &filePath, FileMode mode, int timeout);
    QString probe(const QString &url, int timeoutMs);
    // Writes the rest of the body, closes the file and tells whether it is complete; removes
    // the file when it is not.
    bool finishFile();
    void dropFile();
    void releaseReply();

    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QFile *m_file = nullptr;
    QPointer<QTimer> m_timer;
    QPointer<QEventLoop> m_loop;
    bool m_waiting = false;   // a call's wait has not returned to it yet (its loop may have ended)
    bool m_blocking = true;
    QUpFile *m_upFile = nullptr;

    QPointer<MNetworkHelper> m_probe;   // the redirect probe of a running download
    bool m_aborted = false;             // timeout() during the redirect probe
    FileMode m_fileMode = PlainFile;
    QString m_targetPath;               // where a resumed download ends up
    qint64 m_written = 0;               // bytes written to the file by this exchange
    bool m_statusChecked = false;
    int m_lastStatus = 0;
    bool m_tooLarge = false;            // the text reply passed MBodyLimit
    QByteArray m_body;                  // the text reply's body as it arrives
    // Maps a large body's pages ahead of the data; declared after m_body, so it stops first.
    std::unique_ptr<BodyPageFaulter> m_faulter;
};
