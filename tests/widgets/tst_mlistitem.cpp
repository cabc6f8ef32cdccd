// List rows: taps, drags and swipes, the default look while pressed, badges, and painting
// rows too small for their content.

#include "mlistitem.h"
#include "touchinput.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Qt Test pairs each slot ending in _data with the slot of the same name and runs that one once
// per row, so the column names and types must match the QFETCH lines.
class TestMListItem : public QObject
{
    Q_OBJECT
private slots:
    void pressMoveRelease_data();
    void pressMoveRelease();
    void swipeEmitsOnceAndNeverClicks();
    void defaultColoursAtRestAndPressed();
    void badgeMarginsRestoredWhenHidden_data();
    void badgeMarginsRestoredWhenHidden();
    void transparentBackgroundGivesBlackText();
    void paintsWhenTooSmall_data();
    void paintsWhenTooSmall();
    void iconSizeZeroWithoutRememberedSize();
    void pictureBackgroundFollowsRowSize_data();
    void pictureBackgroundFollowsRowSize();
};

void TestMListItem::pressMoveRelease_data()
{
    QTest::addColumn<QPoint>("moveBy");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("clicks");
    // The distance is read from Qt, so the rows stay on both sides of the limit on every platform.
    // With a distance of 10, a move of 9 px still clicks and a move of 10 px does not.
    const int d = QApplication::startDragDistance();
    QTest::newRow("tap") << QPoint() << QPoint(50, 20) << 1;
    QTest::newRow("small wobble") << QPoint(d - 1, 0) << QPoint(50 + d - 1, 20) << 1;
    QTest::newRow("drag cancels") << QPoint(0, d) << QPoint(50, 20 + d) << 0;
    // (500, 300) is far outside the 300 x 40 row. A row judges a tap by movement events only, so a
    // release elsewhere without a move before it still counts.
    QTest::newRow("release outside still clicks") << QPoint() << QPoint(500, 300) << 1;
}

void TestMListItem::pressMoveRelease()
{
    QFETCH(QPoint, moveBy);
    QFETCH(QPoint, releaseAt);
    QFETCH(int, clicks);
    MListItem row;
    row.setItemSize(QSize(300, 40));
    row.show();
    QSignalSpy clicked(&row, &MListItem::clicked_signals);
    QTest::mousePress(&row, Qt::LeftButton, Qt::NoModifier, QPoint(50, 20));
    // Rows with a zero offset send no move event at all, which keeps a plain press and release
    // covered as well.
    if (!moveBy.isNull())
        TouchInput::move(&row, QPoint(50, 20) + moveBy);
    QTest::mouseRelease(&row, Qt::LeftButton, Qt::NoModifier, releaseAt);
    QCOMPARE(clicked.count(), clicks);
}

// Moves twice in the same direction within one press. With a drag distance of 10 the pointer goes
// from x = 10 to 70 and then to 100, and however far the second move goes on, the swipe is
// reported once and the release adds no click.
void TestMListItem::swipeEmitsOnceAndNeverClicks()
{
    MListItem row;
    // The row is wide enough for the whole swipe to stay on it: 10 + 9 * 10 = 100 of 400 px at a
    // distance of 10.
    row.setItemSize(QSize(400, 40));
    row.setSwipeEnabled(true);
    row.show();
    QSignalSpy swiped(&row, &MListItem::leftRightMove_signals);
    QSignalSpy clicked(&row, &MListItem::clicked_signals);
    const int d = QApplication::startDragDistance();
    QTest::mousePress(&row, Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
    TouchInput::move(&row, QPoint(10 + 6 * d, 20));
    TouchInput::move(&row, QPoint(10 + 9 * d, 20));
    QTest::mouseRelease(&row, Qt::LeftButton, Qt::NoModifier, QPoint(10 + 9 * d, 20));
    QCOMPARE(swiped.count(), 1);
    QCOMPARE(clicked.count(), 0);
}

void TestMListItem::defaultColoursAtRestAndPressed()
{
    MListItem row;
    row.setItemSize(QSize(300, 40));
    row.setText("Lesson one");
    // The point (290, 5) is in the top right corner, away from the short text at the left, so it
    // reads the pure background.
    QCOMPARE(row.grab().toImage().pixelColor(290, 5), QColor(Qt::white));
    QTest::mousePress(&row, Qt::LeftButton, Qt::NoModifier, QPoint(50, 20));
    const QImage pressed = row.grab().toImage();
    QCOMPARE(pressed.pixelColor(290, 5), QColor(200, 200, 200));
    // The text is drawn in the inverse of the pressed colour: rgb(55,55,55) at its darkest.
    int darkest = 255;
    // Looks for the darkest pixel in the left half, since smoothed glyph edges mix text and
    // background. Only a fully covered pixel shows the real text colour, here 255 - 200 = 55.
    for (int x = 0; x < 150; ++x)
        for (int y = 0; y < 40; ++y)
            darkest = qMin(darkest, pressed.pixelColor(x, y).red());
    QCOMPARE(darkest, 55);
    QTest::mouseRelease(&row, Qt::LeftButton, Qt::NoModifier, QPoint(50, 20));
    QCOMPARE(row.grab().toImage().pixelColor(290, 5), QColor(Qt::white));
}

void TestMListItem::badgeMarginsRestoredWhenHidden_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("number");
    QTest::newRow("different margins") << 12 << 8 << 42;
    QTest::newRow("equal margins") << 5 << 5 << 7;
    // With a left margin of 0, whatever margin is read while the badge shows must come from the
    // badge alone.
    QTest::newRow("no left margin, wide number") << 0 << 20 << 123456;
    QTest::newRow("negative number") << 3 << 30 << -99;
}

// Shows and hides the badge and reads the margins back through the two reference arguments. The
// badge may widen the left margin only while it is visible. If hiding left some of that width
// behind, a margin of 12 would come back larger, and the second round would start from the wrong
// value.
void TestMListItem::badgeMarginsRestoredWhenHidden()
{
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, number);
    MListItem row;
    row.setMargins(left, right);
    int l = 0, r = 0;
    for (int round = 0; round < 2; ++round) {   // showing and hiding twice drifts nothing
        row.setNumberVisible(true, number);
        row.margins(l, r);
        QVERIFY(l > left);     // the text starts after the badge
        QCOMPARE(r, right);    // the badge takes room on the left only
        row.setNumberVisible(false, number);
        row.margins(l, r);
        QCOMPARE(l, left);
        QCOMPARE(r, right);
    }
}

void TestMListItem::transparentBackgroundGivesBlackText()
{
    MListItem row;
    row.setItemSize(QSize(200, 40));
    row.setBackgroundColor(Qt::transparent, QColor());
    row.setText("WWWWWWWW", true);
    QImage image(row.size(), QImage::Format_ARGB32);
    // The white fill stands in for whatever lies behind a transparent row. Without it the scan
    // below would read undefined pixels instead of the text.
    image.fill(Qt::white);
    row.render(&image);
    int darkest = 255;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 40; ++y)
            darkest = qMin(darkest, image.pixelColor(x, y).red());
    // Exactly 0 means black text. A colour derived from some opaque background would leave the
    // darkest pixel above that unless the background were white.
    QCOMPARE(darkest, 0);
}

void TestMListItem::paintsWhenTooSmall_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("zero") << QSize(0, 0);
    // Margins of 15 on both sides need 30 px, so a 20 px wide row has a content width of -10 if
    // nothing limits it.
    QTest::newRow("narrower than its margins") << QSize(20, 40);
    QTest::newRow("flat") << QSize(300, 1);
}

// Has no comparison: it passes when both paints return. Every optional part is switched on
// together, with icon sizes of 0 and a missing icon file, so each one has to cope with the lack of
// room.
void TestMListItem::paintsWhenTooSmall()
{
    QFETCH(QSize, size);
    MListItem row;
    row.setItemSize(size);
    row.setMargins(15, 15);
    row.setIcon(":/missing.png", 0);
    row.setRightPixmap(":/public/ic_pulltorefresh_arrow.png", 0);
    row.setNumberVisible(true, 7);
    row.setText("A long title that cannot fit anywhere in this row");
    row.setTextLines(0);
    // An image of size 0 x 0 is null and cannot be painted on, so each side is raised to at least
    // 1.
    QImage image(QSize(qMax(1, size.width()), qMax(1, size.height())), QImage::Format_ARGB32);
    row.render(&image);
    // The second paint takes the several-lines path, after the first one ran with a line count of
    // 0.
    row.setTextLines(3);
    row.render(&image);
}

// The size comes from a plain resize, and setItemSize is not called, so an icon size of 0 has no
// stored row size to be worked out from. Painting must still finish.
void TestMListItem::iconSizeZeroWithoutRememberedSize()
{
    MListItem row;
    row.setIcon(":/public/ic_pulltorefresh_arrow.png", 0);
    row.setText("Still drawn");
    row.resize(200, 40);
    QImage image(row.size(), QImage::Format_ARGB32);
    row.render(&image);
}

void TestMListItem::pictureBackgroundFollowsRowSize_data()
{
    QTest::addColumn<bool>("tiled");
    QTest::newRow("tiled") << true;
    QTest::newRow("stretched") << false;
}

// A background picture set on a row made at the default size (no parent) is drawn at the
// row's real size, and again at its new size after a resize: top half red, bottom half blue.
void TestMListItem::pictureBackgroundFollowsRowSize()
{
    QFETCH(bool, tiled);
    // The directory and the picture in it are deleted when this goes out of scope, so the file
    // exists for the whole test, including the repaint after the resize.
    QTemporaryDir dir;
    QImage source(480, 480, QImage::Format_RGB32);
    source.fill(Qt::red);
    for (int y = 240; y < 480; ++y)
        for (int x = 0; x < 480; ++x)
            source.setPixelColor(x, y, Qt::blue);
    // The file name has Chinese characters, so the path must survive outside ASCII on its way to
    // the picture loader.
    const QString path = dir.filePath("背景.png");
    QVERIFY(source.save(path));

    MListItem row;
    if (tiled)
        row.setTiledBackground(path, path);
    else
        row.setBackgroundPixmap(path, path);
    // Two heights on the same row show that the picture is scaled again after a resize. An
    // unscaled 480 px picture would show only its red upper half in a row of 60 or 100 px.
    for (int height : {60, 100}) {
        row.setItemSize(QSize(300, height));
        const QImage shot = row.grab().toImage();
        for (int x : {10, 150, 290}) {
            // Samples at one fifth and four fifths of the height keep clear of the colour border:
            // y = 12 and 48 around 30, then y = 20 and 80 around 50.
            QCOMPARE(shot.pixelColor(x, height / 5), QColor(Qt::red));
            QCOMPARE(shot.pixelColor(x, height * 4 / 5), QColor(Qt::blue));
        }
    }
}

QTEST_MAIN(TestMListItem)
#include "tst_mlistitem.moc"
