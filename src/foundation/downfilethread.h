#pragma once
// Downloads one file at a time for the resumable download manager: asks the server for the
// file's length, fetches the rest from a resume offset with a ranged GET into "<file>.part",
// and renames it to the file once every byte is there, so a partial download never looks
// finished. Reports the length, the progress and the end. The manager owns and reuses it.

#include <QString>
#include <QThread>

#include <atomic>

class DownFileThread : public QThread
{
    Q_OBJECT
public:
    explicit DownFileThread(const QString &defaultDir, QObject *parent = nullptr);
    ~DownFileThread() override;

    // The file a URL is downloaded to: the folder, "/" and the last piece of the URL's path;
    // empty when the URL gives no file name.
    static QString targetPath(const QString &dir, const QString &url);
    // Where the bytes of an unfinished download of that file are kept: "<file>.part", or a
    // digest name beside it when the file's name is already at the length limit. Every
    // download that renames its bytes into place when complete uses it.
    static QString partialPath(const QString &target);

    // False unless the worker is idle. startOffset: bytes already in the partial file.
    bool start(const QString &url, qint64 startOffset, qint64 endOffset, int taskId, const QString &dir);
    // Ends the download at once; its partial file is deleted and no end is reported.
    void stop();
    bool isIdle() const { return m_idle.load(); }
    int taskId() const { return m_taskId.load(); }

signals:
    void taskFileSize_signals(int taskId, qint64 totalSize);
    void downProgress_signals(int taskId, qint64 size, float percent, float speedKBs);
    void downFinish_signals(int taskId, bool success);
    void threadFinish_signals();

protected:
    void run() override;

private:
    void threadFinish_slots();
    bool download(qint64 total, class QFile &part);
    void reportProgress(qint64 total, bool force);

    const QString m_defaultDir;
    QString m_dir;
    QString m_url;
    qint64 m_startOffset = 0;
    qint64 m_endOffset = 0;
    qint64 m_received = 0;      // bytes written in this run, after the start offset
    qint64 m_windowBytes = 0;
    float m_speed = 0;
    qint64 m_windowStartMs = 0;
    qint64 m_lastProgressMs = -1;
    std::atomic<bool> m_idle{true};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_keepPartial{false};   // set when the owner goes away: resume later
    std::atomic<int> m_taskId{-1};
};
