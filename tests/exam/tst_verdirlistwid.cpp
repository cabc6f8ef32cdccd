// The subject directory list: what filling and choosing report, taps against small moves,
// elided names, and the row list growing to hold every row.

#include "mylistview_ver.h"
#include "touchinput.h"
#include "vdirlsitem.h"
#include "verdirlistwid.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// Ids count up from "100" in each batch, so row n of a freshly filled list carries id 100 + n and
// a test can work out the reported id from the row alone. A second batch starts at "100" again:
// ids repeat between batches.
QList<DirItemObj> entries(int n, const QString &prefix = QStringLiteral("科目"))
{
    QList<DirItemObj> list;
    for (int i = 0; i < n; ++i)
        list.append({QString::number(100 + i), prefix + QString::number(i), QString(), QString()});
    return list;
}

// Comparing the whole list of (row, id) pairs checks the number, the order and the content of the
// reports at once. The spy is only read here, so callers clear it between steps.
QList<QPair<int, QString>> taken(const QSignalSpy &spy)
{
    QList<QPair<int, QString>> list;
    for (const QList<QVariant> &args : spy)
        list.append({args.at(0).toInt(), args.at(1).toString()});
    return list;
}
} // namespace

class TestVerDirListWid : public QObject
{
    Q_OBJECT
private slots:
    void selectionReports();
    void taps_data();
    void taps();
    void longNameIsElided();
    void rowListGrowsWithRows();
};

void TestVerDirListWid::selectionReports()
{
    VerDirListWid list;
    QSignalSpy spy(&list, &VerDirListWid::currentChanged_signals);

    list.appendItems(entries(1));
    QCOMPARE(taken(spy), (QList<QPair<int, QString>>{{0, "100"}}));
    spy.clear();

    list.appendItems(entries(2));   // entry 0 already current
    QCOMPARE(spy.count(), 0);
    QCOMPARE(list.count(), 3);

    list.setCurrentIndex(0);        // the current one again: pages reload this way
    QCOMPARE(taken(spy), (QList<QPair<int, QString>>{{0, "100"}}));
    spy.clear();

    // Three entries make 0 to 2 the valid rows; -1 and 3 lie just past either end.
    for (int outside : {-1, 3, 1000}) {
        list.setCurrentIndex(outside);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(list.currentIndex(), 0);
    }

    // Leaving row 0 first matters: filling while entry 0 is current reports nothing, as the second
    // filling above showed.
    list.setCurrentIndex(2);
    spy.clear();
    list.appendItems(entries(1, QStringLiteral("新")));   // another current: back to entry 0
    QCOMPARE(taken(spy), (QList<QPair<int, QString>>{{0, "100"}}));
}

void TestVerDirListWid::taps_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<int>("expected");   // -1: nothing reported

    QTest::newRow("another row") << 1 << QPoint(0, 0) << 1;
    // Unlike setCurrentIndex(0) on the current row, a tap on it is not reported again.
    QTest::newRow("the current row") << 0 << QPoint(0, 0) << -1;
    // The 5 and 4 px rows hold the limit from both sides, and the 30 px row shows that only
    // vertical distance counts.
    QTest::newRow("moved 5 px down") << 2 << QPoint(0, 5) << -1;
    QTest::newRow("moved 5 px up") << 2 << QPoint(0, -5) << -1;
    QTest::newRow("moved 4 px down") << 2 << QPoint(0, 4) << 2;
    QTest::newRow("moved sideways only") << 2 << QPoint(30, 0) << 2;
}

void TestVerDirListWid::taps()
{
    QFETCH(int, row);
    QFETCH(QPoint, move);
    QFETCH(int, expected);

    VerDirListWid list;
    list.resize(300, 600);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.appendItems(entries(4));
    VDirLsItem *rows = list.rowList();
    rows->grab();   // the first paint records the rows' hit areas
    // Created after the filling, which itself reports entry 0; an earlier spy would count that
    // too.
    QSignalSpy spy(&list, &VerDirListWid::currentChanged_signals);

    const int rowH = rows->rowHeight();
    // The middle of the row: row 2 is pressed at 2 * rowH + rowH / 2, as far from both neighbours
    // as possible.
    const QPoint at(rows->width() / 2, row * rowH + rowH / 2);
    QTest::mousePress(rows, Qt::LeftButton, {}, at);
    TouchInput::move(rows, at + move);
    QTest::mouseRelease(rows, Qt::LeftButton, {}, at + move);

    if (expected < 0) {
        QCOMPARE(spy.count(), 0);
    } else {
        QCOMPARE(taken(spy), (QList<QPair<int, QString>>{{expected, QString::number(100 + expected)}}));
        QCOMPARE(list.currentIndex(), expected);
    }
}

void TestVerDirListWid::longNameIsElided()
{
    VerDirListWid list;
    list.resize(200, 400);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.appendItems({{"1", QStringLiteral("语文"), QString(), QString()},
                      {"2", QStringLiteral("这是一个非常非常长的科目名称，一行根本放不下的那种"), QString(), QString()}});
    VDirLsItem *rows = list.rowList();
    QCOMPARE(rows->elidedName(0), QStringLiteral("语文"));
    const QString elided = rows->elidedName(1);
    // 0x2026 is the single ellipsis character, not three dots.
    QVERIFY(elided.endsWith(QChar(0x2026)));
    QVERIFY(rows->fontMetrics().horizontalAdvance(elided) <= rows->width());
}

void TestVerDirListWid::rowListGrowsWithRows()
{
    VerDirListWid list;
    list.resize(300, 400);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.appendItems(entries(12));
    VDirLsItem *rows = list.rowList();
    QCOMPARE(rows->height(), 20);   // the layout sets it back; painting grows it
    rows->grab();
    // Twelve rows plus 2 px; the scrolled content must be at least as high, or the last rows could
    // not be reached.
    const int expected = 12 * rows->rowHeight() + 2;
    QCOMPARE(rows->height(), expected);
    QVERIFY(list.listView()->contentHeight() >= expected);
}

QTEST_MAIN(TestVerDirListWid)
#include "tst_verdirlistwid.moc"
