#pragma once
// The client's start-up before the first window: the process-wide preparations in their
// order (library paths, version reset, database, data folders, language and translator,
// font, updater, session globals). main runs it once, after entering the working folder.

#include <QString>
#include <QStringList>

class QApplication;

namespace ClientStartup {

struct CommandLine {
    QString programPath;      // first element, as text
    QStringList arguments;    // the client's own arguments ("--workdir DIR" taken out)
    QString workingDirectory; // where the client keeps its data
};

// Reads the command line; the working folder comes from "--workdir", TARVEL_WORKDIR or the
// user's data folder. Call after the application object exists.
CommandLine parseCommandLine(const QStringList &elements);

// The launch form with three or more arguments has no defined use: main prints this and
// ends with a non-zero code.
QString usage(const QString &programPath);

// The host of every service the client talks to (configured or default). The platform counts
// the network as up when each one is on this machine.
QStringList serviceHosts();

// Runs the preparations in the current (working) directory. False when the client must stop
// (the database cannot be created); fatalMessage then says why.
bool prepare(QApplication *app, const CommandLine &commandLine, QString *fatalMessage = nullptr);

} // namespace ClientStartup
