// Kept runs of shaped text: a run drawn from its kept glyphs looks exactly as QPainter draws
// the text, the first time and every time after, for Latin, Chinese, mixed scripts, text
// written right to left, characters outside the basic plane and combining marks; the kept
// advance is the font metrics' own; what is kept stays bounded however many runs come.

#include "shapedtext.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

QImage canvas(int width = 420)
{
    QImage image(width, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// The text drawn from its kept run looks exactly as the painter draws it.
bool drawsAsThePainterDoes(const QFont &font, const QPointF &baseline, const QString &text, int width = 420)
{
    QImage expected = canvas(width);
    QImage drawn = canvas(width);
    for (QImage *image : {&expected, &drawn}) {
        QPainter painter(image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        if (image == &expected)
            painter.drawText(baseline, text);
        else
            ShapedText::draw(painter, baseline, text);
    }
    return drawn == expected;
}

QFont fontOf(int pixelSize, bool bold)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    if (bold)
        font.setWeight(75);
    return font;
}

} // namespace

class TestShapedText : public QObject
{
    Q_OBJECT
private slots:
    void init() { ShapedText::clear(); }
    void drawsAsThePainter_data();
    void drawsAsThePainter();
    void fontsKeptApart();
    void keptRunsStayBounded();
};

void TestShapedText::drawsAsThePainter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QPointF>("baseline");
    QTest::newRow("latin") << QStringLiteral("Which number is 12?") << 20 << false << QPointF(10, 40);
    QTest::newRow("chinese") << QStringLiteral("第 37 题：12 + 37 = ?") << 22 << false << QPointF(10, 40);
    QTest::newRow("label, trailing blanks") << QStringLiteral("37.  ") << 32 << true << QPointF(10, 50);
    QTest::newRow("mixed scripts") << QStringLiteral("abc中文def") << 18 << false << QPointF(3, 30);
    QTest::newRow("right to left") << QStringLiteral("مرحبا 12") << 20 << false << QPointF(10, 40);
    QTest::newRow("outside the basic plane") << QStringLiteral("𠀋 a 😀") << 20 << false << QPointF(10, 40);
    QTest::newRow("combining mark") << QStringLiteral("e\u0301te\u0301") << 20 << false << QPointF(10, 40);
    QTest::newRow("tab") << QStringLiteral("a\tb") << 20 << false << QPointF(10, 40);
    QTest::newRow("subscript size, odd place") << QStringLiteral("H2O x2") << 13 << false << QPointF(17, 63);
}

void TestShapedText::drawsAsThePainter()
{
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(QPointF, baseline);
    const QFont font = fontOf(pixelSize, bold);
    // Drawn twice: shaped on the first draw, from the kept glyphs on the second.
    for (int round = 0; round < 2; ++round) {
        QVERIFY2(drawsAsThePainterDoes(font, baseline, text), qPrintable(QStringLiteral("round %1").arg(round)));
        QCOMPARE(ShapedText::advance(font, text), QFontMetrics(font).horizontalAdvance(text));
    }
}

void TestShapedText::fontsKeptApart()
{
    // The same text in two fonts is two runs: the second font never draws the first one's
    // glyphs or takes its width.
    const QString text = QStringLiteral("第 1 题 Wide");
    const QFont small = fontOf(14, false);
    const QFont large = fontOf(30, true);
    QCOMPARE(ShapedText::advance(small, text), QFontMetrics(small).horizontalAdvance(text));
    QCOMPARE(ShapedText::advance(large, text), QFontMetrics(large).horizontalAdvance(text));
    QVERIFY(ShapedText::advance(large, text) > ShapedText::advance(small, text));

    for (const QFont &font : {small, large})
        QVERIFY(drawsAsThePainterDoes(font, QPointF(5, 45), text));
}

// Thousands of different runs (a long exam of long words) and a run longer than a line: the
// characters kept never pass their bound, a very long run is drawn without being kept, and
// runs drawn after the tables started again still look as the painter draws them.
void TestShapedText::keptRunsStayBounded()
{
    const QFont font = fontOf(16, false);
    QImage scratch = canvas();
    QPainter painter(&scratch);
    painter.setFont(font);
    int most = 0;
    for (int i = 0; i < 6000; ++i) {
        const QString word = QStringLiteral("第%1题 question number %1 of many").arg(i);
        ShapedText::draw(painter, QPointF(5, 40), word);
        QCOMPARE(ShapedText::advance(font, word), QFontMetrics(font).horizontalAdvance(word));
        most = qMax(most, ShapedText::keptCharacters());
    }
    painter.end();
    QVERIFY(most > 0);
    QVERIFY2(most <= 1 << 17, qPrintable(QString::number(most)));

    const QString longRun = QStringLiteral("一二三四五六七八九十abc").repeated(40);
    const int before = ShapedText::keptCharacters();
    for (const QString &text : {longRun, QStringLiteral("第 5999 题 after the tables started again")}) {
        QVERIFY(drawsAsThePainterDoes(font, QPointF(3, 40), text, 2000));
        QCOMPARE(ShapedText::advance(font, text), QFontMetrics(font).horizontalAdvance(text));
    }
    QVERIFY(ShapedText::keptCharacters() <= before + 64);   // the long run is not kept
}

QTEST_MAIN(TestShapedText)
#include "tst_shapedtext.moc"
