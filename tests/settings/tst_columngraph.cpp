/*
 * Checks the chart on what it paints: the widget is rendered into an image and pixels of the fill
 * colour are counted in each bar. The percentage texts are checked through the function that forms
 * them, without painting. The shares are computed from counters in a work directory of their own,
 * so the painting tests need no stored data.
 */
#include "mcolumngraphwidget.h"
#include "msettingsaccess.h"
#include "musagecounters.h"
#include "testworkdir.h"

#include <QtTest>

// The statistics chart: bars proportional to the shares, percentages above them, shares read
// from the usage counters.
class TestColumnGraph : public QObject
{
    Q_OBJECT
private slots:
    void labels_data();
    void labels();
    void barHeights_data();
    void barHeights();
    void sharesFromCounters();
};

void TestColumnGraph::labels_data()
{
    QTest::addColumn<double>("share");
    QTest::addColumn<QString>("text");
    QTest::newRow("a third") << 0.33 << "33%";
    QTest::newRow("small") << 0.07 << "7%";
    QTest::newRow("three quarters") << 0.75 << "75%";
    QTest::newRow("nothing") << 0.0 << "0%";
    QTest::newRow("whole") << 1.0 << "100%";
}

void TestColumnGraph::labels()
{
    QFETCH(double, share);
    QFETCH(QString, text);
    QCOMPARE(MColumnGraphWidget::shareText(share), text);
}

namespace {
// Height of the blue fill in the middle of slot i (0 when no fill pixel is found).
int fillHeight(const QImage &image, int slotCount, int i)
{
    // This is the centre column of the slot: with a width of 800 and four slots, slot 1 spans 200
    // to 400 and gives 800 * 3 / 8 = 300.
    const int x = image.width() * (2 * i + 1) / (2 * slotCount);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixelColor(x, y) == QColor(95, 182, 235))
            ++count;
    }
    return count;
}
} // namespace

void TestColumnGraph::barHeights_data()
{
    QTest::addColumn<QList<double>>("shares");
    QTest::newRow("30 and 10 minutes") << QList<double>{0, 0.75, 0.25, 0};
    QTest::newRow("no use") << QList<double>{0, 0, 0, 0};
    QTest::newRow("all in one") << QList<double>{1, 0, 0, 0};
}

void TestColumnGraph::barHeights()
{
    QFETCH(QList<double>, shares);
    MColumnGraphWidget graph(1.0, 1.0, nullptr);
    graph.resize(800, 500);
    graph.setShares(shares);
    QImage image(graph.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    // Drawing the children without the window background leaves the black ground in place, so
    // pixels that were not painted cannot pass for a bar.
    graph.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Fill height = (H - 100) * share - 4: the outline takes 2 pixels at each end.
    for (int i = 0; i < shares.size(); ++i) {
        // A share of 0.75 gives 400 * 0.75 - 4 = 296 and 0.25 gives 96. A zero share is treated
        // apart, as the formula would give -4.
        const int expected = shares[i] > 0 ? int((500 - 100) * shares[i] - 4) : 0;
        QVERIFY2(qAbs(fillHeight(image, shares.size(), i) - expected) <= 2,
                 qPrintable(QStringLiteral("bar %1: %2 instead of %3")
                                .arg(i).arg(fillHeight(image, shares.size(), i)).arg(expected)));
    }
    // The grey baseline runs across the whole width near the bottom.
    QCOMPARE(image.pixelColor(2, 500 - 4), QColor(Qt::gray));
    QCOMPARE(image.pixelColor(797, 500 - 4), QColor(Qt::gray));
}

void TestColumnGraph::sharesFromCounters()
{
    TestWorkDir dir;
    // The date is taken once, so a run across midnight still writes and reads the same day.
    const QDate today = QDate::currentDate();
    addModuleUseTime("OnlineCourse", 30, today);
    addModuleUseTime("Navigate", 10, today);
    addModuleUseTime("OnlineTest", 10, today.addDays(-30));
    const QStringList groups{"OnlineEducation", "OnlineCourse", "Navigate", "OnlineTest"};
    // Today counts 40 minutes, so 30 and 10 give 0.75 and 0.25, and the test of 30 days ago is
    // left out. Over all time the sum is 50, which gives 0.6, 0.2 and 0.2. A group without use
    // keeps its place with 0.
    QCOMPARE(readModuleShares(groups, "ToDay", today), (QList<double>{0, 0.75, 0.25, 0}));
    QCOMPARE(readModuleShares(groups, "AllTime", today), (QList<double>{0, 0.6, 0.2, 0.2}));
}

QTEST_MAIN(TestColumnGraph)
#include "tst_columngraph.moc"
