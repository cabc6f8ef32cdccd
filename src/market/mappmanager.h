#pragma once
// The package manager: installs content packages for the signed-in user on installation
// threads, relays their install notices, removes a user's package and, once no user holds it,
// its files; opens installed packages through the platform plug-in and lists the entries of a
// shelf category. Also records the platform's applications per user (mappmanager_apk.cpp).
// Not a singleton: every screen that needs one creates its own as a child.

#include <QMap>
#include <QMultiMap>
#include <QObject>
#include <QString>
#include <QStringList>

class MDatabaseManager;

class MAppManager : public QObject
{
    Q_OBJECT
public:
    explicit MAppManager(QObject *parent = nullptr);
    ~MAppManager() override;

    // Starts the installed package with this application id (the first row of any user).
    bool openTpa(const QString &appId);
    // Starts an unpacked package folder through the platform plug-in; a package with a native
    // library gets the library's path under the plug-in's files folder.
    static void startPackage(const QString &folder);
    // The shelf entries of a category for the signed-in user: recommended applications not
    // installed, then the installed packages (with their translated titles) and applications.
    QStringList getCategoryList(int category);
    // Creates the user's data folders; returns the user's JSON folder.
    QString initUserDirs(const QString &uid);
    // Removes the user's row of a shelf entry; files, titles and other users' rows stay.
    void removeShelfItem(const QString &entry, int category, const QString &userId);
    // Whether any user's row carries this application id.
    bool isInstalled(const QString &appId);
    // The titles of a package folder's "TpaTrName.txt" and the locale of each.
    void readTrName(QStringList &titles, QStringList &locales, const QString &dir);
    void removeProfilePath(const QString &path, const QString &profileFile);
    // The entries of the application list file in the user folder; false when it cannot be read.
    bool readApkListFile(QStringList &list);
    // Trims the online package cache under cacheRoot (see MOnlineCache::cleanOnlineCache).
    void cleanOnlineCache(const QString &cacheRoot);

    // The locale names and their package-language keys ("zh_CN" -> "tpa_zh_CN", ...).
    static const QList<QPair<QString, QString>> &localeTable();
    // The application list file: "<user folder>/apklist.txt".
    static QString apkListFile();
    // Lines of the application list naming the platform's own packages start with this.
    static QString platformPackagePrefix();

    // Installations in progress (archive path -> user id argument); for tests and callers
    // that want to show a busy state.
    bool isInstalling(const QString &archivePath) const { return m_pendingTpa.contains(archivePath); }

public slots:
    void installTpa(QString str, int num, const QString &userId);
    void installTpa(QString str, int num);
    // Removes the user's row of a package and, once no other user holds it, its files (first,
    // so a folder that cannot be removed keeps the row). False when the row or the files stay.
    bool uninstallTpa(QString str, int num, const QString &userId);
    bool uninstallTpa(QString str, int num);
    void tpaInstalledFinishedSlot();

    // Applications of the platform.
    void installApk(QString str, int num, const QString &userId);
    void installApk(QString str, int num);
    void apkInstalled(QString packageName, QString activityNames, QString labels);
    void configApk(const QString &packageName, const QString &className, const QString &title,
                   const QString &something);
    void uninstallApk(QString apkInfo, int categoryNum, const QString &userId);
    void uninstallApk(QString apkInfo, int categoryNum);
    void uninstallApk(QString apkInfo);

signals:
    void tpaInstalled(QString str, int categoryNum);
    // The manager is done with an archive handed to installTpa: after its installation
    // (tpaInstalled came first when it succeeded), or at once when it was refused for
    // another user. The archive path and the user id argument as given.
    void tpaInstallEnded(QString archivePath, QString userId);
    void tpaUninstalled(QString tpaId);
    void apkInstalled(QString str, int categoryNum);

private:
    QMap<QString, QString> m_localeMap;
    QMultiMap<QString, QString> m_pendingTpa;   // archive path -> user id argument
    QMap<QString, QString> m_pendingApk;        // package name -> "category:appid::file"
    QString m_language;
    MDatabaseManager *m_db = nullptr;
};
