#include "mparentmate.h"

#include "mglobal.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mparentsettings.h"
#include "mserviceconfig.h"
#include "mservicereply.h"
#include "msettingsaccess.h"
#include "mtimeouts.h"
#include "musagecounters.h"

#include <QStringList>
#include <QTime>

namespace {

// The usage groups the service knows, in the order of its lists.
const char *const kGroups[] = {"GAME", "EDUCATION", "CLOUD", "NAVIGATE", "BOOK", "TEST"};
const QString kTime = QStringLiteral("timemanager");

struct SwitchOff {
    const char *replyKey;
    const char *timeKey;
    const char *indexKey;
    int firstHour;    // the hour of index 0; the next hours follow
    int hours;        // how many hours have an index
    int offIndex;
};

const SwitchOff kSwitchOffs[] = {
    {"turn_off_begin", "turnofffrom", "reststarttime", 11, 3, 3},
    {"turn_off_end", "turnoffto", "restendtime", 13, 3, 3},
    {"turn_off_at", "turnoffat", "sleeptime", 21, 2, 2},
};

void writeSwitchOff(MSettingsAccess &s, const SwitchOff &rule, const QString &value)
{
    if (value.isEmpty())
        return;
    if (value == QLatin1String("off")) {
        s.setValue(kTime, QLatin1String(rule.indexKey), rule.offIndex);
        return;
    }
    const QStringList parts = value.trimmed().split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return;   // no hour to read: treated as no change
    const int hour = parts.at(0).trimmed().toInt();
    QTime time(12, 0);
    if (parts.size() >= 2)
        time = QTime(hour, parts.at(1).trimmed().toInt());
    // A time of day that does not exist (25:00) is not stored; the index still follows the hour.
    if (time.isValid())
        s.setValue(kTime, QLatin1String(rule.timeKey), time);
    // A hostile hour (2147483647) must not overflow. A time outside the table is kept as the
    // service's own value; an hour alone or one that names no time of day is "off".
    const qint64 offset = qint64(hour) - rule.firstHour;
    const bool timeGiven = parts.size() >= 2 && time.isValid();
    const int index = offset >= 0 && offset < rule.hours ? int(offset)
                      : timeGiven                        ? MParentSettings::kServiceValue
                                                         : rule.offIndex;
    s.setValue(kTime, QLatin1String(rule.indexKey), index);
}

} // namespace

MParentMate::MParentMate(QObject *parent)
    : QThread(parent)
    , m_today([] { return QDate::currentDate(); })
{
}

MParentMate::~MParentMate()
{
    {
        QMutexLocker lock(&m_helperMutex);
        m_stopping = true;
        if (m_helper)
            QMetaObject::invokeMethod(m_helper.data(), "timeout", Qt::QueuedConnection);
    }
    wait();
}

void MParentMate::setToday(std::function<QDate()> today) { m_today = std::move(today); }

QByteArray MParentMate::uploadBody(const QDate &today)
{
    QStringList all, week, day;
    for (const char *group : kGroups) {
        const QString g = QLatin1String(group);
        all << QString::number(moduleAllTime(g));
        week << QString::number(moduleWeekTime(g, today));
        day << QString::number(moduleDayTime(g, today));
    }
    return QStringLiteral("model=%1&all=%2&week=%3&day=%4")
        .arg(QStringLiteral("51,53,59"), all.join(QLatin1Char(',')), week.join(QLatin1Char(',')),
             day.join(QLatin1Char(',')))
        .toLatin1();
}

bool MParentMate::writeLimits(const QByteArray &reply, const QString &uid)
{
    const QVariantMap object = MServiceReply::parseMap(reply);
    if (MServiceReply::text(object, QStringLiteral("userId")) != uid)
        return false;
    if (MServiceReply::text(object, QStringLiteral("online_time")).toInt() == -1)
        return false;

    MSettingsAccess s;
    const QString hours = MServiceReply::text(object, QStringLiteral("online_hour"));
    if (hours == QLatin1String("0")) {
        s.setValue(kTime, QStringLiteral("totaltime"), 1440);
        s.setValue(kTime, QStringLiteral("limittime"), 5);
    } else if (!hours.isEmpty()) {
        // Hours in a day: anything else is refused and the limits keep their values.
        bool ok = false;
        const int h = hours.toInt(&ok);
        if (ok && h >= 1 && h <= 24) {
            s.setValue(kTime, QStringLiteral("totaltime"), h * 60);
            // 1 to 5 hours are the page's choices; more are kept as the service's own value.
            s.setValue(kTime, QStringLiteral("limittime"),
                       MParentSettings::isChosenLimit(h - 1) ? h - 1 : MParentSettings::kServiceValue);
        } else {
            MLOG_WARN() << "online hours out of range, ignored";
        }
    }
    for (const SwitchOff &rule : kSwitchOffs)
        writeSwitchOff(s, rule, MServiceReply::text(object, QLatin1String(rule.replyKey)));
    return true;
}

void MParentMate::run()
{
    const QString uid = g_tarvelUid.value();
    if (uid.isEmpty() || uid == QLatin1String("0"))
        return;

    const QByteArray body = uploadBody(m_today());
    const QString url = MServiceConfig::url(
        MServiceConfig::Account,
        QStringLiteral("users/settings/%1.json").arg(MNetworkHelper::encodeValue(uid)));

    // The helper lives in this thread so its waiting loop runs here.
    MNetworkHelper helper;
    {
        QMutexLocker lock(&m_helperMutex);
        if (m_stopping)
            return;
        m_helper = &helper;
    }
    const QByteArray reply = helper.postDataByBlock(url, body, MTimeouts::effective(60000));
    {
        QMutexLocker lock(&m_helperMutex);
        m_helper = nullptr;
    }

    if (!reply.isEmpty() && !writeLimits(reply, uid)) {
        MLOG_DEBUG() << "no limits for this user";
        return;
    }
    MSettingsAccess::makeOwnerOnly(MSettingsAccess::settingsFilePath());
}
