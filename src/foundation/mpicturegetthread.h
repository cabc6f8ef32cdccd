#pragma once
// A thread with a queue of picture tasks ("<folder>::<url>") for pages that show many
// pictures (module browsers, gifts page, questions and answers): each picture comes from the
// disk cache or is downloaded into it, and is handed to the page with getAPicture.
// The page owns it; destroying it stops it and waits for it.

#include <QMutex>
#include <QStringList>
#include <QThread>

#include <atomic>

class MPictureGetThread : public QThread
{
    Q_OBJECT
public:
    explicit MPictureGetThread(QObject *parent = nullptr);
    ~MPictureGetThread() override;

    void addTask(const QString &task);
    // Ends the download in progress at once, empties the queue and ends the thread.
    void stop();

signals:
    void getAPicture(const QString &url, const QByteArray &bytes);
    void timeoutSignal();

protected:
    void run() override;

private:
    void restartIfPending();

    QStringList m_tasks;
    std::atomic<bool> m_stop{false};
    QMutex m_mutex;
};
