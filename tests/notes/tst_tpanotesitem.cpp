/*
 * Checks the note row from two sides: data tables feed texts through setInfo() and the static
 * shownDate(), and a last test walks one row through check mode and reset(). Each call of a test
 * function builds its own row, so no state passes between cases. The date test hands over its own
 * font metrics and width, so it needs no row at all.
 */
#include "tpanotesitem.h"

#include <QFontMetrics>
#include <QtTest>

// The note row: how "value@label" splits, how the date is shortened when the bottom line is
// full, and the check mode with its margins.
class TestTpaNotesItem : public QObject
{
    Q_OBJECT
private slots:
    void setInfoSplits_data();
    void setInfoSplits();
    void dateShortening_data();
    void dateShortening();
    void checkModeAndReset();
};

void TestTpaNotesItem::setInfoSplits_data()
{
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("label");
    QTest::newRow("value and label") << "01:02:05@时长" << "01:02:05" << "时长";
    QTest::newRow("no @") << "00:59" << "00:59" << "";
    QTest::newRow("empty value") << "@duration" << "" << "duration";
    QTest::newRow("third part ignored") << "a@b@c" << "a" << "b";
    QTest::newRow("empty") << "" << "" << "";
}

void TestTpaNotesItem::setInfoSplits()
{
    QFETCH(QString, info);
    TpaNotesItem row(QStringLiteral(":/myNotes/"));
    row.setInfo(info, QStringLiteral("2026-03-04 08:30:00"));
    QTEST(row.value(), "value");
    QTEST(row.label(), "label");
    QCOMPARE(row.dateText(), QStringLiteral("2026-03-04 08:30:00"));
}

void TestTpaNotesItem::dateShortening_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("room");   // pixels beyond "label value" the line has
    QTest::addColumn<QString>("shown");
    // The room is added to the exact width of the full line, so 1000 leaves plenty of space and 0
    // forces the shortening.
    QTest::newRow("fits") << "2026-03-04 08:30:00" << 1000 << "2026-03-04 08:30:00";
    QTest::newRow("no year") << "2026-03-04 08:30:00" << 0 << "03-04 08:30:00";
    QTest::newRow("today word") << "今天 08:30:00" << 0 << "今天";
    // A date loses the part up to its first dash, otherwise the part from its first space. Here
    // the dash is at position 0 with no year before it, so the space rule applies and "-1 day"
    // becomes "-1".
    QTest::newRow("leading dash is no year") << "-1 day" << 0 << "-1";
    QTest::newRow("one word") << "Yesterday" << 0 << "Yesterday";
}

void TestTpaNotesItem::dateShortening()
{
    QFETCH(QString, date);
    QFETCH(int, room);
    const QFontMetrics fm(QFont(QStringLiteral("WenQuanYi Micro Hei")));
    const QString label = QStringLiteral("时长"), value = QStringLiteral("01:02:05");
    // One space stands between label and value and none before the date. The same metrics measure
    // here and in shownDate(), so the result holds even if another font is substituted.
    const int needed = fm.horizontalAdvance(label + QLatin1Char(' ') + value + date);
    QTEST(TpaNotesItem::shownDate(fm, label, value, date, needed + room), "shown");
    if (room > 0)   // exactly the width needed is not enough: it must be below the room
        QVERIFY(TpaNotesItem::shownDate(fm, label, value, date, needed) != date);
}

void TestTpaNotesItem::checkModeAndReset()
{
    TpaNotesItem row(QStringLiteral(":/myNotes/"));
    row.resize(400, 80);
    row.setInfo(QStringLiteral("00:59@时长"), QStringLiteral("今天 08:30:00"));
    int left = 0, right = 0;
    row.margins(left, right);
    const int leftBefore = left;
    QCOMPARE(right, 10);

    row.setCheckMode(true);
    QVERIFY(row.isCheckMode());
    QVERIFY(!row.isChecked());
    row.margins(left, right);
    QCOMPARE(left, leftBefore);
    // The expected margin follows the picture's own width plus the usual 10, so a checkbox of
    // another size needs no change here.
    QCOMPARE(right, QPixmap(QStringLiteral(":/myNotes/checkbox.png")).width() + 10);
    row.setChecked(true);
    QVERIFY(row.isChecked());
    row.setCheckMode(true);   // entering again unticks
    QVERIFY(!row.isChecked());
    row.setCheckMode(false);
    row.margins(left, right);
    QCOMPARE(right, 10);

    row.setChecked(true);
    row.setCheckMode(true);
    row.reset();
    QVERIFY(!row.isCheckMode());
    QVERIFY(!row.isChecked());
    row.margins(left, right);
    QCOMPARE(right, 10);
    QVERIFY(row.value().isEmpty());
    QVERIFY(row.dateText().isEmpty());
    QCOMPARE(row.label(), QStringLiteral("时长"));   // the label stays for the next note
}

QTEST_MAIN(TestTpaNotesItem)
#include "tst_tpanotesitem.moc"
