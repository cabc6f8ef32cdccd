#pragma once
// One picture task ("<folder>::<url>") run on the global thread pool, one per tile of a
// module browser: the picture comes from the disk cache or is downloaded into it and is
// handed to the page with getAPicture. The page's timeOutSignal, connected to timeout(),
// ends a download at once. The runnable deletes itself (on the thread that made it) once it
// has run; it is never a child of the page, so the page may close while it still runs.

#include <QObject>
#include <QPointer>
#include <QRunnable>
#include <QString>

#include <atomic>

class MPictureGetRunnable : public QObject, public QRunnable
{
    Q_OBJECT
public:
    // page: the page that asks; the runnable does nothing once the page is gone.
    explicit MPictureGetRunnable(QObject *page = nullptr);

    void setTask(const QString &task);
    void run() override;

public slots:
    void timeout();

signals:
    void getAPicture(const QString &url, const QByteArray &bytes);
    void timeoutSignal();

private:
    bool isStopped() const;

    QString m_task;
    std::atomic<bool> m_stopped{false};
    QPointer<QObject> m_page;
    const bool m_hadPage;
};
