/*
 * Finds picture files by two separate rules. The theme rule tries the installed theme's folder and
 * falls back to a path under ":/", which it returns without checking that it exists. The language
 * rule rewrites the file name with a language code and keeps the result only when that file
 * exists.
 */
#include "themepicture.h"

#include "mglobal.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
const QString kBuiltIn = QStringLiteral(":/");
const QString kInstalledPublic = QStringLiteral("other/public/");

// The built-in theme keeps an installed theme's "other/public/" pictures under "public/".
QString builtInFile(const QString &relative)
{
    if (relative.startsWith(kInstalledPublic))
        return kBuiltIn + QStringLiteral("public/") + relative.mid(kInstalledPublic.size());
    return kBuiltIn + relative;
}
} // namespace

QString themePictureIn(const QString &root, const QString &relative)
{
    if (root == kBuiltIn || root.isEmpty())
        return builtInFile(relative);
    const QString inTheme =
        root.endsWith(QLatin1Char('/')) ? root + relative : root + QLatin1Char('/') + relative;
    // A folder must be a real directory in the theme; a plain file of that name does not count.
    const bool folder = relative.isEmpty() || relative.endsWith(QLatin1Char('/'));
    if (folder ? QFileInfo(inTheme).isDir() : QFileInfo::exists(inTheme))
        return inTheme;
    return builtInFile(relative);
}

QString themePicture(const QString &relative)
{
    return themePictureIn(g_themePath.value(), relative);
}

QString screenPictureLanguage()
{
    // The Chinese translation answers "zh"; without it the screens speak English.
    const QString code = QCoreApplication::translate(
        "LanguagePicture", "uk", "code of the pictures with words: zh in the Chinese translation");
    return code == QLatin1String("zh") ? code : QStringLiteral("uk");
}

QString languagePicture(const QString &chinesePicture)
{
    return languagePicture(chinesePicture, screenPictureLanguage());
}

QString languagePicture(const QString &chinesePicture, const QString &language)
{
    if (language == QLatin1String("zh"))
        return chinesePicture;
    // Without a slash lastIndexOf() gives -1, so the name starts at 0. Matches before this point
    // belong to a folder and are ignored.
    const int nameStart = chinesePicture.lastIndexOf(QLatin1Char('/')) + 1;
    const QString code = QLatin1Char('_') + language;
    QString own = chinesePicture;
    const int zh = chinesePicture.lastIndexOf(QLatin1String("_zh"));
    // "_zh" is a code only when "." or "_" follows: "top_zh.png" becomes "top_uk.png", while
    // "a_zhang.png" becomes "a_zhang_uk.png".
    const QChar after = zh >= nameStart && zh + 3 < chinesePicture.size() ? chinesePicture.at(zh + 3) : QChar();
    if (after == QLatin1Char('.') || after == QLatin1Char('_')) {
        own.replace(zh, 3, code);
    } else {
        const int dot = chinesePicture.lastIndexOf(QLatin1Char('.'));
        own.insert(dot >= nameStart ? dot : chinesePicture.size(), code);
    }
    return QFileInfo::exists(own) ? own : chinesePicture;
}
