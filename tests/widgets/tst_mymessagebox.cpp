/*
 * Tests a message box whose showMessage() returns only when its time is up, running a nested event
 * loop meanwhile. Timers must go on during that wait, the parent may be deleted in it, and a time
 * of zero or less must still end. The remaining tests set a text without showing the box and check
 * line breaks, size, position and font. Two globals carry over between tests: the MTimeouts cap,
 * set before and lifted after each one, and g_articleFontSize, which its test puts back to 0.
 */
#include "mtimeouts.h"
#include "mscreensize.h"
#include "mymessagebox.h"
#include "readerfont.h"

#include <QApplication>
#include <QPointer>

#include <limits>
#include <QTimer>
#include <QtTest>

class TestMyMessageBox : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around each test function and each data row, so the long
    // times asked for below do not slow the run, and no cap is left behind.
    void init() { MTimeouts::setCap(40); }
    void cleanup() { MTimeouts::setCap(0); }
    void nestedWaitKeepsTimersRunning();
    void parentDeletedDuringTheWait();
    void nonPositiveTimeReturns_data();
    void nonPositiveTimeReturns();
    void layout_data();
    void layout();
    void zeroReaderSizeKeepsAFont();
};

void TestMyMessageBox::nestedWaitKeepsTimersRunning()
{
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(1);
    QWidget screen;
    screen.show();
    MyMessageBox::showMessage("Saved", 1500, &screen);
    // The test runs no event loop itself, so the ticker can only have fired inside showMessage().
    QVERIFY(ticks > 0);
    MyMessageBox::showMessage("Saved", 1600, nullptr);   // a top-level box works too
}

void TestMyMessageBox::parentDeletedDuringTheWait()
{
    QPointer<QWidget> screen = new QWidget;
    screen->show();
    // A zero timer fires on the first pass of an event loop, which here is the one inside
    // showMessage(), so the parent goes while the box is still waiting. The QPointer then turns
    // null, which the last check reads.
    QTimer::singleShot(0, screen.data(), [&screen] { delete screen.data(); });
    MyMessageBox::showMessage("x", 2000, screen);
    QVERIFY(screen.isNull());
}

void TestMyMessageBox::nonPositiveTimeReturns_data()
{
    QTest::addColumn<int>("ms");
    QTest::newRow("zero") << 0;
    QTest::newRow("minus one") << -1;
    // The negation of this value does not fit in an int, so code that merely flips the sign would
    // go wrong on this row alone.
    QTest::newRow("most negative") << std::numeric_limits<int>::min();
}

void TestMyMessageBox::nonPositiveTimeReturns()
{
    QFETCH(int, ms);
    MTimeouts::setCap(0);   // the box's own timer, uncapped, must end the wait
    // Ends a box that the timer never ends, so a fault fails here instead of hanging.
    bool rescued = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [&rescued] {
        // The box has no parent, so it is found among the top-level widgets. The watchdog can fire
        // because the wait runs an event loop.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<MyMessageBox *>(w)) {
                rescued = true;
                box->done(1);
            }
        }
    });
    watchdog.start(3000);
    MyMessageBox::showMessage("Saved", ms, nullptr);
    QVERIFY(!rescued);
}

void TestMyMessageBox::layout_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("broken");
    QTest::newRow("one short word") << "OK" << false;
    QTest::newRow("wider than the screen") << QString(400, 'w') << true;
    QTest::newRow("taller than a quarter") << QString(6000, 'm') << true;
}

void TestMyMessageBox::layout()
{
    QFETCH(QString, text);
    QFETCH(bool, broken);
    const QSize screen = mDesktopSize();
    MyMessageBox box;
    box.setText(text);
    const QFontMetrics fm(box.font());
    QCOMPARE(box.text().contains('\n'), broken);
    // Breaks are only inserted: taking them out must give back the text with no character lost or
    // replaced.
    QCOMPARE(box.text().remove('\n'), text);
    if (!broken) {
        QCOMPARE(box.width(), 150);
        // The division comes first and drops the remainder: a screen height of 722 gives 180 * 3 =
        // 540, not 541.
        QCOMPARE(box.y(), (screen.height() / 4) * 3);
        return;
    }
    QCOMPARE(box.width(), screen.width() - 20);
    // Breaks stand one character before the place where the line reached the limit.
    const QString firstLine = box.text().section('\n', 0, 0);
    // Widths are summed character by character, as the layout walks the text.
    auto summed = [&fm](const QString &s) {
        int width = 0;
        for (const QChar c : s)
            width += fm.horizontalAdvance(c);
        return width;
    };
    // One more character would still fit and a second would reach the limit. With a limit of 100
    // and characters 10 wide, the first line has 8: nine make 90, ten make 100.
    QVERIFY(summed(firstLine + text.at(firstLine.size())) < screen.width() - 20);
    QVERIFY(summed(firstLine + text.mid(firstLine.size(), 2)) >= screen.width() - 20);
    const int lines = box.text().count('\n') + 1;
    // One line height is added as room around the text: 3 lines of 20 pixels give a box of 80.
    QCOMPARE(box.height(), fm.height() * (lines + 1));
    // A tall box keeps its own height free below it: on a 720 screen a box of 200 stands at 320
    // and ends at 520.
    if (box.height() > screen.height() / 4)
        QCOMPARE(box.y(), screen.height() - 2 * box.height());
    QVERIFY(!box.grab().isNull());
}

void TestMyMessageBox::zeroReaderSizeKeepsAFont()
{
    g_articleFontSize = 0;
    MyMessageBox box;
    // A QFont is sized in pixels or in points and reports -1 for the other, so either one being
    // positive will do.
    QVERIFY(box.font().pixelSize() > 0 || box.font().pointSizeF() > 0);
    box.setText("x");
    QVERIFY(box.height() > 0);
    g_articleFontSize = 24;
    MyMessageBox sized;
    // The box font is two pixels smaller than the reader's, so a reader size of 0 cannot go
    // through the same subtraction.
    QCOMPARE(sized.font().pixelSize(), 22);
    g_articleFontSize = 0;
}

QTEST_MAIN(TestMyMessageBox)
#include "tst_mymessagebox.moc"
