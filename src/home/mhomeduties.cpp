/*
 * Runs the periodic work behind the home screen: reading the parents' settings, counting used
 * minutes against the limits, and checking the session. start() sets the session and settings
 * timers going, while the usage timer runs only between startUsageCounting() and
 * stopUsageCounting() or until a limit is hit. Each finished run of m_parentMate triggers
 * readSettings(), which refreshes the limits that isTimeOut() and the minute tick compare with.
 * Network calls wait in place, so the object may be gone when they return, and a QPointer is
 * tested before members are used.
 */
#include "mhomeduties.h"

#include "mglobal.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mparentmate.h"
#include "mserviceconfig.h"
#include "msettingsaccess.h"
#include "msigneduser.h"
#include "mtimeouts.h"
#include "musagecounters.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTimer>

namespace {
const QString kBaby = QStringLiteral("babydata");
const QString kTime = QStringLiteral("timemanager");
const char *const kTimeOutNotice = QT_TRANSLATE_NOOP("MRaruduZudoziHomewidget", "Your time is out!");

// A user id of "0" counts as signed out, just like an empty one.
bool isSignedIn()
{
    const QString uid = g_tarvelUid.value();
    return !uid.isEmpty() && uid != QLatin1String("0");
}

// Midnight doubles as "not set", matching the default that readSettings() uses for the times.
bool isSet(const QTime &t) { return t.isValid() && t != QTime(0, 0); }
} // namespace

MHomeDuties::MHomeDuties(QObject *parent)
    : QObject(parent)
    , m_clock([] { return QDateTime::currentDateTime(); })
    , m_sessionTimer(new QTimer(this))
    , m_usageTimer(new QTimer(this))
    , m_parentMateTimer(new QTimer(this))
    , m_parentMate(new MParentMate(this))
{
    // Goes through now(), so a clock replaced with setClock() also decides the date the thread
    // object sees.
    m_parentMate->setToday([this] { return now().date(); });
    m_parentMateTimer->setInterval(1800000);
    connect(m_parentMateTimer, &QTimer::timeout, m_parentMate, [this] { m_parentMate->start(); });
    // finished() is emitted from the worker thread, while this object lives in the thread that
    // created it, so the slot is queued and the settings are read there.
    connect(m_parentMate, &QThread::finished, this, &MHomeDuties::readSettings);

    m_sessionTimer->setInterval(60000);
    connect(m_sessionTimer, &QTimer::timeout, this, &MHomeDuties::checkSessinToken);

    m_usageTimer->setInterval(60000);
    connect(m_usageTimer, &QTimer::timeout, this, &MHomeDuties::addSecond);
}

MHomeDuties::~MHomeDuties()
{
    // The thread must end before its owner goes; it notices through its own destructor.
    delete m_parentMate;
}

// now() calls the clock without a test, so it must not be empty.
void MHomeDuties::setClock(Clock clock) { m_clock = std::move(clock); }

QDateTime MHomeDuties::now() const { return m_clock(); }

void MHomeDuties::start()
{
    m_sessionTimer->start();
    // The half-hour timer itself starts after 10 seconds. Together with the single run below, the
    // thread starts at about 10 s, 1810 s, 3610 s and so on.
    QTimer::singleShot(10000, m_parentMateTimer, [this] { m_parentMateTimer->start(); });
    scheduleParentMate(10000);
    QTimer::singleShot(800, this, &MHomeDuties::initQuestionList);
}

void MHomeDuties::scheduleParentMate(int delayMs)
{
    // With m_parentMate as context object, a pending shot is dropped if the thread object is
    // deleted first.
    QTimer::singleShot(delayMs, m_parentMate, [this] { m_parentMate->start(); });
}

// The file name is appended directly, so root must end with a slash: ":/" gives
// ":/themeconfig.ini".
QString MHomeDuties::usableThemeRoot(const QString &root)
{
    if (QFile::exists(root + QStringLiteral("themeconfig.ini")))
        return root;
    MLOG_WARN() << "no theme description under" << root << "- using the built-in theme";
    return QStringLiteral(":/");
}

QString MHomeDuties::timeOutNotice() { return QString::fromLatin1(kTimeOutNotice); }

void MHomeDuties::readSettings()
{
    const QDate today = now().date();
    {
        // The inner scope closes the settings before settingsRead() is emitted, so receivers do
        // not run while this access is open.
        MSettingsAccess s;
        const QString theme =
            usableThemeRoot(s.value(kBaby, QStringLiteral("theme"), QStringLiteral(":/")).toString());
        g_themePath = theme;
        m_backgroundPath = s.value(kBaby, QStringLiteral("background"),
                                   QStringLiteral("%1image/homebackground.jpg").arg(theme))
                               .toString();
        m_passwordMode = s.value(kBaby, QStringLiteral("isneed"), 2).toInt();

        // The default date lies far in the past, so a missing entry is treated as a new day and
        // the count starts at 0.
        const QDate stored = s.value(kTime, QStringLiteral("date"), QDate(1790, 1, 1)).toDate();
        if (stored == today) {
            // Despite its key, the stored value counts minutes; addSecond() raises it by one per
            // minute tick.
            m_usedMinutes = s.value(kTime, QStringLiteral("usesecond"), 0).toInt();
        } else {
            m_usedMinutes = 0;
            s.setValue(kTime, QStringLiteral("date"), today);
            s.setValue(kTime, QStringLiteral("usesecond"), 0);
        }
        m_countDate = today;

        // Cleared first, so a limit switched off since the last read does not survive.
        m_dailyLimit = 0;
        m_restFrom = m_restTo = m_switchOffAt = QTime(0, 0);
        // A stored choice below 5 switches the daily limit on. Without an entry the default 5
        // leaves it off; the three times below work the same way with their own bounds.
        if (s.value(kTime, QStringLiteral("limittime"), 5).toInt() < 5)
            m_dailyLimit = s.value(kTime, QStringLiteral("totaltime"), 60).toInt();
        if (s.value(kTime, QStringLiteral("reststarttime"), 3).toInt() < 3)
            m_restFrom = s.value(kTime, QStringLiteral("turnofffrom"), QTime(0, 0)).toTime();
        if (s.value(kTime, QStringLiteral("restendtime"), 3).toInt() < 3)
            m_restTo = s.value(kTime, QStringLiteral("turnoffto"), QTime(0, 0)).toTime();
        if (s.value(kTime, QStringLiteral("sleeptime"), 2).toInt() < 2)
            m_switchOffAt = s.value(kTime, QStringLiteral("turnoffat"), QTime(0, 0)).toTime();
    }
    emit settingsRead();
}

// Any one of three rules is enough. A limit of 60 is reached at 60 used minutes, not at 59; a rest
// from 12:00 to 14:00 includes both ends; the switch-off time holds from that minute until
// midnight.
bool MHomeDuties::isTimeOut(int dailyLimit, int usedMinutes, const QTime &restFrom,
                            const QTime &restTo, const QTime &switchOffAt, const QTime &now)
{
    if (dailyLimit > 0 && usedMinutes >= dailyLimit)
        return true;
    if (isSet(restFrom) && now >= restFrom && isSet(restTo) && now <= restTo)
        return true;
    return isSet(switchOffAt) && now >= switchOffAt;
}

// Minutes count for the day they were used: the first check on a new day starts at 0.
void MHomeDuties::rollOverDay()
{
    // Runs before each count or check, so a page left open past midnight does not carry
    // yesterday's minutes into today. The store is updated too, or the next readSettings() would
    // see an old date.
    const QDate today = now().date();
    if (m_countDate == today)
        return;
    m_countDate = today;
    m_usedMinutes = 0;
    MSettingsAccess s;
    s.setValue(kTime, QStringLiteral("date"), today);
    s.setValue(kTime, QStringLiteral("usesecond"), 0);
}

bool MHomeDuties::isTimeOut()
{
    rollOverDay();
    return isTimeOut(m_dailyLimit, m_usedMinutes, m_restFrom, m_restTo, m_switchOffAt, now().time());
}

void MHomeDuties::startUsageCounting(const QString &moduleName)
{
    m_moduleName = moduleName;
    // Starting a running timer begins a new full minute, so a part of a minute before the restart
    // is not counted.
    m_usageTimer->start();
}

void MHomeDuties::stopUsageCounting() { m_usageTimer->stop(); }

bool MHomeDuties::isCounting() const { return m_usageTimer->isActive(); }

// Called once a minute, and adds one minute to the day's total and, if a module is named, to that
// module.
void MHomeDuties::addSecond()
{
    rollOverDay();
    ++m_usedMinutes;
    {
        MSettingsAccess s;
        s.setValue(kTime, QStringLiteral("usesecond"), m_usedMinutes);
    }
    if (!m_moduleName.isEmpty())
        addModuleUseTime(m_moduleName, 1, now().date());
    if (isTimeOut(m_dailyLimit, m_usedMinutes, m_restFrom, m_restTo, m_switchOffAt, now().time())) {
        // Stopped before the signal, so the notice comes once and not again each minute until
        // counting is restarted.
        m_usageTimer->stop();
        emit limitReached(timeOutNotice());
    }
}

void MHomeDuties::checkSessinToken()
{
    // The timer keeps firing while a request waits; the flag prevents a second check inside the
    // first.
    if (!isSignedIn() || m_checkingSession)
        return;
    m_checkingSession = true;
    const QString uid = g_tarvelUid.value();
    // The address carries the session token: it is never written to the log.
    const QString url = MServiceConfig::url(
        MServiceConfig::Account, QStringLiteral("users/islogin?uid=%1&token=%2")
                                     .arg(MNetworkHelper::encodeValue(uid), MNetworkHelper::encodeValue(g_tarvelSessionId.value())));
    QPointer<MHomeDuties> self(this);
    MNetworkHelper helper;
    const QByteArray reply = helper.getDataByBlock(url, MTimeouts::effective(6000));
    if (!self)
        return;
    m_checkingSession = false;
    // Another sign-in may have happened while the request waited: only the session asked about
    // can be rejected.
    if (reply == "error" && g_tarvelUid.value() == uid) {
        MLOG_DEBUG() << "session rejected, signing out";
        g_tarvelUid.clear();
        g_tarvelSessionId.clear();
        emit signedOut();
    }
}

void MHomeDuties::initQuestionList()
{
    QPointer<MHomeDuties> self(this);
    // The page may be gone after this call, so self is tested before anything else runs.
    getHeadPortriatUrl();   // refreshes the avatar address the question screens show
    if (!self || !isSignedIn())
        return;
    const QString url = MServiceConfig::url(
        MServiceConfig::QuestionsAnswers,
        QStringLiteral("online/messages.json?uid=%1&utype=0&p=1&size=100").arg(MNetworkHelper::encodeValue(g_tarvelUid.value())));
    MNetworkHelper helper;
    const QByteArray reply = helper.getDataByBlock(url, MTimeouts::effective(6000));
    if (!self)
        return;
    // Emitted whatever the reply holds, so receivers must cope with an empty list text.
    emit questionListFetched(QString::fromUtf8(reply));
}
