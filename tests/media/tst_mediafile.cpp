// Lengths and pictures of media files read through the media library: real MP3, Ogg, WebM
// and MP4 files encoded by the test itself, a WAV tone, an AVI clip, and files that are no
// media at all.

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
