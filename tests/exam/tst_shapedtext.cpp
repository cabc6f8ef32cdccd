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

QImage canvas()
{
    QImage image(420, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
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

    QImage expected = canvas();
    {
        QPainter painter(&expected);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(baseline, text);
    }
    // Drawn twice: shaped on the first draw, from the kept glyphs on the second.
    for (int round = 0; round < 2; ++round) {
        QImage drawn = canvas();
        {
            QPainter painter(&drawn);
            painter.setFont(font);
            painter.setPen(Qt::black);
            ShapedText::draw(painter, baseline, text);
        }
        QVERIFY2(drawn == expected, qPrintable(QStringLiteral("round %1").arg(round)));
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

    for (const QFont &font : {small, large}) {
        QImage expected = canvas();
        QImage drawn = canvas();
        for (QImage *image : {&expected, &drawn}) {
            QPainter painter(image);
            painter.setFont(font);
            if (image == &expected)
                painter.drawText(QPointF(5, 45), text);
            else
                ShapedText::draw(painter, QPointF(5, 45), text);
        }
        QVERIFY(drawn == expected);
    }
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
        QImage expected(2000, 80, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::white);
        QImage drawn = expected;
        for (QImage *image : {&expected, &drawn}) {
            QPainter p(image);
            p.setFont(font);
            if (image == &expected)
                p.drawText(QPointF(3, 40), text);
            else
                ShapedText::draw(p, QPointF(3, 40), text);
        }
        QVERIFY(drawn == expected);
        QCOMPARE(ShapedText::advance(font, text), QFontMetrics(font).horizontalAdvance(text));
    }
    QVERIFY(ShapedText::keptCharacters() <= before + 64);   // the long run is not kept
}

QTEST_MAIN(TestShapedText)
#include "tst_shapedtext.moc"
