// Lengths and pictures of media files read through the media library: real MP3, Ogg, WebM
// and MP4 files encoded by the test itself, a WAV tone, an AVI clip, films one to eight pixels
// wide in several pixel formats, and files that are no media at all. The test runs with the C
// library's heap checks on (see CMakeLists.txt): a picture written past its end aborts it.

#include "encodedmedia.h"
#include "mmediafile.h"
#include "mplatformplugin.h"
#include "samplemedia.h"
#include "testworkdir.h"

#include <QtTest>

namespace {
const QColor kOrange(255, 150, 40);
const QColor kBlue(40, 90, 220);

bool near(const QColor &seen, const QColor &wanted)
{
    const int tolerance = 24;   // lossy coding and the colour conversions both ways
    return qAbs(seen.red() - wanted.red()) <= tolerance && qAbs(seen.green() - wanted.green()) <= tolerance
           && qAbs(seen.blue() - wanted.blue()) <= tolerance;
}
} // namespace

class TestMediaFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void duration_data();
    void duration();
    void still_data();
    void still();
    void stillFitsTheAskedSize();
    void stillOfNarrowFilm_data();
    void stillOfNarrowFilm();
    void platformReadsThroughTheLibraryOnceInstalled();

private:
    TestWorkDir *m_dir = nullptr;
};

void TestMediaFile::initTestCase()
{
    m_dir = new TestWorkDir;
    using namespace encodedmedia;
    QVERIFY(writeTone(m_dir->filePath("tone.mp3"), "mp3", "libmp3lame", 1500));
    QVERIFY(writeTone(m_dir->filePath("tone.ogg"), "ogg", "libvorbis", 2000));
    QVERIFY(writeFilm(m_dir->filePath("orange.webm"), "webm", "libvpx", 10, 10, kOrange));
    QVERIFY(writeFilm(m_dir->filePath("blue.mp4"), "mp4", "mpeg4", 50, 25, kBlue));
    QVERIFY(writeToneWav(m_dir->filePath("tone.wav"), 1200));
    QVERIFY(writeMjpegAvi(m_dir->filePath("clip.avi"), 30, 10));
    QVERIFY(m_dir->writeFile("notes.txt", "A pupil's notes, plain text.\nSecond line.\n"));
    // Names say media, bytes do not.
    QVERIFY(m_dir->writeFile("notes.mp3", "A pupil's notes, plain text.\nSecond line.\n"));
    QVERIFY(m_dir->writeFile("notes.mp4", "A pupil's notes, plain text.\nSecond line.\n"));
    QVERIFY(m_dir->writeFile("empty.mp4", QByteArray()));
    // A playlist that names a real sound: only the file named by the caller is read.
    QVERIFY(m_dir->writeFile("list.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.5,\n"
                                          + m_dir->filePath("tone.mp3").toUtf8()
                                          + "\n#EXT-X-ENDLIST\n"));
    // A file list naming a film beside it (a name relative to the working folder, which the
    // library would take): its film is not read either.
    QVERIFY(m_dir->writeFile("list.ffconcat", "ffconcat version 1.0\nfile orange.webm\n"));
    QFile film(m_dir->filePath("orange.webm"));
    QVERIFY(film.open(QIODevice::ReadOnly));
    QVERIFY(m_dir->writeFile("header-only.webm", film.read(40)));
}

void TestMediaFile::cleanupTestCase()
{
    delete m_dir;
}

void TestMediaFile::duration_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("ms");          // -1: no length
    QTest::addColumn<qint64>("tolerance");   // encoders' own priming and padding; a film's
                                             // containers count up to the last frame's start
    QTest::newRow("MP3") << "tone.mp3" << qint64(1500) << qint64(60);
    QTest::newRow("Ogg Vorbis") << "tone.ogg" << qint64(2000) << qint64(60);
    QTest::newRow("WebM film, 10 frames at 10 a second") << "orange.webm" << qint64(1000) << qint64(100);
    QTest::newRow("MP4 film, 50 frames at 25 a second") << "blue.mp4" << qint64(2000) << qint64(40);
    QTest::newRow("WAV") << "tone.wav" << qint64(1200) << qint64(0);
    QTest::newRow("AVI clip") << "clip.avi" << qint64(3000) << qint64(100);
    QTest::newRow("text") << "notes.txt" << qint64(-1) << qint64(0);
    QTest::newRow("text named .mp3") << "notes.mp3" << qint64(-1) << qint64(0);
    QTest::newRow("text named .mp4") << "notes.mp4" << qint64(-1) << qint64(0);
    QTest::newRow("empty file") << "empty.mp4" << qint64(-1) << qint64(0);
    QTest::newRow("film cut after its header") << "header-only.webm" << qint64(-1) << qint64(0);
    QTest::newRow("playlist naming a sound") << "list.m3u8" << qint64(-1) << qint64(0);
    QTest::newRow("file list naming a film") << "list.ffconcat" << qint64(-1) << qint64(0);
    QTest::newRow("missing") << "missing.mp3" << qint64(-1) << qint64(0);
    QTest::newRow("a folder") << "." << qint64(-1) << qint64(0);
}

void TestMediaFile::duration()
{
    QFETCH(QString, file);
    QFETCH(qint64, ms);
    QFETCH(qint64, tolerance);
    const qint64 read = MMediaFile::duration(m_dir->filePath(file));
    if (ms < 0)
        QCOMPARE(read, qint64(0));
    else
        QVERIFY2(qAbs(read - ms) <= tolerance, qPrintable(QString::number(read)));
}

void TestMediaFile::still_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QColor>("centre");   // invalid: no picture
    QTest::addColumn<QSize>("size");
    QTest::newRow("WebM film") << "orange.webm" << kOrange << QSize(160, 120);
    QTest::newRow("MP4 film") << "blue.mp4" << kBlue << QSize(160, 120);
    // The clip's first frame: the orange ball at the left over a sky-blue field.
    QTest::newRow("AVI clip") << "clip.avi" << QColor(64, 156, 222) << QSize(160, 120);
    QTest::newRow("MP3, a sound") << "tone.mp3" << QColor() << QSize();
    QTest::newRow("WAV, a sound") << "tone.wav" << QColor() << QSize();
    QTest::newRow("text") << "notes.txt" << QColor() << QSize();
    QTest::newRow("text named .mp4") << "notes.mp4" << QColor() << QSize();
    QTest::newRow("empty file") << "empty.mp4" << QColor() << QSize();
    QTest::newRow("film cut after its header") << "header-only.webm" << QColor() << QSize();
    QTest::newRow("file list naming a film") << "list.ffconcat" << QColor() << QSize();
    QTest::newRow("missing") << "missing.mp4" << QColor() << QSize();
}

void TestMediaFile::still()
{
    QFETCH(QString, file);
    QFETCH(QColor, centre);
    QFETCH(QSize, size);
    const QImage picture = MMediaFile::still(m_dir->filePath(file));
    if (!centre.isValid()) {
        QVERIFY(picture.isNull());
        return;
    }
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), size);
    const QColor seen = picture.pixelColor(picture.width() / 2, picture.height() / 8);
    QVERIFY2(near(seen, centre), qPrintable(seen.name()));
}

void TestMediaFile::stillFitsTheAskedSize()
{
    const QImage small = MMediaFile::still(m_dir->filePath("orange.webm"), 80);
    QCOMPARE(small.size(), QSize(80, 60));
    // Never made larger than the film.
    QCOMPARE(MMediaFile::still(m_dir->filePath("orange.webm"), 1000).size(), QSize(160, 120));
}

void TestMediaFile::stillOfNarrowFilm_data()
{
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("encoder");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("format");
    const struct {
        const char *container;
        const char *encoder;
        AVPixelFormat format;
        const char *name;
    } kinds[] = {
        {"webm", "libvpx", AV_PIX_FMT_YUV420P, "WebM VP8"},
        {"avi", "ffv1", AV_PIX_FMT_YUV420P, "AVI FFV1 4:2:0"},
        {"avi", "ffv1", AV_PIX_FMT_YUV422P, "AVI FFV1 4:2:2"},
        {"avi", "ffv1", AV_PIX_FMT_YUV444P, "AVI FFV1 4:4:4"},
        {"matroska", "ffv1", AV_PIX_FMT_YUV420P10LE, "Matroska FFV1 4:2:0 10 bit"},
        {"matroska", "ffv1", AV_PIX_FMT_GRAY8, "Matroska FFV1 grey"},
        {"matroska", "ffv1", AV_PIX_FMT_BGR0, "Matroska FFV1 RGB"},
    };
    for (const auto &kind : kinds) {
        for (int width = 1; width <= 8; ++width) {
            // Odd heights: the last line is where a write past the picture lands.
            for (int height : {239, 15}) {
                if (kind.format == AV_PIX_FMT_GRAY8 && height == 15)
                    continue;
                QTest::addRow("%s, %d x %d", kind.name, width, height)
                    << kind.container << kind.encoder << width << height << int(kind.format);
            }
        }
    }
}

// A film a few pixels wide gives its whole picture, and the reader writes only inside it.
void TestMediaFile::stillOfNarrowFilm()
{
    QFETCH(QString, container);
    QFETCH(QString, encoder);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, format);
    const QString file = m_dir->filePath(QStringLiteral("narrow.%1").arg(container));
    QVERIFY(encodedmedia::writeFilm(file, qPrintable(container), qPrintable(encoder), 3, 10, kOrange,
                                    {width, height, AVPixelFormat(format)}));
    // Whole, and scaled down to pictures a few pixels in size.
    for (int maxSide : {640, 100, 7}) {
        const QImage picture = MMediaFile::still(file, maxSide);
        QVERIFY(!picture.isNull());
        if (maxSide >= height)
            QCOMPARE(picture.size(), QSize(width, height));
        else
            QVERIFY(picture.height() == maxSide && picture.width() <= width);
        const QColor seen = picture.pixelColor(picture.width() / 2, picture.height() / 2);
        QVERIFY2(format == AV_PIX_FMT_GRAY8 || near(seen, kOrange), qPrintable(QStringLiteral("%1 at %2").arg(seen.name()).arg(maxSide)));
    }
}

void TestMediaFile::platformReadsThroughTheLibraryOnceInstalled()
{
    MPlatformPlugin *platform = MPlatformPlugin::getInstance();
    MMediaFile::install();
    QVERIFY(platform->hasMediaReader());
    QVERIFY(qAbs(platform->getMediaDuration(m_dir->filePath("tone.ogg")) - 2000) <= 60);
    QCOMPARE(platform->getMediaDuration(m_dir->filePath("notes.txt")), qint64(0));
    QCOMPARE(platform->getVideoThumbnail(m_dir->filePath("orange.webm")).size(), QSize(160, 120));
    QVERIFY(platform->getVideoThumbnail(m_dir->filePath("notes.mp4")).isNull());
    QVERIFY(platform->getVideoThumbnail(m_dir->filePath("missing.mp4")).isNull());
}

QTEST_MAIN(TestMediaFile)
#include "tst_mediafile.moc"
