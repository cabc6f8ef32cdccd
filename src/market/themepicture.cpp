/*
 * Looks a picture up on disk at each call, falling back to the built-in resources.
 */
#include "themepicture.h"

#include "mglobal.h"

#include <QFile>

QString themePicture(const QString &relative)
{
    const QString inTheme = g_themePath.value() + relative;
    if (QFile::exists(inTheme))
        return inTheme;
    return QStringLiteral(":/") + relative;
}
