#pragma once
// Minutes of use per kind of learning module, kept in the settings file: one group per module
// ("OnlineEducation", "OnlineCourse", "MyCourse", "Navigate", "OnlineTest") with the keys
// "AllTime", "ToDay"/"ToDayMark" and "Week"/"CuWeekMark". The home screen adds a minute while a
// module is open; the statistics page and the parental-limits thread read them.
// "today" is a parameter so callers with their own clock (and tests) can pass it. A stored
// counter outside 0 to a century of minutes (a hand-edited file) is read as 0; sums never
// overflow.

#include <QDate>
#include <QList>
#include <QStringList>

// The Monday of the week that holds day (a Sunday belongs to the Monday six days before it).
QDate weekMonday(const QDate &day);

// Adds minutes to the counters of one module group.
void addModuleUseTime(const QString &group, int minutes, const QDate &today = QDate::currentDate());

// The counters of one group as they stand on a given day: "ToDay" only when it counts that day,
// "Week" only when it counts that day's week, otherwise 0.
int moduleAllTime(const QString &group);
int moduleDayTime(const QString &group, const QDate &today = QDate::currentDate());
int moduleWeekTime(const QString &group, const QDate &today = QDate::currentDate());

// One share per group, in order, of the key "ToDay", "Week" or "AllTime" (any other key is read
// as a plain integer), rounded to 0.01; all 0 when nothing was used.
QList<double> readModuleShares(const QStringList &groups, const QString &key,
                               const QDate &today = QDate::currentDate());
