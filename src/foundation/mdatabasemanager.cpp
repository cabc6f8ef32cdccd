/*
 * Keeps the client's local records in an SQLite file, reached over one Qt connection per thread
 * that the managers of that thread share and count. Changes go through run(), which binds values
 * by name; lists go through selectRows(), which reads from SQLite's own handle when it can and
 * through a Qt query otherwise. A listed row becomes one text of escaped fields joined by a
 * separator, and it must be split with that same separator. The constructor opens the connection;
 * later, EnsureOpen statements reopen a closed one, while AsIs statements fail on it.
 */
#include "mdatabasemanager.h"

#include "mdatabaseschema.h"
#include "mlog.h"
#include "mtimeouts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QVector>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>

namespace {

const char kDriver[] = "QSQLITE";
// How long a statement waits for a file that another thread's connection holds locked.
const int kBusyTimeoutMs = 5000;

// Managers alive per connection name, so that a worker thread's connection goes with its
// last manager.
QMutex g_countMutex;
// Guarded by g_countMutex, because managers on different threads change it at the same time.
QHash<QString, int> g_managerCount;

// Numbers are handed out once and not reused, so a new thread cannot pick up the connection name
// of a finished one. A thread number of 0 means that none has been given yet.
std::atomic<int> g_threadSequence{0};
thread_local int t_threadNumber = 0;

bool isGuiThread()
{
    // Without an application object there is no GUI thread to compare with, so the caller counts
    // as the GUI thread and gets the main connection.
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void closeAndRemove(const QString &name)
{
    {
        // The inner block ends the life of this handle before removeDatabase() runs: Qt warns that
        // a connection is still in use, and its queries stop working, when a QSqlDatabase copy
        // outlives the removal. The false argument keeps the lookup from opening a closed
        // connection.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Texts are bound as texts: a null text (nobody signed in has a null user id) is bound as the
// empty text, never as SQL NULL, so its rows keep their keys unique and are found again by
// "uid = ?".
QVariant boundValue(const QVariant &value)
{
    // Only texts are changed. A null value of another type stays null and reaches the table as SQL
    // NULL.
    if (value.userType() == QMetaType::QString && value.isNull())
        return QVariant(QLatin1String(""));
    return value;
}

QString fieldText(const QVariant &value)
{
    // NULL columns and columns outside the result both read as an empty text.
    return value.isNull() ? QString() : value.toString();
}

} // namespace

MDatabaseManager::MDatabaseManager(QObject *parent)
    : QObject(parent)
    , m_name(connectionName())
{
    // SQLite creates a missing database file but not a missing directory, so the directory is made
    // before the open. A failed open is not reported from here; it shows in the result of
    // openDatabase() or of the first statement.
    const QString path = databaseFilePath();
    QDir(QDir::currentPath()).mkpath(QStringLiteral("databases"));
    {
        // A name not yet in the hash starts at 0, so the first manager of a thread brings its
        // count to 1.
        QMutexLocker lock(&g_countMutex);
        ++g_managerCount[m_name];
    }
    // A Qt connection may be used only by the thread that created it, which is why the name
    // differs per thread. A second manager on the same thread finds the name and shares the
    // connection. Calling addDatabase() again would replace the connection under the first
    // manager.
    if (QSqlDatabase::contains(m_name)) {
        m_db = QSqlDatabase::database(m_name, false);
    } else {
        m_db = QSqlDatabase::addDatabase(QLatin1String(kDriver), m_name);
        // Waiting for another thread's write is part of a local operation, not a service
        // time-out: it is never shortened, so a busy machine does not turn it into a failure.
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    }
    // A connection that is already open keeps its file; the name matters for a later open.
    m_db.setDatabaseName(path);
    if (!m_db.isOpen())
        m_db.open();
}

MDatabaseManager::~MDatabaseManager()
{
    // This manager's own copy of the connection is dropped first, so that it is not still in use
    // when closeAndRemove() takes the connection away. Queries returned by execSql() must be gone
    // by then too.
    m_db = QSqlDatabase();
    bool last = false;
    {
        QMutexLocker lock(&g_countMutex);
        int &count = g_managerCount[m_name];
        // With two managers on a worker thread the first to go leaves a count of 1 and the
        // connection stays; the second brings it to 0 and the entry is removed, so the hash does
        // not grow with each finished thread.
        last = --count <= 0;
        if (last)
            g_managerCount.remove(m_name);
    }
    // The GUI thread's connection outlives its managers, so the next one made there finds it open.
    // Only releaseConnection() removes it.
    if (last && m_name != QLatin1String("tarvel"))
        closeAndRemove(m_name);
}

QString MDatabaseManager::connectionName()
{
    if (isGuiThread())
        return QStringLiteral("tarvel");
    // The number is drawn at the thread's first call and kept for the thread's life. The first
    // worker gets "tarvel_1", the second "tarvel_2", and later managers on the same thread get the
    // same name again.
    if (t_threadNumber == 0)
        t_threadNumber = ++g_threadSequence;
    return QStringLiteral("tarvel_%1").arg(t_threadNumber);
}

QString MDatabaseManager::databaseFilePath()
{
    return MDatabaseSchema::databaseFilePath();
}

// Removes the calling thread's connection, the GUI thread's included, but refuses with false while
// a manager on it is alive, since that manager holds a copy of the connection. A thread that has
// no connection gets true, as there is nothing left to release.
bool MDatabaseManager::releaseConnection()
{
    const QString name = connectionName();
    {
        QMutexLocker lock(&g_countMutex);
        if (g_managerCount.value(name) > 0)
            return false;
    }
    if (QSqlDatabase::contains(name))
        closeAndRemove(name);
    return true;
}

bool MDatabaseManager::openDatabase()
{
    return m_db.isOpen() || m_db.open();
}

bool MDatabaseManager::closeDatabase()
{
    return true;
}

// Runs a statement with "?" placeholders, filled from values in list order. The query comes back
// even after a failure, so the caller can read its lastError(); ok may be null when the result
// does not matter. The returned query uses this thread's connection and must not outlive it.
QSqlQuery MDatabaseManager::execSql(const QString &sql, bool *ok, const QVariantList &values)
{
    if (!m_db.isOpen())
        m_db.open();
    QSqlQuery query(m_db);
    // Has to be set before exec(). The driver then does not cache the rows already read, and the
    // caller can only step forward through the result.
    query.setForwardOnly(true);
    bool done = query.prepare(sql);
    if (done) {
        for (const QVariant &value : values)
            query.addBindValue(boundValue(value));
        done = query.exec();
    }
    if (!done)
        MLOG_DEBUG() << query.lastError().text();
    if (ok)
        *ok = done;
    return query;
}

QSqlQuery MDatabaseManager::execSql(const QString &sql, bool &ok, const QVariantList &values)
{
    return execSql(sql, &ok, values);
}

// The named-value counterpart of execSql(). A caller that wants rows takes the query and tests ok
// before stepping through it. Unlike execSql(), it logs nothing on failure.
QSqlQuery MDatabaseManager::run(const QString &statement, Binds binds, Opening opening, bool *ok)
{
    // With AsIs a closed connection stays closed: prepare() then fails and ok becomes false.
    if (opening == Opening::EnsureOpen && !m_db.isOpen())
        m_db.open();
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    bool done = query.prepare(statement);
    if (done) {
        // Callers give the bare name, such as "uid", and the colon added here makes it the ":uid"
        // of the statement. Values are matched by name, so their order in the braces is free.
        for (const auto &bind : binds)
            query.bindValue(QLatin1Char(':') + QLatin1String(bind.first), boundValue(bind.second));
        done = query.exec();
    }
    if (ok)
        *ok = done;
    return query;
}

// For statements without result rows. True means that SQLite accepted the statement, not that it
// changed something: a delete or update that matches no row also gives true.
bool MDatabaseManager::run(const QString &statement, Binds binds, Opening opening)
{
    bool ok = false;
    run(statement, binds, opening, &ok);
    return ok;
}

// Reads the chosen columns of each row, in the order given by columns, into one text per row. The
// caller's list is the only output for the rows, and mode says whether it is emptied first,
// extended at the end or filled from the front. Passing executed forces the route through a Qt
// query, because the direct route has no QSqlQuery to hand back.
bool MDatabaseManager::selectRows(QStringList &list, ListMode mode, const QString &statement,
                                  Binds binds, std::initializer_list<int> columns,
                                  const QString &separator, Opening opening, QSqlQuery *executed)
{
    // Done before the statement runs, so a failed select in Replace mode leaves an empty list and
    // not the rows of an earlier call.
    if (mode == ListMode::Replace)
        list.clear();
    if (!executed) {
        if (opening == Opening::EnsureOpen && !m_db.isOpen())
            m_db.open();
        // The handle is null for a closed connection or another driver. The Qt query below then
        // does the work, or reports the failure.
        if (sqlite3 *db = sqliteHandle())
            return selectRowsDirect(db, list, mode, statement, binds, columns, separator);
    }
    bool ok = false;
    QSqlQuery query = run(statement, binds, opening, &ok);
    while (ok && query.next()) {
        QString row;
        bool first = true;
        for (int column : columns) {
            if (!first)
                row += separator;
            const QString value = fieldText(query.value(column));
            row += escapeRecordField(value, separator);
            first = false;
        }
        // Prepending turns the order round: rows read as 3, 2, 1 end up as 1, 2, 3, ahead of what
        // the list already held.
        if (mode == ListMode::Prepend)
            list.prepend(row);
        else
            list.append(row);
    }
    if (executed)
        *executed = query;
    return ok;
}

// Borrows the driver's native handle. It stays the property of the Qt connection, so callers
// finalize their own statements but must not close it, and they must not keep it beyond the
// connection.
sqlite3 *MDatabaseManager::sqliteHandle() const
{
    if (!m_db.isOpen() || !m_db.driver())
        return nullptr;
    const QVariant handle = m_db.driver()->handle();
    // The type name is checked before the cast, since the variant's content is read as a raw
    // pointer below. An invalid variant has a null type name, which qstrcmp() accepts and finds
    // unequal.
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // constData() points at the variant's stored value, which is itself a pointer, hence the
    // pointer to a pointer and the dereference.
    return *static_cast<sqlite3 *const *>(handle.constData());
}

namespace {

// Binds a value the way the Qt driver does, so both paths find the same rows.
void bindSqlite(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    // Texts do not arrive here as null, because both callers pass them through boundValue() first.
    if (value.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (value.userType()) {
    case QMetaType::Bool:
    case QMetaType::Int:
        sqlite3_bind_int(stmt, index, value.toInt());
        break;
    case QMetaType::UInt:
    // An unsigned int above 2147483647 would turn negative as a 32-bit value, so it is bound as a
    // 64-bit one.
    case QMetaType::LongLong:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(stmt, index, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. The array dies at the end
        // of this block, long before the statement is stepped, so a plain pointer to it would
        // dangle. The same holds for the text below.
        sqlite3_bind_blob(stmt, index, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(stmt, index, text.constData(), text.size(), SQLITE_TRANSIENT);
        break;
    }
    }
}

// The statement prepared on the connection's handle; null, with SQLite's reason logged, when
// it is refused.
sqlite3_stmt *prepareOnHandle(sqlite3 *db, const QString &statement)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray sql = statement.toUtf8();
    // Only the first statement of the text is compiled, as the tail pointer is not asked for. A
    // text that holds no statement succeeds with a null stmt, and the callers treat that as a
    // failure as well. A non-null result belongs to the caller, who has to finalize it.
    if (sqlite3_prepare_v2(db, sql.constData(), sql.size(), &stmt, nullptr) != SQLITE_OK) {
        MLOG_DEBUG() << sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return stmt;
}

// A column as the Qt driver's value would read as text: whole numbers in decimal, fractions
// as a double's text, "" for NULL.
QString columnText(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return QString();
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column)).toString();
    default: {
        // The text is asked for before its length: sqlite3_column_text() may convert the column to
        // UTF-8, and sqlite3_column_bytes() then gives the size of that converted text. The
        // explicit length also keeps a text with an embedded zero byte whole.
        const char *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
    }
    }
}

} // namespace

// A row is a view on whichever source selectEach() set, the raw statement or the Qt query. It
// reads the current row only, so a visitor must copy out what it needs before it returns. A row
// with neither source gives an empty text.
QString MDatabaseManager::Row::text(int column) const
{
    if (m_stmt)
        return column < sqlite3_column_count(m_stmt) ? columnText(m_stmt, column) : QString();
    return m_query ? fieldText(m_query->value(column)) : QString();
}

double MDatabaseManager::Row::number(int column) const
{
    if (m_stmt) {
        // A column past the end is answered with 0 here, because SQLite leaves the result of such
        // a read undefined.
        if (column >= sqlite3_column_count(m_stmt))
            return 0;
        if (sqlite3_column_type(m_stmt, column) == SQLITE_TEXT)
            return text(column).toDouble();   // as the driver's variant converts it
        return sqlite3_column_double(m_stmt, column);
    }
    return m_query ? m_query->value(column).toDouble() : 0;
}

// Hands the rows to visit one at a time without building a list, until visit returns false or the
// rows end. The values fill the "?" placeholders in order. The result tells whether the statement
// ran, so stopping early still counts as success.
bool MDatabaseManager::selectEach(const QString &sql, const QVariantList &values,
                                  const std::function<bool(const Row &)> &visit)
{
    if (!m_db.isOpen())
        m_db.open();
    Row row;
    sqlite3 *db = sqliteHandle();
    if (!db) {
        bool ok = false;
        QSqlQuery query = execSql(sql, &ok, values);
        // The row points at the local query, which moves under it with each next(). The one Row
        // object therefore serves the whole loop.
        row.m_query = &query;
        while (ok && query.next())
            if (!visit(row))
                break;
        return ok;
    }
    sqlite3_stmt *stmt = prepareOnHandle(db, sql);
    if (!stmt)
        return false;
    // SQLite counts parameters from 1, the list from 0. A placeholder for which the list has no
    // value stays unbound and reads as NULL.
    for (int i = 0; i < values.size(); ++i)
        bindSqlite(stmt, i + 1, boundValue(values.at(i)));
    row.m_stmt = stmt;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        if (!visit(row))
            break;
    // SQLITE_ROW is left in rc when the visitor stopped the loop, SQLITE_DONE when the rows ran
    // out. Other codes are errors met while stepping, for instance a file still locked after the
    // busy timeout.
    const bool ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
    if (!ok)
        MLOG_DEBUG() << sqlite3_errmsg(db);
    // The error text is read before this call, and the statement is finalized on the early stop
    // too. An unfinalized statement would keep its read lock and prevent the connection from
    // closing.
    sqlite3_finalize(stmt);
    return ok;
}

// The rows straight from SQLite on the connection's own handle: the Qt driver would turn
// every column of every row into a UTF-16 variant first.
bool MDatabaseManager::selectRowsDirect(sqlite3 *db, QStringList &list, ListMode mode,
                                        const QString &statement, Binds binds,
                                        std::initializer_list<int> columns,
                                        const QString &separator)
{
    sqlite3_stmt *stmt = prepareOnHandle(db, statement);
    if (!stmt)
        return false;
    for (const auto &bind : binds) {
        const QByteArray name = QByteArray(":") + bind.first;
        // A name that the statement does not contain gives index 0, and its value is passed over.
        const int index = sqlite3_bind_parameter_index(stmt, name.constData());
        if (index > 0)
            bindSqlite(stmt, index, boundValue(bind.second));
    }
    const int columnCount = sqlite3_column_count(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QString row;
        bool first = true;
        for (int column : columns) {
            if (!first)
                row += separator;
            // A column missing from the result still takes its place as an empty field, so the
            // fields after it keep their positions.
            if (column < columnCount) {
                const QString value = columnText(stmt, column);
                row += escapeRecordField(value, separator);
            }
            first = false;
        }
        if (mode == ListMode::Prepend)
            list.prepend(row);
        else
            list.append(row);
    }
    // An error in the middle of the rows gives false, but the rows read before it stay in the
    // list.
    if (rc != SQLITE_DONE)
        MLOG_DEBUG() << sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

// ---- Shelf entries and package titles ----------------------------------------------------

namespace {
const QString kRowSep = QLatin1String(MDatabaseManager::kRowSeparator);
// Three-field shelf row: labtext, packagename, activityname of a select that names
// labtext, activityname, packagename first.
const std::initializer_list<int> kShelfRow = {0, 2, 1};
} // namespace

// Adds a shelf entry for one user. The statement names no favourite column, so a new row gets the
// table's default there. It is a plain insert, so the table's own keys decide what happens to a
// duplicate.
bool MDatabaseManager::insertRecoderToAppinfo(const QString &labtext, const QString &packagename,
                                              const QString &activityname, const QString &libname,
                                              const QString &type, int channelid,
                                              const QString &appid, const QString &uid)
{
    return run(QStringLiteral("insert into appinfo (labtext, activityname, packagename, libname, "
                              "type, channelid, appid, uid) values (:labtext, :activityname, "
                              ":packagename, :libname, :type, :channelid, :appid, :uid)"),
               {{"labtext", labtext}, {"activityname", activityname}, {"packagename", packagename},
                {"libname", libname}, {"type", type}, {"channelid", channelid}, {"appid", appid},
                {"uid", uid}},
               Opening::EnsureOpen);
}

// The package is not looked at: the user's rows with this activity name go from every package,
// type and channel. The variant below also asks for the package and leaves equal activity names of
// other packages alone.
bool MDatabaseManager::deleteRecoderFromAppinfo(const QString &activityname, const QString &uid)
{
    return run(QStringLiteral("delete from appinfo where activityname = :activityname and uid = :uid"),
               {{"activityname", activityname}, {"uid", uid}}, Opening::EnsureOpen);
}

bool MDatabaseManager::deleteRecoderFromAppinfoByPackage(const QString &packagename,
                                                         const QString &activityname, const QString &uid)
{
    return run(QStringLiteral("delete from appinfo where packagename = :packagename and "
                              "activityname = :activityname and uid = :uid"),
               {{"packagename", packagename}, {"activityname", activityname}, {"uid", uid}},
               Opening::EnsureOpen);
}

bool MDatabaseManager::insertRecoderToTpaname(const QString &appid, const QString &appname,
                                              const QString &language)
{
    return run(QStringLiteral("insert into tpaname (appid, appname, language) values "
                              "(:appid, :appname, :language)"),
               {{"appid", appid}, {"appname", appname}, {"language", language}},
               Opening::EnsureOpen);
}

// Removes the titles of the package in every language, while the reads below ask for one language
// at a time.
bool MDatabaseManager::deleteRecoderFromTpaname(const QString &appid)
{
    return run(QStringLiteral("delete from tpaname where appid = :appid"), {{"appid", appid}},
               Opening::EnsureOpen);
}

QString MDatabaseManager::selectRecoderFromTpaname(const QString &appid, const QString &language)
{
    MLOG_WARN() << appid << language;
    bool ok = false;
    QSqlQuery query = run(QStringLiteral("select appname from tpaname where appid = :appid and "
                                         "language = :language"),
                          {{"appid", appid}, {"language", language}}, Opening::EnsureOpen, &ok);
    QString name;
    // Runs through all matches, so with several rows the last one read wins. No match and a failed
    // statement both give an empty title.
    while (ok && query.next())
        name = fieldText(query.value(0));
    return name;
}

// Reads a whole language in one statement, for callers that would otherwise ask for each package
// in turn. A package without a title in that language is absent from the hash, and a failed
// statement gives an empty hash.
QHash<QString, QString> MDatabaseManager::selectTpanames(const QString &language)
{
    MLOG_WARN() << language;
    bool ok = false;
    QSqlQuery query = run(QStringLiteral("select appid, appname from tpaname where language = :language"),
                          {{"language", language}}, Opening::EnsureOpen, &ok);
    QHash<QString, QString> names;
    while (ok && query.next())
        names.insert(fieldText(query.value(0)), fieldText(query.value(1)));
    return names;
}

// Counts the shelf rows of an activity over all users and channels, as the statement has no uid. A
// failed statement also gives 0.
int MDatabaseManager::selectRecoderFromAppinfoByActivityname(const QString &activityname)
{
    bool ok = false;
    QSqlQuery query = run(QStringLiteral("select labtext, activityname, packagename, type from appinfo "
                                         "where activityname = :activityname"),
                          {{"activityname", activityname}}, Opening::EnsureOpen, &ok);
    int count = 0;
    // Counted by stepping, because the SQLite driver does not report the size of a result.
    while (ok && query.next())
        ++count;
    return count;
}

// Looks across all users and takes the first row SQLite delivers. The text "0" stands for both no
// row and a failed statement, while a row whose appid is NULL gives an empty text, so callers have
// to tell the two apart.
QString MDatabaseManager::selectAppidFromAppinfo(const QString &activityname)
{
    bool ok = false;
    QSqlQuery query = run(QStringLiteral("select appid from appinfo where activityname = :activityname"),
                          {{"activityname", activityname}}, Opening::EnsureOpen, &ok);
    if (ok && query.next())
        return fieldText(query.value(0));
    return QStringLiteral("0");
}

QString MDatabaseManager::selectRecoderFromAppinfoByAppid(const QString &appid)
{
    QStringList rows;
    // The fourth selected column, type, is not packed. A row read as ("Maps", "Main", "org.maps",
    // ...) becomes the fields "Maps", "org.maps", "Main", so the package comes before the
    // activity.
    selectRows(rows, ListMode::Replace,
               QStringLiteral("select labtext, activityname, packagename, type from appinfo "
                              "where appid = :appid"),
               {{"appid", appid}}, kShelfRow, kRowSep, Opening::EnsureOpen);
    // value(0) gives an empty text when nothing was found, where at(0) would be out of range.
    // Further rows with the same appid are dropped.
    return rows.value(0);
}

bool MDatabaseManager::selectRecoderFromAppinfoByChannelid(QStringList &list, int channelid,
                                                           const QString &uid)
{
    return selectRows(list, ListMode::Replace,
                      QStringLiteral("select labtext, activityname, packagename, type from appinfo "
                                     "where channelid = :channelid and uid = :uid"),
                      {{"channelid", channelid}, {"uid", uid}}, kShelfRow, kRowSep,
                      Opening::EnsureOpen);
}

bool MDatabaseManager::selectFavouriteRecoderFromAppinfo(QStringList &list, int channelid,
                                                         const QString &favourite, const QString &uid)
{
    return selectRows(list, ListMode::Replace,
                      QStringLiteral("select labtext, activityname, packagename, type from appinfo "
                                     "where channelid = :channelid and favourite = :favourite "
                                     "and uid = :uid"),
                      {{"channelid", channelid}, {"favourite", favourite}, {"uid", uid}}, kShelfRow,
                      kRowSep, Opening::EnsureOpen);
}

// Takes the user's entries of one type from all channels; the next method narrows them to a single
// channel.
bool MDatabaseManager::selectRecoderFromAppinfoByType(QStringList &list, const QString &type,
                                                      const QString &uid)
{
    return selectRows(list, ListMode::Replace,
                      QStringLiteral("select labtext, activityname, packagename, type from appinfo "
                                     "where type = :type and uid = :uid"),
                      {{"type", type}, {"uid", uid}}, kShelfRow, kRowSep, Opening::EnsureOpen);
}

bool MDatabaseManager::selectRecoderFromAppinfoByTypeAndChannelid(QStringList &list, const QString &type,
                                                                  int channelid, const QString &uid)
{
    return selectRows(list, ListMode::Replace,
                      QStringLiteral("select labtext, activityname, packagename, type from appinfo "
                                     "where type = :type and channelid = :channelid and uid = :uid"),
                      {{"type", type}, {"channelid", channelid}, {"uid", uid}}, kShelfRow, kRowSep,
                      Opening::EnsureOpen);
}

bool MDatabaseManager::selectRecoderWithAppidFromAppinfo(QStringList &list, const QString &type,
                                                         int channelid, const QString &uid)
{
    // Here the fourth column is appid and it is packed last, so the rows have four fields. The
    // first three keep the usual shelf order and can be read by the same positions.
    return selectRows(list, ListMode::Replace,
                      QStringLiteral("select labtext, activityname, packagename, appid from appinfo "
                                     "where type = :type and channelid = :channelid and uid = :uid"),
                      {{"type", type}, {"channelid", channelid}, {"uid", uid}}, {0, 2, 1, 3},
                      kRowSep, Opening::EnsureOpen);
}

// ---- Favourites, history, saved web sites and reading channels ----------------------------

bool MDatabaseManager::insertRecoderToHistory(const QString &mid, const QString &categoryid,
                                              const QString &labtext, const QString &picturename,
                                              const QString &url, const QString &uid)
{
    // Milliseconds since 1970 need 64 bits: a value such as 1700000000000 is far beyond a 32-bit
    // int.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    return run(QStringLiteral("insert into history (mid, categoryid, labtext, picturename, url, "
                              "time, uid) values (:mid, :categoryid, :labtext, :picturename, :url, "
                              ":time, :uid)"),
               {{"mid", mid}, {"categoryid", categoryid}, {"labtext", labtext},
                {"picturename", picturename}, {"url", url}, {"time", now}, {"uid", uid}},
               Opening::EnsureOpen);
}

// The statement binds by name but the parameters are mostly texts, so the compiler does not notice
// swapped arguments. The order also differs between the neighbours: here labtext comes before
// picturename, while for web sites and reading channels the name comes after it.
bool MDatabaseManager::insertRecoderToFavorite(const QString &mid, const QString &categoryid,
                                               const QString &labtext, const QString &picturename,
                                               const QString &url, const QString &star,
                                               const QString &list, const QString &uid)
{
    return run(QStringLiteral("insert into favorite (mid, categoryid, labtext, picturename, url, "
                              "star, list, uid) values (:mid, :categoryid, :labtext, :picturename, "
                              ":url, :star, :list, :uid)"),
               {{"mid", mid}, {"categoryid", categoryid}, {"labtext", labtext},
                {"picturename", picturename}, {"url", url}, {"star", star}, {"list", list},
                {"uid", uid}},
               Opening::EnsureOpen);
}

bool MDatabaseManager::deleteRecoderFromFavorite(const QString &mid, const QString &categoryid,
                                                 const QString &uid)
{
    // The category plays no part in the match, so the item is removed for this user under
    // whichever categories it was saved.
    Q_UNUSED(categoryid)
    return run(QStringLiteral("delete from favorite where mid = :mid and uid = :uid"),
               {{"mid", mid}, {"uid", uid}}, Opening::EnsureOpen);
}

bool MDatabaseManager::selectRecoderFromFavorite(QStringList &list, const QString &categoryid,
                                                 const QString &uid)
{
    return selectRows(list, ListMode::Replace,
                      QStringLiteral("select mid, labtext, picturename, url, star, list from favorite "
                                     "where categoryid = :categoryid and uid = :uid"),
                      {{"categoryid", categoryid}, {"uid", uid}}, {0, 1, 2, 3, 4, 5}, kRowSep,
                      Opening::EnsureOpen);
}

bool MDatabaseManager::insertRecoderToWebsiteFavorite(const QString &mid, const QString &categoryid,
                                                      const QString &picturename, const QString &name,
                                                      const QString &url, const QString &uid)
{
    return run(QStringLiteral("insert into websitefavorite (name, url, picturename, categoryid, mid, "
                              "uid) values (:name, :url, :picturename, :categoryid, :mid, :uid)"),
               {{"name", name}, {"url", url}, {"picturename", picturename},
                {"categoryid", categoryid}, {"mid", mid}, {"uid", uid}},
               Opening::EnsureOpen);
}

// Saved sites are matched by address, not by mid, so each of the user's rows with this url goes,
// whatever its category.
bool MDatabaseManager::deleteRecoderFromWebsiteFavorite(const QString &url, const QString &uid)
{
    return run(QStringLiteral("delete from websitefavorite where url = :url and uid = :uid"),
               {{"url", url}, {"uid", uid}}, Opening::AsIs);
}

// SQLite ignores letter case in column names, so "Name" reads the column that the insert calls
// "name". The packed order is name, url, picture, mid, which differs from that of the reading
// channels below.
bool MDatabaseManager::selectRecoderFromWebsiteFavorite(QStringList &list, const QString &categoryid,
                                                        const QString &uid)
{
    return selectRows(list, ListMode::Replace,
                      QStringLiteral("select Name, url, picturename, mid from websitefavorite "
                                     "where categoryid = :categoryid and uid = :uid"),
                      {{"categoryid", categoryid}, {"uid", uid}}, {0, 1, 2, 3}, kRowSep,
                      Opening::AsIs);
}

// These rows carry no user id: what is added here is listed for every user of the client, and the
// delete by mid below removes it for all of them.
bool MDatabaseManager::insertRecoderToCloudRead(const QString &mid, const QString &categoryid,
                                                const QString &picturename, const QString &url,
                                                const QString &name)
{
    MLOG_WARN();
    return run(QStringLiteral("insert into cloudread (mid, categoryid, picturename, url, name) "
                              "values (:mid, :categoryid, :picturename, :url, :name)"),
               {{"mid", mid}, {"categoryid", categoryid}, {"picturename", picturename},
                {"url", url}, {"name", name}},
               Opening::EnsureOpen);
}

bool MDatabaseManager::deleteRecoderFromCloudRead(const QString &mid)
{
    return run(QStringLiteral("delete from cloudread where mid = :mid"), {{"mid", mid}},
               Opening::AsIs);
}

bool MDatabaseManager::selectRecoderFromCloudRead(QStringList &list, const QString &categoryid)
{
    return selectRows(list, ListMode::Replace,
                      QStringLiteral("select mid, picturename, url, Name from cloudread "
                                     "where categoryid = :categoryid"),
                      {{"categoryid", categoryid}}, {0, 1, 2, 3}, kRowSep, Opening::AsIs);
}

// ---- Recommended applications -------------------------------------------------------------

bool MDatabaseManager::insertRecoderToRecommandAppListVersion(int channel, const QString &version,
                                                              const QString &language)
{
    MLOG_WARN() << channel << version << language;
    return run(QStringLiteral("insert into recommendapplistversion (channel, version, language) "
                              "values (:channel, :version, :language)"),
               {{"channel", channel}, {"version", version}, {"language", language}}, Opening::AsIs);
}

// Changes an existing row only. With no row for the channel and language nothing is stored and the
// result is still true, so true does not show that a version is on record.
bool MDatabaseManager::updateRecoderToRecommandAppListVersion(int channel, const QString &version,
                                                              const QString &language)
{
    return run(QStringLiteral("update recommendapplistversion set version = :version "
                              "where channel = :channel and language = :language"),
               {{"version", version}, {"channel", channel}, {"language", language}}, Opening::AsIs);
}

bool MDatabaseManager::selectRecoderFromRecommandAppListVersion(QMap<int, QString> &map,
                                                                const QString &language)
{
    // The map is emptied before the statement runs, so it is empty after a failure and does not
    // keep versions from an earlier call.
    map.clear();
    bool ok = false;
    QSqlQuery query = run(QStringLiteral("select channel, version from recommendapplistversion "
                                         "where language = :language"),
                          {{"language", language}}, Opening::AsIs, &ok);
    if (!ok)
        return false;
    // The map holds one version per channel; if the table has several rows for a channel in this
    // language, the one read last stays.
    while (query.next())
        map.insert(query.value(0).toInt(), fieldText(query.value(1)));
    return true;
}

bool MDatabaseManager::insertRecoderToRecommandAppInfo(const QString &labtext, const QString &packagename,
                                                       const QString &activityname,
                                                       const QString &language, int channelid)
{
    return run(QStringLiteral("insert into recommendappinfo (labtext, activityname, packagename, "
                              "channelid, language) values (:labtext, :activityname, :packagename, "
                              ":channelid, :language)"),
               {{"labtext", labtext}, {"activityname", activityname}, {"packagename", packagename},
                {"channelid", channelid}, {"language", language}},
               Opening::AsIs);
}

// Clears the channel in every language, although rows are inserted and listed per language.
// Replacing the list of one language this way removes the others with it.
bool MDatabaseManager::deleteRecoderFromRecommandAppInfo(int channelid)
{
    return run(QStringLiteral("delete from recommendappinfo where channelid = :channelid"),
               {{"channelid", channelid}}, Opening::AsIs);
}

// Appends to the caller's list, so several channels can be gathered by successive calls. Calling
// it twice for the same channel lists its rows twice, and a caller that wants a fresh list has to
// clear it first.
bool MDatabaseManager::selectRecoderFromRecommandAppInfo(QStringList &list, int channelid,
                                                         const QString &language)
{
    return selectRows(list, ListMode::Append,
                      QStringLiteral("select labtext, activityname, packagename from recommendappinfo "
                                     "where channelid = :channelid and language = :language"),
                      {{"channelid", channelid}, {"language", language}}, kShelfRow, kRowSep,
                      Opening::AsIs);
}

// Leaves out recommendations whose activityname appears among the appid values on this user's
// shelf, so the same channel can give different lists for different users. It appends in the same
// three-field form as the unfiltered list.
bool MDatabaseManager::selectUninstalledRecoderFromRecommandAppInfo(QStringList &list, int channelid,
                                                                    const QString &language,
                                                                    const QString &uid)
{
    // A null appid is no value: without the filter "not in" would hide every application.
    return selectRows(list, ListMode::Append,
                      QStringLiteral("select labtext, activityname, packagename from recommendappinfo "
                                     "where channelid = :channelid and language = :language and "
                                     "activityname not in (select appid from appinfo "
                                     "where uid = :uid and appid is not null)"),
                      {{"channelid", channelid}, {"language", language}, {"uid", uid}}, kShelfRow,
                      kRowSep, Opening::AsIs);
}

// ---- Online package cache records ---------------------------------------------------------

bool MDatabaseManager::insertRecoderToOnlineTPAcache(const QString &pathname, const QString &url,
                                                     const double &size, const double &time,
                                                     const QString &appid)
{
    MLOG_WARN();
    // Size and time are bound as doubles, so whole numbers are exact only up to 2 to the power of
    // 53.
    return run(QStringLiteral("insert into onlinetpacache (pathname, url, size, time, appid) "
                              "values (:pathname, :url, :size, :time, :appid)"),
               {{"pathname", pathname}, {"url", url}, {"size", size}, {"time", time},
                {"appid", appid}},
               Opening::EnsureOpen);
}

// Touches the time alone and leaves url, size and appid as they were. A path without a record is
// not added, and the result is still true.
bool MDatabaseManager::updateRecoderToOnlineTPAcache(const QString &pathname, const double &time)
{
    return run(QStringLiteral("update onlinetpacache set time = :time where pathname = :pathname"),
               {{"time", time}, {"pathname", pathname}}, Opening::AsIs);
}

// Only the record goes; the file at pathname is not touched here.
bool MDatabaseManager::deleteRecoderFromOnlineTPAcache(const QString &pathname)
{
    return run(QStringLiteral("delete from onlinetpacache where pathname = :pathname"),
               {{"pathname", pathname}}, Opening::AsIs);
}

// ---- Question messages and sender portraits -----------------------------------------------

namespace {
const QString kMessageSep = QLatin1String(MDatabaseManager::kMessageSeparator);
// All twelve columns in select order. Readers find a field by its number after splitting, so a
// column added to the select belongs at the end.
const std::initializer_list<int> kMessageRow = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// Every message of the question is listed, also one whose sender has no portrait row yet.
QString messageSelect(const char *order)
{
    // The left join keeps a message whose user_face has no match and gives it a NULL reurl, which
    // ifnull() turns into the fixed text 'headportriat'. An inner join would drop the message. The
    // order clause is pasted into the statement and not bound, so it has to be a fixed text from
    // the code.
    return QStringLiteral("select a.msg_id, a.question_id, a.msg_title, a.send_time, a.msg_content, "
                          "a.user_type,a.file_name, a.file_path, ifnull(b.reurl, 'headportriat') "
                          "as reurl, a.file_type, a.file_thumb_img, a.file_play_time from aqlist as a "
                          "left join headportriat as b on a.user_face = b.url "
                          "where a.uc_uid = :uc_uid and a.question_id = :question_id %1")
        .arg(QLatin1String(order));
}
} // namespace

// Makes a value fit for a record with an "@" separator: without an "@" of its own it cannot
// contain the separator or complete one with its neighbours.
QString MDatabaseManager::escapeRecordField(const QString &value)
{
    if (!value.contains(QLatin1Char('%')) && !value.contains(QLatin1Char('@')))
        return value;
    QString escaped = value;
    // The percent sign has to go first. "5%@a" becomes "5%25@a" and then "5%25%40a"; in the other
    // order the "%" of a fresh "%40" would be escaped again, to "%2540", and splitting would not
    // give the "@" back.
    escaped.replace(QLatin1Char('%'), QLatin1String("%25"));
    escaped.replace(QLatin1Char('@'), QLatin1String("%40"));
    return escaped;
}

namespace {

// The character a separator escapes in its values: "@" for "?@?" and ":@:", ":" for the
// separators made of ":" and "?" ("::", "?:?").
QChar escapedCharOf(const QString &separator)
{
    return separator.contains(QLatin1Char('@')) ? QLatin1Char('@') : QLatin1Char(':');
}

QLatin1String escapeOf(QChar c)
{
    return c == QLatin1Char('@') ? QLatin1String("%40") : QLatin1String("%3A");
}

} // namespace

// Escapes as little as the separator allows, so that splitRecord() with the same separator returns
// the exact value. For "::" the value "a::b" becomes "a%3A%3Ab" and "50%" becomes "50%25", while a
// single colon between other characters stays.
QString MDatabaseManager::escapeRecordField(const QString &value, const QString &separator)
{
    const QChar special = escapedCharOf(separator);
    // An empty separator has no character of its own to escape and is treated like the "@" kind.
    if (special == QLatin1Char('@') || separator.isEmpty())
        return escapeRecordField(value);
    if (!value.contains(QLatin1Char('%')) && !value.contains(special))
        return value;
    // Only a ":" that forms the separator with its neighbours (the value's own, or the
    // separators on either side of it) is escaped: addresses ("http://host:80/") keep theirs.
    const QString framed = separator + value + separator;
    // Marks the characters of framed that belong to some occurrence of the separator. Take "a:"
    // with "::": framed is "::a:::", and the search finds matches at 0, 3 and 4. The value's colon
    // sits at position 3, is marked, and the result is "a%3A". Unescaped, "a:" and "b" would join
    // to "a:::b" and split as "a" and ":b".
    QVector<bool> inSeparator(framed.size(), false);
    // The search goes on one character after the last match, not after its end, because matches
    // can overlap. Skipping the whole match would miss the one at 4 in the example above.
    for (int at = framed.indexOf(separator); at >= 0; at = framed.indexOf(separator, at + 1))
        std::fill(inSeparator.begin() + at, inSeparator.begin() + at + separator.size(), true);
    QString escaped;
    escaped.reserve(value.size() + 8);
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // Each percent sign is escaped, also one that is not followed by digits. Otherwise a value
        // that holds the plain text "%3A" would come back as ":".
        if (c == QLatin1Char('%'))
            escaped += QLatin1String("%25");
        else if (c == special && inSeparator.at(separator.size() + i))
            escaped += escapeOf(special);
        else
            escaped += c;
    }
    return escaped;
}

// The reverse of splitRecord() for the same separator, with one exception: an empty list gives an
// empty text, and splitting that gives a list with one empty field.
QString MDatabaseManager::packRecord(const QStringList &values, const QString &separator)
{
    QString record;
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0)
            record += separator;
        record += escapeRecordField(values.at(i), separator);
    }
    return record;
}

// Assumes the message separator. Shelf, favourite and similar rows are split with splitRow(),
// portrait rows with the form that takes the separator.
QStringList MDatabaseManager::splitRecord(const QString &record)
{
    return splitRecord(record, kMessageSep);
}

QStringList MDatabaseManager::splitRecord(const QString &record, const QString &separator)
{
    const QChar special = escapedCharOf(separator);
    // Splitting comes before unescaping, since a restored "@" or ":" could form a separator again.
    // Empty parts are kept so that an empty field does not shift the ones after it.
    QStringList values = record.split(separator, Qt::KeepEmptyParts);
    for (QString &value : values) {
        if (!value.contains(QLatin1Char('%')))
            continue;
        // The separator's escape first: after it, every "%" left begins a "%25".
        value.replace(escapeOf(special), QString(special));
        // A stored "%2540" stands for the value "%40": the first replacement finds no "%40" in it,
        // and this one gives "%40". With the two swapped it would end up as "@".
        value.replace(QLatin1String("%25"), QLatin1String("%"));
    }
    return values;
}

// Cuts at the last "::", so the first part may contain the separator itself: "a::b::c" gives
// "a::b" and "c". Nothing is unescaped. An entry without a separator is returned whole, with an
// empty second part.
QPair<QString, QString> MDatabaseManager::splitInstalledEntry(const QString &entry)
{
    const QLatin1String separator("::");
    const int at = entry.lastIndexOf(separator);
    if (at < 0)
        return {entry, QString()};
    return {entry.left(at), entry.mid(at + separator.size())};
}

QString MDatabaseManager::packRow(const QStringList &values)
{
    return packRecord(values, kRowSep);
}

QStringList MDatabaseManager::splitRow(const QString &row)
{
    return splitRecord(row, kRowSep);
}

// An index past the last field gives an empty text. The whole row is split on each call, so code
// that needs several fields does better to call splitRow() once.
QString MDatabaseManager::rowField(const QString &row, int index)
{
    return splitRow(row).value(index);
}

// Lists the user's questions with the newest message first, since msg_id in the order clause is
// the maximum of each group. The rows have six fields, not the twelve of a message row, and are
// appended to what the list holds.
bool MDatabaseManager::selectQuestionListFromAqlist(QStringList &list, const QString &uc_uid)
{
    return selectRows(list, ListMode::Append,
                      // One row per question: its newest message (SQLite takes the bare
                      // columns from the row that holds the maximum).
                      QStringLiteral("select max(a.msg_id) as msg_id, a.question_id, a.msg_title, "
                                     "a.send_time, a.msg_content, a.face_path from aqlist as a "
                                     "where uc_uid = :uc_uid group by a.question_id "
                                     "order by msg_id desc"),
                      {{"uc_uid", uc_uid}}, {0, 1, 2, 3, 4, 5}, kMessageSep, Opening::AsIs);
}

bool MDatabaseManager::selectRecoderFromAqlistTop10(QStringList &list, const QString &question_id,
                                                    const QString &uc_uid)
{
    QSqlQuery query(m_db);
    // The ten newest messages are read newest first and prepended one by one, which leaves them
    // oldest first. With messages 1 to 25 the select delivers 25 down to 16 and the list reads 16
    // up to 25. The query is passed along for the two log lines below, which takes the read
    // through the Qt driver.
    const bool ok = selectRows(list, ListMode::Prepend, messageSelect("order by a.msg_id desc limit 0,10"),
                               {{"uc_uid", uc_uid}, {"question_id", question_id}}, kMessageRow,
                               kMessageSep, Opening::AsIs, &query);
    MLOG_WARN() << ok << query.lastError().text();
    MLOG_WARN() << ok << query.lastQuery();
    return ok;
}

// Reads in ascending order and appends, so the messages stand oldest first, as in the ten-message
// variant. Rows already in the list stay in front of them, whereas there they end up behind.
bool MDatabaseManager::selectAllRecoderFromAqlist(QStringList &list, const QString &question_id,
                                                  const QString &uc_uid)
{
    return selectRows(list, ListMode::Append, messageSelect("order by a.msg_id asc"),
                      {{"uc_uid", uc_uid}, {"question_id", question_id}}, kMessageRow, kMessageSep,
                      Opening::AsIs);
}

// Gives url, reurl and path, joined by a separator of their own, so these rows are taken apart
// with kPortraitSeparator. An unknown url adds no row and still returns true; the caller has to
// look at the list to see whether a portrait is recorded.
bool MDatabaseManager::selectRecoderFromHeadportriat(QStringList &list, const QString &url)
{
    return selectRows(list, ListMode::Append,
                      QStringLiteral("select url, reurl, path from headportriat where url = :url"),
                      {{"url", url}}, {0, 1, 2}, QLatin1String(kPortraitSeparator), Opening::AsIs);
}
