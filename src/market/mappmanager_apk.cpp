// The package manager's application entries: applications of the platform noted before the
// platform installs them, recorded per user when it reports them, removed with reference
// counting, and the application list file that gives them their shelf titles.

#include "mappmanager.h"

#include "installthread.h"
#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mlog.h"
#include "mpackagefolders.h"
#include "mplatformplugin.h"

#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

namespace {
const QString kSeparator = QStringLiteral("?@?");
}

QString MAppManager::apkListFile()
{
    QString folder;
    getKidsDataPath(folder);
    return folder + QStringLiteral("apklist.txt");
}

QString MAppManager::platformPackagePrefix()
{
    return QStringLiteral("com.tarvel.");
}

void MAppManager::installApk(QString str, int num)
{
    installApk(str, num, QString());
}

void MAppManager::installApk(QString str, int num, const QString &userId)
{
    const QString packageName = MPlatformPlugin::getInstance()->packageNameOfApk(str);
    if (packageName.isEmpty())
        return;
    m_pendingApk.insert(packageName, QStringLiteral("%1:%2::%3")
                                         .arg(num)
                                         .arg(InstallThread::appIdOf(userId), str));
}

void MAppManager::apkInstalled(QString packageName, QString activityNames, QString labels)
{
    const auto it = m_pendingApk.find(packageName);
    if (it == m_pendingApk.end())
        return;
    const QString record = it.value();
    m_pendingApk.erase(it);
    configApk(packageName, activityNames, labels, record.section(QStringLiteral("::"), 0, 0));
    const QString file = record.section(QStringLiteral("::"), -1);
    // The platform has taken the application: its file goes (a link is removed, not followed).
    if (QFileInfo(file).isFile() || QFileInfo(file).isSymLink())
        QFile::remove(file);
}

void MAppManager::configApk(const QString &packageName, const QString &className,
                            const QString &title, const QString &something)
{
    const int category = something.section(QLatin1Char(':'), 0, 0).toInt();
    const QString appId = something.section(QLatin1Char(':'), -1);
    const QString activity = className + QStringLiteral(".apk");
    const QString entry = MDatabaseManager::packRow({MPackageFolders::toStoredForm(title), packageName, activity});
    if (getCategoryList(category).contains(entry))
        return;
    const bool inserted = m_db->insertRecoderToAppinfo(MPackageFolders::toStoredForm(title), packageName,
                                                       activity, QString(), QStringLiteral("apk"),
                                                       category, appId, g_tarvelUid.value());
    if (inserted)
        emit apkInstalled(entry + QStringLiteral("::") + appId, category);
}

void MAppManager::uninstallApk(QString apkInfo, int categoryNum)
{
    uninstallApk(apkInfo, categoryNum, QString());
}

void MAppManager::uninstallApk(QString apkInfo, int categoryNum, const QString &userId)
{
    Q_UNUSED(categoryNum)
    // A shelf entry: title, package name, activity name. The row is found by its package and
    // its activity, so another package with an activity of the same name stays; the platform
    // removes the package by its package name.
    const QString packageName = MDatabaseManager::rowField(apkInfo, 1);
    const QString activity = MDatabaseManager::rowField(apkInfo, 2);
    m_db->deleteRecoderFromAppinfoByPackage(packageName, activity, userId);
    // Counted after this user's row is gone, so another user's application stays installed.
    if (m_db->selectRecoderFromAppinfoByActivityname(activity) == 0)
        MPlatformPlugin::getInstance()->removePackage(packageName);
}

void MAppManager::uninstallApk(QString apkInfo)
{
    bool ok = false;
    m_db->execSql(QStringLiteral("delete from appinfo where packagename = ?"), &ok, {apkInfo});
}

bool MAppManager::readApkListFile(QStringList &list)
{
    list.clear();
    QFile file(apkListFile());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Read byte for byte (ISO 8859-1): each character stands for one byte of the file's UTF-8
    // text, which is already the stored form of the package records.
    QTextCodec *latin1 = QTextCodec::codecForName("ISO 8859-1");
    const auto nextLine = [&file, latin1] {
        QByteArray raw = file.readLine();
        while (raw.endsWith('\n') || raw.endsWith('\r'))
            raw.chop(1);
        return latin1->toUnicode(raw);
    };
    const QString prefix = platformPackagePrefix();
    while (!file.atEnd()) {
        QString line = nextLine();
        if (line.isEmpty() || line.contains(prefix))
            continue;
        // An entry whose title holds a line break continues on the next line.
        if (!line.endsWith(QLatin1String(".apk")) && !file.atEnd())
            line += QLatin1Char('\n') + nextLine();
        // The file's lines are plain: packed again, they read like the shelf's own rows.
        list << MDatabaseManager::packRow(line.split(kSeparator));
    }
    return true;
}
