// The series page base and its switch: the half-star rating, the cover picture, and the
// switch's press rules (inactive band, 5 px move threshold, release outside).

#include "appsdetailabs.h"
#include "mglobal.h"
#include "mswitchbutton.h"
#include "testworkdir.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

namespace {
// A theme whose stars are plain squares: red unselected, green selected.
void writeStarTheme(const TestWorkDir &dir)
{
    // QPixmap::save does not create directories, so the path has to exist before the two pictures
    // are written.
    QDir().mkpath(dir.filePath("theme/other/public"));
    QPixmap star(20, 20);
    star.fill(Qt::red);
    star.save(dir.filePath("theme/other/public/stars.png"));
    star.fill(Qt::green);
    star.save(dir.filePath("theme/other/public/starsSel.png"));
}

// Sends a press, a move or a release, depending on the type. sendEvent delivers it at once, so the
// state can be checked on the next line, and the switch need not be shown.
void press(QWidget *w, QEvent::Type type, const QPoint &p)
{
    // Qt reports in the last button argument what is still held after the event, hence none for a
    // release and the left button for a press or a move.
    QMouseEvent e(type, p, w->mapToGlobal(p), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
}

class TestAppsDetailAbs : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void starsInHalves_data();
    void starsInHalves();
    void narrowTargetShrinksTheStars();
    void coverThatDoesNotLoadLeavesTheTarget();
    void coverFillsTheTarget();
    void switchPressRules_data();
    void switchPressRules();
    void switchMoveThreshold();
    void eachClickFlips();
};

void TestAppsDetailAbs::cleanup()
{
    // The theme path is a global and the tests point it into a work directory that lives only as
    // long as the test function. Resetting it here also covers a test that fails half way.
    g_themePath = QStringLiteral(":/");
}

void TestAppsDetailAbs::starsInHalves_data()
{
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("selectedHalves");
    // Every ten points fill one half star and the remainder is dropped: 9 gives 0 halves and 55
    // gives 5. Scores outside the range are held to its ends, so 250 gives 10 and -40 gives 0.
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("under one half") << 9 << 0;
    QTest::newRow("two and a half") << 55 << 5;
    QTest::newRow("all") << 100 << 10;
    QTest::newRow("above 100 stays five stars") << 250 << 10;
    QTest::newRow("negative") << -40 << 0;
}

void TestAppsDetailAbs::starsInHalves()
{
    QFETCH(int, score);
    QFETCH(int, selectedHalves);
    TestWorkDir dir;
    writeStarTheme(dir);
    g_themePath = dir.filePath("theme");
    AppsDetailAbs page;
    // Exactly five 20 px stars side by side, so each half star is 10 px wide.
    QPixmap target(100, 20);
    page.paintStars(&target, score);
    const QImage image = target.toImage();
    int selected = 0;
    for (int half = 0; half < 10; ++half) {
        // Samples the middle of each half. Half 3, for example, is read at x = 35, in the right
        // part of the second star, which covers columns 20 to 39.
        const QColor c = image.pixelColor(half * 10 + 5, 10);
        QVERIFY2(c == Qt::green || c == Qt::red, qPrintable(c.name()));
        if (c == Qt::green)
            ++selected;
        else
            QVERIFY2(half >= selectedHalves, "unselected halves only follow the selected ones");
    }
    // Together with the order check in the loop, this count fixes the whole pattern: the selected
    // halves are the leftmost ones, without gaps.
    QCOMPARE(selected, selectedHalves);
}

void TestAppsDetailAbs::narrowTargetShrinksTheStars()
{
    TestWorkDir dir;
    writeStarTheme(dir);
    g_themePath = dir.filePath("theme");
    AppsDetailAbs page;
    QPixmap target(50, 20);   // five 20 px stars do not fit: each becomes 10 px
    page.paintStars(&target, 100);
    const QImage image = target.toImage();
    // Column 47 lies in the fifth star, which covers columns 40 to 49. The 10 px high stars take
    // rows 5 to 14 of the 20, so row 10 is painted and row 2, checked next, is not.
    QCOMPARE(image.pixelColor(47, 10), QColor(Qt::green));
    // The stars keep their shape: 10 px wide, 10 px high, centred vertically.
    QCOMPARE(image.pixelColor(47, 2).alpha(), 0);
    page.paintStars(nullptr, 50);   // nothing to draw into
}

void TestAppsDetailAbs::coverThatDoesNotLoadLeavesTheTarget()
{
    AppsDetailAbs page;
    page.resize(300, 100);
    QPixmap target(120, 40);
    // A known colour to start from: if a failed load cleared or overpainted the target, the blue
    // would be gone.
    target.fill(Qt::blue);
    page.paintCover(&target, "/no/such/picture.png");
    QCOMPARE(target.toImage().pixelColor(60, 20), QColor(Qt::blue));
}

void TestAppsDetailAbs::coverFillsTheTarget()
{
    TestWorkDir dir;
    // At 30 x 10 the cover has the same 3:1 shape as the 120 x 40 target, so enlarging it four
    // times fills the target without strips at the sides.
    QPixmap cover(30, 10);
    cover.fill(Qt::yellow);
    QVERIFY(cover.save(dir.filePath("cover.png")));
    AppsDetailAbs page;
    page.resize(300, 100);
    QPixmap target(120, 40);
    target.fill(Qt::blue);
    page.paintCover(&target, dir.filePath("cover.png"));
    const QImage image = target.toImage();
    // Two opposite corners, each one pixel in from the edge, show that the picture covers the full
    // target.
    QCOMPARE(image.pixelColor(1, 1), QColor(Qt::yellow));
    QCOMPARE(image.pixelColor(118, 38), QColor(Qt::yellow));
}

void TestAppsDetailAbs::switchPressRules_data()
{
    QTest::addColumn<bool>("startOn");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("emits");
    // A 100 px high switch with a 20 px inactive band.
    QTest::newRow("off, top band") << false << 10 << false;
    QTest::newRow("off, below the band") << false << 30 << true;
    QTest::newRow("off, bottom") << false << 95 << true;
    // The band changes sides with the state: off, it is the top 20 px; on, the bottom 20 px. So y
    // = 90 is dead while on, although y = 95 works while off.
    QTest::newRow("on, bottom band") << true << 90 << false;
    QTest::newRow("on, top") << true << 5 << true;
}

void TestAppsDetailAbs::switchPressRules()
{
    QFETCH(bool, startOn);
    QFETCH(int, y);
    QFETCH(bool, emits);
    MSwitchButton button;
    button.resize(50, 100);
    button.setEnabledHeight(20);
    QSignalSpy clicked(&button, &MSwitchButton::clicked_signals);
    if (startOn) {
        // Switches on through a real click. y = 50 lies outside both bands, so it works in either
        // state, and the spy is cleared so that only the click under test is counted.
        press(&button, QEvent::MouseButtonPress, QPoint(25, 50));
        press(&button, QEvent::MouseButtonRelease, QPoint(25, 50));
        QCOMPARE(button.state(), true);
        clicked.clear();
    }
    press(&button, QEvent::MouseButtonPress, QPoint(25, y));
    press(&button, QEvent::MouseButtonRelease, QPoint(25, y));
    QCOMPARE(clicked.count(), emits ? 1 : 0);
    // A refused press must leave the state as it was, and an accepted one flips it once.
    QCOMPARE(button.state(), emits ? !startOn : startOn);
    QVERIFY(!button.isPressed());
}

void TestAppsDetailAbs::switchMoveThreshold()
{
    MSwitchButton button;
    button.resize(50, 100);
    QSignalSpy clicked(&button, &MSwitchButton::clicked_signals);
    press(&button, QEvent::MouseButtonPress, QPoint(25, 50));
    press(&button, QEvent::MouseMove, QPoint(29, 54));   // 4 px: nothing changes
    QVERIFY(button.isPressed());
    // y = 120 is 20 px below the 100 px high switch. The press is dropped during the move, so the
    // release that follows finds nothing to finish.
    press(&button, QEvent::MouseMove, QPoint(25, 120));  // outside: no longer pressed
    QVERIFY(!button.isPressed());
    press(&button, QEvent::MouseButtonRelease, QPoint(25, 120));
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(button.state(), false);
}

void TestAppsDetailAbs::eachClickFlips()
{
    MSwitchButton button;
    button.resize(50, 100);
    QSignalSpy clicked(&button, &MSwitchButton::clicked_signals);
    for (int i = 0; i < 3; ++i) {
        press(&button, QEvent::MouseButtonPress, QPoint(25, 50));
        press(&button, QEvent::MouseButtonRelease, QPoint(25, 50));
    }
    QCOMPARE(clicked.count(), 3);
    // The signal carries the state after the flip. Starting from off, three clicks report on, off,
    // on.
    QCOMPARE(clicked.at(0).at(0).toBool(), true);
    QCOMPARE(clicked.at(1).at(0).toBool(), false);
    QCOMPARE(clicked.at(2).at(0).toBool(), true);
    // The switch is on at this point. With toggling off, a further click must not report the off
    // state, so the last reported value stays true.
    button.setToggleOnClick(false);
    press(&button, QEvent::MouseButtonPress, QPoint(25, 50));
    press(&button, QEvent::MouseButtonRelease, QPoint(25, 50));
    QCOMPARE(clicked.last().at(0).toBool(), true);
}

QTEST_MAIN(TestAppsDetailAbs)
#include "tst_appsdetailabs.moc"
