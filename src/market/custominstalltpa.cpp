/*
 * Turns one archive into a package folder listed in the profile files, which are plain text with
 * one folder path per line. An install claims its target folder, clears an unlisted leftover,
 * unpacks, tests a library package for its library and writes the profile lines last, so a listed
 * folder is one that passed these steps. The claim lasts until the install returns, while the
 * profile mutex is taken inside it for single file operations; code needing both must keep that
 * order. Failures leave a reason in m_error and return an empty path.
 */
#include "custominstalltpa.h"

#include "mlog.h"
#include "mserviceconfig.h"
#include "mtpaarchive.h"
#include "tpalibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QWaitCondition>

#include <limits>

namespace {

// Installation threads and the package manager change the profile files; each change is a
// read-modify-write of the whole file, so they take turns.
QMutex &profileMutex()
{
    // Built on first use, which C++ makes thread-safe. The mutex is not recursive: a function
    // holding it must not call another that takes it.
    static QMutex mutex;
    return mutex;
}

// Leaves lines untouched when the file cannot be opened, so callers can tell a failed read from an
// empty file.
bool readLines(const QString &file, QStringList &lines)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(in.readAll());
    lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // The newline that ends the last line yields an extra empty entry: "a\nb\n" splits into "a",
    // "b" and "", and two lines remain. An empty file gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return true;
}

// QSaveFile writes to a temporary file and replaces the real one in commit(), so a failed write
// leaves the old list whole. commit() also reports errors from the earlier write(), which is why
// that result is not tested here.
bool writeLines(const QString &file, const QStringList &lines)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray content;
    for (const QString &line : lines)
        content += line.toUtf8() + '\n';
    out.write(content);
    return out.commit();
}

// Installations of one archive name into one root take turns: one of them may be removing a
// leftover folder or moving its package into place while the other looks at the folder.
class TargetLock
{
public:
    explicit TargetLock(const QString &target)
        : m_target(target)
    {
        QMutexLocker lock(&mutex());
        // wait() releases the mutex while sleeping and takes it again before returning. The loop
        // is needed because a wake-up may concern another target, or a different waiter may have
        // claimed this one first. The mutex guards only the set, not the install, so different
        // targets proceed in parallel.
        while (busy().contains(m_target))
            freed().wait(&mutex());
        busy().insert(m_target);
    }
    ~TargetLock()
    {
        QMutexLocker lock(&mutex());
        busy().remove(m_target);
        // One condition serves all targets; waking a single waiter could pick one whose target is
        // still busy and leave the right one asleep.
        freed().wakeAll();
    }
    TargetLock(const TargetLock &) = delete;
    TargetLock &operator=(const TargetLock &) = delete;

private:
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static QWaitCondition &freed()
    {
        static QWaitCondition c;
        return c;
    }
    static QSet<QString> &busy()
    {
        static QSet<QString> s;
        return s;
    }
    const QString m_target;
};

// True when a profile file names a folder inside target: the package there is installed.
bool listedInProfiles(const QStringList &profileFiles, const QString &target)
{
    QMutexLocker lock(&profileMutex());
    // The slash keeps the match on whole folder names: for target "/r/a.tpa" the line
    // "/r/a.tpa/pkg" counts, but "/r/a.tpa2/pkg" does not.
    const QString inside = target + QLatin1Char('/');
    for (const QString &file : profileFiles) {
        QStringList lines;
        if (!readLines(file, lines))
            continue;
        for (const QString &line : qAsConst(lines)) {
            if (line == target || line.startsWith(inside))
                return true;
        }
    }
    return false;
}

} // namespace

CustomInstallTPA::CustomInstallTPA(const QStringList &profileFiles, const QString &archivePath,
                                   const QString &rootDir)
    : m_profileFiles(profileFiles)
    , m_archivePath(archivePath)
    , m_rootDir(rootDir)
{
    MLOG_DEBUG() << "archive" << archivePath << "root" << rootDir;
}

QString CustomInstallTPA::packagePassword()
{
    return MServiceConfig::installationValue(QStringLiteral("tpapassword"), QStringLiteral("grape_k7z"));
}

qint64 CustomInstallTPA::unpackLimitBytes()
{
    const QString defaultMiB = QString::number(kDefaultUnpackLimitMiB);
    bool ok = false;
    qint64 mib = MServiceConfig::installationValue(QStringLiteral("tpaunpacklimitmb"), defaultMiB).trimmed().toLongLong(&ok);
    // The upper bound is tested before multiplying, since signed overflow is undefined. Text such
    // as "abc", "0" or "-5" falls back to 4096 MiB, which gives 4294967296 bytes.
    if (!ok || mib <= 0 || mib > std::numeric_limits<qint64>::max() / (1024 * 1024))
        mib = kDefaultUnpackLimitMiB;
    return mib * 1024 * 1024;
}

QString CustomInstallTPA::StartToInstall(bool *success)
{
    bool ignored = false;
    // A null success pointer is allowed: the outcome then goes to a local variable. It starts as
    // false, so each early return reports failure without setting it again.
    bool &ok = success ? *success : ignored;
    ok = false;
    m_error.clear();
    const QString archiveName = QFileInfo(m_archivePath).fileName();
    MLOG_DEBUG() << "installing" << m_archivePath;
    if (!QFileInfo(m_archivePath).isFile()) {
        m_error = QStringLiteral("no archive at %1").arg(m_archivePath);
        MLOG_WARN() << "install tpa fail:" << m_error;
        return QString();
    }
    QDir().mkpath(m_rootDir);
    // The path is made absolute because this string is both the lock's key and the prefix compared
    // with the profile lines. Archive "/d/a.tpa" with root "/r" gives "/r/a.tpa", and the package
    // lands one level below.
    const QString target = QDir(m_rootDir).absolutePath() + QLatin1Char('/') + archiveName;
    TargetLock lock(target);
    // A folder that no profile lists was left by an install that failed or was cut short: the
    // package goes into a clean folder instead of being merged into what is left there. An
    // installed package's folder stays, and a second install only adds what is missing.
    const QFileInfo existing(target);
    // The lock is already held here, so a folder another install is still filling cannot be
    // mistaken for a leftover. A symbolic link is not removed.
    if (existing.isDir() && !existing.isSymLink() && !listedInProfiles(m_profileFiles, target)) {
        MLOG_WARN() << "removing a package folder no profile lists:" << target;
        QDir(target).removeRecursively();
    }
    // A library package must bring its library; checked before it is moved into place.
    const auto check = [](const QString &packageFolder) {
        return isLibTpa(packageFolder) && getTpaLibPath(packageFolder).isEmpty()
                   ? QStringLiteral("library package without its library")
                   : QString();
    };
    const MTpaArchive::Result result = MTpaArchive::unpack(m_archivePath, target, packagePassword(), &m_error,
                                                           unpackLimitBytes(), check);
    if (result != MTpaArchive::Unpacked) {
        MLOG_WARN() << "install tpa fail:" << m_error;
        return QString();
    }
    const QStringList folders = MTpaArchive::packageFolders(target);
    MLOG_DEBUG() << "package folders" << folders;
    if (folders.isEmpty()) {
        m_error = QStringLiteral("no package folder in %1").arg(target);
        MLOG_WARN() << "install tpa fail:" << m_error;
        return QString();
    }
    const QString packageFolder = target + QLatin1Char('/') + folders.first();
    // The folder about to be registered is tested once more, before writeProfiles(), so a library
    // package without its library never gets a profile line from this install.
    if (ReadTpaIsLibState(packageFolder)) {
        const QString library = GetLibpath(packageFolder);
        if (library.isEmpty()) {
            m_error = QStringLiteral("library package without its library: %1").arg(packageFolder);
            MLOG_WARN() << "install tpa fail:" << m_error;
            return QString();
        }
        MLOG_DEBUG() << "library" << library;
    }
    writeProfiles(m_profileFiles, packageFolder);
    ok = true;
    return packageFolder;
}

bool CustomInstallTPA::ReadTpaIsLibState(const QString &dir)
{
    MLOG_DEBUG() << dir + QStringLiteral("/resolution.txt");
    return isLibTpa(dir);
}

QString CustomInstallTPA::GetLibpath(const QString &dir)
{
    MLOG_DEBUG() << dir;
    return getTpaLibPath(dir);
}

void CustomInstallTPA::writeProfiles(const QStringList &profileFiles, const QString &packagePath)
{
    for (const QString &file : profileFiles)
        writeAppInfo(file, packagePath);
}

void CustomInstallTPA::writeAppInfo(const QString &profileFile, const QString &packagePath)
{
    // Held from the read to the write: otherwise two threads could read the same list and the
    // later write would drop the line the other had added.
    QMutexLocker lock(&profileMutex());
    QStringList lines;
    if (QFileInfo::exists(profileFile)) {
        // A missing file starts a new list, but one that exists and cannot be read is left alone;
        // going on would replace all its lines with this single one.
        if (!readLines(profileFile, lines))
            return;
        if (lines.contains(packagePath))
            return;
        MLOG_DEBUG() << "profile gains" << packagePath;
    }
    lines << packagePath;
    if (!writeLines(profileFile, lines))
        MLOG_WARN() << "cannot write the profile file" << profileFile;
}

// Compares whole lines, so path must be spelled exactly as writeAppInfo() stored it; a parent
// folder or a trailing slash matches nothing. A missing or unreadable file is left as it is.
void CustomInstallTPA::removeProfilePath(const QString &path, const QString &profileFile)
{
    QMutexLocker lock(&profileMutex());
    if (!QFileInfo::exists(profileFile))
        return;
    QStringList lines;
    if (!readLines(profileFile, lines))
        return;
    QStringList kept;
    for (const QString &line : qAsConst(lines)) {
        if (!line.isEmpty() && line != path)
            kept << line;
    }
    if (!writeLines(profileFile, kept))
        MLOG_WARN() << "cannot write the profile file" << profileFile;
}
