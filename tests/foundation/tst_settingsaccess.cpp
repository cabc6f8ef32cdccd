/*
 * Exercises the settings file revururude.ini through three layers: plain reads and writes with
 * MSettingsAccess, the per-module minute counters, and the MParentSettings object. A test that
 * touches the file first creates a TestWorkDir, and several plant file content there before the
 * code under test runs. Data-driven tests come in pairs: the _data method lists the rows, and the
 * method of the same name fetches them and runs once per row. Results are read back through a
 * second object, a plain QSettings or the counter functions, not through the object that wrote
 * them.
 */
#include "mparentsettings.h"
#include "msettingsaccess.h"
#include "musagecounters.h"
#include "testworkdir.h"

#include <QFileInfo>
#include <QSettings>
#include <QtConcurrent>
#include <QtTest>

// The settings file: case-insensitive names, owner-only file, shared lock, usage counters and
// the parents' settings object.
class TestSettingsAccess : public QObject
{
    Q_OBJECT
private slots:
    void namesMatchWithoutCase_data();
    void namesMatchWithoutCase();
    void writeKeepsExistingSpelling();
    void fileIsOwnerOnly_data();
    void fileIsOwnerOnly();
    void valuesKeepTheirTypes();
    void threadsDoNotLoseMinutes();
    void counters_data();
    void counters();
    void weekMondays_data();
    void weekMondays();
    void shares_data();
    void shares();
    void parentSettingsDefaults();
    void parentSettingsSave_data();
    void parentSettingsSave();
    void passwordDigest();
};

void TestSettingsAccess::namesMatchWithoutCase_data()
{
    QTest::addColumn<QString>("writeGroup");
    QTest::addColumn<QString>("writeKey");
    QTest::addColumn<QString>("readGroup");
    QTest::addColumn<QString>("readKey");
    QTest::newRow("group upper") << "Navigate" << "AllTime" << "NAVIGATE" << "AllTime";
    QTest::newRow("key lower") << "Navigate" << "AllTime" << "Navigate" << "alltime";
    QTest::newRow("both") << "babydata" << "isneed" << "BabyData" << "ISNEED";
    QTest::newRow("no group") << "" << "Theme" << "" << "theme";
}

void TestSettingsAccess::namesMatchWithoutCase()
{
    QFETCH(QString, writeGroup);
    QFETCH(QString, writeKey);
    QFETCH(QString, readGroup);
    QFETCH(QString, readKey);
    TestWorkDir dir;
    {
        // The inner scope ends the writer's life before the reader below is made, so the value has
        // to survive from one object to the next.
        MSettingsAccess s;
        s.setValue(writeGroup, writeKey, 15);
    }
    MSettingsAccess s;
    QCOMPARE(s.value(readGroup, readKey, -1).toInt(), 15);
    QVERIFY(s.contains(readGroup, readKey));
    // Ignoring case must not loosen the match otherwise: with "alltime" stored as "AllTime",
    // "alltimex" is still a different key.
    QVERIFY(!s.contains(readGroup, readKey + "x"));
    // The group counts as well as the key. The default -1 tells a missing value from a stored 0.
    QCOMPARE(s.value("other", readKey, -1).toInt(), -1);
}

void TestSettingsAccess::writeKeepsExistingSpelling()
{
    TestWorkDir dir;
    QVERIFY(dir.writeFile("revururude.ini", "[Navigate]\nAllTime=3\n"));
    {
        MSettingsAccess s;
        s.setValue("NAVIGATE", "alltime", 4);
    }
    // A plain QSettings shows the spelling that is really in the file, without the case handling
    // under test.
    QSettings raw(dir.filePath("revururude.ini"), QSettings::IniFormat);
    // A write that added "NAVIGATE" beside "Navigate", or "alltime" beside "AllTime", would make
    // one of these lists longer than one name.
    QCOMPARE(raw.childGroups(), QStringList{"Navigate"});
    raw.beginGroup("Navigate");
    QCOMPARE(raw.childKeys(), QStringList{"AllTime"});
    QCOMPARE(raw.value("AllTime").toInt(), 4);
}

void TestSettingsAccess::fileIsOwnerOnly_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("created") << false;
    QTest::newRow("world-writable before") << true;
}

void TestSettingsAccess::fileIsOwnerOnly()
{
    QFETCH(bool, existing);
    TestWorkDir dir;
    const QString path = dir.filePath("revururude.ini");
    if (existing) {
        QVERIFY(dir.writeFile("revururude.ini", "[babydata]\nisneed=2\n"));
        // QFile permissions use one hex digit each for owner, user, group and others, so 0x7777
        // grants read, write and execute to all four. The write below must take the surplus away
        // again.
        QFile::setPermissions(path, QFile::Permissions(0x7777));
    }
    {
        MSettingsAccess s;
        s.setValue("babydata", "password", MParentSettings::passwordDigest("secret"));
    }
    // For a file owned by the current user, Qt also reports the User bits, so those for reading
    // and writing are masked out. A leftover execute bit, or one for group or others, still fails
    // the comparison.
    QCOMPARE(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
}

void TestSettingsAccess::valuesKeepTheirTypes()
{
    TestWorkDir dir;
    {
        MSettingsAccess s;
        s.setValue("timemanager", "turnofffrom", QTime(12, 30));
        s.setValue("timemanager", "date", QDate(2024, 2, 29));
        s.setValue("timemanager", "usesecond", "not a number");
    }
    MSettingsAccess s;
    QCOMPARE(s.value("timemanager", "turnofffrom").toTime(), QTime(12, 30));
    QCOMPARE(s.value("timemanager", "date").toDate(), QDate(2024, 2, 29));
    // The key exists, so the default 7 is not used; the text is returned and toInt() turns it into
    // 0. The missing key on the next line does give 7.
    QCOMPARE(s.value("timemanager", "usesecond", 7).toInt(), 0);
    QCOMPARE(s.value("timemanager", "missing", 7).toInt(), 7);
}

// The GUI thread and a worker both count into the file: no minute may get lost.
void TestSettingsAccess::threadsDoNotLoseMinutes()
{
    TestWorkDir dir;
    // A fixed day keeps the day counter from starting over if the test happens to run across
    // midnight.
    const QDate day(2024, 3, 6);
    auto count = [day] {
        for (int i = 0; i < 60; ++i)
            addModuleUseTime("Navigate", 1, day);
    };
    // The worker is started before this thread counts, so the two loops can overlap. 60 minutes
    // from each make 120; if both read the same old value and each wrote it back plus one, the
    // total would be lower.
    QFuture<void> worker = QtConcurrent::run(count);
    count();
    worker.waitForFinished();
    QCOMPARE(moduleAllTime("navigate"), 120);
    QCOMPARE(moduleDayTime("NAVIGATE", day), 120);
}

void TestSettingsAccess::counters_data()
{
    // Content of the settings file before the minute is added; empty means that no file is
    // written.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("allTime");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("week");
    QTest::addColumn<QString>("dayMark");
    QTest::addColumn<QString>("weekMark");

    // 2024-03-06 is a Wednesday and its week mark is the Monday before, 2024-03-04. The rows below
    // add one minute to these counters on different days.
    const QByteArray wednesday =
        "[Navigate]\nAllTime=50\nToDay=10\nToDayMark=2024-03-06\nWeek=30\nCuWeekMark=2024-03-04\n";
    QTest::newRow("first minute ever") << QByteArray() << QDate(2024, 3, 6) << 1 << 1 << 1
                                       << "2024-03-06" << "2024-03-04";
    QTest::newRow("same day") << wednesday << QDate(2024, 3, 6) << 51 << 11 << 31 << "2024-03-06"
                              << "2024-03-04";
    // The day mark no longer matches, so ToDay starts over at 1. The week mark still does, so Week
    // goes from 30 to 31, and AllTime from 50 to 51.
    QTest::newRow("next day, same week") << wednesday << QDate(2024, 3, 7) << 51 << 1 << 31
                                         << "2024-03-07" << "2024-03-04";
    QTest::newRow("sunday still that week") << wednesday << QDate(2024, 3, 10) << 51 << 1 << 31
                                            << "2024-03-10" << "2024-03-04";
    QTest::newRow("monday starts a week") << wednesday << QDate(2024, 3, 11) << 51 << 1 << 1
                                          << "2024-03-11" << "2024-03-11";
    // 2025-01-01 is a Wednesday whose Monday lies in the old year, so the week mark has to be a
    // full date and not a week number within the year.
    QTest::newRow("across a year") << wednesday << QDate(2025, 1, 1) << 51 << 1 << 1 << "2025-01-01"
                                   << "2024-12-30";
    // Hostile or hand-edited counters are refused (read as 0), never overflowed.
    const QByteArray huge =
        "[Navigate]\nAllTime=2147483647\nToDay=2147483647\nToDayMark=2024-03-06\nWeek=2147483647\n"
        "CuWeekMark=2024-03-04\n";
    // 2147483647 is the largest int, so adding one would overflow. Read as 0, each counter becomes
    // 1.
    QTest::newRow("counters at the edge of int") << huge << QDate(2024, 3, 6) << 1 << 1 << 1
                                                 << "2024-03-06" << "2024-03-04";
    const QByteArray negative =
        "[Navigate]\nAllTime=-5\nToDay=x\nToDayMark=2024-03-06\nWeek=99999999999\nCuWeekMark=2024-03-04\n";
    // Three ways to be unusable: below zero, not a number, and too large for int. Each is read as
    // 0 and ends at 1.
    QTest::newRow("negative and not numbers") << negative << QDate(2024, 3, 6) << 1 << 1 << 1
                                              << "2024-03-06" << "2024-03-04";
}

void TestSettingsAccess::counters()
{
    QFETCH(QByteArray, before);
    QFETCH(QDate, today);
    QFETCH(int, allTime);
    QFETCH(int, day);
    QFETCH(int, week);
    QFETCH(QString, dayMark);
    QFETCH(QString, weekMark);
    TestWorkDir dir;
    if (!before.isEmpty())
        QVERIFY(dir.writeFile("revururude.ini", before));
    addModuleUseTime("Navigate", 1, today);
    MSettingsAccess s;
    // The first five checks read the stored values and marks directly; the later ones go through
    // the reading functions, which also compare the marks with the day asked for.
    QCOMPARE(s.value("Navigate", "AllTime").toInt(), allTime);
    QCOMPARE(s.value("Navigate", "ToDay").toInt(), day);
    QCOMPARE(s.value("Navigate", "Week").toInt(), week);
    QCOMPARE(s.value("Navigate", "ToDayMark").toString(), dayMark);
    QCOMPARE(s.value("Navigate", "CuWeekMark").toString(), weekMark);
    QCOMPARE(moduleDayTime("NAVIGATE", today), day);
    QCOMPARE(moduleWeekTime("NAVIGATE", today), week);
    // Nothing has been written since, yet the counts for tomorrow and for next week are 0: a
    // counter whose mark belongs to another day or week is not reported. Seven days on is in the
    // next week whatever weekday today is.
    QCOMPARE(moduleDayTime("NAVIGATE", today.addDays(1)), 0);
    QCOMPARE(moduleWeekTime("NAVIGATE", today.addDays(7)), 0);
}

void TestSettingsAccess::weekMondays_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QDate>("monday");
    QTest::newRow("monday") << QDate(2024, 3, 4) << QDate(2024, 3, 4);
    // Weeks run from Monday to Sunday, so a Sunday goes back six days and not forward one.
    QTest::newRow("sunday") << QDate(2024, 3, 10) << QDate(2024, 3, 4);
    // 2024-03-01 is a Friday; four days back, across the leap day, is 2024-02-26.
    QTest::newRow("across a month") << QDate(2024, 3, 1) << QDate(2024, 2, 26);
}

void TestSettingsAccess::weekMondays()
{
    QFETCH(QDate, day);
    QFETCH(QDate, monday);
    QCOMPARE(weekMonday(day), monday);
}

void TestSettingsAccess::shares_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QList<double>>("expected");
    const QByteArray oneEach = "[A]\nAllTime=1\n[B]\nAllTime=1\n[C]\nallTime=1\n";
    // One third comes out as 0.33, so the shares are rounded to two decimals and need not add up
    // to 1. The third group spells its key "allTime" and still counts.
    QTest::newRow("thirds") << oneEach << "AllTime" << QList<double>{0.33, 0.33, 0.33};
    // With a total of 0 the shares are 0, not the result of a division by zero.
    QTest::newRow("nothing used") << QByteArray() << "AllTime" << QList<double>{0, 0, 0};
    const QByteArray oldDay = "[A]\nToDay=5\nToDayMark=2024-03-05\n[b]\nToDay=1\nToDayMark=2024-03-06\n";
    // A's five minutes carry the mark of the day before and drop out, which leaves B with 1 of 1.
    // Its group is written "[b]" in the file.
    QTest::newRow("only today counts") << oldDay << "ToDay" << QList<double>{0, 1, 0};
    const QByteArray weeks = "[A]\nWeek=3\nCuWeekMark=2024-03-04\n[B]\nWeek=1\nCuWeekMark=2024-03-04\n"
                             "[C]\nWeek=9\nCuWeekMark=2024-02-26\n";
    // C's nine minutes belong to the week before, so the total is 4: A gets 3/4 and B 1/4.
    QTest::newRow("this week") << weeks << "Week" << QList<double>{0.75, 0.25, 0};
    const QByteArray huge = "[A]\nAllTime=2147483647\n[B]\nAllTime=30\n[C]\nAllTime=10\n";
    // A is read as 0, so the total is 40 and the others get 30/40 and 10/40.
    QTest::newRow("a counter at the edge of int is refused") << huge << "AllTime"
                                                             << QList<double>{0, 0.75, 0.25};
    const QByteArray big = "[A]\nAllTime=50000000\n[B]\nAllTime=50000000\n[C]\nAllTime=0\n";
    // The sum fits an int, but 50000000 times 100 does not, so a percentage worked out in int
    // would overflow.
    QTest::newRow("large counters still share") << big << "AllTime" << QList<double>{0.5, 0.5, 0};
}

void TestSettingsAccess::shares()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QList<double>, expected);
    TestWorkDir dir;
    if (!file.isEmpty())
        QVERIFY(dir.writeFile("revururude.ini", file));
    QCOMPARE(readModuleShares({"A", "B", "C"}, key, QDate(2024, 3, 6)), expected);
}

void TestSettingsAccess::parentSettingsDefaults()
{
    TestWorkDir dir;
    MParentSettings p;
    QCOMPARE(p.limittime, 5);
    QCOMPARE(p.reststarttime, 3);
    QCOMPARE(p.restendtime, 3);
    QCOMPARE(p.sleeptime, 2);
    QCOMPARE(p.totaltime, 0);
    QCOMPARE(p.turnofffrom, QTime(12, 0));
    QCOMPARE(p.turnoffto, QTime(12, 0));
    QCOMPARE(p.turnoffat, QTime(12, 0));
    QCOMPARE(p.password, QString());
    QCOMPARE(p.isneed, 2);
    // Reading the defaults must not create the file.
    QVERIFY(!QFileInfo::exists(dir.filePath("revururude.ini")));
}

void TestSettingsAccess::parentSettingsSave_data()
{
    QTest::addColumn<int>("limittime");
    QTest::addColumn<int>("totaltime");
    // What save() stores as totaltime depends on limittime: 0 gives 60 and 2 gives 180, while 5
    // leaves the 45 minutes already in the file.
    QTest::newRow("no limit keeps the file's minutes") << 5 << 45;
    QTest::newRow("three hours") << 2 << 180;
    QTest::newRow("one hour") << 0 << 60;
}

void TestSettingsAccess::parentSettingsSave()
{
    QFETCH(int, limittime);
    QFETCH(int, totaltime);
    TestWorkDir dir;
    QVERIFY(dir.writeFile("revururude.ini", "[TimeManager]\nTotalTime=45\n"));
    MParentSettings p;
    p.limittime = limittime;
    p.sleeptime = 0;
    p.turnoffat = QTime(21, 0);
    p.password = MParentSettings::passwordDigest("abc");
    p.isneed = 1;
    p.save();

    // A new object loads the values again, so the checks cover both saving and reading.
    MParentSettings again;
    QCOMPARE(again.limittime, limittime);
    QCOMPARE(again.totaltime, totaltime);
    QCOMPARE(again.sleeptime, 0);
    QCOMPARE(again.turnoffat, QTime(21, 0));
    QCOMPARE(again.password, QString("9098b617171e5464c43a69093fed6963"));
    QCOMPARE(again.isneed, 1);
    // An ini value ends its line, so this looks for the plain password in the place where a stored
    // value would end.
    QVERIFY(!dir.readFile("revururude.ini").contains("abc\n"));
}

void TestSettingsAccess::passwordDigest()
{
    const QString stored = MParentSettings::passwordDigest("1234");
    QCOMPARE(stored, QString("81dc9bdb52d04dc20036dbd8313ed055"));
    QVERIFY(MParentSettings::passwordMatches(stored, "1234"));
    // The entry "12345" starts with the right password; the whole text has to agree, not just its
    // beginning.
    QVERIFY(!MParentSettings::passwordMatches(stored, "12345"));
    QVERIFY(!MParentSettings::passwordMatches(stored, ""));
    QVERIFY(MParentSettings::passwordMatches("", ""));
    QVERIFY(!MParentSettings::passwordMatches("", "1234"));
}

// Supplies main() with a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSettingsAccess)
#include "tst_settingsaccess.moc"
