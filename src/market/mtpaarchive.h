#pragma once
// Unpacks a package archive (a zip archive with traditionally encrypted entries) in process.
// Every entry is checked before anything is written: entries that are absolute, hold a ".."
// step or a control character, are links or devices are refused and fail the whole archive. The archive is unpacked
// into a hidden temporary folder beside the target folder and moved into place only when it
// is complete, so a failed unpack leaves nothing behind. Existing files are never overwritten
// (a second unpack of the same archive only adds what is missing) and an existing target that
// holds a link is not written through.

#include <QString>

#include <functional>

class MTpaArchive
{
public:
    enum Result {
        Unpacked,
        MissingArchive,     // no such file
        DamagedArchive,     // not a zip archive, truncated, or an entry does not read back
        WrongPassword,
        UnsafeEntry,        // absolute, "..", link, device
        NoPackageFolder,    // only files at the top level
        WriteFailed,        // the target cannot be created or holds a link in the way
        TooLarge,           // unpacks to more than allowed or than the disk has free
        PackageRefused      // the caller's check refused the unpacked package folder
    };

    // Unpacks archivePath into targetFolder (created with its parents). error receives a
    // message for the log; it never holds the password. An archive whose entries together
    // declare more than maxUnpackedBytes (no bound when negative) or more than the disk has
    // free is refused before anything is written; an entry that holds more than it declares
    // fails the archive.
    // check, when given, looks at the unpacked package folder (the first one) before anything
    // is moved into place; a text it returns refuses the package and nothing stays.
    using PackageCheck = std::function<QString(const QString &packageFolder)>;
    static Result unpack(const QString &archivePath, const QString &targetFolder,
                         const QString &password, QString *error = nullptr, qint64 maxUnpackedBytes = -1,
                         const PackageCheck &check = PackageCheck());

    // Removes the hidden unpack folders under root that no running unpack of this process
    // owns: those of installations that were killed half way. Every unpack does it for the
    // root it unpacks into.
    static void removeStaleUnpackFolders(const QString &root);

    // The sub-folders of a folder as the package rules list them: folders only, hidden ones
    // included, links left out, in ordinal name order.
    static QStringList packageFolders(const QString &folder);

    // The relative path an entry name unpacks to ("a/b/c.txt", backslashes read as "/"), or
    // an empty text when the name is unsafe (absolute, a drive, a ".." step, a control
    // character such as a line break, nothing left).
    static QString safeRelativePath(const QString &entryName);
};
