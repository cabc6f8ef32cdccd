#include "mstartup.h"

#include "mglobal.h"
#include "mlog.h"
#include "mserviceconfig.h"
#include "mtrustedpath.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTranslator>

#include <cerrno>
#include <sys/stat.h>
#include <sys/types.h>

const char *const MStartup::kVersionName = "DivedeRere";
const char *const MStartup::kVersion = "1.4.0";
const char *const MStartup::kVersionDate = "2014-08-30";
const char *const MStartup::kUpdater = "UpdaterApp.exe";
const char *const MStartup::kNewUpdater = "UpdaterApp1.exe";

namespace {

const char *const kVersionFile = "versioninfo";

QString inDir(const QString &dir, const QString &name)
{
    return QDir(dir).absoluteFilePath(name);
}

// Creates the missing folders of path, each owner-only from the moment it exists: none of
// them is ever open to others, not even for a moment. Folders that exist are left as they are.
bool makeOwnerOnlyPath(const QString &path)
{
    QStringList missing;
    QFileInfo at(QDir(path).absolutePath());
    while (!at.exists() && !at.isSymLink() && !at.isRoot()) {
        missing.prepend(at.absoluteFilePath());
        at.setFile(at.absolutePath());
    }
    return MStartup::createPrivateFolders(missing) && QFileInfo(path).isDir();
}

} // namespace

bool MStartup::createPrivateFolders(const QStringList &folders)
{
    for (const QString &folder : folders) {
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) == 0) {
            // The process's umask may have taken more than the others' rights; the owner's stay.
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            continue;
        }
        if (errno != EEXIST)
            return false;
        // Missing a moment ago, there now: one made meanwhile by someone else (a link, another
        // account's folder, one its group or others may write) is not the private folder meant here.
        if (!isTrustedFolder(folder)) {
            MLOG_WARN() << "folder" << mlogPrintable(folder)
                        << "appeared while it was being made and is not a private folder of this user";
            return false;
        }
    }
    return true;
}

// --- working folder ------------------------------------------------------------------------

QString MStartup::takeWorkingDirectory(QStringList &arguments)
{
    QString dir;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == QLatin1String("--workdir") && i + 1 < arguments.size()) {
            dir = arguments.at(i + 1);
            arguments.erase(arguments.begin() + i, arguments.begin() + i + 2);
            break;
        }
        if (a.startsWith(QLatin1String("--workdir="))) {
            dir = a.mid(int(qstrlen("--workdir=")));
            arguments.removeAt(i);
            break;
        }
    }
    if (dir.isEmpty())
        dir = qEnvironmentVariable("TARVEL_WORKDIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return dir;
}

bool MStartup::enterWorkingDirectory(const QString &path)
{
    if (path.isEmpty())
        return false;
    bool trusted = true;
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        if (!makeOwnerOnlyPath(path))
            return false;
    } else {
        // An existing folder keeps its mode: the client never changes what it did not create.
        trusted = isTrustedFolder(path);
    }
    if (!QDir::setCurrent(path))
        return false;
    // What the path led to counts too ("dir/.." and the like).
    trusted = trusted && isTrustedFolder(QDir::currentPath());
    recordWorkingFolder(trusted);
    if (!trusted)
        MLOG_WARN() << "WARNING: the working folder" << mlogPrintable(QDir(path).absolutePath())
                    << "is a link, another account's, or writable by its group or by others:"
                       " its files are not private, and nothing in it names a program or plug-in"
                       " (no package launcher from its platform.ini, no plugins folder, no updater)";
    return true;
}

QStringList MStartup::extraLibraryPaths(const QString &dir)
{
    // Qt loads plug-ins from "<path>/sqldrivers", "<path>/imageformats"... of every library
    // path: a folder another account (or a group) may write never becomes one.
    // Inside such a folder, "plugins" itself could be swapped: nothing is taken.
    QStringList paths;
    if (!isTrustedWorkingFolder(dir)) {
        MLOG_WARN() << "working folder not used for plug-ins: not a private folder of this user";
        return paths;
    }
    paths << dir;
    const QString plugins = inDir(dir, QStringLiteral("plugins"));
    if (isTrustedFolder(plugins))
        paths << dir + QStringLiteral("/plugins/");
    else if (QFileInfo::exists(plugins) || QFileInfo(plugins).isSymLink())
        MLOG_WARN() << "plugins folder ignored: not a private folder of this user";
    return paths;
}

// --- version record ------------------------------------------------------------------------

int MStartup::minorVersion(const QString &version)
{
    const QStringList fields = version.split(QLatin1Char('.'));
    if (fields.size() < 2)
        return 0;
    bool ok = false;
    const int minor = fields.at(1).toInt(&ok, 10);
    return ok ? minor : 0;
}

bool MStartup::needsVersionReset(const QString &name, const QString &version)
{
    const QString lower = name.toLower();
    const int minor = minorVersion(version);
    // The edition name this client writes is the kids edition's.
    if (lower.contains(QLatin1String("kids")) || lower.contains(QString::fromLatin1(kVersionName).toLower()))
        return minor < 4;
    if (lower.contains(QLatin1String("school")))
        return minor < 1;
    return false;
}

bool MStartup::resetIncompatibleData(const QString &dir)
{
    const QString record = inDir(dir, QLatin1String(kVersionFile));
    if (!QFileInfo::exists(record))
        return false;
    QString name;
    QString version;
    {
        QSettings s(record, QSettings::IniFormat);
        name = s.value(QStringLiteral("name")).toString();
        version = s.value(QStringLiteral("curVer")).toString();
        const QDate date = QDate::fromString(s.value(QStringLiteral("curVerDate")).toString(), Qt::ISODate);
        Q_UNUSED(date)
    }
    if (!needsVersionReset(name, version))
        return false;
    MLOG_WARN() << "resetting stored data of version" << version << "minor" << minorVersion(version);
    const QString base = QDir(dir).absolutePath() + QDir::separator();
    QFile::remove(base + QLatin1String(kVersionFile));
    QFile::remove(base + QStringLiteral("revururude.ini"));
    // With the log and index SQLite keeps beside a write-ahead-logged file.
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(base + QStringLiteral("databases/divederere.db") + QLatin1String(suffix));
    return true;
}

int MStartup::compareVersions(const QString &a, const QString &b)
{
    const QStringList x = a.split(QLatin1Char('.'));
    const QStringList y = b.split(QLatin1Char('.'));
    const int common = qMin(x.size(), y.size());
    for (int i = 0; i < common; ++i) {
        bool ok = false;
        qlonglong u = x.at(i).toLongLong(&ok, 10);
        if (!ok)
            u = 0;
        qlonglong v = y.at(i).toLongLong(&ok, 10);
        if (!ok)
            v = 0;
        if (u != v)
            return u < v ? -1 : 1;
    }
    if (x.size() == y.size())
        return 0;
    return x.size() < y.size() ? -1 : 1;
}

bool MStartup::updateVersionRecord(const QString &dir)
{
    const QString record = inDir(dir, QLatin1String(kVersionFile));
    QSettings s(record, QSettings::IniFormat);
    if (QFileInfo::exists(record)) {
        const QString stored = s.value(QStringLiteral("curVer")).toString();
        if (!stored.isEmpty() && compareVersions(stored, QLatin1String(kVersion)) >= 0)
            return false;
    }
    s.setValue(QStringLiteral("name"), QLatin1String(kVersionName));
    s.setValue(QStringLiteral("curVer"), QLatin1String(kVersion));
    s.setValue(QStringLiteral("curVerDate"), QLatin1String(kVersionDate));
    s.sync();
    return s.status() == QSettings::NoError;
}

// --- updater -------------------------------------------------------------------------------

QString MStartup::swapUpdater(const QString &dir)
{
    const QString oldPath = inDir(dir, QLatin1String(kUpdater));
    const QString newPath = inDir(dir, QLatin1String(kNewUpdater));
    if (!QFileInfo::exists(newPath) && !QFileInfo(newPath).isSymLink())
        return QLatin1String(kUpdater);
    if (!isTrustedFileIn(dir, QLatin1String(kNewUpdater))) {
        MLOG_WARN() << "newer updater left alone: not a private regular file" << newPath;
        return QLatin1String(kUpdater);
    }
    if (!QFileInfo::exists(oldPath))
        return QLatin1String(kNewUpdater);
    const bool removed = QFile::remove(oldPath);
    const bool renamed = removed && QFile::rename(newPath, oldPath);
    return renamed ? QLatin1String(kUpdater) : QLatin1String(kNewUpdater);
}

QStringList MStartup::updaterArguments(const QString &productKey, const QString &deviceId,
                                       const QString &language, const QString &programPath)
{
    // The client's own file name: the text after the last separator of its path.
    QString own = programPath;
    const int cut = qMax(own.lastIndexOf(QLatin1Char('/')), own.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        own = own.mid(cut + 1);
    return {productKey, deviceId, language, QStringLiteral("1"), own};
}

QString MStartup::productKey()
{
    return MServiceConfig::installationValue(QStringLiteral("productkey"),
                                             QStringLiteral("TARVEL-SCHOOL-DESKTOP"));
}

int MStartup::runUpdater(const QString &dir, const QString &program, const QStringList &arguments)
{
    const QString path = inDir(dir, program);
    // The product key and the device id (first and second arguments) stay out of the log.
    QStringList shown = arguments;
    if (shown.size() > 0)
        shown[0] = QStringLiteral("<product key>");
    if (shown.size() > 1)
        shown[1] = QStringLiteral("<device id>");
    MLOG_WARN() << "updater" << path << shown.join(QLatin1Char(' '));
    if (!QFileInfo(path).isFile())
        return -2;
    if (!isTrustedFileIn(dir, program)) {
        MLOG_WARN() << "updater not run: not a private regular file in a private folder of this user";
        return -3;
    }
    return QProcess::execute(path, arguments);
}

// --- translator and font -------------------------------------------------------------------

namespace {

struct ToolkitTranslation {
    QString folder;                        // empty: the toolkit's own
    QTranslator *translator = nullptr;     // loaded once; null until first asked for
    bool loaded = false;
};

ToolkitTranslation &toolkitTranslation()
{
    static ToolkitTranslation translation;
    return translation;
}

// The toolkit's Chinese catalogue ("qt_zh_CN" names the toolkit's parts, "qtbase_zh_CN" is the
// widgets' own), loaded once; a system without it is told about once.
QTranslator *toolkitTranslator()
{
    ToolkitTranslation &t = toolkitTranslation();
    if (t.translator)
        return t.loaded ? t.translator : nullptr;
    t.translator = new QTranslator;
    const QString folder = MStartup::toolkitTranslationsFolder();
    for (const char *name : {"qt_zh_CN", "qtbase_zh_CN"}) {
        t.loaded = t.translator->load(QLatin1String(name), folder) && !t.translator->isEmpty();
        if (t.loaded)
            break;
    }
    if (!t.loaded)
        MLOG_WARN() << "no Chinese translation of the toolkit in" << mlogPrintable(folder)
                    << "(Debian: qttranslations5-l10n): its standard buttons and menus stay English";
    return t.loaded ? t.translator : nullptr;
}

} // namespace

bool MStartup::installTranslator(QCoreApplication *app)
{
    if (!g_translator)
        g_translator = new QTranslator;
    removeTranslators();
    const QString path = QStringLiteral(":/tr/doruv3/zh.qm");
    const bool loaded = g_translator->load(path);
    MLOG_WARN() << "translator" << path << loaded;
    if (app) {
        // The client's own texts are looked up first: installed last.
        if (QTranslator *toolkit = toolkitTranslator())
            app->installTranslator(toolkit);
        app->installTranslator(g_translator);
    }
    return loaded;
}

void MStartup::removeTranslators()
{
    if (g_translator)
        QCoreApplication::removeTranslator(g_translator);
    if (QTranslator *toolkit = toolkitTranslation().translator)
        QCoreApplication::removeTranslator(toolkit);
}

void MStartup::setToolkitTranslationsFolder(const QString &folder)
{
    ToolkitTranslation &t = toolkitTranslation();
    if (t.translator) {
        QCoreApplication::removeTranslator(t.translator);
        delete t.translator;
    }
    t = ToolkitTranslation();
    t.folder = folder;
}

QString MStartup::toolkitTranslationsFolder()
{
    const QString &folder = toolkitTranslation().folder;
    return folder.isEmpty() ? QLibraryInfo::location(QLibraryInfo::TranslationsPath) : folder;
}

void MStartup::registerApplicationFont(const QString &dir)
{
    QFontDatabase::addApplicationFont(dir + QStringLiteral("/font/MSYHL.TTC"));
}

void MStartup::setApplicationFont()
{
    const QString light = QString::fromUtf8("微软雅黑 Light");
    const QString regular = QString::fromUtf8("微软雅黑");
    // Where the preferred families are missing, Chinese text falls back to an installed CJK font.
    QFont::insertSubstitutions(light, {QStringLiteral("WenQuanYi Micro Hei")});
    QFont::insertSubstitutions(regular, {QStringLiteral("WenQuanYi Micro Hei")});
    QFont font = QApplication::font();
    font.setFamily(light);
    if (!QFontInfo(font).exactMatch())
        font.setFamily(regular);
    QApplication::setFont(font);
}
