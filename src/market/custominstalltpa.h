#pragma once
// Installs one package archive (".tpa"): unpacks it into "<root>/<archive file name>", takes
// the first package folder inside as the package and lists that folder in the profile files.
// Created by an installation thread for one archive and used once.

#include <QString>
#include <QStringList>

class CustomInstallTPA
{
public:
    CustomInstallTPA(const QStringList &profileFiles, const QString &archivePath, const QString &rootDir);

    // Unpacks and registers the package; the installed package folder, or an empty text with
    // *success false on any failure (nothing unpacked is left behind then).
    QString StartToInstall(bool *success);
    bool ReadTpaIsLibState(const QString &dir);
    QString GetLibpath(const QString &dir);

    // Adds a package folder to one profile file (a line per folder, each once; the file is
    // rewritten whole). Safe to call from several threads.
    static void writeAppInfo(const QString &profileFile, const QString &packagePath);
    // Removes a package folder's line (and empty lines) from a profile file.
    static void removeProfilePath(const QString &path, const QString &profileFile);

    // The archives' shared password: the installation's setting "[installation] tpapassword"
    // in services.ini. Never logged, shown or stored anywhere else.
    static QString packagePassword();

    // The most an archive may unpack to: the installation's setting
    // "[installation] tpaunpacklimitmb" in MiB (a positive whole number), else 4096 MiB.
    static constexpr qint64 kDefaultUnpackLimitMiB = 4096;
    static qint64 unpackLimitBytes();

    // Why the last StartToInstall() failed (for the log; never holds the password).
    QString errorString() const { return m_error; }

private:
    void writeProfiles(const QStringList &profileFiles, const QString &packagePath);

    QStringList m_profileFiles;
    QString m_archivePath;
    QString m_rootDir;
    QString m_error;
};
