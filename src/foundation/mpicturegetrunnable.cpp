#include "mpicturegetrunnable.h"

#include "mpicturecache.h"

#include <QNetworkAccessManager>

MPictureGetRunnable::MPictureGetRunnable(QObject *page)
    : m_page(page)
    , m_hadPage(page != nullptr)
{
    // The pool does not delete it: run() hands it back to its own thread to be deleted there,
    // after the pictures it sent.
    setAutoDelete(false);
}

void MPictureGetRunnable::setTask(const QString &task)
{
    m_task = task;
}

void MPictureGetRunnable::timeout()
{
    m_stopped.store(true);
    emit timeoutSignal();
}

bool MPictureGetRunnable::isStopped() const
{
    return m_stopped.load() || (m_hadPage && m_page.isNull());
}

void MPictureGetRunnable::run()
{
    if (isStopped()) {
        m_task.clear();
    } else if (!m_task.isEmpty()) {
        QNetworkAccessManager manager;
        MPictureCache::serveTask(m_task, &manager, [this] { return isStopped(); },
                                 [this](const QString &url, const QByteArray &bytes) { emit getAPicture(url, bytes); });
        if (isStopped())
            m_task.clear();
    }
    deleteLater();
}
