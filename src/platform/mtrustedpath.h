#pragma once
// The trust rule for what names or holds a program or plug-in the client runs or loads (the
// updater, the plug-in folders, the package launcher named in platform.ini): a regular file
// or folder, not a link, owned by the user running the client, that neither its group nor
// others may write. Anything else may have been put there or changed by another account and
// is never run, loaded, or read for the name of a program.

#include <QString>

// A regular file (not a link) owned by this user that neither its group nor others may write.
bool isTrustedFile(const QString &path);
// A folder (not a link) owned by this user that neither its group nor others may write.
bool isTrustedFolder(const QString &path);

// Start-up records, right after entering it, whether the working folder (now the current
// directory) was trusted as it was given. One given as a link, or one that was not trusted,
// stays untrusted for the whole run, although the current directory is then the folder the
// link led to.
void recordWorkingFolder(bool trusted);
// A folder whose files may name programs and plug-ins: a trusted folder, and not the working
// folder that start-up recorded as untrusted.
bool isTrustedWorkingFolder(const QString &dir);
// The file dir/name may name a program: a trusted file in a folder isTrustedWorkingFolder
// accepts, so nobody else can have written it or put another file in its place.
bool isTrustedFileIn(const QString &dir, const QString &name);
