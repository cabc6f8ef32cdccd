/*
 * Builds a picture's path from the theme root; an empty root or ":/" selects the built-in
 * pictures.
 */
#include "mwidgettheme.h"

#include "mglobal.h"

namespace MWidgetTheme {

QString publicPath(const QString &fileName, QObject *caller)
{
    Q_UNUSED(caller)
    const QString root = g_themePath.value();
    if (root.isEmpty() || root == QLatin1String(":/"))
        return QStringLiteral(":/public/") + fileName;
    return root + QStringLiteral("/other/public/") + fileName;
}

}
