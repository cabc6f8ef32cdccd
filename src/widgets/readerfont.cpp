/*
 * Holds the shared article text size in a plain global and chooses the font family by the
 * platform's language at each call.
 */
#include "readerfont.h"

#include "mplatformplugin.h"

#include <QFont>

int g_articleFontSize = 0;

void setDefaultFont(QFont &font)
{
    const QString language = MPlatformPlugin::getInstance()->getLanguage();
    if (language == QLatin1String("zh_CN") || language == QLatin1String("zh_TW"))
        font.setFamily(QStringLiteral("Droid Sans Fallback"));
}

int getFontSize()
{
    return g_articleFontSize;
}
