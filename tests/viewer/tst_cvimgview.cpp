/*
 * Exercises CvImgView, the picture view with its inner label, from choosing a kind for a file or
 * link up to loading, drawing and tapping. A view gets a url, then a picture path, and spins until
 * a readable file is there. Taps go to the label, and the view reports them as clicked_signals
 * when picture, mode, link and finger position allow it. The tests write their pictures into a
 * temporary work directory and inspect the state of both view and label, since the two may differ
 * when a file cannot be decoded.
 */
#include "cvimglabel.h"
#include "cvimgview.h"
#include "testworkdir.h"
#include "touchinput.h"

#include <QImage>
#include <QMovie>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Three frames (red, green, blue), 10 ms each, 6 x 4 pixels.
const char threeFrameGif[] =
    "R0lGODlhBgAEAPAAAP8AAAAAACH5BAABAAAAIf8LTkVUU0NBUEUyLjADAQAAACwAAAAABgAEAAACBISPqVcAIfkEAAEAAAAsAAAAAAYABACAAP8AAAAAAgSE"
    "j6lXACH5BAABAAAALAAAAAAGAAQAgAAA/wAAAAIEhI+pVwA7";

// The file format follows from the suffix of name, so the same helper makes PNG and JPEG files.
QString writePicture(const TestWorkDir &dir, const QString &name, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(76, 201, 240));
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}

// Presses and releases on the label, with a move between them only if move is not (0, 0). The
// release is at the shifted point, so the tolerance sees the finger where it was lifted.
void tap(QWidget *label, const QPoint &at, const QPoint &move = QPoint())
{
    QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, at);
    if (!move.isNull())
        TouchInput::move(label, at + move);
    QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, at + move);
}
} // namespace

class TestCvImgView : public QObject
{
    Q_OBJECT
private slots:
    void imageKinds_data();
    void imageKinds();
    void linkKinds_data();
    void linkKinds();
    void clickableByImageModeAndLink_data();
    void clickableByImageModeAndLink();
    void tapToleratesFourPixels_data();
    void tapToleratesFourPixels();
    void scalesOnlyCloseAspects_data();
    void scalesOnlyCloseAspects();
    void wideTapAreaIsThePicture();
    void spinnerTurnsUntilTheFileArrives();
    void brokenFileShowsThePlaceholder();
    void gifPlaysOnceAndStopsOnItsLastFrame();
    void resetAndGeometry();
    void hugePictureIsReadScaledDown();
};

// The kind depends on the text after the last dot, in upper or lower case, so the dot in the
// directory "x.y" does not count. "jpeg" is not among the known suffixes and gets 4, the same as a
// path without a suffix or an empty one.
void TestCvImgView::imageKinds_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("kind");
    QTest::newRow("a.JPG") << "a.JPG" << 0;
    QTest::newRow("a.jpeg") << "a.jpeg" << 4;
    QTest::newRow("a.GIF") << "a.GIF" << 3;
    QTest::newRow("png") << "/data/x.y/pic.png" << 1;
    QTest::newRow("bmp") << "b.Bmp" << 2;
    QTest::newRow("no dot") << "/data/picture" << 4;
    QTest::newRow("empty") << "" << 4;
}

void TestCvImgView::imageKinds()
{
    QFETCH(QString, path);
    QFETCH(int, kind);
    QCOMPARE(imageKindOf(path), kind);
}

// The order of the tests decides when an address contains several endings: "x.mp4.json" is a video
// (3) although it ends in ".json", and "song.mp3.html" is a page (6) and not a sound. Unlike file
// suffixes, the endings are case-sensitive, so "x.MP4" falls through to 6. An empty link has its
// own kind, 1.
void TestCvImgView::linkKinds_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("kind");
    QTest::newRow("video before json") << "http://h/x.mp4.json" << 3;
    QTest::newRow("upper-case video") << "http://h/x.MP4" << 6;
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("flash") << "http://h/game.swf" << 2;
    QTest::newRow("3gp") << "a.3gp" << 3;
    QTest::newRow("rmvb") << "a.rmvb" << 3;
    QTest::newRow("page before sound") << "http://h/song.mp3.html" << 6;
    QTest::newRow("sound") << "http://h/song.mp3" << 4;
    QTest::newRow("content") << "http://h/cloud/video/index/5.json" << 5;
    QTest::newRow("other") << "http://h/shop" << 6;
}

void TestCvImgView::linkKinds()
{
    QFETCH(QString, url);
    QFETCH(int, kind);
    QCOMPARE(linkKindOf(url), kind);
    CvImgView view(1);
    view.setLink(url);
    QCOMPARE(view.linkKind(), kind);
    QCOMPARE(view.linkUrl(), url);
}

// With mode 0 a picture reacts only if it has a link. With mode 1 it reacts without one too.
void TestCvImgView::clickableByImageModeAndLink_data()
{
    QTest::addColumn<int>("imageMode");
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("clicks");
    QTest::newRow("mode 0, no link") << 0 << QString() << false;
    QTest::newRow("mode 1, no link") << 1 << QString() << true;
    QTest::newRow("mode 0, video") << 0 << "http://h/a.mp4" << true;
    QTest::newRow("mode 0, content") << 0 << "http://h/a.json" << true;
}

void TestCvImgView::clickableByImageModeAndLink()
{
    QFETCH(int, imageMode);
    QFETCH(QString, link);
    QFETCH(bool, clicks);
    TestWorkDir dir;
    QWidget parent;
    auto *view = new CvImgView(imageMode, &parent);
    view->resize(200, 150);
    view->setUrl("http://h/p.png");
    view->setPicture(writePicture(dir, "p.png", QSize(200, 150)));
    // The link arrives after the picture, so whether the view can be tapped must not be settled
    // when the picture is loaded.
    view->setLink(link);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QSignalSpy clicked(view, &CvImgView::clicked_signals);
    QTest::mousePress(view->label(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 70));
    // The highlight promises a reaction, so it appears on the press only where the release will
    // click, and it is gone again afterwards.
    QCOMPARE(view->label()->isHighlighted(), clicks);
    QTest::mouseRelease(view->label(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 70));
    QCOMPARE(clicked.count(), clicks ? 1 : 0);
    QVERIFY(!view->label()->isHighlighted());
}

// The limit holds for each axis by itself: (-4, -4) is still a tap, while 5 pixels along one axis
// make it a drag.
void TestCvImgView::tapToleratesFourPixels_data()
{
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<bool>("tap");
    QTest::newRow("still") << QPoint() << true;
    QTest::newRow("4 px right") << QPoint(4, 0) << true;
    QTest::newRow("4 px up and left") << QPoint(-4, -4) << true;
    QTest::newRow("5 px right") << QPoint(5, 0) << false;
    QTest::newRow("5 px down") << QPoint(0, 5) << false;
}

void TestCvImgView::tapToleratesFourPixels()
{
    QFETCH(QPoint, move);
    // This variable hides the helper function of the same name, which is why the call below is
    // written with a leading "::".
    QFETCH(bool, tap);
    TestWorkDir dir;
    CvImgView view(1);
    view.resize(120, 120);
    view.setPicture(writePicture(dir, "p.jpg", QSize(120, 120)));
    QSignalSpy clicked(&view, &CvImgView::clicked_signals);
    ::tap(view.label(), QPoint(60, 60), move);
    QCOMPARE(clicked.count(), tap ? 1 : 0);
}

// A picture is stretched to the label only if that distorts it little. In a label of 2:1, a
// picture of 1.5:1 is stretched but one of 1:1 is not. A picture that is not stretched is still
// shown.
void TestCvImgView::scalesOnlyCloseAspects_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("label");
    QTest::addColumn<bool>("scaled");
    QTest::newRow("100x100 in 200x100") << QSize(100, 100) << QSize(200, 100) << false;
    QTest::newRow("150x100 in 200x100") << QSize(150, 100) << QSize(200, 100) << true;
    QTest::newRow("same aspect") << QSize(50, 25) << QSize(200, 100) << true;
    QTest::newRow("tall in wide") << QSize(100, 300) << QSize(300, 100) << false;
}

void TestCvImgView::scalesOnlyCloseAspects()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, label);
    QFETCH(bool, scaled);
    TestWorkDir dir;
    CvImgView view(1);
    view.resize(label);
    view.setPicture(writePicture(dir, "p.png", picture));
    QVERIFY(view.hasPicture());
    QCOMPARE(view.label()->hasScaledContents(), scaled);
    QVERIFY(!view.isSpinning());
}

// A picture four times as wide as high is not stretched in a square label but centred, with (200 -
// 50) / 2 = 75 pixels free above and below. A tap at y 20 falls into that free strip and must not
// count, while y 100 lies within 75 to 124.
void TestCvImgView::wideTapAreaIsThePicture()
{
    TestWorkDir dir;
    CvImgView view(1);
    view.resize(200, 200);
    view.setPicture(writePicture(dir, "wide.png", QSize(200, 50)));
    QSignalSpy clicked(&view, &CvImgView::clicked_signals);
    tap(view.label(), QPoint(100, 20)); // above the picture
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(view.label()->pictureRect(), QRect(0, 75, 200, 50));
    tap(view.label(), QPoint(100, 100));
    QCOMPARE(clicked.count(), 1);
}

void TestCvImgView::spinnerTurnsUntilTheFileArrives()
{
    TestWorkDir dir;
    QWidget parent;
    auto *view = new CvImgView(1, &parent);
    view->resize(100, 100);
    view->setUrl("http://h/later.png");
    // Setting the url alone starts the spinner. Naming a file that does not exist yet leaves it
    // turning, and so setPicture() may be called again once the file has arrived.
    QVERIFY(view->isSpinning());
    view->setPicture(dir.filePath("later.png"));
    QVERIFY(view->isSpinning());
    QVERIFY(!view->hasPicture());
    // A tap on a view without picture is never reported.
    QSignalSpy clicked(view, &CvImgView::clicked_signals);
    tap(view->label(), QPoint(50, 50));
    QCOMPARE(clicked.count(), 0);
    // The spinner is drawn (and turns) while nothing has arrived.
    parent.resize(100, 100);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    const QImage idle = view->grab().toImage();
    // Calls the timer's slot directly for one step, so the drawing changes without waiting for a
    // tick.
    view->loadingTimeout_slots();
    const QImage spinning = view->grab().toImage();
    QVERIFY(spinning != idle);
    view->setPicture(writePicture(dir, "later.png", QSize(100, 100)));
    QVERIFY(!view->isSpinning());
    QVERIFY(view->hasPicture());
    QCOMPARE(view->imageKind(), 1);
}

// The file exists but holds text in place of picture data, as when a server answers with an error
// page. The view then counts as having its picture, because the file has arrived, while the label
// has none, because nothing could be decoded. Code that needs real pixels must ask the label.
void TestCvImgView::brokenFileShowsThePlaceholder()
{
    TestWorkDir dir;
    QVERIFY(dir.writeFile("broken.png", "<html>not found</html>"));
    CvImgView view(1);
    view.resize(100, 80);
    view.setUrl("http://h/broken.png");
    view.setPicture(dir.filePath("broken.png"));
    QVERIFY(view.hasPicture());
    QVERIFY(!view.label()->hasPicture());
    QVERIFY(view.isSpinning()); // ticks on, draws nothing
    // The grey placeholder is drawn where a picture would be.
    QLabel plain;
    plain.resize(view.label()->size());
    QVERIFY(view.label()->grab().toImage() != plain.grab().toImage());
}

void TestCvImgView::gifPlaysOnceAndStopsOnItsLastFrame()
{
    TestWorkDir dir;
    QVERIFY(dir.writeFile("three.gif", QByteArray::fromBase64(threeFrameGif)));
    QWidget parent;
    parent.resize(100, 100);
    auto *view = new CvImgView(1, &parent);
    view->resize(60, 40);
    view->setPicture(dir.filePath("three.gif"));
    QVERIFY(view->hasPicture());
    QCOMPARE(view->imageKind(), 3);
    QMovie *movie = view->movie();
    QVERIFY(movie);
    QCOMPARE(movie->frameCount(), 3);
    // Painting is what starts the movie, so the window must be on screen before the frames are
    // awaited.
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // Frames count from 0, so 2 is the last of three. The check waits, because the frames advance
    // with the event loop.
    QTRY_COMPARE(movie->currentFrameNumber(), 2);
    QTRY_COMPARE(movie->state(), QMovie::NotRunning);
    // Gives paint events that are still queued a chance to run. The repaint for the last frame
    // must not start the movie over, or it would loop without end.
    QCoreApplication::processEvents();
    QCOMPARE(movie->state(), QMovie::NotRunning);
    QCOMPARE(movie->currentFrameNumber(), 2);
    // A later repaint (the page comes back into view) plays it again.
    view->repaint();
    // repaint() draws at once and not through the event queue, so the state can be read directly
    // after it.
    QCOMPARE(movie->state(), QMovie::Running);
}

void TestCvImgView::resetAndGeometry()
{
    TestWorkDir dir;
    QWidget parent;
    auto *view = new CvImgView(0, &parent);
    view->move(30, 40);
    view->resize(200, 100);
    view->setMargin(5);
    // The margin is taken off on both sides: 200 - 2 * 5 = 190 and 100 - 2 * 5 = 90.
    QCOMPARE(view->label()->geometry(), QRect(5, 5, 190, 90));
    // With true the position is in the parent's coordinates, 30 + 5 and 40 + 5. With false it is
    // relative to the view and so is just the margin.
    QCOMPARE(view->picturePos(true), QPoint(35, 45));
    QCOMPARE(view->picturePos(false), QPoint(5, 5));
    view->setUrl("http://h/a.png");
    view->setPicture(writePicture(dir, "a.png", QSize(50, 50)));
    view->setLink("http://h/a.mp4");
    // reset(false) drops the picture but keeps address and link, so the same picture can be loaded
    // again later. reset(true) makes the view ready for other content: no address, no link, a size
    // of 1 by 1, and the kinds that an empty link and an empty path have, 1 and 4.
    view->reset(false);
    QVERIFY(!view->hasPicture());
    QCOMPARE(view->url(), QStringLiteral("http://h/a.png"));
    QCOMPARE(view->linkKind(), 3);
    view->reset(true);
    QCOMPARE(view->size(), QSize(1, 1));
    QVERIFY(view->url().isEmpty());
    QVERIFY(view->linkUrl().isEmpty());
    QCOMPARE(view->linkKind(), 1);
    QCOMPARE(view->imageKind(), 4);
    QVERIFY(!view->isSpinning());
    QCOMPARE(view->objectName(), QStringLiteral("CvImgView"));
}

void TestCvImgView::hugePictureIsReadScaledDown()
{
    TestWorkDir dir;
    // 8200 x 4100 pixels in a small file: read at full size it would take 134 MB.
    QImage huge(8200, 4100, QImage::Format_Mono);
    // One bit per pixel and a single colour keep both the image in memory and the file small, so
    // the test itself stays cheap.
    huge.fill(1);
    const QString path = dir.filePath("huge.png");
    QVERIFY(huge.save(path));
    huge = QImage();
    CvImgView view(1);
    view.resize(300, 150);
    view.setPicture(path);
    QVERIFY(view.label()->hasPicture());
    // The longer side is held to 4096 and the other follows in proportion: 4100 * 4096 / 8200 =
    // 2048.
    QCOMPARE(view.label()->pictureSize(), QSize(4096, 2048));
    // An ordinary picture keeps its size.
    view.setPicture(writePicture(dir, "small.png", QSize(640, 480)));
    QCOMPARE(view.label()->pictureSize(), QSize(640, 480));
}

// The class is declared in this source file, so the moc output has to be included after it for its
// signals and slots to link.
QTEST_MAIN(TestCvImgView)
#include "tst_cvimgview.moc"
