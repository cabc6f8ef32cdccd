/*
 * Checks how a title bar wraps its text, derives its height and position from the wrapped lines
 * and the mode, and paints. A test builds a bar on m_page or on a parent of its own, sets mode and
 * width first and the text last, then reads the geometry or compares grabbed images. Colours come
 * from the shared generator of contglobals, so the colour test seeds it before each run of draws.
 */
#include "contglobals.h"
#include "conttitlebar.h"
#include "pressrecorder.h"

#include <QFontMetrics>
#include <QtTest>

#include <set>

namespace {
QString wordsOf(int count)
{
    const QStringList words = {"Frogs", "sing", "on", "green", "leaves", "every", "evening", "by", "the", "pond"};
    QStringList out;
    // The ten words repeat, so wordsOf(12) ends in "Frogs sing" and a title can be made as long as
    // a test needs.
    for (int i = 0; i < count; ++i)
        out << words.at(i % words.size());
    return out.join(' ');
}
// A coloured-panel title a third of an 800 x 600 page wide, placed 100 px down.
ContTitleBar *panelIn(QWidget &parent, int tall)
{
    parent.resize(800, 600);
    auto *bar = new ContTitleBar(&parent);
    // 266 is 800 / 3 in whole pixels. The height of 10 is a filler that the title layout replaces.
    bar->resize(266, 10);
    bar->move(0, 100);
    bar->setMode(1);
    bar->setTallPanel(tall);
    return bar;
}
} // namespace

class TestContTitleBar : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void oneLineKeepsTheMinimumHeight();
    void wrappedLinesSetTheHeight();
    void wrappingKeepsEveryCharacter_data();
    void wrappingKeepsEveryCharacter();
    void tallPanelFillsTwoThirds();
    void lowPanelTakesThreeQuartersOfItsWidth();
    void emptyTitlePaintsNothing_data();
    void emptyTitlePaintsNothing();
    void centredStyleHasNoSecondLine();
    void coloursComeFromTheSeededGenerator();
    void mousePassesThrough();

private:
    // Parent of the bars and counter of the presses that reach the page. It is shared by the
    // tests, so a test that counts presses has to set the counter to 0 first.
    PressRecorder m_page;
};

void TestContTitleBar::init()
{
    // Qt Test calls init before each test and each data row, so they start from the same reader
    // values whatever ran before.
    contApplyWindow(QSize(800, 480), 0);
    m_page.resize(800, 480);
}

void TestContTitleBar::oneLineKeepsTheMinimumHeight()
{
    ContTitleBar bar(&m_page);
    QCOMPARE(bar.size(), QSize(800, 200));
    bar.setTexts("  A frog  ", "Pond news", "5Minutes ago");
    // The spaces around the title are trimmed, the one inside stays.
    QCOMPARE(bar.title(), QStringLiteral("A frog"));
    QCOMPARE(bar.lineCount(), 1);
    QVERIFY(bar.height() >= 100);
    QCOMPARE(bar.width(), 800);
}

void TestContTitleBar::wrappedLinesSetTheHeight()
{
    ContTitleBar bar(&m_page);
    bar.resize(300, 10);
    // Adds a word at a time until the title first reaches three lines, which avoids relying on the
    // font's widths. The limit of 200 words ends the loop if the title stays shorter, and the
    // comparison after it then fails.
    int words = 1;
    do {
        bar.setTitle(wordsOf(words++));
    } while (bar.lineCount() < 3 && words < 200);
    QCOMPARE(bar.lineCount(), 3);
    const int s = QFontMetrics(bar.lineFont()).height();
    // One line of the smaller font, three title lines and 30 px. With a font height of 20 and
    // title lines of 40 that is 20 + 120 + 30 = 170.
    const int expected = s + 3 * bar.lineHeight() + 30;
    QCOMPARE(bar.height(), qMax(100, expected));
    // Above 100 the minimum height plays no part, so the comparison before this really tested the
    // sum.
    QVERIFY(expected > 100);
}

void TestContTitleBar::wrappingKeepsEveryCharacter_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("width");
    QTest::newRow("english") << wordsOf(40) << 400;
    QTest::newRow("chinese") << QStringLiteral("小青蛙坐在池塘的绿叶上每天傍晚一起唱歌一直唱到月亮爬上山坡星星也出来听") << 300;
    QTest::newRow("narrower than the ellipsis") << QStringLiteral("Frogs") << 10;
    QTest::newRow("very long title from the service") << QString(20000, QChar(0x86d9)) << 400;
}

void TestContTitleBar::wrappingKeepsEveryCharacter()
{
    QFETCH(QString, title);
    QFETCH(int, width);
    ContTitleBar bar(&m_page);
    bar.resize(width, 10);
    bar.setTitle(title);
    // title() returns the text with line breaks put in. No title in the rows has a break of its
    // own, so taking them out must give the input back, spaces included.
    QCOMPARE(bar.title().remove('\n'), title);
    const QFontMetrics metrics(bar.titleFont());
    // At a width of 400 a line without its last character may take 366 px. At a width of 10
    // nothing is left after the 34 px, so there just the text and the non-empty lines are checked.
    const QStringList lines = bar.title().split('\n');
    for (const QString &line : lines) {
        QVERIFY(!line.isEmpty());
        // A line holds what fits before the ellipsis plus the one character in its place.
        if (width > 34)
            QVERIFY(metrics.horizontalAdvance(line.left(line.size() - 1)) <= width - 34);
    }
}

void TestContTitleBar::tallPanelFillsTwoThirds()
{
    QWidget parent;
    ContTitleBar *bar = panelIn(parent, 1);
    bar->setTexts("Frogs", "Pond", "today");
    // Two thirds of the parent's 600 px are 400, and the panel moves up from y = 100 to the top.
    QVERIFY(bar->height() >= 400);
    QCOMPARE(bar->pos(), QPoint(0, 0));
}

void TestContTitleBar::lowPanelTakesThreeQuartersOfItsWidth()
{
    QWidget parent;
    ContTitleBar *bar = panelIn(parent, 0);
    bar->setTitle("Frogs");
    // Whole-number division comes first: 266 / 4 is 66, times 3 gives 198, not 199.
    QCOMPARE(bar->height(), 266 / 4 * 3);
    QCOMPARE(bar->pos(), QPoint(0, 100));
    // A title much taller than three quarters of the width keeps its own height.
    bar->setTitle(wordsOf(60));
    QVERIFY(bar->height() > 266 / 4 * 3 + 30);
}

void TestContTitleBar::emptyTitlePaintsNothing_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("bar") << 0;
    QTest::newRow("panel") << 1;
    QTest::newRow("centred") << 2;
}

void TestContTitleBar::emptyTitlePaintsNothing()
{
    QFETCH(int, mode);
    QWidget parent;
    parent.resize(400, 300);
    ContTitleBar bar(&parent);
    bar.setMode(mode);
    bar.setTexts("   ", "Pond", "today");
    QWidget blank(&parent);
    // The blank widget takes its size after setTexts, because the text can change the bar's height
    // and images of different sizes would not be equal.
    blank.resize(bar.size());
    QCOMPARE(bar.grab().toImage(), blank.grab().toImage());
    // The counter-check: with a real title the images must differ, so the equality above cannot
    // come from a bar that paints nothing at all.
    bar.setTexts("Frogs", "Pond", "today");
    blank.resize(bar.size());
    QVERIFY(bar.grab().toImage() != blank.grab().toImage());
}

void TestContTitleBar::centredStyleHasNoSecondLine()
{
    QWidget parent;
    parent.resize(400, 300);
    ContTitleBar a(&parent), b(&parent);
    for (ContTitleBar *bar : {&a, &b})
        bar->setMode(2);
    a.setTexts("Frogs", "Pond news", "today");
    b.setTexts("Frogs", "", "");
    QCOMPARE(a.grab().toImage(), b.grab().toImage());
    // In mode 0 the second-line texts given earlier must show again, although just the title is
    // set anew.
    a.setMode(0);
    b.setMode(0);
    a.setTitle("Frogs");
    b.setTitle("Frogs");
    QVERIFY(a.grab().toImage() != b.grab().toImage());
}

void TestContTitleBar::coloursComeFromTheSeededGenerator()
{
    ContTitleBar bar(&m_page);
    QList<QColor> first, second;
    contSeedRandom(42);
    for (int i = 0; i < 12; ++i) {
        bar.setTexts("Frogs", "", "");
        first << bar.color();
    }
    contSeedRandom(42);
    for (int i = 0; i < 12; ++i) {
        bar.setTexts("Frogs", "", "");
        second << bar.color();
    }
    QCOMPARE(first, second);
    for (const QColor &colour : first)
        QVERIFY(ContTitleBar::panelColours().contains(colour));
    // Twelve equal colours would also pass the repeat check, so at least two different ones are
    // required among the first eight.
    QVERIFY(std::set<QRgb>({first.at(0).rgb(), first.at(1).rgb(), first.at(2).rgb(), first.at(3).rgb(),
                            first.at(4).rgb(), first.at(5).rgb(), first.at(6).rgb(), first.at(7).rgb()})
                .size() > 1);
}

void TestContTitleBar::mousePassesThrough()
{
    // Made on the heap under m_page, so a failed comparison that leaves the test early still
    // leaves the bar with an owner.
    auto *bar = new ContTitleBar(&m_page);
    bar->setTexts("Frogs", "Pond", "today");
    m_page.presses = 0;
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    QCOMPARE(m_page.presses, 1);
    delete bar;
}

QTEST_MAIN(TestContTitleBar)
#include "tst_conttitlebar.moc"
