/*
 * Copies a list of files into an audio folder on a worker thread. setCopyTask() fills m_task
 * before start(), and run() passes it to copyFiles(); no lock guards the task, so it must not
 * change while the thread runs.
 */
#include "multifunthread.h"

#include "mlog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

MultiFunThread::MultiFunThread(QObject *parent)
    : QThread(parent)
{
}

MultiFunThread::~MultiFunThread() = default;

void MultiFunThread::setCopyTask(const QStringList &sources, const QString &baseFolder)
{
    m_task.sources = sources;
    m_task.baseFolder = baseFolder;
    m_task.mode = 0;
    start(QThread::InheritPriority);
}

void MultiFunThread::run()
{
    if (m_task.mode == 0)
        copyFiles(m_task.sources, m_task.baseFolder);
}

int MultiFunThread::copyFiles(const QStringList &sources, const QString &baseFolder)
{
    const QString target = QDir::cleanPath(baseFolder + QStringLiteral("/audio")) + QLatin1Char('/');
    if (!QDir().mkpath(target)) {
        MLOG_WARN() << "copy folder not made" << target;
        return 0;
    }
    int written = 0;
    for (const QString &source : sources) {
        // Without a slash lastIndexOf() gives -1 and the whole text is the name; "a/b.mp3" gives
        // "b.mp3", "a/" an empty name.
        const QString name = source.mid(source.lastIndexOf(QLatin1Char('/')) + 1);
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        const QString path = target + name;
        // Of two sources with the same file name, the first one copied wins.
        if (QFileInfo::exists(path))
            continue;
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly)) {
            MLOG_WARN() << "copy source not readable" << source;
            continue;
        }
        const QByteArray bytes = in.readAll();
        const QString part = path + QStringLiteral(".part");
        QFile out(part);
        // flush() brings a write error, such as a full disk, to light before the rename.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() || !out.flush()) {
            MLOG_WARN() << "copy target not writable" << path;
            out.close();
            QFile::remove(part);
            continue;
        }
        out.close();
        // QFile::rename() does not overwrite, so a file that appeared since the exists() check is
        // cleared first.
        QFile::remove(path);
        if (!QFile::rename(part, path)) {
            QFile::remove(part);
            continue;
        }
        ++written;
        MLOG_DEBUG() << "copy file name==" << path;
    }
    return written;
}
