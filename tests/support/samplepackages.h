#pragma once
// Makes package archives (".tpa": zip archives with traditionally encrypted entries) for the
// tests, the benchmark and the sample platform: installable content and library packages,
// and hostile archives (entries that climb out, absolute names, links, devices, top-level
// files only, a wrong password, a cut-off file).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace SamplePackages {

struct Entry {
    enum Kind { File, Folder, Link, Device };
    QString name;          // as stored in the archive ("Abc.tpa/icon.png", "Abc.tpa/")
    QByteArray data;       // file content; the target of a link
    Kind kind = File;
};

// The installation's default package password.
QString defaultPassword();

// Writes an archive holding the entries in order, each encrypted with password (an empty
// password writes them unencrypted). False when the file cannot be written.
bool writeArchive(const QString &path, const QList<Entry> &entries,
                  const QString &password = defaultPassword());

// The entries of a content package folder "<folder>": "icon.png", "index.html", a
// "TpaTrName.txt" with the given lines ("tpa_zh_CN=..."; none when empty), and extra files.
QList<Entry> contentPackage(const QString &folder, const QStringList &titleLines = QStringList(),
                            const QList<Entry> &extra = QList<Entry>());

// A library package: "resolution.txt" with the given LoadLib line and stand-in libraries
// under "Data" (each file holds a short ELF-like header, nothing that runs).
QList<Entry> libraryPackage(const QString &folder, const QString &loadLibLine,
                            const QStringList &libraries);

// The package folder's icon: a drawn PNG in the home screen's palette.
QByteArray iconPng(const QString &seed);

// A package of count files totalling about totalBytes, spread over sub-folders (benchmark).
QList<Entry> bulkPackage(const QString &folder, int count, qint64 totalBytes);

// The hostile cases: a name for the test table and the entries of the archive.
struct Hostile {
    QString name;
    QList<Entry> entries;
};
QList<Hostile> hostileArchives();

// Writes the sample archives the sample platform serves and the README describes into
// folder: "42.tpa" (content package "Abc.tpa"), "7.tpa" (content package "Story.tpa" with
// Chinese titles) and "lib.tpa" (library package "Game.tpa"). Returns the file names.
QStringList writeSampleSet(const QString &folder, const QString &password = defaultPassword());

} // namespace SamplePackages
