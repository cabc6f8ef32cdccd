/*
 * Converts the key table on the first call; later calls return the same list.
 */
#include "mhometiles.h"

#include "mstatictables.h"

const QStringList &homeTileKeys()
{
    static const QStringList keys = [] {
        QStringList list;
        for (const char *key : g_homeTileKeys)
            list << QLatin1String(key);
        return list;
    }();
    return keys;
}
