/*
 * Creates the local SQLite file and its tables before anything else uses them, and adds missing
 * tables to a file that already exists. checkDatabase passes the table list, built once, to
 * createSchema, which prepares the folder, opens the file on the default connection, compares the
 * table names found with the list, runs the missing statements, then makes the indexes and closes
 * the connection again. Whether the file existed at the start decides most branches: a new file
 * that cannot be completed is removed and reported as fatal, while an existing one is never
 * deleted. The paths follow the current working directory, so that has to be set before the call.
 */
#include "mdatabaseschema.h"

#include "mglobal.h"
#include "mlog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Builds one entry together with the text reported if its statement fails. For "history" with two
// blanks the text is "create table history  failed!!".
MDatabaseSchema::Table table(const char *name, const char *statement, const char *blanks)
{
    // Most messages carry two blanks before "failed!!", the first two only one.
    return {QLatin1String(name), QLatin1String(statement),
            QStringLiteral("create table %1%2failed!!").arg(QLatin1String(name), QLatin1String(blanks))};
}

QVector<MDatabaseSchema::Table> buildTables()
{
    // The entries are created in this order. A table is later recognised by its name alone, so a
    // column added to a statement here reaches new files but not a table that already exists. Keys
    // that include uid let several users hold the same item, for example one mid in favorite once
    // per user. tpaname has no key, so one appid and language may occur in several rows, and
    // headportriat silently keeps its first row when a url is inserted again.
    return {
        // The shelf entries. The favourite flag is a text that the module browsers compare
        // with 'true' and 'false', so its default is the text 'false'.
        table("appinfo",
              "CREATE TABLE [appinfo] ([labtext] CHAR(100),[activityname] CHAR,[packagename] CHAR,"
              "[type] CHAR,[libname] CHAR,[channelid] INT,[favourite] CHAR DEFAULT 'false',"
              "[appid] CHAR DEFAULT 0,[uid] CHAR DEFAULT 0,CONSTRAINT [] PRIMARY KEY ("
              "[activityname] COLLATE BINARY ASC, [packagename] COLLATE BINARY ASC, "
              "[uid] COLLATE BINARY ASC));",
              " "),
        table("favorite",
              "CREATE TABLE [favorite] ([mid] CHAR NOT NULL,[categoryid] CHAR,[labtext] CHAR,"
              "[picturename] CHAR,[url] CHAR,[star] CHAR,[list] CHAR,[uid] CHAR DEFAULT 0,"
              "CONSTRAINT [] PRIMARY KEY ([mid] COLLATE BINARY ASC, [uid] COLLATE BINARY ASC));",
              " "),
        table("history",
              "CREATE TABLE [history] ([mid] CHAR NOT NULL,[categoryid] CHAR,[labtext] CHAR,"
              "[picturename] CHAR,[url] CHAR,[time] DOUBLE,[uid] CHAR DEFAULT 0,"
              "CONSTRAINT [] PRIMARY KEY ([mid] COLLATE BINARY ASC, [uid] COLLATE BINARY ASC));",
              "  "),
        table("netsearch",
              "CREATE TABLE [netsearch] ([id] INT NOT NULL,[url] CHAR NOT NULL,[Name] CHAR,"
              "CONSTRAINT [] PRIMARY KEY ([url]))",
              "  "),
        table("tpaname",
              "CREATE TABLE [tpaname] ([appid] CHAR NOT NULL,[appname] CHAR,[language] CHAR)",
              "  "),
        table("recommendappinfo",
              "CREATE TABLE [recommendappinfo] ([labtext] CHAR(100),[activityname] CHAR,"
              "[packagename] CHAR,[channelid] INT,[language] CHAR,CONSTRAINT [] PRIMARY KEY ("
              "[channelid] COLLATE BINARY ASC, [activityname] COLLATE BINARY ASC, "
              "[language] COLLATE BINARY ASC))",
              "  "),
        table("recommendapplistversion",
              "CREATE TABLE [recommendapplistversion] ([channel] INT,[version] CHAR,[language] CHAR,"
              "CONSTRAINT [sqlite_autoindex_recommendapplistversion_1] PRIMARY KEY ("
              "[channel] COLLATE BINARY ASC, [language]))",
              "  "),
        table("websitefavorite",
              "CREATE TABLE [websitefavorite] ([mid] CHAR,[categoryid] CHAR,[picturename] CHAR,"
              "[url] CHAR NOT NULL,[Name] CHAR NOT NULL,[uid] CHAR DEFAULT 0,CONSTRAINT [] "
              "PRIMARY KEY ([url] COLLATE BINARY ASC, [Name] COLLATE BINARY ASC, "
              "[uid] COLLATE BINARY ASC));",
              "  "),
        table("cloudread",
              "CREATE TABLE [cloudread] ([mid] CHAR,[categoryid] CHAR,[picturename] CHAR,[url] CHAR ,"
              "[Name] CHAR ,CONSTRAINT [] PRIMARY KEY ([mid]COLLATE BINARY ASC, "
              "[categoryid]COLLATE BINARY ASC))",
              "  "),
        table("onlinetpacache",
              "CREATE TABLE [onlinetpacache] ([pathname] CHAR NOT NULL, [url] CHAR , "
              "[size] DOUBLE NOT NULL, [time] DOUBLE NOT NULL, [appid] CHAR, "
              "CONSTRAINT [] PRIMARY KEY ([pathname]))",
              "  "),
        table("onlinepicturecache",
              "CREATE TABLE [onlinepicturecache] ([pathname] CHAR NOT NULL,[isFavorite] BOOL NOT NULL,"
              "[isHistory] BOOL NOT NULL,[size] DOUBLE NOT NULL,[time] DOUBLE NOT NULL, "
              "CONSTRAINT [] PRIMARY KEY ([pathname]))",
              "  "),
        table("websitehistory",
              "CREATE TABLE [websitehistory] ([mid] CHAR,[categoryid] CHAR,[picturename] CHAR,"
              "[url] CHAR NOT NULL,[Name] CHAR NOT NULL,[uid] CHAR DEFAULT 0,CONSTRAINT [] "
              "PRIMARY KEY ([url] COLLATE BINARY ASC, [Name] COLLATE BINARY ASC, "
              "[uid] COLLATE BINARY ASC));",
              "  "),
        table("aqlist",
              "CREATE TABLE [aqlist] ([msg_id] INT64, [question_id] INT64, [sender_id] CHAR, "
              "[isfirst] CHAR, [rev_id] CHAR, [msg_title] CHAR,[msg_content] CHAR, [msg_type] CHAR, "
              "[user_type] CHAR, [status] CHAR, [send_time] CHAR, [uc_uid] CHAR, [user_name] CHAR, "
              "[user_email] CHAR, [file_name] CHAR, [file_md5] CHAR, [file_path] CHAR, "
              "[file_size] CHAR, [file_type] CHAR, [user_face] CHAR, [file_thumb_img] CHAR, "
              "[file_play_time] CHAR, [face_path] CHAR, CONSTRAINT [sqlite_autoindex_aqlist_1] "
              "PRIMARY KEY ([msg_id] COLLATE BINARY DESC))",
              "  "),
        table("headportriat",
              "CREATE TABLE [headportriat] ([url] CHAR, [reurl] CHAR, [path] CHAR,CONSTRAINT [] "
              "PRIMARY KEY ([url] COLLATE BINARY ASC) ON CONFLICT IGNORE)",
              "  "),
    };
}

// Logs the message, hands it to the caller if a target was given (null is allowed), and returns
// false so that a caller can report and leave in one statement.
bool fail(QString *fatalMessage, const QString &message)
{
    MLOG_WARN() << message;
    if (fatalMessage)
        *fatalMessage = message;
    return false;
}

// Start-up's own connection: the SQL library's default one, registered once and left closed.
QSqlDatabase schemaConnection()
{
    // Adding a connection under a name already in use would replace the earlier one, so a repeated
    // call fetches it instead. The false argument keeps the fetch from opening it, because
    // createSchema sets the file name first.
    const QString name = QLatin1String(QSqlDatabase::defaultConnection);
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name, false);
    return QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
}

} // namespace

namespace MDatabaseSchema {

const QVector<Table> &tables()
{
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid.
    static const QVector<Table> list = buildTables();
    return list;
}

QString databaseFilePath()
{
    // Worked out anew on each call, so the result changes with the working directory: in /home/a
    // it is "/home/a/databases/divederere.db".
    const QChar sep = QDir::separator();
    return QDir::toNativeSeparators(QDir::currentPath()) + sep + QLatin1String("databases") + sep
           + QLatin1String("divederere.db");
}

void createIndexes(QSqlDatabase &db)
{
    // The picture-cache trim removes history and favourite rows by their picture.
    static const char *const statements[] = {
        "CREATE INDEX IF NOT EXISTS [history_picturename] ON [history] ([picturename])",
        "CREATE INDEX IF NOT EXISTS [favorite_picturename] ON [favorite] ([picturename])",
    };
    // IF NOT EXISTS makes a repeated run harmless. A failure is only logged, since a missing index
    // costs speed and not correct results. Both tables must exist by now, so this comes after the
    // tables are created.
    for (const char *statement : statements) {
        QSqlQuery query(db);
        if (!query.exec(QLatin1String(statement)))
            MLOG_WARN() << "index not made:" << query.lastError().text();
    }
}

// Returns false, with fatalMessage filled, when a new file cannot be opened or a table cannot be
// created. An existing file that cannot be opened or read still gives true.
bool createSchema(const QVector<Table> &tables, QString *fatalMessage)
{
    // The permission flags of the original platform only decide whether an item is writable.
    // Here the working directory (which may be a folder the user named, even a shared one)
    // keeps its own mode untouched; a "databases" folder the program creates gets user and
    // group rights, never rights for others. An existing one keeps its mode.
    const QString base = QDir::currentPath();
    const QString databases = base + QLatin1String("/databases");
    if (!QFileInfo::exists(databases) && QDir(base).mkpath(QStringLiteral("databases")))
        QFile::setPermissions(databases,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                                  | QFile::WriteUser | QFile::ExeUser | QFile::ReadGroup
                                  | QFile::WriteGroup | QFile::ExeGroup);

    const QString file = databaseFilePath();
    // Must be read before the connection is opened, because SQLite creates a missing file;
    // afterwards a new file would look like an old one.
    const bool existed = QFileInfo::exists(file);
    if (!existed) {
        const QString data = QDir::toNativeSeparators(base + QLatin1String("/data"));
        MLOG_WARN() << "***************checkDatabase============" << data;
        deleteDirectory(data);
    }

    bool ok = true;
    QString message;
    {
        QSqlDatabase db = schemaConnection();
        db.setDatabaseName(file);
        if (!db.open()) {
            if (!existed)
                return fail(fatalMessage, QStringLiteral("open db failed!!"));
            // An existing file that cannot be opened is left as it is; the managers will
            // report their failures.
            MLOG_WARN() << "cannot open" << file << db.lastError().text();
            return true;
        }

        QSet<QString> present;
        if (existed) {
            QSqlQuery query(db);
            // SQLite does not check the content when it opens a file, so a file of another format
            // shows itself only at this first query.
            if (!query.exec(QStringLiteral("select name from sqlite_master where type = 'table'"))) {
                MLOG_WARN() << "not a database file, left untouched:" << file
                            << query.lastError().text();
                // The query is released first, as an unfinished statement would keep the
                // connection from closing properly.
                query.clear();
                db.close();
                return true;
            }
            while (query.next())
                present.insert(query.value(0).toString().toLower());
        }

        // The names were stored in lower case because SQLite ignores case in table names. The
        // statements lack IF NOT EXISTS, so tables already present have to be skipped: with 12 of
        // the 14 present, two statements run. No transaction surrounds the loop, so after a
        // failure an existing file keeps the tables added so far and the next call continues with
        // the rest.
        for (const Table &t : tables) {
            if (present.contains(t.name.toLower()))
                continue;
            if (existed)
                MLOG_WARN() << "creating missing table" << t.name;
            QSqlQuery query(db);
            if (!query.exec(t.statement)) {
                MLOG_WARN() << t.name << query.lastError().text();
                ok = false;
                message = t.fatalMessage;
                break;
            }
        }
        if (ok)
            createIndexes(db);
        // Closed on the failure path too, since some platforms refuse to delete a file that is
        // still open.
        db.close();
    }

    if (!ok) {
        // Only a file created by this call is removed: an existing one holds the pupil's data.
        if (!existed)
            QFile::remove(file);
        return fail(fatalMessage, message);
    }

    // Unlike the folder's mode, the file's mode is set again on every successful run: read and
    // write for user and group, nothing for others.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                    | QFile::WriteUser | QFile::ReadGroup | QFile::WriteGroup);
    return true;
}

} // namespace MDatabaseSchema

bool checkDatabase(QString *fatalMessage)
{
    return MDatabaseSchema::createSchema(MDatabaseSchema::tables(), fatalMessage);
}
