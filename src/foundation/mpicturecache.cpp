#include "mpicturecache.h"

#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mtimeouts.h"
#include "mtransferfetch.h"
#include "mweburl.h"
#include "urltofilename.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QNetworkRequest>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QThreadStorage>
#include <QUrl>

#include <atomic>
#include <cstdio>
#include <vector>

#include <sys/stat.h>

namespace {
const int kPictureTimeoutMs = 60000;
const QString kSeparator = QStringLiteral("::");

double fileSizeKb(const QString &path)
{
    return double(QFileInfo(path).size()) / 1024.0;
}

double nowMs()
{
    return double(QDateTime::currentMSecsSinceEpoch());
}

bool overBudget(double used, double free)
{
    return used > MPictureCache::kBudgetKb || free < MPictureCache::kMarginKb;
}

// Removes the rows whose column holds one of the values: one statement per block of values,
// each bound to its own placeholder. Table and column names are the program's own.
void deleteInBlocks(MDatabaseManager &db, const QString &table, const QString &column, const QStringList &values)
{
    const int block = 500;
    for (int i = 0; i < values.size(); i += block) {
        const QStringList part = values.mid(i, block);
        QStringList marks;
        QVariantList bound;
        for (const QString &value : part) {
            marks << QStringLiteral("?");
            bound << value;
        }
        db.execSql(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)").arg(table, column, marks.join(QLatin1Char(','))),
                   nullptr, bound);
    }
}
// Writes a picture under a temporary name in its folder and renames it when whole, so no
// reader meets half a picture. Unlike a saved document it is not synced to the disk first (a
// wait that cost more than the download): after a power loss a picture may be empty or cut,
// and an empty file is fetched again, one that does not decode is removed when its tile is
// built.
bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open())
        return false;
    const QString written = file.fileName();
    bool ok = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    ok = ok && file.error() == QFileDevice::NoError
         && QFile::setPermissions(written, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther)
         && ::rename(QFile::encodeName(written).constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok)
        QFile::remove(written);
    return ok;
}

// The connection a thread writes picture rows on, kept while the thread lives: the pool's
// threads serve many pictures, and opening the file for each batch cost more than the batch.
// The file is in write-ahead-log mode and this connection commits with synchronous=NORMAL: a
// commit no longer waits for the disk. After a power loss the cache may miss its last rows but
// is never corrupt, and the picture files stay the truth (a file without a row is trimmed only
// by the folder's measure). The managers' own connections keep their full sync. The
// statements are prepared once per connection.
class RowConnection
{
public:
    ~RowConnection() { close(); }

    // The open connection on the current database file; opened again when the working folder
    // changed or the file was removed or replaced since. Null when it cannot be opened.
    QSqlDatabase *database()
    {
        const QString path = MDatabaseManager::databaseFilePath();
        struct stat now;
        const bool present = ::stat(QFile::encodeName(path).constData(), &now) == 0;
        if (m_db.isOpen() && path == m_path && present && now.st_dev == m_device && now.st_ino == m_inode)
            return &m_db;
        close();
        QDir(QDir::currentPath()).mkpath(QStringLiteral("databases"));
        static std::atomic<int> sequence{0};
        m_name = QStringLiteral("tarvel_pictures_%1").arg(++sequence);
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        // Waits for another connection's write as the managers' connections do.
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        m_db.setDatabaseName(path);
        if (!m_db.open()) {
            close();
            return nullptr;
        }
        QSqlQuery pragma(m_db);
        // A file another connection is reading cannot change its mode now: this connection
        // then keeps the full sync of the rollback journal.
        if (pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL")) && pragma.next()
            && pragma.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
            pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        pragma.finish();
        struct stat opened;
        if (::stat(QFile::encodeName(path).constData(), &opened) != 0) {
            close();
            return nullptr;
        }
        m_path = path;
        m_device = opened.st_dev;
        m_inode = opened.st_ino;
        return &m_db;
    }

    // Runs one statement, prepared on its first use.
    void exec(const QString &sql, const QVariantList &values)
    {
        auto found = m_statements.find(sql);
        if (found == m_statements.end()) {
            QSqlQuery query(m_db);
            if (!query.prepare(sql))
                return;
            found = m_statements.insert(sql, query);
        }
        QSqlQuery &query = found.value();
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        query.exec();
        query.finish();
    }

private:
    void close()
    {
        m_statements.clear();
        if (m_db.isValid())
            m_db.close();
        m_db = QSqlDatabase();
        if (!m_name.isEmpty())
            QSqlDatabase::removeDatabase(m_name);
        m_name.clear();
        m_path.clear();
    }

    QString m_name;
    QString m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    QSqlDatabase m_db;
    QHash<QString, QSqlQuery> m_statements;
};

// Deleted on its thread when the thread ends (the GUI thread's with the application object).
QThreadStorage<RowConnection *> g_rowConnections;

// The rows of the pictures that arrive together are written together: each writer queues its
// statement and waits until a commit holds it. The writer that finds nothing committing takes
// every statement queued so far and runs them in one transaction on its thread's connection,
// so a burst of pictures costs a few commits instead of one commit (and one lock contention)
// per picture, and each row still exists when its writer returns.
struct RowWrite {
    QString sql;
    QVariantList values;
};

QMutex g_rowQueueMutex;          // guards the three below
std::vector<RowWrite> g_rowQueue;
quint64 g_lastQueued = 0;        // number of the newest queued statement
quint64 g_lastCommitted = 0;     // every statement up to this number is written
QMutex g_rowWriterMutex;         // one batch at a time

void writeBatch(const std::vector<RowWrite> &batch)
{
    if (!g_rowConnections.hasLocalData())
        g_rowConnections.setLocalData(new RowConnection);
    RowConnection *rows = g_rowConnections.localData();
    QSqlDatabase *connection = rows->database();
    if (!connection)
        return;
    const bool inTransaction = batch.size() > 1 && connection->transaction();
    for (const RowWrite &row : batch)
        rows->exec(row.sql, row.values);
    if (inTransaction && !connection->commit())
        connection->rollback();
}

void writeRow(const QString &sql, const QVariantList &values)
{
    quint64 mine;
    {
        QMutexLocker lock(&g_rowQueueMutex);
        g_rowQueue.push_back({sql, values});
        mine = ++g_lastQueued;
    }
    QMutexLocker writer(&g_rowWriterMutex);
    std::vector<RowWrite> batch;
    quint64 last;
    {
        QMutexLocker lock(&g_rowQueueMutex);
        if (g_lastCommitted >= mine)
            return;   // another writer's batch held it
        batch.swap(g_rowQueue);
        last = g_lastQueued;
    }
    writeBatch(batch);
    QMutexLocker lock(&g_rowQueueMutex);
    g_lastCommitted = last;
}
} // namespace

void MPictureCache::splitTask(const QString &task, QString *folder, QString *url)
{
    const int first = task.indexOf(kSeparator);
    const int last = task.lastIndexOf(kSeparator);
    if (folder)
        *folder = first < 0 ? QString() : task.left(first);
    if (url)
        *url = last < 0 ? task : task.mid(last + kSeparator.size());
}

QString MPictureCache::localPath(const QString &task)
{
    QString folder, url;
    splitTask(task, &folder, &url);
    const QString name = urlLastFileName(url);
    return name.isEmpty() ? QString() : folder + name;
}

void MPictureCache::recordPictureUse(const QString &path)
{
    writeRow(QStringLiteral("UPDATE onlinepicturecache SET time = ?, size = ? WHERE pathname = ?"),
             {nowMs(), fileSizeKb(path), path});
}

void MPictureCache::recordNewPicture(const QString &path)
{
    writeRow(QStringLiteral("INSERT INTO onlinepicturecache (pathname, isFavorite, isHistory, size, time) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {path, QStringLiteral("false"), QStringLiteral("false"), fileSizeKb(path), nowMs()});
}

void MPictureCache::serveTask(const QString &task, QNetworkAccessManager *manager,
                              const std::function<bool()> &stopped,
                              const std::function<void(const QString &, const QByteArray &)> &deliver)
{
    QString url;
    splitTask(task, nullptr, &url);
    const QString path = localPath(task);
    if (path.isEmpty())
        return;

    const QFileInfo info(path);
    if (info.exists()) {
        QFile file(path);
        if (info.isDir() || !file.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = file.readAll();
        file.close();
        if (bytes.isEmpty()) {
            QFile::remove(path);   // fetched again next time
            return;
        }
        deliver(url, bytes);
        recordPictureUse(path);
        return;
    }
    // The address comes from a service reply: only web addresses are fetched.
    if (stopped() || !isWebUrl(url))
        return;

    MTransferFetch fetch(manager);
    fetch.setTimeout(MTimeouts::effective(kPictureTimeoutMs));
    fetch.setAbortCheck(stopped);
    const MTransferFetch::Result reply = fetch.get(QNetworkRequest(QUrl(url)));
    if (!reply.ok() || reply.body.isEmpty())
        return;
    deliver(url, reply.body);
    // The row only for a file that is there.
    if (writeWhole(path, reply.body))
        recordNewPicture(path);
}

double MPictureCache::folderSizeKb(const QString &folder)
{
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return 0;
    double total = 0;
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            total += folderSizeKb(entry.absoluteFilePath());
        else if (!entry.isSymLink())
            total += double(entry.size()) / 1024.0;
    }
    return total;
}

QStringList MPictureCache::clearPictureCache(const QString &folder)
{
    double used = folderSizeKb(folder);
    double free = kBudgetKb - used;
    QStringList result;
    if (!overBudget(used, free))
        return result;

    struct Phase {
        QString select;
        QVariantList flags;
        QStringList dependents;   // tables whose rows showing a chosen picture go with it
    };
    const QString base = QStringLiteral("SELECT pathname, size FROM onlinepicturecache WHERE %1 ORDER BY time ASC");
    const QString t = QStringLiteral("true");
    const QString f = QStringLiteral("false");
    const QVector<Phase> phases = {
        {base.arg(QStringLiteral("isFavorite = ? AND isHistory = ?")), {f, f}, {}},
        {base.arg(QStringLiteral("isHistory = ? AND isFavorite = ?")), {t, f}, {QStringLiteral("history")}},
        {base.arg(QStringLiteral("isFavorite = ?")), {t}, {QStringLiteral("favorite"), QStringLiteral("history")}},
    };

    MDatabaseManager db;
    db.openDatabase();
    QSqlDatabase connection = QSqlDatabase::database(MDatabaseManager::connectionName(), false);
    if (connection.isOpen())
        MDatabaseSchema::createIndexes(connection);
    const bool inTransaction = connection.isOpen() && connection.transaction();
    for (const Phase &phase : phases) {
        if (!overBudget(used, free))
            break;
        QStringList chosen;
        db.selectEach(phase.select, phase.flags, [&](const MDatabaseManager::Row &row) {
            if (!overBudget(used, free))
                return false;
            const double size = row.number(1);
            chosen << row.text(0);
            free += size;
            used -= size;
            return true;
        });
        result << chosen;
        for (const QString &table : phase.dependents)
            deleteInBlocks(db, table, QStringLiteral("picturename"), chosen);
        deleteInBlocks(db, QStringLiteral("onlinepicturecache"), QStringLiteral("pathname"), chosen);
    }
    if (inTransaction)
        connection.commit();
    return result;
}
