#pragma once
// The local database file "databases/divederere.db" under the working directory and its
// fourteen tables. Start-up calls checkDatabase() once, before the first database manager.

#include <QString>
#include <QVector>

class QSqlDatabase;

namespace MDatabaseSchema {

// One table of the file: its name, the statement that creates it and the message start-up
// stops with when that statement fails.
struct Table
{
    QString name;
    QString statement;
    QString fatalMessage;
};

// The fourteen tables, in the order in which they are created.
const QVector<Table> &tables();

// "<working directory>/databases/divederere.db", with the platform's separators.
QString databaseFilePath();

// The indexes that keep lookups by picture linear in the rows removed; made when missing
// (also on files made by earlier versions), never fatal.
void createIndexes(QSqlDatabase &db);

// checkDatabase() with a given table list (tests use it to make one statement fail).
bool createSchema(const QVector<Table> &tables, QString *fatalMessage = nullptr);

} // namespace MDatabaseSchema

// Makes sure the database file exists with its tables.
// - File missing (a new installation, or start-up removed it after an incompatible upgrade):
//   the working directory's "data" folder is deleted with everything in it, then the file is
//   created with the fourteen tables.
// - File present: tables that are missing (a run that stopped between creating the file and
//   its tables) are created; nothing is deleted and existing tables are left as they are.
// Returns false when the program must stop; fatalMessage then holds the text to stop with
// ("open db failed!!", "create table appinfo failed!!", ...), and a file created by this call
// has been removed again, so the next start begins afresh. Start-up does:
//     QString fatal;
//     if (!checkDatabase(&fatal)) qFatal("%s", qPrintable(fatal));
bool checkDatabase(QString *fatalMessage = nullptr);
