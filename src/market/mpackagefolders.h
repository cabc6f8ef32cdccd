#pragma once
// Where installed packages live under the working directory, the stored text form of the
// package records, and the one guarded way to delete a package's files. Used by the package
// manager, the installation thread and the online package opener.

#include <QString>

class MPackageFolders
{
public:
    // "<working directory>/data/tarvel/tpa": root of the installed packages.
    static QString tpaRoot();
    // "<working directory>/data/tarvel/onlinetpa/cache": root of the unpacked online packages.
    static QString onlineCacheRoot();
    // "<working directory>/data/tpaprofile/kids": the profile file listing package folders.
    static QString profileFile();
    // "<working directory>/data/tpalibs": copies of the packages' native libraries.
    static QString libraryFolder();

    // Package records keep texts as their UTF-8 bytes, one character per byte.
    static QString toStoredForm(const QString &text);
    // Reverses toStoredForm(). A text that is not in the stored form (it holds a character
    // above U+00FF, or its bytes are no valid UTF-8) is returned unchanged, so both forms read.
    static QString fromStoredForm(const QString &text);

    // Deletes a package folder tree (the folder named after the archive). Acts only on a real
    // folder (not a link) whose canonical path lies strictly below one of the two package
    // roots; links inside are removed, never followed. False when refused or not removed.
    static bool removePackageTree(const QString &folder);
    // True when path, resolved, lies strictly below the installed or the online package root.
    static bool isInsidePackageRoots(const QString &path);
};
