// The course colour table: built-in colours, a theme's colours, a theme file without the
// group, unknown keys, and the table's life with the course windows that hold it.

#include "coursecolortable.h"
#include "mglobal.h"
#include "testworkdir.h"

#include <QFile>
#include <QtTest>

// Each data row may write a theme file into its own work folder, points g_themePath there and
// reads one colour through a table held by a local QObject. The current table is shared, so
// holders must be gone when a test function ends. The last test follows one table through two
// holders, and cleanup() checks after each run that none is left.
class TestCourseColorTable : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void modes_data();
    void modes();
    void sharedTableLivesWithItsLastHolder();
};

void TestCourseColorTable::cleanup()
{
    g_themePath = QStringLiteral(":/");
    // A table left alive would be handed to the next row with its old mode, whatever mode that row
    // asks for.
    QVERIFY(!CourseColorTable::current());
}

void TestCourseColorTable::modes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("ini");   // empty: no theme file
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("colour");
    QTest::newRow("built in") << 0 << QByteArray() << "CourseTabSliderBg" << "#63c72e";
    QTest::newRow("built in, white") << 0 << QByteArray() << "TabButton" << "#ffffff";
    QTest::newRow("built in ignores the file") << 0 << QByteArray("[OnlineCourse]\nTabButton=#123456\n") << "TabButton" << "#ffffff";
    QTest::newRow("theme") << 1 << QByteArray("[OnlineCourse]\nTabButton=#123456\nListItem_enev=red\n") << "ListItem_enev" << "red";
    QTest::newRow("theme, key case") << 2 << QByteArray("[onlinecourse]\ntabbutton=#123456\n") << "TabButton" << "#123456";
    QTest::newRow("theme lacks the key") << 1 << QByteArray("[OnlineCourse]\nTabButton=#123456\n") << "DownButton" << "#000000";
    // Black, not the built-in #ffffff: modes 1 and 2 don't fall back to the built-in colours.
    QTest::newRow("file without the group") << 1 << QByteArray("[Other]\nTabButton=#123456\n") << "TabButton" << "#000000";
    QTest::newRow("no file") << 1 << QByteArray() << "CourseTab" << "#000000";
    QTest::newRow("unknown key") << 0 << QByteArray() << "ListItem_even" << "#000000";
}

void TestCourseColorTable::modes()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, ini);
    QFETCH(QString, key);
    QFETCH(QString, colour);
    TestWorkDir dir;
    g_themePath = dir.path() + QLatin1Char('/');
    if (!ini.isEmpty()) {
        // The file closes at the end of this block, so its text is on disk before hold() runs.
        QFile file(dir.filePath("themeconfig.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }
    // Destroyed on any return, even after a failed check, which releases the table before
    // cleanup() looks.
    QObject window;
    CourseColorTable *table = CourseColorTable::hold(&window, mode);
    QCOMPARE(table->value(key), colour);
    QCOMPARE(CourseColorTable::keys().size(), 23);
}

void TestCourseColorTable::sharedTableLivesWithItsLastHolder()
{
    // On the heap, so the test picks the moment each holder dies.
    auto *first = new QObject;
    auto *second = new QObject;
    CourseColorTable *table = CourseColorTable::hold(first, 0);
    // A second window gets the first one's table whatever its own mode.
    QCOMPARE(CourseColorTable::hold(second, 1), table);
    // Asking for mode 3 still gives the existing table, made with mode 0.
    QCOMPARE(CourseColorTable::instance(3)->mode(), 0);
    delete first;
    QCOMPARE(CourseColorTable::current(), table);
    QCOMPARE(table->value("CourseTab"), QString("#1a4241"));
    delete second;
    QVERIFY(!CourseColorTable::current());
}

QTEST_MAIN(TestCourseColorTable)
#include "tst_coursecolortable.moc"
