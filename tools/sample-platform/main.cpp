// The sample platform: serves sample replies for the client's requests on 127.0.0.1.
// Usage: sample-platform [--port N] [--services FILE] [--fresh]
// Writes a services file that points every service at itself, then serves until it is
// stopped (SIGINT or SIGTERM). What the pupils change is kept in "sample-platform-state.json"
// beside the services file (uploads in "sample-platform-files") and served again by the next
// start (see samplestate.h). What it writes is the owner's alone; a folder of the services
// file that does not exist yet is made so.

#include "sampleregistry.h"
#include "samplestate.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <csignal>

#include <sys/stat.h>

QList<SampleAreaRoutes> &sampleAreas()
{
    static QList<SampleAreaRoutes> areas;
    return areas;
}

int main(int argc, char *argv[])
{
    // Stop requests are taken by sigwait below, on this thread only.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // The pupils' notes, messages and uploads: files 0600, folders 0700.
    umask(077);

    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves sample replies for the Tarvel-School client."));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any free port)."),
                                  QStringLiteral("N"), QStringLiteral("0"));
    QCommandLineOption servicesOption(QStringLiteral("services"),
                                      QStringLiteral("Services file to write."), QStringLiteral("FILE"),
                                      QStringLiteral("sample-services.ini"));
    QCommandLineOption freshOption(QStringLiteral("fresh"),
                                   QStringLiteral("Start from the built-in content; the kept state is set aside."));
    parser.addOption(portOption);
    parser.addOption(servicesOption);
    parser.addOption(freshOption);
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    bool ok = false;
    const int port = parser.value(portOption).toInt(&ok);
    if (!ok || port < 0 || port > 65535) {
        err << "sample-platform: bad port " << parser.value(portOption) << "\n";
        return 2;
    }

    const QString servicesFile = parser.value(servicesOption);
    const QDir folder = QFileInfo(servicesFile).absoluteDir();
    if (!folder.exists() && !folder.mkpath(QStringLiteral("."))) {
        err << "sample-platform: cannot make the folder " << folder.path() << "\n";
        return 1;
    }
    const SampleState::Opened state =
        SampleState::open(folder.filePath(QStringLiteral("sample-platform-state.json")), parser.isSet(freshOption));
    (state.writable ? out : err) << "sample-platform: " << state.line << Qt::endl;

    LoopbackService service;
    // Runs for long: the requests are counted, not kept.
    service.setKeepRequests(false);
    for (const SampleAreaRoutes &area : sampleAreas())
        area.install(service);
    if (!service.start(port)) {
        err << "sample-platform: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    // A services file of an earlier run keeps its mode when it is written again.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (QFileInfo(servicesFile).isFile())
        QFile::setPermissions(servicesFile, ownerOnly);
    if (!service.writeServicesFile(servicesFile) || !QFile::setPermissions(servicesFile, ownerOnly)) {
        err << "sample-platform: cannot write " << servicesFile << "\n";
        return 1;
    }
    QStringList names;
    for (const SampleAreaRoutes &area : sampleAreas())
        names << area.area;
    names.sort();
    out << "sample-platform on " << service.baseUrl() << " (" << names.join(", ") << "), services file "
        << servicesFile << Qt::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
    service.stop();
    out << "sample-platform stopped after " << service.requestCount() << " requests" << Qt::endl;
    return 0;
}
