#include "clientstartup.h"

#include "mdatabaseschema.h"
#include "mglobal.h"
#include "mlog.h"
#include "mmediafile.h"
#include "mnotesstore.h"
#include "mplatformplugin.h"
#include "mserviceconfig.h"
#include "mstartup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTextCodec>
#include <QUrl>

namespace ClientStartup {

CommandLine parseCommandLine(const QStringList &elements)
{
    CommandLine c;
    c.programPath = elements.value(0);
    c.arguments = elements.mid(1);
    c.workingDirectory = MStartup::takeWorkingDirectory(c.arguments);
    return c;
}

QString usage(const QString &programPath)
{
    return QStringLiteral("Usage: %1 [--workdir DIR] [updatefiled]\n"
                          "Starts the Tarvel-School client. \"updatefiled\" skips the updater.\n")
        .arg(QFileInfo(programPath).fileName());
}

QStringList serviceHosts()
{
    QStringList hosts;
    for (int s = MServiceConfig::Market; s <= MServiceConfig::Encyclopedia; ++s)
        hosts << QUrl(MServiceConfig::baseUrl(MServiceConfig::Service(s))).host();
    return hosts;
}

bool prepare(QApplication *app, const CommandLine &commandLine, QString *fatalMessage)
{
    const QString dir = QDir::currentPath();

    // Library paths: the working folder and, when it is private, its plug-in folder.
    QStringList paths = QCoreApplication::libraryPaths();
    for (const QString &p : MStartup::extraLibraryPaths(dir))
        if (!paths.contains(p))
            paths << p;
    QCoreApplication::setLibraryPaths(paths);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        MLOG_WARN() << "desktop" << screen->geometry().width() << screen->geometry().height();

    // Stored data of an incompatible earlier version goes before the database is checked.
    MStartup::resetIncompatibleData(dir);

    // The database file with its tables; a new installation starts without old data.
    QString fatal;
    if (!checkDatabase(&fatal)) {
        MLOG_WARN() << "database" << fatal;
        if (fatalMessage)
            *fatalMessage = fatal;
        return false;
    }
    // The pupil's notes keep their own tables in the same file.
    MNotesStore().createTables();

    QDir(getSdcard_path()).mkdir(QStringLiteral("music_kids"));
    QString kidsPath;
    getKidsDataPath(kidsPath);

    QString language = MPlatformPlugin::getInstance()->getLanguage();
    const bool chinese = MPlatformPlugin::isChinese(language);
    getLanguageCode(language, QString());
    MLOG_WARN() << "language" << language;

    // The screens' texts are English in the source; Chinese is the translation.
    if (chinese)
        MStartup::installTranslator(app);
    else
        MStartup::removeTranslators();
    MPlatformPlugin::getInstance()->setServiceHosts(serviceHosts());
    // Lengths of sounds and films and pictures of films are read through the media library.
    MMediaFile::install();

    MStartup::registerApplicationFont(dir);
    const bool skipUpdater = commandLine.arguments.value(0) == QLatin1String("updatefiled");
    if (!skipUpdater) {
        const QString program = MStartup::swapUpdater(dir);
        MStartup::updateVersionRecord(dir);
        MStartup::runUpdater(dir, program,
                             MStartup::updaterArguments(MStartup::productKey(),
                                                        MPlatformPlugin::getInstance()->getDeviceId(),
                                                        language, commandLine.programPath));
    }
    MStartup::setApplicationFont();
    g_utf8Codec = QTextCodec::codecForName("UTF-8");
    g_tarvelOpenid = MPlatformPlugin::getInstance()->getSerialKey();
    g_tarvelUid = QString();
    return true;
}

} // namespace ClientStartup
