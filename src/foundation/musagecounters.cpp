#include "musagecounters.h"

#include "msettingsaccess.h"

namespace {
const QString kAllTime = QStringLiteral("AllTime");
const QString kToDay = QStringLiteral("ToDay");
const QString kToDayMark = QStringLiteral("ToDayMark");
const QString kWeek = QStringLiteral("Week");
const QString kWeekMark = QStringLiteral("CuWeekMark");

QString mark(const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

// The value of key when markKey names the expected mark, else 0.
int markedValue(const MSettingsAccess &s, const QString &group, const QString &key,
                const QString &markKey, const QString &expected)
{
    if (s.value(group, markKey).toString() != expected)
        return 0;
    return s.value(group, key, 0).toInt();
}
} // namespace

QDate weekMonday(const QDate &day)
{
    return day.addDays(-(day.dayOfWeek() - 1));
}

void addModuleUseTime(const QString &group, int minutes, const QDate &today)
{
    MSettingsAccess s;
    s.setValue(group, kAllTime, s.value(group, kAllTime, 0).toInt() + minutes);

    const QString day = mark(today);
    if (s.value(group, kToDayMark).toString() != day) {
        s.setValue(group, kToDayMark, day);
        s.setValue(group, kToDay, minutes);
    } else {
        s.setValue(group, kToDay, s.value(group, kToDay, 0).toInt() + minutes);
    }

    const QString monday = mark(weekMonday(today));
    if (s.value(group, kWeekMark).toString() != monday) {
        s.setValue(group, kWeekMark, monday);
        s.setValue(group, kWeek, minutes);
    } else {
        s.setValue(group, kWeek, s.value(group, kWeek, 0).toInt() + minutes);
    }
}

int moduleAllTime(const QString &group)
{
    MSettingsAccess s;
    return s.value(group, kAllTime, 0).toInt();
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
    int sum = 0;
    {
        MSettingsAccess s;
        for (const QString &group : groups) {
            int v = 0;
            if (key == kToDay)
                v = markedValue(s, group, kToDay, kToDayMark, mark(today));
            else if (key == kWeek)
                v = markedValue(s, group, kWeek, kWeekMark, mark(weekMonday(today)));
            else
                v = s.value(group, key, 0).toInt();
            values.append(v);
            sum += v;
        }
    }
    QList<double> shares;
    for (int v : values)
        shares.append(sum > 0 ? QString::number(double(v) / sum, 'f', 2).toDouble() : 0.0);
    return shares;
}
