// Article tiles: which layout a tile takes, where the picture goes and how wide it may be,
// wide pictures cut rather than scaled, the excerpt cut to the room left, and service text
// shown as text.

#include "mreadingrandom.h"
#include "msubreadscrollitem.h"
#include "readitemdata.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>


// Builds article tiles straight from a ReadItemData, a rectangle, a type and two scale factors,
// and inspects the child widgets they create. The random choices of a tile come from
// MReadingRandom, seeded by the second, so a test fixes the second, repeats the draws in the same
// order and knows what to expect. Pictures are drawn into a temporary folder on demand, and all
// tiles share one parent page. The text fitting is also tested alone through the static fitText.
class TestSubReadScrollItem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void layoutTable_data();
    void layoutTable();
    void sideAndWidthLimitFollowTheSeed_data();
    void sideAndWidthLimitFollowTheSeed();
    void tallPictureIsCutAboveOrBelow();
    void titleFillingTheTileLeavesOneLine();
    void markupIsShownAsText();

private:
    QString picture(const QSize &size);
    QTemporaryDir m_dir;
    QWidget m_page;
};

void TestSubReadScrollItem::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_page.resize(1600, 960);
}

void TestSubReadScrollItem::cleanupTestCase()
{
    // The fixed second is shared state that two of the tests set, so it is withdrawn at the end.
    MReadingRandom::setSecondsOverride(-1);
}

// The size is part of the file name, so a 200 by 100 picture is drawn once as p200x100.png and
// reused by later tests.
QString TestSubReadScrollItem::picture(const QSize &size)
{
    const QString path = m_dir.filePath(QString("p%1x%2.png").arg(size.width()).arg(size.height()));
    if (!QFileInfo::exists(path)) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(path);
    }
    return path;
}

void TestSubReadScrollItem::layoutTable_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("hasPicture");
    QTest::addColumn<bool>("hasExcerpt");
    QTest::addColumn<int>("layout");
    using L = MSubReadScrollItem;
    // Without a picture the type does not matter: even 3, which puts the picture above or below,
    // and the unknown 7 fall back to text only.
    for (int type : {0, 1, 2, 3, 7})
        QTest::addRow("type %d without picture", type) << type << false << true << int(L::TextOnly);
    // Type 0 is the only one here tried both with and without an excerpt: an excerpt wins over the
    // picture, which is shown only when there are no words.
    QTest::newRow("0, picture, no excerpt") << 0 << true << false << int(L::PictureAndTitle);
    QTest::newRow("0, picture and excerpt") << 0 << true << true << int(L::TextOnly);
    QTest::newRow("1") << 1 << true << true << int(L::PictureBeside);
    QTest::newRow("2") << 2 << true << true << int(L::PictureAndTitle);
    QTest::newRow("3") << 3 << true << true << int(L::PictureAboveOrBelow);
    QTest::newRow("other") << 9 << true << true << int(L::NoLayout);
}

void TestSubReadScrollItem::layoutTable()
{
    QFETCH(int, type);
    QFETCH(bool, hasPicture);
    QFETCH(bool, hasExcerpt);
    QFETCH(int, layout);
    ReadItemData article;
    article.title = "Title";
    article.excerpt = hasExcerpt ? "Some words" : "";
    // A picture path that does not load counts as no picture.
    article.picture = hasPicture ? picture(QSize(200, 100)) : m_dir.filePath("missing.png");
    MSubReadScrollItem tile(&article, QRect(0, 0, 600, 300), type, 1.0, 1.0, &m_page);
    QCOMPARE(int(tile.layout()), layout);
    QCOMPARE(tile.geometry(), QRect(0, 0, 600, 300));
    // A tile without a layout creates no child widgets at all, though it still takes its place on
    // the page.
    QCOMPARE(tile.findChildren<QWidget *>().isEmpty(), layout == MSubReadScrollItem::NoLayout);
}

void TestSubReadScrollItem::sideAndWidthLimitFollowTheSeed_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("pictureWidth");
    // 0 and 86399 are the first and last second of a day; 900 pixels is wider than any limit the
    // seed can choose.
    for (int seconds : {0, 1, 2, 3, 4, 5, 40000, 86399})
        QTest::addRow("wide, second %d", seconds) << seconds << 900;
    // 150 pixels lies below the smallest limit of 200, so this picture keeps its full width.
    QTest::newRow("narrow") << 7 << 150;
}

void TestSubReadScrollItem::sideAndWidthLimitFollowTheSeed()
{
    QFETCH(int, seconds);
    QFETCH(int, pictureWidth);
    MReadingRandom::setSecondsOverride(seconds);
    MReadingRandom::seedFromClock();
    // The remainder 0, 1 or 2 gives a limit of 200, 250 or 300 after the factor 0.5. This draw
    // must come before the one for the side, as in the tile; swapping them would change both
    // results.
    const int limit = int((400 + 100 * (MReadingRandom::next() % 3)) * 0.5);
    const bool left = MReadingRandom::next() % 2 == 0;

    ReadItemData article;
    article.title = "Title";
    article.excerpt = "Excerpt";
    article.picture = picture(QSize(pictureWidth, 120));
    const double sx = 0.5;
    // Two numbers have already been drawn here, so a tile agrees with the test only if it seeds
    // itself again from the same second.
    for (int round = 0; round < 2; ++round) {   // the same second chooses alike
        MSubReadScrollItem tile(&article, QRect(10, 10, 470, 200), 1, sx, 0.5, &m_page);
        QCOMPARE(tile.layout(), MSubReadScrollItem::PictureBeside);
        auto *label = tile.findChild<QLabel *>("picture");
        auto *panel = tile.findChild<QWidget *>("textPanel");
        QVERIFY(label && panel);
        const int width = qMin(pictureWidth, limit);
        QCOMPARE(label->size(), QSize(width, 120));
        // Cut, not scaled: the label shows the picture at its own size.
        QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(pictureWidth, 120));
        // Positions are relative to the tile, so its own offset of 10 does not appear. With a
        // limit of 250 on the right, the picture starts at 220 and the text panel fills 0 to 220.
        QCOMPARE(label->x(), left ? 0 : 470 - width);
        QCOMPARE(panel->geometry(), QRect(left ? width : 0, 0, 470 - width, 200));
    }
}

void TestSubReadScrollItem::tallPictureIsCutAboveOrBelow()
{
    MReadingRandom::setSecondsOverride(11);
    MReadingRandom::seedFromClock();
    // This layout draws only once, for the side; there is no draw for a width limit before it.
    const bool above = MReadingRandom::next() % 2 == 0;
    ReadItemData article;
    article.title = "Title";
    article.picture = picture(QSize(300, 500));
    MSubReadScrollItem tile(&article, QRect(0, 0, 320, 660), 3, 1.0, 0.5, &m_page);
    auto *label = tile.findChild<QLabel *>("picture");
    QVERIFY(label);
    // The text panel keeps 520 of the 660 pixels, which leaves 140 for a picture 500 high. Its
    // width of 300 fits into 320 and stays uncut.
    QCOMPARE(label->size(), QSize(300, 140));
    QCOMPARE(label->y(), above ? 0 : 660 - 140);
    // The panel spans the full tile width and starts below the picture, at 140, or at the top when
    // the picture sits underneath.
    QCOMPARE(tile.findChild<QWidget *>("textPanel")->geometry(), QRect(0, above ? 140 : 0, 320, 520));
}

void TestSubReadScrollItem::titleFillingTheTileLeavesOneLine()
{
    QWidget probe;
    QFont titleFont = probe.font();
    titleFont.setWeight(75);
    titleFont.setPixelSize(42);
    QFont textFont = probe.font();
    textFont.setPixelSize(30);
    // 180 characters at 42 pixels need far more lines than a height of 120 offers, so the title
    // alone overfills the tile.
    const QString title = QString::fromUtf8("一个很长很长的标题").repeated(20);
    const QString excerpt = QString("word ").repeated(200);
    const auto fit = MSubReadScrollItem::fitText(title, excerpt, titleFont, textFont, 300, 120);
    // Free height may be zero or negative; the excerpt then still gets one line, ended by an
    // ellipsis, instead of vanishing.
    QVERIFY(fit.freeHeight <= 0);
    QVERIFY(fit.excerpt.endsWith(QChar(0x2026)));
    QVERIFY(QFontMetrics(textFont).horizontalAdvance(fit.excerpt) <= 300);

    // With room for three lines the excerpt gets the width of two title-font lines plus one.
    const auto roomy = MSubReadScrollItem::fitText("T", excerpt, titleFont, textFont, 300,
                                                   QFontMetrics(titleFont).lineSpacing() + 3 * QFontMetrics(textFont).lineSpacing() + 2);
    const int shown = QFontMetrics(textFont).horizontalAdvance(roomy.excerpt);
    // Between two and three widths of 300: more than 600 shows that the free height was used, at
    // most 900 that the text was cut to its limit.
    QVERIFY(shown > 300 * 2);
    QVERIFY(shown <= 300 * 3);
    QVERIFY(roomy.excerpt.endsWith(QChar(0x2026)));

    // A short excerpt stays whole.
    QCOMPARE(MSubReadScrollItem::fitText("T", "Short", titleFont, textFont, 300, 400).excerpt, QString("Short"));
}

// The article text comes from a service, so tags in it must not load files or create links. Title
// and excerpt go through different widgets depending on the layout, so both a text tile and a
// picture tile are built.
void TestSubReadScrollItem::markupIsShownAsText()
{
    const QString title = "<b>Bold</b><img src=\"file:///etc/hostname\">";
    const QString excerpt = "<a href=\"file:///\">link</a> & <i>x</i>";
    ReadItemData article;
    article.title = title;
    article.excerpt = excerpt;
    MSubReadScrollItem textOnly(&article, QRect(0, 0, 900, 400), 0, 1.0, 1.0, &m_page);
    auto *label = textOnly.findChild<QLabel *>();
    auto *pane = textOnly.findChild<QTextBrowser *>();
    QVERIFY(label && pane);
    // QLabel guesses the format by default and its text() returns the raw string either way, so
    // the format has to be checked on its own.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->text(), title);
    // Parsed as HTML this would read "link & x"; getting the tags back proves they were set as
    // plain characters.
    QCOMPARE(pane->toPlainText(), excerpt);
    QVERIFY(!pane->openLinks());

    article.excerpt.clear();
    article.picture = picture(QSize(100, 100));
    MSubReadScrollItem pictured(&article, QRect(0, 0, 900, 400), 2, 1.0, 1.0, &m_page);
    // In this layout the title sits in a text browser rather than a label, so the label check
    // above does not cover it.
    auto *titlePane = pictured.findChild<QTextBrowser *>();
    QVERIFY(titlePane);
    QCOMPARE(titlePane->toPlainText(), title);
}

QTEST_MAIN(TestSubReadScrollItem)
#include "tst_subreadscrollitem.moc"
