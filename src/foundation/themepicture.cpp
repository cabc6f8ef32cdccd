#include "themepicture.h"

#include "mglobal.h"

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
    const bool folder = relative.isEmpty() || relative.endsWith(QLatin1Char('/'));
    if (folder ? QFileInfo(inTheme).isDir() : QFileInfo::exists(inTheme))
        return inTheme;
    return builtInFile(relative);
}

QString themePicture(const QString &relative)
{
    return themePictureIn(g_themePath.value(), relative);
}
