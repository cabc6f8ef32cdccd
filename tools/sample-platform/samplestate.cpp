#include "samplestate.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>

namespace {

struct State {
    QMutex mutex;
    QString path;          // empty: kept in memory only
    QString files;         // the folder of uploaded files
    QString markPath;      // the highest id ever handed out, kept apart from the state
    qint64 mark = 0;
    QString refusal;       // why nothing may be written at all (an old file that could not be moved)
    QJsonObject root;      // "ids", "idFloor" and "sections"
};

State &state()
{
    static State s;
    return s;
}

const QString kSections = QStringLiteral("sections");
const QString kIds = QStringLiteral("ids");
const QString kIdFloor = QStringLiteral("idFloor");
const QString kFilesFolder = QStringLiteral("sample-platform-files");
const QString kMarkSuffix = QStringLiteral(".ids");
// A state file of an older platform held the uploads too; beyond this it is not read.
const qint64 kMaxStateBytes = qint64(1) << 30;

const QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QFileDevice::Permissions kOwnerFolder = kOwnerFile | QFileDevice::ExeOwner;

// Takes from a file or folder that exists every right but the owner's; what the owner may do
// stays as it was (a file made read-only stays read-only).
void makeOwnerOnly(const QString &path)
{
    QFile::setPermissions(path, QFile::permissions(path) & kOwnerFolder);
}

// Kept files are named by the SHA-256 of their bytes.
const QRegularExpression &keptName()
{
    static const QRegularExpression name(QStringLiteral("^[0-9a-f]{64}$"));
    return name;
}

// Ids never restart below this: seconds since 2020, so a platform whose counters and id mark
// were both lost goes on above the ids it gave before (far fewer than one a second), and ids
// stay well inside 32 bits.
qint64 clockFloor()
{
    return QDateTime::currentSecsSinceEpoch() - QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
}

// The ids that can still be read from a damaged state file: its counters, and the highest
// id any record in it names (the counters come first in the file, but it may be cut anywhere).
void recoverIds(const QByteArray &bytes, QJsonObject *counters, qint64 *highest)
{
    const QString text = QString::fromUtf8(bytes);
    const QRegularExpressionMatch block = QRegularExpression(QStringLiteral("\"ids\"\\s*:\\s*\\{([^{}]*)")).match(text);
    auto it = QRegularExpression(QStringLiteral("\"([^\"]+)\"\\s*:\\s*(\\d{1,15})\\b")).globalMatch(block.captured(1));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        counters->insert(m.captured(1), double(m.captured(2).toLongLong()));
    }
    it = QRegularExpression(QStringLiteral("\"(?:id|msg_id|idFloor)\"\\s*:\\s*\"?(\\d{1,15})\\b")).globalMatch(text);
    while (it.hasNext())
        *highest = qMax(*highest, it.next().captured(1).toLongLong());
}

// Renames the file at path to a name no file has yet; false when it cannot be moved.
bool setAside(const QString &path, const QString &why, QString *moved)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    for (int n = 0; n < 1000; ++n) {
        const QString name = QStringLiteral("%1.%2-%3%4").arg(path, why, stamp, n ? QStringLiteral("-%1").arg(n) : QString());
        if (QFileInfo::exists(name))
            continue;
        if (!QFile::rename(path, name))
            return false;
        makeOwnerOnly(name);
        *moved = name;
        return true;
    }
    return false;
}

// The entries of a folder that are regular files, not links; none when the folder itself is
// a link.
QFileInfoList regularFiles(const QString &folder)
{
    QFileInfoList files;
    if (QFileInfo(folder).isSymLink())
        return files;
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (!entry.isSymLink())
            files.append(entry);
    return files;
}

// Removes what a platform killed while writing left behind: the temporary files of the state
// file and of the id mark ("<name>.XXXXXX") and of the kept files.
void removeStaleTemporaries(const QString &path, const QString &files)
{
    const QFileInfo info(path);
    const QRegularExpression stateTemp(QStringLiteral("^%1(%2)?\\.[A-Za-z0-9]{6}$")
                                           .arg(QRegularExpression::escape(info.fileName()),
                                                QRegularExpression::escape(kMarkSuffix)));
    for (const QFileInfo &entry : regularFiles(info.absolutePath()))
        if (stateTemp.match(entry.fileName()).hasMatch())
            QFile::remove(entry.absoluteFilePath());
    static const QRegularExpression fileTemp(QStringLiteral("^[0-9a-f]{64}\\.[A-Za-z0-9]{6}$"));
    for (const QFileInfo &entry : regularFiles(files))
        if (fileTemp.match(entry.fileName()).hasMatch())
            QFile::remove(entry.absoluteFilePath());
}

// The names of kept files that a state names anywhere in it.
void collectKeptNames(const QJsonValue &value, QSet<QString> *names)
{
    if (value.isString()) {
        if (keptName().match(value.toString()).hasMatch())
            names->insert(value.toString());
    } else if (value.isArray()) {
        for (const QJsonValue &v : value.toArray())
            collectKeptNames(v, names);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            collectKeptNames(it.value(), names);
    }
}

// Removes the kept files the state does not name: an upload answered as failed, or one whose
// state a killed platform never wrote. Only regular files with the names this platform gives
// its kept files go; links and anything else stay as they are.
void removeUnnamedFiles(const QString &files, const QJsonObject &root)
{
    QSet<QString> named;
    collectKeptNames(root, &named);
    for (const QFileInfo &entry : regularFiles(files))
        if (keptName().match(entry.fileName()).hasMatch() && !named.contains(entry.fileName()))
            QFile::remove(entry.absoluteFilePath());
}

// Writes bytes to path through a temporary file that replaces it whole, owner-only; false
// (with the reason) when it cannot be written.
bool writeWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        *error = QStringLiteral("a link, not followed");
        return false;
    }
    if (info.exists() && !info.isFile()) {
        *error = QStringLiteral("not a regular file");
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerFile) || file.write(bytes) != bytes.size()
        || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// The id mark: the highest id this platform ever handed out; 0 when there is none (or it is
// not a small file of its own).
qint64 readMark(const QString &path)
{
    const QFileInfo info(path);
    QFile file(path);
    if (info.isSymLink() || !info.isFile() || info.size() > 32 || !file.open(QIODevice::ReadOnly))
        return 0;
    return qMax<qint64>(file.readAll().trimmed().toLongLong(), 0);
}

// Writes root as the whole state; the caller holds the mutex.
bool write(State &s, const QJsonObject &root, QString *error)
{
    if (s.path.isEmpty())
        return true;
    if (!s.refusal.isEmpty()) {
        *error = s.refusal;
        return false;
    }
    return writeWhole(s.path, QJsonDocument(root).toJson(QJsonDocument::Compact), error);
}

// Makes root the state if it can be written; the caller holds the mutex.
bool replace(State &s, const QJsonObject &root)
{
    QString error;
    if (!write(s, root, &error)) {
        QTextStream(stderr) << "sample-platform: cannot write " << s.path << " (" << error
                            << "): the change is refused\n";
        return false;
    }
    s.root = root;
    return true;
}

QString filesFolder()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    return s.files;
}

} // namespace

SampleState::Opened SampleState::open(const QString &path, bool fresh)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.path = path;
    s.files = QFileInfo(path).absoluteDir().filePath(kFilesFolder);
    s.markPath = path + kMarkSuffix;
    s.mark = readMark(s.markPath);
    s.refusal.clear();
    s.root = QJsonObject();
    removeStaleTemporaries(path, s.files);

    const QFileInfo info(path);
    QString line = QStringLiteral("state file %1").arg(path);
    // Whether root is what the state names, so kept files it does not name can go.
    bool known = true;
    if (!info.exists() && !info.isSymLink()) {
        line += QStringLiteral(" (new)");
    } else if (info.isSymLink() || !info.isFile()) {
        // Not a file this platform made (a link is not followed): left alone, and nothing is
        // written until it goes. What ids it gave before is not known here: they go on from
        // the clock and the id mark.
        s.root.insert(kIdFloor, double(clockFloor()));
        known = false;
    } else {
        makeOwnerOnly(path);
        QFile file(path);
        QByteArray bytes;
        QJsonParseError error{};
        QJsonDocument doc;
        if (file.size() <= kMaxStateBytes && file.open(QIODevice::ReadOnly)) {
            bytes = file.readAll();
            doc = QJsonDocument::fromJson(bytes, &error);
        }
        file.close();
        const bool readable = doc.isObject() && error.error == QJsonParseError::NoError;
        if (readable && !fresh) {
            s.root = doc.object();
        } else {
            QJsonObject ids;
            qint64 floor = 0;
            if (readable) {
                ids = doc.object().value(kIds).toObject();
                floor = qint64(doc.object().value(kIdFloor).toDouble());
            } else {
                recoverIds(bytes, &ids, &floor);
                floor = qMax(floor, clockFloor());
            }
            QString moved;
            if (!setAside(path, readable ? QStringLiteral("old") : QStringLiteral("unreadable"), &moved)) {
                // Never overwrite what could not be moved.
                s.refusal = QStringLiteral("the old state file cannot be set aside");
                known = false;
            } else {
                s.root.insert(kIds, ids);
                if (floor > 0)
                    s.root.insert(kIdFloor, double(floor));
                line += QStringLiteral(" (%1 set aside as %2)")
                            .arg(readable ? QStringLiteral("fresh start, the old one") : QStringLiteral("unreadable"), moved);
                // The uploads it names go with it, under the same ending.
                const QFileInfo folder(s.files);
                known = folder.isDir() && !folder.isSymLink() && QDir().rename(s.files, s.files + moved.mid(path.size()));
            }
        }
    }

    const QFileInfo folder(s.files);
    if (folder.isSymLink())
        QTextStream(stderr) << "sample-platform: the uploads folder " << s.files
                            << " is a link, not followed: uploads are refused until it goes\n";
    else if (!folder.exists() && QDir().mkdir(s.files))
        QFile::setPermissions(s.files, kOwnerFolder);
    else if (folder.isDir())
        makeOwnerOnly(s.files);
    if (known)
        removeUnnamedFiles(s.files, s.root);

    QString error;
    if (!write(s, s.root, &error))
        return {QStringLiteral("cannot write the state file %1 (%2): changes are refused until it can be written")
                    .arg(path, error),
                false};
    return {line, true};
}

QJsonValue SampleState::section(const QString &name)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    return s.root.value(kSections).toObject().value(name);
}

bool SampleState::save(const QString &name, const QJsonValue &value)
{
    return save(QList<QPair<QString, QJsonValue>>{{name, value}});
}

bool SampleState::save(const QList<QPair<QString, QJsonValue>> &changed)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    QJsonObject root = s.root;
    QJsonObject sections = root.value(kSections).toObject();
    for (const auto &section : changed)
        sections.insert(section.first, section.second);
    root.insert(kSections, sections);
    return replace(s, root);
}

qint64 SampleState::nextId(const QString &counter, qint64 first)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    QJsonObject root = s.root;
    QJsonObject ids = root.value(kIds).toObject();
    const qint64 floor = qMax(qint64(root.value(kIdFloor).toDouble()), s.mark);
    const qint64 id = qMax(qMax(first, floor + 1), qint64(ids.value(counter).toDouble()) + 1);
    // The mark is written first: a state lost later (even twice within a second) cannot
    // bring this id back.
    if (!s.path.isEmpty() && id > s.mark) {
        QString error;
        if (!s.refusal.isEmpty() || !writeWhole(s.markPath, QByteArray::number(id) + '\n', &error)) {
            QTextStream(stderr) << "sample-platform: cannot write " << s.markPath << " ("
                                << (s.refusal.isEmpty() ? error : s.refusal) << "): the change is refused\n";
            return 0;
        }
        s.mark = id;
    }
    ids.insert(counter, double(id));
    root.insert(kIds, ids);
    return replace(s, root) ? id : 0;
}

QString SampleState::keepFile(const QByteArray &bytes, bool *written)
{
    *written = false;
    QString folder;
    {
        State &s = state();
        QMutexLocker lock(&s.mutex);
        if (!s.refusal.isEmpty())
            return QString();
        folder = s.files;
    }
    const QString name = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    const QFileInfo folderInfo(folder);
    if (!folderInfo.exists() && !folderInfo.isSymLink() && QDir().mkdir(folder))
        QFile::setPermissions(folder, kOwnerFolder);
    const QString path = QDir(folder).filePath(name);
    const QFileInfo kept(path);
    QString error;
    if (folderInfo.isSymLink()) {
        error = QStringLiteral("its folder is a link, not followed");
    } else if (kept.isFile() && !kept.isSymLink() && kept.size() == bytes.size()) {
        return name;   // the same bytes, kept before
    } else if (writeWhole(path, bytes, &error)) {
        *written = true;
        return name;
    }
    QTextStream(stderr) << "sample-platform: cannot write " << path << " (" << error << "): the upload is refused\n";
    return QString();
}

void SampleState::dropFile(const QString &name)
{
    if (!keptName().match(name).hasMatch())
        return;
    const QString path = QDir(filesFolder()).filePath(name);
    if (QFileInfo(path).isFile() && !QFileInfo(path).isSymLink())
        QFile::remove(path);
}

QByteArray SampleState::file(const QString &name)
{
    if (!keptName().match(name).hasMatch())
        return QByteArray();
    const QString folder = filesFolder();
    QFile file(QDir(folder).filePath(name));
    if (QFileInfo(folder).isSymLink() || QFileInfo(file).isSymLink())
        return QByteArray();
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
