/*
 * Drives MHomeDuties without a window and checks its signals, its getters and what it leaves in
 * the settings. The settings tests write values through MSettingsAccess and then call
 * readSettings(), which has to come before counting because it loads the limit and the minutes
 * already used. Time comes from m_now through setClock(), so a test changes the hour or the day by
 * assigning to it. The network tests start a loopback service, point the service config at it and
 * set the global sign-in values, which init() clears before each test.
 */
#include "loopbackservice.h"
#include "mglobal.h"
#include "mhomeduties.h"
#include "mserviceconfig.h"
#include "msettingsaccess.h"
#include "mtimeouts.h"
#include "musagecounters.h"
#include "testworkdir.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// The home screen's duties: the time-limit check, reading the settings, counting minutes and
// the session check, with a fixed clock and the loopback service.
class TestHomeDuties : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void limitCheck_data();
    void limitCheck();
    void readSettings_data();
    void readSettings();
    void countingStopsAtTheLimit();
    void countingByTimer();
    void countingAcrossADayChange();
    void sessionCheck_data();
    void sessionCheck();
    void sessionTokenIsEncoded();
    void nobodySignedInSendsNothing();
    void questionListIsHandedOn();

private:
    void serve(LoopbackService &service, TestWorkDir &dir);
    QDateTime m_now;
};

namespace {
QStringList g_logLines;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &text) { g_logLines << text; }
} // namespace

void TestHomeDuties::initTestCase()
{
    // The session check's one time-out: a silent service runs into it, and a loaded
    // machine's answered check must still come in within it.
    MTimeouts::setCap(3000);
    // With debug output filtered out, a logged session token would never reach captureLog(), and
    // the check for it would pass without proving anything.
    QLoggingCategory::setFilterRules("*.debug=true");
}

void TestHomeDuties::init()
{
    g_tarvelUid.clear();
    g_tarvelSessionId.clear();
    m_now = QDateTime(QDate(2024, 3, 6), QTime(10, 0));
}

void TestHomeDuties::serve(LoopbackService &service, TestWorkDir &dir)
{
    // A QVERIFY that fails in a helper leaves only the helper, so the calling test would go on.
    // The order matters: the file describes the started service, and reload() then makes the
    // config read that file.
    QVERIFY(service.start());
    QVERIFY(service.writeServicesFile(dir.filePath("services.ini")));
    MServiceConfig::reload();
}

void TestHomeDuties::limitCheck_data()
{
    QTest::addColumn<int>("dailyLimit");
    QTest::addColumn<int>("used");
    QTest::addColumn<QTime>("restFrom");
    QTest::addColumn<QTime>("restTo");
    QTest::addColumn<QTime>("switchOff");
    QTest::addColumn<QTime>("now");
    QTest::addColumn<bool>("out");
    // Midnight stands for a time that is not set, as does an invalid QTime in the last row.
    const QTime none(0, 0);
    QTest::newRow("no limits") << 0 << 500 << none << none << none << QTime(12, 0) << false;
    QTest::newRow("daily limit used up") << 30 << 30 << none << none << none << QTime(9, 0) << true;
    QTest::newRow("daily limit not yet") << 30 << 29 << none << none << none << QTime(9, 0) << false;
    const QTime noon(12, 0), one(13, 0);
    QTest::newRow("rest start included") << 0 << 0 << noon << one << none << QTime(12, 0) << true;
    // Both ends belong to the rest: 13:00 sharp is still out, one millisecond later is not.
    QTest::newRow("rest end included") << 0 << 0 << noon << one << none << QTime(13, 0) << true;
    QTest::newRow("after rest") << 0 << 0 << noon << one << none << QTime(13, 0, 0, 1) << false;
    QTest::newRow("before rest") << 0 << 0 << noon << one << none << QTime(11, 59, 59, 999) << false;
    QTest::newRow("rest without end") << 0 << 0 << noon << none << none << QTime(12, 30) << false;
    // The window acts like a plain from <= now <= to within one day. With 22:00 to 6:00, 23:00
    // fails the second half and 5:00 the first, so neither is out.
    QTest::newRow("rest across midnight never matches")
        << 0 << 0 << QTime(22, 0) << QTime(6, 0) << none << QTime(23, 0) << false;
    QTest::newRow("rest across midnight, early morning")
        << 0 << 0 << QTime(22, 0) << QTime(6, 0) << none << QTime(5, 0) << false;
    QTest::newRow("switch-off reached") << 0 << 0 << none << none << QTime(21, 0) << QTime(21, 0) << true;
    QTest::newRow("switch-off till midnight")
        << 0 << 0 << none << none << QTime(21, 0) << QTime(23, 59, 59, 999) << true;
    // Switch-off runs to the end of the day only: 0:30 is earlier than 21:00, so use is allowed
    // again.
    QTest::newRow("after midnight again") << 0 << 0 << none << none << QTime(21, 0) << QTime(0, 30) << false;
    QTest::newRow("invalid time is not set") << 0 << 0 << none << none << QTime() << QTime(12, 0) << false;
}

void TestHomeDuties::limitCheck()
{
    QFETCH(int, dailyLimit);
    QFETCH(int, used);
    QFETCH(QTime, restFrom);
    QFETCH(QTime, restTo);
    QFETCH(QTime, switchOff);
    QFETCH(QTime, now);
    QFETCH(bool, out);
    QCOMPARE(MHomeDuties::isTimeOut(dailyLimit, used, restFrom, restTo, switchOff, now), out);
}

void TestHomeDuties::readSettings_data()
{
    QTest::addColumn<QVariantMap>("values");   // "group/key" -> value
    QTest::addColumn<int>("dailyLimit");
    QTest::addColumn<int>("used");
    QTest::addColumn<QTime>("restFrom");
    QTest::addColumn<QTime>("switchOff");
    QTest::addColumn<int>("passwordMode");
    QTest::addColumn<bool>("outAtTen");

    const QDate today(2024, 3, 6);
    QTest::newRow("no file") << QVariantMap() << 0 << 0 << QTime(0, 0) << QTime(0, 0) << 2 << false;
    // limittime decides whether totaltime counts: with 5 the limit stays 0, with 0 in the next row
    // the 30 is taken. The used minutes are read either way.
    QTest::newRow("limittime 5 ignores totaltime")
        << QVariantMap{{"timemanager/limittime", 5}, {"timemanager/totaltime", 30},
                       {"timemanager/date", today}, {"timemanager/usesecond", 40}}
        << 0 << 40 << QTime(0, 0) << QTime(0, 0) << 2 << false;
    QTest::newRow("daily limit used today")
        << QVariantMap{{"timemanager/limittime", 0}, {"timemanager/totaltime", 30},
                       {"timemanager/date", today}, {"timemanager/usesecond", 30}}
        << 30 << 30 << QTime(0, 0) << QTime(0, 0) << 2 << true;
    QTest::newRow("yesterday's minutes start again")
        << QVariantMap{{"timemanager/limittime", 0}, {"timemanager/totaltime", 30},
                       {"timemanager/date", today.addDays(-1)}, {"TimeManager/UseSecond", 30}}
        << 30 << 0 << QTime(0, 0) << QTime(0, 0) << 2 << false;
    // The indices 0, 2 and 1 let the three times through. Ten o'clock lies between 9:30 and 15:00,
    // so the result is out; the rest end has no column and shows only through that.
    QTest::newRow("rest window and switch-off")
        << QVariantMap{{"timemanager/reststarttime", 0}, {"timemanager/turnofffrom", QTime(9, 30)},
                       {"timemanager/restendtime", 2}, {"timemanager/turnoffto", QTime(15, 0)},
                       {"timemanager/sleeptime", 1}, {"timemanager/turnoffat", QTime(22, 0)},
                       {"babydata/isneed", 1}}
        << 0 << 0 << QTime(9, 30) << QTime(22, 0) << 1 << true;
    // With these indices all three stored times are ignored. If they were used, ten o'clock would
    // be out, being inside 9:30 to 15:00 and also after 8:00.
    QTest::newRow("indices off keep times unset")
        << QVariantMap{{"timemanager/reststarttime", 3}, {"timemanager/turnofffrom", QTime(9, 30)},
                       {"timemanager/restendtime", 3}, {"timemanager/turnoffto", QTime(15, 0)},
                       {"timemanager/sleeptime", 2}, {"timemanager/turnoffat", QTime(8, 0)}}
        << 0 << 0 << QTime(0, 0) << QTime(0, 0) << 2 << false;
}

void TestHomeDuties::readSettings()
{
    QFETCH(QVariantMap, values);
    QFETCH(int, dailyLimit);
    QFETCH(int, used);
    QFETCH(QTime, restFrom);
    QFETCH(QTime, switchOff);
    QFETCH(int, passwordMode);
    QFETCH(bool, outAtTen);
    TestWorkDir dir;
    {
        MSettingsAccess s;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            s.setValue(it.key().section('/', 0, 0), it.key().section('/', 1), it.value());
    }
    MHomeDuties duties;
    duties.setClock([this] { return m_now; });
    QSignalSpy read(&duties, &MHomeDuties::settingsRead);
    duties.readSettings();
    QCOMPARE(read.count(), 1);
    QCOMPARE(duties.dailyLimit(), dailyLimit);
    QCOMPARE(duties.usedMinutes(), used);
    QCOMPARE(duties.restFrom(), restFrom);
    QCOMPARE(duties.switchOffAt(), switchOff);
    QCOMPARE(duties.passwordMode(), passwordMode);
    QCOMPARE(duties.backgroundPath(), QString(":/image/homebackground.jpg"));
    QCOMPARE(duties.isTimeOut(), outAtTen);

    MSettingsAccess s;
    // Reading also writes back: the stored date becomes today and the stored minutes match the
    // result, so in the row with yesterday's date 30 is replaced by 0.
    QCOMPARE(s.value("timemanager", "date").toDate(), m_now.date());
    QCOMPARE(s.value("timemanager", "usesecond").toInt(), used);
}

void TestHomeDuties::countingStopsAtTheLimit()
{
    TestWorkDir dir;
    {
        MSettingsAccess s;
        s.setValue("timemanager", "limittime", 0);
        s.setValue("timemanager", "totaltime", 2);
    }
    MHomeDuties duties;
    duties.setClock([this] { return m_now; });
    duties.readSettings();
    QSignalSpy out(&duties, &MHomeDuties::limitReached);
    duties.startUsageCounting("Navigate");
    // One call counts one unit of the limit, the unit usedMinutes() reports. With a limit of 2 the
    // first call leaves counting on; the second sends the notice and stops it.
    duties.addSecond();
    QCOMPARE(out.count(), 0);
    QVERIFY(duties.isCounting());
    duties.addSecond();
    QCOMPARE(out.count(), 1);
    QCOMPARE(out.at(0).at(0).toString(), QString("Your time is out!"));
    QVERIFY(!duties.isCounting());

    MSettingsAccess s;
    QCOMPARE(s.value("timemanager", "usesecond").toInt(), 2);
    QCOMPARE(moduleAllTime("NAVIGATE"), 2);
    QCOMPARE(moduleDayTime("navigate", m_now.date()), 2);
}

// A learning page stays open while the usage timer runs; the notice comes at the tick that
// reaches the limit and counting stops.
void TestHomeDuties::countingByTimer()
{
    TestWorkDir dir;
    {
        MSettingsAccess s;
        s.setValue("timemanager", "sleeptime", 0);
        s.setValue("timemanager", "turnoffat", QTime(21, 0));
    }
    MHomeDuties duties;
    duties.setClock([this] { return m_now; });
    duties.readSettings();
    // A short interval of 5 ms lets the ticks come in quickly; each tick still adds one to the
    // count.
    duties.usageTimer()->setInterval(5);
    QSignalSpy out(&duties, &MHomeDuties::limitReached);
    duties.startUsageCounting("OnlineTest");
    QTRY_VERIFY(moduleAllTime("OnlineTest") >= 2);
    QCOMPARE(out.count(), 0);
    m_now.setTime(QTime(21, 0));
    // No event loop runs between moving the clock and this wait, so the notice can't be sent
    // before wait() listens for it. The clock, not the number of ticks, sets it off.
    QVERIFY(out.wait(2000));
    QVERIFY(!duties.isCounting());
    const int counted = moduleAllTime("OnlineTest");
    // Time for about six more ticks at 5 ms; an unchanged total shows that the timer no longer
    // counts.
    QTest::qWait(30);
    QCOMPARE(moduleAllTime("OnlineTest"), counted);
}

void TestHomeDuties::countingAcrossADayChange()
{
    TestWorkDir dir;
    m_now = QDateTime(QDate(2024, 3, 10), QTime(23, 59));   // a Sunday
    {
        MSettingsAccess s;
        s.setValue("timemanager", "limittime", 0);
        s.setValue("timemanager", "totaltime", 60);
        s.setValue("timemanager", "date", m_now.date());
        s.setValue("timemanager", "usesecond", 59);
    }
    MHomeDuties duties;
    duties.setClock([this] { return m_now; });
    duties.readSettings();
    QSignalSpy out(&duties, &MHomeDuties::limitReached);
    duties.startUsageCounting("Navigate");
    duties.addSecond();                       // 60 of 60 on Sunday
    QCOMPARE(out.count(), 1);

    m_now = QDateTime(QDate(2024, 3, 11), QTime(0, 1));   // Monday
    // isTimeOut() itself notices the new date and starts the day's minutes again, before any
    // further counting: 60 of 60 becomes 0 of 60.
    QVERIFY(!duties.isTimeOut());
    QCOMPARE(duties.usedMinutes(), 0);
    duties.startUsageCounting("Navigate");
    duties.addSecond();
    QCOMPARE(out.count(), 1);
    QCOMPARE(duties.usedMinutes(), 1);

    MSettingsAccess s;
    QCOMPARE(s.value("timemanager", "date").toDate(), QDate(2024, 3, 11));
    QCOMPARE(s.value("timemanager", "usesecond").toInt(), 1);
    // The total runs on over both days, 1 + 1 = 2. The counts for today and the week hold only
    // Monday's minute, because Monday opens a new week, and CuWeekMark keeps that Monday's date.
    QCOMPARE(s.value("navigate", "AllTime").toInt(), 2);
    QCOMPARE(s.value("navigate", "ToDay").toInt(), 1);
    QCOMPARE(s.value("navigate", "Week").toInt(), 1);
    QCOMPARE(s.value("navigate", "CuWeekMark").toString(), QString("2024-03-11"));
}

void TestHomeDuties::sessionCheck_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("hang");
    QTest::addColumn<bool>("signsOut");
    QTest::newRow("ok") << QByteArray("ok") << 200 << false << false;
    // The body has to be exactly error. A trailing line break, the word inside JSON, an empty
    // answer, a 500 or no answer at all keep the user signed in, so a network fault does not sign
    // anyone out.
    QTest::newRow("error") << QByteArray("error") << 200 << false << true;
    QTest::newRow("error and line break") << QByteArray("error\n") << 200 << false << false;
    QTest::newRow("empty") << QByteArray() << 200 << false << false;
    QTest::newRow("json") << QByteArray("{\"status\":\"error\"}") << 200 << false << false;
    QTest::newRow("server failure") << QByteArray() << 500 << false << false;
    QTest::newRow("time-out") << QByteArray("error") << 200 << true << false;
}

void TestHomeDuties::sessionCheck()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(bool, hang);
    QFETCH(bool, signsOut);
    TestWorkDir dir;
    LoopbackService service;
    serve(service, dir);
    LoopbackService::Reply reply = LoopbackService::Reply::text(body, status);
    reply.hang = hang;
    service.route("GET", "/account/users/islogin", reply);

    g_tarvelUid = "42";
    g_tarvelSessionId = "tok";
    MHomeDuties duties;
    QSignalSpy out(&duties, &MHomeDuties::signedOut);
    g_logLines.clear();
    // Installed only around the call and put back before the first check, since a failing QVERIFY
    // returns from the test at once.
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    duties.checkSessinToken();
    qInstallMessageHandler(previous);
    // This is a substring search: it finds the token tok, and also the word token in a log line.
    QVERIFY(g_logLines.filter("tok").isEmpty());
    QCOMPARE(service.requestsTo("/account/users/islogin").size(), 1);
    // checkSessinToken() returns only after the answer or the time-out, so the signal and the
    // globals can be checked without waiting.
    QCOMPARE(out.count(), signsOut ? 1 : 0);
    QCOMPARE(g_tarvelUid.value(), signsOut ? QString() : QString("42"));
    QCOMPARE(g_tarvelSessionId.value(), signsOut ? QString() : QString("tok"));
    service.stop();
}

void TestHomeDuties::sessionTokenIsEncoded()
{
    TestWorkDir dir;
    LoopbackService service;
    serve(service, dir);
    service.route("GET", "/account/users/islogin", LoopbackService::Reply::text("ok"));
    g_tarvelUid = "4 2";
    // Put into the address unencoded, this token would end at a+b and the rest would arrive as a
    // second uid of 7/c=%. Encoded, it comes back whole as one parameter.
    g_tarvelSessionId = "a+b&uid=7/c=%";
    MHomeDuties duties;
    duties.checkSessinToken();
    const auto requests = service.requestsTo("/account/users/islogin");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).param("token"), QString("a+b&uid=7/c=%"));
    QCOMPARE(requests.at(0).param("uid"), QString("4 2"));
}

void TestHomeDuties::nobodySignedInSendsNothing()
{
    TestWorkDir dir;
    LoopbackService service;
    serve(service, dir);
    // The catch-all answers error, so a check sent by mistake would also show up as a sign-out.
    service.route("*", ".*", LoopbackService::Reply::text("error"));
    MHomeDuties duties;
    QSignalSpy out(&duties, &MHomeDuties::signedOut);
    QSignalSpy history(&duties, &MHomeDuties::questionListFetched);
    for (const char *uid : {"", "0"}) {
        g_tarvelUid = QString::fromLatin1(uid);
        duties.checkSessinToken();
        duties.initQuestionList();
    }
    QCOMPARE(service.requestsTo("/account/users/islogin").size(), 0);
    QCOMPARE(service.requestsTo("/qa/.*").size(), 0);
    QCOMPARE(out.count(), 0);
    QCOMPARE(history.count(), 0);
}

void TestHomeDuties::questionListIsHandedOn()
{
    TestWorkDir dir;
    LoopbackService service;
    serve(service, dir);
    // The escapes are UTF-8 bytes. The comparison with fromUtf8() below shows that the body is
    // decoded as UTF-8 and handed on whole, as JSON text.
    const QByteArray body = "{\"status\":200,\"data\":[{\"content\":\"\xe4\xbd\xa0\xe5\xa5\xbd\"}]}";
    service.route("GET", "/qa/online/messages.json", LoopbackService::Reply::json(body));
    g_tarvelUid = "42";
    MHomeDuties duties;
    QSignalSpy history(&duties, &MHomeDuties::questionListFetched);
    duties.initQuestionList();
    QCOMPARE(history.count(), 1);
    QCOMPARE(history.at(0).at(0).toString(), QString::fromUtf8(body));
    const auto requests = service.requestsTo("/qa/online/messages.json");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).param("uid"), QString("42"));
    QCOMPARE(requests.at(0).param("size"), QString("100"));
    // Fetching the questions also asks for the user's record once, with the uid in the path.
    QCOMPARE(service.requestsTo("/account/users/tarveluserinfo/42\\.json").size(), 1);
}

QTEST_GUILESS_MAIN(TestHomeDuties)
#include "tst_homeduties.moc"
