#include "mdeletefilethread.h"

#include "mglobal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

MDeleteFileThread::MDeleteFileThread(QObject *parent, const QString &root)
    : QThread(parent)
{
    const QString base = root.isEmpty() ? getDataRootPath() : root;
    m_root = QFileInfo(base).canonicalFilePath();
    if (!m_root.isEmpty() && !m_root.endsWith(QLatin1Char('/')))
        m_root += QLatin1Char('/');
    connect(this, &QThread::finished, this, &MDeleteFileThread::restartIfPending);
}

MDeleteFileThread::~MDeleteFileThread()
{
    wait();
    run();
}

void MDeleteFileThread::startDeleteFiles(const QStringList &paths)
{
    bool pending;
    {
        QMutexLocker lock(&m_lock);
        m_pending += paths;
        pending = !m_pending.isEmpty();
    }
    if (pending && !isRunning())
        start(QThread::InheritPriority);
}

// Paths that arrived while a run was ending are not lost.
void MDeleteFileThread::restartIfPending()
{
    QMutexLocker lock(&m_lock);
    if (!m_pending.isEmpty() && !isRunning())
        start(QThread::InheritPriority);
}

// A file is deleted only when the folder holding it lies inside the root once links are
// resolved; the file itself may be a link, which is removed as a link.
bool MDeleteFileThread::isInsideRoot(const QString &path) const
{
    if (m_root.isEmpty() || path.isEmpty())
        return false;
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return false;
    return (folder + QLatin1Char('/')).startsWith(m_root) && info.fileName() != QLatin1String("..")
        && info.fileName() != QLatin1String(".");
}

void MDeleteFileThread::run()
{
    for (;;) {
        QString path;
        {
            QMutexLocker lock(&m_lock);
            if (m_pending.isEmpty())
                return;
            path = m_pending.takeFirst();
        }
        const QFileInfo info(path);
        if (isInsideRoot(path) && (info.isSymLink() || !info.isDir()))
            QFile::remove(path);
    }
}
