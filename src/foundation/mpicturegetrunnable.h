#pragma once
// One picture task ("<folder>::<url>") run on the global thread pool, one per tile of a
// module browser: the picture comes from the disk cache or is downloaded into it and is
// handed to the page with getAPicture, or, with a picture size set, decoded and scaled to it
// on the pool thread and handed over with pictureReady (the page's thread only shows it). The page's timeOutSignal, connected to timeout(),
// ends a download at once. The runnable deletes itself (on the thread that made it) once it
// has run; it is never a child of the page, so the page may close while it still runs.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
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
    // The size to decode and scale the picture to (smoothly, its aspect ignored) before it is
    // handed over with pictureReady instead of getAPicture; a body that is no picture gives a
    // null image.
    void setPictureSize(const QSize &size);
    void run() override;

public slots:
    void timeout();

signals:
    void getAPicture(const QString &url, const QByteArray &bytes);
    void pictureReady(const QString &url, const QImage &picture);
    void timeoutSignal();

private:
    bool isStopped() const;
    void deliver(const QString &url, const QByteArray &bytes);

    QString m_task;
    QSize m_pictureSize;
    std::atomic<bool> m_stopped{false};
    QPointer<QObject> m_page;
    const bool m_hadPage;
};
