/*
 * Installs, removes, lists and opens packages, with the shelf database as the record of who holds
 * what. An installation runs in its own InstallThread and stays in m_pendingTpa from installTpa
 * until the thread's finished signal reaches tpaInstalledFinishedSlot. Removal ties the database
 * row and the files together in one transaction. Paths are kept in a stored form and must go
 * through MPackageFolders::fromStoredForm before they are used on disk.
 */
#include "mappmanager.h"

#include "custominstalltpa.h"
#include "installthread.h"
#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mlog.h"
#include "monlinecache.h"
#include "mpackagefolders.h"
#include "mplatformplugin.h"
#include "tpalibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextStream>

namespace {
// Joins the fields of a record; getCategoryList replaces field 0 and keeps fields 1 and 2.
const QString kSeparator = QStringLiteral("?@?");
}

const QList<QPair<QString, QString>> &MAppManager::localeTable()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<QPair<QString, QString>> table{
        {"zh_CN", "tpa_zh_CN"}, {"zh_CW", "tpa_zh_TW"}, {"en_GB", "tpa_EN"}, {"fr_FR", "tpa_FR"},
        {"ru_RU", "tpa_RU"},    {"de_DE", "tpa_DE"},    {"it_IT", "tpa_IT"}, {"nl_NL", "tpa_NL"},
        {"es_ES", "tpa_ES"},    {"pl_PL", "tpa_PL"},    {"za_ZA", "tpa_ZA"}, {"kr_KR", "tpa_KR"},
        {"jp_JP", "tpa_JP"},    {"gr_GR", "tpa_GR"},    {"eg_EG", "tpa_EG"}, {"br_BR", "tpa_BR"},
        {"th_TH", "tpa_TH"},    {"cs_CS", "tpa_CS"},    {"ua_UA", "tpa_UA"}, {"il_IL", "tpa_IL"},
        {"dk_DK", "tpa_DK"},    {"no_NO", "tpa_NO"},    {"nz_NZ", "tpa_NZ"}, {"pt_PT", "tpa_PT"},
        {"mx_MX", "tpa_MX"},    {"au_AU", "tpa_AU"},    {"at_AT", "tpa_AT"}, {"fi_FI", "tpa_FI"},
        {"ca_CA", "tpa_CA"},    {"ch_CH", "tpa_CH"},    {"se_SE", "tpa_SE"}};
    return table;
}

MAppManager::MAppManager(QObject *parent)
    : QObject(parent)
    , m_db(new MDatabaseManager(this))
{
    getLocaleName(m_language);
    for (const auto &pair : localeTable())
        m_localeMap.insert(pair.first, pair.second);
}

MAppManager::~MAppManager()
{
    // A package still being unpacked finishes on its own: the screen that closes does not
    // wait for it. The thread deletes itself once its run is over.
    const auto threads = findChildren<InstallThread *>(QString(), Qt::FindDirectChildrenOnly);
    for (InstallThread *thread : threads) {
        if (thread->isFinished())
            continue;
        // The QObject destructor deletes the remaining children, and deleting a running QThread
        // aborts the program, so the thread has to leave its parent first.
        thread->setParent(nullptr);
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    }
}

// ---- installation ----------------------------------------------------------------------------

void MAppManager::installTpa(QString str, int num)
{
    installTpa(str, num, QString());
}

void MAppManager::installTpa(QString str, int num, const QString &userId)
{
    MLOG_WARN() << "install" << str << num << userId << sender();
    // The pair of package and user is tested, so the same package may be under way for another
    // user at the same time.
    if (m_pendingTpa.contains(str, userId)) {
        MLOG_WARN() << "now is installing:" << QStringLiteral("\"%1\"").arg(userId);
        return;
    }
    // With u8 signed in, a job for "u7:12" is turned away. The end signal is still sent so that a
    // waiting caller hears about it, and nothing has been entered as pending yet.
    if (userId.section(QLatin1Char(':'), 0, 0) != g_tarvelUid.value()) {
        emit tpaInstallEnded(str, userId);
        return;
    }
    m_pendingTpa.insert(str, userId);

    auto *thread = new InstallThread(str, num, userId, this);
    // The name carries the entry to the finished slot, which needs it to find the pending pair.
    thread->setObjectName(str);
    // The connections are made before the thread gets its parameters, so nothing it emits
    // afterwards is missed.
    connect(thread, &QThread::finished, this, &MAppManager::tpaInstalledFinishedSlot);
    connect(thread, &InstallThread::tpaInstall, this, &MAppManager::tpaInstalled);
    QDir().mkpath(QStringLiteral("%1/%2").arg(MPackageFolders::tpaRoot()).arg(num));
    thread->setParams({MPackageFolders::profileFile()}, str, MPackageFolders::tpaRoot());
}

void MAppManager::tpaInstalledFinishedSlot()
{
    auto *thread = qobject_cast<InstallThread *>(sender());
    if (!thread)
        return;
    // The pair is removed before the end signal, so a slot may ask for the same installation
    // again. The thread is the sender and is still read below, hence deleteLater.
    m_pendingTpa.remove(thread->objectName(), thread->userIdArgument());
    thread->deleteLater();
    emit tpaInstallEnded(thread->objectName(), thread->userIdArgument());
}

// ---- removal ---------------------------------------------------------------------------------

bool MAppManager::uninstallTpa(QString str, int num)
{
    return uninstallTpa(str, num, QString());
}

bool MAppManager::uninstallTpa(QString str, int num, const QString &userId)
{
    Q_UNUSED(num)
    // Rows hold the stored form; an entry given in either form finds them.
    const QString key = MPackageFolders::toStoredForm(MPackageFolders::fromStoredForm(MDatabaseManager::rowField(str, 1)));
    // Read while the row still exists, because the signal at the end needs it.
    const QString appId = m_db->selectAppidFromAppinfo(key);
    // The row goes in a transaction that is kept only once the files are gone too: a shelf
    // that refuses the delete, or a folder that cannot be removed, leaves the package whole.
    bool begun = false;
    // IMMEDIATE takes SQLite's write lock at once, so a database that is locked by another writer
    // fails here, before a row or file is touched.
    m_db->execSql(QStringLiteral("BEGIN IMMEDIATE"), begun);
    if (!begun) {
        MLOG_WARN() << "uninstall" << key << "not done: the shelf cannot be written";
        return false;
    }
    // Brings the removed row back and returns false, so that every failure after the transaction
    // has begun can leave through it.
    const auto giveUp = [this, &key](const char *why) {
        m_db->execSql(QStringLiteral("ROLLBACK"));
        MLOG_WARN() << "uninstall" << key << "not done:" << why;
        return false;
    };
    if (!m_db->deleteRecoderFromAppinfo(key, userId))
        return giveUp("the row cannot be removed");
    // Counted after this user's row is gone: the files go only when nobody holds them any more.
    const int holders = m_db->selectRecoderFromAppinfoByActivityname(key);
    MLOG_WARN() << "uninstall" << key << "for" << userId << "holders left" << holders;
    if (holders == 0) {
        const QString folder = MPackageFolders::fromStoredForm(MDatabaseManager::rowField(str, 2));
        if (!folder.isEmpty()) {
            // The library's name is looked up while the package folder is still on disk.
            const QString library = QFileInfo(getTpaLibPath(folder)).fileName();
            // The tree is the parent of the stored folder: for "root/51/pack/main" it is
            // "root/51/pack".
            const QString tree = QFileInfo(folder).absolutePath();
            if (QFileInfo::exists(tree) && !MPackageFolders::removePackageTree(tree))
                return giveUp("its folder cannot be removed");
            const QString copy = MPackageFolders::libraryFolder() + QLatin1Char('/') + library;
            // With an empty name the path would be the library folder itself, so both the name and
            // the file type are tested.
            if (!library.isEmpty() && QFileInfo(copy).isFile())
                QFile::remove(copy);
            removeProfilePath(folder, MPackageFolders::profileFile());
        }
        // The titles are shared by all holders and go only with the last one.
        m_db->deleteRecoderFromTpaname(key);
    }
    bool committed = false;
    m_db->execSql(QStringLiteral("COMMIT"), committed);
    if (!committed)
        return giveUp("the shelf cannot be written");
    MLOG_WARN() << "uninstalled appid" << appId;
    // Sent after the commit, so a slot that reads the shelf no longer finds the row.
    emit tpaUninstalled(appId);
    return true;
}

void MAppManager::removeProfilePath(const QString &path, const QString &profileFile)
{
    CustomInstallTPA::removeProfilePath(path, profileFile);
}

void MAppManager::removeShelfItem(const QString &entry, int category, const QString &userId)
{
    Q_UNUSED(category)
    // By package and activity: another package whose activity has the same name stays.
    m_db->deleteRecoderFromAppinfoByPackage(MDatabaseManager::rowField(entry, 1),
                                            MDatabaseManager::rowField(entry, 2), userId);
}

// ---- opening and listing ---------------------------------------------------------------------

bool MAppManager::openTpa(const QString &appId)
{
    // True means that a row was found; it does not tell whether the package then started.
    const QString row = m_db->selectRecoderFromAppinfoByAppid(appId);
    if (row.isEmpty())
        return false;
    startPackage(MPackageFolders::fromStoredForm(MDatabaseManager::rowField(row, 2)));
    return true;
}

void MAppManager::startPackage(const QString &folder)
{
    startInstalledTpa(folder);
}

bool MAppManager::isInstalled(const QString &appId)
{
    return !m_db->selectRecoderFromAppinfoByAppid(appId).isEmpty();
}

QStringList MAppManager::getCategoryList(int category)
{
    const QString uid = g_tarvelUid.value();
    QString languageCode;
    getCurrentLanguage(languageCode);
    QStringList list;
    // Recommended packages come first in the result, and the installed ones are appended after
    // them.
    m_db->selectUninstalledRecoderFromRecommandAppInfo(list, category, languageCode, uid);

    QStringList installed;
    m_db->selectRecoderFromAppinfoByChannelid(installed, category, uid);
    QStringList applications;
    readApkListFile(applications);

    // The titles of all packages in one statement: one per row would cost a long shelf most
    // of its opening time.
    QHash<QString, QString> titles;
    bool titlesRead = false;
    for (const QString &row : qAsConst(installed)) {
        if (row.endsWith(QLatin1String(".tpa"))) {
            const QString folder = MDatabaseManager::rowField(row, 2);
            // A package whose folder is gone is left out of the list, while its row stays in the
            // database.
            if (!QFileInfo(MPackageFolders::fromStoredForm(folder)).isDir())
                continue;
            if (!titlesRead) {
                titles = m_db->selectTpanames(m_language);
                titlesRead = true;
            }
            // Titles are looked up by the stored form of the folder, not by the path on disk. With
            // the title "Maths" the row "Old?@?K?@?F?@?x.tpa" becomes "Maths?@?K?@?F"; without a
            // title the row is listed unchanged.
            const QString title = titles.value(folder);
            list << (title.isEmpty() ? row
                                     : MDatabaseManager::escapeRecordField(title) + kSeparator
                                           + row.section(kSeparator, 1, 2));
        } else if (row.endsWith(QLatin1String(".apk"))) {
            // Fields 1 and 2 identify the application. The title comes from the first line of the
            // application list that contains them, and a row without such a line is not listed.
            const QString key = row.section(kSeparator, 1, 2);
            for (const QString &application : qAsConst(applications)) {
                if (application.contains(key)) {
                    list << application.section(kSeparator, 0, 0) + kSeparator + key;
                    break;
                }
            }
        }
    }
    // Whole strings are compared and the first one is kept, so the same package under two titles
    // stays twice.
    list.removeDuplicates();
    return list;
}

QString MAppManager::initUserDirs(const QString &uid)
{
    const QString base = getSdcard_path();
    QDir dir(base);
    // mkpath also succeeds for folders that already exist, so this can run at every sign-in. The
    // returned path ends with a slash, ready for a file name.
    dir.mkpath(QStringLiteral("data/tarvel/tpa"));
    dir.mkpath(QStringLiteral("data/tarvel/doruv3/%1/json").arg(uid));
    dir.mkpath(QStringLiteral("data/tarvel/doruv3/%1/picture").arg(uid));
    return base + QStringLiteral("/data/tarvel/doruv3/") + uid + QStringLiteral("/json/");
}

void MAppManager::readTrName(QStringList &titles, QStringList &locales, const QString &dir)
{
    // Cleared first, so a file that cannot be opened leaves both lists empty.
    titles.clear();
    locales.clear();
    QFile file(dir + QStringLiteral("/TpaTrName.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        const QString key = line.section(QLatin1Char('='), 0, 0);
        // The locale map is searched backwards, from value to key: "tpa_FR=Calcul" adds "fr_FR"
        // and "Calcul". An unknown name adds an empty locale, which keeps both lists the same
        // length.
        locales << m_localeMap.key(key);
        titles << line.section(QLatin1Char('='), 1, 1);
    }
}

void MAppManager::cleanOnlineCache(const QString &cacheRoot)
{
    MOnlineCache::cleanOnlineCache(m_db, cacheRoot);
}
