#pragma once
// The home tiles' dispatch table: for each tile key whether a signed-in user is needed, whether
// the parents' time limits are checked (and usage counted), the module of the page, the name
// under which its page is found again, and the usage group of learning pages.

#include <QString>

struct MHomeRoute
{
    const char *key;
    bool needsUser;
    bool checksLimits;
    int moduleId;            // module pages only; 0 for the others
    const char *objectName;  // the open page's object name
    const char *usageGroup;  // learning pages only; null for the others
};

namespace MHomeDispatch {
// The route of a tile key, or null for a key the home screen does not know.
const MHomeRoute *route(const QString &key);
// The route whose page is named name ("giftwidget", "mycourse", ...), or null.
const MHomeRoute *routeForPage(const QString &name);
// True for the module browsers (they cache files and end with removeCachePath()).
bool isModulePage(const MHomeRoute &route);
}
