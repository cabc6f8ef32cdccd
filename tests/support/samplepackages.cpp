/*
 * Builds package archives in two steps: builders put together lists of Entry values in memory, and
 * writeArchive() turns one such list into a zip file through libzip. The library package is a
 * content package with extra entries, and nearly all hostile cases are a content package with a
 * bad entry added. Entry names carry the whole path inside the archive, and the builders pass on
 * what they are given unchecked, which is what lets the hostile names through. writeSampleSet()
 * joins both steps for three fixed packages.
 */
#include "samplepackages.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <sys/stat.h>
#include <zip.h>

namespace SamplePackages {

QString defaultPassword()
{
    return QStringLiteral("grape_k7z");
}

// Also false when an entry cannot be added, for example a folder listed twice. A file listed twice
// is no failure: ZIP_FL_OVERWRITE lets the later one replace the earlier.
bool writeArchive(const QString &path, const QList<Entry> &entries, const QString &password)
{
    // The old file goes first, so a failed call cannot leave an earlier archive to be taken for
    // the new one.
    QFile::remove(path);
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    const QByteArray secret = password.toUtf8();
    // libzip reads the buffers at zip_close(): keep them alive until then.
    QList<QByteArray> keep;
    for (const Entry &entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        zip_int64_t index = -1;
        if (entry.kind == Entry::Folder) {
            QByteArray folder = name;
            if (folder.endsWith('/'))
                folder.chop(1);
            // libzip puts the closing slash back itself: "Abc.tpa/" is passed as "Abc.tpa" and
            // stored as "Abc.tpa/".
            index = zip_dir_add(archive, folder.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // Growing the list moves the QByteArray handles but not their bytes, so pointers given
            // to libzip for earlier entries stay valid.
            keep.append(entry.data);
            zip_source_t *source = zip_source_buffer(archive, keep.last().constData(),
                                                     zip_uint64_t(keep.last().size()), 0);
            index = source ? zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE)
                           : -1;
            // zip_file_add() takes over the source only when it succeeds; after a failure it still
            // belongs to this function.
            if (index < 0 && source)
                zip_source_free(source);
        }
        if (index < 0) {
            // Frees the archive without writing anything to disk.
            zip_discard(archive);
            return false;
        }
        if (entry.kind == Entry::Link || entry.kind == Entry::Device) {
            // Unix keeps the file mode in the upper 16 bits of the attributes: a link's 0120777 is
            // 0xA1FF, stored as 0xA1FF0000. Without it the entry would be a plain file holding the
            // target's path.
            const zip_uint32_t mode = entry.kind == Entry::Link ? (S_IFLNK | 0777) : (S_IFCHR | 0666);
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, mode << 16);
        }
        // Encryption is set entry by entry; folders have no content to encrypt.
        if (!secret.isEmpty() && entry.kind != Entry::Folder)
            zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_TRAD_PKWARE, secret.constData());
    }
    // The actual reading, encrypting and writing happens here, so a full disk shows only now.
    return zip_close(archive) == 0;
}

QByteArray iconPng(const QString &seed)
{
    // Sky blue, leaf green, sun yellow, coral: the home screen's tile colours.
    static const QColor palette[] = {QColor(0x4a, 0x9f, 0xe0), QColor(0x6c, 0xc0, 0x4a),
                                     QColor(0xf5, 0xb8, 0x2e), QColor(0xf2, 0x6b, 0x5b)};
    // The same seed picks the same colour, so a package keeps its icon colour when it is built
    // again.
    const QColor colour = palette[qHash(seed) % 4];
    QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(130), 3));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(4, 4, 88, 88), 20, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(48, 44), 22, 22);
    p.setBrush(colour.darker(115));
    // The corners average to (48, 44), the centre of the white disc.
    p.drawPolygon(QPolygonF({QPointF(42, 32), QPointF(42, 56), QPointF(60, 44)}));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRoundedRect(QRectF(24, 72, 48, 8), 4, 4);
    // Painting must have ended before the image is saved.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Names in extra must already start with the folder, as no prefix is added here. An extra file
// named like a built-in one, such as "<folder>/icon.png", replaces it when the archive is written.
QList<Entry> contentPackage(const QString &folder, const QStringList &titleLines, const QList<Entry> &extra)
{
    const QString base = folder + QLatin1Char('/');
    QList<Entry> entries{{base, {}, Entry::Folder},
                         {base + QStringLiteral("icon.png"), iconPng(folder), Entry::File},
                         {base + QStringLiteral("index.html"),
                          QByteArray("<html><body><h1>") + folder.toUtf8() + "</h1></body></html>\n",
                          Entry::File}};
    if (!titleLines.isEmpty())
        entries.append({base + QStringLiteral("TpaTrName.txt"), titleLines.join(QLatin1Char('\n')).toUtf8() + '\n',
                        Entry::File});
    entries += extra;
    return entries;
}

QList<Entry> libraryPackage(const QString &folder, const QString &loadLibLine, const QStringList &libraries)
{
    const QString base = folder + QLatin1Char('/');
    QList<Entry> extra{{base + QStringLiteral("resolution.txt"),
                        QByteArray("Width=1200\nHeight=720\n") + loadLibLine.toLocal8Bit() + '\n', Entry::File}};
    // The literal is split after \x7f because the E of "ELF" would otherwise be read as another
    // hex digit.
    for (const QString &library : libraries)
        extra.append({base + QStringLiteral("Data/") + library, QByteArray("\x7f" "ELF stand-in\n"), Entry::File});
    return contentPackage(folder, {}, extra);
}

QList<Entry> bulkPackage(const QString &folder, int count, qint64 totalBytes)
{
    QList<Entry> entries{{folder + QLatin1Char('/'), {}, Entry::Folder}};
    // Rounds down, so 1000 bytes in 3 files gives 333 each, 999 in all. A count of 0 leaves just
    // the folder entry.
    const int size = int(totalBytes / qMax(1, count));
    // A fixed seed gives the same random sequence in each run, which keeps benchmark runs
    // comparable.
    QRandomGenerator random(42);
    for (int i = 0; i < count; ++i) {
        // Half random, half repeated text: compresses about as much as pictures and pages do.
        QByteArray data(size, Qt::Uninitialized);
        const int noisy = size / 2;
        for (int j = 0; j + 4 <= noisy; j += 4) {
            const quint32 value = random.generate();
            memcpy(data.data() + j, &value, 4);
        }
        for (int j = noisy; j < size; ++j)
            data[j] = char('a' + (j % 26));
        // File 23 becomes "part3/file23.dat": at most 20 sub-folders, and the running number keeps
        // names distinct.
        entries.append({QStringLiteral("%1/part%2/file%3.dat").arg(folder).arg(i % 20).arg(i), data, Entry::File});
    }
    return entries;
}

QList<Hostile> hostileArchives()
{
    QList<Entry> good = contentPackage(QStringLiteral("Bad.tpa"));
    // Works on a copy, so each case holds the good package plus its own bad entry at the end,
    // after valid entries have been read.
    auto with = [&good](const Entry &entry) {
        QList<Entry> entries = good;
        entries.append(entry);
        return entries;
    };
    // "Bad.tpa/../../../x" goes one level down and three up, ending two levels above the target
    // folder. In the link-then-file case the order matters: "up" must exist as a link before
    // "Bad.tpa/up/x" is unpacked through it.
    return {
        {QStringLiteral("parent step"), with({QStringLiteral("Bad.tpa/../../../x"), "escaped\n", Entry::File})},
        {QStringLiteral("leading parent step"), with({QStringLiteral("../x"), "escaped\n", Entry::File})},
        {QStringLiteral("backslash parent step"), with({QStringLiteral("Bad.tpa\\..\\..\\x"), "escaped\n", Entry::File})},
        {QStringLiteral("absolute"), with({QStringLiteral("/tmp/tarvel-escaped-x"), "escaped\n", Entry::File})},
        {QStringLiteral("drive"), with({QStringLiteral("C:/x"), "escaped\n", Entry::File})},
        {QStringLiteral("link entry"), with({QStringLiteral("Bad.tpa/link"), "/etc", Entry::Link})},
        {QStringLiteral("link then file through it"),
         with({QStringLiteral("Bad.tpa/up"), "../..", Entry::Link})
             + QList<Entry>{{QStringLiteral("Bad.tpa/up/x"), "escaped\n", Entry::File}}},
        {QStringLiteral("device"), with({QStringLiteral("Bad.tpa/dev"), QByteArray(), Entry::Device})},
        {QStringLiteral("line break in a folder name"),
         with({QStringLiteral("A\nB.tpa/icon.png"), "split\n", Entry::File})},
        {QStringLiteral("line break in a file name"), with({QStringLiteral("Bad.tpa/a\nb"), "split\n", Entry::File})},
        {QStringLiteral("top-level files only"),
         {{QStringLiteral("readme.txt"), "only files\n", Entry::File},
          {QStringLiteral("icon.png"), iconPng(QStringLiteral("x")), Entry::File}}},
    };
}

// An archive that could not be written is left out of the result, so fewer than three names means
// a failure.
QStringList writeSampleSet(const QString &folder, const QString &password)
{
    QDir().mkpath(folder);
    QStringList written;
    const auto write = [&](const QString &name, const QList<Entry> &entries) {
        if (writeArchive(folder + QLatin1Char('/') + name, entries, password))
            written << name;
    };
    // The archive's file name and the folder inside it differ on purpose of the format: "42.tpa"
    // unpacks to "Abc.tpa/".
    write(QStringLiteral("42.tpa"), contentPackage(QStringLiteral("Abc.tpa"),
                                                   {QStringLiteral("tpa_zh_CN=字母歌"),
                                                    QStringLiteral("tpa_EN=The Alphabet Song")}));
    write(QStringLiteral("7.tpa"), contentPackage(QStringLiteral("Story.tpa"),
                                                  {QStringLiteral("tpa_zh_CN=小熊的故事"),
                                                   QStringLiteral("tpa_EN=The Little Bear")}));
    write(QStringLiteral("lib.tpa"), libraryPackage(QStringLiteral("Game.tpa"), QStringLiteral("LoadLib = 1"),
                                                    {QStringLiteral("libgame.so")}));
    return written;
}

} // namespace SamplePackages
