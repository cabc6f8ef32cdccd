// The client's entry: prepares the process in its working folder, shows the main window and
// runs the event loop until the window is closed.

#include "clientstartup.h"
#include "mainwindowsetup.h"
#include "mlog.h"
#include "mstartup.h"

#include <QApplication>
#include <QMainWindow>
#include <QTextCodec>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    MLOG_WARN() << "locale codec" << QTextCodec::codecForLocale()->name();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvel"));
    QCoreApplication::setApplicationName(QStringLiteral("tarvel-school"));

    QStringList elements;
    for (int i = 0; i < argc; ++i)
        elements << QString::fromLocal8Bit(argv[i]);
    const ClientStartup::CommandLine commandLine = ClientStartup::parseCommandLine(elements);
    if (commandLine.arguments.size() >= 3) {
        QTextStream(stderr) << ClientStartup::usage(commandLine.programPath);
        return 2;
    }
    if (!MStartup::enterWorkingDirectory(commandLine.workingDirectory)) {
        QTextStream(stderr) << "Cannot use the working folder " << commandLine.workingDirectory << "\n";
        return 1;
    }

    QString fatal;
    if (!ClientStartup::prepare(&app, commandLine, &fatal)) {
        QTextStream(stderr) << fatal << "\n";
        return 1;
    }
    QMainWindow *window = MainWindowSetup::createMainWindow();
    Q_UNUSED(window)   // kept until the process ends
    return app.exec();
}
