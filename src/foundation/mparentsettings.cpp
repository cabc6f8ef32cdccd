/*
 * Keeps the parents' limits and password in plain members and moves them to and from two groups of
 * the settings file. Construction loads every key, so a second object made beforehand can serve as
 * the snapshot that saveChanges() compares with. Both ways of saving derive the daily minutes from
 * the chosen index instead of writing the totaltime member. Passwords are held and compared only
 * as digests.
 */
#include "mparentsettings.h"

#include "msettingsaccess.h"

#include <QCryptographicHash>

namespace {
const QString kTime = QStringLiteral("timemanager");
const QString kBaby = QStringLiteral("babydata");
} // namespace

MParentSettings *MParentSettings::instance()
{
    // Initialising a local static happens once even when several threads make the first call; the
    // object is not deleted here.
    static MParentSettings *settings = new MParentSettings;
    return settings;
}

MParentSettings::MParentSettings() { load(); }

void MParentSettings::load()
{
    MSettingsAccess s;
    // A missing key gives the default passed here, the same as the member's initialiser: index 5
    // means no daily limit, and the defaults of 3 and 2 below mean off.
    limittime = s.value(kTime, QStringLiteral("limittime"), 5).toInt();
    reststarttime = s.value(kTime, QStringLiteral("reststarttime"), 3).toInt();
    restendtime = s.value(kTime, QStringLiteral("restendtime"), 3).toInt();
    sleeptime = s.value(kTime, QStringLiteral("sleeptime"), 2).toInt();
    totaltime = s.value(kTime, QStringLiteral("totaltime"), 0).toInt();
    turnofffrom = s.value(kTime, QStringLiteral("turnofffrom"), QTime(12, 0)).toTime();
    turnoffto = s.value(kTime, QStringLiteral("turnoffto"), QTime(12, 0)).toTime();
    turnoffat = s.value(kTime, QStringLiteral("turnoffat"), QTime(12, 0)).toTime();
    password = s.value(kBaby, QStringLiteral("password"), QString()).toString();
    isneed = s.value(kBaby, QStringLiteral("isneed"), 2).toInt();
}

void MParentSettings::save() const
{
    MSettingsAccess s;
    s.setValue(kTime, QStringLiteral("limittime"), limittime);
    s.setValue(kTime, QStringLiteral("reststarttime"), reststarttime);
    s.setValue(kTime, QStringLiteral("restendtime"), restendtime);
    s.setValue(kTime, QStringLiteral("sleeptime"), sleeptime);
    // Index 2 writes (2 + 1) * 60 = 180 minutes. For 5 or kServiceValue the stored minutes stay as
    // they are, since the index does not give them.
    if (isChosenLimit(limittime))
        s.setValue(kTime, QStringLiteral("totaltime"), (limittime + 1) * 60);
    s.setValue(kTime, QStringLiteral("turnofffrom"), turnofffrom);
    s.setValue(kTime, QStringLiteral("turnoffto"), turnoffto);
    s.setValue(kTime, QStringLiteral("turnoffat"), turnoffat);
    s.setValue(kBaby, QStringLiteral("password"), password);
    s.setValue(kBaby, QStringLiteral("isneed"), isneed);
    s.sync();
}

bool MParentSettings::saveChanges(const MParentSettings &before) const
{
    MSettingsAccess s;
    auto put = [&s](const QString &group, const char *key, const QVariant &now, const QVariant &was) {
        if (now != was)
            s.setValue(group, QLatin1String(key), now);
    };
    put(kTime, "limittime", limittime, before.limittime);
    put(kTime, "reststarttime", reststarttime, before.reststarttime);
    put(kTime, "restendtime", restendtime, before.restendtime);
    put(kTime, "sleeptime", sleeptime, before.sleeptime);
    // Also written when only totaltime differs from the snapshot, so the stored minutes agree with
    // the chosen index again.
    if (isChosenLimit(limittime) && (limittime != before.limittime || totaltime != before.totaltime))
        s.setValue(kTime, QStringLiteral("totaltime"), (limittime + 1) * 60);
    put(kTime, "turnofffrom", turnofffrom, before.turnofffrom);
    put(kTime, "turnoffto", turnoffto, before.turnoffto);
    put(kTime, "turnoffat", turnoffat, before.turnoffat);
    put(kBaby, "password", password, before.password);
    put(kBaby, "isneed", isneed, before.isneed);
    return s.sync();
}

QString MParentSettings::passwordDigest(const QString &password)
{
    // Without this, no password would be stored as the digest of zero bytes and would no longer
    // look empty.
    if (password.isEmpty())
        return QString();
    return QString::fromLatin1(
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
}

bool MParentSettings::passwordMatches(const QString &stored, const QString &typed)
{
    // Two empty texts match here, because the digest of an empty text is empty.
    if (stored == passwordDigest(typed))
        return true;
    // Settings files of earlier installations hold the digest of the Latin-1 bytes. That form
    // is tried only for text Latin-1 can hold, so no other text collapses into "?" and matches.
    const QByteArray latin1 = typed.toLatin1();
    // Plain ASCII has the same bytes in both encodings, so this second try matters for text such
    // as "é": one byte in Latin-1, two in UTF-8.
    if (typed.isEmpty() || QString::fromLatin1(latin1) != typed)
        return false;
    return stored == QString::fromLatin1(QCryptographicHash::hash(latin1, QCryptographicHash::Md5).toHex());
}
