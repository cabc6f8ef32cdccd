/*
 * Checks the height, the side and the painting of the category badge. Setting a text fits the
 * height to the badge's current font and chooses the side: left on a narrow badge, drawn from the
 * shared generator on a full-width one. Tests that need a certain side therefore call
 * setRightAligned after setText, and tests of the choice seed the generator first.
 */
#include "contglobals.h"
#include "conttypewidget.h"
#include "pressrecorder.h"

#include <QFontMetrics>
#include <QtTest>

class TestContTypeWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void heightForFont_data();
    void heightForFont();
    void heightFollowsItsFont_data();
    void heightFollowsItsFont();
    void narrowBadgeIsAlwaysLeft();
    void fullWidthBadgeTakesBothSides();
    void sidesDrawDifferently();
    void mousePassesThrough();

private:
    PressRecorder m_page;
};

void TestContTypeWidget::init()
{
    contApplyWindow(QSize(800, 480), 0);
    m_page.resize(800, 480);
}

void TestContTypeWidget::heightForFont_data()
{
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<int>("height");
    // Up to 45 the height is 45. Above that it is fontHeight / 3 * 4 in whole numbers: 46 / 3 is
    // 15 and gives 60, while 60 and 61 both give 20 * 4 = 80.
    QTest::newRow("40") << 40 << 45;
    QTest::newRow("45") << 45 << 45;
    QTest::newRow("46") << 46 << 60;
    QTest::newRow("60") << 60 << 80;
    QTest::newRow("61") << 61 << 80;
}

void TestContTypeWidget::heightForFont()
{
    QFETCH(int, fontHeight);
    QFETCH(int, height);
    QCOMPARE(ContTypeWidget::heightForFont(fontHeight), height);
}

void TestContTypeWidget::heightFollowsItsFont_data()
{
    QTest::addColumn<int>("windowHeight");
    QTest::newRow("design") << 480;
    QTest::newRow("small") << 300;
}

void TestContTypeWidget::heightFollowsItsFont()
{
    QFETCH(int, windowHeight);
    contApplyWindow(QSize(800, windowHeight), 0);
    ContTypeWidget badge(&m_page);
    QCOMPARE(badge.size(), QSize(800, 30));
    QCOMPARE(badge.font().pixelSize(), g_contFontSize);
    badge.setText(QStringLiteral("自然科学"));
    QCOMPARE(badge.height(), ContTypeWidget::heightForFont(QFontMetrics(badge.font()).height()));
    QCOMPARE(badge.width(), 800);
    // A large font makes a taller badge.
    QFont big = badge.font();
    // A 60 px font is higher than 45, so this reaches the branch that grows with the font. The new
    // text comes after setFont, and the height is read after both.
    big.setPixelSize(60);
    badge.setFont(big);
    badge.setText("Nature");
    QCOMPARE(badge.height(), QFontMetrics(big).height() / 3 * 4);
}

void TestContTypeWidget::narrowBadgeIsAlwaysLeft()
{
    ContTypeWidget badge(&m_page);
    badge.resize(400, 30);
    for (quint32 seed = 0; seed < 20; ++seed) {
        contSeedRandom(seed);
        // Starts from the opposite side, so the 0 below must come from setText. Twenty seeds make
        // it unlikely that a random choice would give left each time.
        badge.setRightAligned(1);
        badge.setText("Nature");
        QCOMPARE(badge.isRightAligned(), 0);
    }
}

void TestContTypeWidget::fullWidthBadgeTakesBothSides()
{
    ContTypeWidget badge(&m_page);
    contSeedRandom(3);
    QSet<int> sides;
    // The set shows that both sides occur. The list keeps their order, so the second run can be
    // compared draw by draw.
    QList<int> first;
    for (int i = 0; i < 40; ++i) {
        badge.setText("Nature");
        sides << badge.isRightAligned();
        first << badge.isRightAligned();
    }
    QCOMPARE(sides, QSet<int>({0, 1}));
    contSeedRandom(3);
    for (int i = 0; i < 40; ++i) {
        badge.setText("Nature");
        QCOMPARE(badge.isRightAligned(), first.at(i));
    }
}

void TestContTypeWidget::sidesDrawDifferently()
{
    ContTypeWidget badge(&m_page);
    badge.setText("Nature");
    // The side is set after the text, because setText makes its own choice and would undo it.
    badge.setRightAligned(0);
    const QImage left = badge.grab().toImage();
    badge.setRightAligned(1);
    const QImage right = badge.grab().toImage();
    QVERIFY(left != right);
    // Left: something drawn near the left edge and nothing near the right edge; right: mirrored.
    auto inked = [](const QImage &image, int x0, int x1) {
        // The pixel in the middle of the second row stands for the background, so the badge must
        // not paint there. A column range counts as inked at its first differing pixel, and x1
        // itself is left out: 740 to 800 covers the last 60 columns.
        const QRgb background = image.pixel(image.width() / 2, 1);
        for (int x = x0; x < x1; ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixel(x, y) != background)
                    return true;
        return false;
    };
    QVERIFY(inked(left, 0, 60));
    QVERIFY(!inked(left, 740, 800));
    QVERIFY(inked(right, 740, 800));
    QVERIFY(!inked(right, 0, 60));
}

void TestContTypeWidget::mousePassesThrough()
{
    auto *badge = new ContTypeWidget(&m_page);
    badge->setText("Nature");
    m_page.presses = 0;
    QTest::mousePress(badge, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    // Counted before the release, so the press alone must have reached the page.
    QCOMPARE(m_page.presses, 1);
    QTest::mouseRelease(badge, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    delete badge;
}

QTEST_MAIN(TestContTypeWidget)
#include "tst_conttypewidget.moc"
