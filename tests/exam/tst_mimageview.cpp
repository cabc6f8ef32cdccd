// Picture and media elements of a question: media kinds by link text, cached and downloaded
// pictures, the retry tap after a failed download, taps against drags, the platform's playback
// end, animated GIFs, and local paths that must not reach outside the picture folder.

#include "mimageview.h"
#include "mimagewid.h"
#include "mnotifier.h"
#include "mplatformplugin.h"
#include "practicedatamag.h"
#include "testworkdir.h"

#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QMovie>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Two 4 x 4 frames, red then blue, looping.
const QByteArray kAnimatedGif = QByteArray::fromHex(
    "474946383961040004" "00f00000ff0000000000" "21f90400000000" "0021ff0b4e45545343415045322e30"
    "0301000000" "2c00000000040004000002" "04848f0905" "0021f9040000000000" "2c000000000400040080"
    "0000ff000000" "0204848f0905003b");

// Fills one flat colour, so a picture is recognised later by its size alone. The format is given
// explicitly and does not depend on the file name. A failed save, for example into a missing
// folder, returns false, which callers check with QVERIFY.
bool writePng(const QString &path, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    return image.save(path, "PNG");
}

// Delivers the event straight to the widget before returning, so a test can check the outcome on
// its next line without running the event loop.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos)
{
    // The second button argument is the set still held after the event: a release reports none,
    // while a press and a move report the left button.
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Plays press, optional move and release. A null drag sends no move at all; pos (30, 30) with drag
// (4, -4) moves to (34, 26) and releases there.
void tap(QWidget *widget, const QPoint &pos = QPoint(20, 20), const QPoint &drag = QPoint())
{
    sendMouse(widget, QEvent::MouseButtonPress, pos);
    if (!drag.isNull())
        sendMouse(widget, QEvent::MouseMove, pos + drag);
    sendMouse(widget, QEvent::MouseButtonRelease, pos + drag);
}
} // namespace

// QtTest runs the private slots as tests and takes the rows of each from the slot of the same name
// ending in _data. init() and cleanup() surround every row, so no row sees files left by another.
class TestMImageView : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void mediaKinds_data();
    void mediaKinds();
    void cachedPictureShowsWithoutRequest();
    void remoteAddressesAskForDownload_data();
    void remoteAddressesAskForDownload();
    void failedDownloadShowsTextAndTapAsksAgain();
    void dragIsNoTap_data();
    void dragIsNoTap();
    void audioTapTogglesAndCompletionResetsEveryAudio();
    void localPathsStayInsideTheFolder_data();
    void localPathsStayInsideTheFolder();
    void gifAnimates();

private:
    // Owned by the fixture: made in init(), deleted in cleanup().
    TestWorkDir *m_dir = nullptr;
    QString m_folder;
};

void TestMImageView::init()
{
    m_dir = new TestWorkDir;
    QVERIFY(m_dir->isValid());
    // The picture folder lies one level below the work folder, which leaves room for files that
    // exist but are outside it, such as x.png in the local path test.
    m_folder = m_dir->filePath("InfoView");
    QVERIFY(QDir().mkpath(m_folder));
}

void TestMImageView::cleanup()
{
    delete m_dir;
    m_dir = nullptr;
}

// The kind follows from text found anywhere in the link, not just from its ending, and the search
// is case-sensitive. Where several kinds match, the order of the checks decides: a link holding
// both "avi" and ".mp3" is kind 1. A link that matches nothing becomes kind 5, while an empty one
// is kind 0 and cannot be clicked.
void TestMImageView::mediaKinds_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("caption");
    QTest::newRow("audio") << "http://h/a/song.mp3" << 1 << 2 << false;
    QTest::newRow("avi in the host is video") << "http://avidemo.example.org/page" << 2 << 2 << false;
    QTest::newRow("flash") << "http://h/game.swf" << 3 << 2 << false;
    QTest::newRow("package") << "http://h/book.tpa" << 4 << 2 << false;
    QTest::newRow("web page") << "http://h/story.htm" << 5 << 3 << true;
    QTest::newRow("no extension") << "http://h/watch" << 5 << 3 << true;
    QTest::newRow("upper-case extension is a link") << "http://h/SONG.MP3" << 5 << 3 << true;
    QTest::newRow("audio before video") << "http://h/avi/x.mp3" << 1 << 2 << false;
    QTest::newRow("none") << "" << 0 << 4 << false;
}

void TestMImageView::mediaKinds()
{
    QFETCH(QString, url);
    QFETCH(int, kind);
    QFETCH(int, mode);
    QFETCH(bool, caption);
    MImageView view(m_folder);
    view.setMediaUrl(url);
    QCOMPARE(view.mediaKind(), kind);
    QCOMPARE(view.label()->mode(), mode);
    QCOMPARE(view.label()->caption(), caption ? QStringLiteral("Click to view") : QString());
    QCOMPARE(view.label()->isClickable(), !url.isEmpty());
}

void TestMImageView::cachedPictureShowsWithoutRequest()
{
    const QString url = "http://pics.example.org/q/7.png?v=2";
    // The file must be in place before setPictureUrl(), under the name pictureFileIn() derives
    // from the address, because that call decides at once between showing and asking.
    QVERIFY(writePng(PracticeDataMag::pictureFileIn(m_folder, url), QSize(40, 30)));
    MImageView view(m_folder);
    QSignalSpy asked(&view, &MImageView::downImage_signals);
    view.setPictureUrl(url);
    QCOMPARE(asked.count(), 0);
    QVERIFY(view.hasPicture());
    QVERIFY(!view.label()->isLoading());
    QCOMPARE(view.pictureSize(), QSize(40, 30));
    // The element still reports the web address, not the path of the cached file it shows.
    QCOMPARE(view.pictureUrl(), url);
}

void TestMImageView::remoteAddressesAskForDownload_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("http") << "http://pics.example.org/q/1.png";
    QTest::newRow("https") << "https://pics.example.org/q/1.png";
    QTest::newRow("Chinese name") << "http://pics.example.org/题/图.png";
}

void TestMImageView::remoteAddressesAskForDownload()
{
    QFETCH(QString, url);
    MImageView view(m_folder);
    view.resize(120, 80);
    QSignalSpy asked(&view, &MImageView::downImage_signals);
    view.setPictureUrl(url);
    QCOMPARE(asked.count(), 1);
    // The address is passed on as it was given; the row with Chinese characters would fail if they
    // came out percent-encoded.
    QCOMPARE(asked.at(0).at(0).toString(), url);
    QVERIFY(view.label()->isLoading());
    QVERIFY(view.label()->centreText().isEmpty());

    // The download lands under the worker's own name; the element shows it.
    const QString file = PracticeDataMag::pictureFileIn(m_folder, url);
    QVERIFY(writePng(file, QSize(16, 12)));
    // A finished download is reported through the same setter, now with the local path, and that
    // ends the loading state.
    view.setPictureUrl(file);
    QVERIFY(view.hasPicture());
    QVERIFY(!view.label()->isLoading());
    QCOMPARE(view.pictureSize(), QSize(16, 12));
}

void TestMImageView::failedDownloadShowsTextAndTapAsksAgain()
{
    const QString url = "http://pics.example.org/gone.png";
    MImageView view(m_folder);
    view.resize(120, 80);
    QSignalSpy asked(&view, &MImageView::downImage_signals);
    view.setPictureUrl(url);
    QCOMPARE(asked.count(), 1);
    tap(view.label());
    QCOMPARE(asked.count(), 1); // no second request while the first one is awaited

    // No file was written at this path, so the report ends the wait without a picture.
    view.setPictureUrl(PracticeDataMag::pictureFileIn(m_folder, url)); // reported, but missing
    QVERIFY(!view.label()->isLoading());
    QCOMPARE(view.label()->centreText(), QStringLiteral("load faild"));
    QVERIFY(!view.hasPicture());

    tap(view.label());
    QCOMPARE(asked.count(), 2);
    // The retry asks for the web address although the last value set was a local path, so the
    // element has to remember the address across the failed report.
    QCOMPARE(asked.last().at(0).toString(), url);
    QVERIFY(view.label()->isLoading());
}

void TestMImageView::dragIsNoTap_data()
{
    QTest::addColumn<QPoint>("drag");
    QTest::addColumn<int>("plays");
    QTest::newRow("still") << QPoint() << 1;
    // Each axis counts by itself: (4, -4) is still a tap although it is about 5.7 px long, while 5
    // px along one axis is a drag.
    QTest::newRow("4 px") << QPoint(4, -4) << 1;
    QTest::newRow("5 px across") << QPoint(5, 0) << 0;
    QTest::newRow("5 px down") << QPoint(0, 5) << 0;
}

void TestMImageView::dragIsNoTap()
{
    QFETCH(QPoint, drag);
    QFETCH(int, plays);
    MImageView view(m_folder);
    view.resize(120, 80);
    view.setMediaUrl("http://h/v.mp4");
    QSignalSpy played(&view, &MImageView::playUrl_signals);
    tap(view.label(), QPoint(30, 30), drag);
    QCOMPARE(played.count(), plays);
}

void TestMImageView::audioTapTogglesAndCompletionResetsEveryAudio()
{
    MImageView first(m_folder), second(m_folder), video(m_folder);
    first.setMediaUrl("http://h/one.mp3");
    second.setMediaUrl("http://h/two.wav");
    video.setMediaUrl("http://h/clip.mp4");
    QSignalSpy played(&first, &MImageView::playUrl_signals);

    tap(first.label());
    QCOMPARE(first.label()->mode(), int(MImageWid::Playing));
    tap(first.label());
    QCOMPARE(first.label()->mode(), int(MImageWid::Stopped));
    QCOMPARE(played.count(), 2); // the same signal starts and stops; the player decides
    // Both audios are set playing here, so the completion below has two elements to reset. The
    // video's tap leaves its mode at Ready, since only audio toggles.
    tap(first.label());
    tap(second.label());
    tap(video.label());
    QCOMPARE(second.label()->mode(), int(MImageWid::Playing));
    QCOMPARE(video.label()->mode(), int(MImageWid::Ready));

    // The notifier is reached through the shared plugin instance and the signal names no element,
    // so each view has to reset itself. The modes are checked straight after the emit, with no
    // event loop in between.
    emit MPlatformPlugin::getInstance()->getNotifier()->eMediaPlayerCompleted(0);
    QCOMPARE(first.label()->mode(), int(MImageWid::Ready));
    QCOMPARE(second.label()->mode(), int(MImageWid::Ready));
    QCOMPARE(video.label()->mode(), int(MImageWid::Ready));
    QVERIFY(first.label()->hasIcon());
}

// In a source, @ stands for the picture folder and # for the work folder with its slash, so
// "#x.png" names the picture beside the folder. "@/../x.png" begins with the folder's own path yet
// leads out of it, and link.png lies inside but points out: comparing the start of the text would
// accept both.
void TestMImageView::localPathsStayInsideTheFolder_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("shown");
    QTest::newRow("/etc/passwd") << "/etc/passwd" << false;
    QTest::newRow("../x.png") << "../x.png" << false;
    QTest::newRow("folder/../x.png") << "@/../x.png" << false;
    QTest::newRow("picture outside, absolute") << "#x.png" << false;
    // Refused for its form: the path after the scheme names a picture that exists inside the
    // folder.
    QTest::newRow("file: scheme") << "file://@/in.png" << false;
    QTest::newRow("link inside pointing out") << "@/link.png" << false;
    QTest::newRow("inside, absolute") << "@/in.png" << true;
    QTest::newRow("inside, relative") << "in.png" << true;
    QTest::newRow("inside, Chinese name") << "@/图片.png" << true;
}

void TestMImageView::localPathsStayInsideTheFolder()
{
    QFETCH(QString, source);
    QFETCH(bool, shown);
    // A readable picture outside the folder, so the rows that lead to it are refused for where it
    // lies and not because nothing could be loaded.
    QVERIFY(writePng(m_dir->filePath("x.png"), QSize(8, 8)));
    QVERIFY(writePng(m_folder + "/in.png", QSize(8, 8)));
    QVERIFY(writePng(m_folder + "/图片.png", QSize(8, 8)));
    QVERIFY(QFile::link(m_dir->filePath("x.png"), m_folder + "/link.png"));
    // One pass over the row's text: a folder name holding '#' or '@' is not read as a mark.
    QString path;
    for (const QChar c : qAsConst(source))
        path += c == '@' ? m_folder : c == '#' ? m_dir->path() + '/' : QString(c);
    source = path;

    MImageView view(m_folder);
    QSignalSpy asked(&view, &MImageView::downImage_signals);
    view.setPictureUrl(source);
    // A refused path must not fall through to a download request either.
    QCOMPARE(asked.count(), 0);
    QCOMPARE(view.hasPicture(), shown);
    QCOMPARE(view.label()->centreText(), shown ? QString() : QStringLiteral("load faild"));
    if (!shown)
        QCOMPARE(view.pictureSize(), QSize(0, 0));
}

void TestMImageView::gifAnimates()
{
    const QString file = m_folder + "/anim.gif";
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(kAnimatedGif);
    // Closing writes out the buffered bytes; the probe and the view below open the file by its
    // path.
    out.close();
    QCOMPARE(MImageWid::probeFormat(file), QStringLiteral("gif"));

    MImageView view(m_folder);
    view.setPictureUrl(file);
    QVERIFY(view.hasPicture());
    QVERIFY(view.label()->isAnimated());
    QCOMPARE(view.label()->movie()->frameCount(), 2);
    QCOMPARE(view.pictureSize(), QSize(4, 4));

    // A broken file is no picture.
    QVERIFY(m_dir->writeFile("InfoView/broken.png", "not a picture"));
    // A new view, so the GIF shown above cannot pass for a picture here. The file exists but
    // cannot be decoded, and it ends in the same text as a missing one.
    MImageView broken(m_folder);
    broken.setPictureUrl(m_folder + "/broken.png");
    QVERIFY(!broken.hasPicture());
    QCOMPARE(broken.label()->centreText(), QStringLiteral("load faild"));
}

QTEST_MAIN(TestMImageView)
#include "tst_mimageview.moc"
