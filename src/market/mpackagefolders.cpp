/*
 * Builds the package paths from the working directory, converts record texts between their two
 * forms and deletes package trees. A deletion must pass two gates: the folder is a real directory,
 * and its resolved path lies below one of the two roots. Paths are rebuilt on each call, so a
 * changed working directory moves them all.
 */
#include "mpackagefolders.h"

#include "mglobal.h"
#include "mlog.h"

#include <QDir>
#include <QFileInfo>
#include <QTextCodec>

namespace {

QString workPath(const QString &relative)
{
    return QDir::currentPath() + QLatin1Char('/') + relative;
}

bool isBelow(const QString &canonicalPath, const QString &root)
{
    // Empty when the root does not exist, so nothing counts as below it. The added slash keeps a
    // sibling such as "cache2" from matching "cache", and excludes the root itself.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    return !canonicalRoot.isEmpty() && canonicalPath.startsWith(canonicalRoot + QLatin1Char('/'));
}

} // namespace

QString MPackageFolders::tpaRoot()
{
    return workPath(QStringLiteral("data/tarvel/tpa"));
}

QString MPackageFolders::onlineCacheRoot()
{
    return workPath(QStringLiteral("data/tarvel/onlinetpa/cache"));
}

QString MPackageFolders::profileFile()
{
    return workPath(QStringLiteral("data/tpaprofile/kids"));
}

QString MPackageFolders::libraryFolder()
{
    return workPath(QStringLiteral("data/tpalibs"));
}

QString MPackageFolders::toStoredForm(const QString &text)
{
    // "é" is the bytes C3 A9 in UTF-8 and so becomes two characters.
    return QString::fromLatin1(text.toUtf8());
}

QString MPackageFolders::fromStoredForm(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return text;
    }
    const QByteArray bytes = text.toLatin1();
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    const QString decoded = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(),
                                                                          bytes.size(), &state);
    // A lone "é" is the byte E9, an unfinished UTF-8 sequence, so the text comes back unchanged.
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return text;
    return decoded;
}

bool MPackageFolders::isInsidePackageRoots(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    return isBelow(canonical, tpaRoot()) || isBelow(canonical, onlineCacheRoot());
}

bool MPackageFolders::removePackageTree(const QString &folder)
{
    const QFileInfo info(folder);
    // isDir() follows links, hence the separate link test.
    if (folder.isEmpty() || info.isSymLink() || !info.isDir()) {
        MLOG_WARN() << "not a package folder, nothing deleted:" << folder;
        return false;
    }
    if (!isInsidePackageRoots(folder)) {
        MLOG_WARN() << "outside the package folders, nothing deleted:" << folder;
        return false;
    }
    return deleteDirectory(info.absoluteFilePath());
}
