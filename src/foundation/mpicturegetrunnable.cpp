#include "mpicturegetrunnable.h"

#include "mpicturecache.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QThreadStorage>

namespace {
// The access manager of a pool thread, kept while the thread lives, so a picture does not
// make a manager and its transfer thread again. Its requests close their connection when
// answered: an idle pool thread would otherwise hold a connection to the server open until
// the thread ends. Deleted on its thread when the thread ends (the GUI thread's with the
// application object).
class PictureAccessManager : public QNetworkAccessManager
{
protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override
    {
        QNetworkRequest closing(request);
        closing.setRawHeader("Connection", "close");
        return QNetworkAccessManager::createRequest(op, closing, data);
    }
};

QThreadStorage<QNetworkAccessManager *> g_managers;

QNetworkAccessManager *threadManager()
{
    if (!g_managers.hasLocalData())
        g_managers.setLocalData(new PictureAccessManager);
    return g_managers.localData();
}
} // namespace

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

void MPictureGetRunnable::setPictureSize(const QSize &size)
{
    m_pictureSize = size;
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

void MPictureGetRunnable::deliver(const QString &url, const QByteArray &bytes)
{
    if (!m_pictureSize.isValid() || m_pictureSize.isEmpty()) {
        emit getAPicture(url, bytes);
        return;
    }
    QImage picture;
    if (picture.loadFromData(bytes))
        picture = picture.scaled(m_pictureSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    emit pictureReady(url, picture);
}

void MPictureGetRunnable::run()
{
    if (isStopped()) {
        m_task.clear();
    } else if (!m_task.isEmpty()) {
        MPictureCache::serveTask(m_task, threadManager(), [this] { return isStopped(); },
                                 [this](const QString &url, const QByteArray &bytes) { deliver(url, bytes); });
        if (isStopped())
            m_task.clear();
    }
    deleteLater();
}
