/*
 * Checks how a screen's DPI becomes scale factors and how a factor is applied to a whole number.
 * rules() runs once per row of rules_data() and feeds one DPI pair to the uniform, smaller,
 * vertical and per-axis rules, so a row shows where they part. webSite() and truncation() work
 * without a table, and no check leaves state for another.
 */
#include "screenscaledata.h"

#include <QtTest>

// The scale rules against the DPI table every page relies on.
class TestScreenScaleData : public QObject
{
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void webSite();
    void truncation();
};

void TestScreenScaleData::rules_data()
{
    QTest::addColumn<double>("dpiX");
    QTest::addColumn<double>("dpiY");
    QTest::addColumn<double>("uniform");
    QTest::addColumn<double>("smaller");
    QTest::addColumn<double>("vertical");
    QTest::addColumn<double>("axisX");
    QTest::addColumn<double>("axisY");
    // The plain ratio 72 / 160 would be 0.45; the expected factors stay above it, and the per-axis
    // rule stays higher than the others.
    QTest::newRow("72") << 72.0 << 72.0 << 0.56 << 0.56 << 0.56 << 0.7 << 0.7;
    QTest::newRow("96") << 96.0 << 96.0 << 0.6 << 0.6 << 0.6 << 0.7 << 0.7;
    QTest::newRow("120") << 120.0 << 120.0 << 0.75 << 0.75 << 0.75 << 0.75 << 0.75;
    QTest::newRow("160") << 160.0 << 160.0 << 1.0 << 1.0 << 1.0 << 1.0 << 1.0;
    QTest::newRow("240") << 240.0 << 240.0 << 1.1 << 1.1 << 1.1 << 1.1 << 1.1;
    QTest::newRow("320") << 320.0 << 320.0 << 1.2 << 1.2 << 1.2 << 1.2 << 1.2;
    // Unequal DPI tells the rules apart: 96 / 160 is 0.6 and 120 / 160 is 0.75, while the per-axis
    // rule lifts the 0.6 to 0.7.
    QTest::newRow("96/120") << 96.0 << 120.0 << 0.6 << 0.6 << 0.75 << 0.7 << 0.75;
    // Needed beside its mirror above, where the uniform and smaller rules agree on 0.6; here they
    // give 0.75 and 0.6.
    QTest::newRow("120/96") << 120.0 << 96.0 << 0.75 << 0.6 << 0.6 << 0.75 << 0.7;
    QTest::newRow("112: just above 0.7") << 112.0 << 112.0 << 0.7 << 0.7 << 0.7 << 0.7 << 0.7;
}

void TestScreenScaleData::rules()
{
    QFETCH(double, dpiX);
    QFETCH(double, dpiY);
    QFETCH(double, uniform);
    QFETCH(double, smaller);
    QFETCH(double, vertical);
    QFETCH(double, axisX);
    QFETCH(double, axisY);
    const QSize desktop(1366, 768);

    const ScreenScaleData u = ScreenScaleData::fromDpiUniform(dpiX, dpiY, desktop);
    QVERIFY(qFuzzyCompare(u.xScale, uniform));
    QCOMPARE(u.yScale, u.xScale);
    QCOMPARE(u.screenWidth, 1366);
    QCOMPARE(u.screenHeight, 768);

    const ScreenScaleData s = ScreenScaleData::fromDpiUniformSmaller(dpiX, dpiY, desktop);
    QVERIFY(qFuzzyCompare(s.xScale, smaller));
    QCOMPARE(s.yScale, s.xScale);

    const ScreenScaleData v = ScreenScaleData::fromDpiUniformVertical(dpiX, dpiY, desktop);
    QVERIFY(qFuzzyCompare(v.xScale, vertical));

    const ScreenScaleData a = ScreenScaleData::fromDpiPerAxis(dpiX, dpiY, desktop);
    QVERIFY2(qFuzzyCompare(a.xScale, axisX), qPrintable(QString::number(a.xScale)));
    QVERIFY(qFuzzyCompare(a.yScale, axisY));
    QCOMPARE(a.screenWidth, 1366);
}

void TestScreenScaleData::webSite()
{
    // The width gives 1920 / 1200 = 1.6, but the height factor comes from the DPI.
    const ScreenScaleData w = ScreenScaleData::fromWebSite(96, QSize(1920, 1080), 1200, 720);
    QVERIFY(qFuzzyCompare(w.xScale, 1.6));
    QVERIFY(qFuzzyCompare(w.yScale, 0.7));
    QCOMPARE(w.screenHeight, 1080);
    // The design height does not enter; a zero design width does not divide by zero.
    QCOMPARE(ScreenScaleData::fromWebSite(96, QSize(1920, 1080), 1200, 1).xScale, w.xScale);
    QCOMPARE(ScreenScaleData::fromWebSite(240, QSize(800, 600), 0, 720).xScale, 1.0);
    QVERIFY(qFuzzyCompare(ScreenScaleData::fromWebSite(240, QSize(800, 600), 1200, 720).yScale, 1.1));
}

void TestScreenScaleData::truncation()
{
    QCOMPARE(ScreenScaleData::scaled(100, 0.75), 75);
    QCOMPARE(ScreenScaleData::scaled(-100, 0.75), -75);
    QCOMPARE(ScreenScaleData::scaled(72, 0.6), 43);
    // 5 * 0.56 is 2.8, so rounding would give 3.
    QCOMPARE(ScreenScaleData::scaled(5, 0.56), 2);
}

QTEST_GUILESS_MAIN(TestScreenScaleData)
#include "tst_screenscaledata.moc"
