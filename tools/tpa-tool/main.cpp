// tpa-tool: the package manager of the client, by hand, in a working folder.
//   tpa-tool [--workdir DIR] [--user UID] install ARCHIVE [--category N] [--appid ID]
//   tpa-tool [--workdir DIR] [--user UID] list [--category N]
//   tpa-tool [--workdir DIR] open APPID
//   tpa-tool [--workdir DIR] [--user UID] remove APPID
//   tpa-tool samples FOLDER
// The user defaults to the saved sign-in of the working folder ("0" when there is none).
// "open" starts the package through the platform layer: the start is written to the log and
// the launcher named in platform.ini ([launcher] program=...) runs it.

#include "installthread.h"
#include "mappmanager.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mglobal.h"
#include "mpackagefolders.h"
#include "msigneduser.h"
#include "samplepackages.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QEventLoop>
#include <QTextStream>
#include <QTimer>

namespace {

// The stream is created on the first call and shared by all later ones. A "\n" does not flush it:
// text waits in the stream's buffer until that fills or the stream is destroyed at exit.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Turns the signal-driven install into a blocking call: it starts the install, waits in a local
// event loop until the thread object is gone, and judges success by whether a tpaInstalled notice
// came. Returns the process exit code.
int install(MAppManager &manager, const QString &archive, int category, const QString &appId)
{
    const QString &path = archive;
    QStringList notices;
    // Connected before the install starts, so that no notice can be missed.
    QObject::connect(&manager, &MAppManager::tpaInstalled, [&notices](const QString &entry, int) { notices << entry; });
    // The last argument joins user and application id with a colon: user "0" and id "maths" give
    // "0:maths".
    manager.installTpa(path, category, g_tarvelUid.value() + QLatin1Char(':') + appId);
    // The thread is looked up by object name, which must equal the very path handed to installTpa.
    auto *thread = manager.findChild<InstallThread *>(path);
    if (!thread) {
        err() << "tpa-tool: not installed (is it being installed already?)\n";
        return 1;
    }
    // notices is read only after this loop ends, when the thread object has been destroyed.
    QEventLoop loop;
    QObject::connect(thread, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    if (notices.isEmpty()) {
        err() << "tpa-tool: " << archive << " was not installed (see the log above)\n";
        return 1;
    }
    for (const QString &notice : qAsConst(notices))
        out() << "installed " << MPackageFolders::fromStoredForm(notice) << "\n";
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must come before QApplication, which picks its platform plugin while being constructed. A
    // non-empty value from the environment is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Installs, lists, opens and removes content packages."));
    parser.addHelpOption();
    QCommandLineOption workdir(QStringLiteral("workdir"), QStringLiteral("The client's working folder."),
                               QStringLiteral("DIR"), qEnvironmentVariable("TARVEL_WORKDIR", QDir::currentPath()));
    QCommandLineOption user(QStringLiteral("user"), QStringLiteral("The signed-in user id."), QStringLiteral("UID"));
    QCommandLineOption category(QStringLiteral("category"), QStringLiteral("The shelf category."),
                                QStringLiteral("N"), QStringLiteral("653"));
    QCommandLineOption appId(QStringLiteral("appid"), QStringLiteral("The store's application id."),
                             QStringLiteral("ID"));
    parser.addOptions({workdir, user, category, appId});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("install, list, open, remove or samples"));
    // Ends the process itself on --help or an unknown option.
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    // showHelp() exits with code 2 and does not return, so args.first() below always has an
    // element.
    if (args.isEmpty())
        parser.showHelp(2);
    const QString command = args.first();

    // Handled before the working folder is entered and the database checked, so it needs neither,
    // and a relative folder counts from where the tool was started.
    if (command == QLatin1String("samples") && args.size() == 2) {
        const QStringList written = SamplePackages::writeSampleSet(args.at(1));
        out() << written.join(QLatin1Char(' ')) << "\n";
        return written.size() == 3 ? 0 : 1;
    }

    // Archive paths are taken relative to where the tool was started.
    const QString archive = args.size() == 2 ? QFileInfo(args.at(1)).absoluteFilePath() : QString();
    const QString dir = QFileInfo(parser.value(workdir)).absoluteFilePath();
    // Comes before the database check and the sign-in lookup, so relative paths used from here on
    // resolve inside the working folder. An existing folder is fine for mkpath.
    if (!QDir().mkpath(dir) || !QDir::setCurrent(dir)) {
        err() << "tpa-tool: cannot enter " << dir << "\n";
        return 1;
    }
    QString fatal;
    if (!checkDatabase(&fatal)) {
        err() << "tpa-tool: " << fatal << "\n";
        return 1;
    }
    // Set before the manager is created; install and remove read it from here.
    g_tarvelUid = parser.isSet(user) ? parser.value(user) : getTarvelUid();
    MAppManager manager;
    // Text that is not a number becomes 0.
    const int shelf = parser.value(category).toInt();

    if (command == QLatin1String("install") && args.size() == 2) {
        // Without --appid the id is the file name up to its last dot: "maths.v2.tpa" gives
        // "maths.v2".
        const QString id = parser.isSet(appId) ? parser.value(appId)
                                               : QFileInfo(args.at(1)).completeBaseName();
        return install(manager, archive, shelf, id);
    }
    if (command == QLatin1String("list") && args.size() == 1) {
        for (const QString &entry : manager.getCategoryList(shelf))
            out() << MPackageFolders::fromStoredForm(MDatabaseManager::splitRow(entry).join(QStringLiteral("  "))) << "\n";
        return 0;
    }
    if (command == QLatin1String("open") && args.size() == 2) {
        if (!manager.openTpa(args.at(1))) {
            err() << "tpa-tool: no package with the id " << args.at(1) << "\n";
            return 1;
        }
        // The zero timer fires once exec() is running, so events already posted get a turn before
        // the tool ends.
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
        app.exec();
        return 0;
    }
    if (command == QLatin1String("remove") && args.size() == 2) {
        MDatabaseManager db;
        // uninstallTpa takes the database row, not the id, so the row is fetched first; an empty
        // one means the id is unknown.
        const QString row = db.selectRecoderFromAppinfoByAppid(args.at(1));
        if (row.isEmpty()) {
            err() << "tpa-tool: no package with the id " << args.at(1) << "\n";
            return 1;
        }
        manager.uninstallTpa(row, shelf, g_tarvelUid.value());
        out() << "removed " << args.at(1) << " for user " << g_tarvelUid.value() << "\n";
        return 0;
    }
    // Reached by an unknown command or a wrong number of arguments, such as "install" without an
    // archive.
    parser.showHelp(2);
}
