/*
 * Runs one install on its own thread and then records the result in the database. setParams()
 * stores the input and starts the thread; run() copies it, lets CustomInstallTPA do the unpacking,
 * and publishes folder and outcome under the same mutex the getters use. The shelf row, the titles
 * and the notice follow in that order.
 */
#include "installthread.h"

#include "custominstalltpa.h"
#include "mappmanager.h"
#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mlog.h"
#include "mpackagefolders.h"
#include "tpalibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

InstallThread::InstallThread(const QString &archivePath, int category, const QString &userId,
                             QObject *parent)
    : QThread(parent)
    , m_sourceArchive(archivePath)
    , m_category(QString::number(category))
    , m_appId(appIdOf(userId))
    , m_userIdArgument(userId)
{
}

InstallThread::~InstallThread()
{
    // Owners let a running thread finish on its own (it then deletes itself); waiting here
    // only guards the end of the process.
    wait();
}

// "12:345" gives "345"; text without a colon is returned whole.
QString InstallThread::appIdOf(const QString &userIdArgument)
{
    return userIdArgument.section(QLatin1Char(':'), -1);
}

void InstallThread::setParams(const QStringList &profileFiles, const QString &archivePath,
                              const QString &rootDir)
{
    {
        QMutexLocker lock(&m_mutex);
        m_profileFiles = profileFiles;
        m_archivePath = archivePath;
        m_rootDir = rootDir;
    }
    start(QThread::InheritPriority);
}

QString InstallThread::installedPath() const
{
    QMutexLocker lock(&m_mutex);
    return m_packageFolder;
}

bool InstallThread::succeeded() const
{
    QMutexLocker lock(&m_mutex);
    return m_succeeded;
}

void InstallThread::run()
{
    QStringList profileFiles;
    QString archivePath;
    QString rootDir;
    {
        // Copies are taken so that the mutex is not held during the long unpacking and the getters
        // stay usable from other threads.
        QMutexLocker lock(&m_mutex);
        profileFiles = m_profileFiles;
        archivePath = m_archivePath;
        rootDir = m_rootDir;
    }
    CustomInstallTPA installer(profileFiles, archivePath, rootDir);
    bool ok = false;
    const QString folder = installer.StartToInstall(&ok);
    {
        QMutexLocker lock(&m_mutex);
        m_packageFolder = folder;
        m_succeeded = ok;
    }
    // The outcome is already published, so an unpack-only owner can read it; the database and the
    // archive stay untouched.
    if (m_appId == QLatin1String("0"))
        return;

    // Created inside run() so that both objects belong to the worker thread.
    MAppManager manager;
    MDatabaseManager db;
    bool inserted = false;
    const int category = m_category.toInt();
    if (ok) {
        QString name = folder.section(QLatin1Char('/'), -1);
        // For folder "/r/a.tpa/Pkg.tpa" the name becomes "Pkg".
        name.remove(QStringLiteral(".tpa"));
        const QString storedName = MPackageFolders::toStoredForm(name);
        const QString path = MPackageFolders::toStoredForm(folder);
        const QString entry = MDatabaseManager::packRow({storedName, path, path});
        // The same packed string identifies the shelf entry and later opens the notice. A package
        // already on this shelf gets no second row and no notice.
        if (manager.getCategoryList(category).contains(entry))
            return;

        QDir().mkpath(MPackageFolders::libraryFolder());
        const QString library = isLibTpa(folder) ? QFileInfo(getTpaLibPath(folder)).fileName() : QString();
        // Read once, so the insert and the lookup below use the same user even if the global value
        // changes meanwhile.
        const QString uid = g_tarvelUid.value();
        inserted = db.insertRecoderToAppinfo(storedName, path, path, MPackageFolders::toStoredForm(library),
                                             QStringLiteral("tpa"), category, m_appId, uid);
        // The notice follows the row: a receiver that reads the shelf finds the package.
        // A row this user already has on this shelf (shown there under its title) counts too.
        bool recorded = inserted;
        if (!recorded) {
            bool queried = false;
            QSqlQuery existing = db.execSql(QStringLiteral("select count(*) from appinfo where activityname = ? "
                                                           "and packagename = ? and uid = ? and channelid = ?"),
                                            &queried, {path, path, uid, category});
            recorded = queried && existing.next() && existing.value(0).toInt() > 0;
        }

        QStringList titles;
        QStringList locales;
        manager.readTrName(titles, locales, folder);
        // Titles and locales are paired by index and the shorter list sets the end: three titles
        // with two locales store two pairs.
        for (int i = 0; i < titles.size() && i < locales.size(); ++i) {
            db.insertRecoderToTpaname(path, MPackageFolders::toStoredForm(titles.at(i)),
                                      MPackageFolders::toStoredForm(locales.at(i)));
        }
        if (recorded)
            emit tpaInstall(entry + QStringLiteral("::") + m_appId, category);
    }
    // Tests inserted rather than recorded: the archive is deleted only when this run added the row
    // itself.
    if (inserted)
        QFile::remove(m_sourceArchive);
    else
        MLOG_WARN() << "install failed!! appid:" << m_appId << m_sourceArchive << installer.errorString();
    MLOG_DEBUG() << "i'm here install" << m_sourceArchive;
}
