/*
 * Answers lookups in a fixed table of home screen pages, by tile key or by the object name of an
 * open page.
 */
#include "mhomedispatch.h"

namespace {
// Both lookups return the first match, so keys and object names must each stay unique. The
// initialisers follow the field order of MHomeRoute.
const MHomeRoute routes[] = {
    {"gifts", true, false, 0, "giftwidget", nullptr},
    {"subscription", true, false, 654, "subscription", nullptr},
    {"questionsanswers", true, false, 0, "questionsanswers", nullptr},
    {"theme", true, false, 0, "theme", nullptr},
    {"login", false, false, 0, "userinfowidget", nullptr},
    {"settings", true, false, 0, "settingswidget", nullptr},
    {"store", false, false, 0, "store", nullptr},
    {"onlinenote", true, false, 0, "onlinenote", nullptr},
    {"onlineeducation", false, true, 4057, "onlineeducation", "OnlineEducation"},
    {"onlinecourse", true, true, 738, "onlinecourse", "OnlineCourse"},
    {"mycourse", false, true, 653, "mycourse", "MyCourse"},
    {"navigation", false, true, 197, "navigation", "Navigate"},
    {"onlinetest", false, true, 616, "onlinetest", "OnlineTest"},
};
} // namespace

namespace MHomeDispatch {

// The match is exact and case-sensitive. The pointer leads into the static table, so it stays
// valid and must not be deleted.
const MHomeRoute *route(const QString &key)
{
    for (const MHomeRoute &r : routes) {
        if (key == QLatin1String(r.key))
            return &r;
    }
    return nullptr;
}

const MHomeRoute *routeForPage(const QString &name)
{
    for (const MHomeRoute &r : routes) {
        if (name == QLatin1String(r.objectName))
            return &r;
    }
    return nullptr;
}

bool isModulePage(const MHomeRoute &route)
{
    // Zero is reserved for pages without a module, so a new module page needs a non-zero id.
    return route.moduleId != 0;
}

} // namespace MHomeDispatch
