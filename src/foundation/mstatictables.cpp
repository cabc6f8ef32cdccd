/*
 * Defines the arrays with sizes fixed in the header: an extra entry fails to compile, while a
 * missing one would leave a null pointer at the end.
 */
#include "mstatictables.h"

#include <QtGlobal>

const char *const g_homeTileKeys[kHomeTileKeyCount] = {
    "login", "subscription", "gifts", "onlinetest", "store", "settings", "mycourse",
    "questionsanswers", "onlinecourse", "navigation", "onlineeducation", "onlinenote", "theme"};

const char *const g_settingsIconNames[kSettingsIconCount] = {
    "settings_password", "settings_website", "settings_time", "settings_statistics",
    "settings_windows"};

const char *const g_userMenuNames[kUserMenuCount] = {"personal", "subscription", "activity",
                                                     "exitlogin"};

// QT_TRANSLATE_NOOP only marks the text for extraction; the array keeps the source string, so
// index 0 holds "province/city" until its user translates it.
const char *const regionLevelNames[kRegionLevelCount] = {
    QT_TRANSLATE_NOOP("QObject", "province/city"),   QT_TRANSLATE_NOOP("QObject", "city/district"),
    QT_TRANSLATE_NOOP("QObject", "county/district"), QT_TRANSLATE_NOOP("QObject", "school"),
    QT_TRANSLATE_NOOP("QObject", "grade"),           QT_TRANSLATE_NOOP("QObject", "class"),
    QT_TRANSLATE_NOOP("QObject", "courses")};
