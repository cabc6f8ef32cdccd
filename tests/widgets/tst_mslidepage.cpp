/*
 * Clicks through a tab strip in its two modes, underline and block, and checks button layout,
 * selection colours and the page signal. A page change is reported when the slide ends, so tests
 * wait on the spy after each click or index change. Every test runs under a short time-out cap
 * that is set before it and removed after it.
 */
#include "mslidepage.h"
#include "mtimeouts.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The slide takes its duration from the time-out cap, so these tests wait a few milliseconds.
class TestMSlidePage : public QObject
{
    Q_OBJECT
private slots:
    // The cap is static and outlives each strip, so cleanup must set it back to 0. Both run around
    // every single test.
    void init() { MTimeouts::setCap(20); }
    void cleanup() { MTimeouts::setCap(0); }
    void underlineModeByMouse();
    void retapOnlyWithTheFlag();
    void blockModeReportsTheInitialPage();
    void backToPrevious();
};

void TestMSlidePage::underlineModeByMouse()
{
    MSlidePage strip(true);
    strip.resize(300, 40);
    strip.setLabelPixmap(QPixmap(":/widgetkit/sample/tab_line.png"));
    // The second argument does not pick the starting page: it is 1 here, yet the current index is
    // 0 straight afterwards.
    strip.setItems({"List", "Comment"}, 1);
    strip.show();
    QCOMPARE(strip.currentIndex(), 0);
    const QList<QPushButton *> buttons = strip.buttons();
    QCOMPARE(buttons.size(), 2);
    // The two buttons share the 300 px evenly, so the second starts at x = 150.
    QCOMPARE(buttons.at(0)->width(), 150);
    QCOMPARE(buttons.at(1)->x(), 150);
    QVERIFY(buttons.at(0)->styleSheet().contains("#616161"));
    QCOMPARE(strip.height(), strip.labelY() + 8);

    QSignalSpy changed(&strip, &MSlidePage::changedPage_signals);
    QTest::mouseClick(buttons.at(1), Qt::LeftButton);
    QCOMPARE(changed.count(), 0);   // reported when the slide ends
    // Runs the event loop until the next signal, or fails after 2000 ms.
    QVERIFY(changed.wait(2000));
    QCOMPARE(changed.at(0).at(0).toInt(), 1);
    QCOMPARE(strip.currentIndex(), 1);
    QVERIFY(buttons.at(0)->styleSheet().contains("#000000"));
    QVERIFY(buttons.at(1)->styleSheet().contains("#616161"));
    QVERIFY(!strip.grab().isNull());
}

// Tapping the current tab is silent by default. With the flag set it reports at once, without a
// wait, because nothing has to slide.
void TestMSlidePage::retapOnlyWithTheFlag()
{
    MSlidePage strip(true);
    strip.resize(300, 40);
    strip.setItems({"One", "Two", "Three"}, 0);
    strip.show();
    QCOMPARE(strip.buttons().size(), 3);   // the measuring button is reused
    QSignalSpy changed(&strip, &MSlidePage::changedPage_signals);
    QTest::mouseClick(strip.buttons().at(0), Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 0);
    strip.setReclickEmit(true);
    QTest::mouseClick(strip.buttons().at(0), Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 0);
}

void TestMSlidePage::blockModeReportsTheInitialPage()
{
    MSlidePage strip(false);
    strip.resize(600, 50);
    strip.setMargins(1.5f, 0.0f);
    strip.setLabelColor(QColor(255, 179, 71));
    // The spy must exist before the items are set, because in block mode setting them is enough to
    // report the first page.
    QSignalSpy changed(&strip, &MSlidePage::changedPage_signals);
    strip.setItems({"Description", "Lessons", "Comments"}, 0);
    strip.show();
    QVERIFY(changed.wait(2000));
    QCOMPARE(changed.at(0).at(0).toInt(), 0);
    const QList<QPushButton *> buttons = strip.buttons();
    // Right-aligned without gaps; the last stands half its width in from the right edge.
    QCOMPARE(buttons.at(2)->geometry().right() + 1, 600 - buttons.at(2)->width() / 2);
    QCOMPARE(buttons.at(1)->geometry().right() + 1, buttons.at(2)->x());
    QCOMPARE(buttons.at(0)->height(), 50);

    QTest::mouseClick(buttons.at(2), Qt::LeftButton);
    QTest::mouseClick(buttons.at(1), Qt::LeftButton);   // during the slide: changes the target
    QVERIFY(changed.wait(2000));
    QCOMPARE(changed.last().at(0).toInt(), 1);
    // One report is the initial page and the other the final target. The page aimed at first is
    // never reported.
    QCOMPARE(changed.count(), 2);
}

void TestMSlidePage::backToPrevious()
{
    MSlidePage strip(true);
    QSignalSpy changed(&strip, &MSlidePage::changedPage_signals);
    // Without any items there is no page to go back to, so nothing may be reported.
    strip.backToPrevious();
    QCOMPARE(changed.count(), 0);
    strip.resize(200, 40);
    strip.setItems({"A", "B"}, 1);
    strip.setCurrentIndex(1);
    QVERIFY(changed.wait(2000));
    strip.backToPrevious();
    QVERIFY(changed.wait(2000));
    QCOMPARE(changed.last().at(0).toInt(), 0);
    // Index 5 is out of range for two items, and the empty list then removes them all. The test
    // passes if the strip survives both.
    strip.setCurrentIndex(5);
    strip.setItems({}, 0);
}

QTEST_MAIN(TestMSlidePage)
#include "tst_mslidepage.moc"
