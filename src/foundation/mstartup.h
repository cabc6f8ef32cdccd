#pragma once
// The pieces of the client's start-up that touch stored data and other programs: the working
// folder, the version record and the reset after an incompatible upgrade, the library paths,
// the translator and the application font, and the updater run. Each takes the folder it
// works in, so tests run it in a folder of their own; main calls them in order.

#include <QString>
#include <QStringList>

class QCoreApplication;

class MStartup
{
public:
    // The version this client writes into "versioninfo".
    static const char *const kVersionName;     // "DivedeRere"
    static const char *const kVersion;         // "1.4.0"
    static const char *const kVersionDate;     // "2014-08-30"

    // The working folder: the value of "--workdir DIR" (or "--workdir=DIR"), else the
    // environment variable TARVEL_WORKDIR, else the user's application data folder. The option
    // is taken out of arguments, so the launch form only counts the client's own arguments.
    static QString takeWorkingDirectory(QStringList &arguments);
    // Creates the folder when missing, with every missing folder above it, each owner-only
    // (0700) from the start, and makes it the current directory. An existing folder keeps its
    // mode: the client never changes what it did not create. One that is not a private folder
    // of this user (a link, another account's, one its group or others may write) is entered
    // with a warning in the log, and recorded as untrusted (mtrustedpath.h): nothing in it
    // names a program or plug-in for the rest of the run.
    static bool enterWorkingDirectory(const QString &path);
    // Makes each folder in order, owner-only (0700). A folder that exists by the time it is
    // made (another program made it meanwhile) is taken only when it is private to this user:
    // a real folder, not a link, owned by this user, that neither group nor others may write.
    // False at the first folder that cannot be made or taken.
    static bool createPrivateFolders(const QStringList &folders);

    // Library paths to add: the working folder and its "plugins" folder, each only when it is
    // a private folder of this user (see mtrustedpath.h).
    static QStringList extraLibraryPaths(const QString &dir);

    // The second "."-separated field of a dotted version as a decimal number; 0 when missing
    // or not a number.
    static int minorVersion(const QString &version);
    // True when a stored edition name and version need the reset: "kids" editions (and this
    // client's own edition name, kVersionName) below minor 4, "school" editions below minor 1
    // (names compared in lower case).
    static bool needsVersionReset(const QString &name, const QString &version);
    // Reads "versioninfo" in dir; when a reset is needed, deletes "versioninfo",
    // "revururude.ini" and "databases/divederere.db". True when it reset.
    static bool resetIncompatibleData(const QString &dir);

    // Dotted-integer comparison: fields from the left as decimal integers (not a number: 0);
    // the first unequal field decides; a version that is a prefix of the other is lower.
    // Negative, 0 or positive like strcmp.
    static int compareVersions(const QString &a, const QString &b);
    // Writes this client's record into "versioninfo" when there is none, its version is
    // empty, or its version is lower than kVersion. True when it wrote.
    static bool updateVersionRecord(const QString &dir);

    // Updater files in the working folder.
    static const char *const kUpdater;      // "UpdaterApp.exe"
    static const char *const kNewUpdater;   // "UpdaterApp1.exe"
    // Updaters are run or moved into place only when they are trusted files in a trusted
    // working folder (isTrustedFileIn, mtrustedpath.h).
    // Puts a newer updater left by the last update in place of the old one and returns the
    // name to run: "UpdaterApp1.exe" when it is the only one, "UpdaterApp.exe" otherwise.
    // A newer updater that is not trusted is left alone.
    static QString swapUpdater(const QString &dir);
    // The updater's arguments: product key, device id, language, "1", the client's file name.
    static QStringList updaterArguments(const QString &productKey, const QString &deviceId,
                                        const QString &language, const QString &programPath);
    // The product key: the installation's setting "productkey", with the client's default.
    static QString productKey();
    // Runs dir/program with the arguments and waits until it ends (no shell). Returns its
    // exit code, or a negative value when it could not be run: -2 when it is missing, -3 when
    // it or its folder is not trusted.
    static int runUpdater(const QString &dir, const QString &program, const QStringList &arguments);

    // Creates g_translator once, loads ":/tr/doruv3/zh.qm" and installs it whatever the result.
    // The toolkit's own Chinese texts (standard buttons, the file picker, text fields' menus,
    // web pages' dialogs) are installed beside it when the system has them; without them
    // (logged once) those texts stay English and nothing else changes.
    static bool installTranslator(QCoreApplication *app);
    // Takes both translations away again: the screens speak English.
    static void removeTranslators();
    // The folder of the toolkit's translations: its own (QLibraryInfo::TranslationsPath)
    // unless a test names another; an empty folder restores it.
    static void setToolkitTranslationsFolder(const QString &folder);
    static QString toolkitTranslationsFolder();
    // Registers "<dir>/font/MSYHL.TTC" (failure ignored) and sets the application font family
    // "微软雅黑 Light", or "微软雅黑" when that does not match exactly.
    static void registerApplicationFont(const QString &dir);
    static void setApplicationFont();
};
