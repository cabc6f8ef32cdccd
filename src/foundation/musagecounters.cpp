/*
 * Keeps three running minute counters per settings group. The day and week counters are each
 * stored beside a mark, the date they count for. Writing restarts a counter whose mark is not the
 * current one, and reading gives 0 for it, so nothing has to reset counters at midnight. Stored
 * numbers are read through minutesValue() and sums are made by addMinutes(), which keeps both
 * inside the range.
 */
#include "musagecounters.h"

#include "msettingsaccess.h"

namespace {
const QString kAllTime = QStringLiteral("AllTime");
const QString kToDay = QStringLiteral("ToDay");
const QString kToDayMark = QStringLiteral("ToDayMark");
const QString kWeek = QStringLiteral("Week");
const QString kWeekMark = QStringLiteral("CuWeekMark");

// The most minutes a counter may hold: a century of use. A stored value outside 0..this (a
// hand-edited or hostile settings file) is read as 0, so adding to it can never overflow.
const int kMaxMinutes = 100 * 366 * 24 * 60;

QString mark(const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

int minutesValue(const MSettingsAccess &s, const QString &group, const QString &key)
{
    bool ok = false;
    // A missing key reads as 0; text that is no number leaves ok false and gives 0 as well.
    const int v = s.value(group, key, 0).toInt(&ok);
    return ok && v >= 0 && v <= kMaxMinutes ? v : 0;
}

// A counter plus the minutes of this call, kept within the sane range.
int addMinutes(int counter, int minutes)
{
    // Added in 64 bits, so the sum cannot overflow before it is bounded; a negative minutes stops
    // at 0.
    return int(qBound<qint64>(0, qint64(counter) + minutes, kMaxMinutes));
}

// The value of key when markKey names the expected mark, else 0.
int markedValue(const MSettingsAccess &s, const QString &group, const QString &key,
                const QString &markKey, const QString &expected)
{
    if (s.value(group, markKey).toString() != expected)
        return 0;
    return minutesValue(s, group, key);
}
} // namespace

QDate weekMonday(const QDate &day)
{
    // dayOfWeek() runs from 1 (Monday) to 7 (Sunday), so a Monday moves by 0 days and a Sunday
    // back by 6.
    return day.addDays(-(day.dayOfWeek() - 1));
}

void addModuleUseTime(const QString &group, int minutes, const QDate &today)
{
    MSettingsAccess s;
    s.setValue(group, kAllTime, addMinutes(minutesValue(s, group, kAllTime), minutes));

    const QString day = mark(today);
    // Any other mark, a later day's included, starts the count again from the minutes of this call
    // alone.
    if (s.value(group, kToDayMark).toString() != day) {
        s.setValue(group, kToDayMark, day);
        s.setValue(group, kToDay, addMinutes(0, minutes));
    } else {
        s.setValue(group, kToDay, addMinutes(minutesValue(s, group, kToDay), minutes));
    }

    const QString monday = mark(weekMonday(today));
    if (s.value(group, kWeekMark).toString() != monday) {
        s.setValue(group, kWeekMark, monday);
        s.setValue(group, kWeek, addMinutes(0, minutes));
    } else {
        s.setValue(group, kWeek, addMinutes(minutesValue(s, group, kWeek), minutes));
    }
}

int moduleAllTime(const QString &group)
{
    MSettingsAccess s;
    return minutesValue(s, group, kAllTime);
}

int moduleDayTime(const QString &group, const QDate &today)
{
    MSettingsAccess s;
    return markedValue(s, group, kToDay, kToDayMark, mark(today));
}

int moduleWeekTime(const QString &group, const QDate &today)
{
    MSettingsAccess s;
    return markedValue(s, group, kWeek, kWeekMark, mark(weekMonday(today)));
}

QList<double> readModuleShares(const QStringList &groups, const QString &key, const QDate &today)
{
    QList<int> values;
    qint64 sum = 0;
    {
        MSettingsAccess s;
        for (const QString &group : groups) {
            int v = 0;
            if (key == kToDay)
                v = markedValue(s, group, kToDay, kToDayMark, mark(today));
            else if (key == kWeek)
                v = markedValue(s, group, kWeek, kWeekMark, mark(weekMonday(today)));
            else
                v = minutesValue(s, group, key);
            values.append(v);
            sum += v;
        }
    }
    QList<double> shares;
    // Each share is rounded by itself, so they need not add up to 1: values 1, 1, 1 give 0.33
    // three times.
    for (int v : values)
        shares.append(sum > 0 ? QString::number(double(v) / double(sum), 'f', 2).toDouble() : 0.0);
    return shares;
}
