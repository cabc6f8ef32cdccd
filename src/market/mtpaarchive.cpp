/*
 * Unpacks a zip package into a target folder so that the target changes only after the whole
 * archive has been read and checked. unpack() lists and vets the entries, compares their total
 * size with the limits, writes them to a hidden temporary folder beside the target and lets the
 * caller's check look at the result. The folder is then renamed into place or, if the target
 * exists, merged without replacing files. A mutex and a set of live folders, shared by all unpacks
 * in the process, keep one installation from clearing away another's working folder.
 */
#include "mtpaarchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QVector>

#include <algorithm>
#include <limits>
#include <memory>

#include <sys/stat.h>
#include <zip.h>

namespace {

struct ZipCloser {
    // Discarding closes the archive without writing anything back, which suits one opened for
    // reading only.
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipCloser>;

struct Entry {
    zip_uint64_t index = 0;
    QString relative;
    bool directory = false;
    bool executable = false;
    zip_uint64_t size = 0;   // as the archive declares it; more is never written
};

// Unpack folders of the installations running in this process. One left by an installation
// that was killed is stale: nothing will ever move it into place.
QMutex &unpackMutex()
{
    // Created on first use; the language makes this initialisation thread-safe.
    static QMutex mutex;
    return mutex;
}

QSet<QString> &liveUnpackFolders()
{
    // Holds absolute paths and may be touched only with unpackMutex() held.
    static QSet<QString> folders;
    return folders;
}

const QString kUnpackInfix = QStringLiteral(".unpack-");

// Takes the folder off the list of live ones when the unpack ends, however it ends.
struct LiveUnpack {
    QString path;
    ~LiveUnpack()
    {
        if (path.isEmpty())
            return;
        QMutexLocker lock(&unpackMutex());
        liveUnpackFolders().remove(path);
    }
};

// The caller must hold unpackMutex(). A name such as ".pack.unpack-a1B2c3" matches; it is spared
// if its absolute path is in the live set, so paths must be registered in that same form.
void removeStaleLocked(const QString &root)
{
    // The names QTemporaryDir makes of ".<target>.unpack-XXXXXX".
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.unpack-[A-Za-z0-9]{6}$"));
    const QFileInfoList entries = QDir(root).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System
                                                           | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (!pattern.match(entry.fileName()).hasMatch()
            || liveUnpackFolders().contains(entry.absoluteFilePath()))
            continue;
        // The folder listing also returns links to folders; for these only the link itself goes,
        // not what it points to.
        if (entry.isSymLink())
            QFile::remove(entry.absoluteFilePath());
        else
            QDir(entry.absoluteFilePath()).removeRecursively();   // links inside are not followed
    }
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

MTpaArchive::Result readError(int code)
{
    // An encrypted entry read with no password reports the same result as one read with a wrong
    // password; whatever else libzip reports counts as damage.
    switch (code) {
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_NOPASSWD:
        return MTpaArchive::WrongPassword;
    default:
        return MTpaArchive::DamagedArchive;
    }
}

// Lists and checks every entry before anything is written.
MTpaArchive::Result listEntries(zip_t *archive, QVector<Entry> &entries, QString *error)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    entries.reserve(int(std::max<zip_int64_t>(count, 0)));
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *rawName = zip_get_name(archive, zip_uint64_t(i), 0);
        if (!rawName) {
            setError(error, QStringLiteral("entry %1 has no name").arg(i));
            return MTpaArchive::DamagedArchive;
        }
        const QString name = QString::fromUtf8(rawName);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        // Missing attributes are no error: the entry is then judged by its name alone and gets no
        // execute bit.
        if (zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &system, &attributes) != 0)
            attributes = 0;
        Entry entry;
        entry.index = zip_uint64_t(i);
        // A folder is known by its trailing separator, in either style; the Unix mode below can
        // add to that but not take it away.
        entry.directory = name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'));
        if (system == ZIP_OPSYS_UNIX) {
            // The Unix mode sits in the upper 16 bits: attributes 0x81ED0000 give 0x81ED, octal
            // 100755, a regular file with execute bits. Links and devices end the whole unpack
            // instead of being skipped.
            const mode_t mode = mode_t(attributes >> 16);
            if (S_ISLNK(mode) || S_ISCHR(mode) || S_ISBLK(mode) || S_ISFIFO(mode) || S_ISSOCK(mode)) {
                setError(error, QStringLiteral("refused entry (link or device): %1").arg(name));
                return MTpaArchive::UnsafeEntry;
            }
            entry.directory = entry.directory || S_ISDIR(mode);
            entry.executable = S_ISREG(mode) && (mode & 0111);
        }
        entry.relative = MTpaArchive::safeRelativePath(name);
        // One refused name refuses the archive. A name that comes down to nothing, such as "./",
        // is refused as well.
        if (entry.relative.isEmpty()) {
            setError(error, QStringLiteral("refused entry name: %1").arg(name));
            return MTpaArchive::UnsafeEntry;
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (!entry.directory) {
            // A file must declare its size, because both the total in unpack() and the write limit
            // in writeEntry() are built on it.
            if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
                setError(error, QStringLiteral("entry %1 has no size").arg(name));
                return MTpaArchive::DamagedArchive;
            }
            entry.size = stat.size;
        }
        entries.append(entry);
    }
    return MTpaArchive::Unpacked;
}

MTpaArchive::Result writeEntry(zip_t *archive, const Entry &entry, const QString &base,
                               QString *error)
{
    const QString path = base + QLatin1Char('/') + entry.relative;
    if (entry.directory) {
        if (!QDir().mkpath(path)) {
            setError(error, QStringLiteral("cannot create folder %1").arg(entry.relative));
            return MTpaArchive::WriteFailed;
        }
        return MTpaArchive::Unpacked;
    }
    // An archive need not list a folder before the files in it, or at all, so the parents are made
    // here.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        setError(error, QStringLiteral("cannot create folder for %1").arg(entry.relative));
        return MTpaArchive::WriteFailed;
    }
    zip_file_t *file = zip_fopen_index(archive, entry.index, 0);
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(archive));
        setError(error, QStringLiteral("cannot read %1: %2").arg(entry.relative,
                                                                  QString::fromUtf8(zip_strerror(archive))));
        return readError(code);
    }
    QFile out(path);
    // A name that comes twice in the archive keeps its first file: nothing is overwritten.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        zip_fclose(file);
        // A regular file already in place counts as done; a folder or link of that name is a
        // failure.
        if (QFileInfo(path).isFile() && !QFileInfo(path).isSymLink())
            return MTpaArchive::Unpacked;
        setError(error, QStringLiteral("cannot write %1").arg(entry.relative));
        return MTpaArchive::WriteFailed;
    }
    static constexpr zip_int64_t kChunk = 256 * 1024;
    QByteArray buffer(int(kChunk), Qt::Uninitialized);
    zip_uint64_t written = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer.data(), zip_uint64_t(kChunk));
        if (got < 0) {
            const int code = zip_error_code_zip(zip_file_get_error(file));
            setError(error, QStringLiteral("cannot read %1: %2").arg(entry.relative,
                                                                      QString::fromUtf8(zip_file_strerror(file))));
            zip_fclose(file);
            return readError(code);
        }
        if (got == 0)
            break;
        written += zip_uint64_t(got);
        // Tested before the write, so no byte beyond the declared size reaches the disk and the
        // total checked in unpack() holds. With 300000 declared, chunks of 262144 and 37856 pass,
        // and one byte more ends the unpack.
        if (written > entry.size) {
            zip_fclose(file);
            setError(error, QStringLiteral("%1 holds more than the archive declares").arg(entry.relative));
            return MTpaArchive::DamagedArchive;
        }
        if (out.write(buffer.constData(), got) != got) {
            zip_fclose(file);
            setError(error, QStringLiteral("cannot write %1").arg(entry.relative));
            return MTpaArchive::WriteFailed;
        }
    }
    // Closing can still report a read error, so its result counts like that of a read.
    const int closed = zip_fclose(file);
    if (closed != 0) {
        setError(error, QStringLiteral("cannot read %1 (error %2)").arg(entry.relative).arg(closed));
        return readError(closed);
    }
    // Only execute bits are added to the permissions the new file got; the rest of the archived
    // mode is not applied.
    if (entry.executable)
        out.setPermissions(out.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    return MTpaArchive::Unpacked;
}

// True when no existing step from target down to relative is a link.
bool noLinkOnTheWay(const QString &target, const QString &relative)
{
    // For "a/b/c" the steps tested are a, a/b and a/b/c below the target. The target itself is not
    // tested here; unpack() does that.
    QString path = target;
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        path += QLatin1Char('/') + part;
        const QFileInfo info(path);
        // Has to precede exists(), which follows links: a link that points nowhere would pass for
        // a missing step.
        if (info.isSymLink())
            return false;
        // Below a missing step nothing can exist, so the rest of the path needs no look.
        if (!info.exists())
            return true;
    }
    return true;
}

// Moves what the unpack produced into an existing target folder: missing folders and files
// are added, existing files stay. Checked whole before the first move.
MTpaArchive::Result mergeInto(const QString &unpacked, const QString &target, QString *error)
{
    QStringList folders;
    QStringList files;
    QDirIterator it(unpacked, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(unpacked);
    // This pass only collects and checks. Files whose place is already taken are not listed; they
    // stay in the working folder and vanish with it.
    while (it.hasNext()) {
        it.next();
        const QString relative = base.relativeFilePath(it.filePath());
        if (!noLinkOnTheWay(target, relative)) {
            setError(error, QStringLiteral("a link in the package folder is in the way of %1").arg(relative));
            return MTpaArchive::WriteFailed;
        }
        const QFileInfo existing(target + QLatin1Char('/') + relative);
        if (it.fileInfo().isDir()) {
            if (existing.exists() && !existing.isDir()) {
                setError(error, QStringLiteral("a file in the package folder is in the way of %1").arg(relative));
                return MTpaArchive::WriteFailed;
            }
            folders << relative;
        } else if (!existing.exists()) {
            files << relative;
        }
    }
    // Folders come first, since a rename does not create the folder it moves into.
    for (const QString &relative : qAsConst(folders)) {
        if (!QDir().mkpath(target + QLatin1Char('/') + relative)) {
            setError(error, QStringLiteral("cannot create folder %1").arg(relative));
            return MTpaArchive::WriteFailed;
        }
    }
    for (const QString &relative : qAsConst(files)) {
        const QString destination = target + QLatin1Char('/') + relative;
        // QFile::rename() does not overwrite: it fails if the destination has appeared since the
        // check above, which is the case sorted out below.
        if (!QFile::rename(unpacked + QLatin1Char('/') + relative, destination)) {
            // Another installation of the same archive put it there meanwhile: it stays.
            const QFileInfo placed(destination);
            if (placed.isFile() && !placed.isSymLink())
                continue;
            setError(error, QStringLiteral("cannot move %1 into the package folder").arg(relative));
            return MTpaArchive::WriteFailed;
        }
    }
    return MTpaArchive::Unpacked;
}

} // namespace

QString MTpaArchive::safeRelativePath(const QString &entryName)
{
    QString name = entryName;
    // Backslashes are turned first, so that "..\x" meets the same tests as "../x".
    // "pkg\sub/./a.txt" becomes "pkg/sub/a.txt", while "/x", "C:x" and "a/../x" give an empty
    // string, which callers take as a refusal.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (name.startsWith(QLatin1Char('/')) || drive.match(name).hasMatch())
        return QString();
    QStringList kept;
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String(".."))
            return QString();
        // The profile file holds one folder per line: a line break (or any other control
        // character) in a name would split a package folder into lines that name others.
        for (const QChar c : part) {
            if (c.category() == QChar::Other_Control)
                return QString();
        }
        kept << part;
    }
    return kept.join(QLatin1Char('/'));
}

void MTpaArchive::removeStaleUnpackFolders(const QString &root)
{
    // unpack() already holds this lock when it clears up and therefore calls removeStaleLocked()
    // directly; coming through here it would deadlock, as the mutex is not recursive.
    QMutexLocker lock(&unpackMutex());
    removeStaleLocked(root);
}

QStringList MTpaArchive::packageFolders(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (!it.fileInfo().isSymLink())
            names << it.fileName();
    }
    // The iterator promises no order; sorting makes the first name, the one unpack() hands to the
    // check, the same on each run.
    std::sort(names.begin(), names.end());
    return names;
}

MTpaArchive::Result MTpaArchive::unpack(const QString &archivePath, const QString &targetFolder,
                                        const QString &password, QString *error, qint64 maxUnpackedBytes,
                                        const PackageCheck &check)
{
    const QFileInfo archiveInfo(archivePath);
    // The tests run from cheap to costly, and up to the creation of the target's parent folder
    // nothing on disk is changed.
    if (!archiveInfo.isFile()) {
        setError(error, QStringLiteral("no archive at %1").arg(archivePath));
        return MissingArchive;
    }
    int openError = 0;
    ZipArchive archive(zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &openError));
    if (!archive) {
        setError(error, QStringLiteral("not a readable package archive (libzip error %1)").arg(openError));
        return DamagedArchive;
    }
    const QByteArray secret = password.toUtf8();
    // An empty password is passed as null, meaning none; reading an encrypted entry then ends in
    // WrongPassword.
    zip_set_default_password(archive.get(), secret.isEmpty() ? nullptr : secret.constData());

    QVector<Entry> entries;
    Result result = listEntries(archive.get(), entries, error);
    if (result != Unpacked)
        return result;
    bool hasFolder = false;
    // Judged from the entry list alone, so an archive of loose files is turned down before
    // anything is written.
    for (const Entry &entry : qAsConst(entries))
        hasFolder = hasFolder || entry.directory || entry.relative.contains(QLatin1Char('/'));
    if (!hasFolder) {
        setError(error, QStringLiteral("the archive holds no package folder"));
        return NoPackageFolder;
    }

    const QFileInfo target(targetFolder);
    // The link test is separate because exists() and isDir() follow links and would accept a link
    // to a folder.
    if (target.isSymLink() || (target.exists() && !target.isDir())) {
        setError(error, QStringLiteral("the target is not a folder: %1").arg(targetFolder));
        return WriteFailed;
    }
    // The target path must not end in a slash: QFileInfo would then take the target itself for the
    // parent and leave fileName(), used for the working folder, empty.
    const QString parent = target.absolutePath();
    if (!QDir().mkpath(parent)) {
        setError(error, QStringLiteral("cannot create %1").arg(parent));
        return WriteFailed;
    }
    // Refused before anything is written: an archive a few kilobytes big may unpack to
    // gigabytes.
    zip_uint64_t unpacked = 0;
    for (const Entry &entry : qAsConst(entries)) {
        // Compared by subtraction because the sum could wrap round to a small number. With 10 left
        // to the maximum, an entry of 20 sets the total to the maximum.
        if (entry.size > std::numeric_limits<zip_uint64_t>::max() - unpacked) {
            unpacked = std::numeric_limits<zip_uint64_t>::max();
            break;
        }
        unpacked += entry.size;
    }
    // A negative limit means no limit; zero lets through only archives whose files are all empty.
    if (maxUnpackedBytes >= 0 && unpacked > zip_uint64_t(maxUnpackedBytes)) {
        setError(error, QStringLiteral("the archive unpacks to %1 bytes, more than the %2 allowed")
                            .arg(unpacked).arg(maxUnpackedBytes));
        return TooLarge;
    }
    const QStorageInfo storage(parent);
    // If the free space cannot be told, the test is passed over and a full disk shows up as a
    // failed write.
    if (storage.isValid() && storage.bytesAvailable() >= 0 && unpacked > zip_uint64_t(storage.bytesAvailable())) {
        setError(error, QStringLiteral("the archive unpacks to %1 bytes, more than the %2 free")
                            .arg(unpacked).arg(storage.bytesAvailable()));
        return TooLarge;
    }
    // Declared before workDir so that it is destroyed after it: the folder is gone before its path
    // leaves the live set, and no other unpack takes it for stale during the removal.
    LiveUnpack live;
    std::unique_ptr<QTemporaryDir> workDir;
    {
        // Clearing, creating and registering share one lock. Between creation and registration
        // another unpack could otherwise find the new folder unlisted and delete it.
        QMutexLocker lock(&unpackMutex());
        removeStaleLocked(parent);
        // Placed beside the target, hence normally on the same file system, so that the final step
        // can be a rename instead of a copy.
        workDir = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/.") + target.fileName() + kUnpackInfix
                                                  + QStringLiteral("XXXXXX"));
        if (workDir->isValid()) {
            live.path = QFileInfo(workDir->path()).absoluteFilePath();
            liveUnpackFolders().insert(live.path);
        }
    }
    QTemporaryDir &work = *workDir;
    if (!work.isValid()) {
        setError(error, QStringLiteral("cannot create a folder beside %1").arg(targetFolder));
        return WriteFailed;
    }
    for (const Entry &entry : qAsConst(entries)) {
        // The first failure ends the unpack; returning destroys workDir, which removes what was
        // written so far, and the target is untouched.
        result = writeEntry(archive.get(), entry, work.path(), error);
        if (result != Unpacked)
            return result;
    }
    const QStringList unpackedFolders = packageFolders(work.path());
    if (unpackedFolders.isEmpty()) {
        setError(error, QStringLiteral("the archive holds no package folder"));
        return NoPackageFolder;
    }
    // The caller's check sees the first folder by name, still outside the target; an empty answer
    // accepts the package, and other text becomes the error.
    if (check) {
        const QString refusal = check(work.path() + QLatin1Char('/') + unpackedFolders.first());
        if (!refusal.isEmpty()) {
            setError(error, refusal);
            return PackageRefused;
        }
    }
    // QTemporaryDir makes its folder for the owner alone. Since this very folder may become the
    // target, it gets the usual 0755 first.
    QFile::setPermissions(work.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                           | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                           | QFile::ExeOther);
    // This object may answer from what it read earlier, so after a failed rename the target is
    // looked at through fresh QFileInfo objects.
    if (!target.exists()) {
        if (QDir().rename(work.path(), target.absoluteFilePath())) {
            // The folder now lives under the target's name, so there is nothing left to remove at
            // the old path.
            work.setAutoRemove(false);
            return Unpacked;
        }
        // Another installation created it meanwhile: merge as below.
        if (!QFileInfo(targetFolder).isDir() || QFileInfo(targetFolder).isSymLink()) {
            setError(error, QStringLiteral("cannot move the package into %1").arg(targetFolder));
            return WriteFailed;
        }
    }
    // Reached when the target existed before or appeared meanwhile; whatever is not moved is
    // removed with the working folder on return.
    return mergeInto(work.path(), target.absoluteFilePath(), error);
}
