#pragma once
// The process-wide manager of large downloads (packages and other files of the store's link
// lists): a table of tasks kept in "downFile.ini" so unfinished downloads survive a restart,
// handed one at a time to a ranged download worker, with progress, start and end reported by
// signals and to an optional listener per task. Created once by the home screen.

#include <QBasicTimer>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class DownFileThread;
class QSettings;
class QTimer;

// Receives one task's progress and end. Not owned by the manager: a listener that goes away
// first calls DownFileContorl::removeListener.
class DownFileListener
{
public:
    virtual ~DownFileListener() = default;
    virtual void progress(int taskId, float percent) = 0;
    virtual void finished(int taskId) = 0;
};

struct DownFileTaskInfo {
    DownFileListener *listener = nullptr;
    QString taskUrl;
    QString dir;
    qint64 curSize = 0;
    qint64 totalSize = 0;
    int state = 0;           // 0 waiting, 1 downloading, 2 paused, 5 failed
    int id = 0;
    float donePer = 0;
};

class DownFileContorl : public QObject
{
    Q_OBJECT
public:
    enum State { Waiting = 0, Downloading = 1, Paused = 2, NoTask = 3, Failed = 5 };

    // The one manager, created on the first call with these arguments; later calls ignore them.
    static DownFileContorl *getInstance(const QString &profilesDir, const QString &defDir, QObject *parent);
    DownFileContorl(const QString &profilesDir, const QString &defDir, QObject *parent = nullptr);
    ~DownFileContorl() override;

    // -2 when the target file exists; the id of the task with this URL (a paused or failed one
    // waits again); otherwise the id of a new waiting task.
    int addTask(const QString &url, DownFileListener *listener, const QString &dir);
    void removeTask(int id, bool keepThread);
    int findTaskByUrl(const QString &url) const;
    int getTaskState(int id) const;
    bool isFileExist(const QString &url, const QString &dir) const;
    bool isFileDownloaded(const QString &urlOrName, const QString &other) const;
    QString getSavePath(const QString &url) const;
    QString getDefaultDir() const { return m_defaultDir; }
    // Forgets every task, stopping the workers that run them, and empties the task file.
    void clearAllTasks();
    // Detaches a listener from every task, for a listener about to be destroyed.
    void removeListener(DownFileListener *listener);

    QString iniPath() const { return m_iniPath; }
    DownFileTaskInfo taskInfo(int id) const;   // a copy; id 0 when there is no such task

signals:
    void newTaskStart_signals(int taskId);
    void downProgress_signals(int taskId, float percent, float speed);
    void downFinish_signals(int taskId);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void taskFileSize_slots(int taskId, qint64 totalSize);
    void downProgress_slots(int taskId, qint64 size, float percent, float speed);
    void downFinish_slots(int taskId, bool success);
    void threadFinish_slots();
    void updateTaskDataToFile_slots();
    void checkStartTimeOut_slots();

    void loadTasks();
    void checkAndStart();
    void scheduleCheck();
    void saveTick();
    void markChanged(int id);
    void writeGroup(const DownFileTaskInfo &task);   // the caller holds m_mutex
    DownFileThread *workerFor(int taskId) const;
    void completeWithoutDownload(DownFileTaskInfo task);

    QList<DownFileThread *> m_workers;
    QMap<int, DownFileTaskInfo> m_tasks;
    QSet<int> m_changed;   // tasks whose group in the file is out of date
    QTimer *m_saveTimer;
    QSettings *m_ini;
    const int m_maxWorkers = 1;
    QString m_iniPath;
    QString m_profilesDir;
    QString m_defaultDir;
    mutable QMutex m_mutex;
    int m_idCounter = 1;
    QBasicTimer m_checkTimer;
    bool m_checkScheduled = false;
};
