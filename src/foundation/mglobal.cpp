/*
 * Holds the session state shared by the whole program and works out the folders under the working
 * directory where data is kept. The two root paths are worked out on first use, cached in globals
 * under one mutex and created on disk; the module folders build on the first of them. The language
 * helpers return fixed values. Folder trees are deleted depth first, then emptied parents are
 * removed upwards.
 */
#include "mglobal.h"

#include "mlog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

MSessionText g_tarvelUid;
MSessionText g_tarvelOpenid;
MSessionText g_tarvelSessionId;
MSessionText g_userName;
MSessionText g_headPortriatUrl;
MSessionText g_headPortriatReurl;
MSessionText g_themePath(QStringLiteral(":/"));
MSessionText g_sdcardPath;
MSessionText g_dataRootPath;

QTranslator *g_translator = nullptr;
QTextCodec *g_utf8Codec = nullptr;

namespace {
// Guards the first-use filling of both cached paths. It is not recursive, so neither getter may
// call the other while holding it.
QMutex g_pathMutex;
}

QString getSdcard_path()
{
    MLOG_DEBUG() << "EXTERNAL_STORAGE" << qEnvironmentVariable("EXTERNAL_STORAGE");
    QMutexLocker lock(&g_pathMutex);
    if (g_sdcardPath.isEmpty()) {
        const QString path = QDir::currentPath();
        g_sdcardPath = path;
        QDir().mkpath(path);
        MLOG_DEBUG() << "base path" << path;
    }
    return g_sdcardPath.value();
}

QString getDataRootPath()
{
    QMutexLocker lock(&g_pathMutex);
    if (g_dataRootPath.isEmpty()) {
        const QString path = QStringLiteral("%1/data/tarvel/doruv3/").arg(QDir::currentPath());
        g_dataRootPath = path;
        QDir().mkpath(path);
    }
    return g_dataRootPath.value();
}

void getModuleJsonPath(const QString &module, QString &path)
{
    const QString base = getSdcard_path();
    QDir dir(base);
    dir.mkpath(QStringLiteral("data/tarvel/tpa"));
    dir.mkpath(QStringLiteral("data/tarvel/doruv3/%1/json").arg(module));
    dir.mkpath(QStringLiteral("data/tarvel/doruv3/%1/picture").arg(module));
    // For module "a" this gives base + "/data/tarvel/doruv3/a/json/", the json folder created
    // above.
    path = base + QStringLiteral("/data/tarvel/doruv3/") + module + QStringLiteral("/json/");
}

void getKidsDataPath(QString &path)
{
    path = QStringLiteral("%1/data/divederere/").arg(QDir::currentPath());
    QDir().mkpath(path);
    // The user folder holds the saved sign-in: owner only.
    if (QFileInfo::exists(path))
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void getLocaleName(QString &name)
{
    name = QStringLiteral("zh_CN");
}

void getLanguageCode(QString &language, const QString &)
{
    language = QStringLiteral("zh");
}

void getCurrentLanguage(QString &language)
{
    language = QStringLiteral("zh");
}

void getLanguageName(QString &name)
{
    name = QStringLiteral("chinese");
}

namespace {
// Removes the entries of a folder (links are removed as links, never followed).
bool removeEntries(const QString &path)
{
    bool ok = true;
    QDir dir(path);
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The link test comes first because isDir() follows links: a link to a folder would otherwise
    // be entered and the files behind it deleted.
    for (const QFileInfo &info : entries) {
        if (info.isSymLink() || !info.isDir()) {
            // The removal stands left of "&& ok" so that it still runs after an earlier entry has
            // failed.
            ok = QFile::remove(info.absoluteFilePath()) && ok;
        } else {
            ok = removeEntries(info.absoluteFilePath()) && ok;
            ok = dir.rmdir(info.fileName()) && ok;
        }
    }
    return ok;
}
} // namespace

bool deleteDirectory(const QString &path)
{
    if (path.isEmpty())
        return false;
    // The data-path helpers hand out paths ending in "/": cleaned first, so the parents are
    // found from the folder itself.
    const QFileInfo info(QDir::cleanPath(path));
    if (!info.isDir() || info.isSymLink())
        return false;
    const QString target = QDir::cleanPath(info.absoluteFilePath());
    // The result is not needed: rmdir() below fails while any entry is left.
    removeEntries(target);
    if (!QDir().rmdir(target))
        return false;
    // Parent folders left empty go too, but only those inside the working directory: the
    // program never removes the working directory itself or anything above it.
    const QString base = QDir::current().absolutePath();
    QString parent = QFileInfo(target).absolutePath();
    // With base "/w" and target "/w/data/x", "/w/data" is removed if empty, then the loop ends at
    // "/w". The added "/" keeps a sibling such as "/w2" from matching.
    while (parent != base && parent.startsWith(base + QLatin1Char('/'))) {
        if (!QDir().rmdir(parent))
            break;
        parent = QFileInfo(parent).absolutePath();
    }
    return true;
}
