/*
 * Drives the MParentMate thread against a loopback HTTP service, and also feeds reply bodies
 * straight to its static writeLimits. Both paths end in the "timemanager" settings, which are read
 * back and compared, or passed on to MHomeDuties to see which limits it takes from them. The user
 * id, the session id, the time-out cap and the service configuration are shared by the whole
 * process, so a test that changes one affects those after it unless it is reset. A test creates
 * its TestWorkDir before it touches settings, and points the configuration at its service before
 * it starts the thread.
 */
#include "loopbackservice.h"
#include "mglobal.h"
#include "mhomeduties.h"
#include "mparentmate.h"
#include "mserviceconfig.h"
#include "msettingsaccess.h"
#include "mtimeouts.h"
#include "musagecounters.h"
#include "testworkdir.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

// The parental-limits thread: the upload of the counters, the limits it stores, and the
// replies and failures after which it stores nothing.
class TestParentMate : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void writesReplyValues_data();
    void writesReplyValues();
    void serviceLimitsHold_data();
    void serviceLimitsHold();
    void ignoresRepliesNotForThisUser_data();
    void ignoresRepliesNotForThisUser();
    void exchangeSendsCountersAndStoresLimits();
    void survivesAFailedExchange_data();
    void survivesAFailedExchange();
    void nobodySignedInSendsNothing();
    void startWhileRunningHasNoEffect();
    void destroyingEndsAWaitingExchange();

private:
    static QVariantMap timeKeys();
    static void seedLocalLimits();
};

namespace {
// The service has to be started before its services file is written, and the configuration
// reloaded after that, or the thread would go by what was read earlier. Callers check the result
// with QVERIFY, so a test ends here when the service cannot start.
bool serve(LoopbackService &service, const TestWorkDir &dir)
{
    if (!service.start() || !service.writeServicesFile(dir.filePath("services.ini")))
        return false;
    MServiceConfig::reload();
    return true;
}
} // namespace

// The cap lets the time-out row below finish well within its 5000 ms wait.
void TestParentMate::initTestCase() { MTimeouts::setCap(300); }

void TestParentMate::init()
{
    // Qt Test calls this before each test function and each data row, so a test that needs a
    // signed-in user has to set the id itself.
    g_tarvelUid.clear();
    g_tarvelSessionId.clear();
}

// What the parents set locally before the exchange.
void TestParentMate::seedLocalLimits()
{
    MSettingsAccess s;
    s.setValue("timemanager", "limittime", 2);
    s.setValue("timemanager", "totaltime", 180);
    s.setValue("timemanager", "reststarttime", 1);
    s.setValue("timemanager", "turnofffrom", QTime(12, 0));
    s.setValue("timemanager", "restendtime", 0);
    s.setValue("timemanager", "turnoffto", QTime(13, 0));
    s.setValue("timemanager", "sleeptime", 2);
    s.setValue("timemanager", "turnoffat", QTime(21, 0));
}

QVariantMap TestParentMate::timeKeys()
{
    QVariantMap keys;
    MSettingsAccess s;
    // These are the same eight keys that seedLocalLimits fills. A further key written by
    // writeLimits has to be added in both places, or a change to it goes unnoticed.
    for (const char *key : {"limittime", "totaltime", "reststarttime", "turnofffrom", "restendtime",
                            "turnoffto", "sleeptime", "turnoffat"})
        keys.insert(key, s.value("timemanager", key));
    return keys;
}

void TestParentMate::writesReplyValues_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QVariantMap>("changed");   // keys that differ from the local limits

    // The matching user and an online_time that is not negative get the reply accepted. Each row
    // appends its own values and the closing brace.
    const QByteArray head = "{\"userId\":\"42\",\"online_time\":\"10\",";
    // Hours become minutes, 2 * 60 = 120, and limittime holds the position of the choice, hours
    // minus one for 1 to 5.
    QTest::newRow("two hours") << head + "\"online_hour\":\"2\"}"
                               << QVariantMap{{"totaltime", 120}, {"limittime", 1}};
    QTest::newRow("hours as a number, user as a number")
        << QByteArray("{\"userId\":42,\"online_time\":10,\"online_hour\":3}")
        << QVariantMap{{"totaltime", 180}, {"limittime", 2}};
    // Zero hours is stored as a full day of 1440 minutes. Index 5 is what tells it from a real
    // 24-hour limit, which has index -1.
    QTest::newRow("no limit") << head + "\"online_hour\":\"0\"}"
                              << QVariantMap{{"totaltime", 1440}, {"limittime", 5}};
    QTest::newRow("empty values change nothing")
        << head + "\"online_hour\":\"\",\"turn_off_begin\":\"\",\"turn_off_at\":\"\"}" << QVariantMap();
    // Surrounding blanks are dropped, and 11:30 is the first choice, index 0.
    QTest::newRow("rest start with minutes")
        << head + "\"turn_off_begin\":\" 11:30 \"}"
        << QVariantMap{{"turnofffrom", QTime(11, 30)}, {"reststarttime", 0}};
    // Index 3 is the off choice for the rest start. The seeded 12:00 stays stored, so only the
    // index is listed.
    QTest::newRow("rest start off keeps the time") << head + "\"turn_off_begin\":\"off\"}"
                                                   << QVariantMap{{"reststarttime", 3}};
    // Without minutes the hour only picks the choice, here index 2 for 15, and the stored time
    // becomes 12:00 instead of 15:00.
    QTest::newRow("hour only gives noon") << head + "\"turn_off_end\":\"15\"}"
                                          << QVariantMap{{"turnoffto", QTime(12, 0)}, {"restendtime", 2}};
    // A full time that matches no choice is kept exactly, and index -1 marks that it is not from
    // the table.
    QTest::newRow("time outside the table is the service's own")
        << head + "\"turn_off_end\":\"10:00\"}"
        << QVariantMap{{"turnoffto", QTime(10, 0)}, {"restendtime", -1}};
    // With neither minutes nor a matching choice there is no time to keep, so the index becomes 3,
    // off. Compare "10:00" in the row before.
    QTest::newRow("hour alone outside the table is off")
        << head + "\"turn_off_end\":\"10\"}"
        << QVariantMap{{"turnoffto", QTime(12, 0)}, {"restendtime", 3}};
    // The hour picks the choice, 22 giving index 1, while the quarter hour survives in turnoffat.
    QTest::newRow("switch-off at 22:15") << head + "\"turn_off_at\":\"22:15\"}"
                                         << QVariantMap{{"turnoffat", QTime(22, 15)}, {"sleeptime", 1}};
    // Separators without digits count as no value, unlike "off" above, which selects the off
    // choice.
    QTest::newRow("no number at all") << head + "\"turn_off_at\":\" :: \"}" << QVariantMap();
    // Hour 25 makes no valid time, so turnoffat stays at 21:00 and sleeptime is 2, its off choice.
    QTest::newRow("time that does not exist keeps the time")
        << head + "\"turn_off_at\":\"25:10\"}" << QVariantMap{{"sleeptime", 2}};
    // Hostile numbers: refused without overflow, the limits keep their values.
    QTest::newRow("hours at the edge of int") << head + "\"online_hour\":\"2147483647\"}" << QVariantMap();
    // This number times 60 does not fit an int, so the range must be checked before hours are
    // turned into minutes.
    QTest::newRow("negative hours") << head + "\"online_hour\":\"-2147483648\"}" << QVariantMap();
    QTest::newRow("more hours than a day") << head + "\"online_hour\":\"25\"}" << QVariantMap();
    QTest::newRow("five hours, the last choice") << head + "\"online_hour\":\"5\"}"
                               << QVariantMap{{"totaltime", 300}, {"limittime", 4}};
    // Hours minus one would give 5 here, the index of "no limit", so hours beyond the last choice
    // must get -1.
    QTest::newRow("six hours, the service's own") << head + "\"online_hour\":\"6\"}"
                               << QVariantMap{{"totaltime", 360}, {"limittime", -1}};
    QTest::newRow("whole day") << head + "\"online_hour\":\"24\"}"
                               << QVariantMap{{"totaltime", 1440}, {"limittime", -1}};
    // An impossible hour switches the rest start off, whereas impossible online hours leave both
    // of their keys alone.
    QTest::newRow("switch-off hour at the edge of int")
        << head + "\"turn_off_begin\":\"-2147483648\"}" << QVariantMap{{"reststarttime", 3}};
}

void TestParentMate::writesReplyValues()
{
    QFETCH(QByteArray, reply);
    QFETCH(QVariantMap, changed);
    TestWorkDir dir;
    seedLocalLimits();
    // The expected map is the seeded state overlaid with the row's changes, so a key the row does
    // not list is checked to be unchanged.
    QVariantMap expected = timeKeys();
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        expected.insert(it.key(), it.value());
    // True means the reply was accepted for this user, even when it changed nothing, as in the row
    // with empty values.
    QVERIFY(MParentMate::writeLimits(reply, "42"));
    const QVariantMap actual = timeKeys();
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (it.value().type() == QVariant::Time)
            QCOMPARE(actual.value(it.key()).toTime(), it.value().toTime());
        else
            QCOMPARE(actual.value(it.key()).toInt(), it.value().toInt());
    }
}

void TestParentMate::serviceLimitsHold_data()
{
    QTest::addColumn<QByteArray>("values");
    // In minutes, with 0 for no limit. QTime(0, 0) in the time columns likewise stands for a limit
    // that is not set.
    QTest::addColumn<int>("dailyLimit");
    QTest::addColumn<QTime>("restFrom");
    QTest::addColumn<QTime>("restTo");
    QTest::addColumn<QTime>("switchOff");
    QTest::newRow("two hours") << QByteArray("\"online_hour\":\"2\"") << 120 << QTime(0, 0) << QTime(0, 0) << QTime(0, 0);
    QTest::newRow("six hours") << QByteArray("\"online_hour\":\"6\"") << 360 << QTime(0, 0) << QTime(0, 0) << QTime(0, 0);
    // Twelve hours is not one of the five choices, so the limit has to come from the stored 720
    // minutes and not from the index.
    QTest::newRow("twelve hours") << QByteArray("\"online_hour\":12") << 720 << QTime(0, 0) << QTime(0, 0) << QTime(0, 0);
    // The stored 1440 minutes must read back as 0, no limit.
    QTest::newRow("no limit") << QByteArray("\"online_hour\":\"0\"") << 0 << QTime(0, 0) << QTime(0, 0) << QTime(0, 0);
    QTest::newRow("switch-off at 20:00") << QByteArray("\"turn_off_at\":\"20:00\"") << 0 << QTime(0, 0)
                                         << QTime(0, 0) << QTime(20, 0);
    QTest::newRow("rest from 10:00 to 16:30")
        << QByteArray("\"turn_off_begin\":\"10:00\",\"turn_off_end\":\"16:30\"") << 0 << QTime(10, 0)
        << QTime(16, 30) << QTime(0, 0);
}

void TestParentMate::serviceLimitsHold()
{
    // Every limit the service sets is one the home screen enforces.
    QFETCH(QByteArray, values);
    QFETCH(int, dailyLimit);
    QFETCH(QTime, restFrom);
    QFETCH(QTime, restTo);
    QFETCH(QTime, switchOff);
    TestWorkDir dir;
    // Nothing is seeded first, so limits missing from the reply are expected to read as unset.
    QVERIFY(MParentMate::writeLimits("{\"userId\":\"42\",\"online_time\":\"10\"," + values + "}", "42"));
    MHomeDuties duties;
    duties.readSettings();
    QCOMPARE(duties.dailyLimit(), dailyLimit);
    QCOMPARE(duties.restFrom(), restFrom);
    QCOMPARE(duties.restTo(), restTo);
    QCOMPARE(duties.switchOffAt(), switchOff);
}

void TestParentMate::ignoresRepliesNotForThisUser_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("another user") << QByteArray("{\"userId\":\"43\",\"online_hour\":\"1\"}");
    // The user matches, but a negative online_time rejects the whole reply, online_hour included.
    // Leaving online_time out is accepted, as the later exchanges show.
    QTest::newRow("no settings held") << QByteArray("{\"userId\":\"42\",\"online_time\":-1,\"online_hour\":\"1\"}");
    QTest::newRow("not json") << QByteArray("<html>busy</html>");
    // The right user inside a list is not enough, as the top level has to be an object.
    QTest::newRow("a list") << QByteArray("[{\"userId\":\"42\"}]");
}

void TestParentMate::ignoresRepliesNotForThisUser()
{
    QFETCH(QByteArray, reply);
    TestWorkDir dir;
    seedLocalLimits();
    const QVariantMap before = timeKeys();
    QVERIFY(!MParentMate::writeLimits(reply, "42"));
    // The comparison also rules out a partial write before the refusal.
    QCOMPARE(timeKeys(), before);
}

void TestParentMate::exchangeSendsCountersAndStoresLimits()
{
    TestWorkDir dir;
    LoopbackService service;
    QVERIFY(serve(service, dir));
    service.route("POST", "/account/users/settings/42\\.json",
                  LoopbackService::Reply::json("{\"userId\":\"42\",\"online_time\":\"1\","
                                               "\"online_hour\":\"1\",\"turn_off_at\":\"21:00\"}"));
    // A fixed day, handed to the thread through setToday before it starts, keeps the day and week
    // sums independent of when the test runs.
    const QDate today(2024, 3, 6);
    for (int i = 0; i < 15; ++i)
        addModuleUseTime("Navigate", 1, today);
    addModuleUseTime("OnlineTest", 4, today);
    addModuleUseTime("Test", 2, today.addDays(-7));   // last week: only the total counts

    g_tarvelUid = "42";
    MParentMate mate;
    mate.setToday([today] { return today; });
    QSignalSpy done(&mate, &QThread::finished);
    mate.start();
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 5000);

    const auto requests = service.requestsTo("/account/users/settings/42\\.json");
    QCOMPARE(requests.size(), 1);
    // Each list has six places. The fifteen calls of 1 add up to 15 in the fourth place of all
    // three lists, the 2 from a week earlier stands only in the last place of "all", and the 4 for
    // OnlineTest appears in none.
    QCOMPARE(requests.at(0).body,
             QByteArray("model=51,53,59&all=0,0,0,15,0,2&week=0,0,0,15,0,0&day=0,0,0,15,0,0"));
    QVERIFY(requests.at(0).header("content-type").startsWith("application/x-www-form-urlencoded"));
    const QVariantMap keys = timeKeys();
    QCOMPARE(keys.value("totaltime").toInt(), 60);
    QCOMPARE(keys.value("limittime").toInt(), 0);
    QCOMPARE(keys.value("turnoffat").toTime(), QTime(21, 0));
    QCOMPARE(keys.value("sleeptime").toInt(), 0);
    // The mask covers the group and other bits of QFile::Permissions, so the settings file must be
    // open to its owner only.
    QCOMPARE(QFileInfo(MSettingsAccess::settingsFilePath()).permissions() & 0x0077, QFile::Permissions());
}

void TestParentMate::survivesAFailedExchange_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("hang");
    QTest::newRow("server failure") << 500 << false;
    // The status does not matter here, because the reply hangs and only the time-out ends the
    // exchange.
    QTest::newRow("time-out") << 200 << true;
}

void TestParentMate::survivesAFailedExchange()
{
    QFETCH(int, status);
    QFETCH(bool, hang);
    TestWorkDir dir;
    seedLocalLimits();
    const QVariantMap before = timeKeys();
    LoopbackService service;
    QVERIFY(serve(service, dir));
    LoopbackService::Reply failed = LoopbackService::Reply::text("", status);
    failed.hang = hang;
    service.route("POST", "/account/users/settings/.*", failed);

    g_tarvelUid = "42";
    MParentMate mate;
    QSignalSpy done(&mate, &QThread::finished);
    mate.start();
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 5000);
    QCOMPARE(timeKeys(), before);

    // The next run works as soon as the service answers again.
    service.route("POST", "/account/users/settings/.*",
                  LoopbackService::Reply::json("{\"userId\":\"42\",\"online_hour\":\"0\"}"));
    // The same object is started again, so a failed run must leave nothing behind that blocks the
    // next. The spy keeps counting, hence 2.
    mate.start();
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, 5000);
    QCOMPARE(timeKeys().value("limittime").toInt(), 5);
    QCOMPARE(timeKeys().value("totaltime").toInt(), 1440);
}

void TestParentMate::nobodySignedInSendsNothing()
{
    TestWorkDir dir;
    LoopbackService service;
    QVERIFY(serve(service, dir));
    // This reply would be accepted for user "0", so the checks below pass only if the thread stops
    // before it sends anything.
    service.route("*", ".*", LoopbackService::Reply::json("{\"userId\":\"0\",\"online_hour\":\"1\"}"));
    g_tarvelUid = "0";
    MParentMate mate;
    QSignalSpy done(&mate, &QThread::finished);
    mate.start();
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 5000);
    QCOMPARE(service.requests().size(), 0);
    // Nothing was seeded, so the file would exist only if the run had written to it.
    QVERIFY(!QFileInfo::exists(MSettingsAccess::settingsFilePath()));
}

void TestParentMate::startWhileRunningHasNoEffect()
{
    TestWorkDir dir;
    LoopbackService service;
    QVERIFY(serve(service, dir));
    LoopbackService::Reply slow = LoopbackService::Reply::json("{\"userId\":\"42\",\"online_hour\":\"2\"}");
    // The delay keeps the first run going when start is called the second time, which QThread then
    // ignores.
    slow.delayMs = 100;
    service.route("POST", "/account/users/settings/.*", slow);
    g_tarvelUid = "42";
    MParentMate mate;
    QSignalSpy done(&mate, &QThread::finished);
    mate.start();
    mate.start();
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 5000);
    QCOMPARE(done.count(), 1);
    QCOMPARE(service.requests().size(), 1);
}

// The home screen goes away at shutdown while the service does not answer: the thread ends its
// wait instead of keeping the program alive for the whole time-out.
void TestParentMate::destroyingEndsAWaitingExchange()
{
    TestWorkDir dir;
    LoopbackService service;
    QVERIFY(serve(service, dir));
    LoopbackService::Reply never = LoopbackService::Reply::json("{}");
    never.hang = true;
    service.route("POST", "/account/users/settings/.*", never);
    g_tarvelUid = "42";
    // Under the cap of 300 the time-out could end the exchange first and hide whether the
    // destructor does.
    MTimeouts::setCap(0);
    {
        MParentMate mate;
        mate.start();
        // Waiting for the request makes sure the thread is already in its exchange when the block
        // ends and destroys it.
        QTRY_COMPARE(service.requests().size(), 1);
    }
    MTimeouts::setCap(300);
    // An exchange that was cut short must store nothing.
    QVERIFY(!QFileInfo::exists(MSettingsAccess::settingsFilePath()));
}

// A QCoreApplication is enough here, so the test needs no display.
QTEST_GUILESS_MAIN(TestParentMate)
#include "tst_parentmate.moc"
