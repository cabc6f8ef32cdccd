#include "samplestate.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSaveFile>
#include <QTextStream>

namespace {

struct State {
    QMutex mutex;
    QString path;        // empty: kept in memory only
    QJsonObject root;    // "sections" and "ids"
};

State &state()
{
    static State s;
    return s;
}

const QString kSections = QStringLiteral("sections");
const QString kIds = QStringLiteral("ids");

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
        *moved = name;
        return true;
    }
    return false;
}

// Writes the whole state; the caller holds the mutex.
void write(State &s)
{
    if (s.path.isEmpty())
        return;
    QSaveFile file(s.path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(s.root).toJson(QJsonDocument::Compact)) < 0
        || !file.commit())
        QTextStream(stderr) << "sample-platform: cannot write " << s.path << ": " << file.errorString() << "\n";
}

} // namespace

QString SampleState::open(const QString &path, bool fresh)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.path = path;
    s.root = QJsonObject();
    QFile file(path);
    if (!file.exists())
        return QStringLiteral("state file %1 (new)").arg(path);
    QJsonParseError error{};
    QJsonDocument doc;
    if (file.open(QIODevice::ReadOnly))
        doc = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    const bool readable = doc.isObject() && error.error == QJsonParseError::NoError;
    if (readable && !fresh) {
        s.root = doc.object();
        return QStringLiteral("state file %1").arg(path);
    }
    QString moved;
    if (!setAside(path, readable ? QStringLiteral("old") : QStringLiteral("unreadable"), &moved)) {
        // Never overwrite what could not be moved: this run keeps its changes in memory.
        s.path.clear();
        return QStringLiteral("state file %1 cannot be set aside: changes are not kept").arg(path);
    }
    if (readable)
        s.root.insert(kIds, doc.object().value(kIds));
    return QStringLiteral("state file %1 (%2 set aside as %3)")
        .arg(path, readable ? QStringLiteral("fresh start, the old one") : QStringLiteral("unreadable"), moved);
}

QJsonValue SampleState::section(const QString &name)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    return s.root.value(kSections).toObject().value(name);
}

void SampleState::save(const QString &name, const QJsonValue &value)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    QJsonObject sections = s.root.value(kSections).toObject();
    sections.insert(name, value);
    s.root.insert(kSections, sections);
    write(s);
}

qint64 SampleState::nextId(const QString &counter, qint64 first)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    QJsonObject ids = s.root.value(kIds).toObject();
    const qint64 id = qMax(first, qint64(ids.value(counter).toDouble()) + 1);
    ids.insert(counter, double(id));
    s.root.insert(kIds, ids);
    write(s);
    return id;
}
