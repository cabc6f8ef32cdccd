/*
 * Moves the process into a temporary folder for the object's lifetime and puts back the earlier
 * working directory and TARVEL_SERVICES value on destruction.
 */
#include "testworkdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TestWorkDir::TestWorkDir()
    : m_previous(QDir::currentPath())
{
    // Kept apart from the value, because qgetenv returns an empty array both for an unset variable
    // and for an empty one.
    m_hadServices = qEnvironmentVariableIsSet("TARVEL_SERVICES");
    m_previousServices = qgetenv("TARVEL_SERVICES");
    if (m_dir.isValid())
        QDir::setCurrent(m_dir.path());
}

TestWorkDir::~TestWorkDir()
{
    // Runs before the member m_dir is destroyed, so the process has left the folder by the time it
    // is removed.
    QDir::setCurrent(m_previous);
    if (m_hadServices)
        qputenv("TARVEL_SERVICES", m_previousServices);
    else
        qunsetenv("TARVEL_SERVICES");
}

bool TestWorkDir::isValid() const { return m_dir.isValid(); }

QString TestWorkDir::path() const { return QFileInfo(m_dir.path()).canonicalFilePath(); }

QString TestWorkDir::filePath(const QString &relative) const
{
    return path() + QLatin1Char('/') + relative;
}

bool TestWorkDir::writeFile(const QString &relative, const QByteArray &content) const
{
    const QString full = filePath(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(content) == content.size();
}

// A file that cannot be opened reads as empty, just like an empty one.
QByteArray TestWorkDir::readFile(const QString &relative) const
{
    QFile f(filePath(relative));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}
