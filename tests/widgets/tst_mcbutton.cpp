/*
 * Checks nine-patch drawing pixel by pixel, and the two button classes through grabbed images,
 * clicks and pixmaps. The nine-patch tests write a picture of nine differently coloured cells,
 * paint it into a target of another size and read back which cell landed where. writeGrid() and
 * cellColour() share one colour formula and must be changed together. Grabbing a button makes it
 * paint inside the test, without waiting for the event loop.
 */
#include "mcbutton.h"
#include "mrotatebutton.h"
#include "ninepatch.h"
#include "testworkdir.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QtTest>

namespace {
// A row widget that records the presses its children let through.
class Row : public QWidget
{
public:
    int presses = 0;

protected:
    // QWidget's own handler would ignore the press and pass it on; this one counts it and leaves
    // it accepted, so it ends here.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// A 3 x 3 grid of distinct colours, each cell cell x cell pixels.
QString writeGrid(const TestWorkDir &dir, int size)
{
    QImage grid(size, size, QImage::Format_ARGB32);
    // Whole-number division: size 30 gives cells of 10, and so does 31. There pixel 30 would fall
    // in cell 30 / 10 = 3, which qMin puts back into cell 2, so the last column and row are 11
    // wide. The size must be at least 3, or the division by cell fails.
    const int cell = size / 3;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            grid.setPixel(x, y, qRgb(qMin(x / cell, 2) * 100, qMin(y / cell, 2) * 100, 50));
    const QString path = dir.filePath("grid.png");
    grid.save(path);
    return path;
}

QRgb cellColour(int column, int row)
{
    return qRgb(column * 100, row * 100, 50);
}
} // namespace

class TestMCButton : public QObject
{
    Q_OBJECT
private slots:
    void ninePatchPlacesTheNineParts();
    void ninePatchEdgeCases();
    void ninePatchOfAPictureNotCutEvenly();
    void keptNinePatchIsTheDrawnOne();
    void pressedColourDefaultsToNormal();
    void picturesFollowTheSize();
    void rotateButtonLetsClicksThroughWithoutPlayState();
    void rotateButtonDownStates_data();
    void rotateButtonDownStates();
};

void TestMCButton::ninePatchPlacesTheNineParts()
{
    TestWorkDir dir;
    const QString path = writeGrid(dir, 30);
    QPixmap target(100, 50);
    // A new QPixmap has undefined pixels, hence true, which clears the target before drawing.
    drawNinePatch(target, path, true);
    const QImage out = target.toImage();
    // Corners of 10 x 10 at the four corners, bands between them, middle in the middle.
    QCOMPARE(out.pixel(0, 0), cellColour(0, 0));
    QCOMPARE(out.pixel(95, 5), cellColour(2, 0));
    QCOMPARE(out.pixel(5, 45), cellColour(0, 2));
    QCOMPARE(out.pixel(99, 49), cellColour(2, 2));
    QCOMPARE(out.pixel(50, 5), cellColour(1, 0));
    // x 89 is the band's last pixel, as the right corner starts at 100 - 10 = 90.
    QCOMPARE(out.pixel(89, 5), cellColour(1, 0));
    QCOMPARE(out.pixel(5, 25), cellColour(0, 1));
    QCOMPARE(out.pixel(50, 25), cellColour(1, 1));
    // Likewise y 39 is the last row above the bottom parts, which start at 50 - 10 = 40.
    QCOMPARE(out.pixel(95, 39), cellColour(2, 1));
    QCOMPARE(out.pixel(50, 45), cellColour(1, 2));
}

// The kept frame is the one drawn over a transparent picture of the size; a picture written
// anew at the same place makes a new one; an empty size has none.
void TestMCButton::keptNinePatchIsTheDrawnOne()
{
    TestWorkDir dir;
    const QString path = writeGrid(dir, 30);
    // The first size comes again at the end, so it is asked for once more after another size has
    // been kept. 12 x 8 is smaller than two corners side by side.
    for (const QSize &size : {QSize(100, 50), QSize(12, 8), QSize(100, 50)}) {
        QPixmap drawn(size);
        drawNinePatch(drawn, path, true);
        QCOMPARE(keptNinePatch(path, size).toImage(), drawn.toImage());
    }
    QImage blue(30, 30, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    QVERIFY(blue.save(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Both writes may fall so close together that their file times agree; a time 30 seconds ahead
    // makes the change certain to show. setFileTime() needs the file to be open.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(30), QFileDevice::FileModificationTime));
    QCOMPARE(keptNinePatch(path, QSize(100, 50)).toImage().pixel(50, 25), qRgb(0, 0, 255));
    QVERIFY(keptNinePatch(path, QSize(0, 50)).isNull());
}

void TestMCButton::ninePatchEdgeCases()
{
    TestWorkDir dir;
    const QString path = writeGrid(dir, 30);
    // A missing picture only clears when asked to.
    QPixmap target(20, 20);
    // A known colour shows whether the call left the target alone (still red) or cleared it (alpha
    // 0).
    target.fill(Qt::red);
    drawNinePatch(target, dir.filePath("none.png"), false);
    QCOMPARE(target.toImage().pixel(5, 5), qRgb(255, 0, 0));
    drawNinePatch(target, dir.filePath("none.png"), true);
    QCOMPARE(qAlpha(target.toImage().pixel(5, 5)), 0);
    // Narrower than the corners, a null target and a tiny picture paint without harm.
    QPixmap narrow(12, 8);
    drawNinePatch(narrow, path, true);
    // Both left corners cover this pixel: the upper one spans y 0 to 9, the lower one starts at 8
    // - 10 = -2. Its colour shows that the lower one is painted later.
    QCOMPARE(narrow.toImage().pixel(0, 7), cellColour(0, 2));   // the corners overlap
    QPixmap none;
    drawNinePatch(none, path, true);
    // A third of 2 pixels is 0 whole pixels. writeGrid() cannot make such a picture, so it is
    // filled here, and the call just has to return.
    QImage tiny(2, 2, QImage::Format_ARGB32);
    tiny.fill(Qt::blue);
    tiny.save(dir.filePath("tiny.png"));
    QPixmap big(40, 40);
    drawNinePatch(big, dir.filePath("tiny.png"), true);
}

// 31 x 31: thirds of 10.33 pixels are cut to 10; the right column is copied 11 wide from
// x 20 and drawn 10 wide from x 89, over the band's last pixels.
void TestMCButton::ninePatchOfAPictureNotCutEvenly()
{
    TestWorkDir dir;
    const QString path = writeGrid(dir, 31);
    QPixmap target(100, 50);
    drawNinePatch(target, path, true);
    const QImage out = target.toImage();
    QCOMPARE(out.pixel(0, 0), cellColour(0, 0));
    QCOMPARE(out.pixel(9, 9), cellColour(0, 0));
    QCOMPARE(out.pixel(10, 5), cellColour(1, 0));
    QCOMPARE(out.pixel(88, 5), cellColour(1, 0));
    // The right column is 11 wide in the picture, so it starts at 100 - 11 = 89, one pixel earlier
    // than with the 30 x 30 grid.
    QCOMPARE(out.pixel(89, 5), cellColour(2, 0));
    // Ten pixels from x 89 end at x 98, the last column of the drawn part.
    QCOMPARE(out.pixel(98, 5), cellColour(2, 0));
    QCOMPARE(out.pixel(50, 25), cellColour(1, 1));
    QCOMPARE(out.pixel(94, 25), cellColour(2, 1));
    QCOMPARE(out.pixel(94, 45), cellColour(2, 2));
    QCOMPARE(out.pixel(5, 45), cellColour(0, 2));
}

void TestMCButton::pressedColourDefaultsToNormal()
{
    MCButton button;
    button.resize(120, 40);
    button.setText("Go");
    // An invalid QColor stands for "no pressed colour", so the pressed text has to come out in the
    // normal red.
    button.setColors(Qt::red, QColor());
    button.setDown(true);
    const QImage down = button.grab().toImage();
    // Where the letters fall depends on the font, so the whole picture is searched. The limits
    // accept shades near red, as smoothed letter edges are blended with the background.
    bool red = false;
    for (int y = 0; y < down.height() && !red; ++y)
        for (int x = 0; x < down.width() && !red; ++x)
            red = QColor(down.pixel(x, y)).red() > 200 && QColor(down.pixel(x, y)).green() < 60;
    QVERIFY(red);
}

void TestMCButton::picturesFollowTheSize()
{
    MCButton button;
    button.resize(160, 64);
    button.setImage(":/widgetkit/sample/button_play.png");
    // The picture is set at the old size, so the button has to fit it again after this resize.
    button.resize(80, 32);
    QVERIFY(!button.grab().isNull());
    button.setBackgroundImage(":/widgetkit/sample/button_frame.png");
    button.resize(0, 0);   // a zero size or a missing picture must not crash
    button.grab();
    button.setImage(":/none.png");
    button.setHoverColor(Qt::transparent);
    button.resize(50, 20);
    QVERIFY(!button.grab().isNull());
}

void TestMCButton::rotateButtonLetsClicksThroughWithoutPlayState()
{
    Row row;
    row.resize(200, 50);
    auto *button = new MRotateButton(&row);
    button->setGeometry(10, 10, 30, 30);
    row.show();
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    // Without a play state the button lets the press through to the row and does not click.
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(row.presses, 1);
    // Now the button keeps the press: one click is reported and the row's count stays at 1.
    button->setPlayState(1);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(row.presses, 1);
}

void TestMCButton::rotateButtonDownStates_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<int>("height");
    QTest::newRow("downloading") << 1 << true << 42;   // 49 / 14 x 12
    // The height is not compared in this row, since no picture is expected.
    QTest::newRow("downloaded shows nothing") << 3 << false << 0;
    // 49 / 14 x 9 is 31.5, cut to 31.
    QTest::newRow("not downloaded") << 4 << true << 31;   // 49 / 14 x 9
    // A state outside the known ones gives a picture as high as that of state 1.
    QTest::newRow("unknown state") << 7 << true << 42;
}

void TestMCButton::rotateButtonDownStates()
{
    QFETCH(int, state);
    QFETCH(bool, picture);
    QFETCH(int, height);
    MRotateButton button;
    button.resize(49, 49);
    button.setDownState(0);
    button.setProgress(40.7f);
    // The fraction is dropped, not rounded: 40.7 would round to 41.
    QCOMPARE(button.progress(), 40);
    button.setDownState(state);
    button.setPlayState(1);
    QCOMPARE(!button.firstPixmap().isNull(), picture);
    if (picture)
        QCOMPARE(button.firstPixmap().height(), height);
    QVERIFY(!button.grab().isNull());
}

QTEST_MAIN(TestMCButton)
#include "tst_mcbutton.moc"
