// The media reader's bounds: a file that declares a picture far larger than any film keeps its
// memory to itself, and files padded with zeros or holes to gigabytes end at the read deadline
// (shortened here) with no length and no picture, instead of holding their caller for minutes.

#include "encodedmedia.h"
#include "mmediafile.h"
#include "samplemedia.h"
#include "testworkdir.h"
#include "timeoutcap.h"

#include <QtTest>

#include <sys/resource.h>

namespace {

// The largest resident size the process has had, in bytes.
qint64 peakMemory()
{
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

QByteArray bigEndian32(quint32 v)
{
    uchar b[4];
    qToBigEndian<quint32>(v, b);
    return QByteArray(reinterpret_cast<const char *>(b), 4);
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type, 4) + data;
    return bigEndian32(quint32(data.size())) + typed + bigEndian32(crc32(typed));
}

// A PNG of a few dozen bytes whose header declares a side x side colour picture.
QByteArray hugePng(quint32 side)
{
    QByteArray header = bigEndian32(side) + bigEndian32(side);
    header += QByteArray("\x08\x02\x00\x00\x00", 5);   // 8 bits, RGB, no interlace
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header)
           + pngChunk("IDAT", QByteArray::fromHex("789c636060000000030001")) + pngChunk("IEND", QByteArray());
}

bool resize(const QString &path, qint64 size)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.resize(size);
}

constexpr qint64 kTwoGigabytes = qint64(2) << 30;

} // namespace

class TestMediaFileLimits : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // First: it measures the process's peak memory, which only grows.
    void hugeDeclaredPictureIsRefused_data();
    void hugeDeclaredPictureIsRefused();
    void paddedFileEndsAtTheDeadline_data();
    void paddedFileEndsAtTheDeadline();

private:
    TestWorkDir m_dir;
};

void TestMediaFileLimits::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_dir.writeFile("huge.png", hugePng(16000)));
    QVERIFY(m_dir.writeFile("huge.ppm", QByteArray("P6\n16000 16000\n255\n") + QByteArray(50, '\x7f')));

    // A real WAV cut in half, then zeros up to 20 MB.
    const QString padded = m_dir.filePath("padded.wav");
    QVERIFY(writeToneWav(padded, 20000));
    QVERIFY(resize(padded, QFileInfo(padded).size() / 2));
    QVERIFY(resize(padded, 20 * 1024 * 1024));
    // Real files followed by a hole up to 2 GB (sparse: they take no room on the disk).
    QVERIFY(writeToneWav(m_dir.filePath("holed.wav"), 2000));
    QVERIFY(encodedmedia::writeFilm(m_dir.filePath("holed.ts"), "mpegts", "mpeg2video", 20, 10, Qt::blue));
    QByteArray avi = makeMjpegAvi(30, 10);
    avi.truncate(6000);   // no index at its end: the reader walks the file for its frames
    QVERIFY(m_dir.writeFile("holed.avi", avi));
    for (const char *name : {"holed.wav", "holed.ts", "holed.avi"})
        QVERIFY(resize(m_dir.filePath(name), kTwoGigabytes));
}

void TestMediaFileLimits::hugeDeclaredPictureIsRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("PNG declaring 16000 x 16000") << "huge.png";
    QTest::newRow("PPM declaring 16000 x 16000") << "huge.ppm";
}

void TestMediaFileLimits::hugeDeclaredPictureIsRefused()
{
    QFETCH(QString, file);
    const qint64 before = peakMemory();
    QVERIFY(MMediaFile::still(m_dir.filePath(file)).isNull());
    QCOMPARE(MMediaFile::duration(m_dir.filePath(file)), qint64(0));
    const qint64 grown = peakMemory() - before;
    QVERIFY2(grown < 300 * 1024 * 1024, qPrintable(QStringLiteral("%1 MB").arg(grown >> 20)));
}

void TestMediaFileLimits::paddedFileEndsAtTheDeadline_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("WAV cut in half, then 20 MB of zeros") << "padded.wav";
    QTest::newRow("WAV with a 2 GB hole") << "holed.wav";
    QTest::newRow("MPEG-TS with a 2 GB hole") << "holed.ts";
    QTest::newRow("AVI cut short, with a 2 GB hole") << "holed.avi";
}

// With the deadline shortened to a fraction of a second, none of these files can be read in
// time: each call returns, with no length and no picture.
void TestMediaFileLimits::paddedFileEndsAtTheDeadline()
{
    QFETCH(QString, file);
    const TimeoutCap shortDeadline(100);
    QCOMPARE(MMediaFile::duration(m_dir.filePath(file)), qint64(0));
    QVERIFY(MMediaFile::still(m_dir.filePath(file)).isNull());
}

QTEST_MAIN(TestMediaFileLimits)
#include "tst_mediafilelimits.moc"
