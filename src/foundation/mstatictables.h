#pragma once
// Fixed name lists that screens build themselves from, walked by index in this order: the
// home tile keys, the settings menu icons, the user page's menu entries and the level
// captions of the school and district choosers (source texts, translated in context QObject).

#include <cstddef>

constexpr std::size_t kHomeTileKeyCount = 13;
constexpr std::size_t kSettingsIconCount = 5;
constexpr std::size_t kUserMenuCount = 4;
constexpr std::size_t kRegionLevelCount = 7;

extern const char *const g_homeTileKeys[kHomeTileKeyCount];
extern const char *const g_settingsIconNames[kSettingsIconCount];
extern const char *const g_userMenuNames[kUserMenuCount];
extern const char *const regionLevelNames[kRegionLevelCount];
