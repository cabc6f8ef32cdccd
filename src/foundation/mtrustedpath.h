#pragma once
// The trust rule for files and folders the client runs or loads code from (the updater, the
// plug-in folders, the working folder on the library path): a regular file or folder, not a
// link, owned by the user running the client and not writable by others. Anything else may
// have been put there by another account and is never run or loaded.

#include <QString>

// True when others (not owner, not group) may write the file or folder.
bool isWritableByOthers(const QString &path);
// A regular file (not a link) owned by this user and not writable by others.
bool isTrustedFile(const QString &path);
// A folder (not a link) owned by this user and not writable by others.
bool isTrustedFolder(const QString &path);
// A trusted folder that its group may not write either: what the client makes for itself.
bool isPrivateFolder(const QString &path);
